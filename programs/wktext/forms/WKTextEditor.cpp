/*
 * Checks edits against guarded character formats before handing them to the rich edit, and finds
 * and colours links. Keys, menu commands and RTF insertion ask Guarded or GuardedAt first; a
 * refused one beeps and leaves the text as it was. Each content change runs MarkLinks, which
 * colours the links anew, while mouse moves and clicks look up the link under the pointer through
 * LinkAt.
 */
#include "WKTextEditor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include "RtfPictures.h"
#include "RtfProperties.h"
#include "RtfReader.h"
#include "WKTextCore.h"

namespace {

// Finds the fragment holding the character and reads its format. Positions outside the text count
// as free, so callers may pass start - 1 at the document's start. The break between two blocks
// lies in no fragment and is free too.
bool GuardedAt(const QTextDocument& doc, int position) {
  if (position < 0 || position >= doc.characterCount() - 1) return false;
  const QTextBlock block = doc.findBlock(position);
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.contains(position)) return rtf::IsGuarded(f.charFormat());
  }
  return false;
}

}  // namespace

TWKTextEditor::TWKTextEditor(QWidget* parent) : RichTextEdit(parent) {
  // Without tracking, moves arrive only while a button is held, and the hand cursor over links
  // would not appear.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  connect(document(), &QTextDocument::contentsChanged, this, &TWKTextEditor::MarkLinks);
}

bool TWKTextEditor::Guarded(int from, int to) const {
  const QTextDocument& doc = *document();
  // A caret is refused only between two guarded characters. With "fest" guarded in "frei fest
  // frei", position 7 is refused, while 5 is accepted because character 4 is a free blank.
  if (from == to) return GuardedAt(doc, from - 1) && GuardedAt(doc, from);
  // The ends may come in either order; one guarded character refuses the whole range.
  for (int p = std::min(from, to); p < std::max(from, to); ++p)
    if (GuardedAt(doc, p)) return true;
  return false;
}

bool TWKTextEditor::SelectionGuarded() const {
  const QTextCursor c = textCursor();
  return Guarded(c.selectionStart(), c.selectionEnd());
}

bool TWKTextEditor::Refuse() {
  QApplication::beep();
  return false;
}

QString TWKTextEditor::LinkAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return {};
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    // A field's target wins over its visible text, even if that text looks like a link itself.
    if (f.contains(position) && f.charFormat().isAnchor()) return f.charFormat().anchorHref();
  }
  // FindTypedLinks counts from the start of the block, not of the document.
  const int inBlock = position - block.position();
  const QString text = block.text();
  for (const wktext::TextRange& r : wktext::FindTypedLinks(text))
    if (inBlock >= r.start && inBlock < r.start + r.length) return text.mid(r.start, r.length);
  return {};
}

void TWKTextEditor::MarkLinks() {
  // Ends a nested call, should setting the marks report a change again.
  if (marking_) return;
  marking_ = true;
  // Extra selections are only painted, so the link colours never enter the document, its undo
  // steps or the saved file.
  QList<QTextEdit::ExtraSelection> marks;
  QTextCharFormat look;
  look.setForeground(QColor(0, 0, 255));
  look.setFontUnderline(true);
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.charFormat().isAnchor()) continue;
      QTextCursor c(document());
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      marks.append({c, look});
    }
    for (const wktext::TextRange& r : wktext::FindTypedLinks(b.text())) {
      QTextCursor c(document());
      c.setPosition(b.position() + r.start);
      c.setPosition(b.position() + r.start + r.length, QTextCursor::KeepAnchor);
      marks.append({c, look});
    }
  }
  setExtraSelections(marks);
  marking_ = false;
}

void TWKTextEditor::keyPressEvent(QKeyEvent* event) {
  const QTextCursor c = textCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  const QString text = event->text();
  bool refused = false;
  if (event == QKeySequence::Cut || event == QKeySequence::Paste) {
    refused = SelectionGuarded();
  } else if (event->key() == Qt::Key_Backspace) {
    // Backspace takes the character before the caret and Delete the one behind it, so here a
    // single guarded neighbour is enough to refuse.
    refused = start == end ? GuardedAt(*document(), start - 1) : Guarded(start, end);
  } else if (event->key() == Qt::Key_Delete || event == QKeySequence::Delete) {
    refused = start == end ? GuardedAt(*document(), start) : Guarded(start, end);
  } else if (!text.isEmpty() && (text.at(0).isPrint() || event->key() == Qt::Key_Return ||
                                 event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab)) {
    // Only keys that would write text are checked; arrows and other control keys pass.
    refused = Guarded(start, end);
  }
  if (refused) {
    Refuse();
    event->accept();
    return;
  }
  RichTextEdit::keyPressEvent(event);
}

void TWKTextEditor::insertFromMimeData(const QMimeData* source) {
  if (SelectionGuarded()) {
    Refuse();
    return;
  }
  // A picture from the clipboard goes in as inserted pictures do, so that it is saved.
  if (source->hasImage() && !source->hasText()) {
    const QImage image = qvariant_cast<QImage>(source->imageData());
    InsertRtfAtCaret("{\\rtf1 " + rtf::DibitmapGroup(image) + "}");
    return;
  }
  RichTextEdit::insertFromMimeData(source);
}

void TWKTextEditor::GuardedCut() {
  if (SelectionGuarded()) return (void)Refuse();
  cut();
}

void TWKTextEditor::GuardedPaste() {
  paste();  // through insertFromMimeData, which refuses
}

void TWKTextEditor::GuardedClear() {
  if (SelectionGuarded()) return (void)Refuse();
  textCursor().removeSelectedText();
}

bool TWKTextEditor::InsertRtfAtCaret(const QByteArray& rtf) {
  if (SelectionGuarded()) return Refuse();
  QTextCursor c = textCursor();
  // One edit block makes removal and insertion a single undo step.
  c.beginEditBlock();
  c.removeSelectedText();
  rtf::InsertRtf(c, rtf, {.embedded = true});
  c.endEditBlock();
  // c is a copy of the editor's cursor, so the visible caret has to be set from it.
  setTextCursor(c);
  return true;
}

void TWKTextEditor::mouseMoveEvent(QMouseEvent* event) {
  // The base class goes first so that the shape chosen below is the one that stays.
  RichTextEdit::mouseMoveEvent(event);
  const int position = cursorForPosition(event->pos()).position();
  viewport()->setCursor(LinkAt(position).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void TWKTextEditor::mouseReleaseEvent(QMouseEvent* event) {
  RichTextEdit::mouseReleaseEvent(event);
  // Ending a drag selection is no click on a link.
  if (event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const QString link = LinkAt(cursorForPosition(event->pos()).position());
  if (!link.isEmpty()) emit URLClick(link);
}

void TWKTextEditor::contextMenuEvent(QContextMenuEvent* event) {
  // The base class is not called, so its own menu does not appear.
  emit ContextMenuWanted(event->globalPos());
  event->accept();
}
