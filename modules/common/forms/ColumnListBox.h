// TColumnListBox: a list whose rows are columns of text or images, each column with its width,
// alignment, colour, font and clipping; grid lines, sorting by a column (German collation),
// incremental keyboard lookup in a column and a hint with the row's texts.
//
// The items are the data; each row is derived from its item as text: the image index, then for
// every column "|" and the item's text for that column ("-1|Konto|"), field 0 the image index,
// field n the n-th text. Text columns take the item's texts in order; an image column takes none
// and shows the image of the item's image index.
#pragma once

#include <QColor>
#include <QFont>
#include <QListView>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace libframe {

enum class TColumnType { ctText, ctImage };
enum class TEllipsisType { etAtEnd, etInMiddle, etNone };

struct TListBoxColumn {
  QColor Color;  // invalid: the window colour
  TColumnType ColumnType = TColumnType::ctText;
  TEllipsisType Ellipsis = TEllipsisType::etAtEnd;
  int Width = 100;
  Qt::Alignment Alignment = Qt::AlignLeft;
  QFont Font;
};

struct TListBoxItem {
  int ImageIndex = -1;
  QStringList Strings;
  QVariant Data;
};

class TColumnListModel;

class TColumnListBox : public QListView {
  Q_OBJECT

 public:
  explicit TColumnListBox(QWidget* parent = nullptr);
  ~TColumnListBox() override;

  // ---- Columns and items; every change repaints or rebuilds the rows.
  const std::vector<TListBoxColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TListBoxColumn> columns);
  const std::vector<TListBoxItem>& Items() const { return items_; }
  void AddItem(int imageIndex, const QStringList& strings, const QVariant& data = {});
  // Keeps the current row.
  void SetItemStrings(int index, const QStringList& strings);
  void ClearItems();
  int Count() const;

  // While an update is in progress, item changes do not rebuild the rows; the EndUpdate that
  // brings the counter back to 0 does. An EndUpdate at 0 does nothing.
  void BeginUpdate();
  void EndUpdate();
  void Rebuild();

  // The row's text as derived from its item.
  QString RowText(int row) const;
  // The text of a column of row (0 the first column; image columns before it are not counted).
  // Raises std::out_of_range "Item index out of range" for a row that does not exist.
  QString GetColumnText(int row, int column) const;

  // Sorts by field SortColumn of the rows (1 the first text); items keep their rows.
  void Sort();
  int SortColumn() const { return sortColumn_; }
  void SetSortColumn(int column) { sortColumn_ = column; }
  bool Sorted() const { return sorted_; }
  // True sorts at once; rows added later stay where they are until it is set again.
  void SetSorted(bool sorted);

  int LookupColumn() const { return lookupColumn_; }
  void SetLookupColumn(int column) { lookupColumn_ = column; }
  bool LookupIncr() const { return lookupIncr_; }
  void SetLookupIncr(bool incremental) { lookupIncr_ = incremental; }
  QString LookupText() const { return lookup_; }

  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool on);
  const std::vector<QPixmap>& Images() const { return images_; }
  void SetImages(std::vector<QPixmap> images);
  bool ShowItemHint() const { return showItemHint_; }
  void SetShowItemHint(bool on) { showItemHint_ = on; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  void SetMultiSelect(bool on);

  int ItemIndex() const;
  void SetItemIndex(int row);

  // The hint at a point of the viewport: the row's texts, each after a blank, or the control's
  // own hint outside the rows or without ShowItemHint.
  QString HintAt(const QPoint& viewportPos) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool Lookup(int from);

  std::vector<TListBoxColumn> columns_;
  std::vector<TListBoxItem> items_;
  TColumnListModel* model_;
  int updates_ = 0;
  int sortColumn_ = 0;
  bool sorted_ = false;
  int lookupColumn_ = 0;
  bool lookupIncr_ = false;
  QString lookup_;
  bool gridLines_ = false;
  std::vector<QPixmap> images_;
  bool showItemHint_ = false;
  int itemHeight_ = 16;
  int hintRow_ = -1;
};

}  // namespace libframe
