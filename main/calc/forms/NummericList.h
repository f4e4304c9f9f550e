// TWKNummericList: a column of numbers beside a text, one row per text line: the line numbers and
// the line results of the measurement lines panel. Each row shows its value right-justified
// through PictureMask on BackColor; one row may be highlighted in light yellow.
//
// The rows are painted, not child labels, so that they stay in step with the text's lines: the
// panel hands in the height of a text line and the top of the first visible one (SetRowGeometry).
// Without it a row is as high as a line of the list's font.
#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

#include "PictureMask.h"

class TWKNummericList : public QFrame {
  Q_OBJECT

 public:
  explicit TWKNummericList(QWidget* parent = nullptr);

  static constexpr int kMaxRows = 500;

  // Rows 1..RowCount: (height + 8) / row height, at most 500.
  int RowCount() const { return int(rows_.size()); }

  QString PictureMask() const { return mask_.Mask(); }
  void SetPictureMask(const QString& mask);
  QColor BackColor() const { return backColor_; }
  void SetBackColor(const QColor& colour);

  // Shows value in row (1-based) when the row exists.
  void SetValue(int row, double value);
  // Shows nothing in the row.
  void ClearRow(int row);
  // Shows 0 in every row.
  void ClearValues();
  // Every row on BackColor, row (when it exists) light yellow; 0 highlights none.
  void Highlight(int row);
  int HighlightedRow() const { return highlighted_; }
  // The text row shows, empty for none.
  QString RowText(int row) const;

  // Row height (0: from the font) and the top of row 1 in the list, as the text lays its lines.
  void SetRowGeometry(int top, int height);
  int RowHeight() const;

  // Counts the rows again from the height and the font; shows "Anzahl der Zeilen auf 500
  // begrenzt!" when more would fit (once while it stays so).
  void Relayout();
  // Raised after every Relayout: the rows are to be filled again.
  std::function<void()> OnRelayout;

  QSize sizeHint() const override { return {80, 96}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  std::vector<QString> rows_;
  TPictureMask mask_{QStringLiteral("#,###,###.##")};
  QColor backColor_ = Qt::white;
  int highlighted_ = 0;
  int top_ = 0;
  int rowHeight_ = 0;
  bool limited_ = false;
};
