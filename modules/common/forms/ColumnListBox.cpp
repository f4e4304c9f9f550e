/*
 * Shows items as rows of text and image columns, with type-ahead search, sorting and a hint for
 * the row under the mouse. items_ holds what callers put in; Rebuild turns each item into one
 * "|"-separated row, image number first, and the delegate, GetColumnText, Sort and HintAt work on
 * these rows. A string containing "|" would therefore count as two fields. Calls that change many
 * items belong between BeginUpdate and EndUpdate, during which Rebuild does nothing and Count
 * still gives the former rows.
 */
#include "common/forms/ColumnListBox.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <stdexcept>

namespace libframe {

// The rows as text, derived from the items by Rebuild.
class TColumnListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : int(rows_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    if (role == Qt::DisplayRole) return rows_[index.row()];
    return {};
  }

  // Rows are changed in place instead of resetting the model, so the view's current row and
  // selection survive by row number. Going from 5 rows to 3 removes 3..4 and rewrites 0..2; going
  // from 2 to 4 rewrites 0..1 and inserts 2..3. Each begin call must come before rows_ changes and
  // its end call after.
  void SetRows(const QStringList& rows) {
    // Surplus rows go from the end, then every row is written from its item.
    if (rows.size() < rows_.size()) {
      beginRemoveRows({}, int(rows.size()), int(rows_.size()) - 1);
      rows_.resize(rows.size());
      endRemoveRows();
    }
    for (qsizetype i = 0; i < rows_.size(); ++i) rows_[i] = rows[i];
    if (!rows_.isEmpty()) emit dataChanged(index(0), index(int(rows_.size()) - 1));
    if (rows.size() > rows_.size()) {
      beginInsertRows({}, int(rows_.size()), int(rows.size()) - 1);
      for (qsizetype i = rows_.size(); i < rows.size(); ++i) rows_.append(rows[i]);
      endInsertRows();
    }
  }
  const QStringList& Rows() const { return rows_; }

 private:
  QStringList rows_;
};

namespace {

const QColor kGridColor(128, 128, 128);

// Draws a whole row in one call, cutting out the cells itself, since the model has a single
// column. The list is its parent and deletes it.
class TColumnDelegate : public QStyledItemDelegate {
 public:
  explicit TColumnDelegate(TColumnListBox& box) : QStyledItemDelegate(&box), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), box_.ItemHeight()};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = box_.palette();
    painter->save();
    if (selected) painter->fillRect(r, palette.highlight());
    const QStringList fields = index.data().toString().split(u'|');
    const int image = fields.value(0).toInt();
    int field = 1;
    int left = r.left();
    const auto& columns = box_.Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
      const TListBoxColumn& column = columns[c];
      const bool last = c + 1 == columns.size();
      // The last column runs to the row's right edge whatever its Width: in a row 200 wide, widths
      // 50 and 60 give cells 0..49 and 50..199. The + 1 is there because QRect::right() is the
      // last pixel inside.
      const int right = last ? r.right() + 1 : left + column.Width;
      const QRect cell(left, r.top(), right - left, r.height());
      if (!selected)
        painter->fillRect(cell, column.Color.isValid() ? column.Color : palette.base().color());
      painter->setFont(column.Font);
      if (column.ColumnType == TColumnType::ctImage) {
        const auto& images = box_.Images();
        if (image >= 0 && size_t(image) < images.size())
          painter->drawPixmap(cell.left() + 2, cell.top() + 1, images[size_t(image)]);
      } else {
        // field advances only on text columns, so an item's strings are numbered without the image
        // columns: for image, text, text the row "3|A|B|" draws image 3, then A, then B.
        const QString text = fields.value(field++);
        const QRect area(QPoint(cell.left() + 2, cell.top() + 1),
                         QPoint(cell.right() - 2, cell.bottom()));
        const Qt::TextElideMode mode = column.Ellipsis == TEllipsisType::etAtEnd ? Qt::ElideRight
                                       : column.Ellipsis == TEllipsisType::etInMiddle
                                           ? Qt::ElideMiddle
                                           : Qt::ElideNone;
        const QString shown = painter->fontMetrics().elidedText(text, mode, area.width());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        painter->drawText(area, int(column.Alignment | Qt::AlignVCenter | Qt::TextSingleLine),
                          shown);
      }
      if (box_.GridLines() && !last) {
        painter->setPen(kGridColor);
        painter->drawLine(right - 1, r.top() + 1, right - 1, r.bottom());
      }
      left = right;
    }
    if (box_.GridLines()) {
      painter->setPen(kGridColor);
      painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    }
    painter->restore();
  }

 private:
  TColumnListBox& box_;
};

}  // namespace

TColumnListBox::TColumnListBox(QWidget* parent)
    : QListView(parent), model_(new TColumnListModel(this)) {
  setModel(model_);
  setItemDelegate(new TColumnDelegate(*this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Without tracking, moves arrive only with a button down, and viewportEvent could not withdraw a
  // hint.
  setMouseTracking(true);
  itemHeight_ = fontMetrics().height() + 2;
}

TColumnListBox::~TColumnListBox() = default;

void TColumnListBox::SetColumns(std::vector<TListBoxColumn> columns) {
  columns_ = std::move(columns);
  Rebuild();
}

void TColumnListBox::AddItem(int imageIndex, const QStringList& strings, const QVariant& data) {
  items_.push_back({imageIndex, strings, data});
  Rebuild();
}

void TColumnListBox::SetItemStrings(int index, const QStringList& strings) {
  items_.at(size_t(index)).Strings = strings;
  const int current = ItemIndex();
  Rebuild();
  if (updates_ == 0 && current >= 0 && current < Count()) SetItemIndex(current);
}

void TColumnListBox::ClearItems() {
  items_.clear();
  Rebuild();
}

int TColumnListBox::Count() const {
  return int(model_->Rows().size());
}

void TColumnListBox::BeginUpdate() {
  ++updates_;
}

void TColumnListBox::EndUpdate() {
  // Updates nest and only the outermost end rebuilds; an EndUpdate without a beginning is ignored,
  // so the counter cannot go negative.
  if (updates_ == 0) return;
  if (--updates_ == 0) Rebuild();
}

void TColumnListBox::Rebuild() {
  if (updates_ > 0) return;
  QStringList rows;
  rows.reserve(qsizetype(items_.size()));
  for (const TListBoxItem& item : items_) {
    QString row = QString::number(item.ImageIndex);
    for (size_t c = 0; c < columns_.size(); ++c) row += u'|' + item.Strings.value(qsizetype(c));
    rows << row;
  }
  model_->SetRows(rows);
  viewport()->update();
}

QString TColumnListBox::RowText(int row) const {
  return model_->Rows().value(row);
}

QString TColumnListBox::GetColumnText(int row, int column) const {
  if (row < 0 || row >= Count()) throw std::out_of_range("Item index out of range");
  // Turns a column number into a string number by taking off the image columns before it: with an
  // image in column 0, column 2 becomes 1, and the + 1 below skips the image number.
  int field = column;
  for (int c = 0; c < column && size_t(c) < columns_.size(); ++c)
    if (columns_[size_t(c)].ColumnType == TColumnType::ctImage) --field;
  return RowText(row).split(u'|').value(field + 1);
}

void TColumnListBox::Sort() {
  QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
  const QStringList rows = model_->Rows();
  std::vector<int> order(size_t(rows.size()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  // Stable, so rows with equal text keep their order. sortColumn_ counts fields of the row: 0 is
  // the image number, 1 the first string.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return collator.compare(rows[a].section(u'|', sortColumn_, sortColumn_),
                            rows[b].section(u'|', sortColumn_, sortColumn_)) < 0;
  });
  // Items move with their rows.
  std::vector<TListBoxItem> items;
  QStringList sortedRows;
  for (int i : order) {
    if (size_t(i) < items_.size()) items.push_back(items_[size_t(i)]);
    sortedRows << rows[i];
  }
  // Needed because Rebuild writes the rows from items_; otherwise the next AddItem would bring the
  // old order back.
  items_ = std::move(items);
  model_->SetRows(sortedRows);
}

void TColumnListBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted_) Sort();
}

void TColumnListBox::SetGridLines(bool on) {
  gridLines_ = on;
  viewport()->update();
}

void TColumnListBox::SetImages(std::vector<QPixmap> images) {
  images_ = std::move(images);
  viewport()->update();
}

void TColumnListBox::SetItemHeight(int height) {
  itemHeight_ = height;
  // The view keeps its row positions until a new layout, so a repaint alone would not do.
  doItemsLayout();
}

void TColumnListBox::SetMultiSelect(bool on) {
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TColumnListBox::ItemIndex() const {
  return currentIndex().isValid() ? currentIndex().row() : -1;
}

void TColumnListBox::SetItemIndex(int row) {
  const QModelIndex index = model_->index(row);
  if (selectionMode() == QAbstractItemView::ExtendedSelection)
    selectionModel()->select(index, QItemSelectionModel::Select);
  setCurrentIndex(index);
}

// Finds the first row at or below from, the start row included and without wrapping round, whose
// lookup column begins with lookup_, upper and lower case alike.
bool TColumnListBox::Lookup(int from) {
  const QString wanted = lookup_.toUpper();
  for (int row = std::max(from, 0); row < Count(); ++row) {
    if (GetColumnText(row, lookupColumn_).toUpper().startsWith(wanted)) {
      SetItemIndex(row);
      viewport()->update();
      return true;
    }
  }
  return false;
}

void TColumnListBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      lookup_.clear();
      QListView::keyPressEvent(event);
      return;
    case Qt::Key_Backspace:
      lookup_.chop(1);
      return;
    default:
      break;
  }
  const QString text = event->text();
  // Control combinations and keys without text go to the view; a blank counts as printable and
  // joins the search.
  if (text.size() != 1 || !text.at(0).isPrint()) {
    QListView::keyPressEvent(event);
    return;
  }
  // With lookupIncr_, "M" then "e" searches "Me" from the current row, so a row that still fits
  // stays current; if nothing fits, "e" alone is tried from the top. A key that finds nothing goes
  // on to the view's own handling.
  lookup_ = lookupIncr_ ? lookup_ + text : text;
  const int current = ItemIndex();
  bool found = (current >= 0 || lookupIncr_) ? Lookup(current) : Lookup(0);
  if (!found && lookupIncr_) {
    lookup_ = text;
    found = Lookup(0);
  }
  if (!found) QListView::keyPressEvent(event);
}

void TColumnListBox::focusInEvent(QFocusEvent* event) {
  lookup_.clear();
  QListView::focusInEvent(event);
}

// A row "3|A|B" gives " A B": each string with a blank before it, the image number left out. Off
// the rows, or with item hints off, the widget's own tool tip applies.
QString TColumnListBox::HintAt(const QPoint& viewportPos) const {
  const QModelIndex index = indexAt(viewportPos);
  if (!showItemHint_ || !index.isValid()) return toolTip();
  QString hint;
  const QStringList fields = RowText(index.row()).split(u'|');
  for (qsizetype f = 1; f < fields.size(); ++f) hint += u' ' + fields[f];
  return hint;
}

bool TColumnListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HintAt(help->pos());
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), hint, viewport());
    return true;
  }
  if (event->type() == QEvent::MouseMove) {
    // Another row under the mouse cancels the hint shown.
    const int row = indexAt(static_cast<QMouseEvent*>(event)->pos()).row();
    if (row != hintRow_) QToolTip::hideText();
    hintRow_ = row;
  }
  return QListView::viewportEvent(event);
}

void TColumnListBox::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  // The last column follows the right edge, so cells change even where no new area is uncovered.
  viewport()->update();
}

}  // namespace libframe
