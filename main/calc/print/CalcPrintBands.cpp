/*
 * Puts one layout band at a time into a report's detail or page-header place and sets up the
 * report's numbering. Prepare ties the spare store to a report and has to run first; ParkRoleBands
 * then fills it, and the row and page methods draw bands from it by role. ApplyNumbering works on
 * the report directly and shares no state with the exchange.
 */
#include "calc/print/CalcPrintBands.h"

#include <algorithm>
#include <vector>

namespace calc {

using print::TQRBand;
using print::TQRBandType;
using print::TWKQuickRep;

QStringList CalcPrintParkedRoles() {
  return {roles::kLos,      roles::kTitel,       roles::kPosition,   roles::kPageHeader,
          roles::kLangtext, roles::kPageHeader2, roles::kStkPosition};
}

void CalcBandExchange::Prepare(TWKQuickRep* report) {
  store_.Reset(report);
}

void CalcBandExchange::ParkRoleBands(const QStringList& roles) {
  TWKQuickRep* report = Report();
  if (!report) return;
  // A copy: parking changes the report's list.
  const std::vector<TQRBand*> bands = report->Bands();
  for (TQRBand* band : bands)
    if (roles.contains(band->Hint)) store_.Store(*band);
}

TQRBand* CalcBandExchange::Take(const QString& role, bool fromReport) {
  return store_.FetchBand(role, fromReport);
}

bool CalcBandExchange::Has(const QString& role) const {
  return store_.FetchBand(role, false) != nullptr;
}

void CalcBandExchange::Install(TQRBand& band) {
  TWKQuickRep* report = Report();
  if (!report) return;
  const auto& bands = report->Bands();
  if (std::find(bands.begin(), bands.end(), &band) == bands.end()) report->AppendBand(band);
}

void CalcBandExchange::ParkDetail(TQRBandType type, const QString& role) {
  store_.ParkBand(type, role);
}

TQRBand* CalcBandExchange::ShowRow(const QString& role) {
  ParkDetail();
  TQRBand* band = Take(role);
  if (band) Install(*band);
  return band;
}

TQRBand* CalcBandExchange::Installed() const {
  const TWKQuickRep* report = Report();
  if (!report) return nullptr;
  for (TQRBand* band : report->Bands())
    if (band->BandType == TQRBandType::rbDetail) return band;
  return nullptr;
}

QString CalcBandExchange::InstalledRole() const {
  const TQRBand* band = Installed();
  return band ? band->Hint : QString();
}

void CalcBandExchange::StartOfPage(int page) {
  if (page != 1) return;
  TQRBand* header = Take(roles::kPageHeader);
  // Leaving before ParkDetail keeps the report's own page header in place when the layout has no
  // band of this role.
  if (!header) return;
  ParkDetail(TQRBandType::rbPageHeader);
  Install(*header);
}

void CalcBandExchange::EndOfPage(int page) {
  // The swap happens as page 1 ends, so the new header is in the list before page 2 begins; it
  // stays installed, which is why later pages need no swap.
  if (page != 1) return;
  TQRBand* header = Take(roles::kPageHeader2);
  if (!header) return;
  ParkDetail(TQRBandType::rbPageHeader);
  Install(*header);
}

const QString kDottedNumberingQuestion = QStringLiteral(
    "Die GAEB-Struktur besteht aus mehr als zwei Ebenen.\r\n"
    "Soll die Ausgabe der Titel und Positionsnummern\r\n"
    "mit Punkten erfolgen?");

CalcNumbering CalcNumbering::OfPattern(const QString& pattern) {
  CalcNumbering numbering;
  // The 4 is tested first because a pattern with four levels can hold a 3 as well: "1122334PP"
  // gives 4, "11223PP" gives 3 and "1122PP" gives 0, not 2.
  if (pattern.contains(u'4'))
    numbering.levels = 4;
  else if (pattern.contains(u'3'))
    numbering.levels = 3;
  return numbering;
}

CalcNumbering ApplyNumbering(TWKQuickRep& report, const QString& pattern,
                             const std::function<bool(const QString& question)>& askDotted) {
  CalcNumbering numbering = CalcNumbering::OfPattern(pattern);
  // Cleared before the question, so that a No does not leave the dotted numbering of an earlier
  // call in the report.
  report.OZDigits = {};
  report.OZWithDots = false;
  if (numbering.levels <= 2 || !askDotted || !askDotted(kDottedNumberingQuestion)) return numbering;
  // "1122334PPPPI" gives the digits 2, 2, 2, 1, 4, 1; other characters are skipped.
  for (const QChar c : pattern) {
    switch (c.unicode()) {
      case u'1':
        ++numbering.digits[0];
        break;
      case u'2':
        ++numbering.digits[1];
        break;
      case u'3':
        ++numbering.digits[2];
        break;
      case u'4':
        ++numbering.digits[3];
        break;
      case u'P':
        ++numbering.digits[4];
        break;
      case u'I':
        ++numbering.digits[5];
        break;
      default:
        break;
    }
  }
  numbering.dotted = true;
  report.OZDigits = numbering.digits;
  report.OZWithDots = true;
  return numbering;
}

}  // namespace calc
