/*
 * Builds the default layout of a price enquiry, a letter that lists a project's positions and
 * leaves ruled blanks where the supplier writes the prices. PriceEnquiryLayouts hands out one file
 * name and a callback. The callback runs BuildEnquiry on the caller's form, which creates the
 * report first and then adds its bands through a single TLayoutBuilder. AddressBlock and
 * ProjectLine only place fields in a band they are given. The heading band and the position band
 * take their x values and widths from the same TEnquiryColumns, which keeps them aligned.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The project record, whose address fields the print fills with the supplier's address.
const QString kProjectArea = QStringLiteral("Dokumente");
const QString kPositionArea = QStringLiteral("Position");

// The columns, in band millimetres: number, text, quantity, unit, and the two price columns the
// supplier fills in.
struct TEnquiryColumns {
  // Each column starts 2 mm after the one before it ends: number covers 20 to 40, text 42 to 124,
  // quantity 126 to 146. Widening one column means moving all those to its right.
  double number = 20, numberWidth = 20;
  double text = 42, textWidth = 82;
  double quantity = 126, quantityWidth = 20;
  double unit = 148, unitWidth = 12;
  // Both price columns share priceWidth, so they cover 162 to 180 and 182 to 200.
  double price = 162, total = 182, priceWidth = 18;
};

// The supplier's address in the window of a DIN 5008 letter (form B: 45 mm from the top of the
// page, 25 mm from its left edge), one line each; the print hides empty lines and closes up.
void AddressBlock(TLayoutBuilder& b, TQRBand& band) {
  const double left = X(25);
  double top = Y(50);
  // The line pitch follows from the type size, so six lines take six steps down from page height
  // 50 mm.
  const double step = Step(kPt10);
  for (const auto& [varName, field] : {std::pair{"AdrName1", "Anrede"},
                                       {"AdrName2", "Bezeichn"},
                                       {"AdrName3", "Branche"},
                                       {"AdrName4", "Postfach"},
                                       {"AdrStrasse", "Strasse"},
                                       {"AdrOrt", "Ort"}}) {
    b.Field(band, S(varName), kProjectArea, S(field), left, top, 80);
    top += step;
  }
}

// Puts the project number and the date on one line. The first page and the following pages both
// call it, with their own top, so a change here shows on both.
void ProjectLine(TLayoutBuilder& b, TQRBand& band, double top) {
  b.Label(band, QStringLiteral("Projekt-Nr.:"), 20, top, 22, kPt9);
  b.Field(band, QStringLiteral("ProjektNr"), kProjectArea, QStringLiteral("Key"), 42, top, 30, kPt9,
          fsBold);
  b.Date(band, kBandWidth - 42, top, 40);
}

void BuildEnquiry(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Preisanfrage"), false);
  report.reportTitle = QStringLiteral("Preisanfrage");
  report.Comment =
      QStringLiteral("Preisanfrage an einen Lieferanten: die Positionen eines Projekts");
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const TEnquiryColumns c;

  // Page 1: the letterhead line, the supplier in the address window, the subject and the request.
  TQRBand& first = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), Y(118));
  b.Label(first, QStringLiteral("Preisanfrage"), X(125), Y(50), 70, kPt14, fsBold);
  AddressBlock(b, first);
  ProjectLine(b, first, Y(100));
  b.Label(first, QStringLiteral("Wir bitten um Ihr Angebot für die folgenden Positionen:"), 20,
          Y(108), 150);
  TQRBand& later = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 14);
  b.Label(later, QStringLiteral("Preisanfrage (Fortsetzung)"), 20, 1, 90, kPt10, fsBold);
  ProjectLine(b, later, 7);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  b.Heading(head, "Pos.-Nr.", c.number, c.numberWidth, false);
  b.Heading(head, "Bezeichnung", c.text, c.textWidth, false);
  b.Heading(head, "Menge", c.quantity, c.quantityWidth, true);
  b.Heading(head, "Einh.", c.unit, c.unitWidth, false);
  b.Heading(head, "EP", c.price, c.priceWidth, true);
  b.Heading(head, "GP", c.total, c.priceWidth, true);
  // The width is reckoned from the starting x, so the rule ends 2 mm before the right edge of the
  // band, where the date of ProjectLine ends too.
  b.Line(head, c.number, 6, kBandWidth - c.number - 2);

  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 10);
  b.Field(position, QStringLiteral("PosNr"), kPositionArea, QStringLiteral("PosNr"), c.number, 0.5,
          c.numberWidth, kPt9);
  b.Field(position, QStringLiteral("PosBez1"), kPositionArea, QStringLiteral("Posbez1"), c.text,
          0.5, c.textWidth, kPt9);
  // The second description line sits one 9 point step below the first, at the same x and width.
  b.Field(position, QStringLiteral("PosBez2"), kPositionArea, QStringLiteral("Posbez2"), c.text,
          0.5 + Step(kPt9), c.textWidth, kPt9);
  b.Amount(position, QStringLiteral("Menge"), kPositionArea, QStringLiteral("Menge01"), c.quantity,
           0.5, c.quantityWidth, kQuantityMask, 0, kPt9);
  b.Field(position, QStringLiteral("Einheit"), kPositionArea, QStringLiteral("EM"), c.unit, 0.5,
          c.unitWidth, kPt9);
  // These rules stand in for price fields: nothing is bound to them, and the supplier writes on
  // them. They start at the x of the EP and GP headings.
  for (double left : {c.price, c.total}) b.Line(position, left, 4.5, c.priceWidth);

  // The long text takes the x and width of the description column, so it continues under the
  // position it belongs to.
  TQRBand& longText = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  b.Rich(longText, QStringLiteral("PosLangtext"), QStringLiteral("Positions-Text"),
         QStringLiteral("Posbez1"), c.text, 0.5, c.textWidth);

  TQRBand& end = b.Band(TQRBandType::rbSummary, {}, 20);
  b.Label(end, QStringLiteral("Bitte nennen Sie uns Ihre Preise und Lieferzeiten."), 20, 4, 150);
  b.Label(end, QStringLiteral("Mit freundlichen Grüßen"), 20, 12, 100);

  ChainListFooter(b, c.number);
}

}  // namespace

TDefaultLayoutSet PriceEnquiryLayouts() {
  TDefaultLayoutSet set;
  set.names << QStringLiteral("Lieferpreisanfrage.FDP");
  // The name is ignored because the set has one layout. The callback captures nothing, so it stays
  // valid after the set is copied or moved.
  set.build = [](const QString&, TWKLayoutForm& form) { BuildEnquiry(form); };
  return set;
}

}  // namespace print
