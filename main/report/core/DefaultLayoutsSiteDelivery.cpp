/*
 * Builds the default layout of the site delivery note: letterhead, customer address, data of the
 * note, positions and a line for the receipt signature. SiteDeliveryLayouts offers one file, and
 * its callback passes the form to Build, which creates the report, then the two page headers, then
 * the detail and footer bands. Headings and position fields both come from kColumns. The note
 * carries quantities and storage places but no prices.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const QString kHead = QStringLiteral("MasterDB");
// Base name for the position fields; the fields of the note itself, the address among them, use
// kHead.
const QString kPositions = QStringLiteral("Liefersch. Baustelle Positionen");
const QString kFirm = QStringLiteral("Firmenstamm");

// Each row holds the caption, the variable name, the field name, x, width and number mask. A null
// mask marks a column that is not a number, so here only Menge has one.
constexpr TLetterColumn kColumns[] = {
    {"Pos.", "Posnr", "Posnr", 15, 10, nullptr},
    {"Artikel", "PosKonto", "PosKonto", 26, 24, nullptr},
    {"Bezeichnung", "PosBez1", "PosBez1", 51, 70, nullptr},
    {"Menge", "Menge", "Menge", 122, 18, kQuantityMask},
    {"ME", "EM", "EM", 142, 10, nullptr},
    {"Lager", "LagerKeyL", "LagerKeyL", 153, 45, nullptr},
};

// Keeps the headings of the first and the following pages on one table.
void ColumnHeadings(TLayoutBuilder& b, TQRBand& band, double top) {
  LetterColumnHeadings(b, band, top, kColumns);
}

// Letterhead, the customer in the DIN 5008 window, the note's number, project, site and date.
void FirstPageHeader(TLayoutBuilder& b) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 118);
  b.Field(header, {}, kFirm, QStringLiteral("Name1"), X(110), Y(15), 80, kPt14, fsBold,
          TAlignment::taRightJustify);
  b.Field(header, {}, kFirm, QStringLiteral("Strasse"), X(110), Y(23), 80, kPt9, 0,
          TAlignment::taRightJustify);
  b.Field(header, {}, kFirm, QStringLiteral("Ort"), X(110), Y(27.5), 80, kPt9, 0,
          TAlignment::taRightJustify);
  const double inner = kAddressWindowLeft + 5;
  // The two arrays are read in parallel: entry i of the first is the variable name for field i of
  // the second. A line added to one must be added to the other at the same place, and the loop
  // bound raised.
  const char* address[] = {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse", "AdrOrt"};
  const char* fields[] = {"Anrede", "Bezeichn", "Branche", "Postfach", "Strasse", "Ort"};
  for (int i = 0; i < 6; ++i)
    b.Field(header, S(address[i]), kHead, S(fields[i]), X(inner),
            Y(kAddressWindowTop + 8 + i * Step(kPt10)), kAddressWindowWidth - 10, kPt10);
  const struct {
    const char* caption;
    const char* field;
  } info[] = {{"Lieferschein-Nr.:", "Lieferscheinnr"},
              {"Projekt-Nr.:", "Kommnr"},
              {"Baustelle:", "Baustelle"},
              {"Lieferdatum:", "Datum"}};
  // The info block starts at the height of the first address line but moves down in 9 point steps,
  // so its rows do not stay level with the 10 point address lines.
  double y = Y(kAddressWindowTop + 8);
  for (const auto& row : info) {
    b.Label(header, S(row.caption), X(kInfoBlockLeft), y, 30, kPt9);
    // The value begins 30 mm right of its caption, exactly where the caption's width ends. A
    // longer caption needs both numbers changed.
    b.Field(header, {}, kHead, S(row.field), X(kInfoBlockLeft + 30), y, 45, kPt9);
    y += Step(kPt9);
  }
  b.Label(header, QStringLiteral("Baustellenlieferschein"), X(20), Y(100), 100, kPt14, fsBold);
  b.Field(header, {}, kHead, QStringLiteral("Betr1"), X(20), Y(108), 150, kPt10);
  // The headings close the first header: they start at 114 mm on the page, after the subject at
  // 108 mm.
  ColumnHeadings(b, header, Y(114));
}

void FollowingPageHeader(TLayoutBuilder& b) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 16);
  b.Label(header, QStringLiteral("Baustellenlieferschein (Fortsetzung)"), 15, 2, 80, kPt10, fsBold);
  b.Field(header, {}, kHead, QStringLiteral("Lieferscheinnr"), 100, 2, 30, kPt10, fsBold);
  b.PageNumber(header, kBandWidth - 35, 2, 30);
  ColumnHeadings(b, header, 10);
}

void Build(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Baustellenlieferschein"), false);
  report.reportTitle = QStringLiteral("Baustellenlieferschein");
  report.hasPageHeader = report.hasDetail = report.hasPageFooter = true;
  FirstPageHeader(b);
  FollowingPageHeader(b);

  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 10);
  LetterColumnFields(b, position, kPositions, kColumns);
  // The second description line is not in kColumns, because that table yields one row of fields.
  // It repeats x 51 and width 70 of Bezeichnung by hand and must follow if that column moves.
  b.Field(position, QStringLiteral("PosBez2"), kPositions, QStringLiteral("PosBez2"), 51, 5, 70,
          kPt9);
  TQRBand& longText = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  // The base of the long text is set through the reference that Rich returns, as the call itself
  // passes it empty.
  b.Rich(longText, {}, {}, {}, 51, 0.5, 100).BaseName = QStringLiteral("Baustellenlieferschein");

  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 14);
  b.Line(footer, 15, 1, 183);
  b.Label(footer, QStringLiteral("Ware erhalten: ____________________"), 15, 4, 90, kPt9);
  b.PageNumber(footer, kBandWidth - 35, 4, 30);
}

}  // namespace

TDefaultLayoutSet SiteDeliveryLayouts() {
  TDefaultLayoutSet set;
  set.names << QStringLiteral("Baustellenlieferschein.FLB");
  // With a single layout in the set, the requested name is not looked at.
  set.build = [](const QString&, TWKLayoutForm& form) { Build(form); };
  return set;
}

}  // namespace print
