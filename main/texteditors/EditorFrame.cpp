/*
 * Creates the child widgets of an editor control and leaves them in the caller's
 * TEditorFrameParts, which carries them from step to step. BuildEditorFrame fills in the panels
 * and the edit. The caller then stores its speed buttons there, because AddEditorFontTools passes
 * three of them to RichTextTools and connects four more to the edit. EditorLines reads the
 * finished text back.
 */
#include "EditorFrame.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "RichTextEdit.h"
#include "RichTextTools.h"
#include "ToolGlyphs.h"

namespace {

QLabel* PositionText(QWidget* parent, int left, int height, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, 3, 30, height);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Narrow boxes: "Z: 123" has to fit in 30 pixels.
  QFont font = label->font();
  font.setPixelSize(9);
  label->setFont(font);
  label->setContentsMargins(1, 0, 0, 0);
  return label;
}

}  // namespace

void BuildEditorFrame(QWidget& control, TEditorFrameParts& parts, const TEditorFrameLook& look) {
  control.setAutoFillBackground(true);
  control.setBackgroundRole(QPalette::Button);
  control.resize(205, 310);

  parts.LeftPanel = new QFrame(&control);
  parts.LeftPanel->setFixedWidth(look.leftPanelWidth);
  parts.BottonPanel = new QFrame(&control);
  parts.BottonPanel->setFixedHeight(28);
  parts.Langtext = new RichTextEdit(&control);
  parts.Langtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  parts.Langtext->setHorizontalScrollBarPolicy(look.horizontalScrollBar);
  QFont font = parts.Langtext->font();
  font.setPointSize(look.fontSize);
  parts.Langtext->setFont(font);
  // Text without a font of its own takes the document's default, so the size is set there as well
  // as on the widget.
  parts.Langtext->document()->setDefaultFont(font);

  auto* outer = new QVBoxLayout(&control);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  middle->addWidget(parts.LeftPanel);
  middle->addWidget(parts.Langtext);
  outer->addLayout(middle);
  outer->addWidget(parts.BottonPanel);
}

QToolButton* EditorSpeedButton(QWidget* parent, int left, int top, const QString& glyph,
                               const QString& hint) {
  auto* button = new QToolButton(parent);
  // Placed by fixed coordinates: the panels have no layout, so nothing moves or resizes the
  // buttons.
  button->setGeometry(left, top, 20, 20);
  button->setAutoRaise(true);
  // A click leaves the focus in the edit, so the command works on the selection the user still
  // sees.
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(ToolGlyph(glyph));
  if (!hint.isEmpty()) button->setToolTip(hint);
  return button;
}

RichTextTools* AddEditorFontTools(QWidget& control, TEditorFrameParts& parts,
                                  const TEditorFrameLook& look) {
  parts.FontName = new QComboBox(parts.BottonPanel);
  parts.FontName->setGeometry(look.fontNameGeometry);
  parts.FontName->setEditable(true);
  // A typed font name is used without being added to the list.
  parts.FontName->setInsertPolicy(QComboBox::NoInsert);
  parts.FontName->setFocusPolicy(Qt::ClickFocus);
  parts.FontSize = new QSpinBox(parts.BottonPanel);
  parts.FontSize->setGeometry(180, 3, 40, 22);
  // The range comes before the value because a spin box clamps to it: under the default maximum of
  // 99, a size of 120 would become 99.
  parts.FontSize->setRange(1, 1638);
  parts.FontSize->setValue(look.fontSize);
  parts.FontSize->setFocusPolicy(Qt::ClickFocus);
  parts.CoZeile =
      PositionText(parts.BottonPanel, 230, look.positionTextHeight, QStringLiteral("Zeile:"));
  parts.CoSpalte =
      PositionText(parts.BottonPanel, 270, look.positionTextHeight, QStringLiteral("Spalte:"));

  auto* tools = new RichTextTools(
      {parts.Langtext, parts.BoldButton, parts.ItalicButton, parts.UnderlineButton, parts.FontName,
       parts.FontSize, parts.CoZeile, parts.CoSpalte},
      &control);

  QObject::connect(parts.UnDoButton, &QToolButton::clicked, parts.Langtext, &QTextEdit::undo);
  QObject::connect(parts.CutButton, &QToolButton::clicked, parts.Langtext, &QTextEdit::cut);
  QObject::connect(parts.CopyButton, &QToolButton::clicked, parts.Langtext, &QTextEdit::copy);
  QObject::connect(parts.PasteButton, &QToolButton::clicked, parts.Langtext, &QTextEdit::paste);
  return tools;
}

QStringList EditorLines(const QTextEdit& edit) {
  // Soft line breaks also arrive as '\n' and split here. Splitting an empty text gives one empty
  // string, which is removed below; "a\n" keeps its empty second line.
  QStringList lines = edit.toPlainText().split(u'\n');
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  return lines;
}
