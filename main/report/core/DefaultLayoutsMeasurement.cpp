/*
 * Builds three print layouts for the measurements of a project: a priced list of positions, a
 * measurement list and a compilation of quantities. MeasurementLayouts hands out the file names
 * together with a build function; the name picks a row of one table, and the kind in that row
 * decides which columns and bands BuildMeasurementList adds. The band functions share one
 * TMasColumns, so captions, rows and sums take their places from the same millimetres. The
 * elements only carry areas, field names and variable names; the values come in when the layout is
 * printed.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The data areas the measurement print binds its data labels to.
const QString kProjectArea = QStringLiteral("Dokumente");
const QString kPositionArea = QStringLiteral("Position");

// kPositions adds prices but has neither measurement lines nor sum bands; the other two drop the
// prices and add both. kCompilation differs from kMeasurements in its bands only by the title
// number in front of each measurement line.
enum class TMasList { kPositions, kMeasurements, kCompilation };

// fileName is both the name offered to the chooser and the key the build function looks up, so a
// rename here takes effect in both places. title goes into both page headers, the report title and
// the report comment.
struct TMasLayout {
  const char* fileName;
  const char* title;
  TMasList kind;
};

// The file names the layout chooser finds for the three output types.
constexpr TMasLayout kMasLayouts[] = {
    {"Positionsliste.FDM", "Positionsliste", TMasList::kPositions},
    {"Aufmassliste.FDM", "Aufmaß", TMasList::kMeasurements},
    {"Massenzusammenstellung.FDM", "Massenzusammenstellung", TMasList::kCompilation},
};

// Band millimetres of the columns: number, text, quantity, unit; the list of positions adds the
// unit price and the total.
struct TMasColumns {
  // The text ends at 28 + 100 = 128, two millimetres before the quantity at 130, and the quantity
  // ends at 154 before the unit at 156. The price starts at 118, inside that text width, so the
  // band functions shorten the text wherever prices are printed.
  double number = 2, numberWidth = 24;
  double text = 28, textWidth = 100;
  double quantity = 130, quantityWidth = 24;
  double unit = 156, unitWidth = 12;
  double price = 118, priceWidth = 24;
  double total = kBandWidth - 28, totalWidth = 26;
};

// The address of the project, the list's title, its date and project on the right.
void FirstPageHeader(TLayoutBuilder& b, const TMasLayout& layout) {
  TQRBand& band = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 46);
  const double step = Step(kPt10);
  const struct {
    const char* name;
    const char* field;
  } lines[] = {{"AdrName1", "ANREDE"},   {"AdrName2", "BEZEICHN"},  {"AdrName3", "BRANCHE"},
               {"AdrName4", "POSTFACH"}, {"AdrStrasse", "STRASSE"}, {"AdrOrt", "ORT"}};
  // Only the address lines move with top. The project name and subject further down start at a
  // fixed 34, so another address line or a larger font has to be checked against that value.
  double top = 4;
  for (const auto& line : lines) {
    b.Field(band, S(line.name), kProjectArea, S(line.field), 2, top, 85, kPt10);
    top += step;
  }
  // The right block is 70 wide and ends two millimetres before the band's edge; the values start
  // 20 further in and, being 50 wide, end at the same place.
  const double right = kBandWidth - 72;
  b.Label(band, S(layout.title), right, 4, 70, kPt14, fsBold);
  // Derived from the step of the title's font, so that a larger title pushes the project number
  // and the date down with it.
  const double info = 4 + Step(kPt14) + 2;
  b.Label(band, QStringLiteral("Projekt:"), right, info, 18, kPt9);
  b.Field(band, QStringLiteral("ProjektNr"), kProjectArea, QStringLiteral("KEY"), right + 20, info,
          50, kPt9, fsBold);
  b.Label(band, QStringLiteral("Datum:"), right, info + Step(kPt9), 18, kPt9);
  // The print fills the date of its window in here.
  b.Label(band, QStringLiteral("DruckDatum"), right + 20, info + Step(kPt9), 50, kPt9);
  b.Field(band, QStringLiteral("ProjektBez"), kProjectArea, QStringLiteral("BEZEICHN"), 2, 34, 160,
          kPt10, fsBold);
  b.Field(band, QStringLiteral("AdrBetreff1"), kProjectArea, QStringLiteral("BETR1"), 2,
          34 + Step(kPt10), 160, kPt9);
}

// Has the same band type as the first header and is told apart by the role "2.PageHeader". It
// repeats the project number and name but leaves out address, subject and date.
void LaterPageHeader(TLayoutBuilder& b, const TMasLayout& layout) {
  TQRBand& band = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 12);
  b.Label(band, S(layout.title) + QStringLiteral(" (Fortsetzung)"), 2, 1, 100, kPt10, fsBold);
  b.Label(band, QStringLiteral("Projekt:"), kBandWidth - 72, 1, 18, kPt9);
  b.Field(band, QStringLiteral("ProjektNr"), kProjectArea, QStringLiteral("KEY"), kBandWidth - 52,
          1, 50, kPt9, fsBold);
  b.Field(band, QStringLiteral("ProjektBez"), kProjectArea, QStringLiteral("BEZEICHN"), 2,
          1 + Step(kPt10), 160, kPt9);
}

void ColumnHeader(TLayoutBuilder& b, const TMasColumns& c, bool prices) {
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  b.Heading(head, "Pos.-Nr.", c.number, c.numberWidth, false);
  // With prices the caption stops where the price column starts: 118 - 28 = 90 millimetres instead
  // of 100.
  b.Heading(head, "Bezeichnung", c.text, prices ? c.price - c.text : c.textWidth, false);
  if (prices) {
    b.Heading(head, "EP", c.price, c.priceWidth, true);
    b.Heading(head, "Menge", c.quantity + 12, c.quantityWidth - 12, true);
    b.Heading(head, "Gesamt", c.total, c.totalWidth, true);
  } else {
    b.Heading(head, "Menge", c.quantity, c.quantityWidth, true);
    b.Heading(head, "Einh.", c.unit, c.unitWidth, false);
  }
  // Starting at 2 and being 4 shorter than the band, the line keeps the same margin on both sides.
  b.Line(head, c.number, 6, kBandWidth - 2 * c.number);
}

// Fixes the data area and the font size for the amounts of this print, so that callers give only
// place, mask and, for the sums, a bold style.
TWKDBLabel& Number(TLayoutBuilder& b, TQRBand& band, const QString& varName, const QString& field,
                   double left, double top, double width, const char* mask, uint8_t style = 0) {
  return b.Amount(band, varName, kPositionArea, field, left, top, width, mask, style, kPt9);
}

void PositionBand(TLayoutBuilder& b, const TMasColumns& c, bool prices) {
  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 5);
  b.Field(position, QStringLiteral("PosNr"), kPositionArea, QStringLiteral("POSNR"), c.number, 0.5,
          c.numberWidth, kPt9);
  // The text keeps a gap of two millimetres before its neighbour: with prices it is 118 - 28 - 2 =
  // 88 wide, without them the full 100.
  b.Field(position, QStringLiteral("POSBEZ1"), kPositionArea, QStringLiteral("POSBEZ1"), c.text,
          0.5, prices ? c.price - c.text - 2 : c.textWidth, kPt9);
  if (prices) {
    Number(b, position, QStringLiteral("EPreis"), QStringLiteral("EPREIS"), c.price, 0.5,
           c.priceWidth, kPricedMask);
    Number(b, position, QStringLiteral("Menge"), QStringLiteral("MENGE01"), c.quantity, 0.5,
           c.quantityWidth - 8, kQuantityMask);
    b.Field(position, QStringLiteral("PosEinheit"), kPositionArea, QStringLiteral("EM"),
            c.quantity + c.quantityWidth - 7, 0.5, 9, kPt9);
    Number(b, position, QStringLiteral("Gesamt"), QStringLiteral("GESAMT"), c.total, 0.5,
           c.totalWidth, kPricedMask);
  } else {
    Number(b, position, QStringLiteral("Menge"), QStringLiteral("MENGE01"), c.quantity, 0.5,
           c.quantityWidth, kQuantityMask);
    b.Field(position, QStringLiteral("PosEinheit"), kPositionArea, QStringLiteral("EM"), c.unit,
            0.5, c.unitWidth, kPt9);
  }
}

// The measurement lines in a fixed-pitch font, so that the line sums stand in a column.
void LinesBand(TLayoutBuilder& b, const TMasColumns& c, bool compilation) {
  TQRBand& lines = b.Band(TQRBandType::rbDetail, QStringLiteral("MasBand"), 5);
  if (compilation)
    b.Field(lines, QStringLiteral("MasTitelNr"), kPositionArea, QStringLiteral("TITELNR"), c.number,
            0.5, c.numberWidth, kPt8);
  TWKRichText& text = b.Rich(lines, QStringLiteral("MasText"), QStringLiteral("Positions-Text"),
                             QStringLiteral("POSBEZ1"), c.text, 0.5, kBandWidth - c.text - 2);
  // Set on the element that Rich returns, so these two values replace whatever font the builder
  // gave it; the call has to come first.
  text.look.Font.name = QStringLiteral("Courier New");
  text.look.Font.height = kPt8;
}

// Used for the sum of a position and for the subtotal. Both bands hold labels with the same
// variable names, MasMenge and MasEinheit, so the role is what tells them apart.
void SumBand(TLayoutBuilder& b, const TMasColumns& c, const QString& role, const char* caption) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, role, 7);
  // 24 + 12 + 2 = 38 millimetres from 130 reach 168, the right edge of the unit column, so the
  // line covers quantity and unit.
  b.Line(band, c.quantity, 0.5, c.quantityWidth + c.unitWidth + 2);
  b.Label(band, S(caption), c.text, 1.5, c.quantity - c.text - 2, kPt9, fsBold,
          TAlignment::taRightJustify);
  Number(b, band, QStringLiteral("MasMenge"), QStringLiteral("MENGE01"), c.quantity, 1.5,
         c.quantityWidth, "#,###,###.##", fsBold);
  b.Field(band, QStringLiteral("MasEinheit"), kPositionArea, QStringLiteral("EM"), c.unit, 1.5,
          c.unitWidth, kPt9, fsBold);
}

void BuildMeasurementList(TWKLayoutForm& form, const TMasLayout& layout) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Aufmass"), false);
  report.reportTitle = S(layout.title);
  report.Comment = S(layout.title) + QStringLiteral(": Massen eines Projekts");
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const TMasColumns c;
  const bool prices = layout.kind == TMasList::kPositions;

  FirstPageHeader(b, layout);
  LaterPageHeader(b, layout);
  ColumnHeader(b, c, prices);
  ChainListLotAndTitle(b, c.number, c.numberWidth, c.text);
  PositionBand(b, c, prices);
  // Position rows of the priced list stand alone; for the other kinds the lines and both sums
  // follow as further detail bands.
  if (layout.kind != TMasList::kPositions) {
    LinesBand(b, c, layout.kind == TMasList::kCompilation);
    SumBand(b, c, QStringLiteral("MasPosSummary"), "Summe:");
    SumBand(b, c, QStringLiteral("MasRepSummary"), "Zwischensumme:");
  }

  ChainListFooter(b, c.number);
}

}  // namespace

// Names and builder run over the same table, so a new row is offered and buildable at once. The
// whole name is compared without regard to case: "aufmassliste.fdm" builds the measurement list,
// while an unknown name leaves the form as it was. The loop doesn't stop at a match, so file names
// must be unique.
TDefaultLayoutSet MeasurementLayouts() {
  TDefaultLayoutSet set;
  for (const TMasLayout& layout : kMasLayouts) set.names << S(layout.fileName);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    for (const TMasLayout& layout : kMasLayouts)
      if (name.compare(S(layout.fileName), Qt::CaseInsensitive) == 0)
        BuildMeasurementList(form, layout);
  };
  return set;
}

}  // namespace print
