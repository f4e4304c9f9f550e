// A document typed like a word processor's selection: text and paragraphs at the cursor, bold,
// face, size and paragraph alignment for what follows, one table whose cells the cursor steps
// through, page margins; saved as RTF.
//
// What a caller may rely on:
// - MoveRight in a table goes to the next cell; from the last cell it adds a row and goes into
//   its first cell. A new row takes each cell's alignment from the cell above it, as the
//   selection's character format stays what was last set.
// - A line break typed with the text ("\r\n", "\r" or "\n") starts a new paragraph.
// - Rows are added in steps and the spare ones dropped when the document is read or saved, so
//   that a long table costs a constant per row.
#pragma once

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <array>
#include <memory>

namespace gaeb::word {

class TWordDocument {
 public:
  TWordDocument();
  TWordDocument(const TWordDocument&) = delete;
  TWordDocument& operator=(const TWordDocument&) = delete;

  // Margins in points, as the page setup takes them.
  void SetMargins(double left, double right, double top, double bottom);
  void SetFont(const QString& family, double points);
  void SetBold(bool on);
  // The alignment of the paragraph at the cursor (a cell's paragraph inside the table).
  void SetAlignment(Qt::Alignment alignment);

  void TypeText(const QString& text);
  void TypeParagraph();

  // A table of one row at the cursor, the cursor in its first cell; widths in points. Without
  // borders no line is drawn.
  void AddTable(int columns, bool borders, const QList<double>& widths);
  // The next cell, or the first cell of a new row after the last cell. Outside a table nothing.
  void MoveRight();
  bool InTable() const { return table_ != nullptr; }

  // The document as typed so far (spare rows dropped).
  const QTextDocument& Document();
  // The document written to path as RTF; false with the reason in error.
  bool SaveAs(const QString& path, QString* error);

 private:
  void Trim();
  QTextDocument doc_;
  QTextCursor cursor_;
  QTextCharFormat chars_;
  QTextTable* table_ = nullptr;
  int row_ = 0;  // the cursor's cell
  int column_ = 0;
  int usedRows_ = 0;  // rows typed into; those after them are spare
  std::array<double, 4> margins_{};
  bool hasMargins_ = false;
};

}  // namespace gaeb::word
