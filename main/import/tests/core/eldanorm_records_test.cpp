// The fixed-column records of ELDANORM 96 from hand-written lines: short lines, the unit and
// price unit codes, the copper blocks of Z, the lenient numbers, D references, DM and OEM.
#include <gtest/gtest.h>

#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/eldanorm/EldanormRecords.h"
#include "import/tests/core/EldanormFixture.h"

namespace {

using namespace elda;
using elda_test::Rec;

// Gives the readers a line cut to the record's width; Z lines need the narrower kZLineWidth.
TEldaBuffer Buffer(const QString& line, int width = kLineWidth) {
  TEldaBuffer b(width);
  b.Assign(line);
  return b;
}

TEST(EldanormRecords, AShortLineLeavesItsMissingFieldsEmpty) {
  // The line ends inside the field at column 47, so the fields behind it do not exist in the text.
  // They have to come back empty, not as an error.
  const TEldaA a = ReadA(Buffer(Rec(u'A', {{2, "1"}, {3, "4012345"}, {32, "K10"}, {47, "Kab"}})));
  EXPECT_EQ(a.code, u'1');
  EXPECT_EQ(a.ean, "4012345");
  EXPECT_EQ(a.grosshandNr, "K10");
  EXPECT_EQ(a.bezeichnung, "Kab");
  EXPECT_TRUE(a.bezeichnung2.isEmpty());
  EXPECT_TRUE(a.typ.isEmpty());
  // Group keys of a short B line are empty texts, so that "" finds "" and never "\0\0\0\0".
  const TEldaB b = ReadB(Buffer(Rec(u'B', {{36, "W1"}})), false);
  EXPECT_EQ(b.warengruppe, "W1");
  EXPECT_TRUE(b.rabattgruppe.isEmpty());
  EXPECT_FALSE(b.rabattgruppe.contains(QChar(0)));
  EXPECT_EQ(b.preis, 0);
  // A missing single character reads as a blank, not as a null character.
  EXPECT_EQ(b.preisKz, u' ');
  // A longer line is cut at the buffer's width; a Z line at 102.
  EXPECT_EQ(Buffer(QString(200, u'x')).Text().size(), 128);
  EXPECT_EQ(Buffer(QString(200, u'x'), kZLineWidth).Text().size(), 102);
}

// An unknown unit code gives an empty text, and "1 " is read like "01". An unknown price unit code
// gives 1, so a price stays as it is.
TEST(EldanormRecords, UnitsAndPriceUnits) {
  struct Case {
    const char* code;
    QString unit;
  } cases[] = {{"01", "Stück"}, {"1 ", "Stück"}, {"00", ""},   {"02", ""}, {"99", ""},
               {"13", "m"},     {"23", "kg"},    {"43", "m²"}, {"  ", ""}, {"x1", ""}};
  for (const Case& c : cases) EXPECT_EQ(UnitOfCode(QString::fromLatin1(c.code)), c.unit) << c.code;
  struct Unit {
    QChar code;
    int unit;
  } units[] = {{u'1', 1}, {u'2', 10}, {u'3', 100}, {u'4', 1000}, {u'0', 1}, {u' ', 1}, {u'9', 1}};
  for (const Unit& u : units) EXPECT_EQ(PriceUnitOfCode(u.code), u.unit) << int(u.code.unicode());
}

// Blanks around a number are ignored, and reading stops at the first character that does not fit:
// "00001 50" gives 1 and "12.5x" gives 12.5. A field without a number gives 0.
TEST(EldanormRecords, PricesAndNumbers) {
  struct Case {
    const char* field;
    double value;
  } cases[] = {{"00000150", 150}, {"     150", 150}, {"150     ", 150}, {"00001 50", 1},
               {"        ", 0},   {"", 0},           {"abc", 0},        {"12.5x", 12.5}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(FieldNumber(QString::fromLatin1(c.field)), c.value) << c.field;
  // Prices are in hundredths, so 00000150 is 1.5.
  EXPECT_DOUBLE_EQ(ReadB(Buffer(elda_test::B("", "", u'1', u'1', "00000150", "")), false).preis,
                   1.5);
  // DM: the factor 1 / 1.95583 on prices and metal bases.
  EXPECT_NEAR(ReadB(Buffer(elda_test::B("", "", u'1', u'1', "00019558", "")), true).preis,
              100.0 * kDmToEuro * 1.9558, 1e-9);
  EXPECT_NEAR(FromDm(1.95583, true), 1.0, 1e-12);
  EXPECT_EQ(FromDm(2, false), 2);
}

TEST(EldanormRecords, CopperOfZ) {
  // Blocks at 19, 45, 71: code, weight in thousandths, base.
  const QString z = Rec(u'Z', {{19, "01"},
                               {21, "0001500"},
                               {28, "00150"},  // copper
                               {45, "02"},
                               {47, "0009999"},
                               {54, "00999"},  // another metal
                               {71, "01"},
                               {73, "0002250"},
                               {80, "00200"}});
  TEldaCopper copper;
  ReadZ(Buffer(z, kZLineWidth), false, copper);
  // The first and third blocks both have code 01, and the later one wins: 2250 / 1000 = 2.25 with
  // base 200. The block with code 02 between them is passed over.
  EXPECT_DOUBLE_EQ(copper.gewicht, 2.25);
  EXPECT_DOUBLE_EQ(copper.basis, 200);
  EXPECT_DOUBLE_EQ(copper.preisEinheit, 100);
  TEldaCopper none;
  ReadZ(Buffer(Rec(u'Z', {{19, "02"}, {21, "0001000"}}), kZLineWidth), false, none);
  // Without a block of code 01 the price unit stays 0, so 0 here tells that the line has no
  // copper.
  EXPECT_EQ(none.preisEinheit, 0);
  EXPECT_EQ(none.gewicht, 0);
  TEldaCopper dm;
  ReadZ(Buffer(Rec(u'Z', {{19, "01"}, {21, "0001000"}, {28, "00100"}}), kZLineWidth), true, dm);
  EXPECT_NEAR(dm.basis, 100 * kDmToEuro, 1e-9);
}

TEST(EldanormRecords, DiscountValuesOfR) {
  const TEldaR r = ReadR(Buffer(Rec(u'R', {{2, "R1"}, {6, "1"}, {7, "00155"}, {12, "Kabel"}})));
  // The key keeps the blanks of its four columns, unlike the trimmed article fields, so a caller
  // has to expect "R1  ".
  EXPECT_EQ(r.key, "R1  ");
  EXPECT_EQ(r.value, "00155");
  struct Case {
    const char* kind;
    double multi;
  } cases[] = {{"1", 1.55}, {"2", 0.155}, {"3", 155}, {" ", 155}};
  // The kind sets the divisor: 155 / 100 = 1.55 for kind 1 and 155 / 1000 = 0.155 for kind 2. Kind
  // 3 and a blank leave 155. Starting at -1 shows whether the result was written at all.
  for (const Case& c : cases) {
    double multi = -1;
    EXPECT_TRUE(dnorm::DiscountMulti(r.value, QString::fromLatin1(c.kind), multi));
    EXPECT_DOUBLE_EQ(multi, c.multi) << c.kind;
  }
  double multi = 0;
  // FieldNumber takes what it can read, but a discount value that is no number is refused as a
  // whole.
  EXPECT_FALSE(dnorm::DiscountMulti(QStringLiteral("0x155"), QStringLiteral("1"), multi));
}

// The reference kind becomes a letter before the number: 1 gives E, 2 gives G, 3 gives H. Other
// kinds give an empty key, whatever the number field holds.
TEST(EldanormRecords, DimensionRecords) {
  struct Case {
    QChar kind;
    QString key;
  } cases[] = {{u'1', "E123"}, {u'2', "G123"}, {u'3', "H123"}, {u'4', ""}, {u' ', ""}};
  for (const Case& c : cases)
    EXPECT_EQ(ReadD(Buffer(elda_test::D("123", u'1', "", "x", {}, u'1', c.kind))).ReferenceKey(),
              c.key);
  const TEldaD d = ReadD(Buffer(elda_test::D("K10", u'2', "T77", "10$", "20$")));
  EXPECT_EQ(d.textKind, u'2');
  EXPECT_EQ(d.textNr, "T77");
  EXPECT_EQ(d.zeile1, "10$");
  EXPECT_EQ(d.zeile2, "20$");
  const TEldaT t = ReadT(Buffer(elda_test::T(" T77", "001", "  Länge $$$ mm ", "000", "x")));
  // The blanks around the text number and the lines are removed, so " T77" here matches the "T77"
  // of a D record.
  EXPECT_EQ(t.textNr, "T77");
  EXPECT_EQ(t.zeile1, "Länge $$$ mm");
  EXPECT_EQ(t.zeilenNr2, "000");
}

// V and K lines fill the same header one after the other, and the second must not clear what the
// first has set. Fields keep their full width: "Info" is padded to the 30 columns from 10 to 39.
TEST(EldanormRecords, HeaderFieldsAsRead) {
  TEldaHeader h;
  ReadV(Buffer(Rec(u'V', {{10, "Info"}, {40, "Mitteilung"}, {125, "0396"}})), h);
  ReadK(Buffer(Rec(u'K', {{2, "4000001000005"}, {15, "Grosshandel "}, {88, "4711"}})), h);
  EXPECT_EQ(h.infotext, QStringLiteral("Info") + QString(26, u' '));
  EXPECT_EQ(h.version, "0396");
  EXPECT_EQ(h.ilnErsteller, "4000001000005");
  EXPECT_EQ(h.kdnrEmpfaenger, "4711");
  EXPECT_TRUE(h.nameEmpfaenger.trimmed().isEmpty());
}

// The line decoding every catalogue format reads its files by.
TEST(EldanormRecords, OemLines) {
  // 0x81 is "ü" in the OEM code page and a control position in Windows-1252.
  const QByteArray bytes("A1\x81", 3);
  EXPECT_EQ(importcore::DecodeLine(bytes, true), QStringLiteral("A1ü"));
  EXPECT_NE(importcore::DecodeLine(bytes, false), QStringLiteral("A1ü"));
  EXPECT_EQ(importcore::DecodeLine("A1\xFC", false), QStringLiteral("A1ü"));
  // äöüß in code page 850.
  EXPECT_EQ(importcore::DecodeLine(QByteArray("\x84\x94\x81\xe1", 4), true),
            QStringLiteral("äöüß"));
  // Without the second argument a line is not taken as OEM; in code page 850 this byte would be
  // another letter.
  EXPECT_EQ(importcore::DecodeLine("\xe4"), QStringLiteral("ä"));
}

}  // namespace
