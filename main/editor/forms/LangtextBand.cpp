/*
 * Edits the piece of a long text that continues on a later page. LoadPiece reads the whole text
 * into the field, measures its display lines to find where the piece starts, keeps the part before
 * it in beginning_ and cuts it from the field. SaveBand loads the stored text again, puts the
 * edited piece behind the beginning and stores the result, but only if that beginning is
 * unchanged. While the field holds the whole text, editing_ silences the change handler and
 * OnPageResize is detached, so the band is neither marked as modified nor resized.
 */
#include "editor/forms/LangtextBand.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/core/TextBands.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/BandTextField.h"
#include "editor/forms/HeadBands.h"
#include "editor/forms/PosBand.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kCaption = QStringLiteral("Werkora");
const QString kElement = QStringLiteral("TxtTextZeile");
const QString kFormError = QStringLiteral("Formularfehler. Bitte prüfen Sie das Formular.");
const QString kFieldHint = QStringLiteral("Textfunktionen = rechte Maustaste!");
// Where a band waits until the page lays it out.
constexpr int kParkedTop = 2000;
// Only the height before a piece is loaded; FitToContent then sets the real one.
constexpr int kBandHeight = 20;
// The room the field leaves to the band's bottom.
constexpr int kBottomRoom = 5;
// The line measure: the character height plus this.
constexpr int kLineGap = 3;

using projects::fields::Text;

// Reads the format of the character before position, as QTextCursor does, and returns its font
// height in pixels. A font sized in points is converted: 10 pt at 96 dpi is 13.33, so 13. The cast
// is needed because a cursor takes a non-const document; nothing is changed through it.
int CharacterHeight(const QTextDocument& doc, int position, double dpi) {
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  cursor.setPosition(position);
  const QFont font = cursor.charFormat().font().resolve(doc.defaultFont());
  return font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF() * dpi / 72));
}

// The field's display lines at its width, as the print wraps them.
std::vector<TWKTextLine> DisplayLines(TWKRichEdit& field) {
  QTextDocument& doc = *field.document();
  std::vector<TWKTextLine> lines;
  if (doc.isEmpty()) return lines;
  // The field may not be shown yet: its document is laid out at the width it will have.
  if (field.lineWrapMode() == QTextEdit::WidgetWidth && field.width() > 0)
    doc.setTextWidth(field.width());
  (void)doc.size();
  const double dpi = field.logicalDpiY();
  // The call of size() above makes Qt lay out the document; without it lineCount() could be 0 or
  // belong to an older width.
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const int count = layout ? layout->lineCount() : 0;
    // A block without laid-out lines still counts as one line, so that its height is not lost. The
    // length leaves out the block's separator, which length() includes.
    if (count == 0) {
      lines.push_back({block.position(), block.length() - 1,
                       CharacterHeight(doc, block.position(), dpi) + kLineGap});
      continue;
    }
    for (int i = 0; i < count; ++i) {
      const QTextLine line = layout->lineAt(i);
      const int start = block.position() + line.textStart();
      // The character at the line's start: the cursor reports the one before it.
      const int at = line.textLength() > 0 ? start + 1 : start;
      lines.push_back({start, line.textLength(), CharacterHeight(doc, at, dpi) + kLineGap});
    }
  }
  return lines;
}

// The lines' heights plus the bottom room: three lines of 16 give 53.
int ContentHeight(const std::vector<TWKTextLine>& lines) {
  int sum = 0;
  for (const TWKTextLine& line : lines) sum += line.height;
  return sum + kBottomRoom;
}

// Copies from's whole text as rich text into to, through its RTF source: what RTF cannot carry
// does not arrive.
void CopyRichText(TWKRichEdit& from, TWKRichEdit& to) {
  // PlainText is switched off while the RTF is read and then restored in the source; the target
  // stays in rich mode.
  const bool plain = from.PlainText;
  from.PlainText = false;
  const QString rtf = from.RTFText();
  from.PlainText = plain;
  to.PlainText = false;
  to.SetRTFText(rtf);
}

// Replaces the field's selection by source's whole text with its formats.
void ReplaceSelection(TWKRichEdit& field, QTextCursor selection, const TWKRichEdit& source) {
  // The edit block joins removal and insertion into one undo step. An empty source only removes,
  // and the field's caret ends behind the inserted text.
  selection.beginEditBlock();
  selection.removeSelectedText();
  if (!source.document()->isEmpty())
    selection.insertFragment(QTextDocumentFragment(source.document()));
  selection.endEditBlock();
  field.setTextCursor(selection);
}

}  // namespace

// Returns the document position where the piece begins, which is the start of a display line or
// textEnd. Lines are added up until they reach pieceOffset less 16: with lines of 16 and an offset
// of 48 two lines are measured, and the piece starts with the third. An offset of 16 or less
// measures none and gives the start of the last line.
int LangtextPieceStart(const std::vector<TWKTextLine>& lines, int pieceOffset, int textEnd) {
  if (lines.empty()) return 0;
  int y = 0;
  size_t measured = 0;
  while (measured < lines.size() && y < pieceOffset - 16) y += lines[measured++].height;
  if (measured == 0) return lines.back().start;
  // Behind the last line measured, its line end included: the piece begins with a line of its
  // own, and a save puts it back at the same place.
  return measured < lines.size() ? lines[measured].start : textEnd;
}

TWKLangtextBand::TWKLangtextBand(QWidget* page, bool textVariant,
                                 print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, nullptr), textVariant_(textVariant) {
  Kind = u'X';
  setObjectName(QStringLiteral("LangtextBand"));
  move(0, kParkedTop);
  SetBandColour(*this, pageSizes ? pageSizes->Controller().Bands().position : nullptr);
  SetUnitHeight(kBandHeight);

  text_ = new TWKRichEdit(this);
  text_->setObjectName(kElement);
  const QString role = textVariant ? QStringLiteral("Vortext") : QStringLiteral("Langtext");
  const print::ElementRecord* at =
      pageSizes ? LayoutElement(pageSizes->Controller(), role, kElement) : nullptr;
  // Without the layout element the field has no place. The band turns red with a hint and returns
  // before any handler is attached.
  if (!at) {
    setToolTip(kFormError);
    text_->setToolTip(kFormError);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::red);
    setPalette(colours);
    return;
  }
  SetUpLongTextField(*text_);
  text_->setToolTip(kFieldHint);
  PlaceTextField(*this, *text_, RoundedElementBounds(*at), LongTextFont(*at, this));
  // Attached after the field is placed, so building the band marks nothing. The editing_ test lets
  // LoadPiece and SaveBand exchange the text without counting it as the user's change.
  QObject::connect(text_, &QTextEdit::textChanged, this, [this] {
    if (!editing_) MarkModified();
  });
  text_->OnKeyPress = [this](TREdit&, QChar&) { Changed = true; };
  RouteTextKeys(*this, *text_);
  text_->OnPageResize = [this](TWKRichEdit&, int height) { FitHeight(height); };
  QObject::connect(text_, &QTextEdit::selectionChanged, this, [this] { TextSelectionChanged(0); });
}

// The field is a child and is destroyed only by the QWidget base, when this class's members are
// already gone. Its callback holds this, so it must be detached here.
TWKLangtextBand::~TWKLangtextBand() {
  if (text_) text_->OnPageResize = nullptr;
}

QStringList TWKLangtextBand::TextLines() const {
  QStringList lines;
  if (!text_) return lines;
  for (int i = 0; i < text_->LineCount(); ++i) lines << text_->Line(i);
  return lines;
}

// Tries the keys in turn and stops at the first that loads: rich text under the record's own
// position, rich text under the numbers with POSNR trimmed, then plain text with POSNR as stored
// and trimmed. Access must hold the band's own record, since the keys are read from its buffer. An
// empty KENNUNG becomes one blank.
bool TWKLangtextBand::LoadWholeText() {
  const TVAccess& view = *Access;
  const QString losNr = Text(view, "LOSNR");
  const QString titelNr = Text(view, "TITELNR");
  const QString posNr = Text(view, "POSNR");
  const QString kind = Text(view, "KENNUNG").left(1).leftJustified(1, u' ');
  const QString own = QString::number(Selbst);
  const QString p = posNr.trimmed();
  return (rich_ && text_->LoadRTFText(*rich_, kind, QString(), QString(), own, KommNr)) ||
         (rich_ && text_->LoadRTFText(*rich_, kind, losNr, titelNr, p, KommNr)) ||
         (plain_ && text_->LoadPlainText(*plain_, kind, losNr, titelNr, posNr, KommNr)) ||
         (plain_ && text_->LoadPlainText(*plain_, kind, losNr, titelNr, p, KommNr));
}

void TWKLangtextBand::LoadPiece(TVAccess* chainView, const TWKLayoutRecord& record,
                                const QString& kommNr, TVAccess* richText, TVAccess* plainText) {
  TWKCustomBand::AssignRecord(chainView, record.chainPosition, kommNr);
  rich_ = richText;
  plain_ = plainText;
  pieceStart_ = 0;
  beginning_.clear();
  // Freshly loaded text has unscaled font sizes, so ApplyScale has to scale it again.
  scaledZoom_ = kBaseZoom;
  // The piece opens its page's body: the page will lay it out there, and it fits from there.
  move(x(), int(std::lround(record.top * ScaleFactor())));
  // Fetches the record by its position, because the view may stand on another one. Status decides
  // below whether text is loaded, and later whether SaveBand may write.
  if (Access && Selbst != 0) {
    Access->SetPosition(uint32_t(Selbst));
    Status = Access->GetDirect();
  }

  text_->show();
  // Detached while the whole text is in the field, since FitHeight would otherwise size the band
  // for text that belongs to earlier pages. The explicit null is needed because a moved-from
  // std::function has no defined content.
  const auto resized = std::move(text_->OnPageResize);
  text_->OnPageResize = nullptr;
  editing_ = true;
  text_->clear();
  ApplyFixedTextSize(*text_);
  // Without its record the buffer holds another record's keys.
  if (Access && Selbst != 0 && Status == 0) LoadWholeText();

  QTextDocument& doc = *text_->document();
  // characterCount() includes the final paragraph separator, so the last valid position is one
  // less; an empty document gives 0.
  pieceStart_ = LangtextPieceStart(DisplayLines(*text_), record.pieceOffset,
                                   std::max(0, doc.characterCount() - 1));
  // The cursor starts at 0 and keeps its anchor there, so it selects everything before the piece.
  // beginning_ holds that text without formats, in the same selectedText() form that SaveBand
  // compares with.
  QTextCursor cut(&doc);
  cut.setPosition(pieceStart_, QTextCursor::KeepAnchor);
  beginning_ = cut.selectedText();
  text_->setUpdatesEnabled(false);
  cut.removeSelectedText();
  text_->setUpdatesEnabled(true);
  editing_ = false;

  text_->OnPageResize = resized;
  // While locked, FitHeight keeps the field's height if the callback fires during the fitting.
  heightLocked_ = true;
  FitToContent();
  text_->moveCursor(QTextCursor::Start);
  text_->ensureCursorVisible();
  heightLocked_ = false;
  // Cleared last, so nothing done while loading counts as an edit.
  Changed = false;
}

// Sizes field and band to the piece, but not beyond the page body. With scale 1, a body of 1000,
// the band at 900 and a content height of 200, only 95 remain: the field gets 95, the band 100,
// and the field scrolls. Heights are computed in screen pixels and divided by the scale, because
// SetUnitHeight and PlaceChild take unscaled units.
void TWKLangtextBand::FitToContent() {
  const double s = ScaleFactor();
  int field = ContentHeight(DisplayLines(*text_));
  int band = field + kBottomRoom;
  bool scroll = false;
  if (PageSizes()) {
    const int body = PageSizes()->BodyHeight();
    if (body - y() - kBottomRoom < field) {
      field = body - y() - kBottomRoom;
      band = body - y();
      scroll = true;
    }
  }
  text_->ScrollMode = scroll;
  text_->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  SetUnitHeight(band / s);
  QRectF at = PlacedBounds(text_);
  at.setHeight(field / s);
  PlaceChild(text_, at);
}

// Follows the height the field asks for while the user types. With a body of 1000 and the band at
// 900, a request of 60 gives a field of 60 and a band of 65. A request of 300 is first cut to 99,
// then to 95 in a band of 100 that scrolls.
void TWKLangtextBand::FitHeight(int requested) {
  if (!text_) return;
  // Without a page size controller the body is so large that it sets no practical limit.
  const int body = PageSizes() ? PageSizes()->BodyHeight() : 1 << 20;
  const double s = ScaleFactor();
  int field = text_->height();
  if (!heightLocked_) field = std::min(requested, body - y() - 1);
  if (height() != field + kBottomRoom) {
    int band = field + kBottomRoom;
    bool scroll = false;
    if (body - y() - kBottomRoom < field) {
      band = body - y();
      field = band - kBottomRoom;
      scroll = true;
    }
    text_->ScrollMode = scroll;
    text_->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    SetUnitHeight(band / s);
  }
  // Placed even when the band's height already fits, with a negative height raised to 0. A field
  // of 0 or less means that the band starts too low on the page, which is reported below.
  QRectF at = PlacedBounds(text_);
  at.setHeight(std::max(0, field) / s);
  PlaceChild(text_, at);
  if (field <= 0)
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Es ist ein Problem aufgetreten.\r\nHöhe des Langtextes fehlerhaft."));
  if (Selected) DrawSelectionFrame();
}

void TWKLangtextBand::ReportNotSaved(const QString& reason) {
  CurrentMessageService().Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Der Text konnte nicht gespeichert werden.") + reason);
}

// Stores the field's text as rich and then as plain text, each only if its view is set. The first
// failure is reported and ends the save, so after a failed rich save the plain text is not
// written. The caller must have put the whole text into the field.
bool TWKLangtextBand::SaveWholeText() {
  const TVAccess& view = *Access;
  const QString losNr = Text(view, "LOSNR");
  const QString titelNr = Text(view, "TITELNR");
  const QString posNr = Text(view, "POSNR");
  // Looks at the latest save, so it has to be asked directly after each one. An empty text counts
  // as stored.
  const auto stored = [this] {
    const TextSaveResult& result = text_->LastSaveResult();
    return result.Ok() || result.outcome == TextSaveResult::Empty;
  };
  const auto fail = [this] {
    const TextSaveResult& result = text_->LastSaveResult();
    ReportNotSaved(result.outcome == TextSaveResult::WriteFailed
                       ? QStringLiteral("\r\n\r\nStatus: ") + QString::number(result.status)
                       : QStringLiteral("\r\nDer Text ist zu lang."));
    return false;
  };
  // A text variant stores rich text under its own record position with LOSNR and TITELNR empty,
  // but plain text under the numbers. SaveBand reads with the same keys.
  if (textVariant_) {
    const QString kind = QStringLiteral("T");
    if (rich_) {
      text_->SaveRTFText(*rich_, kind, QString(), QString(), QString::number(Selbst), KommNr);
      if (!stored()) return fail();
    }
    if (plain_) {
      text_->SavePlainText(false, *plain_, kind, losNr, titelNr, posNr, KommNr);
      if (!stored()) return fail();
    }
    return true;
  }
  const QString kind = Text(view, "KENNUNG").left(1).leftJustified(1, u' ');
  if (rich_) {
    text_->SaveRTFText(*rich_, kind, losNr, titelNr, posNr, KommNr);
    if (!stored()) return fail();
  }
  if (plain_) {
    text_->SavePlainText(false, *plain_, kind, losNr, titelNr, posNr, KommNr);
    if (!stored()) return fail();
  }
  return true;
}

void TWKLangtextBand::SaveBand() {
  if (!Changed) return;
  TWKCustomBand::SaveBand();
  if (!Access || !text_ || Selbst == 0) return;
  // Without a good read the buffer may hold another record's keys, and the text would be stored
  // under them.
  if (Status != 0) {
    ReportNotSaved(QStringLiteral("\r\n\r\nStatus: ") + QString::number(Status));
    return;
  }
  TVAccess& view = *Access;

  // The piece goes through a field of its own while this one holds the whole text.
  std::unique_ptr<TWKRichEdit> piece = std::make_unique<TWKRichEdit>(this);
  // The helper is a child of the band and must not appear on the page.
  piece->hide();
  piece->setLineWrapMode(text_->lineWrapMode());
  piece->setFont(text_->font());
  piece->document()->setDefaultFont(text_->document()->defaultFont());
  const int caret = text_->textCursor().position();
  CopyRichText(*text_, *piece);
  // Checks that the trip through RTF has kept all characters; formats are not compared.
  if (piece->toPlainText() != text_->toPlainText()) {
    // Storing now would put an emptied or cut piece behind the beginning.
    QTextCursor back(text_->document());
    back.setPosition(caret);
    text_->setTextCursor(back);
    ReportNotSaved(QStringLiteral("\r\nDer gespeicherte Text bleibt unverändert."));
    return;
  }

  // From here until the piece is back, the field holds text the user must not see as the band's
  // own, so both handlers are silenced as in LoadPiece.
  const auto resized = std::move(text_->OnPageResize);
  text_->OnPageResize = nullptr;
  editing_ = true;
  text_->clear();
  if (textVariant_) {
    const QString kind = QStringLiteral("T");
    (rich_ &&
     text_->LoadRTFText(*rich_, kind, QString(), QString(), QString::number(Selbst), KommNr)) ||
        (plain_ && text_->LoadPlainText(*plain_, kind, Text(view, "LOSNR"), Text(view, "TITELNR"),
                                        Text(view, "POSNR"), KommNr));
  } else {
    const QString kind = Text(view, "KENNUNG").left(1).leftJustified(1, u' ');
    (rich_ && text_->LoadRTFText(*rich_, kind, Text(view, "LOSNR"), Text(view, "TITELNR"),
                                 Text(view, "POSNR"), KommNr)) ||
        (plain_ && text_->LoadPlainText(*plain_, kind, Text(view, "LOSNR"), Text(view, "TITELNR"),
                                        Text(view, "POSNR"), KommNr));
  }
  QTextCursor rest(text_->document());
  // Selects backwards from the piece's start to 0. The stored text may have become shorter, so the
  // position is limited to its end; the comparison then fails unless the text still matches.
  rest.setPosition(std::min(pieceStart_, std::max(0, text_->document()->characterCount() - 1)));
  rest.setPosition(0, QTextCursor::KeepAnchor);
  // Another hand changed the stored text since the piece was cut from it: the beginning would no
  // longer be the one the earlier pages show.
  const bool sameBeginning = rest.selectedText() == beginning_;
  bool saved = false;
  if (sameBeginning) {
    // Everything from the piece's start on is replaced. With a start of 120, the characters 0 to
    // 119 stay as stored and the edited piece follows, so text deleted in the piece also leaves
    // the stored text.
    rest.setPosition(pieceStart_);
    rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    ReplaceSelection(*text_, rest, *piece);
    saved = SaveWholeText();
  }

  // The band shows its piece again.
  text_->OnPageResize = resized;
  // Done whether the save worked or not, so the user's edits stay in the field. pieceStart_ and
  // beginning_ are still valid for the next save.
  QTextCursor all(text_->document());
  all.select(QTextCursor::Document);
  ReplaceSelection(*text_, all, *piece);
  QTextCursor back(text_->document());
  // The caret was taken before the exchange and is limited to the end of the document.
  back.setPosition(std::min(caret, std::max(0, text_->document()->characterCount() - 1)));
  text_->setTextCursor(back);
  editing_ = false;
  if (!sameBeginning) {
    ReportNotSaved(QStringLiteral("\r\nDer gespeicherte Text bleibt unverändert."));
    return;
  }
  // SaveWholeText has already reported the failure; the record's height stays as it was.
  if (!saved) return;

  (void)text_->document()->size();
  // The height is that of the piece, not of the whole text, and is read after size() has laid the
  // document out. It goes into the record's buffer, and Update writes it.
  WriteTextHeight(view, std::max(0, text_->RequestedRect().bottom()));
  Status = view.Update();
  if (Status != 0) ReportNotSaved(QStringLiteral("\r\n\r\nStatus: ") + QString::number(Status));
}

void TWKLangtextBand::ApplyScale() {
  TWKCustomBand::ApplyScale();
  if (!text_ || !PageSizes()) return;
  // At the base zoom the sizes are left as they are.
  const int zoom = PageSizes()->Zoom;
  // Once per zoom: the sizes would otherwise grow with every call.
  if (zoom != PageSizes()->BaseZoom && zoom != scaledZoom_) {
    text_->ScaleFontSizes(zoom, kBaseZoom, 4, BandFirmSettings(this).LTnoZoom);
    scaledZoom_ = zoom;
  }
}

// The base class handles the key first, so that OnCurMoved reports the caret's column and line
// after it.
void TWKLangtextBand::EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift,
                                  bool leaving) {
  TWKCustomBand::EditKeyDown(sender, key, shift, leaving);
  if (OnCurMoved && text_) OnCurMoved(*this, QPoint(text_->CaretColumn(), text_->CaretLine()));
  // The handler may have moved the caret: the scroll box follows it once more, with no key for
  // the key handler.
  int none = 0;
  TWKCustomBand::EditKeyDown(sender, none, shift, false);
}

void TWKLangtextBand::TextSelectionChanged(int value) {
  if (OnTextSelection) OnTextSelection(value, text_);
}

// ---- Registration

namespace {

// The band type chooses both the key scheme and the view: a continued text reads from POSTXT_Erf,
// a continued position from POS_Erf. The two must agree, because Selbst is a position in that
// view.
TWKCustomBand* BuildLangtextBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  const bool textVariant = record.bandType == btTextContinued;
  auto* band = new TWKLangtextBand(context.page, textVariant, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  band->LoadPiece(textVariant ? context.POSTXT_Erf : context.POS_Erf, record, context.DocKey,
                  context.POSTXTRTF, context.PTX_ERF);
  return band;
}

}  // namespace

// One builder serves both types, as it tells them apart by the record's bandType.
void RegisterLangtextBands() {
  for (const int type : {btPositionContinued, btTextContinued})
    BandRegistry().Register(type, BuildLangtextBand);
}

}  // namespace editor
