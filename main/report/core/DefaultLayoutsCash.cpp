/*
 * Lays out the two documents of the cash register, receipt and invoice, with one Build routine for
 * both; a bool switches the title, the captions and the number field. CashLayouts returns the file
 * names together with a callback that fills a given form through a TLayoutBuilder: first the two
 * page headers, then the position row, the sums, the discount line and the closing text. The table
 * kColumns drives both the headings and the position row, so a caption and its value share the
 * same left edge and width.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

// The receipt is listed under "KassenBon" (Kas*), the invoice under "Rechnung" (Rec*).
const char* const kReceiptFile = "KassenBon.FDK";
const char* const kInvoiceFile = "Rechnung.FDK";
const char* const kArea = "Kasse";
const char* const kHead = "Kasse";
const char* const kPosition = "Position";

struct TColumn {
  const char* caption;
  const char* field;
  double left, width;
  bool amount;
};

// The left edges are written out, with a gap of 2 between columns: 0 + 18 ends at 18 and the next
// starts at 20, 116 + 26 ends at 142 and the next starts at 144. Widening a column means moving
// those to its right.
constexpr TColumn kColumns[] = {
    {"Menge", "Menge", 0, 18, true},
    {"Einheit", "Einheit", 20, 14, false},
    {"Bezeichnung", "Bez1", 36, 78, false},
    {"Einzelpreis", "Einzelpreis", 116, 26, true},
    {"Gesamt", "Verkaufspreis", 144, 26, true},
};

void Headings(TLayoutBuilder& b, TQRBand& band, double top) {
  for (const TColumn& c : kColumns)
    b.Label(band, S(c.caption), c.left, top, c.width, kPt8, fsBold,
            c.amount ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
  b.Line(band, 0, top + 5, kBandWidth);
}

// The first page: the address, the firm's tax number, the title and the sale's numbers.
void PageHeader(TLayoutBuilder& b, bool invoice) {
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 90);
  const char* const lines[] = {"AdrName1", "AdrName2",   "AdrName3",
                               "AdrName4", "AdrStrasse", "AdrOrt"};
  double y = Y(50);
  // One string serves as the label's text and as its VarName, so changing an entry changes both.
  for (const char* line : lines) {
    TWKLabel& label = b.Label(header, S(line), X(25), y, 85);
    label.VarName = S(line);
    y += Step(kPt10);
  }
  b.Label(header, QStringLiteral("Steuernummer:"), 115, 0, 30, kPt8);
  TWKLabel& tax = b.Label(header, QStringLiteral("AdrSteuernummer"), 145, 0, 40, kPt8);
  tax.VarName = QStringLiteral("AdrSteuernummer");

  b.Label(header, invoice ? QStringLiteral("Rechnung") : QStringLiteral("Kassenbon"), 0, 62, 80,
          kPt14, fsBold);
  b.Label(header, invoice ? QStringLiteral("Rechnungs-Nr.:") : QStringLiteral("Beleg-Nr.:"), 115,
          62, 30);
  b.Field(header, {}, S(kHead), invoice ? QStringLiteral("RechnungsNr") : QStringLiteral("BelegNr"),
          145, 62, 40);
  b.Label(header, QStringLiteral("Datum:"), 115, 67, 30);
  b.Field(header, {}, S(kHead), QStringLiteral("PDatum"), 145, 67, 40);
  // The captions at 80 and the rule at 85 fit the band of 90; the following header uses 8 and 13
  // in a band of 16.
  Headings(b, header, 80);
}

// The following pages: the number and the column headings only.
void FollowingHeader(TLayoutBuilder& b, bool invoice) {
  // Both headers have the type rbPageHeader; the name is what tells them apart.
  TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("2.PageHeader"), 16);
  b.Label(header, invoice ? QStringLiteral("Rechnung") : QStringLiteral("Kassenbon"), 0, 1, 40,
          kPt10, fsBold);
  b.Field(header, {}, S(kHead), invoice ? QStringLiteral("RechnungsNr") : QStringLiteral("BelegNr"),
          42, 1, 40, kPt10, fsBold);
  b.PageNumber(header, kBandWidth - 32, 1, 30);
  Headings(b, header, 8);
}

void Build(TWKLayoutForm& form, bool invoice) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(S(kArea), false);
  report.reportTitle = invoice ? QStringLiteral("Kassenrechnung") : QStringLiteral("Kassenbon");
  report.hasPageHeader = report.hasDetail = true;
  PageHeader(b, invoice);
  FollowingHeader(b, invoice);

  TQRBand& position = b.Band(TQRBandType::rbDetail, S(kPosition), 6);
  for (const TColumn& c : kColumns) {
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address. Menge gets the quantity mask, Einzelpreis and Verkaufspreis the priced
    // one.
    if (c.amount)
      b.Amount(position, {}, S(kPosition), S(c.field), c.left, 0.5, c.width,
               c.field == std::string_view("Menge") ? kQuantityMask : kPricedMask);
    else
      b.Field(position, {}, S(kPosition), S(c.field), c.left, 0.5, c.width);
  }

  TQRBand& summary = b.Band(TQRBandType::rbDetail, QStringLiteral("BruttoSummary"), 34);
  b.Line(summary, 0, 1, kBandWidth);
  const struct {
    const char* caption;
    const char* field;
  } sums[] = {{"Summe:", "Brutto"},
              {"Rabatt:", "Rabatt"},
              {"Gesamtbetrag:", "Verkauf"},
              {"enthaltene MwSt:", "MwSt1"},
              {"enthaltene MwSt:", "MwSt2"}};
  double y = 3;
  // The rows start at 3, 9, 15, 21 and 27 in a band of 34, so a sixth at 33 would need a taller
  // band. Left 144 and width 26 repeat the Gesamt column, which puts the sums below the row
  // totals.
  for (const auto& sum : sums) {
    b.Label(summary, S(sum.caption), 90, y, 52, kPt10, 0, TAlignment::taRightJustify);
    b.Amount(summary, {}, S(kHead), S(sum.field), 144, y, 26);
    y += 6;
  }

  TQRBand& skonto = b.Band(TQRBandType::rbDetail, QStringLiteral("Skonto"), 10);
  b.Label(skonto, QStringLiteral("Bei Zahlung innerhalb von"), 0, 2, 48);
  b.Field(skonto, {}, S(kHead), QStringLiteral("SkontoTg"), 48, 2, 8);
  b.Label(skonto, QStringLiteral("Tagen"), 56, 2, 12);
  b.Amount(skonto, {}, S(kHead), QStringLiteral("SkontoPro"), 68, 2, 14, kPercentMask);
  b.Label(skonto, QStringLiteral("% Skonto:"), 84, 2, 20);
  b.Amount(skonto, {}, S(kHead), QStringLiteral("Skonto"), 144, 2, 26);

  TQRBand& text = b.Band(TQRBandType::rbDetail, QStringLiteral("Text"), 10);
  b.Label(text, QStringLiteral("Betrag dankend erhalten."), 0, 2, 100);
}

}  // namespace

TDefaultLayoutSet CashLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kReceiptFile) << S(kInvoiceFile);
  // Case is ignored, and a name other than the invoice file yields the receipt.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    Build(form, name.compare(S(kInvoiceFile), Qt::CaseInsensitive) == 0);
  };
  return set;
}

}  // namespace print
