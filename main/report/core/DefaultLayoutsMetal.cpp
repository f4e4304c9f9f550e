/*
 * Builds the metal list, which shows weight and area per unit and per row for positions and their
 * parts-list materials. MetalLayouts offers one file name and a function that calls
 * BuildMetalList, which adds headers, lot and title, position, long text, parts line, subtotal and
 * footer in turn. Per-unit figures are bound to article fields, while the row figures are formulas
 * that refer to other labels by name. Those names are therefore part of the logic: a label and the
 * formula reading it have to be changed together.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The data areas the metal list binds its data labels to.
const QString kProjectArea = QStringLiteral("Positionen");
// Differs from the project's area "Positionen" by two letters only; a mix-up compiles and shows up
// only as wrong or missing data in the print.
const QString kPositionArea = QStringLiteral("Position");
const QString kPartsArea = QStringLiteral("Stückliste");
const QString kArticleArea = QStringLiteral("Artikel");

// Three decimals for weights and areas, both the bound figures and the computed ones; the
// quantities of the positions use the two-decimal mask below.
constexpr const char* kWeightMask = "######.###";
constexpr const char* kCountMask = "#######.##";

// The columns, in band millimetres: number, text, status, quantity, unit, weight and area per
// unit, weight and area of the row.
struct TMetalColumns {
  // The four figure columns stand 18 apart (128, 146, 164, 182) and are 16 wide, which leaves two
  // millimetres between neighbours. The status ends at 71 + 18 = 89, just before the quantity at
  // 90.
  double number = 2, numberWidth = 22;
  double text = 25, textWidth = 45;
  double status = 71, statusWidth = 18;
  double quantity = 90, quantityWidth = 22;
  double unit = 114, unitWidth = 12;
  double weight = 128, area = 146, rowWeight = 164, rowArea = 182, figureWidth = 16;
};

// A computed field: the layout's formula over the values printed before it in the row.
TWKExpr& Computed(TWKLayoutForm& form, TQRBand& band, const QString& name, const QString& varName,
                  const QString& formula, double left, double width) {
  // name identifies the element in the form, whereas varName is the name of its value, so the two
  // are passed separately.
  TWKExpr& expr = form.AddElement<TWKExpr>(band, name);
  expr.VarName = varName;
  expr.Formel = formula;
  expr.Format = S(kWeightMask);
  expr.Datatype = TPictureDataType::pftDouble;
  expr.look.Alignment = TAlignment::taRightJustify;
  expr.look.AutoSize = false;
  expr.look.ParentFont = false;
  expr.look.Transparent = true;
  expr.look.WordWrap = false;
  expr.look.Font.height = kPt9;
  // The order of the values is height, left, top, width, not the left, top, width order of the
  // builder's calls.
  expr.size = TQRSize{TLayoutBuilder::LineHeight(kPt9), left, 0.5, width};
  return expr;
}

// Places the amount at the common row top of 0.5 in nine point, the same as Computed, so that
// bound and computed figures share a line.
TWKDBLabel& Figure(TLayoutBuilder& b, TQRBand& band, const QString& varName, const QString& area,
                   const QString& field, double left, double width, const char* mask) {
  return b.Amount(band, varName, area, field, left, 0.5, width, mask, 0, kPt9);
}

// The article's weight and area per unit (figure + "Gewicht", figure + "Flaeche") and both times
// the row's quantity (row + "KG", row + "QM").
void WeightAndArea(TLayoutBuilder& b, TWKLayoutForm& form, TQRBand& band, const QString& figure,
                   const QString& row, const QString& quantity, const TMetalColumns& c) {
  // Each name is built once and used for both the label and the formula, so the two can't drift
  // apart.
  const QString weight = figure + QStringLiteral("Gewicht");
  const QString area = figure + QStringLiteral("Flaeche");
  Figure(b, band, weight, kArticleArea, QStringLiteral("Werks_Gewicht1"), c.weight, c.figureWidth,
         kWeightMask);
  Figure(b, band, area, kArticleArea, QStringLiteral("Werks_Flaeche1"), c.area, c.figureWidth,
         kWeightMask);
  // For the parts line (figure "Stk", row "Stk") this gives the element WKExprStkKG with the
  // variable StkKG and the formula "@StkGESMenge*StkGewicht". For a position the row prefix is
  // empty, which gives WKExprKG, KG and "@DB2_MENGE01*PosGewicht".
  Computed(form, band, QStringLiteral("WKExpr") + row + QStringLiteral("KG"),
           row + QStringLiteral("KG"), quantity + QLatin1Char('*') + weight, c.rowWeight,
           c.figureWidth);
  Computed(form, band, QStringLiteral("WKExpr") + row + QStringLiteral("QM"),
           row + QStringLiteral("QM"), quantity + QLatin1Char('*') + area, c.rowArea,
           c.figureWidth);
}

// Shared by both page headers, which differ in title and band height. The project line follows
// from the step of the title's font, so it moves when that font changes.
void ProjectLines(TLayoutBuilder& b, TQRBand& band, const QString& title, double top) {
  b.Label(band, title, 2, top, 90, kPt14, fsBold);
  b.Date(band, kBandWidth - 42, top + 1.5, 40);
  const double line = top + Step(kPt14) + 1;
  b.Label(band, QStringLiteral("Projekt:"), 2, line, 18, kPt9);
  b.Field(band, QStringLiteral("ProjektNr"), kProjectArea, QStringLiteral("KEY"), 20, line, 25,
          kPt9, fsBold);
  b.Field(band, QStringLiteral("ProjektBez"), kProjectArea, QStringLiteral("BEZEICHN"), 46, line,
          80, kPt9);
}

void BuildMetalList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Metall"), false);
  report.reportTitle = QStringLiteral("Metallliste");
  report.Comment = QStringLiteral("Metallliste: Gewichte und Flächen der Materialien");
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const TMetalColumns c;

  // Page 1 names the project and its subject; later pages only the project.
  TQRBand& first = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 20);
  ProjectLines(b, first, QStringLiteral("Metallliste"), 1);
  // Repeats the arithmetic of ProjectLines for a top of 1 and adds one nine-point step, which puts
  // the subject directly under the project's name. A change of spacing there has to be made here
  // too.
  b.Field(first, QStringLiteral("Betreff1"), kProjectArea, QStringLiteral("BETR1"), 46,
          1 + Step(kPt14) + 1 + Step(kPt9), 120, kPt9);
  TQRBand& later = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 14);
  ProjectLines(b, later, QStringLiteral("Metallliste (Fortsetzung)"), 1);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  b.Heading(head, "Pos./Art.-Nr.", c.number, c.numberWidth, false);
  // Spans text and status, 45 + 18 = 63 millimetres from 25 to 88, since the status has no caption
  // of its own.
  b.Heading(head, "Bezeichnung", c.text, c.textWidth + c.statusWidth, false);
  b.Heading(head, "Menge", c.quantity, c.quantityWidth, true);
  b.Heading(head, "Einh.", c.unit, c.unitWidth, false);
  b.Heading(head, "kg/Einh.", c.weight, c.figureWidth, true);
  b.Heading(head, "m²/Einh.", c.area, c.figureWidth, true);
  b.Heading(head, "kg", c.rowWeight, c.figureWidth, true);
  b.Heading(head, "m²", c.rowArea, c.figureWidth, true);
  b.Line(head, c.number, 6, kBandWidth - 2 * c.number);

  ChainListLotAndTitle(b, c.number, c.numberWidth, c.text);

  // A material position shows its own figures; a service only its number and text, its
  // materials follow as parts-list rows.
  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 5);
  b.Field(position, QStringLiteral("PosNr"), kPositionArea, QStringLiteral("POSNR"), c.number, 0.5,
          c.numberWidth, kPt9);
  b.Field(position, QStringLiteral("POSBEZ1"), kPositionArea, QStringLiteral("POSBEZ1"), c.text,
          0.5, c.textWidth, kPt9);
  b.Field(position, QStringLiteral("StatAnz"), kPositionArea, QStringLiteral("StatAnz"), c.status,
          0.5, c.statusWidth, kPt7);
  Figure(b, position, QStringLiteral("MENGE"), kPositionArea, QStringLiteral("MENGE01"), c.quantity,
         c.quantityWidth, kCountMask);
  b.Field(position, QStringLiteral("PosEinheit"), kPositionArea, QStringLiteral("EM"), c.unit, 0.5,
          c.unitWidth, kPt9);
  // The row prefix is empty here and "Stk" in the parts line, which keeps the variables of the two
  // bands distinct.
  WeightAndArea(b, form, position, QStringLiteral("Pos"), {}, QStringLiteral("@DB2_MENGE01"), c);

  TQRBand& longText = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  // Runs from 25 to the right edge of the quantity column at 112, which leaves the unit and figure
  // columns free.
  b.Rich(longText, QStringLiteral("PosLangtext"), QStringLiteral("Positions-Text"),
         QStringLiteral("POSBEZ1"), c.text, 0.5, c.quantity + c.quantityWidth - c.text);

  // One material of a parts list with its quantity for the whole position.
  TQRBand& line = b.Band(TQRBandType::rbDetail, QStringLiteral("STKPosition"), 5);
  // Indented by three and narrowed by three: it starts at 5 and still ends at 24 like the position
  // number above it.
  b.Field(line, QStringLiteral("StkKonto"), kPartsArea, QStringLiteral("Konto"), c.number + 3, 0.5,
          c.numberWidth - 3, kPt8);
  b.Field(line, QStringLiteral("StkBezeichnung"), kPartsArea, QStringLiteral("Bez1"), c.text, 0.5,
          c.textWidth + c.statusWidth, kPt9);
  // Bound to no area or field, so the print has to supply the value under the name StkGESMenge.
  // The weight and area formulas of this band read that same name.
  TWKDBLabel& quantity = b.Field(line, QStringLiteral("StkGESMenge"), {}, {}, c.quantity, 0.5,
                                 c.quantityWidth, kPt9, 0, TAlignment::taRightJustify);
  quantity.Datatype = TPictureDataType::pftDouble;
  quantity.Caption.clear();
  b.Field(line, QStringLiteral("StkEinheit"), kPartsArea, QStringLiteral("Einheit"), c.unit, 0.5,
          c.unitWidth, kPt9);
  WeightAndArea(b, form, line, QStringLiteral("Stk"), QStringLiteral("Stk"),
                QStringLiteral("@StkGESMenge"), c);

  // The weight and area of the position's materials.
  TQRBand& subtotal = b.Band(TQRBandType::rbDetail, QStringLiteral("ZwSummary"), 7);
  // Starts at the row weight and stops two millimetres before the band's edge, so it covers just
  // the two columns that are summed.
  b.Line(subtotal, c.rowWeight, 0.5, kBandWidth - c.rowWeight - c.number);
  b.Label(subtotal, QStringLiteral("Summe Gewicht und Fläche:"), c.text, 1.5, c.weight - c.text - 2,
          kPt9, fsBold, TAlignment::taRightJustify);
  // The first entry spells out std::pair because the type of the list is deduced from it; the
  // second is then converted. Each sum takes the left edge and width of its column and, having no
  // field, is found by its variable name.
  for (const auto& [varName, left] :
       {std::pair{"StkGESKG", c.rowWeight}, {"StkGESQM", c.rowArea}}) {
    TWKDBLabel& sum = b.Field(subtotal, S(varName), {}, {}, left, 1.5, c.figureWidth, kPt9, fsBold,
                              TAlignment::taRightJustify);
    sum.Caption.clear();
  }

  ChainListFooter(b, c.number);
}

}  // namespace

// The set holds a single name, so the build function ignores the one it is given and builds the
// metal list for any name. A second name in the set would need a comparison here.
TDefaultLayoutSet MetalLayouts() {
  TDefaultLayoutSet set;
  set.names << QStringLiteral("Metallliste.FRM");
  set.build = [](const QString&, TWKLayoutForm& form) { BuildMetalList(form); };
  return set;
}

}  // namespace print
