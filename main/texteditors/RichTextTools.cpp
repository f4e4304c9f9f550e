/*
 * Keeps the tools and the rich edit in step in both directions. A click or choice builds a
 * character format that holds a single property and merges it into the editor, leaving the other
 * attributes alone. FollowCaret goes the other way and sets updating_ meanwhile, so that the
 * values it shows are not merged back into the text. It is not connected to the editor here; the
 * owner has to call it when the caret or the format changes.
 */
#include "RichTextTools.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

namespace {

// The line of the layout that holds the position, counted from 0 within its block.
int LineInBlock(const QTextBlock& block, int positionInBlock) {
  const QTextLayout* layout = block.layout();
  // A block not laid out yet has no lines; it counts as one here and in LinesOf, so that the line
  // sums still work.
  if (!layout || layout->lineCount() == 0) return 0;
  const QTextLine line = layout->lineForTextPosition(positionInBlock);
  return line.isValid() ? line.lineNumber() : layout->lineCount() - 1;
}

int LinesOf(const QTextBlock& block) {
  const QTextLayout* layout = block.layout();
  return layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

}  // namespace

// The parts are used without a null check, so all of them that the constructor connects must exist
// by now.
RichTextTools::RichTextTools(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  for (QToolButton* button : {parts_.bold, parts_.italic, parts_.underline}) {
    button->setCheckable(true);
    connect(button, &QToolButton::clicked, this, [this, button] { StyleClicked(button); });
  }
  connect(parts_.fontName, &QComboBox::textActivated, this, &RichTextTools::FontNameChosen);
  // Unlike clicked and textActivated, valueChanged also fires when the program sets the value,
  // which makes the updating_ test essential for the size box.
  connect(parts_.fontSize, &QSpinBox::valueChanged, this, &RichTextTools::FontSizeChanged);
}

void RichTextTools::StyleClicked(QToolButton* clicked) {
  if (updating_) return;
  // One group: the button pressed down releases the other two.
  if (clicked->isChecked())
    for (QToolButton* other : {parts_.bold, parts_.italic, parts_.underline})
      if (other != clicked) other->setChecked(false);
  // Releasing the other buttons does not take their styles off the text: bold text on which italic
  // is clicked becomes both, and FollowCaret then shows it as italic.
  QTextCharFormat format;
  const bool on = clicked->isChecked();
  if (clicked == parts_.bold)
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
  else if (clicked == parts_.italic)
    format.setFontItalic(on);
  else
    format.setFontUnderline(on);
  parts_.editor->mergeCurrentCharFormat(format);
}

void RichTextTools::FontNameChosen(const QString& name) {
  if (updating_ || name.isEmpty()) return;
  QTextCharFormat format;
  format.setFontFamilies({name});
  parts_.editor->mergeCurrentCharFormat(format);
}

void RichTextTools::FontSizeChanged(int size) {
  if (updating_ || size <= 0) return;
  QTextCharFormat format;
  format.setFontPointSize(size);
  parts_.editor->mergeCurrentCharFormat(format);
}

void RichTextTools::FollowCaret() {
  updating_ = true;
  QTextCursor cursor = parts_.editor->textCursor();
  // The attributes of the selection's first character, as the caret at its start sees them.
  if (cursor.hasSelection()) {
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    // charFormat describes the character before the cursor, so it steps behind the first selected
    // one. At a block end the selection starts with the paragraph break, and the step would lead
    // into the next paragraph. The cursor is a copy; the editor's selection stays.
    if (!cursor.atBlockEnd()) cursor.movePosition(QTextCursor::NextCharacter);
  }
  const QTextCharFormat format = cursor.charFormat();
  const QFont font = format.font();
  // One group, set bold, italic, underline in turn: the last style the text has shows down.
  const bool bold = font.bold(), italic = font.italic(), underline = font.underline();
  parts_.bold->setChecked(bold && !italic && !underline);
  parts_.italic->setChecked(italic && !underline);
  parts_.underline->setChecked(underline);
  const double points = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
  // The box holds whole points: 10.5 shows as 11, while the text keeps 10.5 because
  // FontSizeChanged returns early.
  if (points > 0) parts_.fontSize->setValue(qRound(points));
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? font.family() : families.first();
  // A family missing from the list gives index -1, which selects no entry; an editable box still
  // shows its name through the edit text.
  parts_.fontName->setCurrentIndex(parts_.fontName->findText(family));
  if (parts_.fontName->isEditable()) parts_.fontName->setEditText(family);
  parts_.line->setText(QString::asprintf("Z: %3d", CaretLine(*parts_.editor)));
  parts_.column->setText(QString::asprintf("S: %3d", CaretColumn(*parts_.editor)));
  updating_ = false;
}

void RichTextTools::FillFontNames() {
  // Clearing and refilling moves the current index, which listeners should not take for a choice.
  const QSignalBlocker blocker(parts_.fontName);
  parts_.fontName->clear();
  QStringList names = QFontDatabase::families();
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  parts_.fontName->addItems(names);
}

int RichTextTools::CaretLine(const QTextEdit& editor) {
  const QTextCursor cursor = editor.textCursor();
  const int start = cursor.selectionStart();
  const QTextBlock block = editor.document()->findBlock(start);
  int line = 0;
  // Wrapped lines count: after paragraphs of 3 and 1 lines, the second line of the next one gives
  // 4 + 1 + 1 = 6.
  for (QTextBlock b = editor.document()->begin(); b.isValid() && b != block; b = b.next())
    line += LinesOf(b);
  return line + LineInBlock(block, start - block.position()) + 1;
}

int RichTextTools::CaretColumn(const QTextEdit& editor) {
  const int start = editor.textCursor().selectionStart();
  const QTextBlock block = editor.document()->findBlock(start);
  int lineStart = 0;
  if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
    const QTextLine line = layout->lineForTextPosition(start - block.position());
    if (line.isValid()) lineStart = line.textStart();
  }
  // Offset 47 in a paragraph whose wrapped line starts at 40 gives column 8.
  return start - block.position() - lineStart + 1;
}
