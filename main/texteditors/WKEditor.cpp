/*
 * Assembles a rich-text control from the shared editor frame and reports edits and focus moves to
 * its window through callbacks. The constructor builds the frame, then the buttons and font tools
 * that sit in it, and last connects the signals. Handlers read the document's own modified flag
 * into modified_ first and then call out, so a callback sees the current state.
 */
#include "WKEditor.h"

#include <QApplication>
#include <QTextDocument>
#include <QToolButton>

#include "RichTextEdit.h"
#include "RichTextTools.h"

TEditorControl::TEditorControl(QWidget* parent) : QWidget(parent) {
  const TEditorFrameLook look{.leftPanelWidth = 29,
                              .horizontalScrollBar = Qt::ScrollBarAlwaysOn,
                              .fontSize = 8,
                              .fontNameGeometry = QRect(30, 3, 150, 21),
                              .positionTextHeight = 20};
  BuildEditorFrame(*this, *this, look);
  UnDoButton = EditorSpeedButton(LeftPanel, 2, 2, QStringLiteral("DBN_UNDO"));
  CutButton = EditorSpeedButton(LeftPanel, 2, 26, QStringLiteral("DBN_CUT"));
  CopyButton = EditorSpeedButton(LeftPanel, 2, 50, QStringLiteral("DBN_COPY"));
  PasteButton = EditorSpeedButton(LeftPanel, 2, 74, QStringLiteral("DBN_PASTE"));
  BoldButton = EditorSpeedButton(LeftPanel, 2, 100, QStringLiteral("DBN_BOLD"));
  ItalicButton = EditorSpeedButton(LeftPanel, 2, 125, QStringLiteral("DBN_ITALIC"));
  UnderlineButton = EditorSpeedButton(LeftPanel, 2, 150, QStringLiteral("DBN_UNDERLINE"));
  EndeButton = EditorSpeedButton(BottonPanel, 2, 2, QStringLiteral("DBN_ENDE"));
  // Must precede the connects below, which use tools_ as their receiver.
  tools_ = AddEditorFontTools(*this, *this, look);

  connect(Langtext, &QTextEdit::cursorPositionChanged, tools_, &RichTextTools::FollowCaret);
  connect(Langtext, &QTextEdit::selectionChanged, tools_, &RichTextTools::FollowCaret);
  connect(Langtext, &QTextEdit::textChanged, this, [this] {
    modified_ = Langtext->document()->isModified();
    // The handler is copied before the call, so it can replace or clear OnChange while it is still
    // running.
    if (auto handler = OnChange) handler(*this);
  });
  connect(EndeButton, &QToolButton::clicked, this, [this] {
    modified_ = Langtext->document()->isModified();
    if (auto handler = OnExit) handler(EndeButton);
  });
  connect(qApp, &QApplication::focusChanged, this, &TEditorControl::FocusChanged);
  // Unlike the long-text editor, this control has no context menu at all.
  Langtext->setContextMenuPolicy(Qt::NoContextMenu);
  setFocusProxy(Langtext);
}

QStringList TEditorControl::Value() const {
  return EditorLines(*Langtext);
}

void TEditorControl::SetValue(const QStringList& lines) {
  // A text the window sets is no change of the user's.
  Langtext->setPlainText(lines.join(u'\n'));
  // Replacing the text emits textChanged, whose handler sets modified_ from the document, so both
  // flags are cleared afterwards.
  Langtext->document()->setModified(false);
  modified_ = false;
}

void TEditorControl::Entered() {
  tools_->FillFontNames();
  modified_ = false;
  Langtext->document()->setModified(false);
  tools_->FollowCaret();
  // Focus that arrived on another child moves on to the text; FocusChanged ignores that second
  // move because both widgets lie inside the control.
  Langtext->setFocus();
}

void TEditorControl::FocusChanged(QWidget* old, QWidget* now) {
  if (!now) return;
  // The signal is application-wide, so moves between foreign widgets arrive here too and match
  // neither branch. isAncestorOf is true only for descendants in the same window, not for the
  // control itself.
  const bool wasIn = old && isAncestorOf(old);
  const bool isIn = isAncestorOf(now);
  if (isIn && !wasIn) {
    Entered();
  } else if (wasIn && !isIn) {
    modified_ = Langtext->document()->isModified();
    if (auto handler = OnExit) handler(this);
  }
}
