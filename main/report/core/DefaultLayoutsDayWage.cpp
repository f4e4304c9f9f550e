/*
 * Builds the layouts for day wage orders: invoice and delivery note from one routine, the day list
 * of an open order, and the archive list from a column table. DayWageLayouts offers four file
 * names and picks the builder by the beginning of the name. Elements are bound in two ways, which
 * the builders mix: by a designation that the print fills, or by a source and field name, with
 * kHead for the order and kRows for its positions.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const QString kHead = QStringLiteral("Regieauftrag");
const QString kRows = QStringLiteral("Regie-Positionen");

// The position columns of the invoice and the delivery note; the numbers the print computes are
// filled by their designation, the texts come from the row.
constexpr TLetterColumn kColumns[] = {
    {"Pos.", "PosNr", "", 15, 10, nullptr},
    {"Konto", "Konto", "Konto", 26, 22, nullptr},
    {"Bezeichnung", "Bezeichnung1", "Bezeichnung1", 49, 70, nullptr},
    {"Menge", "PosMenge", "", 120, 18, kQuantityMask},
    {"ME", "Einheit", "Einheit", 140, 10, nullptr},
    {"Einzelpreis", "PosEinzelpreis", "", 151, 22, kQuantityMask},
    {"Gesamt", "PosGesamtpreis", "", 174, 24, kQuantityMask},
};

// Writes the first page's header into a band the caller has already made: address, info block,
// title, subject, date range and column headings. The bool changes only the number and date rows
// of the info block; the title arrives ready made.
void Letterhead(TLayoutBuilder& b, TQRBand& header, const QString& title, bool invoice) {
  const double inner = kAddressWindowLeft + 5;
  const char* address[] = {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse", "AdrOrt"};
  const char* fields[] = {"Name1", "Name2", "Name3", "Name4", "Strasse", "PLZOrt"};
  // The two arrays are matched by index, so AdrOrt at index 5 reads PLZOrt. A new line has to go
  // into both at the same place, and the bound of 6 has to grow with them.
  for (int i = 0; i < 6; ++i)
    b.Field(header, S(address[i]), kHead, S(fields[i]), X(inner),
            Y(kAddressWindowTop + 8 + i * Step(kPt10)), kAddressWindowWidth - 10, kPt10);
  // The delivery note takes LieferscheinNr and LiefDatum where the invoice takes RechnungsNr and
  // ReDatum; the two Zchn. rows are common to both.
  const struct {
    const char* caption;
    const char* field;
  } info[] = {{invoice ? "Rechnungs-Nr.:" : "Lieferschein-Nr.:",
               invoice ? "RechnungsNr" : "LieferscheinNr"},
              {"Datum:", invoice ? "ReDatum" : "LiefDatum"},
              {"Unser Zchn.:", "UZchn"},
              {"Ihr Zchn.:", "IZchn"}};
  double y = Y(kAddressWindowTop + 8);
  for (const auto& row : info) {
    b.Label(header, S(row.caption), X(kInfoBlockLeft), y, 30, kPt9);
    b.Field(header, {}, kHead, S(row.field), X(kInfoBlockLeft + 30), y, 45, kPt9);
    y += Step(kPt9);
  }
  b.Label(header, QStringLiteral("Steuer-Nr.:"), X(kInfoBlockLeft), y, 30, kPt9);
  // Label returns the element it made, so VarName can be set directly on it; the caption stays
  // empty.
  b.Label(header, {}, X(kInfoBlockLeft + 30), y, 45, kPt9).VarName =
      QStringLiteral("AdrSteuernummer");
  b.Label(header, title, X(20), Y(96), 100, kPt14, fsBold);
  b.Field(header, {}, kHead, QStringLiteral("Betr1"), X(20), Y(104), 150, kPt10);
  b.Field(header, QStringLiteral("AdrDatumsbereich"), {}, {}, X(20), Y(109), 150, kPt9);
  LetterColumnHeadings(b, header, Y(114), kColumns);
}

void BuildDocument(TWKLayoutForm& form, bool invoice) {
  TLayoutBuilder b(form);
  const QString title = invoice ? QStringLiteral("Rechnung") : QStringLiteral("Lieferschein");
  TWKQuickRep& report = b.Report(kHead, false);
  report.reportTitle = title;
  report.hasPageHeader = report.hasDetail = report.hasPageFooter = report.hasSummary = true;
  // The 120 high header is for the first page. The second one repeats the title with a
  // continuation note and the same columns, with the headings at 10 in a band of 16.
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 120);
  Letterhead(b, header, title, invoice);
  TQRBand& next = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 16);
  b.Label(next, title + QStringLiteral(" (Fortsetzung)"), 15, 2, 80, kPt10, fsBold);
  b.PageNumber(next, kBandWidth - 35, 2, 30);
  LetterColumnHeadings(b, next, 10, kColumns);

  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 10);
  // The order of the tests matters. A mask comes first and binds by designation alone, so Menge
  // becomes the amount PosMenge. Without a mask a non-empty field wins, so Konto is read from the
  // rows. What is left, such as PosNr, is bound by designation. The field is dereferenced, so a
  // column without one needs an empty string and not a null pointer.
  for (const TLetterColumn& c : kColumns) {
    if (c.mask)
      b.Amount(position, S(c.varName), {}, {}, c.left, 0.5, c.width, c.mask);
    else if (*c.field)
      b.Field(position, {}, kRows, S(c.field), c.left, 0.5, c.width);
    else
      b.Field(position, S(c.varName), {}, {}, c.left, 0.5, c.width);
  }
  // The second text line sits at 5, below the row at 0.5, with the left edge 49 and width 70 of
  // the Bezeichnung column; it is why the band is 10 high.
  b.Field(position, {}, kRows, QStringLiteral("Bezeichnung2"), 49, 5, 70, kPt9);
  // The delivery note ends after its positions: sums and discount terms belong to the invoice
  // only.
  if (invoice) {
    TQRBand& sum = b.Band(TQRBandType::rbDetail, QStringLiteral("BruttoSummary"), 24);
    b.Line(sum, 120, 1, 78);
    const struct {
      const char* caption;
      const char* var;
    } lines[] = {{"Nettobetrag", "SumNettoPreis"},
                 {"MwSt.", "SumMwSt"},
                 {"Rechnungsbetrag", "SumBruttoPreis"}};
    double top = 3;
    for (const auto& l : lines) {
      b.Label(sum, S(l.caption), 120, top, 35, kPt10);
      b.Amount(sum, S(l.var), {}, {}, 164, top, 34, kQuantityMask);
      top += 6;
    }
    // The rows above start at 3, 9 and 15, so 9 puts the percentage on the MwSt. row. It has to
    // move along if the order or the spacing of the rows changes.
    b.Amount(sum, QStringLiteral("SumMwStProz"), {}, {}, 140, 9, 14, "##.##");
    TQRBand& discount = b.Band(TQRBandType::rbDetail, QStringLiteral("Skonto"), 8);
    b.Label(discount, QStringLiteral("Zahlbar mit Skonto:"), 15, 2, 40, kPt9);
    b.Amount(discount, {}, kHead, QStringLiteral("SkontoPro"), 56, 2, 12, "##.##");
    b.Label(discount, QStringLiteral("% innerhalb von"), 70, 2, 25, kPt9);
    // Here the field Skonto stands before "Tagen" and holds the days, while the cash layouts print
    // a field of that name as an amount.
    b.Amount(discount, {}, kHead, QStringLiteral("Skonto"), 96, 2, 10, "###");
    b.Label(discount, QStringLiteral("Tagen"), 108, 2, 20, kPt9);
  }
  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 10);
  b.Line(footer, 15, 1, 183);
  b.PageNumber(footer, kBandWidth - 35, 3, 30);
}

// The day list of an open order: date rows through "Titel", positions numbered.
void BuildDayList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(kHead, false);
  report.reportTitle = QStringLiteral("Tagesliste");
  report.hasPageHeader = report.hasDetail = report.hasPageFooter = true;
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 30);
  b.Label(header, QStringLiteral("Tagesliste Regieauftrag"), 15, 2, 120, kPt14, fsBold);
  b.Date(header, kBandWidth - 40, 4, 40);
  b.Field(header, QStringLiteral("AdrName2"), kHead, QStringLiteral("Name2"), 15, 12, 120);
  b.Field(header, {}, kHead, QStringLiteral("KundenKonto"), 140, 12, 40);
  // Captions and left edges are paired by index. The edges repeat the first six of kColumns, and
  // the position fields below use the same numbers again, so a column has to be moved in all these
  // places.
  const char* heads[] = {"Pos.", "Konto", "Bezeichnung", "Menge", "ME", "Preis"};
  const double lefts[] = {15, 26, 49, 120, 140, 151};
  for (int i = 0; i < 6; ++i) b.Label(header, S(heads[i]), lefts[i], 22, 20, kPt8, fsBold);
  b.Line(header, 15, 27, 183);
  TQRBand& title = b.Band(TQRBandType::rbDetail, QStringLiteral("Titel"), 8);
  b.Field(title, {}, kRows, QStringLiteral("PrintDatum"), 15, 2, 40, kPt10, fsBold);
  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 10);
  b.Field(position, QStringLiteral("PosNr"), {}, {}, 15, 0.5, 10);
  b.Field(position, {}, kRows, QStringLiteral("Konto"), 26, 0.5, 22);
  b.Field(position, {}, kRows, QStringLiteral("Bezeichnung1"), 49, 0.5, 70);
  b.Field(position, {}, kRows, QStringLiteral("Bezeichnung2"), 49, 5, 70, kPt9);
  // Quantity and price come straight from the rows here, where the invoice and delivery note use
  // the designations PosMenge and PosEinzelpreis.
  b.Amount(position, {}, kRows, QStringLiteral("Menge"), 120, 0.5, 18, kQuantityMask);
  b.Field(position, {}, kRows, QStringLiteral("Einheit"), 140, 0.5, 10);
  b.Amount(position, {}, kRows, QStringLiteral("Einzelpreis"), 151, 0.5, 22, kQuantityMask);
  ListPageFooter(b, 15, 198);
}

constexpr TListColumnSpec kArchiveColumns[] = {
    {"Kunde", "Regie-Archiv", "KundenNr", 18, false},
    {"Rechn.-Nr.", "Regie-Archiv", "RechnungsNr", 22, false},
    {"Datum", "Regie-Archiv", "PrintDatum", 20, false},
    {"Typ", "Regie-Archiv", "PosTyp", 8, false},
    {"Konto", "Regie-Archiv", "Konto", 22, false},
    {"Bezeichnung", "Regie-Archiv", "Bezeichnung1", 50, false},
    {"Menge", "Regie-Archiv", "Menge", 16, true},
    {"Preis", "Regie-Archiv", "Einzelpreis", 18, true},
    {"Gesamt", "Regie-Archiv", "GesamtPreis", 20, true},
};

}  // namespace

TDefaultLayoutSet DayWageLayouts() {
  TDefaultLayoutSet set;
  set.names << QStringLiteral("Regierechnung.FDT") << QStringLiteral("Lieferschein.FDT")
            << QStringLiteral("Regieliste.FRT") << QStringLiteral("RgArchiv.FRT");
  // Only the beginning of the name counts, without regard to case, so Regierechnung2.FDT would
  // also give the invoice. A name that matches none of the three beginnings gets the archive list.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    if (name.startsWith(u"Regierechnung", Qt::CaseInsensitive))
      BuildDocument(form, true);
    else if (name.startsWith(u"Lieferschein", Qt::CaseInsensitive))
      BuildDocument(form, false);
    else if (name.startsWith(u"Regieliste", Qt::CaseInsensitive))
      BuildDayList(form);
    else
      BuildPlainList(form, QStringLiteral("Regie-Archiv"), QStringLiteral("Archivliste"),
                     kArchiveColumns);
  };
  return set;
}

}  // namespace print
