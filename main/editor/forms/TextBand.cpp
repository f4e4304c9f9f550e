/*
 * Builds, loads and saves two kinds of text band around the same rich-text field. A load binds the
 * table views and fills the field while its resize handler is off; later edits mark the band
 * modified, and height requests go to FitHeight. Saving keeps the chain record and the text apart:
 * the text is stored under keys that depend on the record's position, so a new record has to exist
 * before its text can be written. Both SaveBand methods call the base first and then update a
 * stored record only if Status is 0 and the band is modified.
 */
#include "editor/forms/TextBand.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/core/TextBands.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRecords.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/BandTextField.h"
#include "editor/forms/HeadBands.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("Text");
const QString kElement = QStringLiteral("TxtTextZeile");
const QString kKind = QStringLiteral("T");
// Where a band waits until the page lays it out.
constexpr int kParkedTop = 2000;
constexpr int kLeastFieldHeight = 18;
// A new text goes to the end of the chain.
constexpr int kAnchorChainEnd = -99;

using projects::fields::Trimmed;

void ReportFailedUpdate(int status) {
  CurrentMessageService().Show(
      MessageKind::Error, QStringLiteral("Werkora"),
      QStringLiteral("Der Text konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
          QString::number(status));
}

const print::TQRBand* TextLayoutBand(const print::TWKPageSizeController* pageSizes) {
  return pageSizes ? pageSizes->Controller().Bands().text : nullptr;
}

const print::ElementRecord* TextElement(const print::TWKPageSizeController* pageSizes) {
  return pageSizes ? LayoutElement(pageSizes->Controller(), kRole, kElement) : nullptr;
}

// The field and handlers both bands share; nil without the layout's text element.
TWKRichEdit* BuildField(TWKCustomBand& band, const print::ElementRecord* at, double topShift,
                        double extraHeight) {
  if (!at) return nullptr;
  auto* field = new TWKRichEdit(&band);
  field->setObjectName(QStringLiteral("TxtTextZeile"));
  SetUpLongTextField(*field);
  // Shift and extra height are added after rounding. With a shift of 1 and 2 extra, an element
  // with Top 3.6 and Height 17.2 gives a field at 5 with height 19.
  const QRectF bounds(qRound(at->Left), qRound(at->Top) + topShift, qRound(at->Width),
                      qRound(at->Height) + extraHeight);
  PlaceTextField(band, *field, bounds, LongTextFont(*at, &band));
  RouteTextKeys(band, *field);
  // The band is the context object, so Qt drops the connection with it and the captured reference
  // cannot dangle. Changes made while Inactive is set do not count as edits.
  QObject::connect(field, &QTextEdit::textChanged, &band, [&band] {
    if (!band.Inactive) band.MarkModified();
  });
  QObject::connect(field, &QTextEdit::selectionChanged, &band,
                   [&band] { band.TextSelectionChanged(0); });
  return field;
}

}  // namespace

// ---- TWKTextBand

TWKTextBand::TWKTextBand(QWidget* page, print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, nullptr) {
  Kind = u'X';
  setObjectName(QStringLiteral("TextBand"));
  move(0, kParkedTop);
  SetBandColour(*this, TextLayoutBand(pageSizes));
  SetUnitHeight(LayoutBandHeight(TextLayoutBand(pageSizes)));
  Renumbering = false;
  // The hint goes to the status line only.
  setStatusTip(QStringLiteral("Nachtrag kennzeichnen = rechte Maustaste"));

  text_ = BuildField(*this, TextElement(pageSizes), 0, 0);
  if (text_) text_->OnPageResize = [this](TWKRichEdit&, int height) { FitHeight(height); };

  mark_ = new QLabel(QStringLiteral("N"), this);
  mark_->setObjectName(QStringLiteral("NachtragMarke"));
  QPalette markColours = mark_->palette();
  markColours.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
  mark_->setPalette(markColours);
  QFont markFont = mark_->font();
  markFont.setPointSize(7);
  PlaceChild(mark_, QRectF(6, 0, 8, 10), markFont);
  // Hidden until LoadText finds the flag in the record or the menu sets it.
  mark_->hide();

  menu_ = new QMenu(this);
  menu_->addAction(QStringLiteral("Nachtrag"), this, [this] { MarkSupplement(true); });
  menu_->addAction(QStringLiteral("Nachtrag rücksetzen"), this, [this] { MarkSupplement(false); });
}

TWKTextBand::~TWKTextBand() {
  // The field is a child widget and is deleted by the QWidget base, after this class's members are
  // gone. A resize at that time must not reach FitHeight.
  if (text_) text_->OnPageResize = nullptr;
}

void TWKTextBand::LoadText(TVAccess* chainView, QChar kz, int chainPosition, const QString& kommNr,
                           TVAccess* projectView, TVAccess* walkView, TVAccess* plainText,
                           TVAccess* richText) {
  TWKCustomBand::AssignRecord(chainView, chainPosition, kommNr);
  kind_ = kz;
  project_ = projectView;
  walk_ = walkView;
  plain_ = plainText;
  rich_ = richText;
  // Everything from an earlier load is reset first. If the record cannot be read, lot and title
  // keys stay empty, the position key is the chain position and the supplement flag is off.
  textLos_.clear();
  textTitel_.clear();
  textPos_ = QString::number(chainPosition);
  supplement_ = false;
  supplementChanged_ = false;
  if (chainView && chainPosition != 0) {
    chainView->SetPosition(uint32_t(chainPosition));
    Status = chainView->GetDirect();
    if (Status == 0) {
      const TextKeys keys = TextKeysOf(*chainView, chainPosition);
      textLos_ = keys.losNr;
      textTitel_ = keys.titelNr;
      textPos_ = keys.posNr;
      supplement_ = projects::fields::Flag(*chainView, "TXP_NACHTRAG");
    }
  }
  mark_->setVisible(supplement_);
  if (!text_) return;

  // The handler is off while the text is cleared and loaded, so FitHeight does not run on heights
  // in between. The explicit nullptr is needed because a moved-from handler need not be empty.
  const auto resized = std::move(text_->OnPageResize);
  text_->OnPageResize = nullptr;
  text_->KommNr = kommNr;
  text_->TextTyp = kz;
  text_->clear();
  ApplyFixedTextSize(*text_);
  if (chainPosition != 0) {
    // The attempts below run until one succeeds: rich text under the record's own position, rich
    // text under its lot, title and position keys, plain text under those keys, and plain text
    // with the position key trimmed. A null table skips its attempts.
    const QString own = QString::number(chainPosition);
    (rich_ && text_->LoadRTFText(*rich_, kKind, QString(), QString(), own, KommNr)) ||
        (rich_ && text_->LoadRTFText(*rich_, kKind, textLos_, textTitel_, textPos_, KommNr)) ||
        (plain_ && text_->LoadPlainText(*plain_, kKind, textLos_, textTitel_, textPos_, KommNr)) ||
        (plain_ &&
         text_->LoadPlainText(*plain_, kKind, textLos_, textTitel_, textPos_.trimmed(), KommNr));
  }
  text_->OnPageResize = resized;
  // The minimum is in screen pixels, while PlacedBounds holds unscaled units: at a scale of 1.5
  // the 18 pixels become 12 units.
  if (text_->height() < kLeastFieldHeight) {
    QRectF at = PlacedBounds(text_);
    at.setHeight(kLeastFieldHeight / ScaleFactor());
    PlaceChild(text_, at);
  }
  text_->moveCursor(QTextCursor::Start);
}

void TWKTextBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (text_ && text_->isVisible()) text_->setFocus();
  supplementChanged_ = false;
}

void TWKTextBand::FillRecord(TVAccess& access) {
  access.Clear();
  PutText(access, "KZ", QString(kind_));
  PutText(access, "KENNUNG", kKind);
  access.SetFieldValue("ART", int64_t(0));
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  // Written only after the menu has changed the flag; otherwise the cleared field is left alone.
  if (supplementChanged_) access.SetFieldValue("TXP_NACHTRAG", supplement_);
}

// Stores the text of a new record, which SaveBand does not do itself after linking. The keys are
// read from the record now, because LoadText could not get them before it existed.
void TWKTextBand::AfterInsert() {
  if (!Access) return;
  const TextKeys keys = TextKeysOf(*Access, Selbst);
  textLos_ = keys.losNr;
  textTitel_ = keys.titelNr;
  textPos_ = keys.posNr;
  SaveTexts();
}

// Rich text goes under the record's own position with empty lot and title, the first form LoadText
// tries. Plain text goes under the record's three keys.
void TWKTextBand::SaveTexts() {
  if (!text_) return;
  if (rich_)
    text_->SaveRTFText(*rich_, kKind, QString(), QString(), QString::number(Selbst), KommNr);
  if (plain_) text_->SavePlainText(false, *plain_, kKind, textLos_, textTitel_, textPos_, KommNr);
}

int TWKTextBand::ChainEnd() {
  int first = 0;
  if (TWKBandPage* page = Page())
    first = page->GetErstePos();
  else if (project_)
    first = int(projects::fields::Whole(*project_, "ERSTEPOS"));
  // The walk uses its own view if one was given, else the chain view. A negative start counts as
  // 0, and without a view the result is 0.
  TVAccess* view = walk_ ? walk_ : Access;
  return view ? int(editor::ChainEnd(*view, uint32_t(std::max(0, first)))) : 0;
}

void TWKTextBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  // The anchor -99 is a marker and no position, so it is replaced with the chain's last record
  // before the new one is linked.
  if (Selbst == 0) {
    if (TWKBandPage* page = Page(); page && page->ErstePos == kAnchorChainEnd)
      page->ErstePos = ChainEnd();
    if (LinkNewRecord() != 0) ReportFailedUpdate(Status);
    return;
  }
  // Without its record the buffer is no text's: an update would write another record.
  if (Status != 0 || !Modified) return;
  TVAccess& view = *Access;
  PutText(view, "KENNUNG", kKind);
  if (supplementChanged_) view.SetFieldValue("TXP_NACHTRAG", supplement_);
  // The text is stored only after this update succeeds; a failure is reported and leaves the
  // stored text as it was.
  Status = view.Update();
  if (Status != 0) {
    ReportFailedUpdate(Status);
    return;
  }
  SaveTexts();
}

void TWKTextBand::TextSelectionChanged(int value) {
  if (OnTextSelection) OnTextSelection(value, text_);
}

void TWKTextBand::MarkSupplement(bool on) {
  // The record gets the flag at the next save: supplementChanged_ makes SaveBand write the field,
  // and MarkModified keeps it from returning early.
  supplement_ = on;
  supplementChanged_ = true;
  mark_->setVisible(on);
  MarkModified();
}

void TWKTextBand::mousePressEvent(QMouseEvent* event) {
  // Has to come before the menu, since SetFocus clears supplementChanged_, which a menu item then
  // sets.
  SetFocus();
  if (event->button() == Qt::RightButton) {
    menu_->popup(event->globalPosition().toPoint() - QPoint(0, 50));
    return;
  }
  TWKCustomBand::mousePressEvent(event);
}

void TWKTextBand::FitHeight(int requested) {
  if (!text_) return;
  // Without page sizes the body counts as 1048576 high, so the page puts no practical limit on the
  // text.
  const int body = PageSizes() ? PageSizes()->BodyHeight() : 1 << 20;
  const TextFit fit = FitTextHeight(requested, body, y(), height(), false);
  ApplyTextFit(*this, *text_, fit);
  if (fit.continues) {
    // Each time the band grows past the page, as the print shows it.
    auto* more = new QLabel(QStringLiteral(">>"), this);
    more->setObjectName(QStringLiteral("Textfortsetzung"));
    QFont font(QStringLiteral("Arial"), 8, QFont::Bold);
    QPalette colours = more->palette();
    colours.setColor(QPalette::WindowText, Qt::red);
    more->setPalette(colours);
    more->setToolTip(QStringLiteral("Textfortsetzung auf der nächsten Seite."));
    const QRectF field = PlacedBounds(text_);
    // Stands five units right of the field, level with its lower edge: a field ending at x 500 and
    // y 300 gets a mark from 505 to 521 and from 288 to 300.
    PlaceChild(more, QRectF(field.right() + 5, field.bottom() - 12, 16, 12), font);
    more->show();
  }
  // The band may have a new size, so a visible frame has to be drawn again.
  if (Selected) DrawSelectionFrame();
}

// ---- TWKFreeTextBand

TWKFreeTextBand::TWKFreeTextBand(QWidget* page, print::TWKPageSizeController* pageSizes,
                                 bool endText)
    : TWKCustomBand(page, pageSizes, nullptr), endText_(endText) {
  Kind = u'X';
  setObjectName(QStringLiteral("FreeTextBand"));
  move(0, kParkedTop);
  // Four units more than the layout's band make room for the field, which sits one unit lower and
  // is two units higher than its layout element.
  SetUnitHeight(LayoutBandHeight(TextLayoutBand(pageSizes)) + 4);
  Renumbering = false;
  text_ = BuildField(*this, TextElement(pageSizes), 1, 2);
  if (text_) text_->OnPageResize = [this](TWKRichEdit&, int height) { FitHeight(height); };
}

TWKFreeTextBand::~TWKFreeTextBand() {
  if (text_) text_->OnPageResize = nullptr;
}

int TWKFreeTextBand::TextHeight() const {
  // A missing field or a negative lower edge counts as 0.
  return text_ ? std::max(0, text_->RequestedRect().bottom()) : 0;
}

void TWKFreeTextBand::LoadText(TVAccess* chainView, int chainPosition, const QString& kommNr,
                               TVAccess* projectView, TVAccess* walkView, TVAccess* plainText,
                               TVAccess* richText) {
  TWKCustomBand::AssignRecord(chainView, chainPosition, kommNr);
  project_ = projectView;
  walk_ = walkView;
  plain_ = plainText;
  rich_ = richText;
  if (!text_) return;
  const auto resized = std::move(text_->OnPageResize);
  text_->OnPageResize = nullptr;
  text_->clear();
  ApplyFixedTextSize(*text_);
  // Free texts are kept under their own position with empty lot and title, as SaveTexts writes
  // them, so no key has to be read from the record first.
  const QString own = QString::number(chainPosition);
  (rich_ && text_->LoadRTFText(*rich_, kKind, QString(), QString(), own, KommNr)) ||
      (plain_ && text_->LoadPlainText(*plain_, kKind, QString(), QString(), own, KommNr));
  text_->OnPageResize = resized;
}

void TWKFreeTextBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (text_ && text_->isVisible()) text_->setFocus();
}

void TWKFreeTextBand::FillRecord(TVAccess& access) {
  access.Clear();
  PutText(access, "KZ", QStringLiteral("R"));
  PutText(access, "KENNUNG", kKind);
  access.SetFieldValue("ART", int64_t(0));
  // Lot and title fields tie the text to its partial invoice: for invoice 3 an end text gets "3"
  // and "A", a start text "3" and "00000".
  PutText(access, "LOSNR", QString::number(TeilRecNr));
  PutText(access, "TITELNR", TitleNumber());
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  WriteTextHeight(access, TextHeight());
}

void TWKFreeTextBand::AfterInsert() {
  SaveTexts();
}

void TWKFreeTextBand::SaveTexts() {
  if (!text_) return;
  const QString own = QString::number(Selbst);
  if (rich_) text_->SaveRTFText(*rich_, kKind, QString(), QString(), own, KommNr);
  if (plain_) text_->SavePlainText(false, *plain_, kKind, QString(), QString(), own, KommNr);
}

void TWKFreeTextBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  TVAccess& view = *Access;
  // A new text is linked behind the last record of its invoice's chain if there is one. Otherwise
  // it is inserted here directly, with its keys filled in afterwards.
  if (Selbst == 0) {
    const std::optional<uint32_t> last =
        FindInvoiceTextChain(walk_ ? *walk_ : view, KommNr, TeilRecNr);
    if (last) {
      TWKBandPage* page = Page();
      if (!page) return;
      page->ErstePos = int(*last);
      if (LinkNewRecord() != 0) ReportFailedUpdate(Status);
      return;
    }
    // The partial invoice's first text starts a chain of its own.
    FillRecord(view);
    PutText(view, "KOMMNR", TControllKeys::LeftJustify(KommNr, 10));
    Status = view.Insert();
    if (Status != 0) {
      ReportFailedUpdate(Status);
      return;
    }
    // The position is known only after the insert, so POSNR and SELBST need a second write.
    // SaveTexts has to wait as well, because it uses Selbst as the key.
    Selbst = int(view.Position());
    IsNew = false;
    PutText(view, "POSNR", TControllKeys::JustifyKey(QString::number(Selbst), 10));
    view.SetFieldValue("SELBST", int64_t(Selbst));
    Status = view.Update();
    if (Status != 0) {
      ReportFailedUpdate(Status);
      return;
    }
    SaveTexts();
    return;
  }
  if (Status != 0 || !Modified) return;
  PutText(view, "KENNUNG", kKind);
  WriteTextHeight(view, TextHeight());
  SaveTexts();
  Status = view.Update();
  if (Status != 0) ReportFailedUpdate(Status);
}

void TWKFreeTextBand::TextSelectionChanged(int value) {
  if (OnTextSelection) OnTextSelection(value, text_);
}

void TWKFreeTextBand::FitHeight(int requested) {
  if (!text_) return;
  const int body = PageSizes() ? PageSizes()->BodyHeight() : 1 << 20;
  const TextFit fit = FitTextHeight(requested, body, y(), height(), true);
  ApplyTextFit(*this, *text_, fit);
  if (Selected) DrawSelectionFrame();
}

// ---- Registration

namespace {

TWKCustomBand* BuildTextBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  // Preface texts become "V" and closing texts "A"; the remaining type registered for this
  // builder, the position text, becomes "X".
  const QChar kind = record.bandType == btPrefaceText   ? u'V'
                     : record.bandType == btClosingText ? u'A'
                                                        : u'X';
  auto* band = new TWKTextBand(context.page, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  // The text fits its height to the room below its place: the band stands there while it loads,
  // not parked below the page.
  band->move(0, int(std::lround(record.top * band->ScaleFactor())));
  // The chain view is passed as the walk view too, so a walk in ChainEnd uses the same view the
  // band saves through.
  band->LoadText(context.POSTXT_Erf, kind, record.chainPosition, context.DocKey, context.FKT_Erf,
                 context.POSTXT_Erf, context.PTX_ERF, context.POSTXTRTF);
  return band;
}

TWKCustomBand* BuildFreeTextBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  // A title number of "A", blanks aside, makes it an end text; this matches what TitleNumber
  // writes.
  auto* band =
      new TWKFreeTextBand(context.page, context.pageSizes, record.titelNr.trimmed() == u"A");
  band->KeyHandler = context.keyHandler;
  band->move(0, int(std::lround(record.top * band->ScaleFactor())));
  band->LoadText(context.POSTXT_Erf, record.chainPosition, context.DocKey, context.FKT_Erf,
                 context.POSTXT_Erf, context.PTX_ERF, context.POSTXTRTF);
  // Can follow the load because LoadText does not use it; FillRecord and SaveBand do.
  band->TeilRecNr = context.TeilRecNr;
  return band;
}

}  // namespace

void RegisterTextBands() {
  for (const int type : {btPrefaceText, btPositionText, btClosingText})
    BandRegistry().Register(type, BuildTextBand);
  BandRegistry().Register(btFreeText, BuildFreeTextBand);
}

}  // namespace editor
