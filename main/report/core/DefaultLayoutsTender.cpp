/*
 * Builds the two default layouts of a tender, the request for an offer and the confirmation, from
 * one set of bands. Build compares the file name with kRequest once and passes the outcome on; it
 * changes the heading and the records from which prices and closing sums are read, while the
 * geometry stays the same. The helper functions each add a group of bands to the one
 * TLayoutBuilder. Many labels are created empty and carry only a variable name, by which the print
 * finds and fills them, so those names must not be changed here alone.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const QString kHead = QStringLiteral("Vergabe");
const QString kRows = QStringLiteral("VergabePos");
const QString kBidder = QStringLiteral("VergabeLief");
const QString kLine = QStringLiteral("VergabeLiefPreis");
const QString kFirm = QStringLiteral("Firmenstamm");

// Both names serve twice: TenderLayouts lists them, and Build compares against kRequest to tell
// the forms apart. They are built when the program starts, so TenderLayouts must not be called
// from a static initializer of another file.
const QString kRequest = QStringLiteral("Angebot Ausschreibung.FVG");
const QString kConfirmation = QStringLiteral("Bestätigung Ausschreibung.FVG");

// Columns of the position rows.
constexpr double kNumber = 15, kText = 40, kQuantity = 118, kUnit = 138, kPrice = 150, kTotal = 175,
                 kAmountWidth = 23;

// Captions and position fields use the same constants. Menge starts 8 mm left of kQuantity and is
// 18 wide, so its right edge is at 128, as in the position band. The rule runs from 15 to 198, the
// right edge of the Gesamt column.
void ColumnHeadings(TLayoutBuilder& b, TQRBand& band, double top) {
  b.Label(band, QStringLiteral("Pos.-Nr."), kNumber, top, 24, kPt8, fsBold);
  b.Label(band, QStringLiteral("Bezeichnung"), kText, top, 70, kPt8, fsBold);
  b.Label(band, QStringLiteral("Menge"), kQuantity - 8, top, 18, kPt8, fsBold,
          TAlignment::taRightJustify);
  b.Label(band, QStringLiteral("ME"), kUnit, top, 10, kPt8, fsBold);
  b.Label(band, QStringLiteral("EP"), kPrice, top, kAmountWidth, kPt8, fsBold,
          TAlignment::taRightJustify);
  b.Label(band, QStringLiteral("Gesamt"), kTotal, top, kAmountWidth, kPt8, fsBold,
          TAlignment::taRightJustify);
  b.Line(band, kNumber, top + 4.5, 183);
}

// The carry-over line: the labels the footer step hides once the closing summary began.
void CarryOver(TLayoutBuilder& b, TQRBand& band, double top, const char* text) {
  // Covers 120 to 160, and the amount after it 165 to 198. The amount starts 10 mm left of its
  // column to make room for long sums, yet still ends flush with it.
  b.Label(band, S(text), kPrice - 30, top, 40, kPt9).VarName = QStringLiteral("UebText");
  b.Amount(band, QStringLiteral("UebSumme"), kHead, QStringLiteral("Zwischensumme"), kTotal - 10,
           top, kAmountWidth + 10, kQuantityMask, 0, kPt9);
}

// The flag changes only the heading text here. Address, data block and subject lines are the same
// for both forms.
void FirstPageHeader(TLayoutBuilder& b, bool request) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 122);
  b.Field(header, {}, kFirm, QStringLiteral("Name1"), X(110), Y(15), 80, kPt14, fsBold,
          TAlignment::taRightJustify);
  b.Field(header, {}, kFirm, QStringLiteral("Strasse"), X(110), Y(23), 80, kPt9, 0,
          TAlignment::taRightJustify);
  b.Field(header, {}, kFirm, QStringLiteral("Ort"), X(110), Y(27.5), 80, kPt9, 0,
          TAlignment::taRightJustify);
  const double inner = kAddressWindowLeft + 5;
  // Entry i of one array belongs to entry i of the other. Only five lines are in the loop because
  // the sixth is split into postcode and town.
  const char* address[] = {"AdrName1", "AdrName2", "AdrName3", "AdrName4", "AdrStrasse"};
  const char* fields[] = {"Name1", "Name2", "Name3", "Name4", "Strasse"};
  const double step = Step(kPt10);
  for (int i = 0; i < 5; ++i)
    b.Field(header, S(address[i]), kBidder, S(fields[i]), X(inner),
            Y(kAddressWindowTop + 8 + i * step), kAddressWindowWidth - 10, kPt10);
  b.Field(header, QStringLiteral("AdrPLZ"), kBidder, QStringLiteral("PLZ"), X(inner),
          Y(kAddressWindowTop + 8 + 5 * step), 14, kPt10);
  // The town starts 15 mm further right and is 15 mm narrower than a full address line, so both
  // end at the same right edge. The postcode takes 14 mm, which leaves a gap of 1 mm.
  b.Field(header, QStringLiteral("AdrOrt"), kBidder, QStringLiteral("Ort"), X(inner + 15),
          Y(kAddressWindowTop + 8 + 5 * step), kAddressWindowWidth - 25, kPt10);
  // Each row needs either a variable name or a field name. A row with a variable name is filled by
  // the print; one without it is read from a record by its field.
  const struct {
    const char* caption;
    const char* var;
    const char* field;
  } info[] = {{"Ausschreibung-Nr.:", nullptr, "AusNr"},
              {"Projekt-Nr.:", nullptr, "KommNr"},
              {"Ihr Zeichen:", nullptr, "IZeichen"},
              {"Datum:", "AdrBelegDatum", nullptr}};
  double y = Y(kAddressWindowTop + 8);
  for (const auto& row : info) {
    b.Label(header, S(row.caption), X(kInfoBlockLeft), y, 30, kPt9);
    // This test also guards the comparison below: a string_view must not be made from a null
    // pointer, and the date row has a null field. The comparison itself is by content, and it
    // takes IZeichen from the bidder and the other fields from the tender.
    if (row.var)
      b.Field(header, S(row.var), {}, {}, X(kInfoBlockLeft + 30), y, 45, kPt9);
    else
      b.Field(header, {}, row.field == std::string_view("IZeichen") ? kBidder : kHead, S(row.field),
              X(kInfoBlockLeft + 30), y, 45, kPt9);
    y += Step(kPt9);
  }
  b.Label(header,
          request ? QStringLiteral("Anfrage zur Angebotsabgabe")
                  : QStringLiteral("Bestätigung der Ausschreibung"),
          X(20), Y(100), 120, kPt14, fsBold);
  // Five subject lines, AdrBetreff1 from Betr1 up to AdrBetreff5 from Betr5, each one step lower.
  // The arg(i + 1) is needed because the loop counts from 0 and the fields from 1.
  for (int i = 0; i < 5; ++i)
    b.Field(header, QStringLiteral("AdrBetreff%1").arg(i + 1), kHead,
            QStringLiteral("Betr%1").arg(i + 1), X(20), Y(108) + i * step, 150, kPt10);
}

void FollowingPageHeader(TLayoutBuilder& b) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 14);
  b.Label(header, QStringLiteral("Ausschreibung (Fortsetzung)"), 15, 2, 80, kPt10, fsBold);
  b.Field(header, {}, kHead, QStringLiteral("AusNr"), 100, 2, 40, kPt10, fsBold);
  b.PageNumber(header, kBandWidth - 35, 2, 30);
  // The carried sum stands at the top of a following page, and the same line closes the page
  // before it through Footers.
  CarryOver(b, header, 8, "Übertrag:");
}

// The column headings under the page header of every page; they move up with a page header
// that lost empty subject lines.
void ColumnHeader(TLayoutBuilder& b) {
  // The headings form their own band, unlike in a layout that draws them into the page header, so
  // they can follow that header when its height changes.
  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, QStringLiteral("PosHeader"), 7);
  ColumnHeadings(b, head, 1);
}

// Adds one detail band for each kind of row a tender can hold, such as lot, title, position, text,
// picture and subtotal. The band name is what tells them apart, as they are all of type rbDetail.
void PositionBands(TLayoutBuilder& b, bool request) {
  // Prices come from the tender's own rows in a request and from the bidder's price rows in a
  // confirmation. Quantity, unit and numbers are read from kRows in both cases. The reference
  // binds to one of two constants of this file, so it copies nothing and cannot dangle.
  const QString& prices = request ? kRows : kLine;
  TQRBand& lot = b.Band(TQRBandType::rbDetail, QStringLiteral("Los"), 8);
  b.Label(lot, QStringLiteral("Los"), kNumber, 2, 10, kPt10, fsBold);
  b.Field(lot, QStringLiteral("LosNr"), kRows, QStringLiteral("LosNr"), kNumber + 10, 2, 14, kPt10,
          fsBold);
  // The lot, title and text bands all use the variable name Bez1, so a search by name has to take
  // the band into account.
  b.Field(lot, QStringLiteral("Bez1"), kRows, QStringLiteral("Bez1"), kText, 2, 130, kPt10, fsBold);

  TQRBand& title = b.Band(TQRBandType::rbDetail, QStringLiteral("Titel"), 8);
  b.Label(title, QStringLiteral("Titel"), kNumber, 2, 10, kPt10, fsBold);
  b.Field(title, QStringLiteral("Titelnr"), kRows, QStringLiteral("Titelnr"), kNumber + 10, 2, 14,
          kPt10, fsBold);
  b.Field(title, QStringLiteral("Bez1"), kRows, QStringLiteral("Bez1"), kText, 2, 130, kPt10,
          fsBold);

  TQRBand& position = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 10);
  b.Field(position, QStringLiteral("PosNr"), kRows, QStringLiteral("PosNr"), kNumber, 0.5, 24);
  b.Rich(position, QStringLiteral("PosText"), QStringLiteral("Vergabe-Text"), {}, kText, 0.5, 76)
      .BaseName = QStringLiteral("Vergabe-Text");
  // The article number goes on a second line at 5.5 mm, in smaller type, under the start of the
  // position text.
  b.Field(position, QStringLiteral("PosArtikelNr"), kRows, QStringLiteral("Pos_Konto"), kText, 5.5,
          40, kPt8);
  b.Amount(position, QStringLiteral("Menge"), kRows, QStringLiteral("Menge"), kQuantity - 8, 0.5,
           18, kQuantityMask);
  b.Field(position, QStringLiteral("Einheit"), kRows, QStringLiteral("Einheit"), kUnit, 0.5, 10);
  b.Amount(position, QStringLiteral("EP"), prices, QStringLiteral("EP"), kPrice, 0.5, kAmountWidth,
           kQuantityMask);
  b.Amount(position, QStringLiteral("Gesamt"), prices, QStringLiteral("Gesamt"), kTotal, 0.5,
           kAmountWidth, kQuantityMask);
  // The status is an empty label on the second line, below the unit price and as wide as that
  // column.
  b.Label(position, {}, kPrice, 5.5, kAmountWidth, kPt8, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("PosStatus");

  // The second line: the cost kinds of the unit price, each hidden while it is 0.
  TQRBand& kinds = b.Band(TQRBandType::rbDetail, QStringLiteral("LMPosition"), 16);
  const struct {
    const char *bez, *caption, *var;
  } kindLabels[] = {{"LMLohnBez", "Lohn:", "PosLohn"},
                    {"LMMatBez", "Material:", "PosMat"},
                    {"LMFrmBez", "Fremdl.:", "PosFrm"},
                    {"LMGerBez", "Geräte:", "PosGer"},
                    {"LMSonBez", "Sonstiges:", "PosSon"}};
  for (int i = 0; i < 5; ++i) {
    // The five cost kinds stand side by side in steps of 22 mm: 40, 62, 84, 106 and 128. Each is
    // 20 wide, so the last ends at 148, just before the price column at 150.
    const double left = kText + i * 22;
    // Caption and value have separate variable names, so that both can be hidden together when the
    // kind is 0.
    b.Label(kinds, S(kindLabels[i].caption), left, 0.5, 20, kPt8).VarName = S(kindLabels[i].bez);
    b.Field(kinds, S(kindLabels[i].var), {}, {}, left, 4.5, 20, kPt8, 0,
            TAlignment::taRightJustify);
  }
  b.Label(kinds, QStringLiteral("EP:"), kPrice - 12, 9, 10, kPt8).VarName =
      QStringLiteral("LMPosEP");
  // Unit and total price repeat at 9 mm, below the captions at 0.5 and the values at 4.5, in the
  // same columns as in the position band.
  b.Amount(kinds, QStringLiteral("LMPosEinzelpreis"), prices, QStringLiteral("EP"), kPrice, 9,
           kAmountWidth, kQuantityMask, 0, kPt9);
  b.Amount(kinds, QStringLiteral("LMPosGesamtpreis"), prices, QStringLiteral("Gesamt"), kTotal, 9,
           kAmountWidth, kQuantityMask, 0, kPt9);

  TQRBand& text = b.Band(TQRBandType::rbDetail, QStringLiteral("Text"), 10);
  b.Field(text, QStringLiteral("Bez1"), kRows, QStringLiteral("Bez1"), kText, 0.5, 130);
  b.Field(text, QStringLiteral("Bez2"), kRows, QStringLiteral("Bez2"), kText, 5, 130, kPt9);

  TQRBand& picture = b.Band(TQRBandType::rbDetail, QStringLiteral("Picture"), 30);
  // The picture is placed 1 mm down and is 28 high, which leaves 1 mm free below it in the band of
  // 30.
  b.Image(picture, QStringLiteral("Bild"), kText, 1, 60, 28);

  // Held, never printed: a tender's long texts print inside the position.
  b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);

  TQRBand& subtotal = b.Band(TQRBandType::rbDetail, QStringLiteral("ZwSummary"), 8);
  b.Label(subtotal, QStringLiteral("Zwischensumme"), kText, 1.5, 60, kPt10, fsBold);
  b.Amount(subtotal, QStringLiteral("Gesamt"), kRows, QStringLiteral("Gesamt"), kTotal, 1.5,
           kAmountWidth, kQuantityMask, fsBold);
}

// Adds the two sum rows that close a group. Apart from one fixed caption, their labels are empty
// and are reached by variable name.
void SumBands(TLayoutBuilder& b) {
  // A lot or title subtotal; the surcharge row under it shows only with a surcharge.
  TQRBand& group = b.Band(TQRBandType::rbDetail, QStringLiteral("TitelLosSummary"), 9);
  // The rule runs from 170 to 198, so it ends with the amounts beneath it.
  b.Line(group, kTotal - 5, 0, kAmountWidth + 5);
  b.Label(group, {}, kText, 0.5, 100, kPt10, fsBold).VarName = QStringLiteral("TextZwischensumme");
  b.Label(group, {}, kTotal - 10, 0.5, kAmountWidth + 10, kPt10, fsBold, TAlignment::taRightJustify)
      .VarName = QStringLiteral("Zwischensumme");
  b.Label(group, {}, kText, 5, 45, kPt9).VarName = QStringLiteral("TTLZuAbText");
  b.Label(group, {}, kText + 46, 5, 22, kPt9, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("TTLZuAb");
  b.Label(group, QStringLiteral("Summe mit Auf-/Abgebot:"), kText + 72, 5, 50, kPt9, fsBold)
      .VarName = QStringLiteral("TTLSummeBez");
  // The surcharge row has to fit on one line: text from 40 to 85, surcharge from 86 to 108,
  // caption from 112 to 162 and sum from 165 to 198. Widening one part means moving the next.
  b.Label(group, {}, kTotal - 10, 5, kAmountWidth + 10, kPt9, fsBold, TAlignment::taRightJustify)
      .VarName = QStringLiteral("TTLSumme");

  TQRBand& kind = b.Band(TQRBandType::rbDetail, QStringLiteral("LMFGSSumme"), 6);
  b.Label(kind, {}, kText, 1, 80, kPt9).VarName = QStringLiteral("KalkartBez");
  b.Label(kind, {}, kTotal - 10, 1, kAmountWidth + 10, kPt9, 0, TAlignment::taRightJustify)
      .VarName = QStringLiteral("KalkartBetrag");
}

// Adds the closing sums, the end text and the bands of the summary list. The caller chooses the
// record for the sums: the tender for a request, the bidder for a confirmation.
void ClosingBands(TLayoutBuilder& b, const QString& sums) {
  TQRBand& summary = b.Band(TQRBandType::rbDetail, QStringLiteral("DocSummary"), 24);
  // The width works out as 175 + 23 - 150 + 20 = 68, so the rule goes from 130 to 198.
  b.Line(summary, kPrice - 20, 1, kTotal + kAmountWidth - kPrice + 20);
  const struct {
    const char* caption;
    const char* field;
    double top;
  } rows[] = {{"Netto:", "Netto", 3}, {"MwSt.:", "MwstWert", 8}, {"Brutto:", "Brutto", 15}};
  // Each amount uses its field name as variable name too. Brutto stands 7 mm below the tax row
  // instead of 5, which leaves room for the rule at 13.5.
  for (const auto& row : rows) {
    b.Label(summary, S(row.caption), kPrice - 20, row.top, 30, kPt10, fsBold);
    b.Amount(summary, S(row.field), sums, S(row.field), kTotal - 10, row.top, kAmountWidth + 10,
             kQuantityMask, fsBold);
  }
  // The tax rate shares the row at 8 mm with the tax amount, so it has to move whenever that row
  // moves.
  b.Amount(summary, QStringLiteral("MwstProz"), sums, QStringLiteral("MwstProz"), kPrice - 5, 8, 12,
           kPercentMask, 0, kPt9);
  b.Label(summary, QStringLiteral("%"), kPrice + 8, 8, 4, kPt9);
  b.Line(summary, kTotal - 5, 13.5, kAmountWidth + 5);

  TQRBand& closing = b.Band(TQRBandType::rbDetail, QStringLiteral("Endtext"), 8);
  b.Rich(closing, QStringLiteral("TxtTextzeile"), {}, {}, kNumber, 2, 183);

  // The summary list gets a header of its own type and name, so it needs no column headings or
  // carry-over line. Its title is an empty label filled by name.
  TQRBand& listHead = b.Band(TQRBandType::rbPageHeader, QStringLiteral("ZusHeader"), 12);
  b.Label(listHead, {}, 15, 2, 120, kPt14, fsBold).VarName = QStringLiteral("Zus.Überschrift");
  b.Line(listHead, 15, 10, 183);

  // Each entry has two rows, text and value at 1 mm, then surcharge and total at 5.5 mm. The
  // second row uses nearly the same x values as the group sums, and both amounts end at 198.
  TQRBand& listLine = b.Band(TQRBandType::rbDetail, QStringLiteral("ZusDetail"), 10);
  b.Label(listLine, {}, kNumber, 1, 120).VarName = QStringLiteral("Zus.Text");
  b.Label(listLine, {}, kTotal - 10, 1, kAmountWidth + 10, kPt10, 0, TAlignment::taRightJustify)
      .VarName = QStringLiteral("Zus.Wert");
  b.Label(listLine, {}, kText, 5.5, 30, kPt9).VarName = QStringLiteral("Zus.ZuAbText");
  b.Label(listLine, {}, kText + 31, 5.5, 22, kPt9, 0, TAlignment::taRightJustify).VarName =
      QStringLiteral("Zus.Zu");
  b.Label(listLine, QStringLiteral("Gesamt:"), kText + 72, 5.5, 30, kPt9, fsBold).VarName =
      QStringLiteral("Zus.GesamtText");
  b.Label(listLine, {}, kTotal - 10, 5.5, kAmountWidth + 10, kPt9, fsBold,
          TAlignment::taRightJustify)
      .VarName = QStringLiteral("Zus.Gesamt");
}

// Adds two page footers of equal height, with the page number in the same place. One carries the
// running sum forward; the other has the tax number instead.
void Footers(TLayoutBuilder& b) {
  TQRBand& carry = b.Band(TQRBandType::rbPageFooter, QStringLiteral("PageUebFooter"), 12);
  b.Line(carry, 15, 1, 183);
  CarryOver(b, carry, 2.5, "Übertrag:");
  b.PageNumber(carry, kBandWidth - 35, 8, 30);

  TQRBand& last = b.Band(TQRBandType::rbPageFooter, QStringLiteral("PageFooter"), 12);
  b.Line(last, 15, 1, 183);
  b.Field(last, QStringLiteral("AdrSteuernummer"), {}, {}, 15, 3, 60, kPt8);
  b.PageNumber(last, kBandWidth - 35, 8, 30);
}

void Build(const QString& name, TWKLayoutForm& form) {
  // Any name other than kRequest gives the confirmation, so an unknown name still yields a
  // complete form. The comparison ignores case.
  const bool request = name.compare(kRequest, Qt::CaseInsensitive) == 0;
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Vergabe"), true);
  report.reportTitle = QStringLiteral("Ausschreibung");
  report.hasTitle = report.hasPageHeader = report.hasDetail = report.hasPageFooter = true;
  TQRBand& opening = b.Band(TQRBandType::rbTitle, QStringLiteral("Vortext"), 8);
  // The opening text and the closing text have the same variable name, TxtTextzeile, and differ
  // only by their band.
  b.Rich(opening, QStringLiteral("TxtTextzeile"), {}, {}, kNumber, 1, 183);
  FirstPageHeader(b, request);
  FollowingPageHeader(b);
  ColumnHeader(b);
  PositionBands(b, request);
  SumBands(b);
  ClosingBands(b, request ? kHead : kBidder);
  Footers(b);
}

}  // namespace

TDefaultLayoutSet TenderLayouts() {
  TDefaultLayoutSet set;
  // Both files share one callback, which passes the name on because Build needs it to choose
  // between them.
  set.names << kRequest << kConfirmation;
  set.build = [](const QString& name, TWKLayoutForm& form) { Build(name, form); };
  return set;
}

}  // namespace print
