/*
 * Builds the lists of open items and of payment history, each for debtors and creditors. A row of
 * kKinds gives file name, data area and title, and its history flag selects the column table and
 * the table of sums. BuildOpenItemList walks the columns once and puts caption, field and matching
 * sum at the same place in three separate bands. Layout changes are thus mostly made in the
 * tables, not in the code.
 */
#include <span>

#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// kind decides alignment, data type and which builder call creates the field. field is also the
// key by which a sum finds its column.
struct TColumn {
  const char* caption;
  const char* field;
  double width;
  enum { Text, Date, Amount } kind;
};

// The widths add up to 186, so the table runs from 3 to 189. Each cell is printed two narrower
// than its column, which makes the gap.
constexpr TColumn kItemColumns[] = {
    {"Konto", "Konto", 16, TColumn::Text},
    {"Name", "Name", 44, TColumn::Text},
    {"Belegdatum", "Belegdatum", 20, TColumn::Date},
    {"Beleg-Nr.", "BelegNr", 22, TColumn::Text},
    {"Brutto", "Brutto1", 28, TColumn::Amount},
    {"Bezahlt", "Bezahlt", 28, TColumn::Amount},
    {"noch offen", "Nochoffen", 28, TColumn::Amount},
};
constexpr TColumn kHistoryColumns[] = {
    {"Konto", "Konto", 16, TColumn::Text},
    {"Beleg-Nr.", "BelegNr", 22, TColumn::Text},
    {"Belegdatum", "BelegDatum", 20, TColumn::Date},
    {"Zahldatum", "Zahldatum", 20, TColumn::Date},
    {"Betrag", "Betrag", 26, TColumn::Amount},
    {"Bezahlt", "Bezahlt", 26, TColumn::Amount},
    {"Skonto", "SkontoWert", 22, TColumn::Amount},
    {"noch offen", "nochOffen", 26, TColumn::Amount},
};

// The sums the print writes into the summary band, under the columns they add up.
struct TSum {
  // column has to equal the field of a column exactly, including case: "Nochoffen" here, but
  // "nochOffen" in the history. A sum without a match is left out silently.
  const char* varName;
  const char* column;
};
constexpr TSum kItemSums[] = {
    {"BruttoSumme", "Brutto1"}, {"BezahltSumme", "Bezahlt"}, {"OffenSumme", "Nochoffen"}};
constexpr TSum kHistorySums[] = {
    {"BruttoSumme", "Betrag"}, {"BezahltSumme", "Bezahlt"}, {"SkontoSumme", "SkontoWert"}};

struct TListKind {
  // file is offered to the user and looked up again when building; area serves as the report's
  // area and as the data area of every bound column.
  const char* file;
  const char* area;
  const char* title;
  bool history;
};
constexpr TListKind kKinds[] = {
    {"OP_DEB.FRO", "OffenePosten", "Offene Posten Debitoren", false},
    {"OP_KRE.FRO", "OffenePosten", "Offene Posten Kreditoren", false},
    {"OPH_DEB.FRO", "OPHistorie", "Zahlungshistorie Debitoren", true},
    {"OPH_KRE.FRO", "OPHistorie", "Zahlungshistorie Kreditoren", true},
};

// Returns the band it was given, so it can wrap a Band call. Name and role are separate: the row
// band has the role OPPosition but the name Position.
TQRBand& Named(TQRBand& band, const char* name) {
  band.SetName(S(name));
  return band;
}

void BuildOpenItemList(TWKLayoutForm& form, const TListKind& kind) {
  TLayoutBuilder b(form);
  const QString area = S(kind.area);
  TWKQuickRep& report = b.Report(area, false);
  report.reportTitle = S(kind.title);
  report.hasPageHeader = report.hasDetail = true;
  const double left = 3;
  const double right = kBandWidth - 3;
  // The two arrays differ in length and therefore in type; the explicit spans give both branches a
  // common one.
  const std::span<const TColumn> columns = kind.history ? std::span<const TColumn>(kHistoryColumns)
                                                        : std::span<const TColumn>(kItemColumns);
  const std::span<const TSum> sums =
      kind.history ? std::span<const TSum>(kHistorySums) : std::span<const TSum>(kItemSums);

  TQRBand& page = Named(b.Band(TQRBandType::rbPageHeader, {}, 10), "PageHeader");
  b.Label(page, S(kind.title), left, 1, 120, kPt14, fsBold);
  b.Date(page, right - 40, 1, 40);
  b.PageNumber(page, right - 30, 5, 30);

  // The steps of the list, one detail band each, which the print swaps in.
  TQRBand& intro = Named(b.Band(TQRBandType::rbDetail, {}, 8), "Vortext");
  b.Label(intro,
          kind.history ? QStringLiteral("Zahlungen und Ausbuchungen der Posten")
                       : QStringLiteral("Nicht ausgeglichene Rechnungen"),
          left, 2, 120, kPt10);

  // Head, row and summary band are created before the loop because each column adds to them in the
  // same pass.
  TQRBand& head =
      Named(b.Band(TQRBandType::rbDetail, QStringLiteral("OPPosHeader"), 7), "OPPosHeader");
  TQRBand& position =
      Named(b.Band(TQRBandType::rbDetail, QStringLiteral("OPPosition"), 5), "Position");
  TQRBand& summary =
      Named(b.Band(TQRBandType::rbDetail, QStringLiteral("OPSummary"), 12), "OPSummary");
  double x = left;
  for (const TColumn& col : columns) {
    const bool amount = col.kind == TColumn::Amount;
    const TAlignment align = amount ? TAlignment::taRightJustify : TAlignment::taLeftJustify;
    b.Label(head, S(col.caption), x, 1, col.width - 2, kPt9, fsBold, align);
    if (amount) {
      b.Amount(position, {}, area, S(col.field), x, 0.5, col.width - 2, kQuantityMask, 0, kPt9);
    } else {
      TWKDBLabel& field = b.Field(position, {}, area, S(col.field), x, 0.5, col.width - 2, kPt9);
      if (col.kind == TColumn::Date) field.Datatype = TPictureDataType::pftDate;
    }
    for (const TSum& sum : sums)
      if (qstrcmp(sum.column, col.field) == 0)
        b.Field(summary, S(sum.varName), {}, {}, x, 2, col.width - 2, kPt9, fsBold,
                TAlignment::taRightJustify);
    x += col.width;
  }
  // Only after the loop is x the right edge of the table, so both lines span exactly the columns:
  // 186 for the items, 178 for the history.
  b.Line(head, left, 6, x - left);
  b.Line(summary, left, 1, x - left);
  // Ends at 23, well before the first sum, which starts at 105 in the items and at 81 in the
  // history.
  b.Label(summary, QStringLiteral("Summe"), left, 2, 20, kPt9, fsBold);
  b.Label(summary, QStringLiteral("Anzahl:"), left, 6.5, 20, kPt9);
  b.Field(summary, QStringLiteral("AnzahlSumme"), {}, {}, left + 20, 6.5, 20, kPt9);

  TQRBand& closing = Named(b.Band(TQRBandType::rbDetail, {}, 8), "Text");
  b.Label(closing, QStringLiteral("Ende der Liste"), left, 3, 60, kPt8);
}

}  // namespace

// A name is matched as a whole and without regard to case; one that isn't in the table adds
// nothing to the form.
TDefaultLayoutSet OpenItemListLayouts() {
  TDefaultLayoutSet set;
  for (const TListKind& kind : kKinds) set.names << S(kind.file);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    for (const TListKind& kind : kKinds)
      if (name.compare(S(kind.file), Qt::CaseInsensitive) == 0) BuildOpenItemList(form, kind);
  };
  return set;
}

}  // namespace print
