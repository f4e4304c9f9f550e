// TTabStopDelegate draws the rows of the virtual record list: a row text's columns are separated by
// tab characters, and each tab moves on to the next tab stop behind the text drawn so far, as a
// list box with tab stops does. Stops are given in dialog units (a quarter of the font's average
// character width); without stops every 32 dialog units is one.
#pragma once

#include <QStyledItemDelegate>
#include <optional>
#include <vector>

class TTabStopDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TTabStopDelegate(QObject* parent = nullptr);

  void SetTabStops(std::optional<std::vector<int>> dialogUnits);
  const std::optional<std::vector<int>>& TabStops() const { return stops_; }

  // The height of every row in the font.
  static int RowHeight(const QFont& font);
  // The x positions (pixels from the text's start) at which the columns of text begin in font.
  std::vector<int> ColumnStarts(const QString& text, const QFont& font) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::optional<std::vector<int>> stops_;
};
