// The comparison views' texts: every price-grid cell by line kind and state, the fallbacks of
// numbers that cannot be read, the group rows, the bidder cells and previews, the bar as numbers
// and the list prints' titles and headers.
#include <gtest/gtest.h>

#include "awards/core/ComparisonTexts.h"

namespace awards {
namespace {

using C = PriceGridColumn;

// Checks the exact wording, number format and fallback of each text by calling the text functions
// with plain values, so no table or window is needed. Position() is the common starting point: a
// readable position line in metres with its numbers filled and lot and title left unset. The tests
// copy it and change single properties, which ties a differing cell to that change. Its numbers
// are picked to show the formatting: 12345.678 has to come out as 12.345,68, with grouping and
// rounding. An empty optional stands for a number that could not be read.
PriceLineCells Position() {
  PriceLineCells l;
  l.liefNr = "K1";
  l.kz = "P";
  l.posNr = "01.01.0010";
  l.unit = "m";
  l.menge = 1234.5;
  for (auto& s : l.shares) s = 2;
  l.festpreis = 3;
  l.ep = 10;
  l.gesamt = 12345.678;
  l.posGPreis = 100;
  l.posProz = 12.5;
  return l;
}

TEST(PriceCellText, PositionsByStateAndUnit) {
  struct Case {
    const char* name;
    PriceLineCells line;
    C column;
    CellText expected;
  };
  // Each of the next copies differs from Position() in one property, and the state acts on single
  // columns. statDr 5 blanks the unit price and names the state, 3 replaces the total by "- EP -",
  // and 7 does so for the own price but keeps its brackets.
  PriceLineCells lump = Position();
  lump.statDr = 5;
  PriceLineCells alternative = Position();
  alternative.statDr = 3;
  PriceLineCells contingent = Position();
  contingent.statDr = 7;
  // With the unit "%" a share turns into "-EP-" in red italics, while the fixed price stays a
  // number.
  PriceLineCells percent = Position();
  percent.unit = "%";
  // The fallback depends on the column: a share becomes "0", quantity and total stay blank, fixed
  // price and unit price show "-ERR-", and the own price keeps its empty brackets. Only shares[1]
  // is emptied, the one the Material cell reads. posProz is set to 0 rather than emptied, and 0
  // shows as "-".
  PriceLineCells unreadable = Position();
  unreadable.menge.reset();
  unreadable.shares[1].reset();
  unreadable.festpreis.reset();
  unreadable.ep.reset();
  unreadable.gesamt.reset();
  unreadable.posGPreis.reset();
  unreadable.posProz = 0;
  const Case cases[] = {
      {"share", Position(), C::Material, {"2,00"}},
      {"quantity", Position(), C::Menge, {"1.234,50"}},
      {"unit price", Position(), C::EP, {"10,00"}},
      {"total", Position(), C::Gesamt, {"12.345,68"}},
      {"own price", Position(), C::LVPreis, {"[100,00]"}},
      {"share of own", Position(), C::Anteil, {"12,50 %"}},
      {"lump sum unit price", lump, C::EP, {""}},
      {"lump sum picture", lump, C::StatDr, {"Pauschalposition"}},
      {"alternative total", alternative, C::Gesamt, {"- EP -"}},
      {"contingent own price", contingent, C::LVPreis, {"[- EP -]"}},
      {"percent share", percent, C::Lohn, {"-EP-", false, true, true}},
      {"percent fixed price", percent, C::Festpreis, {"3,00"}},
      {"unreadable share", unreadable, C::Material, {"0"}},
      {"unreadable quantity", unreadable, C::Menge, {""}},
      {"unreadable fixed price", unreadable, C::Festpreis, {"-ERR-"}},
      {"unreadable unit price", unreadable, C::EP, {"-ERR-"}},
      {"unreadable total", unreadable, C::Gesamt, {""}},
      {"unreadable own price", unreadable, C::LVPreis, {"[]"}},
      {"share 0", unreadable, C::Anteil, {"-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only text, italics and colour are compared here; bold is checked in the next test.
    const CellText t = PriceCellText(c.line, c.column);
    EXPECT_EQ(t.text.toStdString(), c.expected.text.toStdString());
    EXPECT_EQ(t.italic, c.expected.italic);
    EXPECT_EQ(t.red, c.expected.red);
  }
}

TEST(PriceCellText, OtherLinesShowOnlyTheirKindInThePositionColumn) {
  struct Case {
    const char* kz;
    const char* text;
    bool bold, italic;
  };
  const Case cases[] = {{"L", "Los: 01", true, false},
                        {"T", "Titel: 01.02", true, false},
                        {"X", "Positionstext", false, true},
                        {"A", "Abschlußtext", false, true},
                        {"V", "Vortext", false, true}};
  for (const Case& c : cases) {
    // The line keeps all the numbers of a position, so the blank total below proves that the kind
    // suppresses it and not a missing value. Lot and title are set for each kind, yet only "L" and
    // "T" show them.
    PriceLineCells l = Position();
    l.kz = c.kz;
    l.lot = "01";
    l.title = "01.02";
    const CellText t = PriceCellText(l, C::PosNr);
    EXPECT_EQ(t.text, QString::fromUtf8(c.text));
    EXPECT_EQ(t.bold, c.bold);
    EXPECT_EQ(t.italic, c.italic);
    EXPECT_EQ(PriceCellText(l, C::Gesamt).text, "");
    EXPECT_EQ(PriceCellText(l, C::Lieferant).text, "K1");
  }
}

TEST(PriceGrid, GroupRowsBackgroundsAndOrdinalNumbers) {
  // The second name is empty and must leave no double blank between "Bau" and "GmbH". Without an
  // address, the row ends right after the supplier number.
  BidderAddress a{"Bau", "", "GmbH", "Weg 1", "12345", "Ort"};
  EXPECT_EQ(SupplierGroupText("K1", &a), "Lieferant: K1 Bau GmbH Weg 1 12345 Ort");
  EXPECT_EQ(SupplierGroupText("K1", nullptr), "Lieferant: K1");
  const QString bez = "Aushub";
  EXPECT_EQ(PositionGroupText("01.01.0010", &bez), "Position: 01.01.0010 Aushub");
  EXPECT_EQ(PositionGroupText("01.01.0010", nullptr), "Position: 01.01.0010");
  // Rows 0 and 1 get different greys; the flag replaces the grey of row 1 by green.
  EXPECT_EQ(PriceRowBackground(0, false), 0xEEEEEEu);
  EXPECT_EQ(PriceRowBackground(1, false), 0xDDDDDDu);
  EXPECT_EQ(PriceRowBackground(1, true), 0x88FF88u);

  const OrdinalNumber n = SplitOrdinalNumber("01.02.0010");
  EXPECT_EQ(n.lot, "01");
  // The title is the first two parts padded with blanks to ten characters, five of text and five
  // blanks. A number without dots gives a blank title and a lot of two blanks.
  EXPECT_EQ(n.title, "01.02     ");
  const OrdinalNumber plain = SplitOrdinalNumber("7");
  EXPECT_EQ(plain.title.trimmed(), "");
  EXPECT_EQ(plain.lot, "  ");
}

TEST(BidderComparison, CellsAndPreviews) {
  EXPECT_EQ(BidderCellText(BidderColumn::Gesamt, 1234.5), "1.234,50");
  EXPECT_EQ(BidderCellText(BidderColumn::Lohn, std::nullopt), "-");
  // A rank of 32000 shows "-" just as a missing rank does; a real rank prints without decimals.
  EXPECT_EQ(BidderCellText(BidderColumn::Rang, 32000), "-");
  EXPECT_EQ(BidderCellText(BidderColumn::Rang, std::nullopt), "-");
  EXPECT_EQ(BidderCellText(BidderColumn::Rang, 3), "3");
  EXPECT_EQ(BidderCellText(BidderColumn::Anteil, 0), "-");
  EXPECT_EQ(BidderCellText(BidderColumn::Anteil, 125), "125,00 %");

  const BidderAddress a{"Bau", "Meier", "", "Weg 1", "12345", "Ort"};
  // On screen each line is indented by ten blanks, and the empty third name still takes up its
  // line. The print text puts everything on one line and drops empty parts.
  const QString ten(10, u' ');
  EXPECT_EQ(PreviewScreenText(a),
            ten + "Bau Meier\r\n" + ten + "\r\n" + ten + "Weg 1\r\n" + ten + "12345 Ort");
  EXPECT_EQ(PreviewScreenText({}), ten + "(Keine Adressangaben verfügbar)");
  EXPECT_EQ(PreviewPrintText(a, false), "Bau Meier Weg 1 12345 Ort");
  EXPECT_EQ(PreviewPrintText(a, true), "=== ZUSCHLAG ERHALTEN ===   Bau Meier Weg 1 12345 Ort");
  EXPECT_EQ(PreviewPrintText({}, false), "(Keine Adressangaben verfügbar)");
}

TEST(BidderComparison, BarAndIcons) {
  // Inner width 500 in a cell of 824.
  const QSize cell(824, 80);
  // The second number is the scale that fills the inner width, the third the value drawn. The
  // frame leaves 2 pixels around the inner area: 504 - 4 = 500 wide and 20 - 4 = 16 high.
  const ComparisonBar at125 = BarFor(cell, 125, 125);
  EXPECT_EQ(at125.frame, QRect(300, 50, 504, 20));
  EXPECT_EQ(at125.inner, QRect(302, 52, 500, 16));
  EXPECT_EQ(at125.blueWidth, 500);
  ASSERT_TRUE(at125.redX);
  // The red mark stands at 100 on the scale: 100 / 125 * 500 = 400, counted with the first pixel
  // as 1, so redX is 701. With a scale of 100 there is no mark.
  EXPECT_EQ(*at125.redX - at125.inner.left() + 1, 400);  // 80 % of the inner width

  // 500 * 100 / 125 = 400, so the blue ends where the red mark stands.
  const ComparisonBar at100 = BarFor(cell, 125, 100);
  EXPECT_EQ(at100.blueWidth, 400);
  const ComparisonBar half = BarFor(cell, 100, 50);
  EXPECT_EQ(half.blueWidth, 250);
  EXPECT_FALSE(half.redX);
  const ComparisonBar none = BarFor(cell, 100, 0);  // own total 0 or no price
  EXPECT_EQ(none.blueWidth, 0);
  EXPECT_FALSE(none.redX);

  // Icons are packed from the left: the second starts at 17 when both are shown, but at 0 when it
  // stands alone.
  const auto icons = PreviewIcons(true, true);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].image, 5);
  EXPECT_EQ(icons[1].image, 4);
  EXPECT_EQ(icons[1].x, 17);
  EXPECT_EQ(PreviewIcons(false, true).at(0).x, 0);
  EXPECT_TRUE(PreviewIcons(false, false).empty());
}

TEST(ComparisonLists, TitlesAndHeaders) {
  EXPECT_EQ(ListTitle(ComparisonList::BidderComparison), "Ausschreibung - Lieferantenvergleich");
  EXPECT_EQ(ListTitle(ComparisonList::PriceGridByPosition),
            "Ausschreibung - Preisspiegel (nach Positionen)");
  EXPECT_EQ(ListTitle(ComparisonList::PriceGridBySupplier),
            "Ausschreibung - Preisspiegel (nach Lieferanten)");
  // The blanks around "Rohbau" must be trimmed, or the right-hand column of the header would
  // shift.
  TenderHeadTexts h{"A-1", "P-1", "Bau", "AG", "Weg 1", "12345", "Ort", " Rohbau ", "Halle"};
  EXPECT_EQ(ListHeaderLeft(h),
            " Bau AG Weg 1 12345 Ort\r\n\r\n Ausschreibung: A-1               Rohbau\r\n"
            "       Projekt: P-1               Halle");
  // The time is passed in, which keeps the expected text fixed. The bracketed page marks stay as
  // they are in this text. The two leading line breaks put the page line level with
  // "Ausschreibung" and the date level with "Projekt" in the left header.
  EXPECT_EQ(ListHeaderRight(QDateTime(QDate(2026, 3, 14), QTime(9, 5))),
            "\r\n\r\nSeite [Seite #] von [Seiten gesamt]\r\n14.03.26  09:05 ");
}

}  // namespace
}  // namespace awards
