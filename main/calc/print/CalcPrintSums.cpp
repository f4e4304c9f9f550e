// The lot and title sums of the calculation print: what a position adds, when a sum row is due
// between the records, and what the sum band shows. The sums are kept per lot and per title of
// the run, however many there are.
#include <algorithm>
#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "calc/print/CalcPrintRun.h"
#include "projectdata/core/FieldReads.h"

namespace calc {

namespace fields = projects::fields;
using print::TQRBand;

namespace {

const QString kAmountMask = QStringLiteral("##,###,###.##");
// What the band grows by for the surcharge line: 25 pixels at 96 dpi, in millimetres.
constexpr double kSurchargeLineHeight = 25 * 25.4 / 96;

// Both numbers are trimmed, so padded key fields and trimmed values lead to the same entry: lot "1
// " and title " 2" give "1 | 2". The lot belongs to the key because two lots can use the same
// title number.
QString TitleKey(const QString& losNr, const QString& titelNr) {
  return losNr.trimmed() + QStringLiteral(" | ") + titelNr.trimmed();
}

}  // namespace

// Gives -1 for a lot that is not in the list. Callers test for that before they index lotSums_ or
// lotSurcharges_, which run parallel to lots_.
int CalcPrintRun::LotIndex(const QString& losNr) const {
  return int(lots_.indexOf(losNr.trimmed()));
}

int CalcPrintRun::TitleIndex(const QString& losNr, const QString& titelNr) const {
  return int(titles_.indexOf(TitleKey(losNr, titelNr)));
}

// Reads the value from the position buffer, so the buffer must already hold the priced position.
// In general mode v stays 0 and the sums do not move.
void CalcPrintRun::AddPositionValue(const Record& record, double q, int statDr) {
  double v = 0;
  switch (mode) {
    case CalcPrintMode::kMaterial:
    case CalcPrintMode::kExternalService:
    case CalcPrintMode::kSummary:
      v = PosReal("GESAMT");
      break;
    case CalcPrintMode::kTime:
      // The time sums are kept in minutes: 2.5 minutes at quantity 4 and time factor 1 add 10.
      // PrintSumBand turns them into hours.
      v = TControllKeys::Round2(PosReal("ZEIT1" + L()) * q * timeFactor_);
      break;
    default:
      break;
  }
  // An alternative position of a normal title adds nothing.
  if (titleStatus_ == 0 && statDr == 3) v = 0;
  const int lot = LotIndex(record.losNr);
  // Only titles of status 0 count towards their lot. The title's own sum below grows in any case,
  // so an alternative title can show its amount without raising the lot.
  if (lot >= 0 && titleStatus_ == 0) lotSums_[size_t(lot)] += v;
  // With dotted numbering a position under a different title than lastTitle_ also adds to
  // lastTitle_, if that one is listed. The comparison keeps a value from being added twice to the
  // same title.
  if (numbering_.dotted && record.titelNr != lastTitle_.trimmed()) {
    const int parent = TitleIndex(record.losNr, lastTitle_);
    if (parent >= 0) titleSums_[size_t(parent)] += v;
  }
  const int title = TitleIndex(record.losNr, record.titelNr);
  if (title >= 0) titleSums_[size_t(title)] += v;
}

// True means a sum row was produced and the record at `at` is still to be printed, so the caller
// asks again for the same record. The first call can print the title just left, the next one its
// enclosing title; titleSumPrinted_ and parentHandled_ carry that state between the calls.
bool CalcPrintRun::TitleSumDue(uint32_t at, bool atEnd) {
  if (!ReadAt(at)) return false;
  const Record c = Current();
  if (lotHeaderJustPrinted_ || !SumsOn()) {
    lastTitle_ = c.titelNr;
    return false;
  }
  const bool last = c.naechst == 0 || atEnd;
  // The record before, by `Vor`; without one there is nothing to sum.
  if (c.vor == 0 || !ReadAt(c.vor)) {
    ReadAt(at);
    return false;
  }
  const Record p = Current();
  // Looking at the record before moved the position view, so the current record is read again
  // before anyone uses the buffer. c and p are copies and stay valid.
  ReadAt(at);

  if (!titleSumPrinted_) {
    // A sum is due when the record kind changes and the new title number does not begin with the
    // old one, or at the end of the chain. From a position in "01" to title "02" the sum of "01"
    // prints; to title "0102" it does not, as that title lies inside "01".
    if (!((p.kind != c.kind && !c.titelNr.startsWith(p.titelNr)) || last)) return false;
    PrintSumBand(false, p.losNr, p.titelNr);
    titleSumPrinted_ = true;
    parentHandled_ = false;
    // LotSumDue takes its lot from this record, because the current one may already belong to the
    // next lot.
    anchor_ = p.position;
    return true;
  }
  // A sum printed while this record is held: with three or four levels the enclosing title's.
  if (parentHandled_ || numbering_.levels < 3) {
    lastTitle_ = c.titelNr;
    return false;
  }
  // Set before the cases are tested, so the enclosing title is tried once even when neither case
  // prints.
  parentHandled_ = true;
  if ((p.kind != c.kind && c.titelNr.isEmpty()) || last) {
    // Cutting the last level gives the enclosing title: with three digits for that level "0102003"
    // becomes "0102". The lower bound of 0 matters because left() returns the whole string for a
    // negative length.
    const QString parent = p.titelNr.left(
        std::max<qsizetype>(0, p.titelNr.size() - qsizetype(numbering_.Level3Digits())));
    if (TitleIndex(p.losNr, parent) < 0) return false;
    PrintSumBand(false, p.losNr, parent);
    titleSumPrinted_ = true;
    return true;
  }
  // The new title stands higher up, so the old number is cut to its length: going from "0102" to
  // "02" prints the sum of "01".
  if (p.kind != c.kind && c.titelNr.size() < p.titelNr.size()) {
    PrintSumBand(false, p.losNr, p.titelNr.left(c.titelNr.size()));
    titleSumPrinted_ = true;
    return true;
  }
  return false;
}

// Needs the anchor_ that a title sum has set; without one no lot sum prints. The flag is raised
// before the lot is looked at, so there is one attempt until it is reset, and lastLot_ prevents a
// second sum for the same lot.
bool CalcPrintRun::LotSumDue() {
  if (noLotHeaderYet_ || !SumsOn() || lotSumPrinted_) return false;
  lotSumPrinted_ = true;
  const uint32_t back = views_.pos->Position();
  bool printed = false;
  if (anchor_ != 0 && ReadAt(anchor_)) {
    const QString losNr = fields::Trimmed(*views_.pos, "LOSNR");
    if (losNr != lastLot_) {
      PrintSumBand(true, losNr, {});
      lastLot_ = losNr;
      printed = true;
    }
  }
  ReadAt(back);
  return printed;
}

// The row kind is set first, but the role only after the band is installed. If the band is missing
// or the lot or title is not listed, the method returns early with nothing in the detail place.
void CalcPrintRun::PrintSumBand(bool lot, const QString& losNr, const QString& titelNr) {
  row_.kind = lot ? CalcPrintRow::Kind::kLotSum : CalcPrintRow::Kind::kTitleSum;
  // Whatever follows, the row before does not print again.
  bands_.ParkDetail();
  TQRBand* band = bands_.Take(roles::kTitelLosSummary);
  if (!band) return;

  const int lotIndex = LotIndex(losNr);
  double a = 0, s = 0, aufAb = 0;
  bool percentage = false;
  QString number;
  int titleIndex = -1;
  if (lot) {
    if (lotIndex < 0) return;
    // The surcharges come from the title sums printed before, so those must run first. Titles of
    // 1000 and 500 with a discount of 50 on one give 1450.
    a = TControllKeys::Round2(lotSums_[size_t(lotIndex)] + lotSurcharges_[size_t(lotIndex)]);
    number = losNr.trimmed();
  } else {
    TVAccess& titel = *views_.titel;
    titel.Clear();
    titel.SetIndexNumber(0);
    titel.SetFieldValue("KOMMNR",
                        TControllKeys::LeftJustify(project_.key.trimmed(), 10).toStdString());
    titel.SetFieldValue("LOSNR", TControllKeys::LeftJustify(losNr.trimmed(), 2).toStdString());
    titel.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr.trimmed(), 10).toStdString());
    titel.SetFieldValue("POSNR", TControllKeys::JustifyKey({}, 10).toStdString());
    titel.SetFieldValue("KZ", std::string("T"));
    titel.SetFieldValue("ART", std::string("0"));
    // Without a title record the number passed in is shown and no surcharge applies.
    const bool found = titel.GetEqual() == 0;
    if (!found)
      number = titelNr.trimmed();
    else if (numbering_.dotted)
      number = print::BuildPosOZ({}, fields::Text(titel, "LOSNR"), fields::Text(titel, "TITELNR"),
                                 fields::Text(titel, "POSNR"), numbering_.digits);
    else
      number = fields::Trimmed(titel, "TITELNR");
    titleIndex = TitleIndex(losNr, titelNr);
    if (titleIndex < 0) return;
    a = TControllKeys::Round2(titleSums_[size_t(titleIndex)]);
    // T_AUFAB1 is a percentage or an amount, depending on the flag: for a sum of 2000, -3 means
    // -60 with the flag and -3 without it. A sum of 0 gets no surcharge.
    if (found && a != 0) {
      aufAb = controll::NumberOf(titel, "T_AUFAB1");
      s = aufAb;
      if (fields::Flag(titel, "T_AufAbProz1")) {
        percentage = true;
        s = TControllKeys::Round2(a * 0.01 * aufAb);
      }
    }
  }

  const double rate = controll::NumberOf(*views_.fkt, "MWST");
  const double net = a + s;
  // Both stay 0 without a net sum or a tax rate, which hides their labels below. A net sum of 1940
  // at 19 percent gives 368.60 and 2308.60.
  double vat = 0, gross = 0;
  if (net != 0 && rate != 0) {
    vat = net * 0.01 * rate;
    gross = net + vat;
  }

  // The band is reused for each sum, so its layout height is remembered once and the extra line is
  // added to that. Otherwise the band would grow with every surcharge.
  if (sumBandHeight_ < 0) sumBandHeight_ = band->size.height;
  band->size.height = sumBandHeight_ + (s != 0 ? kSurchargeLineHeight : 0);

  // Carries the surcharge on to the enclosing title and the lot, whose sums print later. Printing
  // the same title sum twice would therefore count its surcharge twice.
  if (s != 0) {
    if (numbering_.dotted) {
      const QString parent = titelNr.trimmed().left(
          std::max<qsizetype>(0, titelNr.trimmed().size() - numbering_.Level3Digits()));
      const int enclosing = TitleIndex(losNr, parent);
      if (enclosing >= 0 && enclosing != titleIndex) titleSums_[size_t(enclosing)] += s;
    }
    if (titleStatus_ == 0 && lotIndex >= 0) lotSurcharges_[size_t(lotIndex)] += s;
  }

  const bool alternative = !lot && titleStatus_ == 1;
  const auto amount = [&](double value) {
    const QString text = print::FormatNumberByMask(kAmountMask, value);
    // In parentheses without the mask's padding, which would part the opening one from the
    // number.
    return alternative ? QStringLiteral("( ") + text.trimmed() + QStringLiteral(" )") : text;
  };
  const bool surcharge = !lot && s != 0;
  for (print::TQRPrintable* element : band->Elements()) {
    auto* label = dynamic_cast<print::TWKLabel*>(element);
    if (!label) continue;
    const QString& name = label->VarName;
    // The two tax labels are matched regardless of case, all the others exactly.
    const QString upper = name.toUpper();
    if (name == u"TTLZuAbText") {
      label->Visible = surcharge;
      if (surcharge) {
        QString text = s > 0 ? QStringLiteral("Aufgebot: ") : QStringLiteral("Abgebot : ");
        if (percentage)
          text += QStringLiteral(" ") +
                  QString::fromStdString(controll::FixedText(aufAb, 2)).rightJustified(8) +
                  QStringLiteral(" %");
        label->Caption = text;
      }
    } else if (name == u"TTLZuAb") {
      label->Visible = surcharge;
      if (surcharge) label->Caption = amount(s);
    } else if (name == u"TTLSummeBez") {
      label->Visible = surcharge;
    } else if (name == u"TTLSumme") {
      label->Visible = surcharge;
      if (surcharge) label->Caption = amount(a + s);
    } else if (upper == u"TTLSUMMEMWST") {
      label->Visible = vat != 0;
      if (vat != 0) label->Caption = amount(vat);
    } else if (upper == u"TTLSUMMEBRUTTO") {
      label->Visible = gross != 0;
      if (gross != 0) label->Caption = amount(gross);
    } else if (name == u"TextZwischensumme") {
      // With a surcharge this line is only a subtotal, since the final amount stands in TTLSumme.
      if (lot)
        label->Caption = QStringLiteral("Summe Los-Nr.: ") + number;
      else if (s != 0)
        label->Caption = QStringLiteral("Zwischensumme Titel: ") + number;
      else
        label->Caption = QStringLiteral("Summe Titel-Nr.: ") + number +
                         (alternative ? QStringLiteral(" (alternativ)") : QString());
    } else if (name == u"Zwischensumme_Std") {
      // Meant for the time list, where a holds minutes: 150 shows as 2.5 hours.
      label->Caption = amount(a / 60);
    } else if (name == u"Zwischensumme") {
      label->Caption = amount(a);
    }
  }
  // A handler still set on the band would run after this row. The band is installed last, when its
  // height and captions are complete.
  band->AfterPrint = nullptr;
  bands_.Install(*band);
  row_.role = roles::kTitelLosSummary;
}

}  // namespace calc
