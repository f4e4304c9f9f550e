// The text records of the editor: the keys their texts are stored under, the chain end a new text
// goes to, the free-text chain of a partial invoice and the fit of a text field to the page.

#include <gtest/gtest.h>

#include "ChainFixture.h"
#include "editor/core/TextBands.h"

namespace {

using editor::FitTextHeight;
using editor::TextFit;
using editor_test::ChainFixture;

TEST(TextFitTest, FieldFollowsItsTextUntilThePageBottom) {
  struct Case {
    const char* name;
    int requested, bandHeight;
    bool freeText;
    int field;
    std::optional<int> band;
    bool scroll, continues;
  };
  // A page body of 1000, the band at 800: 199 at most for the field.
  const Case cases[] = {
      {"fits", 100, 50, false, 100, 105, false, false},
      {"already fits", 100, 105, false, 100, std::nullopt, false, false},
      {"past the page", 400, 105, false, 195, 200, true, true},
      {"just at the limit", 195, 105, false, 195, 200, false, false},
      {"one past the limit", 196, 105, false, 195, 200, true, true},
      {"empty text", 0, 50, false, 21, 5, false, false},
      {"free text past the page", 400, 105, true, 195, 200, true, false},
      {"free text one earlier", 195, 105, true, 195, 200, true, false},
      {"empty free text", 0, 50, true, 0, 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextFit fit = FitTextHeight(c.requested, 1000, 800, c.bandHeight, c.freeText);
    EXPECT_EQ(fit.fieldHeight, c.field);
    EXPECT_EQ(fit.bandHeight, c.band);
    EXPECT_EQ(fit.scrollMode, c.scroll);
    EXPECT_EQ(fit.continues, c.continues);
  }
}

class TextChainTest : public ChainFixture {
 protected:
  // A free text of partial invoice teil: a start text, or an end text ("A").
  uint32_t FreeText(int teil, bool endText, const char* project = kProjectNo) {
    const uint32_t at = Add('R', {{"KENNUNG", std::string("T")},
                                  {"LOSNR", QString::number(teil).toStdString()},
                                  {"TITELNR", std::string(endText ? "A" : "00000")}});
    Change(at, {{"KOMMNR", TControllKeys::LeftJustify(project, 10).toStdString()},
                {"SELBST", int64_t(at)}});
    return at;
  }
};

TEST_F(TextChainTest, TextKeysComeFromATextRecord) {
  struct Case {
    const char* kennung;
    const char* titel;
    const char* pos;
    editor::TextKeys keys;
  };
  const Case cases[] = {
      {"T", "01", "01", {"1", "01", "01.!00"}}, {"T", "01", "0100", {"1", "01", "01.!00"}},
      {"T", "", "7", {"1", "", "7"}},           {"T", "02", "01", {"1", "02", "01"}},
      {"", "01", "03", {"", "", "42"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kennung) + "/" + c.titel + "/" + c.pos);
    const uint32_t at = Add('X', {{"KENNUNG", std::string(c.kennung)},
                                  {"LOSNR", std::string("1 ")},
                                  {"TITELNR", std::string(c.titel)}});
    Change(at, {{"POSNR", std::string(c.pos)}});
    const editor::TextKeys keys = editor::TextKeysOf(Read(at), 42);
    EXPECT_EQ(keys.losNr, c.keys.losNr);
    EXPECT_EQ(keys.titelNr, c.keys.titelNr);
    EXPECT_EQ(keys.posNr, c.keys.posNr);
  }
}

TEST_F(TextChainTest, ChainEndIsTheLastRecordReached) {
  EXPECT_EQ(editor::ChainEnd(*pos_, 0), 0u);
  const uint32_t a = Add('V'), b = Add('P'), c = Add('A');
  Link({a, b, c});
  EXPECT_EQ(editor::ChainEnd(*pos_, a), c);
  // A link back ends the walk at the record that holds it.
  Link({a, b, c}, a);
  EXPECT_EQ(editor::ChainEnd(*pos_, a), c);
  Link({a, b}, DeletedPosition());
  EXPECT_EQ(editor::ChainEnd(*pos_, a), b);
}

TEST_F(TextChainTest, InvoiceTextChainIsFoundByProjectAndPartialInvoice) {
  const QString project = QString::fromLatin1(kProjectNo);
  EXPECT_FALSE(editor::FindInvoiceTextChain(*pos_, project, 1));

  // Records of another project or partial invoice are no chain of this one.
  FreeText(1, false, "4712");
  FreeText(2, false);
  EXPECT_FALSE(editor::FindInvoiceTextChain(*pos_, project, 1));

  const uint32_t alone = FreeText(1, true);
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);

  // The start text sorts first; the walk goes on from it to the end of its chain.
  const uint32_t start = FreeText(1, false);
  Change(start, {{"NAECHST", int64_t(alone)}});
  Change(alone, {{"VOR", int64_t(start)}});
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);
  Change(alone, {{"NAECHST", int64_t(DeletedPosition())}});
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);
}

TEST_F(TextChainTest, TextHeightIsKeptInTwoBytes) {
  for (const int height : {0, 0x23, 0x1FF, 0xFFFF}) {
    const uint32_t at = Add('R');
    TVAccess& record = Read(at);
    editor::WriteTextHeight(record, height);
    ASSERT_EQ(record.Update(), 0);
    EXPECT_EQ(editor::ReadTextHeight(Read(at)), height);
  }
}

}  // namespace
