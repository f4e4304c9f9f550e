// TWKPosBand: the short text (two lines of the record) and the long text (the text store under
// the position's key), their display in the text field, and the long-text editor.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolBar>
#include <cmath>

#include "GetFir_Para.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/core/PosBandRules.h"
#include "editor/forms/LongTextEditor.h"
#include "editor/forms/PosBand.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

constexpr int kShortMaxLength = 82;
// The first of the ten text lines of an outside-service record (zero-based field numbers).
constexpr int kServiceFirstLine = 6;
constexpr int kServiceLines = 10;

using projects::fields::Text;

// Whether the main window's toolbar "Hauptsteuerung" is shown.
bool MainToolbarShown() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    for (const QToolBar* bar : top->findChildren<QToolBar*>())
      if (bar->windowTitle() == u"Hauptsteuerung" && bar->isVisible()) return true;
  }
  return false;
}

// A hidden control with the text field's place, size, border, wrap and font: the texts are
// loaded and stored through it.
std::unique_ptr<TWKRichEdit> HiddenCopy(QWidget* band, const TWKRichEdit& field) {
  auto copy = std::make_unique<TWKRichEdit>(band);
  copy->hide();
  copy->setGeometry(field.geometry());
  copy->setFrameStyle(field.frameStyle());
  copy->setLineWrapMode(field.lineWrapMode());
  copy->setFont(field.font());
  copy->document()->setDefaultFont(field.font());
  copy->document()->setDocumentMargin(field.document()->documentMargin());
  copy->document()->setTextWidth(field.width());
  copy->KommNr = field.KommNr;
  return copy;
}

}  // namespace

QStringList TWKPosBand::TextLines() const {
  QStringList lines;
  for (int i = 0; i < text_->LineCount(); ++i) lines << text_->Line(i);
  return lines;
}

void TWKPosBand::TakeTextFieldIntoShortText() {
  shortText_ = TextLines();
}

void TWKPosBand::SetShortText(const QString& line1, const QString& line2) {
  // The field's resize handling stays out of this.
  const auto resized = std::exchange(text_->OnPageResize, nullptr);
  shortText_.clear();
  text_->setPlainText(line1);
  text_->document()->size();  // lays the line out
  bool oneLine = true;
  if (const QTextBlock block = text_->document()->firstBlock(); block.layout())
    oneLine = block.layout()->lineCount() <= 1;
  if (oneLine)
    shortText_ << line1 << line2.trimmed();
  else
    shortText_ << line1 + u' ' + line2.trimmed();
  text_->clear();
  QRectF at = PlacedBounds(text_);
  if (!at.isEmpty()) {
    at.setHeight(13 / ScaleFactor());
    PlaceChild(text_, at);
  }
  shortTextHeight_ = line2.trimmed().isEmpty() ? 23 : 35;
  text_->OnPageResize = resized;
}

void TWKPosBand::ShowShortText() {
  const QString text = shortText_.join(u'\n').trimmed();
  if (text.isEmpty()) return;
  const bool wasLoading = loading_;
  loading_ = true;
  text_->Short = true;
  text_->clear();
  text_->SetMaxLength(kShortMaxLength);
  text_->setPlainText(text.left(kShortMaxLength));
  text_->document()->setModified(false);
  loading_ = wasLoading;
}

void TWKPosBand::ShowLongText() {
  const bool wasLoading = loading_;
  loading_ = true;
  text_->Short = false;
  text_->clear();
  text_->SetMaxLength(TWKRichEdit::kNoLimit);
  if (!longText_.isEmpty()) text_->SetRTFText(QString::fromLatin1(longText_));
  text_->document()->setModified(false);
  loading_ = wasLoading;
}

void TWKPosBand::SetShortMode(bool shortMode) {
  shortMode_ = shortMode;
  text_->setTabChangesFocus(shortMode);
  text_->Linesmax = shortMode ? 2 : 0;
  if (shortMode)
    ShowShortText();
  else
    ShowLongText();
}

void TWKPosBand::TransferText(TVAccess* richText, TVAccess* plainText, TransferMode mode,
                              const QString& posNr, const QString& titelNr, const QString& losNr,
                              const QString& kind) {
  const std::unique_ptr<TWKRichEdit> hidden = HiddenCopy(this, *text_);
  if (mode == kSave) {
    if (longText_.isEmpty()) return;
    hidden->SetRTFText(QString::fromLatin1(longText_));
    if (richText) hidden->SaveRTFText(*richText, kind, losNr, titelNr, posNr, KommNr);
    if (plainText) hidden->SavePlainText(false, *plainText, kind, losNr, titelNr, posNr, KommNr);
    return;
  }
  bool found = false;
  if (kind == u"F" && !richText && plainText) {
    // The outside-service record itself holds its ten text lines.
    QStringList lines;
    for (int i = 0; i < kServiceLines; ++i)
      lines << QString::fromStdString(plainText->FieldText(kServiceFirstLine + i)).trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (!lines.isEmpty()) {
      hidden->setPlainText(lines.join(u'\n'));
      found = true;
    }
  } else {
    found = (richText &&
             hidden->LoadRTFText(*richText, kind, losNr, titelNr, posNr.trimmed(), KommNr)) ||
            (plainText && hidden->LoadPlainText(*plainText, kind, losNr, titelNr, posNr, KommNr)) ||
            (plainText &&
             hidden->LoadPlainText(*plainText, kind, losNr, titelNr, posNr.trimmed(), KommNr));
  }
  if (found) {
    hidden->TrimTrailing();
    // A plain text loaded leaves the control in plain mode: the stream holds rich text always.
    hidden->PlainText = false;
    longText_ = hidden->RTFText().toLatin1();
  }
  const int height = int(std::ceil(hidden->document()->size().height()));
  values_.textHeight = uint16_t(std::clamp(height, 0, 0xFFFF));
}

void TWKPosBand::AfterInsert() {
  if (longText_.isEmpty() || !Access) return;
  const QString kennung = Text(*Access, "KENNUNG").trimmed();
  if (kennung.isEmpty()) return;
  TransferText(rich_, plain_, kSave, Text(*Access, "POSNR"), Text(*Access, "TITELNR"),
               Text(*Access, "LOSNR"), kennung);
}

void TWKPosBand::RekeyNewTexts() {
  if (!Access || !rich_ || !plain_ || !ReadOwnRecord()) return;
  const std::unique_ptr<TWKRichEdit> hidden = HiddenCopy(this, *text_);
  if (!longText_.isEmpty()) hidden->SetRTFText(QString::fromLatin1(longText_));
  editor::RekeyNewTexts(text_->Store(), *rich_, *plain_, *Access,
                        longText_.isEmpty() ? nullptr : hidden->document());
  ReadOwnRecord();
}

void TWKPosBand::EditLongText() {
  // A stored record keys its texts by its own `Kennung`; a new band by its kind letter.
  QString kind = values_.kind.isNull() ? QString() : QString(values_.kind).trimmed();
  QString losNr = lastLosNr_, titelNr = lastTitelNr_, posNr = kPlaceholderNumber;
  if (ReadOwnRecord()) {
    kind = Text(*Access, "KENNUNG").trimmed();
    losNr = Text(*Access, "LOSNR");
    titelNr = Text(*Access, "TITELNR");
    posNr = Text(*Access, "POSNR");
  }
  const QPoint corner = text_->mapToGlobal(QPoint(0, 0));
  int y = corner.y() - (text_->LineCount() < 2 ? 50 : 36);
  if (y <= 0) y = 10;
  const int x = mapToGlobal(QPoint(0, 0)).x() - 30;
  TLongTextEditor editor(this, text_, x, y, MainToolbarShown());
  if (longText_.isEmpty())
    editor.LoadText(rich_, plain_, {KommNr, posNr, titelNr, losNr, kind},
                    BandFirmSettings(this).KTinLT);
  else
    editor.LoadFromStream(longText_);
  editor.exec();
  if (!editor.Changed()) return;
  editor.SaveToStream(longText_);
  if (!kind.isEmpty()) TransferText(rich_, plain_, kSave, posNr, titelNr, losNr, kind);
}

}  // namespace editor
