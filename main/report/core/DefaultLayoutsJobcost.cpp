/*
 * Builds the layouts for job costing: three record tables, the target and actual comparison, three
 * disposition lists and the cost evaluation. Apart from the cost evaluation, the lists are put
 * together from the same parts: AddressHeader for the page header, Columns for headings and detail
 * row from a column table, and Sums for rows of totals where a list has them. The cost evaluation
 * places its elements singly and adds an expression for the total. JobcostLayouts ties the file
 * names to the builders, and the callback fills the form it is given.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kJournal = "Jour.FRB";
const char* const kProject = "Proj.FRB";
const char* const kCost = "Kost.FRB";
const char* const kTargetActual = "SollIst.FRB";
const char* const kDispo = "Dispo.FRB";
const char* const kDispoFrm = "FRMDispo.FRB";
const char* const kMatDispo = "MatDispo.FRB";
const char* const kCostEvaluation = "Nachkalk.FRN";

// The lists keep 3 free on both sides of the band; widths and rules are measured from these two
// edges.
constexpr double kLeft = 3;
constexpr double kRight = kBandWidth - 3;

// The page header every evaluation list shares: the project's address lines and subject lines,
// filled by the print by their names.
void AddressHeader(TLayoutBuilder& b, const QString& title) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, {}, 40);
  b.Label(header, title, kLeft, 1, 120, kPt14, fsBold);
  b.Date(header, kRight - 40, 3, 40);
  const char* const address[] = {"BelProjNr",   "BelKdnName",    "BelKdnName1", "BelKdnName2",
                                 "BelKdnName3", "BelKdnStrasse", "BelKdnOrt"};
  double top = 9;
  for (const char* name : address) {
    b.Field(header, S(name), {}, {}, kLeft, top, 90, kPt9);
    // Half a unit less than the normal step, which packs the seven address lines closer in the
    // band of 40. The subject lines use the same step, so both blocks run level.
    top += Step(kPt9) - 0.5;
  }
  top = 9;
  for (int i = 1; i <= 5; ++i) {
    b.Field(header, QStringLiteral("BelBtr%1").arg(i), {}, {}, 100, top, 90, kPt9);
    top += Step(kPt9) - 0.5;
  }
}

// A column needs a varName or a field, and the one not used must be an empty string. If both are
// given, the varName becomes the designation and the field still supplies the value's source.
struct TColumn {
  const char* heading;
  const char* varName;  // filled by the print
  const char* field;    // else read from the record source
  double width;
  bool amount;
};

void Columns(TLayoutBuilder& b, TQRBand& head, TQRBand& detail, const QString& base,
             std::span<const TColumn> columns) {
  // The columns are laid side by side from kLeft. Each element is 2 narrower than its column,
  // which makes the gap: a first column of 20 fills 3 to 21 and the second starts at 23.
  double x = kLeft;
  for (const TColumn& c : columns) {
    b.Heading(head, c.heading, x, c.width - 2, c.amount);
    // Without a varName the field name doubles as the designation. ProjektNr is thus named
    // ProjektNr and read from the base, while BelDatum, which has no field, gets neither source
    // nor field and is left to the print.
    const QString var = S(c.varName), field = S(c.field);
    const QString from = field.isEmpty() ? QString() : base;
    if (c.amount)
      b.Amount(detail, var.isEmpty() ? field : var, from, field, x, 0.5, c.width - 2, kQuantityMask,
               0, kPt9);
    else
      b.Field(detail, var.isEmpty() ? field : var, from, field, x, 0.5, c.width - 2, kPt9);
    x += c.width;
  }
  // After the loop x is the right end of the last column, so the rule is as long as the table, 188
  // for the record tables.
  b.Line(head, kLeft, 6, x - kLeft);
}

// A summary band of amounts filled by the print, in a row from left.
void Sums(TLayoutBuilder& b, TQRBand& band, std::span<const char* const> names, double left,
          double width, double top) {
  double x = left;
  for (const char* name : names) {
    b.Amount(band, S(name), {}, {}, x, top, width - 2, kQuantityMask, fsBold, kPt9);
    x += width;
  }
}

// Journal, project and cost table: the journal's records, the booked totals at the end; the cost
// table with the subtotal band of one account.
void BuildTable(TWKLayoutForm& form, const char* title, bool accountSubtotal) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Belege"), false);
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasSummary =
      report.hasPageFooter = true;
  report.reportTitle = S(title);
  AddressHeader(b, S(title));
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, QStringLiteral("Detail"), 5);
  // The widths come to 188, so the table ends at 191. The date is the one column the print fills;
  // the others are read from "Belege".
  constexpr TColumn kColumns[] = {
      {"Datum", "BelDatum", "", 20, false},
      {"Projekt", "", "ProjektNr", 20, false},
      {"Art", "", "Kennung", 10, false},
      {"Konto", "", "KontoNr", 22, false},
      {"Bezeichnung", "", "KtoBez1", 50, false},
      {"Menge", "", "Menge", 20, true},
      {"Einzelpreis", "", "Einzelpreis", 22, true},
      {"Gesamt", "", "GesamtPreis", 24, true},
  };
  Columns(b, head, detail, QStringLiteral("Belege"), kColumns);
  // Only the cost table asks for this band; journal and project pass false.
  if (accountSubtotal) {
    TQRBand& sub = b.Band(TQRBandType::rbDetail, QStringLiteral("ZwSummary"), 6);
    b.Line(sub, kLeft, 0.5, kRight - kLeft);
    b.Label(sub, QStringLiteral("Summe Konto"), kLeft, 1, 40, kPt9, fsBold);
  }
  TQRBand& summary = b.Band(TQRBandType::rbSummary, {}, 14);
  const char* const labels[] = {"Lohn", "Material", "Fremdl.", "Geräte", "Sonstiges", "Stunden"};
  const char* const names[] = {"BelLohn", "BelMat", "BelFrm", "BelGer", "BelSon", "BelZeit"};
  // The step of 30 and the width of 28 match what Sums does with a width of 30, so each caption
  // stands right above its amount. Index 2, "Fremdl.", starts at 63 in both rows. Labels and names
  // must keep the same order and number.
  for (int i = 0; i < 6; ++i)
    b.Label(summary, S(labels[i]), kLeft + 30 * i, 1, 28, kPt8, fsBold, TAlignment::taRightJustify);
  Sums(b, summary, names, kLeft, 30, 6);
  ListPageFooter(b, kLeft, kRight);
}

void BuildTargetActual(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Positionen"), false);
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasSummary =
      report.hasPageFooter = true;
  report.reportTitle = QStringLiteral("Soll-Ist-Vergleich");
  AddressHeader(b, QStringLiteral("Soll-Ist-Vergleich"));
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, QStringLiteral("Detail"), 5);
  // Position number and text come from the record source, the six comparison values from the
  // print.
  constexpr TColumn kColumns[] = {
      {"Pos.", "", "POSNR", 18, false},
      {"Bezeichnung", "", "POSBEZ1", 48, false},
      {"Angeboten", "BelSIAngGes", "", 24, true},
      {"Berechnet", "BelSIRechGes", "", 24, true},
      {"Gebucht", "BelSIGebGes", "", 24, true},
      {"Differenz", "BelSIDiffGes", "", 24, true},
      {"Std. Ang.", "BelSIAngZeit", "", 16, true},
      {"Std. Geb.", "BelSIGebZeit", "", 16, true},
  };
  Columns(b, head, detail, QStringLiteral("Positionen"), kColumns);
  TQRBand& summary = b.Band(TQRBandType::rbSummary, {}, 20);
  b.Line(summary, kLeft, 0.5, kRight - kLeft);
  b.Label(summary, QStringLiteral("Summe"), kLeft, 1.5, 40, kPt9, fsBold);
  const char* const sums[] = {"BelSISumAngGes", "BelSISumRechGes", "BelSISumGebGes",
                              "BelSISumDiffGes"};
  // The offset 66 is the width of the first two columns, 18 + 48, and 24 is the width of the four
  // amount columns, so each sum falls under its own column. Changing a width in the table means
  // changing these numbers too.
  Sums(b, summary, sums, kLeft + 66, 24, 1.5);
  b.Label(summary, QStringLiteral("ohne Position gebucht"), kLeft, 7.5, 60, kPt9);
  const char* const withoutPosition[] = {"BelSISumGebGesNP"};
  // 114 is 66 + 2 * 24, the start of the third amount column, so this value stands under
  // "Gebucht".
  Sums(b, summary, withoutPosition, kLeft + 114, 24, 7.5);
  ListPageFooter(b, kLeft, kRight);
}

void BuildDisposition(TWKLayoutForm& form, const char* title) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Belege"), false);
  report.hasPageHeader = report.hasColumnHeader = report.hasDetail = report.hasSummary =
      report.hasPageFooter = true;
  report.reportTitle = S(title);
  AddressHeader(b, S(title));
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, QStringLiteral("Detail"), 5);
  constexpr TColumn kColumns[] = {
      {"Artikel", "BelDPArtikelNr", "", 24, false},
      {"Bezeichnung", "BelDPBezeichnung1", "", 52, false},
      {"Einh.", "BelDPEinheit", "", 12, false},
      {"Menge", "BelDPMenge", "", 18, true},
      {"Berechnet", "BelDPMengeAuf", "", 18, true},
      {"Gebucht", "BelDPMengeBuc", "", 18, true},
      {"Preis", "BelDPEPreis", "", 20, true},
      {"Gesamt", "BelDPGPreis", "", 22, true},
  };
  // No record source is passed because each of these columns has a varName and no field. A column
  // that reads a field would need a base here.
  Columns(b, head, detail, {}, kColumns);
  ListPageFooter(b, kLeft, kRight);
}

// The cost evaluation: the page headers with the address block that closes up, the group
// header, the booking row, a running total and the summary.
void BuildCostEvaluation(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Nachkalk"), false);
  report.hasPageHeader = report.hasDetail = report.hasSummary = report.hasPageFooter = true;
  report.reportTitle = QStringLiteral("Nachkalkulation");
  // The first character tells the roles apart: 'P' is the first page with a band of 44, '2' the
  // following pages with 12. Both get title and date, and the continue below keeps the address and
  // subject lines off the following pages.
  for (const char* role : {"PageHeader", "2.PageHeader"}) {
    TQRBand& header = b.Band(TQRBandType::rbPageHeader, S(role), role[0] == 'P' ? 44 : 12);
    b.Label(header, QStringLiteral("Nachkalkulation"), kLeft, 1, 100, kPt14, fsBold);
    b.Date(header, kRight - 40, 3, 40);
    if (role[0] != 'P') continue;
    // Each line has a designation as well as a field of "Projekt", unlike the address in
    // AddressHeader, which is bound by name only.
    const std::pair<const char*, const char*> address[] = {
        {"AdrName1", "ANREDE"},   {"AdrName2", "BEZEICHN"},  {"AdrName3", "BRANCHE"},
        {"AdrName4", "POSTFACH"}, {"AdrStrasse", "STRASSE"}, {"AdrOrt", "ORT"}};
    double top = 9;
    for (const auto& [name, field] : address) {
      b.Field(header, S(name), QStringLiteral("Projekt"), S(field), kLeft, top, 90, kPt9);
      top += Step(kPt9);
    }
    top = 9;
    for (int i = 1; i <= 5; ++i) {
      b.Field(header, QStringLiteral("AdrBetreff%1").arg(i), QStringLiteral("Projekt"),
              QStringLiteral("BETR%1").arg(i), 100, top, 90, kPt9);
      top += Step(kPt9);
    }
  }
  TQRBand& group = b.Band(TQRBandType::rbDetail, QStringLiteral("Gruppenkopf"), 6);
  b.Label(group, QStringLiteral("Gruppe"), kLeft, 1, 120, kPt9, fsBold);
  TQRBand& pos = b.Band(TQRBandType::rbDetail, QStringLiteral("NachkalkPos"), 5);
  // The rows are read from "Nachkalkulation", whereas the report itself is created with
  // "Nachkalk"; the two strings are not interchangeable.
  const QString base = QStringLiteral("Nachkalkulation");
  b.Field(pos, QStringLiteral("Datum"), base, QStringLiteral("Datum"), kLeft, 0.5, 20, kPt9);
  b.Field(pos, QStringLiteral("KontoNr"), base, QStringLiteral("KontoNr"), kLeft + 22, 0.5, 22,
          kPt9);
  b.Field(pos, QStringLiteral("KtoBez1"), base, QStringLiteral("KtoBez1"), kLeft + 46, 0.5, 60,
          kPt9);
  b.Amount(pos, QStringLiteral("SummeMenge"), base, QStringLiteral("Menge"), kLeft + 108, 0.5, 20,
           kQuantityMask, 0, kPt9);
  // The designation SummeGesamt is what the formula of the total refers to, so renaming it here
  // means changing the formula as well. The field behind it is Gesamtpreis.
  b.Amount(pos, QStringLiteral("SummeGesamt"), base, QStringLiteral("Gesamtpreis"), kLeft + 130,
           0.5, 24, kQuantityMask, 0, kPt9);
  TQRBand& summary = b.Band(TQRBandType::rbSummary, QStringLiteral("NachkalkSumme"), 8);
  b.Line(summary, kLeft, 0.5, kRight - kLeft);
  b.Label(summary, QStringLiteral("Summe"), kLeft, 1.5, 40, kPt9, fsBold);
  // The expression is added to the form directly and not through the builder, so type, format and
  // size have to be set by hand.
  TWKExpr& total = form.AddElement<TWKExpr>(summary, QStringLiteral("WKExpr1"));
  total.Formel = QStringLiteral("SummeGesamt");
  total.VarName = QStringLiteral("GesamtSumme");
  total.Datatype = TPictureDataType::pftDouble;
  total.Format = S(kQuantityMask);
  // The values are height, left, top and width in this order. Left kLeft + 130 and width 24 repeat
  // the row's amount, which puts the total below it.
  total.size = TQRSize{TLayoutBuilder::LineHeight(kPt9), kLeft + 130, 1.5, 24};
  ListPageFooter(b, kLeft, kRight);
}

}  // namespace

TDefaultLayoutSet JobcostLayouts() {
  TDefaultLayoutSet set;
  for (const char* name :
       {kJournal, kProject, kCost, kTargetActual, kDispo, kDispoFrm, kMatDispo, kCostEvaluation})
    set.names << S(name);
  // The names differ from one another, so at most one of the tests holds and the form is filled
  // once. A name that matches none leaves it untouched. A new layout needs an entry in the list
  // above and a test here.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    const auto is = [&name](const char* file) {
      return name.compare(S(file), Qt::CaseInsensitive) == 0;
    };
    if (is(kJournal)) BuildTable(form, "Journaltabelle", false);
    if (is(kProject)) BuildTable(form, "Projekttabelle", false);
    if (is(kCost)) BuildTable(form, "Kostentabelle", true);
    if (is(kTargetActual)) BuildTargetActual(form);
    if (is(kDispo)) BuildDisposition(form, "Dispoliste Material");
    if (is(kDispoFrm)) BuildDisposition(form, "Dispoliste Fremdleistungen");
    if (is(kMatDispo)) BuildDisposition(form, "Material Soll-Ist");
    if (is(kCostEvaluation)) BuildCostEvaluation(form);
  };
  return set;
}

}  // namespace print
