#include "editor/forms/LongTextEditor.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTextDocument>
#include <QVBoxLayout>

#include "WKRichEdit.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/WKCustomBand.h"

namespace editor {
namespace {

constexpr int kHeight = 90;

QString WithoutTrailingBlanks(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).isSpace()) --end;
  text.truncate(end);
  return text;
}

}  // namespace

QPoint TLongTextEditor::Placement(int x, int y, bool toolbarVisible, int height, int screenBottom) {
  int top = y + (toolbarVisible ? 48 : 20);
  const int left = x + (toolbarVisible ? 199 : 99);
  if (top + height > screenBottom) top = screenBottom - height;
  return {left, top};
}

TLongTextEditor::TLongTextEditor(TWKCustomBand* band, TWKRichEdit* textField, int x, int y,
                                 bool toolbarVisible)
    : QDialog(band, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("LongTextEditor"));
  startText_ = textField ? textField->toPlainText() : QString();

  const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  const int screenBottom = screen ? screen->geometry().bottom() + 1 : y + 1000;
  resize((textField ? textField->width() : 400) + 2, kHeight);
  move(Placement(x, y, toolbarVisible, kHeight, screenBottom));

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("Panel"));
  panel_->setFrameShape(QFrame::Panel);
  panel_->setFrameShadow(QFrame::Sunken);
  panel_->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel_);

  edit_ = new TWKRichEdit(panel_);
  edit_->setObjectName(QStringLiteral("LongTextEdit"));
  if (const TWKEditorBandSet* set = BandSetOf(band))
    edit_->SetContactPersonSource(set->Bands.ContactPerson);
  if (textField) {
    edit_->setFrameShape(textField->frameShape());
    edit_->setLineWrapMode(textField->lineWrapMode());
    edit_->setFont(textField->font());
  }
  edit_->SetMaxLength(TWKRichEdit::kNoLimit);
  edit_->setToolTip(QString());
  edit_->setStatusTip(QStringLiteral("Langtext-Editor beenden = ESC"));
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->installEventFilter(this);
  edit_->TrimTrailing();
  auto* inner = new QVBoxLayout(panel_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(edit_);
  edit_->setFocus();
}

TLongTextEditor::~TLongTextEditor() = default;

void TLongTextEditor::TakeStartText() {
  edit_->setPlainText(WithoutTrailingBlanks(startText_));
}

void TLongTextEditor::LoadText(TVAccess* richText, TVAccess* plainText, const TextKey& key,
                               bool startFromShortText) {
  key_ = key;
  richText_ = richText;
  plainText_ = plainText;
  bool found = richText && edit_->LoadRTFText(*richText, key.kind, key.losNr, key.titelNr,
                                              key.posNr, key.kommNr);
  if (!found && plainText)
    found =
        edit_->LoadPlainText(*plainText, key.kind, key.losNr, key.titelNr, key.posNr, key.kommNr);
  if (startFromShortText && (!found || edit_->toPlainText().trimmed().isEmpty())) TakeStartText();
  edit_->document()->setModified(false);
}

void TLongTextEditor::LoadFromStream(const QByteArray& stream) {
  if (stream.isEmpty()) return;
  edit_->PlainText = false;
  edit_->SetRTFText(QString::fromLatin1(stream));
  edit_->document()->setModified(false);
}

void TLongTextEditor::SaveToStream(QByteArray& stream) {
  edit_->PlainText = false;
  stream.clear();
  stream = edit_->RTFText().toLatin1();
}

bool TLongTextEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    changed_ = false;
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      changed_ = edit_->document()->isModified();
      accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace editor
