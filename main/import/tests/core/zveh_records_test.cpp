// The fixed-column records of ZVEH 01/96 files from hand-written lines: every kind's columns,
// short lines whose missing columns read empty, the buffer widths that cut a long line, the
// numbers of times, amounts and quantities, and the sorted reference list.
#include <gtest/gtest.h>

#include <QString>
#include <ostream>

#include "import/core/zveh/ZvehRecords.h"
#include "import/tests/core/ZvehFixture.h"

static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using namespace zveh;
using namespace zveh_test;

TEST(ZvehRecords, HeadersReadTheirColumnsTrimmed) {
  const TZvehV v = ParseV(VLine(QStringLiteral("DEM")));
  EXPECT_EQ(v, (TZvehV{QStringLiteral("Leistungen"), QStringLiteral("Elektro"),
                       QStringLiteral("(c) Fachverband"), QStringLiteral("DEM"),
                       QStringLiteral("0101")}));
  const TZvehK k = ParseK(KLine());
  EXPECT_EQ(k, (TZvehK{QStringLiteral("4000001000005"), QStringLiteral("Fachverband Nord"),
                       QStringLiteral("4000002000004"), QStringLiteral("Elektro Muster")}));
}

TEST(ZvehRecords, ServiceRecord) {
  const TZvehH h =
      ParseH(HLine(QStringLiteral("1"), QStringLiteral("01.02.0003"), QStringLiteral("   1234"),
                   QStringLiteral("    2550"), QStringLiteral("Steckdose setzen")));
  EXPECT_EQ(h.VerarbKz, u"1");
  EXPECT_EQ(h.LeistungsNr, u"01.02.0003");
  EXPECT_EQ(h.ILN, u"12345");
  EXPECT_EQ(h.Infotext, u"Steckdose setzen");
  EXPECT_EQ(ReadAmount(h.Zeit), 1234.0);
  EXPECT_EQ(ReadAmount(h.Material), 2550.0);
}

// A line that ends early leaves the later columns empty; nothing else stands in for them.
TEST(ZvehRecords, ShortLinesLeaveMissingColumnsEmpty) {
  const TZvehH h = ParseH(QStringLiteral("H1 4711"));
  EXPECT_EQ(h.LeistungsNr, u"4711");
  EXPECT_TRUE(h.ILN.isEmpty());
  EXPECT_TRUE(h.Zeit.isEmpty());
  EXPECT_EQ(ReadAmount(h.Zeit), 0.0);

  const TZvehT t =
      ParseT(TLine({QStringLiteral("1"), QStringLiteral("001"), QStringLiteral("Text")}).left(46));
  EXPECT_EQ(t.Block[0].Text, u"Te");
  EXPECT_TRUE(t.Block[1].Art.isEmpty());
  EXPECT_FALSE(t.Block[1].IsLongTextLine());

  // The third block's flag stands on the line, its columns behind it do not.
  const TZvehC c = ParseC(CLine(QStringLiteral("2"), {{QStringLiteral("R1"), QStringLiteral("M1")},
                                                      {QStringLiteral("R2"), QStringLiteral("M2")},
                                                      {QStringLiteral("R3"), QStringLiteral("M3")}})
                              .left(51));
  EXPECT_EQ(c.Block[1].MaterialNr, u"M2");
  EXPECT_EQ(c.Block[2].Flag, u"1");
  EXPECT_TRUE(c.Block[2].RefNr.isEmpty());
  EXPECT_TRUE(c.Block[2].Empty());
  EXPECT_TRUE(c.Block[4].Empty());

  const TZvehM m = ParseM(QStringLiteral("M4711"));
  EXPECT_EQ(m.LeistungsNr, u"4711");
  for (const TZvehPart& part : m.Teil) EXPECT_TRUE(part.Empty());
}

// Each kind reads only its buffer's width: what stands behind it is no part of the record.
TEST(ZvehRecords, BuffersCutLongLines) {
  const QString tail = QStringLiteral("XXXXXXXXXX");
  const TZvehT t = ParseT(TLine({}, {QStringLiteral("2"), QStringLiteral("004"),
                                     QStringLiteral("Zweite Spalte bis zum Ende des Blocks")}) +
                          tail);
  EXPECT_EQ(t.Block[1].Text, u"Zweite Spalte bis zum Ende des Blocks");
  const TZvehM m =
      ParseM(MLine(QStringLiteral("S1"), {{}, {}, {}, {QStringLiteral("R4"), 250}}) + tail);
  EXPECT_EQ(m.Teil[3].RefNr, u"R4");
  EXPECT_EQ(ReadQuantity(m.Teil[3].Menge), 2.5);
  // The H buffer ends at column 119.
  const QString h =
      HLine(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
  EXPECT_EQ(ParseH(h + tail), ParseH(h));
}

TEST(ZvehRecords, Numbers) {
  struct Case {
    const char* text;
    std::optional<double> amount;
    double quantity;
  };
  const Case cases[] = {
      {"", 0.0, 0},           {"      ", 0.0, 0},         {"  1234 ", 1234.0, 12.34},
      {"000150", 150.0, 1.5}, {"12 34", std::nullopt, 0}, {"abc", std::nullopt, 0},
      {"-50", -50.0, -0.5},   {"12.5", 12.5, 0}};
  for (const Case& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(ReadAmount(text), c.amount) << c.text;
    EXPECT_EQ(ReadQuantity(text), c.quantity) << c.text;
  }
}

TEST(ZvehReferences, SortedDistinctFirstOfANumberCounts) {
  TZvehReferences refs;
  EXPECT_TRUE(refs.Empty());
  refs.Add(ParseC(CLine(QStringLiteral("1"), {{QStringLiteral("100"), QStringLiteral("4001")},
                                              {QStringLiteral("200"), QStringLiteral("4002")}})));
  refs.Add(ParseC(CLine(QStringLiteral("2"), {{QStringLiteral("100"), QStringLiteral("A-7")},
                                              {QStringLiteral("200"), QStringLiteral("4002")},
                                              {QStringLiteral("10"), QStringLiteral("B-1")}})));
  // The same entry twice is kept once.
  refs.Add(ParseC(CLine(QStringLiteral("2"), {{QStringLiteral("10"), QStringLiteral("B-1")}})));
  EXPECT_EQ(refs.Count(), 5);
  // "100=11..." sorts before "100=21...".
  EXPECT_EQ(refs.Find(QStringLiteral("100")), (TZvehReference{u'1', u'1', QStringLiteral("4001")}));
  EXPECT_EQ(refs.Find(QStringLiteral("10")), (TZvehReference{u'2', u'1', QStringLiteral("B-1")}));
  EXPECT_FALSE(refs.Find(QStringLiteral("1")));
  EXPECT_FALSE(refs.Find(QStringLiteral("300")));
  refs.Clear();
  EXPECT_TRUE(refs.Empty());
}

}  // namespace
