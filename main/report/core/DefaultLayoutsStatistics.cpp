/*
 * Builds the default layout of the sales statistics as a plain table with a total below it. One
 * pass over kColumns makes the heading and the field of each column, so the two cannot drift
 * apart. The x value left over from that loop then sets the length of the rules and the place of
 * the total. StatisticsListLayouts connects the file name with BuildStatisticsList.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Statistik.FRS";
const char* const kTitle = "Umsatzstatistik";

struct TColumn {
  const char* caption;
  const char* base;  // the record the field is read from; empty: the statistics record
  const char* field;
  double width;
  TPictureDataType type;
};

// The widths add up to 186 mm, so with the start at 1 the table ends at 187. Adding or widening a
// column shifts everything placed from x after the loop.
constexpr TColumn kColumns[] = {
    {"Datum", "", "Datum", 18, TPictureDataType::pftDate},
    {"Kunde", "", "DebKonto", 16, TPictureDataType::pftString},
    {"Name", "Kunden", "Bezeichn", 38, TPictureDataType::pftString},
    {"Projekt", "", "KommNr", 18, TPictureDataType::pftString},
    {"Konto", "", "Konto", 20, TPictureDataType::pftString},
    {"Bezeichnung", "", "Bez1", 46, TPictureDataType::pftString},
    {"Menge", "", "Menge", 14, TPictureDataType::pftDouble},
    {"EP", "", "EP", 16, TPictureDataType::pftDouble},
};

void BuildStatisticsList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Statistik"), false);
  report.reportTitle = S(kTitle);
  report.hasTitle = report.hasColumnHeader = report.hasDetail = report.hasSummary =
      report.hasPageFooter = true;
  const double left = 1;
  const double right = kBandWidth - 1;

  ListTitleBand(b, S(kTitle), left, right);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, {}, 5);
  double x = left;
  for (const TColumn& col : kColumns) {
    // The type alone decides alignment and kind of field: pftDouble columns get a right-aligned
    // heading and a masked amount, the others a text field that is told its type afterwards.
    const bool number = col.type == TPictureDataType::pftDouble;
    // One millimetre of each width is left free as the gap to the next column.
    b.Heading(head, col.caption, x, col.width - 1, number);
    if (number) {
      b.Amount(detail, {}, S(col.base), S(col.field), x, 0.5, col.width - 1, kQuantityMask, 0,
               kPt8);
    } else {
      TWKDBLabel& field =
          b.Field(detail, {}, S(col.base), S(col.field), x, 0.5, col.width - 1, kPt8);
      field.Datatype = col.type;
    }
    x += col.width;
  }
  b.Line(head, left, 6, x - left);

  TQRBand& summary = b.Band(TQRBandType::rbSummary, {}, 9);
  b.Line(summary, left, 1, x - left);
  // Menge times EP of every printed record, filled in by the print.
  b.Label(summary, QStringLiteral("Summe (Menge x EP)"), x - 80, 2.5, 48, kPt8, fsBold,
          TAlignment::taRightJustify);
  // The total ends 1 mm before x, at 186, which is also where the EP column ends. It has no base
  // or field, so its variable name is the only link to the value.
  b.Field(summary, QStringLiteral("Gesamtsumme"), {}, {}, x - 30, 2.5, 29, kPt8, fsBold,
          TAlignment::taRightJustify);

  ListPageFooter(b, left, right);
}

}  // namespace

TDefaultLayoutSet StatisticsListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kFile);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    // Any other name leaves the form untouched; there is no fallback layout.
    if (name.compare(S(kFile), Qt::CaseInsensitive) == 0) BuildStatisticsList(form);
  };
  return set;
}

}  // namespace print
