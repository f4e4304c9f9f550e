// The position import's delimited sources: connections evaluated on a line, a file read into
// records, the clipboard's article list, the split of a description and the lines of an LTZ file.

#include <gtest/gtest.h>

#include "import/core/posimport/PosSource.h"

namespace {

using posimp::EvalConnection;
using posimp::TColumnRules;
using posimp::TPimPreset;

QString Value(const char* connection, const char* line, bool numbersWithPoint = false,
              TColumnRules rules = {}) {
  return EvalConnection(QString::fromUtf8(connection), QString::fromUtf8(line), rules,
                        numbersWithPoint)
      .value;
}

TEST(PosSourceTest, AConnectionTakesColumnsConstantsAndOperators) {
  const char* line = "M;A-1;St;Kabel NYM 3x1,5;10.50;12345678901234567890";
  struct Case {
    const char* what;
    const char* connection;
    bool point;
    const char* value;
  };
  const Case cases[] = {
      {"a column", "03 | St > Einheit", false, "St"},
      {"a constant", "00 | D > Kennzeichen", false, "D"},
      {"operator on the following column, point made a comma", "00 | *1.19 & 05 | 10.50 > VK", true,
       "12,495"},
      {"every operator", "00 | %50 & 05 | x > EK", true, "5,25"},
      {"division by zero leaves the value", "00 | /0 & 05 | x > EK", true, "10,50"},
      {"a column too far is empty, EK becomes 0", "00 | *2 & 09 | x > EK", false, "0"},
      {"Nummer is cut to 15", "06 | lang > Nummer", false, "123456789012345"},
      {"plain columns are joined by a blank", "01 | M & 02 | A-1 > Bezeichnung", false, "M A-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Value(c.connection, line, c.point), QString::fromUtf8(c.value));
  }
  // The field is what follows the last " > ", whatever the column's label says.
  const auto labelled = EvalConnection(QStringLiteral("02 | Nummer Menge > Bezeichnung"),
                                       QString::fromUtf8(line), {}, false);
  EXPECT_EQ(labelled.target, u"Bezeichnung");
  EXPECT_EQ(labelled.value, u"A-1");
  EXPECT_TRUE(EvalConnection(QStringLiteral("02 | x > Preis"), QString::fromUtf8(line), {}, false)
                  .target.isEmpty());
}

TEST(PosSourceTest, ColumnsEndAtEverySeparatorAndLoseOneQuoteAtEachEnd) {
  const TColumnRules quoted{u';', true};
  EXPECT_EQ(posimp::PosColumn(QStringLiteral("\"a;b\";c"), 1, quoted), u"a");
  EXPECT_EQ(posimp::PosColumn(QStringLiteral("\"a;b\";c"), 2, quoted), u"b");
  EXPECT_EQ(posimp::PosColumn(QStringLiteral("\"\"x\"\";c"), 1, quoted), u"\"x\"");
  EXPECT_EQ(posimp::PosColumn(QStringLiteral("\"x\";c"), 1, TColumnRules{}), u"\"x\"");
  EXPECT_EQ(posimp::PosColumn(QStringLiteral("a;b\r"), 2, TColumnRules{}), u"b");
  EXPECT_EQ(posimp::ColumnList(QStringLiteral("\"Nr\";Text ;"), u';'),
            QStringList({QStringLiteral("00 | KONSTANTE"), QStringLiteral("01 | Nr"),
                         QStringLiteral("02 | Text"), QStringLiteral("03 | ")}));
}

TEST(PosSourceTest, AFileIsReadWholeUntilAQuantityCannotBeRead) {
  TPimPreset preset;
  preset.connections = {
      QStringLiteral("01 | Nr > Nummer"),     QStringLiteral("02 | Text > Bezeichnung"),
      QStringLiteral("03 | Menge > Menge"),   QStringLiteral("04 | EK > EK"),
      QStringLiteral("00 | S > Kennzeichen"), QStringLiteral("05 | E > Einheit")};
  QStringList lines;
  for (int i = 1; i <= 600; ++i) lines << QStringLiteral("N%1;  Artikel %1  ;%1,5;x;Stück").arg(i);
  const posimp::TReadResult all = posimp::ReadRecords(lines, preset);
  EXPECT_TRUE(all.error.isEmpty());
  ASSERT_EQ(all.records.size(), 600u) << "no limit of 500";
  EXPECT_EQ(all.records[599].nummer, u"N600");
  EXPECT_EQ(all.records[599].bezeichnung, u"Artikel 600");
  EXPECT_EQ(all.records[599].menge, 600.5);
  EXPECT_EQ(all.records[599].ek, 0) << "an EK that cannot be read is 0";
  EXPECT_EQ(all.records[0].einheit, u"Stück") << "five characters";
  EXPECT_EQ(all.records[0].kennzeichen, u"S");

  struct Case {
    int skip;
    int records;
  };
  for (const Case& c : {Case{0, 600}, Case{1, 600}, Case{2, 599}, Case{5, 596}}) {
    preset.skip = c.skip;
    EXPECT_EQ(posimp::ReadRecords(lines, preset).records.size(), size_t(c.records)) << c.skip;
  }
  preset.skip = 0;

  lines[3] = QStringLiteral("N4;Kaputt;viel;1");
  lines.insert(1, QString());
  const posimp::TReadResult stopped = posimp::ReadRecords(lines, preset);
  EXPECT_EQ(stopped.error, u"'viel' ist kein gültiger Gleitkommawert");
  EXPECT_EQ(stopped.records.size(), 3u) << "the records before stay; a blank line is none";
}

TEST(PosSourceTest, TheClipboardListNeedsItsHeadLine) {
  const auto read = posimp::ReadClipboardText(
      QStringLiteral("  ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ \r\n"
                     "Schraube 4x40;100;0,05;SCHR-4-40-VERZINKT-XL;Regal 12 Fach 3 links\r\n\r\n"
                     "Dübel;50;0.10;D6;\r\n"));
  ASSERT_EQ(read.outcome, posimp::TClipboardResult::Read);
  ASSERT_EQ(read.records.size(), 2u);
  EXPECT_EQ(read.records[0].bezeichnung, u"Schraube 4x40");
  EXPECT_EQ(read.records[0].menge, 100);
  EXPECT_EQ(read.records[0].ek, 0.05);
  EXPECT_EQ(read.records[0].nummer, u"SCHR-4-40-VERZI");
  EXPECT_EQ(read.records[0].lagerplatz, u"Regal 12 Fach 3");
  EXPECT_EQ(read.records[0].einheit, u"Stück");
  EXPECT_TRUE(read.records[0].kennzeichen.isEmpty());
  EXPECT_EQ(read.records[1].ek, 0.1);

  EXPECT_EQ(posimp::ReadClipboardText(QStringLiteral("ARTIKEL;MENGE\r\nx;1")).outcome,
            posimp::TClipboardResult::WrongFormat);
  const auto broken = posimp::ReadClipboardText(
      QStringLiteral("ARTIKEL;MENGE;PREIS;ARTIKELNUMMER;LAGERSTELLPLATZ\nA;1;1;A\nB;zwei;1;B"));
  EXPECT_EQ(broken.outcome, posimp::TClipboardResult::Broken);
  EXPECT_TRUE(broken.records.empty());
}

TEST(PosSourceTest, ADescriptionIsHandedOnAsShortTextSecondLineAndLongText) {
  const QString word = QStringLiteral("Wort%1 ");
  QString d95;
  for (int i = 0; d95.size() < 95; ++i) d95 += word.arg(i % 10);
  d95 = d95.left(95);
  const posimp::THandOverTexts long_ = posimp::SplitDescription(d95);
  EXPECT_LE(long_.shortText.size(), 40);
  EXPECT_FALSE(long_.secondLine.isEmpty());
  EXPECT_LE(long_.secondLine.size(), 40);
  EXPECT_FALSE(long_.longText.isEmpty());
  EXPECT_EQ(long_.shortText + u' ' + long_.secondLine + u' ' + long_.longText, d95.simplified());

  const posimp::THandOverTexts short_ =
      posimp::SplitDescription(QStringLiteral("Kabel NYM-J 3x1,5 verlegen"));
  EXPECT_EQ(short_.shortText, u"Kabel NYM-J 3x1,5 verlegen");
  EXPECT_TRUE(short_.secondLine.isEmpty());
  EXPECT_TRUE(short_.longText.isEmpty());
}

TEST(PosSourceTest, LtzLinesGiveKindTextQuantityAndTime) {
  struct Case {
    const char* line;
    const char* kind;
    const char* text;
    double quantity, time;
  };
  for (const Case& c :
       {Case{"L;Erdgeschoss;;", "L", "Erdgeschoss", 0, 0},
        Case{"M;4711;2.5;12", "M", "4711", 2.5, 12}, Case{"S;L-100;3;1,5;", "S", "L-100", 3, 1.5},
        Case{"M;4711;7", "M", "4711", 0, 7}, Case{"T;Küche", "T", "Küche", 0, 0}}) {
    SCOPED_TRACE(c.line);
    QString error;
    const posimp::TLtzLine l = posimp::ParseLtzLine(QString::fromUtf8(c.line), &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(l.kind, QString::fromLatin1(c.kind));
    EXPECT_EQ(l.textOrNumber, QString::fromUtf8(c.text));
    EXPECT_EQ(l.quantity, c.quantity);
    EXPECT_EQ(l.time, c.time);
  }
  QString error;
  posimp::ParseLtzLine(QStringLiteral("M;1;x;1"), &error);
  EXPECT_EQ(error, u"'x' ist kein gültiger Gleitkommawert");
  EXPECT_TRUE(posimp::ParseLtzLine(QStringLiteral("  "), &error).blank);
}

}  // namespace
