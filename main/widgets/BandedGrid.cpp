/*
 * Shows a source model through a grouping model in a tree view, with band captions above and
 * footer texts below drawn by two strips. Column numbers are source columns throughout and index
 * rules_, while screen order lives only in the header. Indexes from the view belong to the
 * grouping model and must be mapped before they are used on the source. A column's own visibility
 * is kept in rules_ and a band's in bands_; the header section shows the two combined. Changes to
 * columns, bands or scrolling end in UpdateFooter, which rebuilds both strips from the header's
 * current geometry.
 */
#include "BandedGrid.h"

#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "GroupedGrid.h"

// A strip under or over the grid's header that paints texts at the header's sections: the band
// captions over runs of columns, or the footer's text under each column.
class TBandStrip : public QWidget {
 public:
  // Left and width are pixels in the strip's own coordinates, with scrolling and the view's frame
  // already worked in.
  struct Item {
    int left = 0;
    int width = 0;
    QString text;
    Qt::Alignment alignment = Qt::AlignCenter;
  };

  TBandStrip(bool bold, QWidget* parent) : QWidget(parent), bold_(bold) {
    setFixedHeight(fontMetrics().height() + 8);
  }
  void SetItems(std::vector<Item> items) {
    items_ = std::move(items);
    update();
  }
  const std::vector<Item>& Items() const { return items_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    QFont f = font();
    f.setBold(bold_);
    p.setFont(f);
    for (const Item& i : items_) {
      // drawRect paints its bottom line one pixel below the rectangle, so the full height would
      // push that line out of the strip. In the same way an item at 0 of width 100 draws its right
      // line at 100, where the next item begins, and the two share it.
      const QRect r(i.left, 0, i.width, height() - 1);
      p.setPen(palette().mid().color());
      p.drawRect(r);
      p.setPen(palette().buttonText().color());
      p.drawText(r.adjusted(3, 0, -3, 0), int(i.alignment), i.text);
    }
  }

 private:
  bool bold_;
  std::vector<Item> items_;
};

namespace {

// Section sizes below this are not stored as a column's width; a hidden section reports 0.
constexpr int kMinWidth = 10;

}  // namespace

TBandedGrid::TBandedGrid(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grouping_ = new TGroupingModel(this);
  view_ = new QTreeView(this);
  view_->setObjectName(QStringLiteral("BandedGridView"));
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setAlternatingRowColors(false);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setModel(grouping_);
  view_->header()->setSectionResizeMode(QHeaderView::Interactive);
  view_->header()->setSectionsMovable(true);
  // A stretched last section would take its width from the window, and CurrentLayout would store
  // that instead of the width the user chose.
  view_->header()->setStretchLastSection(false);
  panel_ = new TGroupPanel(*view_, *grouping_, this);
  bandStrip_ = new TBandStrip(true, this);
  bandStrip_->setObjectName(QStringLiteral("BandStrip"));
  footerStrip_ = new TBandStrip(false, this);
  footerStrip_->setObjectName(QStringLiteral("FooterStrip"));
  layout->addWidget(panel_);
  layout->addWidget(bandStrip_);
  layout->addWidget(view_, 1);
  layout->addWidget(footerStrip_);

  QHeaderView* header = view_->header();
  const auto relayout = [this] { UpdateFooter(); };
  connect(header, &QHeaderView::sectionResized, this, relayout);
  connect(header, &QHeaderView::sectionMoved, this, relayout);
  connect(header, &QHeaderView::geometriesChanged, this, relayout);
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
  connect(grouping_, &TGroupingModel::regrouped, this, [this] {
    ShowGroupRows(*view_, !grouping_->Grouping().empty(),
                  [this](const QModelIndex& i) { return grouping_->IsGroup(i); });
    UpdateFooter();
  });
}

// The header still reports its geometry while the children go, after the strips are gone.
TBandedGrid::~TBandedGrid() {
  // ~QWidget deletes the children before ~QObject ends the connections, so a signal in between
  // would run UpdateFooter on members that are already destroyed.
  disconnect(view_->header(), nullptr, this, nullptr);
  disconnect(view_->horizontalScrollBar(), nullptr, this, nullptr);
  disconnect(grouping_, nullptr, this, nullptr);
  if (source_) disconnect(source_.data(), nullptr, this, nullptr);
}

void TBandedGrid::SetModel(QAbstractItemModel* source, TGridColumnRules rules) {
  source_ = source;
  rules_ = std::move(rules);
  grouping_->setSourceModel(source);
  // The header has sections only once the grouping model has its source, so widths and visibility
  // are applied after setSourceModel.
  for (int c = 0; c < int(rules_.size()); ++c) {
    view_->header()->resizeSection(c, rules_[size_t(c)].width);
    view_->setColumnHidden(c, !rules_[size_t(c)].visible);
  }
  // Footer texts may be computed from the cells, so a reset or an edit in the source asks for them
  // again.
  if (source) {
    connect(source, &QAbstractItemModel::modelReset, this, &TBandedGrid::UpdateFooter);
    connect(source, &QAbstractItemModel::dataChanged, this, &TBandedGrid::UpdateFooter);
  }
  UpdateFooter();
}

void TBandedGrid::SetBands(std::vector<TGridBand> bands) {
  bands_ = std::move(bands);
  UpdateFooter();
}

void TBandedGrid::SetBandCaption(int band, const QString& caption) {
  if (band < 0 || band >= int(bands_.size())) return;
  bands_[size_t(band)].caption = caption;
  UpdateFooter();
}

void TBandedGrid::SetBandVisible(int band, bool visible) {
  if (band < 0 || band >= int(bands_.size())) return;
  bands_[size_t(band)].visible = visible;
  for (int c : bands_[size_t(band)].columns) {
    // The rule is read but not changed, so showing a band again brings back just the columns that
    // were visible in it. With columns 2 and 3, and 3 hidden by its rule, only 2 returns. A column
    // without a rule counts as visible.
    const bool shown = visible && (c >= int(rules_.size()) || rules_[size_t(c)].visible);
    view_->setColumnHidden(c, !shown);
  }
  UpdateFooter();
}

void TBandedGrid::SetFooter(std::function<QString(int column)> footer) {
  footer_ = std::move(footer);
  UpdateFooter();
}

// Asks the function afresh, so the result can be newer than the text painted in the strip.
QString TBandedGrid::FooterText(int column) const {
  return footer_ ? footer_(column) : QString();
}

// Runs on each scroll step and each step of a column drag, and calls footer_ once per visible
// column, so that function should be quick and must not resize or move sections itself.
void TBandedGrid::UpdateFooter() {
  QHeaderView* header = view_->header();
  // Section positions count from the header's viewport, which starts inside the view's frame.
  const int frame = view_->frameWidth();
  std::vector<TBandStrip::Item> bands;
  for (const TGridBand& b : bands_) {
    if (!b.visible) continue;
    int left = -1;
    int right = -1;
    // The list need not follow screen order, so both ends are searched for. Sections at 100 (80
    // wide) and 180 (60 wide) give left 100 and right 240; with a frame of 1 the item starts at
    // 101 and is 140 wide.
    for (int c : b.columns) {
      if (c >= header->count() || header->isSectionHidden(c)) continue;
      const int x = header->sectionViewportPosition(c);
      left = left < 0 ? x : std::min(left, x);
      right = std::max(right, x + header->sectionSize(c));
    }
    if (left >= 0) bands.push_back({left + frame, right - left, b.caption});
  }
  bandStrip_->SetItems(std::move(bands));
  // Depends on whether bands exist, not on whether one is drawn, so hiding the last band leaves
  // the strip's room and the view does not jump.
  bandStrip_->setVisible(!bands_.empty());
  std::vector<TBandStrip::Item> sums;
  if (footer_) {
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString text = footer_(c);
      if (text.isEmpty()) continue;
      sums.push_back({header->sectionViewportPosition(c) + frame, header->sectionSize(c), text,
                      Qt::AlignRight | Qt::AlignVCenter});
    }
  }
  footerStrip_->SetItems(std::move(sums));
  footerStrip_->setVisible(bool(footer_));
}

void TBandedGrid::SetColumnHidden(int column, bool hidden) {
  // The wish is recorded even while the band is hidden: the section then stays hidden below, and
  // SetBandVisible shows it later. A column in no band depends on its rule alone.
  if (column >= 0 && column < int(rules_.size())) rules_[size_t(column)].visible = !hidden;
  bool bandShown = true;
  for (const TGridBand& b : bands_)
    if (std::find(b.columns.begin(), b.columns.end(), column) != b.columns.end())
      bandShown = b.visible;
  view_->setColumnHidden(column, hidden || !bandShown);
  UpdateFooter();
}

bool TBandedGrid::IsColumnHidden(int column) const {
  // Answers from the rule, not the screen: a column hidden only by its band gives false, and an
  // unknown column gives true.
  return column < 0 || column >= int(rules_.size()) || !rules_[size_t(column)].visible;
}

void TBandedGrid::SetColumnCaption(int column, const QString& caption) {
  if (source_) source_->setHeaderData(column, Qt::Horizontal, caption);
}

int TBandedGrid::ColumnOfField(const QString& field) const {
  for (int c = 0; c < int(rules_.size()); ++c)
    if (rules_[size_t(c)].field == field) return c;
  return -1;
}

TGridLayout TBandedGrid::CurrentLayout() const {
  TGridLayout layout;
  QHeaderView* header = view_->header();
  // Walks screen positions, so the order of layout.columns is itself the record of each column's
  // place. Columns without a rule have no field name to be stored under and are left out.
  for (int v = 0; v < header->count(); ++v) {
    const int c = header->logicalIndex(v);
    if (c < 0 || c >= int(rules_.size())) continue;
    const int width = header->sectionSize(c);
    layout.columns.push_back({rules_[size_t(c)].field,
                              width >= kMinWidth ? width : rules_[size_t(c)].width,
                              rules_[size_t(c)].visible});
  }
  for (int c : grouping_->Grouping())
    if (c >= 0 && c < int(rules_.size())) layout.grouping.push_back(rules_[size_t(c)].field);
  layout.sortField = sortField_;
  layout.sortDescending = sortDescending_;
  return layout;
}

void TBandedGrid::ApplyLayout(const TGridLayout& layout) {
  QHeaderView* header = view_->header();
  int place = 0;
  for (const TGridColumnLayout& c : layout.columns) {
    const int column = ColumnOfField(c.field);
    if (column < 0) continue;
    // Filling places from the left keeps the columns already placed where they are, and unknown
    // fields use up no place. With A B C D and a layout of D, X, B, D goes to 0 (D A B C) and B to
    // 1 (D B A C); columns the layout does not name end up behind.
    header->moveSection(header->visualIndex(column), place++);
    header->resizeSection(column, c.width);
    SetColumnHidden(column, !c.visible);
  }
  std::vector<int> groups;
  for (const QString& g : layout.grouping)
    if (const int column = ColumnOfField(g); column >= 0) groups.push_back(column);
  grouping_->SetGrouping(groups);
  sortField_ = layout.sortField;
  sortDescending_ = layout.sortDescending;
  // An open column editor would otherwise keep the old check marks.
  FillEditor();
  UpdateFooter();
  // Sent last, so a receiver that calls CurrentLayout gets the finished state.
  emit layoutChanged();
}

GridLayoutLoad TBandedGrid::LoadLayout(const QString& file, const QString& section,
                                       QString* error) {
  // Loading starts from the grid's present state, and the grid is touched only when the result is
  // kLoaded.
  TGridLayout layout = CurrentLayout();
  const GridLayoutLoad result = ::LoadGridLayout(file, section, rules_, layout, error);
  if (result == GridLayoutLoad::kLoaded) {
    ApplyLayout(layout);
    ExpandGroups();
  }
  return result;
}

bool TBandedGrid::SaveLayout(const QString& file, const QString& section, QString* error) const {
  return ::SaveGridLayout(file, section, CurrentLayout(), error);
}

void TBandedGrid::ExpandGroups() {
  view_->expandAll();
}

void TBandedGrid::ToggleColumnEditor() {
  if (editor_ && editor_->isVisible()) {
    editor_->hide();
    return;
  }
  // Built on first use and then kept; as a child of the grid it is deleted with it. It is refilled
  // at each opening, since captions and rules may have changed while it was hidden.
  if (!editor_) {
    editor_ = new QDialog(this, Qt::Tool);
    editor_->setObjectName(QStringLiteral("ColumnEditor"));
    editor_->setWindowTitle(QStringLiteral("Spalteneditor"));
    auto* layout = new QVBoxLayout(editor_);
    editorList_ = new QListWidget(editor_);
    layout->addWidget(editorList_);
    connect(editorList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
      SetColumnHidden(item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
    });
  }
  FillEditor();
  editor_->show();
}

// The columns the user may show or hide, each checked while it is visible.
void TBandedGrid::FillEditor() {
  if (!editorList_) return;
  // With the list's signals blocked, refilling cannot reach the itemChanged handler and pass for
  // the user ticking a box.
  const QSignalBlocker block(editorList_);
  editorList_->clear();
  for (int c = 0; c < int(rules_.size()); ++c) {
    if (!rules_[size_t(c)].customizable) continue;
    const QString caption =
        source_ ? source_->headerData(c, Qt::Horizontal).toString() : rules_[size_t(c)].field;
    auto* item = new QListWidgetItem(caption.isEmpty() ? rules_[size_t(c)].field : caption);
    // Columns that are not customizable are skipped, so a list row is not a column number: if
    // column 1 is skipped, row 1 stands for column 2.
    item->setData(Qt::UserRole, c);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Shows the rule, so a column whose band is hidden can still be checked.
    item->setCheckState(rules_[size_t(c)].visible ? Qt::Checked : Qt::Unchecked);
    editorList_->addItem(item);
  }
}

std::vector<int> TBandedGrid::VisibleColumns() const {
  std::vector<int> columns;
  QHeaderView* header = view_->header();
  for (int v = 0; v < header->count(); ++v)
    if (const int c = header->logicalIndex(v); !header->isSectionHidden(c)) columns.push_back(c);
  return columns;
}

std::vector<QModelIndex> TBandedGrid::Lines() const {
  std::vector<QModelIndex> lines;
  // A std::function, because the lambda has to call itself by name. It walks the model and not the
  // view, so the rows of collapsed groups are included.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < grouping_->rowCount(parent); ++r) {
      const QModelIndex i = grouping_->index(r, 0, parent);
      lines.push_back(i);
      if (grouping_->IsGroup(i)) walk(i);
    }
  };
  walk({});
  return lines;
}

void TBandedGrid::VisibleTable(QStringList& headers, std::vector<QStringList>& rows) const {
  headers.clear();
  rows.clear();
  if (!source_) return;
  // The same column list serves headers and cells, which keeps them aligned: with screen order 2,
  // 0 and column 1 hidden, each row holds the texts of 2 and then 0.
  const std::vector<int> columns = VisibleColumns();
  for (int c : columns) headers << source_->headerData(c, Qt::Horizontal).toString();
  for (const QModelIndex& line : Lines()) {
    if (grouping_->IsGroup(line)) continue;
    // Only the row is taken from the mapping; the cells are read straight from the source by
    // source column.
    const int row = grouping_->mapToSource(line).row();
    QStringList cells;
    for (int c : columns) cells << source_->index(row, c).data().toString();
    rows.push_back(cells);
  }
}

int TBandedGrid::SourceRow(const QModelIndex& viewIndex) const {
  // A group row stands for no single source row, so it is sorted out before mapToSource is asked.
  if (!viewIndex.isValid() || grouping_->IsGroup(viewIndex)) return -1;
  return grouping_->mapToSource(viewIndex).row();
}

QModelIndex TBandedGrid::ViewIndexOfRow(int sourceRow, int column) const {
  // A row outside the source gives an invalid index; the column is not checked here.
  if (!source_ || sourceRow < 0 || sourceRow >= source_->rowCount()) return {};
  return grouping_->mapFromSource(source_->index(sourceRow, column));
}

int TBandedGrid::CurrentSourceRow() const {
  // Without a current line the view's index is invalid and SourceRow turns it into -1.
  return SourceRow(view_->currentIndex());
}
