// The GAEB 90 line format: encodings and signs, units, item numbers for masks with and without
// lot and title places, record 20's number, mask derivation, and the widths of the records.
#include <gtest/gtest.h>

#include "gaeb/core/gaeb90/Gaeb90Format.h"

namespace g = gaeb::gaeb90;

namespace {

TEST(Gaeb90Format, Encodings) {
  struct Case {
    double value;
    int width, decimals;
    const char* expected;  // nullptr: does not fit
  };
  // Amount scales, rounds and fills with zeros: 12.3456 with three decimals becomes 12345.6 and
  // then 12346. The minus is dropped, as the sign has a column of its own. The width is checked
  // after rounding: 999.995 becomes 100000, six digits for five places, while 999.99 just fits.
  const Case cases[] = {
      {1234.5, 12, 2, "000000123450"},
      {-1234.5, 12, 2, "000000123450"},
      {0.005, 10, 2, "0000000001"},
      {12.3456, 11, 3, "00000012346"},
      {0, 5, 2, "00000"},
      {999.99, 5, 2, "99999"},
      {999.995, 5, 2, nullptr},
      {1e10, 12, 2, nullptr},
  };
  for (const Case& c : cases) {
    const auto got = g::Amount(c.value, c.width, c.decimals);
    if (c.expected == nullptr)
      EXPECT_FALSE(got) << c.value;
    else
      EXPECT_EQ(got.value_or(QStringLiteral("none")), QString::fromLatin1(c.expected)) << c.value;
  }
  // Like Amount, Counter gives nothing instead of cutting: 100 needs three places, and a negative
  // number has no form here.
  EXPECT_EQ(g::Counter(7, 2), QStringLiteral("07"));
  EXPECT_FALSE(g::Counter(100, 2));
  EXPECT_FALSE(g::Counter(-1, 2));

  // The two sign functions differ at zero: one leaves it blank, the other writes a minus.
  // Exchanging them changes each record with a zero amount.
  EXPECT_EQ(g::ZeroBlankSign(0), QLatin1Char(' '));
  EXPECT_EQ(g::ZeroBlankSign(-0.01), QLatin1Char('-'));
  EXPECT_EQ(g::PositiveBlankSign(0), QLatin1Char('-'));
  EXPECT_EQ(g::PositiveBlankSign(3), QLatin1Char(' '));
  EXPECT_EQ(g::Flag(true), QLatin1Char('J'));
  EXPECT_EQ(g::Flag(false), QLatin1Char('N'));
  EXPECT_EQ(g::Date(QDate(2026, 3, 9)), QStringLiteral("09.03.26"));

  // Text fields start at their first column and are cut to their width.
  EXPECT_EQ(g::Text(QStringLiteral("   Rohbau"), 8), QStringLiteral("Rohbau  "));
  EXPECT_EQ(g::Text(QStringLiteral("Erdarbeiten gesamt"), 5), QStringLiteral("Erdar"));
  EXPECT_EQ(g::Text(QString(), 3), QStringLiteral("   "));
}

TEST(Gaeb90Format, UnitsAndKinds) {
  // The comparison ignores the case of plain letters but not of the umlaut: "STüCK" is recognised,
  // "STÜCK" is not and is merely cut to four characters. Other units are cut in the same way, so
  // "Stunden" becomes "Stun".
  const std::pair<const char*, const char*> units[] = {
      {"Stück", "Stck"}, {"STüCK", "Stck"}, {"stck.", "Stck"},
      {"STCK.", "Stck"}, {"STÜCK", "STÜC"}, {"Stunden", "Stun"},
      {"m", "m"},        {"m2", "m2"},      {"psch", "psch"}};
  for (const auto& [in, out] : units)
    EXPECT_EQ(g::LvUnit(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

  // Each kind changes at most one of the three letters: 3 the first, 7 the second, 1 the third.
  // Kind 5 gives the same as 0.
  EXPECT_EQ(g::PositionKind(0), QStringLiteral("NNN"));
  EXPECT_EQ(g::PositionKind(1), QStringLiteral("NNH"));
  EXPECT_EQ(g::PositionKind(3), QStringLiteral("ANN"));
  EXPECT_EQ(g::PositionKind(5), QStringLiteral("NNN"));
  EXPECT_EQ(g::PositionKind(7), QStringLiteral("NEN"));
}

TEST(Gaeb90Format, ItemNumbers) {
  // The position number carries the title in front. A width of 0 leaves the result as long as the
  // mask's places, without blanks behind it.
  struct Case {
    g::OzLevel level;
    const char *lot, *title, *pos, *mask;
    int width;
    const char* expected;
  };
  using L = g::OzLevel;
  // In "010210" the title 0102 is taken off, and the remaining 10 is set to the right of four
  // places: "0102", two blanks, "10" and a blank for the index. In "0102123456" the rest is
  // 123456, of which the last four digits stay.
  const Case cases[] = {
      // Two lot, two title and four position places with an index.
      {L::kPosition, "01", "0102", "01020010", "1122PPPPI", 9, "01020010 "},
      {L::kPosition, "01", "0102", "010210", "1122PPPPI", 9, "0102  10 "},
      {L::kPosition, "01", "01.02", "01.02.0010", "1122PPPPI", 9, "01020010 "},
      {L::kPosition, "01", "0102", "01020010A", "1122PPPPI", 9, "01020010A"},
      {L::kTitle, "01", "0102", "", "1122PPPPI", 9, "0102     "},
      {L::kLot, "01", "", "", "1122PPPPI", 2, "01"},
      {L::kLot, "1", "", "", "1122PPPPI", 2, " 1"},
      // A longer position part loses its front.
      {L::kPosition, "01", "0102", "0102123456", "1122PPPPI", 9, "01023456 "},
      // Without lot places: "1112" makes the lot a title and leaves its number out.
      {L::kPosition, "01", "0102", "01020010", "1112PPPP0", 9, "01020010 "},
      {L::kTitle, "01", "0102", "", "1112PPPP0", 9, "0102     "},
      // Without titles.
      {L::kPosition, "", "", "0010", "PPPP00000", 9, "0010     "},
      {L::kPosition, "", "", "10", "PPPP00000", 0, "  10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g::BuildOZ(c.level, QString::fromLatin1(c.lot), QString::fromLatin1(c.title),
                         QString::fromLatin1(c.pos), QString::fromLatin1(c.mask), c.width),
              QString::fromLatin1(c.expected))
        << c.pos << " " << c.mask;
}

TEST(Gaeb90Format, TextItemNumbers) {
  struct Case {
    const char *pos, *title, *mask;
    bool withDots;
    const char* expected;
  };
  // With dots, "7.0010" gives two blanks for the lot, the 7 to the right of two title places, 0010
  // and a blank index. A position part too long for the mask is returned as it came, so the result
  // can be wider than nine characters.
  const Case cases[] = {
      {"01.0010", "01", "22PPPP000", false, "010010   "},
      {"01.0010", "01", "22PPPP000", true, "01.0010  "},
      {"0102.0010", "0102", "1122PPPPI", false, "01020010 "},
      {"0102.0010", "0102", "1122PPPPI", true, "  010010 "},  // title in two places, lot blanks
      {"0102.123456789", "0102", "1122PPPPI", true, "0102.123456789"},
      {"7.0010", "7", "1122PPPPI", true, "   70010 "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(g::TextItemNumber(QString::fromLatin1(c.pos), QString::fromLatin1(c.title),
                                QString::fromLatin1(c.mask), c.withDots)
                  .toStdString(),
              c.expected)
        << c.pos << " " << c.mask << " " << c.withDots;
}

TEST(Gaeb90Format, MaskDerivation) {
  struct Case {
    QList<g::MaskSource> positions;
    const char* mask;
    bool tooLong;
  };
  const auto P = [](const char* lot, const char* title, const char* pos,
                    const char* kennung = "X") {
    return g::MaskSource{QString::fromLatin1(lot), QString::fromLatin1(title),
                         QString::fromLatin1(pos), QString::fromLatin1(kennung)};
  };
  // Each level counts just the places it adds. For "1 ", "102" and "1020010" the trimmed lot has
  // one place, the title two more and the position four more: "122PPPP". A trailing letter adds
  // the I. Twelve digits are held to nine places and reported as too long.
  const Case cases[] = {
      {{P("01", "0102", "01020010"), P("01", "0103", "01030020")}, "1122PPPP", false},
      {{P("1 ", "102", "1020010")}, "122PPPP", false},
      {{P("01", "01.02", "01.02.0010")}, "1122PPPP", false},
      {{P("01", "0102", "01020010A")}, "1122PPPPI", false},
      {{P("", "", "0010")}, "PPPP", false},
      // Text items of kind "T" and "Z" are passed over.
      {{P("", "", "0010"), P("", "", "123456789012", "T")}, "PPPP", false},
      {{P("", "", "123456789012")}, "PPPPPPPPP", true},
      {{P("", "01", "010010")}, "11PPPP", false},
  };
  for (const Case& c : cases) {
    const g::DerivedMask got = g::DeriveMask(c.positions);
    EXPECT_EQ(got.mask.toStdString(), c.mask);
    EXPECT_EQ(got.tooLong, c.tooLong) << c.mask;
  }
  // MaskPlaces fills up to nine places with 0. MaskAfterHeader turns a third level into position
  // places, so 33PP becomes PPPP and the length stays the same.
  EXPECT_EQ(g::MaskPlaces(QStringLiteral("1122PPPP")), QStringLiteral("1122PPPP0"));
  EXPECT_EQ(g::MaskAfterHeader(QStringLiteral("112233PP0")), QStringLiteral("1122PPPP0"));
}

TEST(Gaeb90Format, RecordsAreSeventyTwoWide) {
  // The values are filled in by order and nearly all are strings, so two exchanged ones would
  // still compile. The column checks below would show it.
  g::HeaderValues offer{true,
                        QStringLiteral("84"),
                        QStringLiteral("1122PPPP"),
                        QStringLiteral("V-2026-17"),
                        QStringLiteral("DV000001"),
                        QStringLiteral("007"),
                        QStringLiteral("VG-1"),
                        QStringLiteral("DV-2")};
  // The record functions return the data without the two-character type. The tests put it in front
  // so that the columns count as in the finished line, from 1.
  const QString h = g::Record00(offer);
  EXPECT_EQ(g::Columns(QStringLiteral("00") + h, 11, 12), QStringLiteral("84"));
  EXPECT_EQ(g::Columns(QStringLiteral("00") + h, 14, 28).trimmed(), QStringLiteral("V-2026-17"));
  EXPECT_EQ(g::Columns(QStringLiteral("00") + h, 29, 36), QStringLiteral("DV000001"));
  EXPECT_EQ(g::Columns(QStringLiteral("00") + h, 37, 39), QStringLiteral("007"));
  EXPECT_EQ(g::Columns(QStringLiteral("00") + h, 63, 73), QStringLiteral("1122PPPP090"));
  const QString lv = g::Record00({false, QStringLiteral("83"), QStringLiteral("PPPP")});
  EXPECT_EQ(g::Columns(QStringLiteral("00") + lv, 11, 13), QStringLiteral("83L"));

  g::PriceValues percent{QStringLiteral("0040"), std::nullopt, std::nullopt, false, 10.0, 600.0};
  const auto r23 = g::Record23(percent);
  ASSERT_TRUE(r23);
  // A percentage item: blank sign, 10.0 as 01000, another blank sign, and 600.00 in twelve places.
  EXPECT_EQ(g::Columns(QStringLiteral("23") + *r23, 56, 74), QStringLiteral(" 01000 000000060000"));

  // The starred calls return an optional, because a number may not fit its field. The values here
  // are small enough; an empty one must not be dereferenced.
  const QStringList data{
      h,
      lv,
      g::Record01(QStringLiteral("Neubau"), QDate(2026, 1, 2)),
      g::Record02Or03Lv(QStringLiteral("x")),
      g::Record02Or03Offer(QStringLiteral("a"), QStringLiteral("b")),
      g::Record04(QStringLiteral("B1")),
      g::Record08(true),
      g::RecordBlank(),
      g::RecordT1(QStringLiteral("Vortext")),
      g::Record10(QStringLiteral("01"), QStringLiteral("Los")),
      g::Record11(QStringLiteral("0102"), true),
      g::Record12(QStringLiteral("Titel")),
      *g::Record20Item(QStringLiteral("0010"), QLatin1Char('T'), 0),
      *g::Record21({QStringLiteral("0010"), QStringLiteral("NNN"), QLatin1Char(' '), 2.0,
                    QStringLiteral("m"), QLatin1Char('X')}),
      *r23,
      *g::Record24(12, 1.5, QStringLiteral("m")),
      *g::Record81({}),
      g::Record25(QStringLiteral("Kurz")),
      g::Record26(QStringLiteral("Lang")),
      g::RecordGroupEnd(QStringLiteral(" 1")),
      *g::Record33Offer(QStringLiteral("1"), QStringLiteral("11PPPP"), 100, 19),
      *g::Record83({}),
      *g::Record99Lv(3),
      *g::Record99Offer(100, 19, 1)};
  // The fixed width matters because the line number follows directly: 2 for the type, 72 for the
  // data and 6 for the number make a line of 80.
  for (const QString& d : data) EXPECT_EQ(d.size(), g::kDataWidth) << d.toStdString();

  EXPECT_EQ(g::Record08(false).left(3), QStringLiteral("DM "));
  EXPECT_EQ(g::RecordGroupEnd(QStringLiteral(" 1")).left(3), QStringLiteral(" 1 "));
  // Without lot places in the mask the number stands at the left; with two places it moves to the
  // right.
  EXPECT_EQ(g::Record33Offer(QStringLiteral("1"), QStringLiteral("PPPP"), 0, 0)->left(2),
            QStringLiteral("1 "));
  EXPECT_EQ(g::Record33Offer(QStringLiteral("1"), QStringLiteral("11PPPP"), 0, 0)->left(2),
            QStringLiteral(" 1"));
  // 99's gross is zero without a rate, 33's is the net.
  EXPECT_EQ(g::Gross(100, 0), 0);
  EXPECT_EQ(g::Record33Offer(QStringLiteral("01"), QString(), 100, 0)->mid(25, 12),
            QStringLiteral("000000010000"));
  // In thousandths the quantity 1e9 needs thirteen digits, two more than its field has, so there
  // is no record at all.
  EXPECT_FALSE(g::Record21({QStringLiteral("1"), QStringLiteral("NNN"), QLatin1Char(' '), 1e9,
                            QString(), QLatin1Char(' ')}));
}

TEST(Gaeb90Format, Lines) {
  const QString line = g::Line(QStringLiteral("26"), g::Record26(QStringLiteral("Wände")), 42);
  ASSERT_EQ(line.size(), g::kLineWidth);
  EXPECT_TRUE(line.endsWith(QStringLiteral("000042")));
  const QByteArray oem = g::EncodeLine(line, true);
  const QByteArray ansi = g::EncodeLine(line, false);
  // 80 characters and the line end. Both encodings use one byte per character, so an umlaut does
  // not move the columns behind it.
  ASSERT_EQ(oem.size(), 82);
  EXPECT_TRUE(oem.endsWith("\r\n"));
  EXPECT_EQ(uint8_t(oem.at(6)), 0x84);   // ä in code page 850
  EXPECT_EQ(uint8_t(ansi.at(6)), 0xE4);  // and in Windows-1252
  // The line end is taken off first, as decoding is compared with the bare line.
  EXPECT_EQ(g::DecodeLine(oem.chopped(2), true), line);
  // A range beyond the end of a short line gives what is there.
  EXPECT_EQ(g::Columns(QStringLiteral("0012"), 3, 10), QStringLiteral("12"));

  const auto kind = g::SaveFileKindOf(QStringLiteral("84"));
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->filter, QStringLiteral("GAEB - Dateien (*.D84;*.P84)|*.D84;*.P84"));
  EXPECT_EQ(kind->proposed, QStringLiteral("GAEB.D84"));
  EXPECT_EQ(kind->extension, QStringLiteral("*.d84"));
  EXPECT_FALSE(g::SaveFileKindOf(QStringLiteral("85")));
}

}  // namespace
