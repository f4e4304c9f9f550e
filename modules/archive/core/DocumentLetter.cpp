/*
 * Writes a letter into an empty document from top to bottom with one cursor that stays at the end
 * of the body. A running line count over the address block decides how many blank paragraphs
 * follow, so the subjects start at the same height however many address fields are filled.
 */
#include "archive/core/DocumentLetter.h"

#include <QTextCursor>

#include "WKWinWord.h"

namespace archive {
namespace {

QTextCursor End(QTextDocument& doc) {
  QTextCursor c(&doc);
  c.movePosition(QTextCursor::End);
  return c;
}

}  // namespace

int DetectWordVersion() {
  return kWordVersion;
}

void FillWordLetter(office::OfficeDocument& doc, const TLetterFields& f, int wordVersion,
                    const office::OfficeTools& tools) {
  if (!f.kopfzeile.trimmed().isEmpty()) {
    QTextCursor c = End(doc.header);
    office::InsertLetterPart(c, f.kopfzeile, tools);
  }
  if (!f.fusszeile.trimmed().isEmpty()) {
    QTextCursor c = End(doc.footer);
    office::InsertLetterPart(c, f.fusszeile, tools);
  }
  QTextCursor c = End(doc.body);
  int lines = 0;
  if (wordVersion <= 11) {
    for (int i = 0; i < 8; ++i) c.insertBlock();
    lines = 8;
  }
  // insertBlock() carries the current paragraph format on, so setting it once here aligns the
  // whole address block.
  QTextBlockFormat left = c.blockFormat();
  left.setAlignment(Qt::AlignLeft);
  c.setBlockFormat(left);
  for (const QString* line : {&f.name1, &f.name2, &f.name3, &f.name4, &f.strasse}) {
    if (line->isEmpty()) continue;
    c.insertText(*line);
    c.insertBlock();
    ++lines;
  }
  c.insertText(QStringLiteral(" "));
  c.insertBlock();
  if (!f.ort.isEmpty()) {
    c.insertText(f.ort);
    c.insertBlock();
    // Two lines, for the blank one above the town and the town itself; without a town only the
    // blank one counts. For version 15 with name1, strasse and ort the count is 2 + 2 = 4, and 14
    // blank paragraphs bring it to 18.
    lines += 2;
  } else {
    lines += 1;
  }
  const int padTo = wordVersion >= 12 && wordVersion <= 14 ? 10 : 18;
  for (; lines < padTo; ++lines) c.insertBlock();
  for (const QString* subject : {&f.betr1, &f.betr2}) {
    if (subject->isEmpty()) continue;
    c.insertText(*subject);
    c.insertBlock();
  }
  c.insertBlock();
  c.insertBlock();
  if (!f.anrede.trimmed().isEmpty()) {
    office::InsertLetterPart(c, f.anrede, tools);
    c.insertBlock();
  }
  if (!f.standardtext.trimmed().isEmpty()) {
    // The salutation may come from a form with a paragraph format of its own, so the alignment is
    // set again.
    c.setBlockFormat(left);
    c.insertBlock();
    c.insertBlock();
    office::InsertLetterPart(c, f.standardtext, tools);
  }
}

}  // namespace archive
