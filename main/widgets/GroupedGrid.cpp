/*
 * Groups the rows of a source model under heading rows and lets the user pick the grouping columns
 * by dragging. A column header dropped on the panel adds a level, and a group button dropped on
 * the header removes one. Either way SetGrouping rebuilds the tree inside a model reset and emits
 * regrouped, on which the panel remakes its buttons and has the view span and expand the headings.
 * Model indexes carry tree node numbers as their internal ids, so they hold only until the next
 * rebuild. Changes in the source take the same path, except for cell changes outside the grouping
 * columns, which are passed on row by row.
 */
#include "GroupedGrid.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace {

const QString kMimeType = QStringLiteral("application/x-werkora-grid-column");

// Goes by the stored type, not the content: a string "12" is no number and is compared as text.
bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// Numbers by value, everything else as text by the locale's collation.
int Compare(const QVariant& a, const QVariant& b) {
  // By value 9 comes before 10, whereas as text "10" would come before "9". If only one side is a
  // number, both are compared as text.
  if (IsNumber(a) && IsNumber(b)) {
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
  }
  return QString::localeAwareCompare(a.toString(), b.toString());
}

}  // namespace

// ---- The model

TGroupingModel::TGroupingModel(QObject* parent) : QAbstractProxyModel(parent) {}

TGroupingModel::~TGroupingModel() = default;

void TGroupingModel::setSourceModel(QAbstractItemModel* source) {
  // The old source must stop driving this model before the new one is connected.
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  beginResetModel();
  QAbstractProxyModel::setSourceModel(source);
  if (source) {
    const auto reset = [this] { Reset(); };
    // A source reset is announced beforehand, so it is opened by one signal and closed by the
    // next. The other structural signals used here arrive after the change, and reset does both
    // ends at once.
    connections_ = {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { beginResetModel(); }),
        connect(source, &QAbstractItemModel::modelReset, this,
                [this] {
                  Rebuild();
                  endResetModel();
                  // Emitted only after endResetModel: the reset makes the view forget its expanded
                  // and spanned rows, and the listener sets them again on the finished tree.
                  emit regrouped();
                }),
        connect(source, &QAbstractItemModel::dataChanged, this, &TGroupingModel::SourceDataChanged),
        connect(source, &QAbstractItemModel::rowsInserted, this, reset),
        connect(source, &QAbstractItemModel::rowsRemoved, this, reset),
        connect(source, &QAbstractItemModel::rowsMoved, this, reset),
        connect(source, &QAbstractItemModel::columnsInserted, this, reset),
        connect(source, &QAbstractItemModel::columnsRemoved, this, reset),
        connect(source, &QAbstractItemModel::layoutChanged, this, reset),
        connect(source, &QAbstractItemModel::headerDataChanged, this,
                &QAbstractItemModel::headerDataChanged),
    };
  }
  Rebuild();
  endResetModel();
  emit regrouped();
}

void TGroupingModel::Reset() {
  beginResetModel();
  Rebuild();
  endResetModel();
  emit regrouped();
}

// Drops columns out of range and repeats, the first mention keeping its place: with 5 columns {3,
// 9, 3, 1} becomes {3, 1}. Without a source no column is in range and the grouping ends up empty.
// The list is built aside and moved in last, so columns may even be grouping_ itself.
void TGroupingModel::SetGrouping(const std::vector<int>& columns) {
  std::vector<int> grouping;
  const int count = sourceModel() ? sourceModel()->columnCount() : 0;
  for (int c : columns)
    if (c >= 0 && c < count && std::find(grouping.begin(), grouping.end(), c) == grouping.end())
      grouping.push_back(c);
  grouping_ = std::move(grouping);
  Reset();
}

bool TGroupingModel::IsGrouping(int column) const {
  return std::find(grouping_.begin(), grouping_.end(), column) != grouping_.end();
}

// Call it only between beginResetModel and endResetModel, since it renumbers the nodes that
// existing indexes point to.
void TGroupingModel::Rebuild() {
  tree_.Clear();
  groupTexts_.clear();
  const QAbstractItemModel* source = sourceModel();
  if (!source) return;
  std::vector<int> order(size_t(source->rowCount()));
  std::iota(order.begin(), order.end(), 0);
  // The position in grouping_ is the level, the first column being the outermost. A cell is
  // grouped by its GroupValueRole value, or by its display text when the source gives none, so
  // that numbers and the like can sort by value while showing formatted text.
  tree_.Build(
      order, int(grouping_.size()),
      [&](int row, int level) {
        const QModelIndex cell = source->index(row, grouping_[size_t(level)]);
        const QVariant value = source->data(cell, GroupValueRole);
        return value.isValid() ? value : source->data(cell, Qt::DisplayRole);
      },
      [](int, const QVariant& a, const QVariant& b) { return Compare(a, b); });
  // A group shows the text of its first row, which made it.
  groupTexts_.resize(size_t(tree_.Count()));
  for (int n = 0; n < tree_.Count(); ++n) {
    if (!tree_.IsGroup(n)) continue;
    // Goes down through the first children to a data row. This relies on no group being empty, as
    // front() needs an element.
    int first = n;
    while (tree_.IsGroup(first)) first = tree_.Children(first).front();
    const int column = grouping_[size_t(tree_.At(n).level)];
    // For a column headed "Ort" whose first row shows "Bonn" the heading reads "Ort: Bonn".
    groupTexts_[size_t(n)] = source->headerData(column, Qt::Horizontal).toString() +
                             QStringLiteral(": ") +
                             source->index(tree_.At(first).row, column).data().toString();
  }
}

void TGroupingModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles) {
  for (int column : grouping_)
    if (column >= topLeft.column() && column <= bottomRight.column()) {
      // The row may now belong to another group.
      Reset();
      // The reset has already refreshed everything, so no further signals are needed.
      return;
    }
  // Neighbouring source rows may lie in different groups, so a block cannot be passed on as one
  // range: source rows 4 to 6 give three signals.
  for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
    emit dataChanged(mapFromSource(sourceModel()->index(r, topLeft.column())),
                     mapFromSource(sourceModel()->index(r, bottomRight.column())), roles);
}

// Gives -1 for an invalid index and for one of another model, whose internal id would mean nothing
// here.
int TGroupingModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return -1;
  return tree_.Find(index.internalId());
}

bool TGroupingModel::IsGroup(const QModelIndex& index) const {
  const int n = NodeOf(index);
  return n >= 0 && tree_.IsGroup(n);
}

QModelIndex TGroupingModel::mapToSource(const QModelIndex& proxy) const {
  const int n = NodeOf(proxy);
  // A heading has no source row, so it maps to an invalid index; setData relies on this to refuse
  // headings.
  if (n < 0 || tree_.IsGroup(n)) return {};
  return sourceModel()->index(tree_.At(n).row, proxy.column());
}

QModelIndex TGroupingModel::mapFromSource(const QModelIndex& source) const {
  const int id = source.isValid() ? tree_.NodeOfRow(source.row()) : -1;
  if (id < 0) return {};
  // The proxy row is the place within the parent group, not the source row.
  return createIndex(tree_.At(id).indexInParent, source.column(), quintptr(id));
}

QModelIndex TGroupingModel::index(int row, int column, const QModelIndex& parent) const {
  if (column < 0 || column >= columnCount()) return {};
  // For the tree -1 means the top level, but NodeOf also returns -1 for a foreign parent. The next
  // line tells the two apart, or a foreign parent would be given the top-level rows.
  const int p = parent.isValid() ? NodeOf(parent) : -1;
  if (parent.isValid() && p < 0) return {};
  const int n = tree_.ChildAt(p, row);
  return n < 0 ? QModelIndex() : createIndex(row, column, quintptr(n));
}

QModelIndex TGroupingModel::parent(const QModelIndex& child) const {
  const int n = NodeOf(child);
  if (n < 0) return {};
  const int p = tree_.At(n).parent;
  if (p < 0) return {};
  // A parent is always given in column 0, the only column in which rowCount reports children.
  return createIndex(tree_.At(p).indexInParent, 0, quintptr(p));
}

QModelIndex TGroupingModel::sibling(int row, int column, const QModelIndex& index) const {
  // The parameter hides the method index, hence this->.
  return this->index(row, column, parent(index));
}

int TGroupingModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  const int n = parent.isValid() ? NodeOf(parent) : -1;
  if (parent.isValid() && n < 0) return 0;
  return int(tree_.Children(n).size());
}

int TGroupingModel::columnCount(const QModelIndex&) const {
  return sourceModel() ? sourceModel()->columnCount() : 0;
}

// Counted in the tree, because the base class would ask the source model, which knows no headings.
bool TGroupingModel::hasChildren(const QModelIndex& parent) const {
  return rowCount(parent) > 0;
}

QVariant TGroupingModel::data(const QModelIndex& index, int role) const {
  const int n = NodeOf(index);
  if (n < 0) return {};
  const TGroupTree::Node& node = tree_.At(n);
  // A negative source row marks a heading. It answers in column 0 alone, which ShowGroupRows
  // stretches across the whole width.
  if (node.row < 0) {
    if (index.column() != 0) return {};
    if (role == Qt::DisplayRole) return groupTexts_[size_t(n)];
    if (role == Qt::FontRole) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    return {};
  }
  const QModelIndex source = mapToSource(index);
  // Cells of a grouping column stay uncoloured. For the others colours_ gets the place within the
  // group, so a pattern based on it starts again in each group; without colours_ the source's own
  // colours apply.
  if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
    if (IsGrouping(index.column())) return {};
    return colours_ ? colours_(source, node.indexInParent, role) : source.data(role);
  }
  return source.data(role);
}

bool TGroupingModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const QModelIndex source = mapToSource(index);
  return source.isValid() && sourceModel()->setData(source, value, role);
}

QVariant TGroupingModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return sourceModel() ? sourceModel()->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags TGroupingModel::flags(const QModelIndex& index) const {
  const int n = NodeOf(index);
  if (n < 0) return Qt::NoItemFlags;
  // Enabled but not selectable, so a heading never becomes part of the selection.
  if (tree_.IsGroup(n)) return Qt::ItemIsEnabled;
  return sourceModel()->flags(mapToSource(index));
}

// ---- The view

void ShowGroupRows(QTreeView& grid, bool grouped,
                   const std::function<bool(const QModelIndex&)>& isGroup) {
  // Expander marks at the top level are wanted only with groups; an ungrouped grid then looks like
  // a flat table.
  grid.setRootIsDecorated(grouped);
  QAbstractItemModel* model = grid.model();
  // Held in a std::function so that the lambda can call itself. It descends into headings only,
  // and r counts within parent.
  std::function<void(const QModelIndex&)> span = [&](const QModelIndex& parent) {
    for (int r = 0; r < model->rowCount(parent); ++r) {
      const QModelIndex i = model->index(r, 0, parent);
      if (!isGroup(i)) continue;
      grid.setFirstColumnSpanned(r, parent, true);
      span(i);
    }
  };
  span({});
  grid.expandAll();
}

// ---- The panel

TGroupPanel::TGroupPanel(QTreeView& grid, TGroupingModel& model, QWidget* parent)
    : QFrame(parent), grid_(grid), model_(model) {
  setObjectName(QStringLiteral("GroupPanel"));
  setFrameShape(QFrame::StyledPanel);
  setAcceptDrops(true);
  setBackgroundRole(QPalette::Mid);
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  auto* hint = new QLabel(
      QStringLiteral("Ziehen Sie eine Spaltenüberschrift hierher, um nach dieser Spalte zu "
                     "gruppieren."),
      this);
  hint->setObjectName(QStringLiteral("GroupHint"));
  hint->setForegroundRole(QPalette::Light);
  hint_ = hint;
  layout->addWidget(hint_);
  // The hint stays at layout position 0 and the stretch last; Regrouped inserts its buttons
  // between them.
  layout->addStretch(1);
  // Fixed by the hint's height, so the panel does not collapse when the hint is hidden: 18 pixels
  // give 34.
  setMinimumHeight(hint_->sizeHint().height() + 16);

  // Mouse and drop events of a header reach its viewport, so the filter and the drop permission
  // belong there and not on the header itself.
  QWidget* header = grid_.header()->viewport();
  header->installEventFilter(this);
  header->setAcceptDrops(true);
  connect(&model_, &TGroupingModel::regrouped, this, &TGroupPanel::Regrouped);
  // Brings the panel in line with a grouping the model may already have. The grid must have its
  // model by now, as ShowGroupRows reads it, and hint_ and the layout must exist.
  Regrouped();
}

// The new column becomes the innermost level. One that is already grouped is left where it is,
// which also saves a reset.
void TGroupPanel::GroupBy(int column) {
  if (model_.IsGrouping(column)) return;
  std::vector<int> grouping = model_.Grouping();
  grouping.push_back(column);
  model_.SetGrouping(grouping);
}

// The remaining levels keep their order: {3, 1, 4} without 1 becomes {3, 4}.
void TGroupPanel::Ungroup(int column) {
  std::vector<int> grouping = model_.Grouping();
  const auto at = std::find(grouping.begin(), grouping.end(), column);
  if (at == grouping.end()) return;
  grouping.erase(at);
  model_.SetGrouping(grouping);
}

// The payload has three parts, the grid's address, H or G for the origin, and the logical column,
// as in "<address>;H;2". DraggedColumn takes it apart again, so both must change together. The
// caller owns the result until a QDrag takes it.
QMimeData* TGroupPanel::Drag(int column, Origin origin) const {
  auto* data = new QMimeData;
  // The grid's address keeps drags of other grids out.
  data->setData(kMimeType, QStringLiteral("%1;%2;%3")
                               .arg(quintptr(&grid_))
                               .arg(origin == Origin::Header ? 'H' : 'G')
                               .arg(column)
                               .toLatin1());
  return data;
}

QMimeData* TGroupPanel::HeaderDrag(int column) const {
  return Drag(column, Origin::Header);
}

QMimeData* TGroupPanel::GroupDrag(int column) const {
  return Drag(column, Origin::Group);
}

// Returns -1 for foreign data, another grid, the other origin or a column the model does not have.
// The origin decides the target: the panel takes only H, the header only G, so nothing can be
// dropped back where it came from.
int TGroupPanel::DraggedColumn(const QMimeData* data, Origin origin) const {
  if (!data || !data->hasFormat(kMimeType)) return -1;
  const QStringList parts = QString::fromLatin1(data->data(kMimeType)).split(u';');
  if (parts.size() != 3 || parts[0] != QString::number(quintptr(&grid_)) ||
      parts[1] != QLatin1String(origin == Origin::Header ? "H" : "G"))
    return -1;
  bool ok = false;
  const int column = parts[2].toInt(&ok);
  return ok && column >= 0 && column < model_.columnCount() ? column : -1;
}

void TGroupPanel::dragEnterEvent(QDragEnterEvent* event) {
  if (DraggedColumn(event->mimeData(), Origin::Header) >= 0) event->acceptProposedAction();
}

void TGroupPanel::dragMoveEvent(QDragMoveEvent* event) {
  if (DraggedColumn(event->mimeData(), Origin::Header) >= 0) event->acceptProposedAction();
}

void TGroupPanel::dropEvent(QDropEvent* event) {
  const int column = DraggedColumn(event->mimeData(), Origin::Header);
  if (column < 0) return;
  event->acceptProposedAction();
  GroupBy(column);
}

// True keeps the event from the header; false lets it carry on with its own clicking, resizing and
// moving.
bool TGroupPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_.header()->viewport() && HeaderEvent(event)) return true;
  return QFrame::eventFilter(watched, event);
}

// The header's viewport: a press and a drag out of the header starts a column's drag, a group
// dropped on it ungroups.
bool TGroupPanel::HeaderEvent(QEvent* event) {
  QHeaderView* header = grid_.header();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      // Remembered only for the left button; -1 stands for no press, and also for a press beyond
      // the last section.
      pressedSection_ =
          e->button() == Qt::LeftButton ? header->logicalIndexAt(e->position().toPoint()) : -1;
      pressedAt_ = e->position().toPoint();
      return false;
    }
    case QEvent::MouseButtonRelease:
      pressedSection_ = -1;
      return false;
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      const QPoint at = e->position().toPoint();
      if (pressedSection_ < 0 || !(e->buttons() & Qt::LeftButton)) return false;
      // Only the vertical distance counts, so a sideways drag stays the header's own column move.
      // With a height of 24, y = -12 and y = 36 both give 12, while y = 10 inside gives -14 and
      // never reaches the drag distance.
      const int outside = at.y() < 0 ? -at.y() : at.y() - header->viewport()->height();
      if (outside < QApplication::startDragDistance()) return false;
      const int section = pressedSection_;
      // Cleared before exec, which runs an event loop of its own: no mouse event arriving here
      // until the next press may start a second drag.
      pressedSection_ = -1;
      auto* drag = new QDrag(header);
      drag->setMimeData(HeaderDrag(section));
      const QRect cell(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                       header->viewport()->height());
      drag->setPixmap(header->viewport()->grab(cell));
      drag->exec(Qt::MoveAction);
      // The header still holds the press: back to where it began, so that it moves nothing.
      const QPointF back(pressedAt_);
      // The drag swallowed the real release, so the header gets a move and a release made up here.
      // With pressedSection_ at -1 this filter lets both through to it.
      QMouseEvent move(QEvent::MouseMove, back, header->viewport()->mapToGlobal(back), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(header->viewport(), &move);
      QMouseEvent release(QEvent::MouseButtonRelease, back, header->viewport()->mapToGlobal(back),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(header->viewport(), &release);
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* e = static_cast<QDragMoveEvent*>(event);
      if (DraggedColumn(e->mimeData(), Origin::Group) < 0) return false;
      e->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      const int column = DraggedColumn(e->mimeData(), Origin::Group);
      if (column < 0) return false;
      e->acceptProposedAction();
      Ungroup(column);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// A group's button in the panel: dragged away it carries its column, its menu ungroups.
class GroupButton : public QToolButton {
 public:
  // Takes a function instead of finished data because each QDrag takes ownership of its mime data
  // and needs a new one.
  GroupButton(std::function<QMimeData*()> drag, QWidget* parent)
      : QToolButton(parent), drag_(std::move(drag)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
    QToolButton::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The distance is the sum of both directions: 7 across and 4 down make 11, enough for a drag
    // distance of 10.
    if ((event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressedAt_).manhattanLength() >=
            QApplication::startDragDistance()) {
      // The release goes to the drag, so the button would otherwise stay drawn as pressed.
      setDown(false);
      auto* drag = new QDrag(this);
      drag->setMimeData(drag_());
      drag->setPixmap(grab());
      drag->exec(Qt::MoveAction);
      // Nothing of the button is used after exec, since a drop on the header ungroups its column
      // and schedules the button for deletion.
      return;
    }
    QToolButton::mouseMoveEvent(event);
  }

 private:
  std::function<QMimeData*()> drag_;
  QPoint pressedAt_;
};

}  // namespace

void TGroupPanel::Regrouped() {
  // deleteLater and not delete, because a button may still be inside its own drag when the drop
  // leads here.
  for (QWidget* button : buttons_) button->deleteLater();
  buttons_.clear();
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  const std::vector<int>& grouping = model_.Grouping();
  hint_->setVisible(grouping.empty());
  // Position 0 is the hint. Two groups give hint, first, second, stretch, in the order of the
  // levels.
  int at = 1;
  for (int column : grouping) {
    // The column is captured by value, as the button outlives this loop.
    auto* button = new GroupButton([this, column] { return GroupDrag(column); }, this);
    button->setObjectName(QStringLiteral("Group%1").arg(column));
    button->setText(model_.headerData(column, Qt::Horizontal).toString());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    QAction* ungroup = menu->addAction(QStringLiteral("Gruppierung aufheben"));
    ungroup->setObjectName(QStringLiteral("Ungroup"));
    // Queued: the button goes with the regroup its own menu started.
    connect(
        ungroup, &QAction::triggered, this, [this, column] { Ungroup(column); },
        Qt::QueuedConnection);
    button->setMenu(menu);
    layout->insertWidget(at++, button);
    buttons_.push_back(button);
  }
  // Done on each regroup, even without groups, because the reset cleared the view's spans and
  // expansion.
  ShowGroupRows(grid_, !grouping.empty(),
                [this](const QModelIndex& i) { return model_.IsGroup(i); });
}
