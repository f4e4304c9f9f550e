#include "editor/forms/LotBand.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/core/LotNumbers.h"
#include "editor/core/PosClipboard.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRecords.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/BandTextField.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/HeadBands.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("Los");
const QString kCaption = QStringLiteral("Werkora");
constexpr int kNumberLength = 2;
constexpr int kTextMaxLength = 82;
constexpr int kTextLines = 2;
// The height of a band without text.
constexpr int kEmptyHeight = 21;
// Where a band waits until the page lays it out.
constexpr int kParkedTop = 2000;

using projects::fields::Text;

}  // namespace

TWKLosBand::TWKLosBand(QWidget* page, TWKPositionContr* positionContr,
                       print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, positionContr) {
  Kind = u'L';
  setObjectName(QStringLiteral("LosBand"));
  move(0, kParkedTop);
  if (pageSizes) {
    SetBandColour(*this, pageSizes->Controller().Bands().lot);
    SetUnitHeight(LayoutUnitHeight());
  }
  BuildFields();
}

TWKLosBand::~TWKLosBand() {
  if (text_) text_->OnPageResize = nullptr;
}

double TWKLosBand::LayoutUnitHeight() const {
  return LayoutBandHeight(PageSizes() ? PageSizes()->Controller().Bands().lot : nullptr);
}

void TWKLosBand::BuildFields() {
  const print::TWKFormController* layout = PageSizes() ? &PageSizes()->Controller() : nullptr;
  const auto element = [&](const char* name) -> const print::ElementRecord* {
    return layout ? LayoutElement(*layout, kRole, QLatin1String(name)) : nullptr;
  };

  number_ = new TWKEdit(this);
  number_->setObjectName(QStringLiteral("LosNr"));
  number_->setMaxLength(kNumberLength);
  number_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  connect(number_, &QLineEdit::textChanged, this, [this] {
    if (!number_->InUserInput()) return;
    numberChanged_ = true;
    FieldChanged(number_);
  });
  if (const print::ElementRecord* at = element("LosNr"))
    PlaceChild(number_, RoundedElementBounds(*at), BandFont(*at));
  else
    number_->hide();

  text_ = new TWKRichEdit(this);
  text_->setObjectName(QStringLiteral("LosText"));
  SetUpShortTextField(*text_, kTextMaxLength, kTextLines);
  RouteTextKeys(*this, *text_);
  connect(text_, &QTextEdit::textChanged, this, [this] {
    if (!Inactive) MarkModified();
  });
  if (const print::ElementRecord* at = element("LosText")) {
    PlaceTextField(*this, *text_, RoundedElementBounds(*at), BandFont(*at));
    text_->OnPageResize = [this](TWKRichEdit&, int height) { TextResized(height); };
  } else {
    text_->hide();
  }
  setTabOrder(number_, text_);
}

void TWKLosBand::TextResized(int height) {
  QRectF at = PlacedBounds(text_);
  if (at.isEmpty()) return;
  const double s = ScaleFactor();
  at.setHeight(height / s);
  PlaceChild(text_, at);
  const double before = UnitHeight();
  SetUnitHeight((height + 4) / s);
  update();
  // The bands below follow a band that grew or shrank with its text.
  if (auto* page = dynamic_cast<TWKCustomPage*>(parentWidget());
      page && std::abs(UnitHeight() - before) > 0.5)
    page->LayoutBands();
}

void TWKLosBand::ShowNumber(const QString& number) {
  number_->setText(number);
}

void TWKLosBand::FocusNumberLater() {
  // Asked while the band is being left: the focus comes back once leaving is done, and the band
  // is entered again.
  QTimer::singleShot(0, number_, [field = QPointer<TWKEdit>(number_)] {
    if (field && field->isVisible() && field->isEnabled()) field->setFocus();
  });
}

void TWKLosBand::AssignRecord(TVAccess* access, int selbst, const QString& kommNr) {
  TWKCustomBand::AssignRecord(access, selbst, kommNr);
  numberChanged_ = false;
  proposed_.clear();
  if (!access) return;
  TVAccess& view = *access;
  if (selbst == 0) {
    const TWKBandPage* page = Page();
    const uint32_t anchor = page ? uint32_t(std::max(0, page->ErstePos)) : 0;
    const QString key = TControllKeys::LeftJustify(kommNr, 10);
    proposed_ =
        NextFreeLotNumber(view, ProposedLotNumber(view, anchor), key, CurrentMessageService());
    view.Clear();
    PutText(view, "KOMMNR", key);
    PutText(view, "LOSNR", proposed_);
  } else {
    view.SetPosition(uint32_t(selbst));
    Status = view.GetDirect();
  }

  ShowNumber(Text(view, "LOSNR").trimmed());
  QStringList lines;
  for (const char* field : {"L_BEZ1", "L_BEZ2"})
    if (const QString line = Text(view, field).trimmed(); !line.isEmpty()) lines << line;
  ShowShortTextLines(*text_, lines);
  if (text_->LineCount() == 0) SetUnitHeight(kEmptyHeight);
}

void TWKLosBand::FillFromClipboardLine(const QString& line) {
  const std::optional<PosClipboardLine> parsed = ParseClipboardLine(line);
  if (!parsed) return;
  ShowNumber(parsed->number);
  QStringList lines;
  if (!parsed->lines.isEmpty()) lines << parsed->lines[0];
  if (parsed->lines.size() > 1 && !parsed->lines[1].isEmpty()) lines << parsed->lines[1];
  text_->setPlainText(lines.join(u'\n'));
}

void TWKLosBand::WriteFields(TVAccess& access) {
  PutText(access, "LOSNR", TControllKeys::LeftJustify(number_->text(), kNumberLength));
  const QString lineOne = text_->LineCount() > 0 ? text_->Line(0) : QString();
  const QString lineTwo = text_->LineCount() > 1 ? text_->Line(1) : QString();
  const LotText text = SplitLotText(lineOne, lineTwo);
  PutText(access, "L_BEZ1", text.bez1);
  PutText(access, "L_BEZ2", text.bez2);
  if (text.cut && !cutWarned_) {
    cutWarned_ = true;
    CurrentMessageService().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("ACHTUNG: Der Los-Text kann aufgrund von Zeilenumbrüchen nicht "
                       "vollständig gespeichert werden"));
  }
}

void TWKLosBand::FillRecord(TVAccess& access) {
  access.Clear();
  PutText(access, "KZ", QStringLiteral("L"));
  PutText(access, "KENNUNG", QString());
  access.SetFieldValue("ART", int64_t(0));
  access.SetFieldValue("TDATUM", int64_t(TodayDayNumber()));
  WriteFields(access);
}

void TWKLosBand::SaveBand() {
  TWKCustomBand::SaveBand();
  if (!Access) return;
  TVAccess& view = *Access;
  const bool stored = Selbst != 0;
  // Without its record the buffer is no lot's: an update would write another record.
  if (stored && Status != 0) return;
  cutWarned_ = false;
  const auto warnedOnce = qScopeGuard([this] { cutWarned_ = false; });
  const QString old = stored ? Text(view, "LOSNR").trimmed() : proposed_.trimmed();
  const QString typed = number_->text();

  if (!stored && CheckAccess &&
      ChainEdit::NumberExists(*CheckAccess, u'L', TControllKeys::LeftJustify(KommNr, 10), typed,
                              QString(), QString())) {
    ShowBandError(
        QStringLiteral("Das neue Los konnte nicht gespeichert werden.\r\nDie Losnummer ") +
        QuotedNumber(typed) +
        QStringLiteral(" ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                       "Losnummer."));
    ShowNumber(old);
  }

  if (stored) {
    WriteFields(view);
    PutText(view, "TITELNR", QString(10, u' '));
    PutText(view, "POSNR", QString(10, u' '));
    Status = view.Update();
    if (Status != 0) {
      ShowBandError(QStringLiteral("Die Losnummer ") + QuotedNumber(typed) +
                    QStringLiteral(" ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                                   "Losnummer."));
      ShowNumber(old);
      numberChanged_ = false;
      return;
    }
    RenumberLotRecords();
    return;
  }

  // The new record gets its fields from FillRecord while it is linked.
  const QString number = number_->text();
  if (LinkNewRecord() != 0) {
    numberChanged_ = true;
    ShowBandError(QStringLiteral("Das neu erstellte Los konnte nicht gespeichert werden.\r\nDie "
                                 "Losnummer ") +
                  QuotedNumber(number) +
                  QStringLiteral(" ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                                 "Losnummer."));
    PutText(view, "LOSNR", TControllKeys::LeftJustify(old, kNumberLength));
    ShowNumber(old);
    FocusNumberLater();
    return;
  }
  numberChanged_ = true;
  RenumberLotRecords();
  Status = view.Update();
  if (Status != 0) {
    ShowBandError(
        QStringLiteral("Fehler beim Speichern des neu erstellten Loses. Die\r\nLosnummer ") +
        QuotedNumber(number) + QStringLiteral(" ist bereits vergeben."));
    ShowNumber(old);
    FocusNumberLater();
    Status = view.Update();
  }
}

void TWKLosBand::RenumberLotRecords() {
  if (!numberChanged_ || !Access || Selbst == 0) return;
  // The wait window is not built: a long run shows the busy cursor.
  bool busy = false;
  const auto done = qScopeGuard([this, &busy] {
    numberChanged_ = false;
    if (busy) QApplication::restoreOverrideCursor();
  });
  editor::RenumberLotRecords(*Access, uint32_t(Selbst), number_->text(), PositionContr(),
                             CurrentMessageService(), [&busy](int records) {
                               if (records < 11 || busy) return;
                               QApplication::setOverrideCursor(Qt::WaitCursor);
                               busy = true;
                             });
}

void TWKLosBand::CheckHeight() {
  TWKCustomBand::CheckHeight();
  const int least = int(std::lround(LayoutUnitHeight() * ScaleFactor()));
  if (height() < least) SetUnitHeight(LayoutUnitHeight());
}

void TWKLosBand::Deactivate(QObject* sender) {
  // A new lot is linked without renumbering the positions behind it.
  if (Selbst == 0) Renumbering = false;
  TWKCustomBand::Deactivate(sender);
}

void TWKLosBand::SetFocus() {
  TWKCustomBand::SetFocus();
  if (text_->isVisible()) text_->setFocus();
}

// ---- Registration

namespace {

TWKCustomBand* BuildLotBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  auto* band = new TWKLosBand(context.page, context.positionContr, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  band->AssignRecord(context.POSLOS_Erf, record.chainPosition, context.DocKey);
  return band;
}

}  // namespace

void RegisterLotBand() {
  BandRegistry().Register(btLot, BuildLotBand);
}

}  // namespace editor
