// The position import's preset files: the option words, the skip line that may be a connection,
// the partner preset known by its first line, and a preset written and read back.

#include <gtest/gtest.h>

#include "import/core/dataimport/Connections.h"
#include "import/core/posimport/PimPreset.h"

namespace {

using posimp::ParsePimPreset;
using posimp::TPimPreset;

TEST(PimPresetTest, TheOptionWordsAreReadInUpperCase) {
  struct Case {
    const char* line;
    bool first, second;
  };
  for (const Case& c : {Case{"True false", true, false}, Case{"TRUE TRUE", true, true},
                        Case{"false True", false, true}, Case{"false false", false, false},
                        Case{"true", true, false}, Case{"True  True", false, false},
                        Case{"", false, false}, Case{"ja ja", false, false}}) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(posimp::FirstWordOn(QString::fromLatin1(c.line)), c.first);
    EXPECT_EQ(posimp::SecondWordOn(QString::fromLatin1(c.line)), c.second);
  }
}

TEST(PimPresetTest, LinesOfAPresetSetTheSourceTheOptionsAndTheConnections) {
  const auto p = ParsePimPreset(
      "C:\\WR\\SYSTEM\\ARTIKEL.PIM\r\nC:\\IMPORT\\liste.csv\r\nTAB\r\nTrue True\r\n"
      "false True\r\n3\r\n01 | Nr > Nummer\r\n02 | Text > Bezeichnung\r\n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->source, u"C:\\IMPORT\\liste.csv");
  EXPECT_EQ(dataimp::SeparatorFromText(p->separator), QChar(u'\t'));
  EXPECT_TRUE(p->deleteSource);
  EXPECT_TRUE(p->quoted);
  EXPECT_FALSE(p->dosWin);
  EXPECT_TRUE(p->numbersWithPoint);
  EXPECT_EQ(p->skip, 3);
  EXPECT_EQ(p->connections, QStringList({QStringLiteral("01 | Nr > Nummer"),
                                         QStringLiteral("02 | Text > Bezeichnung")}));
  EXPECT_FALSE(p->partner);

  const auto noSkip =
      ParsePimPreset("X.PIM\nquelle.txt\n;\nfalse false\nfalse false\n01 | A > Nummer\n");
  ASSERT_TRUE(noSkip);
  EXPECT_EQ(noSkip->skip, 0);
  EXPECT_EQ(noSkip->connections, QStringList{QStringLiteral("01 | A > Nummer")})
      << "a sixth line of more than one character is the first connection";

  EXPECT_FALSE(ParsePimPreset("nur eine Zeile")) << "fewer than two lines";
  EXPECT_FALSE(ParsePimPreset(""));
  const auto short_ = ParsePimPreset("X.PIM\nquelle.txt\n|");
  ASSERT_TRUE(short_);
  EXPECT_EQ(short_->separator, u"|");
  EXPECT_TRUE(short_->connections.isEmpty());
}

TEST(PimPresetTest, ThePartnerPresetIsKnownByTheNameInItsFirstLine) {
  struct Case {
    const char* first;
    bool partner;
  };
  for (const Case& c : {Case{"C:\\WR\\SYSTEM\\PALLUND.PIM", true}, Case{"pallund.pim", true},
                        Case{"/home/wr/Pallund.Pim", true}, Case{"C:\\WR\\ARTIKEL.PIM", false},
                        Case{"C:\\WR\\PALLUND.PIM.BAK", false}}) {
    SCOPED_TRACE(c.first);
    const auto p = ParsePimPreset(QByteArray(c.first) +
                                  "\r\nkatalog.xml\r\n;\r\nTrue True\r\nTrue True\r\n2\r\n");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->partner, c.partner);
    EXPECT_EQ(p->source, u"katalog.xml");
    // The partner preset takes lines 1 and 2 only.
    EXPECT_EQ(p->deleteSource, !c.partner);
    EXPECT_EQ(p->skip, c.partner ? 0 : 2);
  }
}

TEST(PimPresetTest, AWrittenPresetReadsBackTheSame) {
  TPimPreset p;
  p.savedPath = QStringLiteral("C:\\WR\\SYSTEM\\Maße.PIM");
  p.source = QStringLiteral("C:\\IMPORT\\Größen.txt");
  p.separator = QStringLiteral(",");
  p.quoted = true;
  p.dosWin = true;
  p.skip = 2;
  p.connections = {QStringLiteral("00 | *1.19 & 05 | Preis > VK"),
                   QStringLiteral("03 | Länge > Bezeichnung")};
  const QByteArray bytes = posimp::WritePimPreset(p);
  EXPECT_TRUE(
      bytes.startsWith("C:\\WR\\SYSTEM\\Ma\xdf"
                       "e.PIM\r\n"))
      << "Windows-1252";
  EXPECT_TRUE(bytes.contains("\r\nfalse True\r\nTrue false\r\n2\r\n"));
  const auto back = ParsePimPreset(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->savedPath, p.savedPath);
  EXPECT_EQ(back->source, p.source);
  EXPECT_EQ(back->separator, p.separator);
  EXPECT_EQ(back->deleteSource, p.deleteSource);
  EXPECT_EQ(back->quoted, p.quoted);
  EXPECT_EQ(back->dosWin, p.dosWin);
  EXPECT_EQ(back->numbersWithPoint, p.numbersWithPoint);
  EXPECT_EQ(back->skip, p.skip);
  EXPECT_EQ(back->connections, p.connections);
}

}  // namespace
