// The rich-text element's print step over real text tables made from the schemas: the text of
// the position from the RTF table, else the plain one, the short text when none is found, the
// Datanorm blocks and placeholders resolved for the print, and a text naming itself.

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "TextStore.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "report/core/WKLabel.h"
#include "report/core/WKLabelRichText.h"

namespace {

using namespace print;

// Gives each test four empty tables and one rich-text element wired to them. A test saves texts
// under a position number, makes that position current with Position and then lets the element
// look its text up. The fixture is built anew for each test, so no text carries over.
class RichTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<VAccessTestDir>(std::vector<std::string>{});
    // The data files must exist before Open is called on them below.
    for (const char* table : {"POS_Table", "PTX_Table", "PTX_Neu_Table", "DTX_Table"})
      dir_->CreateDataFile(table);
    pos_ = Open("POS", "POS_Table");
    ptx_ = Open("PTX", "PTX_Table");
    pxn_ = Open("PXN", "PTX_Neu_Table");
    dtx_ = Open("DTX", "DTX_Table");
    element_ = &form_.AddElement<TWKRichText>(form_.AddBand<TQRBand>(form_.AddReport()));
    // The element gets plain pointers; the fixture keeps ownership of the tables.
    element_->VAccess = pos_.get();
    element_->TXTAccess = ptx_.get();
    element_->RTFAccess = pxn_.get();
    element_->DTXAccess = dtx_.get();
    element_->DocBaseName = QStringLiteral("Positions-Text");
  }

  std::unique_ptr<TVAccess> Open(const std::string& name, const std::string& table) {
    auto access = std::make_unique<TVAccess>(name);
    access->SetTableName(table);
    access->SetDdfPath(dir_->Path());
    // EXPECT instead of ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(access->Open(), 0) << table;
    return access;
  }

  // The current position: project "P1", lot 1, title 2, its number and short texts.
  void Position(const QString& posNr, const QString& bez1 = QString(),
                const QString& bez2 = QString()) {
    // Clears what the former position left behind. The fields are set in the record alone and
    // nothing is inserted: the element reads the current record, and its key values must match
    // those that SaveRtf and SavePlain store under.
    pos_->Clear();
    pos_->SetFieldValue("KOMMNR", std::string("P1"));
    pos_->SetFieldValue("LOSNR", std::string("1"));
    pos_->SetFieldValue("TITELNR", std::string("2"));
    pos_->SetFieldValue("POSNR", posNr.toStdString());
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("KENNUNG", std::string("M"));
    pos_->SetFieldValue("POSBEZ1", bez1.toStdString());
    pos_->SetFieldValue("POSBEZ2", bez2.toStdString());
  }
  void SaveRtf(const QString& posNr, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    QTextCursor all(&doc);
    // The whole text must be selected, since merging a format without a selection would leave the
    // existing characters as they are.
    all.select(QTextCursor::Document);
    QTextCharFormat nine;
    nine.setFontPointSize(9);
    all.mergeCharFormat(nine);
    // A failed ASSERT leaves this helper but not the test that called it, so later failures in the
    // same test may follow from this one.
    ASSERT_TRUE(store_.SaveRTFText(*pxn_, "M", "1", "2", posNr, "P1", doc).Ok());
  }
  void SavePlain(const QString& posNr, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    // Same key as in SaveRtf but the other table, so one position number can have a text in both.
    ASSERT_TRUE(store_.SavePlainText(false, *ptx_, "M", "1", "2", posNr, "P1", doc).Ok());
  }
  void PutBlock(const QString& key, const QStringList& lines) {
    dtx_->Clear();
    dtx_->SetFieldValue("kennung", std::string("D"));
    dtx_->SetFieldValue("Pos_konto", key.toStdString());
    dtx_->SetFieldValue("Naechst", int64_t(1));
    // The field names count from 1: the first entry goes to Line1.
    for (int i = 0; i < lines.size(); ++i)
      dtx_->SetFieldValue("Line" + std::to_string(i + 1), lines[i].toStdString());
    ASSERT_EQ(dtx_->Insert(), 0);
  }

  // Members are destroyed from last to first, so the form with its borrowed table pointers goes
  // first, then the tables, and the directory with their files last. Keep this order when adding
  // members.
  std::unique_ptr<VAccessTestDir> dir_;
  std::unique_ptr<TVAccess> pos_, ptx_, pxn_, dtx_;
  TextStore store_;
  TWKLayoutForm form_;
  TWKRichText* element_ = nullptr;
};

TEST_F(RichTextTest, PositionTextsFromTheTablesOrTheShortText) {
  SaveRtf("10", "Aus RTF\nzweite Zeile");
  SaveRtf("20", "Nur RTF");
  // Position 20 now has a text in both tables, which shows that the RTF table is preferred.
  SavePlain("20", "nicht gelesen");
  SavePlain("30", "Aus PTX");
  struct Case {
    const char* what;
    QString posNr;
    bool kurz, lang;
    QStringList lines;
    bool fromRtf;
  };
  // Position 40 is saved in neither table, so its short text steps in. In the last case position
  // 10 does have an RTF text, but with LangText off it must not be used, hence fromRtf is false.
  const Case cases[] = {
      {"the RTF text", "10", false, true, {"Aus RTF", "zweite Zeile"}, true},
      {"RTF before plain", "20", false, true, {"Nur RTF"}, true},
      {"the plain text", "30", false, true, {"Aus PTX"}, false},
      {"not found: the short text", "40", false, true, {"Kurz 1", "Kurz 2"}, false},
      {"the short text on top", "30", true, true, {"Kurz 1", "Kurz 2", "Aus PTX"}, false},
      {"the short text alone", "10", true, false, {"Kurz 1", "Kurz 2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Position(c.posNr, "Kurz 1", "Kurz 2");
    // The element is shared by the cases, so both switches are set each time.
    element_->KurzText = c.kurz;
    element_->LangText = c.lang;
    element_->Prepare();
    EXPECT_TRUE(element_->Print());
    EXPECT_EQ(element_->Lines, c.lines);
    // Builds the text a second time into a document of its own, because Lines shows neither where
    // the text came from nor its font size.
    QTextDocument doc;
    const TWKRichTextBuilt built = BuildRichText(*element_, doc);
    EXPECT_TRUE(built.loaded);
    EXPECT_EQ(built.fromRtf, c.fromRtf);
    // Stored RTF texts are written for 9 points and grow with the element's font (10 points,
    // one pixel larger).
    if (c.fromRtf) {
      // Looks at the first run of the first paragraph, which SaveRtf stored with 9 points.
      EXPECT_GT(doc.begin().begin().fragment().charFormat().fontPointSize(), 9);
    }
  }
}

// The long-text hook comes after the position's long text is complete, and only for long texts.
TEST_F(RichTextTest, TheLongTextHookAppendsAfterThePositionsText) {
  SavePlain("30", "Aus PTX");
  int calls = 0;
  // The hook captures the counter by reference, so it may run no later than the end of this test;
  // both builds below keep to that.
  element_->ONFillStkLangtext = [&calls](TWKRichText&, QTextDocument& doc) {
    ++calls;
    QTextCursor end(&doc);
    // A new cursor stands at the start of the document. Without this move the added line would
    // come before the position's text.
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("\nStückliste"));
  };
  Position("30", "Kurz 1", "Kurz 2");
  element_->KurzText = false;
  element_->LangText = true;
  QTextDocument doc;
  BuildRichText(*element_, doc);
  // The short texts are set but KurzText is off, so they must be missing here. The hook's line
  // break has become a paragraph of its own.
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Aus PTX\nStückliste"));
  EXPECT_EQ(calls, 1);
  element_->KurzText = true;
  element_->LangText = false;
  // With LangText off the hook must stay silent, so the count remains 1.
  BuildRichText(*element_, doc);
  EXPECT_EQ(calls, 1);
}

TEST_F(RichTextTest, NoTextFoundPrintsNothing) {
  // Without short texts there is nothing to fall back on, unlike position 40 in the test above.
  Position("10");
  element_->DocBaseName = QStringLiteral("Zwischentext");
  // Stands for lines left by the record printed before; Print must clear them, or they would
  // appear again under a record that has no text.
  element_->Lines = QStringList{"vom letzten Satz"};
  EXPECT_FALSE(element_->Print());
  EXPECT_TRUE(element_->Lines.isEmpty());
  QTextDocument doc;
  EXPECT_FALSE(BuildRichText(*element_, doc).loaded);

  // Without a record the element prints its own text.
  TWKRichText own;
  // This element is given none of the fixture's tables, and its lines must survive Print, while
  // those of the element above are cleared.
  own.Lines = QStringList{"eigener Text"};
  EXPECT_TRUE(own.Print());
  EXPECT_EQ(own.Lines, QStringList{"eigener Text"});
}

TEST_F(RichTextTest, BlocksAndPlaceholdersResolveForThePrint) {
  // The placeholder takes its value from the line after the block's name: "#K100" becomes the two
  // lines, "&250$" fills in 250 and vanishes, and "Ende" follows unchanged.
  PutBlock("K100", {"Kabel verlegen", "Preis $$$ Euro"});
  // Resolving must come to an end although the block's first line names the block again. It is
  // expanded once and the inner "#SELF" stays as text.
  PutBlock("SELF", {"#SELF", "nach sich selbst"});
  // The two blocks name each other. Starting from RINGA, RINGB is still expanded, but the "#RINGA"
  // inside it is left standing.
  PutBlock("RINGA", {"aus A", "#RINGB"});
  PutBlock("RINGB", {"aus B", "#RINGA"});
  struct Case {
    const char* what;
    bool aufloesen;
    QString text;
    QStringList lines;
  };
  const Case cases[] = {
      {"a block and its value",
       true,
       "#K100\n&250$\nEnde",
       {"Kabel verlegen", "Preis 250 Euro", "Ende"}},
      {"not resolved without Aufloesen", false, "#K100", {"#K100"}},
      {"a missing block stays", true, "#K999", {"#K999"}},
      {"the last line keeps its run", true, "&1$\nPreis $$$", {"&1", "Preis $$$"}},
      {"a text naming itself", true, "#SELF", {"#SELF", "nach sich selbst"}},
      {"a ring", true, "#RINGA", {"aus A", "aus B", "#RINGA"}},
  };
  // Each case gets a position number of its own, from 100 upwards, so its saved text does not meet
  // that of another case.
  int number = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString posNr = QString::number(number++);
    SavePlain(posNr, c.text);
    Position(posNr);
    element_->LangText = true;
    element_->Aufloesen = c.aufloesen;
    element_->Prepare();
    element_->Print();
    EXPECT_EQ(element_->Lines, c.lines);
  }
}

}  // namespace
