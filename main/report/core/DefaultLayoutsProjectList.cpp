#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The project list print lists its "P" layouts of the area.
const char* const kProjectListFile = "Projektliste.FRP";
const char* const kArea = "Projektübersicht";

struct TColumn {
  const char* caption;
  const char* base;  // "Projekt" the project, "Kunden" its customer, "" filled by the print
  const char* field;
  double width;
  bool amount;
};

// The print fills "GesamtBetrag" (the project's total) and "GesamtSumme" (the running total) by
// their designation; their field names only name them.
constexpr TColumn kColumns[] = {
    {"Projekt", "Projekt", "KEY", 22, false},         {"Datum", "Projekt", "DATUM", 20, false},
    {"Kunde", "Projekt", "KONTO", 20, false},         {"Name", "Kunden", "Bezeichn", 44, false},
    {"Baustelle", "Projekt", "BAUSTELLE", 36, false}, {"Betrag", "", "GesamtBetrag", 26, true},
    {"Summe", "", "GesamtSumme", 26, true},
};

void BuildProjectList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(S(kArea), false);
  report.reportTitle = QStringLiteral("Projektliste");
  report.hasTitle = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const double left = 5;
  const double right = kBandWidth - 3;

  TQRBand& title = b.Band(TQRBandType::rbTitle, {}, 12);
  b.Label(title, QStringLiteral("Projektübersicht"), left, 2, 120, kPt14, fsBold);
  b.Date(title, right - 40, 4, 40);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, {}, 5);
  double x = left;
  for (const TColumn& col : kColumns) {
    const TAlignment align = col.amount ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    const QString varName = col.base[0] == 0 ? S(col.field) : QString();
    b.Label(head, S(col.caption), x, 1, col.width - 2, kPt9, fsBold, align);
    b.Field(detail, varName, S(col.base), S(col.field), x, 0.5, col.width - 2, kPt9, 0, align);
    x += col.width;
  }
  b.Line(head, left, 6, right - left);

  // The running total at the foot of every page: what the list has summed up to there.
  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 13);
  b.Line(footer, left, 1, right - left);
  b.Label(footer, QStringLiteral("Gesamtsumme:"), x - 26 - 40, 2.5, 38, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Field(footer, QStringLiteral("GesamtSumme"), {}, QStringLiteral("GesamtSumme"), x - 26, 2.5, 24,
          kPt9, fsBold, TAlignment::taRightJustify);
  b.PageNumber(footer, right - 30, 8, 30);
}

}  // namespace

TDefaultLayoutSet ProjectListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kProjectListFile);
  set.build = [](const QString&, TWKLayoutForm& form) { BuildProjectList(form); };
  return set;
}

}  // namespace print
