#include "WKEditor.h"

#include <QApplication>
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

QToolButton* SpeedButton(QWidget* parent, int left, int top, const QString& glyph) {
  auto* button = new QToolButton(parent);
  button->setGeometry(left, top, 20, 20);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setIcon(ToolGlyph(glyph));
  return button;
}

QLabel* PositionText(QWidget* parent, int left, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(left, 3, 30, 20);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Narrow boxes: "Z: 123" has to fit in 30 pixels.
  QFont font = label->font();
  font.setPixelSize(9);
  label->setFont(font);
  label->setContentsMargins(1, 0, 0, 0);
  return label;
}

}  // namespace

TEditorControl::TEditorControl(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  resize(205, 310);

  LeftPanel = new QFrame(this);
  LeftPanel->setFixedWidth(29);
  BottonPanel = new QFrame(this);
  BottonPanel->setFixedHeight(28);
  Langtext = new RichTextEdit(this);
  Langtext->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Langtext->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font = Langtext->font();
  font.setPointSize(8);
  Langtext->setFont(font);
  Langtext->document()->setDefaultFont(font);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  middle->addWidget(LeftPanel);
  middle->addWidget(Langtext);
  outer->addLayout(middle);
  outer->addWidget(BottonPanel);

  UnDoButton = SpeedButton(LeftPanel, 2, 2, QStringLiteral("DBN_UNDO"));
  CutButton = SpeedButton(LeftPanel, 2, 26, QStringLiteral("DBN_CUT"));
  CopyButton = SpeedButton(LeftPanel, 2, 50, QStringLiteral("DBN_COPY"));
  PasteButton = SpeedButton(LeftPanel, 2, 74, QStringLiteral("DBN_PASTE"));
  BoldButton = SpeedButton(LeftPanel, 2, 100, QStringLiteral("DBN_BOLD"));
  ItalicButton = SpeedButton(LeftPanel, 2, 125, QStringLiteral("DBN_ITALIC"));
  UnderlineButton = SpeedButton(LeftPanel, 2, 150, QStringLiteral("DBN_UNDERLINE"));
  EndeButton = SpeedButton(BottonPanel, 2, 2, QStringLiteral("DBN_ENDE"));

  FontName = new QComboBox(BottonPanel);
  FontName->setGeometry(30, 3, 150, 21);
  FontName->setEditable(true);
  FontName->setInsertPolicy(QComboBox::NoInsert);
  FontName->setFocusPolicy(Qt::ClickFocus);
  FontSize = new QSpinBox(BottonPanel);
  FontSize->setGeometry(180, 3, 40, 22);
  FontSize->setRange(1, 1638);
  FontSize->setValue(8);
  FontSize->setFocusPolicy(Qt::ClickFocus);
  CoZeile = PositionText(BottonPanel, 230, QStringLiteral("Zeile:"));
  CoSpalte = PositionText(BottonPanel, 270, QStringLiteral("Spalte:"));

  tools_ = new RichTextTools(
      {Langtext, BoldButton, ItalicButton, UnderlineButton, FontName, FontSize, CoZeile, CoSpalte},
      this);

  connect(UnDoButton, &QToolButton::clicked, Langtext, &QTextEdit::undo);
  connect(CutButton, &QToolButton::clicked, Langtext, &QTextEdit::cut);
  connect(CopyButton, &QToolButton::clicked, Langtext, &QTextEdit::copy);
  connect(PasteButton, &QToolButton::clicked, Langtext, &QTextEdit::paste);
  connect(Langtext, &QTextEdit::cursorPositionChanged, tools_, &RichTextTools::FollowCaret);
  connect(Langtext, &QTextEdit::selectionChanged, tools_, &RichTextTools::FollowCaret);
  connect(Langtext, &QTextEdit::textChanged, this, [this] {
    modified_ = Langtext->document()->isModified();
    if (auto handler = OnChange) handler(*this);
  });
  connect(EndeButton, &QToolButton::clicked, this, [this] {
    modified_ = Langtext->document()->isModified();
    if (auto handler = OnExit) handler(EndeButton);
  });
  connect(qApp, &QApplication::focusChanged, this, &TEditorControl::FocusChanged);
  setFocusProxy(Langtext);
}

QStringList TEditorControl::Value() const {
  QStringList lines = Langtext->toPlainText().split(u'\n');
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  return lines;
}

void TEditorControl::SetValue(const QStringList& lines) {
  // A text the window sets is no change of the user's.
  Langtext->setPlainText(lines.join(u'\n'));
  Langtext->document()->setModified(false);
  modified_ = false;
}

void TEditorControl::Entered() {
  tools_->FillFontNames();
  modified_ = false;
  Langtext->document()->setModified(false);
  tools_->FollowCaret();
  Langtext->setFocus();
}

void TEditorControl::FocusChanged(QWidget* old, QWidget* now) {
  if (!now) return;
  const bool wasIn = old && isAncestorOf(old);
  const bool isIn = isAncestorOf(now);
  if (isIn && !wasIn) {
    Entered();
  } else if (wasIn && !isIn) {
    modified_ = Langtext->document()->isModified();
    if (auto handler = OnExit) handler(this);
  }
}
