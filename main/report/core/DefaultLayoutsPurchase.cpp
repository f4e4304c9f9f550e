/*
 * Builds the default layouts of the purchase letters, from the order itself to the price
 * comparison and the backlog list, out of one shared routine. Each row of kLetters describes one
 * file, and its three flags decide which optional bands Build adds. PurchaseOrderLayouts lists the
 * files of that table, and its callback looks the requested name up in the same table before it
 * calls Build. The headings on both kinds of page and the fields of the position band are all made
 * from kColumns, so one edit there moves them together.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// One order letter per file: its area, its title and what it prints beside the positions.
struct TOrderLetter {
  const char* file;
  const char* area;
  const char* title;
  // With this flag off, the letter has neither the three sum lines nor the closing text band,
  // since Build adds both in one branch.
  bool totals;       // "BruttoSummary" and the end text
  bool prices;       // "LIPPosition": the suppliers' prices of each article
  bool orderHeader;  // "BesPosHeader": the head of each order of a project
};

// A new letter needs only a row here: the name list and the lookup both walk this table. The first
// row is also the fallback for an unknown name, so its place matters. Rows with equal flags, such
// as Rueckstand.FRE and Anfrage.FRE, differ in file and title alone.
constexpr TOrderLetter kLetters[] = {
    {"Bestellung.FRE", "Bestellung", "Bestellung", true, false, false},
    {"Preisvergleich.FRE", "Bestellung", "Preisvergleich", false, true, false},
    {"Rueckstand.FRE", "Bestellung", "Rückstandsliste", false, false, false},
    {"Anfrage.FRE", "Bestellung", "Preisanfrage", false, false, false},
    {"Uebersicht.FRE", "Bestellung", "Bestellübersicht", false, false, true},
    {"ProjBestellung.FRE", "ProjektBestellung", "Bestellung", true, false, false},
};

// Band x of the columns (the band starts at the left margin of 5 mm).
constexpr TLetterColumn kColumns[] = {
    {"Pos.", "PosNr", "Counter", 15, 10, nullptr},
    {"Best.-Nr.", "ArtBestellNr", "ArtBestellNr", 26, 28, nullptr},
    {"Bezeichnung", "Bezeichnung", "Bez", 55, 62, nullptr},
    {"Menge", "PosMenge", "BMenge", 117, 18, kQuantityMask},
    {"ME", "Einheit", "Einheit", 137, 9, nullptr},
    {"Einzelpreis", "PosEinzelpreis", "EPreis", 146, 20, kQuantityMask},
    {"Rabatt", "Rabatt", "Rabatt", 166, 11, kPercentMask},
    {"Gesamt", "PosGesamtpreis", "GPreis", 177, 21, kQuantityMask},
};

const QString kHead = QStringLiteral("Bestellung");
const QString kPosition = QStringLiteral("Bestellposition");
const QString kSupplier = QStringLiteral("Lieferanten");

// Both page headers go through here, so the first page and the following pages cannot get
// different columns.
void ColumnHeadings(TLayoutBuilder& b, TQRBand& band, double top) {
  LetterColumnHeadings(b, band, top, kColumns);
}

// Letterhead, the supplier in the address window (DIN 5008: 20 mm from the left edge, 45 mm
// from the top), the order's number and date, the column headings.
void FirstPageHeader(TLayoutBuilder& b, const TOrderLetter& letter) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 112);
  b.Label(header, QStringLiteral("+\"BKO.Zustaendig\"+"), X(125), Y(15), 70, kPt8);
  b.Label(header, QStringLiteral("Lieferant: +\"KRE.Key\"+"), X(125), Y(20), 70, kPt8);
  double y = Y(50);
  // Unlike the order number, these lines get an empty variable name and are bound by area and
  // field alone. Each one moves y down a 10 point step.
  for (const char* field : {"Anrede", "Bezeichn", "Branche", "Strasse", "Ort"}) {
    b.Field(header, {}, kSupplier, S(field), X(20), y, 85, kPt10);
    y += Step(kPt10);
  }
  b.Label(header, S(letter.title), X(20), Y(98), 80, kPt14, fsBold);
  b.Label(header, QStringLiteral("Nr."), X(125), Y(98), 10, kPt10);
  b.Field(header, QStringLiteral("BestellNr"), kHead, QStringLiteral("BestellNr"), X(135), Y(98),
          30, kPt10, fsBold);
  b.Date(header, kBandWidth - 35, Y(98), 30);
  // The headings are part of the page header and not a band of their own. They start at page
  // height 108 mm, and the band height of 112 has to leave room for them.
  ColumnHeadings(b, header, Y(108));
}

// The short header repeats title and order number, so that a loose page can be matched to its
// order, and adds the page number. Its headings start at 10 mm in a band of 16 mm.
void FollowingPageHeader(TLayoutBuilder& b, const TOrderLetter& letter) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 16);
  b.Label(header, S(letter.title), 15, 2, 40, kPt10, fsBold);
  b.Field(header, QStringLiteral("BestellNr"), kHead, QStringLiteral("BestellNr"), 55, 2, 30, kPt10,
          fsBold);
  b.PageNumber(header, kBandWidth - 35, 2, 30);
  ColumnHeadings(b, header, 10);
}

// Takes the same kColumns as the headings, so a field stands under its caption.
void PositionBand(TLayoutBuilder& b) {
  TQRBand& band = b.Band(TQRBandType::rbDetail, QStringLiteral("Position"), 6);
  LetterColumnFields(b, band, kPosition, kColumns);
}

// Creates the report, then both page headers, then the detail bands. The title and the area come
// from the letter, which is how ProjBestellung.FRE prints the same form as Bestellung.FRE for
// another area.
void Build(const TOrderLetter& letter, TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(S(letter.area), false);
  report.reportTitle = S(letter.title);
  report.hasTitle = report.hasPageHeader = report.hasDetail = report.hasPageFooter = true;
  FirstPageHeader(b, letter);
  FollowingPageHeader(b, letter);

  // The pre-text prints once, before the first position.
  TQRBand& pre = b.Band(TQRBandType::rbTitle, QStringLiteral("Vortext"), 8);
  b.Rich(pre, {}, {}, {}, 15, 1, 183);
  // An order overview runs over several orders, so each needs a head with its number and supplier
  // name above its positions.
  if (letter.orderHeader) {
    TQRBand& head = b.Band(TQRBandType::rbDetail, QStringLiteral("BesPosHeader"), 9);
    b.Label(head, QStringLiteral("Bestellung"), 15, 3, 25, kPt10, fsBold);
    b.Field(head, {}, kHead, QStringLiteral("BestellNr"), 40, 3, 25, kPt10, fsBold);
    b.Field(head, {}, kHead, QStringLiteral("Liefername1"), 70, 3, 80, kPt10, fsBold);
  }
  PositionBand(b);
  // The supplier prices line up with the position above: number at 55 under the description, net
  // price at 146 with width 20, exactly the place of Einzelpreis.
  if (letter.prices) {
    TQRBand& price = b.Band(TQRBandType::rbDetail, QStringLiteral("LIPPosition"), 5);
    b.Field(price, {}, QStringLiteral("Lieferantenpreis"), QStringLiteral("LifNr"), 55, 0.5, 20,
            kPt8);
    b.Field(price, {}, QStringLiteral("Lieferantenpreis"), QStringLiteral("Bestell"), 76, 0.5, 40,
            kPt8);
    b.Amount(price, {}, QStringLiteral("Lieferantenpreis"), QStringLiteral("NettoPreis"), 146, 0.5,
             20, kQuantityMask, 0, kPt8);
  }
  TQRBand& longText = b.Band(TQRBandType::rbDetail, QStringLiteral("Langtext"), 5);
  b.Rich(longText, {}, QStringLiteral("Bestellung"), {}, 55, 0.5, 90);

  if (letter.totals) {
    // The rule runs from 117 to 198, and the amounts from 170 to 198. That is also where the
    // Gesamt column ends (177 plus 21), so the sums stand flush below it.
    TQRBand& sums = b.Band(TQRBandType::rbDetail, QStringLiteral("BruttoSummary"), 24);
    b.Line(sums, 117, 1, 81);
    const struct {
      const char* caption;
      const char* field;
    } rows[] = {{"Warenwert netto:", "Warenwert"},
                {"MwSt.:", "MwSt1Summe"},
                {"Gesamt brutto:", "Brutto1Summe"}};
    // The three rows land at 3, 9 and 15 mm in a band of 24 mm. A fourth row would start at 21 mm
    // and need a taller band.
    double y = 3;
    for (const auto& row : rows) {
      b.Label(sums, S(row.caption), 117, y, 50, kPt10, 0, TAlignment::taRightJustify);
      b.Amount(sums, {}, kHead, S(row.field), 170, y, 28, kQuantityMask);
      y += 6;
    }
    TQRBand& end = b.Band(TQRBandType::rbDetail, QStringLiteral("Text"), 8);
    b.Rich(end, {}, {}, {}, 15, 1, 183);
  }
  TQRBand& footer = b.Band(TQRBandType::rbPageFooter, {}, 8);
  b.Line(footer, 15, 1, 183);
  // The label's variable name is set through the reference that Label returns.
  b.Label(footer, QStringLiteral("Übertrag"), 117, 2, 50, kPt8).VarName = QStringLiteral("UebText");
  b.PageNumber(footer, kBandWidth - 35, 2.5, 30);
}

}  // namespace

TDefaultLayoutSet PurchaseOrderLayouts() {
  TDefaultLayoutSet set;
  for (const TOrderLetter& letter : kLetters) set.names << S(letter.file);
  // The callback captures nothing and reads kLetters, which lives as long as the program, so it
  // may be called long after this function has returned.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    for (const TOrderLetter& letter : kLetters)
      if (name.compare(S(letter.file), Qt::CaseInsensitive) == 0) return Build(letter, form);
    // A name that is not in the table still gets a complete form, the plain order of the first
    // row. Upper and lower case make no difference in the search above.
    Build(kLetters[0], form);
  };
  return set;
}

}  // namespace print
