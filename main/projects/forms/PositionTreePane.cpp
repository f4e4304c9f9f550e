/*
 * Shows a project's positions as a tree from which rows are selected, dragged or added, with an
 * information panel beside the row under the mouse. The model turns a flat list of numbered rows
 * into Qt's parent and child indexes and uses the row id as internal id. The pane joins view,
 * model, popup menu and panel: view signals drive the panel and the focus mark, and each new
 * selection is extended through PositionTreeSelection. A new tree invalidates the indexes, so a
 * position is carried over a refresh by id, saved before and restored after. The handle at the end
 * offers all this as callbacks bound to one pane.
 */
#include "projects/forms/PositionTreePane.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "MessageService.h"

namespace projects {

namespace {

using editor::TreeRowStyle;

// The tree's pictures by their image index: a coloured square with the kind's letter.
QIcon TreeIcon(int image) {
  struct Look {
    QColor colour;
    const char* letter;
  };
  static const std::array<Look, 7> kLooks = {{{QColor(0x30, 0x60, 0xB0), "L"},
                                              {QColor(0x30, 0x90, 0x60), "T"},
                                              {QColor(0x80, 0x80, 0x80), "P"},
                                              {QColor(0xE0, 0x80, 0x00), ">"},
                                              {QColor(0x90, 0x50, 0xB0), "E"},
                                              {QColor(0xB0, 0x90, 0x20), "S"},
                                              {QColor(0xC0, 0x40, 0x40), "A"}}};
  // Filled on first use and shared by all trees: a QPixmap needs the running application, so the
  // pictures cannot be painted during static initialisation.
  static std::array<QIcon, 7> icons;
  // Image numbers outside 0 to 6 give an empty icon, so a cell may ask for no picture with -1.
  if (image < 0 || image >= int(icons.size())) return {};
  QIcon& icon = icons[size_t(image)];
  if (icon.isNull()) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(kLooks[size_t(image)].colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(1, 1, 14, 14, 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
                     QString::fromLatin1(kLooks[size_t(image)].letter));
    painter.end();
    icon = QIcon(pixmap);
  }
  return icon;
}

}  // namespace

// ---- Model

PositionTreeModel::PositionTreeModel(PositionTreeOptions options, QObject* parent)
    : QAbstractItemModel(parent), options_(std::move(options)) {
  // Entry 0 stands for the invisible root. It must exist before the first SetTree, because the
  // view already asks for the root's row count.
  children_.resize(1);
  rowInParent_.resize(1);
}

// Both tables are indexed by row id, so the ids must lie between 1 and the number of rows. Rows 1
// (parent 0), 2 (parent 1) and 3 (parent 1) give children_[0] = {1}, children_[1] = {2, 3} and
// rowInParent_[3] = 1. The focus mark goes too, since its id belonged to the old tree.
void PositionTreeModel::SetTree(ProjectPositionTree tree) {
  beginResetModel();
  tree_ = std::move(tree);
  focusedId_ = 0;
  children_.assign(tree_.rows.size() + 1, {});
  rowInParent_.assign(tree_.rows.size() + 1, 0);
  for (const ProjectTreeRow& row : tree_.rows) {
    // The numbering gives parents before their children; anything else hangs at the top.
    const int parent = row.parent > 0 && row.parent < row.id ? row.parent : 0;
    // The child count before the row is appended is the row's place among its siblings, so this
    // has to come before the push_back.
    rowInParent_[size_t(row.id)] = int(children_[size_t(parent)].size());
    children_[size_t(parent)].push_back(row.id);
  }
  endResetModel();
}

const ProjectTreeRow* PositionTreeModel::RowOf(const QModelIndex& index) const {
  return index.isValid() ? tree_.Row(int(index.internalId())) : nullptr;
}

// An id without a row gives an invalid index, which lets callers pass an id from an earlier tree
// and simply test the result.
QModelIndex PositionTreeModel::IndexOfId(int id, int column) const {
  if (!tree_.Row(id)) return {};
  return createIndex(rowInParent_[size_t(id)], column, quintptr(id));
}

void PositionTreeModel::SetFocusedId(int id) {
  if (id == focusedId_) return;
  const int before = focusedId_;
  focusedId_ = id;
  // The row losing the mark and the row gaining it are both announced; otherwise the old row would
  // keep its focused picture until something else repaints it.
  for (const int changed : {before, id})
    if (const QModelIndex index = IndexOfId(changed); index.isValid())
      emit dataChanged(index, index, {Qt::DecorationRole});
}

QModelIndex PositionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const int parentId = parent.isValid() ? int(parent.internalId()) : 0;
  if (parentId < 0 || parentId >= int(children_.size()) || column < 0 ||
      column >= kPositionTreeColumns)
    return {};
  const std::vector<int>& children = children_[size_t(parentId)];
  if (row < 0 || row >= int(children.size())) return {};
  // The child's id, not its row number, goes into the index: row numbers repeat under every
  // parent, ids do not.
  return createIndex(row, column, quintptr(children[size_t(row)]));
}

QModelIndex PositionTreeModel::parent(const QModelIndex& child) const {
  const ProjectTreeRow* row = RowOf(child);
  // The test must match the one in SetTree. Row 4 naming parent 7 was hung at the top there, so it
  // has to report no parent here, or the view would get contradictory answers.
  if (!row || row->parent <= 0 || row->parent >= row->id) return {};
  return IndexOfId(row->parent);
}

int PositionTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.isValid() && parent.column() != 0) return 0;
  const int id = parent.isValid() ? int(parent.internalId()) : 0;
  return id >= 0 && id < int(children_.size()) ? int(children_[size_t(id)].size()) : 0;
}

int PositionTreeModel::columnCount(const QModelIndex&) const {
  return kPositionTreeColumns;
}

QVariant PositionTreeModel::data(const QModelIndex& index, int role) const {
  const ProjectTreeRow* row = RowOf(index);
  if (!row) return {};
  // The id is answered alike for every column and needs no drawn cell.
  if (role == Qt::UserRole) return row->id;
  const auto column = PositionTreeColumn(index.column());
  const PositionTreeCell cell = DrawPositionTreeCell(*row, column, options_, row->id == focusedId_);
  switch (role) {
    case Qt::DisplayRole:
      return cell.text;
    case Qt::FontRole: {
      // For the other styles no font is returned, so the view's own applies.
      if (cell.style != TreeRowStyle::Bold && cell.style != TreeRowStyle::Italic) return {};
      QFont font;
      font.setBold(cell.style == TreeRowStyle::Bold);
      font.setItalic(cell.style == TreeRowStyle::Italic);
      return font;
    }
    case Qt::ForegroundRole:
      // Blue wins where a cell is both blue and grey.
      if (cell.blue) return QColor(Qt::blue);
      if (cell.grey) return QColor(Qt::gray);
      return {};
    case Qt::BackgroundRole:
      if (cell.awardedShade) return QColor(0xEE, 0xEE, 0xEE);
      return {};
    case Qt::DecorationRole:
      if (column == PositionTreeColumn::kPosNr) return TreeIcon(cell.image);
      return {};
    case Qt::TextAlignmentRole:
      if (column == PositionTreeColumn::kQuantity || column == PositionTreeColumn::kUnitPrice ||
          column == PositionTreeColumn::kTotal)
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant PositionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kPositionTreeColumns) return {};
  return PositionTreeColumnTitle(PositionTreeColumn(section));
}

Qt::ItemFlags PositionTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList PositionTreeModel::mimeTypes() const {
  return {QString::fromLatin1(kProjectPositionsMime)};
}

QMimeData* PositionTreeModel::mimeData(const QModelIndexList& indexes) const {
  std::vector<int> ids;
  for (const QModelIndex& index : indexes)
    if (const ProjectTreeRow* row = RowOf(index)) ids.push_back(row->id);
  // A row selection arrives as one index per visible cell, so each id comes several times. Rows 5
  // and 3 with two cells each come as 5, 5, 3, 3 and leave as 3, 5: once each and in the tree's
  // numbering.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  DraggedPositions dragged;
  for (const int id : ids) {
    const ProjectTreeRow* row = tree_.Row(id);
    // The first row with a project number names the project for the whole drag.
    if (dragged.project.isEmpty()) dragged.project = row->kommNr;
    dragged.selbst.push_back(row->selbst);
  }
  // Ownership passes to the caller, as Qt expects of mimeData.
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kProjectPositionsMime), EncodeDraggedPositions(dragged));
  return mime;
}

Qt::DropActions PositionTreeModel::supportedDragActions() const {
  return Qt::CopyAction;
}

Qt::DropActions PositionTreeModel::supportedDropActions() const {
  return Qt::IgnoreAction;
}

// ---- Information panel

InfoTipPanel::InfoTipPanel(int extraWidth, QWidget* parent)
    : QFrame(parent), extraWidth_(extraWidth) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  QPalette colours = palette();
  // The frame fills itself with the Window colour, so the tooltip colours have to be copied to the
  // window roles to show.
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);
  shape_ = new QFrame(this);
  shape_->setFrameShape(QFrame::Box);
  label_ = new QLabel(this);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setTextFormat(Qt::PlainText);
  // If the panel took the mouse while lying over the tree, the tree would see the mouse leave and
  // hide it, and it would flicker.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A child widget not hidden explicitly would appear together with its parent.
  hide();
}

// The widest line sets the width and the number of lines the height: two lines, the wider 120
// pixels, at a line height of 16 and an extra width of 10 give 130 x 40. An empty text still
// counts as one line.
QSize InfoTipPanel::Measure(const QString& text, const QFontMetrics& metrics, int extraWidth) {
  const QStringList lines = text.split(u'\n');
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  return {widest + extraWidth, int(lines.size()) * metrics.height() + 8};
}

void InfoTipPanel::ShowInfo(const QString& text, QRect wanted, int toolbarHeight) {
  // "*" keeps the text shown last, so the panel can be moved without knowing what it says.
  if (text != QStringLiteral("*")) label_->setText(text);
  // A negative width or height asks for the measured size. This follows the setText, because the
  // label's current text is what gets measured.
  if (wanted.width() < 0 || wanted.height() < 0)
    wanted.setSize(Measure(label_->text(), label_->fontMetrics(), extraWidth_));
  const QSize parent = parentWidget() ? parentWidget()->size() : wanted.size();
  const QRect placed = KeepInfoTipInside(wanted, parent, toolbarHeight);
  shape_->setGeometry(0, 0, placed.width() - 1, placed.height() - 1);
  // Two pixels are left on each side so that the label does not cover the box drawn by shape_.
  label_->setGeometry(2, 2, placed.width() - 4, placed.height() - 4);
  setGeometry(placed);
  show();
  // The panel shares its parent with other widgets and would otherwise be covered by those stacked
  // above it.
  raise();
}

void InfoTipPanel::HideInfo() {
  hide();
}

QString InfoTipPanel::Text() const {
  return label_->text();
}

// ---- View

void PositionTreeView::startDrag(Qt::DropActions actions) {
  // The base call runs the whole drag and returns only after the drop or cancel, so the flag
  // covers all hover and focus signals in between. The left signal goes out first, to take the
  // panel away before the drag begins.
  dragging_ = true;
  emit left();
  QTreeView::startDrag(actions);
  dragging_ = false;
}

void PositionTreeView::mouseMoveEvent(QMouseEvent* event) {
  // The event's position is relative to the viewport; it is sent in the coordinates of the
  // top-level window, from which OnHover maps it back.
  emit hovered(indexAt(event->position().toPoint()),
               viewport()->mapTo(window(), event->position().toPoint()));
  QTreeView::mouseMoveEvent(event);
}

void PositionTreeView::leaveEvent(QEvent* event) {
  emit left();
  QTreeView::leaveEvent(event);
}

// Nothing is dropped on the tree, its own rows included.
void PositionTreeView::dragEnterEvent(QDragEnterEvent* event) {
  event->ignore();
}
void PositionTreeView::dragMoveEvent(QDragMoveEvent* event) {
  event->ignore();
}
void PositionTreeView::dropEvent(QDropEvent* event) {
  event->ignore();
}

// ---- Pane

PositionTreePane::PositionTreePane(PositionTreeOptions options, PositionTreeHooks hooks,
                                   QWidget* panelParent, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), hooks_(std::move(hooks)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  band_ = new QLabel(this);
  band_->setObjectName(QStringLiteral("PositionTreeBand"));
  band_->setMargin(2);
  layout->addWidget(band_);
  view_ = new PositionTreeView(this);
  view_->setObjectName(QStringLiteral("PositionTreeView"));
  // Built from the member because the parameter has already been moved from. The view is its
  // parent and deletes it.
  model_ = new PositionTreeModel(options_, view_);
  view_->setModel(model_);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setDragEnabled(true);
  view_->setDragDropMode(QAbstractItemView::DragOnly);
  view_->setAcceptDrops(false);
  view_->setDefaultDropAction(Qt::CopyAction);
  // Without tracking, moves are reported only while a button is held and hovering would never show
  // the panel.
  view_->setMouseTracking(true);
  view_->setUniformRowHeights(true);
  view_->setToolTip(options_.hint);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  for (const PositionTreeColumn hidden :
       {PositionTreeColumn::kUnit, PositionTreeColumn::kUnitPrice, PositionTreeColumn::kTotal})
    view_->setColumnHidden(int(hidden), true);
  view_->header()->setSectionResizeMode(int(PositionTreeColumn::kShortText), QHeaderView::Stretch);
  // A tree view stretches its last column by default, which would compete with the short text for
  // the free width.
  view_->header()->setStretchLastSection(false);
  layout->addWidget(view_);
  // The filter sees the keys before the view does; the view's own Ctrl+A would select without
  // opening the closed nodes.
  view_->installEventFilter(this);

  // A child is clipped to its parent, so a wider panelParent lets the panel stand beside the tree
  // instead of over it.
  infoTip_ = new InfoTipPanel(options_.infoTipExtraWidth, panelParent ? panelParent : this);

  // One menu serves every tree given to AttachPopup; its actions work on popupSource_, the tree it
  // was last opened on.
  popup_ = new QMenu(this);
  popup_->addAction(QStringLiteral("Alle Knoten öffnen"), this, [this] {
    if (popupSource_) popupSource_->expandAll();
  });
  popup_->addAction(QStringLiteral("Alle Knoten schließen"), this, [this] {
    if (popupSource_) popupSource_->collapseAll();
  });
  AttachPopup(view_);

  connect(view_, &PositionTreeView::hovered, this, &PositionTreePane::OnHover);
  connect(view_, &PositionTreeView::left, this, [this] {
    infoTip_->HideInfo();
    view_->setToolTip(options_.hint);
  });
  // Connected after setModel, which gives the view a new selection model. SetTree only resets the
  // model, so these connections last.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &PositionTreePane::OnSelectionChanged);
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { OnCurrentChanged(current); });
}

void PositionTreePane::SetTree(ProjectPositionTree tree) {
  infoTip_->HideInfo();
  model_->SetTree(std::move(tree));
  if (IsEmpty()) return;
  // Expanded before the column is measured, because rows under closed nodes would not count
  // towards its width.
  view_->expandAll();
  // The numbers stand beside the tree's indentation: a fixed width cuts them off.
  view_->resizeColumnToContents(int(PositionTreeColumn::kPosNr));
  // Selecting the first row runs through OnSelectionChanged, so more rows than this one may end up
  // selected.
  view_->selectionModel()->setCurrentIndex(
      model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PositionTreePane::Clear() {
  SetTree({});
  band_->clear();
}

std::vector<int> PositionTreePane::SelectedIds() const {
  std::vector<int> ids;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    if (const ProjectTreeRow* row = model_->RowOf(index)) ids.push_back(row->id);
  // The selection model lists rows in the order of its ranges; sorting by id restores the tree's
  // order, which SelectedPositions passes on.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<uint32_t> PositionTreePane::SelectedPositions() const {
  std::vector<uint32_t> positions;
  for (const int id : SelectedIds()) positions.push_back(Tree().Row(id)->selbst);
  return positions;
}

// Adds to the selection and clears nothing; ids without a row are passed over. Column 0 is enough,
// as the Rows flag widens each index to its whole row.
void PositionTreePane::SelectIds(const std::vector<int>& ids) {
  QItemSelection selection;
  for (const int id : ids)
    if (const QModelIndex index = model_->IndexOfId(id); index.isValid())
      selection.select(index, index);
  view_->selectionModel()->select(selection,
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void PositionTreePane::SelectAll() {
  // The view's selectAll reaches only rows that are laid out, so the nodes have to be opened
  // first.
  view_->expandAll();
  view_->selectAll();
}

void PositionTreePane::ExpandAll() {
  view_->expandAll();
}

void PositionTreePane::CollapseAll() {
  view_->collapseAll();
}

void PositionTreePane::SetBandCaption(const QString& caption) {
  band_->setText(caption);
}

// Keeps the ids of the current row and of the topmost visible row, because indexes do not survive
// SetTree. 0 stands for none.
void PositionTreePane::SaveTreePosition() {
  const ProjectTreeRow* current = model_->RowOf(view_->currentIndex());
  savedId_ = current ? current->id : 0;
  const ProjectTreeRow* top = model_->RowOf(view_->indexAt(QPoint(1, 1)));
  savedTopId_ = top ? top->id : 0;
}

void PositionTreePane::RestoreTreePosition() {
  // The old top row is scrolled up first. The later scrollTo for the current row moves the view
  // only if that row is still out of sight.
  if (const QModelIndex top = model_->IndexOfId(savedTopId_); top.isValid())
    view_->scrollTo(top, QAbstractItemView::PositionAtTop);
  if (const QModelIndex current = model_->IndexOfId(savedId_); current.isValid()) {
    view_->setCurrentIndex(current);
    view_->scrollTo(current);
  }
}

void PositionTreePane::AttachPopup(QTreeView* other) {
  other->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this point relative to its viewport, hence the mapping through the
  // viewport and not through the tree.
  connect(other, &QWidget::customContextMenuRequested, this, [this, other](const QPoint& at) {
    ShowPopup(other, other->viewport()->mapToGlobal(at));
  });
}

void PositionTreePane::ShowPopup(QTreeView* source, const QPoint& global) {
  // The menu opens without blocking, so the tree has to be remembered until an action is chosen.
  popupSource_ = source;
  popup_->popup(global);
}

bool PositionTreePane::eventFilter(QObject* watched, QEvent* event) {
  if (watched != view_ || event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // The modifiers are compared exactly, apart from the keypad flag: Shift+F5 matches neither F5
  // case and goes on to the view.
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
  if (key->key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
    SelectAll();
    return true;
  }
  if (key->key() == Qt::Key_F5 && modifiers == Qt::NoModifier) {
    emit addSelected();
    return true;
  }
  if (key->key() == Qt::Key_F5 && modifiers == Qt::ControlModifier) {
    // Without a Confirm hook, or on a refusal, nothing is added, yet the key counts as handled.
    // The signal carries no ids, so the selection has to be complete before it is emitted.
    if (hooks_.Confirm && hooks_.Confirm(options_.addAllQuestion)) {
      SelectAll();
      emit addSelected();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void PositionTreePane::OnHover(const QModelIndex& index, const QPoint& windowPosition) {
  const ProjectTreeRow* row = model_->RowOf(index);
  QString text;
  // No text, and so no panel, results over empty space, during a drag or for a row whose kz is
  // null.
  if (row && !view_->Dragging() && !row->kz.isNull()) text = PositionTreeInfoText(*row);
  if (text.isEmpty()) {
    infoTip_->HideInfo();
    view_->setToolTip(options_.hint);
    return;
  }
  QWidget* panelParent = infoTip_->parentWidget();
  // mapTo works only towards an ancestor, so the panelParent given to the constructor must contain
  // this pane.
  const QPoint treeLeft = view_->mapTo(panelParent, QPoint(0, 0));
  // The panel's parent may stand below the top-level window (a window in the main window's area).
  const QPoint mouse = panelParent->mapFrom(window(), windowPosition);
  // The panel goes 5 pixels right of the tree and 10 below the mouse, with its size left to be
  // measured. A tree at x = 40 and 300 wide with the mouse at y = 200 gives the corner (345, 210).
  const QRect wanted(treeLeft.x() + view_->width() + 5, mouse.y() + 10, -1, -1);
  // The view's tooltip is emptied while the panel shows, or both would appear; the hint returns
  // when the panel is hidden.
  view_->setToolTip(QString());
  infoTip_->ShowInfo(text, wanted, hooks_.ToolbarHeight ? hooks_.ToolbarHeight() : 0);
}

void PositionTreePane::OnSelectionChanged(const QItemSelection& selected, const QItemSelection&) {
  if (selecting_) return;
  std::vector<int> ids;
  // The change holds one index per cell; taking column 0 alone gives each newly selected row once.
  for (const QModelIndex& index : selected.indexes())
    if (index.column() == 0)
      if (const ProjectTreeRow* row = model_->RowOf(index)) ids.push_back(row->id);
  // A click on a row that was selected along with others keeps it selected: no change reports
  // it, so the focused row counts as newly selected.
  const QModelIndex current = view_->currentIndex();
  if (view_->selectionModel()->isRowSelected(current.row(), current.parent()))
    if (const ProjectTreeRow* row = model_->RowOf(current)) ids.push_back(row->id);
  // Nothing is left when rows were only deselected and the current row is not selected; then there
  // is nothing to extend.
  if (ids.empty()) return;
  // The selections made here must not come back through this handler.
  selecting_ = true;
  // The selection signals fire inside this call, so the flag needs to be set only around it.
  // SelectIds only adds, so rows selected earlier stay.
  SelectIds(PositionTreeSelection(Tree(), ids));
  selecting_ = false;
}

void PositionTreePane::OnCurrentChanged(const QModelIndex& current) {
  const ProjectTreeRow* row = model_->RowOf(current);
  // 0 takes the focus mark off, also for changes of the current row that happen during a drag.
  model_->SetFocusedId(row && !view_->Dragging() ? row->id : 0);
}

PositionTreeHandle MakePositionTreeHandle(PositionTreeOptions options, QWidget* window,
                                          const QString& caption, std::function<void()> addSelected,
                                          std::function<int()> toolbarHeight) {
  const std::function<int()> barHeight = toolbarHeight;  // the hooks take the other
  PositionTreeHooks hooks;
  // The message service is fetched at each question, not when the handle is made. No is the preset
  // answer, since a yes adds the whole tree.
  hooks.Confirm = [caption](const QString& text) {
    return CurrentMessageService().Ask(MessageKind::Question, caption, text, MessageButtons::YesNo,
                                       MessageAnswer::No) == MessageAnswer::Yes;
  };
  hooks.ToolbarHeight = std::move(toolbarHeight);
  // The window owns the pane and also carries its panel. The handle's callbacks hold the bare
  // pointer, so they may be called only while the pane exists.
  auto* pane = new PositionTreePane(std::move(options), std::move(hooks), window, window);
  if (addSelected) QObject::connect(pane, &PositionTreePane::addSelected, pane, addSelected);
  PositionTreeHandle handle;
  handle.widget = pane;
  handle.Show = [pane](ProjectPositionTree tree, const QString& project) {
    // A blank project empties tree and caption, and the tree passed along is ignored.
    if (project.trimmed().isEmpty()) {
      pane->Clear();
      return;
    }
    pane->SetBandCaption(QStringLiteral("Projekt: ") + project.trimmed());
    pane->SetTree(std::move(tree));
  };
  // The order matters: SetTree resets the view and selects the first row, so the position is saved
  // before and restored after. Both steps select rows, hence the clearing at the end, which leaves
  // the current row and the scroll position alone.
  handle.Refresh = [pane](ProjectPositionTree tree) {
    pane->SaveTreePosition();
    pane->SetTree(std::move(tree));
    pane->RestoreTreePosition();
    pane->View()->clearSelection();
  };
  handle.Selected = [pane] { return pane->SelectedPositions(); };
  handle.ClearSelection = [pane] { pane->View()->clearSelection(); };
  handle.SetDragEnabled = [pane](bool on) { pane->View()->setDragEnabled(on); };
  // topLeft is relative to the window and is mapped to the panel's parent. The size of -1 has the
  // panel measured from its text, and "*" as text moves it unchanged.
  handle.ShowInfo = [pane, window, barHeight](const QString& text, const QPoint& topLeft) {
    InfoTipPanel* tip = pane->InfoTip();
    QWidget* parent = tip->parentWidget();
    const QPoint at = parent ? parent->mapFrom(window, topLeft) : topLeft;
    tip->ShowInfo(text, QRect(at, QSize(-1, -1)), barHeight ? barHeight() : 0);
  };
  handle.HideInfo = [pane] { pane->InfoTip()->HideInfo(); };
  return handle;
}

}  // namespace projects
