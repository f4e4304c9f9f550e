/*
 * Builds a text document through one cursor, in the way of typing into a word processor, and
 * writes it out as RTF. Font and bold are held in chars_ and used for text typed later, while
 * alignment changes the current paragraph. A table is created with spare rows, MoveRight walks
 * through its cells, and Trim removes the unused rows before the document is handed out or saved.
 */
#include "gaeb/core/word/WordDocument.h"

#include <QSaveFile>
#include <QTextBlock>
#include <cmath>

#include "RtfWriter.h"

namespace gaeb::word {

namespace {

constexpr int kSpareRows = 64;
// Document units are pixels at 96 dpi.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

TWordDocument::TWordDocument() : cursor_(&doc_) {
  doc_.setUndoRedoEnabled(false);
}

void TWordDocument::SetMargins(double left, double right, double top, double bottom) {
  margins_ = {left, right, top, bottom};
  hasMargins_ = true;
}

void TWordDocument::SetFont(const QString& family, double points) {
  chars_.setFontFamilies(QStringList{family});
  chars_.setFontPointSize(points);
}

void TWordDocument::SetBold(bool on) {
  chars_.setFontWeight(on ? QFont::Bold : QFont::Normal);
}

void TWordDocument::SetAlignment(Qt::Alignment alignment) {
  QTextBlockFormat bf = cursor_.blockFormat();
  bf.setAlignment(alignment);
  cursor_.setBlockFormat(bf);
}

void TWordDocument::TypeText(const QString& text) {
  QString rest = text;
  // The pair "\r\n" is replaced first; otherwise it would count as two breaks and give an empty
  // paragraph between.
  rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList parts = rest.split(u'\n');
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) TypeParagraph();
    if (!parts[i].isEmpty()) cursor_.insertText(parts[i], chars_);
  }
}

void TWordDocument::TypeParagraph() {
  // The new paragraph keeps the alignment of the one before it.
  cursor_.insertBlock(cursor_.blockFormat(), chars_);
}

void TWordDocument::AddTable(int columns, bool borders, const QList<double>& widths) {
  QTextTableFormat tf;
  tf.setCellSpacing(0);
  tf.setCellPadding(2);
  tf.setBorder(borders ? 1 : 0);
  tf.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid
                            : QTextFrameFormat::BorderStyle_None);
  QList<QTextLength> lengths;
  // Widths come in points: 45 becomes 60 pixels.
  for (double w : widths) lengths << QTextLength(QTextLength::FixedLength, w * kPixelsPerPoint);
  tf.setColumnWidthConstraints(lengths);
  table_ = cursor_.insertTable(kSpareRows, columns, tf);
  row_ = column_ = 0;
  usedRows_ = 1;
  cursor_ = table_->cellAt(0, 0).firstCursorPosition();
}

void TWordDocument::MoveRight() {
  if (table_ == nullptr) return;
  if (column_ + 1 < table_->columns()) {
    ++column_;
  } else {
    // Rows are added 64 at a time, so the table is not rebuilt for each new row.
    if (row_ + 1 >= table_->rows()) table_->appendRows(kSpareRows);
    ++row_;
    column_ = 0;
    if (row_ >= usedRows_) {
      usedRows_ = row_ + 1;
      // The new row's paragraphs take the alignment of the row above.
      for (int c = 0; c < table_->columns(); ++c) {
        // The last paragraph of the cell above decides when that cell holds several.
        const QTextBlock above = doc_.findBlock(table_->cellAt(row_ - 1, c).lastPosition());
        QTextCursor cell = table_->cellAt(row_, c).firstCursorPosition();
        QTextBlockFormat bf = cell.blockFormat();
        bf.setAlignment(above.blockFormat().alignment());
        cell.setBlockFormat(bf);
      }
    }
  }
  // Text typed before in this cell is kept; the cursor goes behind it.
  cursor_ = table_->cellAt(row_, column_).lastCursorPosition();
}

void TWordDocument::Trim() {
  // Rows up to usedRows_ stay, including the one the cursor is in, even if it is empty.
  if (table_ == nullptr || usedRows_ >= table_->rows()) return;
  const int row = row_, column = column_;
  table_->removeRows(usedRows_, table_->rows() - usedRows_);
  // The cursor is set anew in its cell, so typing can go on after a trim; MoveRight adds rows
  // again when needed.
  cursor_ = table_->cellAt(row, column).lastCursorPosition();
}

const QTextDocument& TWordDocument::Document() {
  Trim();
  return doc_;
}

bool TWordDocument::SaveAs(const QString& path, QString* error) {
  Trim();
  rtf::RtfPage page;
  if (hasMargins_) {
    std::array<int, 4> twips{};
    // Margins are in points and a point has 20 twips, so 70 becomes 1400.
    for (size_t i = 0; i < 4; ++i) twips[i] = int(std::lround(margins_[i] * 20));
    page.margins = twips;
  }
  const QByteArray rtf = rtf::WriteRtf(doc_, page);
  QSaveFile out(path);
  // QSaveFile puts the new file in place only at commit, so after a failed write a file already at
  // path keeps its content.
  if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit()) {
    if (error != nullptr) *error = out.errorString();
    return false;
  }
  return true;
}

}  // namespace gaeb::word
