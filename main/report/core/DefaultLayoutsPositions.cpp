// The built-in layouts of the calculation print (area "Positionen", *.FR9): one per kind of list,
// named so that the print picks its mode by the file name ("MAT", "MENGE", "ZEIT", "FRM", "GES",
// "STK."). Every row band carries the role the print puts into the detail place; the data labels
// read the views by their BaseName, the labels the print fills are found by their VarName.
#include <vector>

#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The report's own area. kProject has the same text but is the data area of the project labels, so
// the two are kept as separate constants.
const QString kArea = QStringLiteral("Positionen");
// The data areas of the labels.
const QString kProject = QStringLiteral("Positionen");
const QString kLot = QStringLiteral("Los");
const QString kTitle = QStringLiteral("Titel");
const QString kPosition = QStringLiteral("Position");
const QString kParts = QStringLiteral("Stückliste");

// Decides the value columns, whether long text, parts lines and sums are added, and whether parts
// lines carry prices. A new kind needs a look at ValueColumns and at each condition in
// BuildPositionList.
enum class TListKind { Material, MaterialQuantity, Time, External, Summary, Parts, General };

struct TPositionList {
  const char* fileName;
  const char* title;
  TListKind kind;
};

constexpr TPositionList kLists[] = {
    {"Materialliste.FR9", "Materialliste", TListKind::Material},
    {"Materialmengen.FR9", "Materialmengen", TListKind::MaterialQuantity},
    {"Zeitliste.FR9", "Zeitliste", TListKind::Time},
    {"Fremdleistungen_FRM.FR9", "Fremdleistungen", TListKind::External},
    {"Kalkulation_GES.FR9", "Kalkulation - Übersicht", TListKind::Summary},
    {"Stueckliste_STK.FR9", "Stückliste", TListKind::Parts},
    {"Positionsliste.FR9", "Positionsliste", TListKind::General},
};

// Margins of five millimetres. Right-hand elements are measured back from kRight, so they follow
// the band width.
constexpr double kLeft = 5;
constexpr double kRight = kBandWidth - 5;

// A column of the position row: its caption, the position field and whether it is an amount.
struct TColumn {
  // caption and field are independent: the same caption "Gesamt" reads GESAMT in some lists and
  // SD04 in the summary.
  const char* caption;
  const char* field;
  double width;
  // A mask also makes the column right-aligned and numeric; without one it is left-aligned and
  // gets a small gap on its left.
  const char* mask;  // nullptr: text
};

// The columns right of the description, per kind of list.
std::vector<TColumn> ValueColumns(TListKind kind) {
  // The order is the order on paper, from left to right. SumBand relies on the time list's first
  // column being 22 wide and its second 24, so those widths can't be changed here alone.
  switch (kind) {
    case TListKind::Material:
      return {{"Mat./Einh.", "NETTO21", 24, kPricedMask},
              {"Gesamt", "GESAMT", 26, kPricedMask},
              {"Status", "StatAnz", 22, nullptr}};
    case TListKind::External:
      return {{"FL/Einh.", "NETTO31", 24, kPricedMask},
              {"Gesamt", "GESAMT", 26, kPricedMask},
              {"Status", "StatAnz", 22, nullptr}};
    case TListKind::Time:
      return {{"Min./Einh.", "ZEIT11", 22, kQuantityMask},
              {"Min. ges.", "ZEIT51", 24, kQuantityMask},
              {"Betrag", "ZEIT52", 26, kPricedMask}};
    case TListKind::Summary:
      return {{"EK/Einh.", "SD01", 22, kPricedMask},
              {"VK/Einh.", "SD02", 22, kPricedMask},
              {"Gesamt", "SD04", 24, kPricedMask},
              {"Deckung", "SD05", 24, kPricedMask}};
    case TListKind::General:
      return {{"Einzelpreis", "PREIS1", 26, kPricedMask},
              {"Gesamt", "GESAMT", 26, kPricedMask},
              {"Status", "StatAnz", 22, nullptr}};
    case TListKind::MaterialQuantity:
      return {{"Status", "StatAnz", 22, nullptr}};
    case TListKind::Parts:
      return {};
  }
  // Reached only for a value outside the enumerators; the list then simply has no value columns.
  return {};
}

// The place of the fixed columns and where the value columns begin.
struct TGrid {
  // Number 5 to 27, quantity 28 to 48, unit 49 to 61, text from 62. These places are the same for
  // all lists; only values depends on the kind.
  double pos = kLeft, posWidth = 22;
  double qty = kLeft + 23, qtyWidth = 20;
  double unit = kLeft + 44, unitWidth = 12;
  double text = kLeft + 57;
  double values = 0;  // left edge of the value columns
};

// Value columns are pushed against the right margin, and the description gets what is left. The
// material list needs 24 + 26 + 22 = 72, so its values start at kRight - 72; with no columns
// values equals kRight and the description takes the full width.
TGrid GridFor(const std::vector<TColumn>& columns) {
  TGrid grid;
  double width = 0;
  for (const TColumn& c : columns) width += c.width;
  grid.values = kRight - width;
  return grid;
}

// Used by both page headers, at different heights. The left edges, widths and gaps repeat those of
// PositionBand, so a change in one has to be made in the other or captions and values no longer
// line up.
void ColumnCaptions(TLayoutBuilder& b, TQRBand& band, double top, const TGrid& g,
                    const std::vector<TColumn>& columns, bool partsPrices) {
  b.Label(band, QStringLiteral("Pos."), g.pos, top, g.posWidth, kPt9, fsBold);
  b.Label(band, QStringLiteral("Menge"), g.qty, top, g.qtyWidth, kPt9, fsBold,
          TAlignment::taRightJustify);
  b.Label(band, QStringLiteral("Einh."), g.unit, top, g.unitWidth, kPt9, fsBold);
  b.Label(band, QStringLiteral("Bezeichnung"), g.text, top, g.values - g.text - 2, kPt9, fsBold);
  double x = g.values;
  for (const TColumn& c : columns) {
    // Text columns keep a gap to the amount before them.
    const double gap = c.mask ? 0 : 3;
    b.Label(band, S(c.caption), x + gap, top, c.width - 1 - gap, kPt9, fsBold,
            c.mask ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    x += c.width;
  }
  // Above the prices of the parts-list lines, where no position column stands.
  if (partsPrices && columns.empty()) {
    // The same two places as the price labels in PartsLineBand: 26 wide, starting at kRight - 54
    // and, 28 further on, at kRight - 26.
    b.Label(band, QStringLiteral("Preis/Einh."), kRight - 54, top, 26, kPt9, fsBold,
            TAlignment::taRightJustify);
    b.Label(band, QStringLiteral("Gesamt"), kRight - 26, top, 26, kPt9, fsBold,
            TAlignment::taRightJustify);
  }
  b.Line(band, kLeft, top + Step(kPt9) + 0.5, kRight - kLeft);
}

void PageHeaders(TLayoutBuilder& b, const TPositionList& list, const TGrid& g,
                 const std::vector<TColumn>& columns) {
  // Other lists print prices in their parts lines too, but there the value columns have their own
  // captions above, so only the pure parts list asks for these.
  const bool partsPrices = list.kind == TListKind::Parts;
  TQRBand& first = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 32);
  b.Label(first, S(list.title), kLeft, 2, 120, kPt14, fsBold);
  b.Date(first, kRight - 40, 3, 40);
  b.Label(first, QStringLiteral("Projekt:"), kLeft, 11, 22, kPt9);
  b.Field(first, {}, kProject, QStringLiteral("KEY"), kLeft + 22, 11, 30, kPt9, fsBold);
  b.Field(first, {}, kProject, QStringLiteral("BEZEICHN"), kLeft + 55, 11, 80, kPt9);
  b.Field(first, {}, kProject, QStringLiteral("BETR1"), kLeft + 22, 15.5, 113, kPt9);
  b.Label(first, QStringLiteral("Kalkulationsstufe:"), kRight - 60, 11, 32, kPt9);
  TWKDBLabel& level = b.Field(first, {}, kProject, QStringLiteral("AUFEBENE"), kRight - 25, 11, 25,
                              kPt9, 0, TAlignment::taRightJustify);
  // Shown as a whole number; the text field created above has no numeric type of its own.
  level.Datatype = TPictureDataType::pftInteger;
  b.PageNumber(first, kRight - 30, 15.5, 30);
  ColumnCaptions(b, first, 25, g, columns, partsPrices);

  // Shorter than the first header, with the captions at 9 instead of 25. Both use the same grid,
  // so the rows line up with the captions on each page.
  TQRBand& later = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 16);
  b.Label(later, S(list.title), kLeft, 1.5, 60, kPt10, fsBold);
  b.Field(later, {}, kProject, QStringLiteral("KEY"), kLeft + 62, 1.5, 30, kPt9);
  b.Field(later, {}, kProject, QStringLiteral("BEZEICHN"), kLeft + 95, 1.5, 60, kPt9);
  b.PageNumber(later, kRight - 30, 1.5, 30);
  ColumnCaptions(b, later, 9, g, columns, partsPrices);
}

// Lot and title are separate detail bands without amounts, so their descriptions run across the
// value columns to the right margin.
void GroupBands(TLayoutBuilder& b, const TGrid& g) {
  TQRBand& lot = b.Band(TQRBandType::rbDetail, QStringLiteral("Los"), 8);
  b.Label(lot, QStringLiteral("Los"), g.pos, 2, 10, kPt10, fsBold);
  b.Field(lot, {}, kLot, QStringLiteral("LOSNR"), g.pos + 10, 2, 12, kPt10, fsBold);
  b.Field(lot, {}, kLot, QStringLiteral("L_BEZ1"), g.text, 2, kRight - g.text, kPt10, fsBold);

  TQRBand& title = b.Band(TQRBandType::rbDetail, QStringLiteral("Titel"), 7);
  b.Field(title, {}, kTitle, QStringLiteral("TITELNR"), g.pos, 1.5, g.posWidth, kPt10, fsBold);
  b.Field(title, {}, kTitle, QStringLiteral("T_BEZ1"), g.text, 1.5, kRight - g.text, kPt10, fsBold);
}

// Draws the fixed cells first and then the value columns of the list, reading all of them from the
// position's area.
void PositionBand(TLayoutBuilder& b, const TGrid& g, const std::vector<TColumn>& columns) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 5);
  b.Field(band, {}, kPosition, QStringLiteral("POSNR"), g.pos, 0.5, g.posWidth, kPt9);
  TWKDBLabel& quantity = b.Field(band, {}, kPosition, QStringLiteral("MENGE01"), g.qty, 0.5,
                                 g.qtyWidth, kPt9, 0, TAlignment::taRightJustify);
  // Field creates a plain label; type and format together turn the quantity into a formatted
  // number.
  quantity.Datatype = TPictureDataType::pftDouble;
  quantity.Format = S(kQuantityMask);
  b.Field(band, {}, kPosition, QStringLiteral("EM"), g.unit, 0.5, g.unitWidth, kPt9);
  b.Field(band, {}, kPosition, QStringLiteral("POSBEZ1"), g.text, 0.5, g.values - g.text - 2, kPt9);
  double x = g.values;
  for (const TColumn& c : columns) {
    // Has to stay equal to the gap in ColumnCaptions. A status column of 22 thus starts three
    // millimetres in and is 22 - 1 - 3 = 18 wide.
    const double gap = c.mask ? 0 : 3;
    TWKDBLabel& field =
        b.Field(band, {}, kPosition, S(c.field), x + gap, 0.5, c.width - 1 - gap, kPt9, 0,
                c.mask ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    // Text columns such as the status keep the type that Field gave them.
    if (c.mask) {
      field.Datatype = TPictureDataType::pftDouble;
      field.Format = S(c.mask);
    }
    x += c.width;
  }
}

void LongTextBand(TLayoutBuilder& b, const TGrid& g) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  // Starts under the description but reaches the right margin, as no values stand beside it.
  b.Rich(band, {}, QStringLiteral("Positions-Text"), {}, g.text, 0.5, kRight - g.text);
}

// A parts-list line; with prices the plain price labels, which the print shows only when asked.
void PartsLineBand(TLayoutBuilder& b, const TGrid& g, bool prices) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("STKPosition"), 4.5);
  // Has the parts area but no field; its caption is cleared so that the label starts out empty,
  // and the value is assigned by its variable name.
  TWKDBLabel& total = b.Field(band, QStringLiteral("StkGESMenge"), kParts, {}, g.qty, 0.5,
                              g.qtyWidth, kPt8, 0, TAlignment::taRightJustify);
  total.Caption.clear();
  b.Field(band, {}, kParts, QStringLiteral("Einheit"), g.unit, 0.5, g.unitWidth, kPt8);
  b.Field(band, {}, kParts, QStringLiteral("Konto"), g.text, 0.5, 28, kPt8);
  const double text = g.text + 30;
  // With prices the text ends at kRight - 58, once the gap of two is taken off, and so stays four
  // millimetres clear of the first price at kRight - 54.
  const double textEnd = prices ? kRight - 56 : kRight;
  b.Field(band, {}, kParts, QStringLiteral("Bez1"), text, 0.5, textEnd - text - 2, kPt8);
  if (!prices) return;
  const char* names[] = {"StkEinzelpreis", "StkGesamtpreis"};
  double x = kRight - 54;
  for (const char* name : names) {
    // Plain labels, not data labels: they are bound to nothing and are reached only through
    // VarName.
    TWKLabel& label = b.Label(band, {}, x, 0.5, 26, kPt8, 0, TAlignment::taRightJustify);
    label.VarName = S(name);
    // 26 for the label and a gap of two, which puts the second price flush with the right margin.
    x += 28;
  }
}

// The sum of a title or a lot: its text and amount, below them the surcharge line, which the
// print shows (and makes room for) only when the title has a surcharge. The time list sums
// minutes, under its minutes column, and shows them in hours at the right.
void SumBand(TLayoutBuilder& b, const TGrid& g, bool time) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("TitelLosSummary"), 8);
  // Covers the last 60 millimetres; the caption of the sum ends four before it starts.
  b.Line(band, kRight - 60, 0.5, 60);
  TWKLabel& text = b.Label(band, {}, g.text, 1.5, kRight - 64 - g.text, kPt9, fsBold);
  text.VarName = QStringLiteral("TextZwischensumme");
  // The 22 repeats the width of the time list's first value column and the 23 is its second
  // column's 24 less one, so the minutes end exactly where those of the rows end. Other widths in
  // ValueColumns need other numbers here.
  if (time) {
    // Under "Min. ges.", the second value column.
    TWKLabel& minutes =
        b.Label(band, {}, g.values + 22, 1.5, 23, kPt9, 0, TAlignment::taRightJustify);
    // The same variable name as the amount in the other branch: a time list receives minutes in
    // it, the other lists money.
    minutes.VarName = QStringLiteral("Zwischensumme");
    // Ends at kRight - 8, one millimetre before the fixed text "Std.", which fills the last seven.
    TWKLabel& hours =
        b.Label(band, {}, kRight - 30, 1.5, 22, kPt9, fsBold, TAlignment::taRightJustify);
    hours.VarName = QStringLiteral("Zwischensumme_Std");
    b.Label(band, QStringLiteral("Std."), kRight - 7, 1.5, 7, kPt9, fsBold);
  } else {
    TWKLabel& sum =
        b.Label(band, {}, kRight - 30, 1.5, 30, kPt9, fsBold, TAlignment::taRightJustify);
    sum.VarName = QStringLiteral("Zwischensumme");
  }

  // One nine-point step and a millimetre below the first line, so the surcharge line follows if
  // the font changes.
  const double y = 1.5 + Step(kPt9) + 1;
  TWKLabel& zuAbText = b.Label(band, {}, g.text, y, 38, kPt9);
  zuAbText.VarName = QStringLiteral("TTLZuAbText");
  // All four labels of this line start hidden, so a title without a surcharge prints none of them.
  // Anything added to the line has to start hidden as well.
  zuAbText.Visible = false;
  TWKLabel& zuAb = b.Label(band, {}, g.text + 40, y, 26, kPt9, 0, TAlignment::taRightJustify);
  zuAb.VarName = QStringLiteral("TTLZuAb");
  zuAb.Visible = false;
  TWKLabel& label = b.Label(band, QStringLiteral("Summe:"), kRight - 60, y, 28, kPt9, fsBold);
  // Even the fixed caption gets a variable name, since it has to be switched on together with the
  // amounts.
  label.VarName = QStringLiteral("TTLSummeBez");
  label.Visible = false;
  TWKLabel& total = b.Label(band, {}, kRight - 30, y, 30, kPt9, fsBold, TAlignment::taRightJustify);
  total.VarName = QStringLiteral("TTLSumme");
  total.Visible = false;
}

// The calculation summary by cost kind, from the project fields the print fills at the end.
void SummaryBand(TLayoutBuilder& b) {
  // The height is fixed at 58 while the rows below move by font steps, so a further row or a
  // larger font has to be checked against it.
  TQRBand& band = b.Band(TQRBandType::rbSummary, {}, 58);
  b.Line(band, kLeft, 2, kRight - kLeft);
  b.Label(band, QStringLiteral("Zusammenfassung"), kLeft, 4, 80, kPt10, fsBold);
  const double x0 = kLeft + 45;
  const char* heads[] = {"Netto", "Faktor", "Brutto"};
  for (int i = 0; i < 3; ++i)
    b.Label(band, S(heads[i]), x0 + i * 32, 10, 30, kPt9, fsBold, TAlignment::taRightJustify);
  // The order is tied to the field numbers: the entry at index 1, "Material", goes with digit 2.
  // Reordering the captions alone would put them beside the wrong amounts.
  const char* kinds[] = {"Lohn", "Material", "Fremdleistung", "Gerät", "Sonstiges"};
  double y = 15;
  for (int k = 1; k <= 5; ++k) {
    b.Label(band, S(kinds[k - 1]), kLeft, y, 40, kPt9);
    // The digit picks the fields of a cost kind: for k = 2 they are NETTO21, MULTIPL21 and
    // BRUTTO21. The trailing 1 is the same for all kinds.
    const QString digit = QString::number(k);
    b.Amount(band, {}, kProject, QStringLiteral("NETTO") + digit + u'1', x0, y, 30);
    // The factor has a mask of its own with three decimals; net and gross pass none and take the
    // default of Amount.
    b.Amount(band, {}, kProject, QStringLiteral("MULTIPL") + digit + u'1', x0 + 32, y, 30,
             "#####.###");
    b.Amount(band, {}, kProject, QStringLiteral("BRUTTO") + digit + u'1', x0 + 64, y, 30);
    y += Step(kPt10);
  }
  y += 2;
  b.Label(band, QStringLiteral("Zeit (Min.):"), kLeft, y, 40, kPt9);
  b.Amount(band, {}, kProject, QStringLiteral("ZEIT1"), x0, y, 30, kQuantityMask);
  b.Label(band, QStringLiteral("Selbstkosten:"), x0 + 40, y, 30, kPt9);
  // At x0 + 64, the left edge of the "Brutto" column, so the total stands under the gross amounts.
  b.Amount(band, {}, kProject, QStringLiteral("Summe01"), x0 + 64, y, 30);
  y += Step(kPt10);
  b.Label(band, QStringLiteral("Kupfer (kg):"), kLeft, y, 40, kPt9);
  b.Amount(band, {}, kProject, QStringLiteral("CU_Gewicht"), x0, y, 30, "#,###,###.###");
  b.Label(band, QStringLiteral("Kupferwert:"), x0 + 40, y, 30, kPt9);
  b.Amount(band, {}, kProject, QStringLiteral("CU_Wert"), x0 + 64, y, 30);
}

void BuildPositionList(TWKLayoutForm& form, const TPositionList& list) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(kArea, false);
  report.reportTitle = S(list.title);
  report.hasPageHeader = report.hasDetail = true;
  // Columns and grid are worked out once and handed to the band functions, which is what keeps
  // captions, rows and sums in line.
  const std::vector<TColumn> columns = ValueColumns(list.kind);
  const TGrid grid = GridFor(columns);

  PageHeaders(b, list, grid, columns);
  GroupBands(b, grid);
  PositionBand(b, grid, columns);
  if (list.kind != TListKind::Summary) LongTextBand(b, grid);
  // Material, external services and the parts list get parts lines with price labels, material
  // quantities and time get them without. Summary and general list fall to the default and have no
  // parts lines.
  switch (list.kind) {
    case TListKind::Material:
    case TListKind::External:
    case TListKind::Parts:
      PartsLineBand(b, grid, true);
      break;
    case TListKind::MaterialQuantity:
    case TListKind::Time:
      PartsLineBand(b, grid, false);
      break;
    default:
      break;
  }
  // These two lists have no amount column in their position rows, so there is nothing for a title
  // or lot to sum up.
  if (list.kind != TListKind::MaterialQuantity && list.kind != TListKind::Parts)
    SumBand(b, grid, list.kind == TListKind::Time);
  if (list.kind == TListKind::Summary) {
    // Set only together with the band itself, so the flag and the presence of the cost summary
    // agree.
    report.hasSummary = true;
    SummaryBand(b);
  }

  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 7);
  b.Line(footer, kLeft, 1, kRight - kLeft);
  b.Field(footer, {}, kProject, QStringLiteral("KEY"), kLeft, 2, 40, kPt8);
  b.PageNumber(footer, kRight - 30, 2, 30);
}

}  // namespace

// The names keep the order of kLists. Building compares the whole name without regard to case, so
// "zeitliste.fr9" gives the time list and an unknown name adds nothing. Each match builds into the
// form, so a file name must not occur twice in the table.
TDefaultLayoutSet PositionLayouts() {
  TDefaultLayoutSet set;
  for (const TPositionList& list : kLists) set.names << S(list.fileName);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    for (const TPositionList& list : kLists)
      if (name.compare(S(list.fileName), Qt::CaseInsensitive) == 0) BuildPositionList(form, list);
  };
  return set;
}

}  // namespace print
