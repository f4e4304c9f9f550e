// The dimension texts of an ELDANORM 96 take-over: a group stored at the file's end, texts
// replaced for an existing article, placeholder values with and without filling them in, texts
// of 11 and 12 lines, the article a group belongs to, and the deletions by code 9.
#include <gtest/gtest.h>

#include <vector>

#include "VAccess.h"
#include "import/core/eldanorm/EldanormDimensions.h"
#include "import/tests/core/EldanormFixture.h"

namespace {

using namespace elda_test;
using elda::TEldaDimensions;

class EldanormDimensionsTest : public EldaRunFiles {
 protected:
  // The GueltigeAnz of the DTX records of a text, by Naechst.
  std::vector<int> Counts(const QString& textNr) {
    // The search starts at Naechst 0, before the first record of the text, and follows index 0. It
    // ends at the first status other than 0 or at the first record of another text.
    std::vector<int> counts;
    dtx_->Clear();
    dtx_->SetIndexNumber(0);
    dtx_->SetFieldValue("kennung", std::string("D"));
    dtx_->SetFieldValue("Pos_konto", textNr.toStdString());
    dtx_->SetFieldValue("Naechst", int64_t(0));
    for (int16_t s = dtx_->GetGreaterOrEqual();
         s == 0 && QString::fromStdString(dtx_->FieldText("Pos_konto")).trimmed() == textNr;
         s = dtx_->GetNext())
      counts.push_back(QString::fromStdString(dtx_->FieldText("GueltigeAnz")).toInt());
    return counts;
  }
};

// A value is what stands before a "$"; anything after the last one is dropped, so a text without
// "$" gives no values. Two in a row give an empty value that keeps its place in the list.
TEST(EldanormPlaceholders, ValuesAndFilling) {
  EXPECT_EQ(TEldaDimensions::Values("10$20$rest"), (QStringList{"10", "20"}));
  EXPECT_EQ(TEldaDimensions::Values("10$$30$"), (QStringList{"10", "", "30"}));
  EXPECT_TRUE(TEldaDimensions::Values("ohne").isEmpty());
  // Values go into the runs of "$" in order, through the first line and then the second. With 10
  // and 20, "$$$$" becomes 1020 and the next "$$" stays, as no value is left. An empty value ends
  // the filling, so the 30 after it is not used. A value longer than its run is written in full.
  struct Case {
    QStringList values;
    QString line1, line2, filled1, filled2;
  } cases[] = {
      // A longer run keeps its remaining "$" for the next value.
      {{"10", "20"}, "L $$$$ B $$", "", "L 1020 B $$", ""},
      {{"10", "20"}, "L $$ mm", "B $$ mm", "L 10 mm", "B 20 mm"},
      {{"10", "", "30"}, "$$ $$ $$", "", "10 $$ $$", ""},
      {{"10", "20"}, "ohne", "", "ohne", ""},
      {{"12345"}, "$$", "", "12345", ""},
  };
  for (const Case& c : cases) {
    // FillPlaceholders changes the lines in place, so copies keep the originals for the failure
    // message.
    QString l1 = c.line1, l2 = c.line2;
    TEldaDimensions::FillPlaceholders(c.values, l1, l2);
    EXPECT_EQ(l1, c.filled1) << c.line1.toStdString();
    EXPECT_EQ(l2, c.filled2);
  }
}

// No record follows the last D line, so the end of the file has to store the group. The second
// round runs over the records the first one left and has to replace them.
TEST_F(EldanormDimensionsTest, AGroupStoredAtTheFilesEndWithItsValues) {
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill);
    run_->Options.cbxPlatzhalterErsetzen = fill;
    ASSERT_TRUE(
        RunOver({T("T1", "001", "Länge $$ mm", "002", "Breite $$ mm"),
                 T("T1", "000", "nicht im Text", "003", "Ende"), T("T2", "001", "anderer Text"),
                 A("K1"), B("", "01", u'1', u'1', "100", ""), D("K1", u'1', "", "eigene Zeile"),
                 D("K1", u'2', "T1", "10$", "20$")}));
    EXPECT_TRUE(run_->Notices().isEmpty()) << run_->Notices().join('|').toStdString();
    if (fill) {
      // When filled in, the values go into the text T1 itself and the article keeps only the
      // reference. Otherwise the article carries them as "&" lines behind "#T1", and T1 keeps its
      // "$$".
      EXPECT_EQ(LongText("K1"), (QStringList{"eigene Zeile", "#T1"}));
      // The line with number 000 is left out, while the 003 in the same record is taken.
      EXPECT_EQ(DimensionText("T1"), (QStringList{"Länge 10 mm", "Breite 20 mm", "Ende"}));
    } else {
      EXPECT_EQ(LongText("K1"), (QStringList{"eigene Zeile", "#T1", "&10$", "&20$"}));
      EXPECT_EQ(DimensionText("T1"), (QStringList{"Länge $$ mm", "Breite $$ mm", "Ende"}));
    }
    // No D record refers to T2, so it is not stored.
    EXPECT_TRUE(DimensionText("T2").isEmpty());
  }
}

// The second run leaves the article's own fields as they were but replaces its text as a whole:
// two old lines give way to one new line, with no remainder of "zweite".
TEST_F(EldanormDimensionsTest, TextsOfAnExistingArticleAreReplaced) {
  ASSERT_TRUE(RunOver({A("K1", "Alt"), D("K1", u'1', "", "alte Zeile", "zweite")}));
  ASSERT_EQ(LongText("K1"), (QStringList{"alte Zeile", "zweite"}));
  ASSERT_TRUE(RunOver({A("K1", "Neu"), D("K1", u'1', "", "neue Zeile")}));
  EXPECT_EQ(Mat("K1", "Bezeichn"), "Alt");
  EXPECT_EQ(LongText("K1"), QStringList{"neue Zeile"});
}

TEST_F(EldanormDimensionsTest, ElevenAndTwelveLines) {
  for (const int n : {11, 12}) {
    SCOPED_TRACE(n);
    const QString nr = QStringLiteral("L%1").arg(n);
    QStringList lines;
    // Line numbers have three digits, "001" to "012". The text number holds n, so the two rounds
    // do not share a text.
    for (int i = 1; i <= n; ++i)
      lines << T(nr, QStringLiteral("%1").arg(i, 3, 10, QChar(u'0')),
                 QStringLiteral("Zeile %1").arg(i));
    lines << A("K" + nr) << D("K" + nr, u'2', nr, "1$");
    ASSERT_TRUE(RunOver(lines));
    EXPECT_EQ(DimensionText(nr).size(), n);
    // Eleven lines fit into one record. The twelfth opens a second one, whose GueltigeAnz is 13,
    // not 12 and not 1.
    EXPECT_EQ(Counts(nr), (n == 11 ? std::vector<int>{11} : std::vector<int>{11, 13}));
  }
}

// K2 has no D records and must not receive its neighbours' lines, while both D records of K3 add
// to one text. The last D record has reference kind 4, which gives no key, so its "X" is ignored
// and the text goes to K4.
TEST_F(EldanormDimensionsTest, AGroupBelongsToTheArticleBeforeIt) {
  ASSERT_TRUE(RunOver({A("K1"), D("K1", u'1', "", "von K1"),  // K1's group
                       A("K2"),                               // no D records
                       A("K3"), D("K3", u'1', "", "von K3"), D("K3", u'1', "", "auch K3"), A("K4"),
                       D("X", u'1', "", "kind 4", {}, u'1', u'4')}));
  EXPECT_TRUE(run_->Notices().isEmpty()) << run_->Notices().join('|').toStdString();
  EXPECT_EQ(LongText("K1"), QStringList{"von K1"});
  EXPECT_TRUE(LongText("K2").isEmpty());
  EXPECT_EQ(LongText("K3"), (QStringList{"von K3", "auch K3"}));
  EXPECT_EQ(LongText("K4"), QStringList{"kind 4"});
}

TEST_F(EldanormDimensionsTest, CodeNineDeletesTextsOnlyWhenAllowed) {
  ASSERT_TRUE(RunOver({T("T1", "001", "geteilt"), A("K1"), D("K1", u'2', "T1", "1$")}));
  ASSERT_EQ(DimensionText("T1"), QStringList{"geteilt"});
  // The round without permission comes first because it must leave the texts in place for the
  // round that deletes them.
  for (const bool allowed : {false, true}) {
    run_->Options.article.cbCanDelete = allowed;
    ASSERT_TRUE(RunOver(
        {T("T1", "001", "", {}, {}, u'9'), A("K1", "x", u'0'), D("K1", u'1', "", "", {}, u'9')}));
    if (allowed) {
      EXPECT_EQ(run_->Notices(),
                (QStringList{"Textsatz T1 löschen", "Dimensionstextsatz K1 löschen"}));
      EXPECT_TRUE(DimensionText("T1").isEmpty());
      EXPECT_TRUE(LongText("K1").isEmpty());
    } else {
      EXPECT_EQ(DimensionText("T1"), QStringList{"geteilt"});
      EXPECT_EQ(LongText("K1"), (QStringList{"#T1", "&1$"}));
    }
  }
}

TEST_F(EldanormDimensionsTest, PicturesAndTextFilesAreNamed) {
  ASSERT_TRUE(RunOver({A("K1"), D("K1", u'3', "", "bild.jpg"), D("K1", u'4', "", "text.txt")}));
  // Text kinds 3 and 4 name a picture and a text file. Each leads to a notice.
  EXPECT_EQ(run_->Notices(),
            (QStringList{"Bilddateien werden in Werkora® Divuzuvu nicht unterstützt!",
                         "Textdateien werden in Werkora® Divuzuvu nicht unterstützt!"}));
  // Without dimension texts neither is read.
  run_->Options.CBDim = false;
  ASSERT_TRUE(RunOver({A("K2"), D("K2", u'1', "", "Zeile")}));
  EXPECT_TRUE(LongText("K2").isEmpty());
}

}  // namespace
