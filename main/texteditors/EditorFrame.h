// The frame that the text editor control (TEditorControl) and the long-text editor control
// (TLTX_Edit) build alike: a left panel of speed buttons beside the rich edit Langtext, a bottom
// panel under both with the font name and size boxes and the caret's line and column, the
// formatting tools bound to them, and the undo, cut, copy and paste buttons wired to the edit.
//
// A control builds it in two steps, BuildEditorFrame and then AddEditorFontTools, and places its
// speed buttons (EditorSpeedButton) and its own buttons in between, so that the children keep the
// order the control gives them. What the two controls differ in comes in TEditorFrameLook. Every
// part is a child of the control.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QFrame;
class QLabel;
class QSpinBox;
class QTextEdit;
class QToolButton;
class QWidget;
class RichTextEdit;
class RichTextTools;

struct TEditorFrameParts {
  QFrame* LeftPanel = nullptr;
  QFrame* BottonPanel = nullptr;
  RichTextEdit* Langtext = nullptr;
  QToolButton* UnDoButton = nullptr;
  QToolButton* CutButton = nullptr;
  QToolButton* CopyButton = nullptr;
  QToolButton* PasteButton = nullptr;
  QToolButton* BoldButton = nullptr;
  QToolButton* ItalicButton = nullptr;
  QToolButton* UnderlineButton = nullptr;
  QComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QLabel* CoZeile = nullptr;
  QLabel* CoSpalte = nullptr;
};

struct TEditorFrameLook {
  int leftPanelWidth = 0;
  Qt::ScrollBarPolicy horizontalScrollBar = Qt::ScrollBarAlwaysOff;
  // Of the edit's text and of the size box at start.
  int fontSize = 8;
  QRect fontNameGeometry;
  int positionTextHeight = 0;
};

// The control's background and size, the two panels and the edit, laid out.
void BuildEditorFrame(QWidget& control, TEditorFrameParts& parts, const TEditorFrameLook& look);

// A speed button of 20 x 20 pixels at (left, top) that never takes the focus; no hint: none shown.
QToolButton* EditorSpeedButton(QWidget* parent, int left, int top, const QString& glyph,
                               const QString& hint = {});

// The boxes and position texts in the bottom panel, the formatting tools over them (owned by the
// control) and the edit buttons' connections. The speed buttons must exist.
RichTextTools* AddEditorFontTools(QWidget& control, TEditorFrameParts& parts,
                                  const TEditorFrameLook& look);

// The edit's paragraphs; none for an empty text.
QStringList EditorLines(const QTextEdit& edit);
