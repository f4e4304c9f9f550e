// The text records of the editor: the keys their texts are stored under, the chain end a new text
// goes to, the free-text chain of a partial invoice and the fit of a text field to the page; the
// text and free-text bands on real chain files with the default layouts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>
#include <optional>

#include "DataDirFixture.h"
#include "TextStore.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/core/TextBands.h"
#include "editor/forms/TextBand.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using editor::FitTextHeight;
using editor::TextFit;
using editor_test::BandTestPage;
using editor_test::ChainFixture;
using projects::fields::Trimmed;

// In the expected values the band is five higher than the text asks for: 100 gives 105, and 195
// gives 200, which ends exactly on the body's 1000 from 800. One more, 196, is cut back to 195,
// scrolls and is continued. A free text scrolls too but is not marked as continued, and it already
// starts scrolling at 195. An empty text leaves a field of 21 while the band shrinks to 5.
TEST(TextFitTest, FieldFollowsItsTextUntilThePageBottom) {
  struct Case {
    const char* name;
    int requested, bandHeight;
    bool freeText;
    int field;
    // Empty when the band already has the right height, as with a request of 100 in a band of 105,
    // so that there is nothing to resize.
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
    // The record has to be added before SELBST can be written, because that field holds the
    // record's own position and Add is what returns it.
    const uint32_t at = Add('R', {{"KENNUNG", std::string("T")},
                                  {"LOSNR", QString::number(teil).toStdString()},
                                  {"TITELNR", std::string(endText ? "A" : "00000")}});
    Change(at, {{"KOMMNR", TControllKeys::LeftJustify(project, 10).toStdString()},
                {"SELBST", int64_t(at)}});
    return at;
  }
};

// A text whose POSNR repeats its title number, with or without a trailing "00", belongs to the
// title itself and is keyed "01.!00". Title 02 with POSNR 01 does not match and keeps "01", and
// without a title the number stays as it is. The blank behind lot "1 " is dropped.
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
    // The 42 stands in as the record's own number. It becomes the key only where KENNUNG is empty,
    // and lot and title are then left empty although the record carries both.
    const editor::TextKeys keys = editor::TextKeysOf(Read(at), 42);
    EXPECT_EQ(keys.losNr, c.keys.losNr);
    EXPECT_EQ(keys.titelNr, c.keys.titelNr);
    EXPECT_EQ(keys.posNr, c.keys.posNr);
  }
}

TEST_F(TextChainTest, ChainEndIsTheLastRecordReached) {
  // A start of 0 means an empty chain, and the answer is 0 again, not an error.
  EXPECT_EQ(editor::ChainEnd(*pos_, 0), 0u);
  const uint32_t a = Add('V'), b = Add('P'), c = Add('A');
  Link({a, b, c});
  EXPECT_EQ(editor::ChainEnd(*pos_, a), c);
  // A link back ends the walk at the record that holds it.
  Link({a, b, c}, a);
  EXPECT_EQ(editor::ChainEnd(*pos_, a), c);
  // The last link leads to a deleted position here, so the walk stops at b, the last record it
  // could read. A new text can still be hung behind b, although the chain's end is damaged.
  Link({a, b}, DeletedPosition());
  EXPECT_EQ(editor::ChainEnd(*pos_, a), b);
}

TEST_F(TextChainTest, InvoiceTextChainIsFoundByProjectAndPartialInvoice) {
  const QString project = QString::fromLatin1(kProjectNo);
  // With no text stored the result tests as false, which a caller has to check before using it as
  // a position.
  EXPECT_FALSE(editor::FindInvoiceTextChain(*pos_, project, 1));

  // Records of another project or partial invoice are no chain of this one.
  FreeText(1, false, "4712");
  FreeText(2, false);
  EXPECT_FALSE(editor::FindInvoiceTextChain(*pos_, project, 1));

  // An end text without a start text is enough to form a chain, and being its sole record it is
  // also its end.
  const uint32_t alone = FreeText(1, true);
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);

  // The start text sorts first; the walk goes on from it to the end of its chain.
  const uint32_t start = FreeText(1, false);
  Change(start, {{"NAECHST", int64_t(alone)}});
  Change(alone, {{"VOR", int64_t(start)}});
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);
  // The forward link of the last text now leads to a deleted position, and the search still
  // answers with that text, as ChainEnd does for a broken link.
  Change(alone, {{"NAECHST", int64_t(DeletedPosition())}});
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, project, 1), alone);
}

TEST_F(TextChainTest, TextHeightIsKeptInTwoBytes) {
  // The heights cover zero, a value that fits the low byte (0x23), one that needs both bytes
  // (0x1FF is 0x01 and 0xFF) and 0xFFFF, the largest two bytes can hold. A lost or swapped byte
  // would show in the third.
  for (const int height : {0, 0x23, 0x1FF, 0xFFFF}) {
    const uint32_t at = Add('R');
    TVAccess& record = Read(at);
    editor::WriteTextHeight(record, height);
    // WriteTextHeight changes just the record in memory, so Update has to follow before the height
    // can be read back from the file.
    ASSERT_EQ(record.Update(), 0);
    EXPECT_EQ(editor::ReadTextHeight(Read(at)), height);
  }
}

// ---- The bands

class TestPage : public BandTestPage {
 public:
  // As the editor's page: the chain's first record from the head.
  int GetErstePos() override {
    // The head record is read again on each call, so a changed ERSTEPOS is seen at once. Without a
    // head, or when the read fails, the answer is 0, which stands for a chain without records. The
    // head must already be positioned, which SetUp takes care of.
    return head && head->GetDirect() == 0 ? int(projects::fields::Whole(*head, "ERSTEPOS")) : 0;
  }
};

// Adds a page, its size controller and band makers to the chain files. The helpers read back
// through the fixture's own views and stores, so a check sees what SaveBand has written and not
// what the band still shows.
class TextBandTest : public TextChainTest {
 protected:
  void SetUp() override {
    TextChainTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone; without this check
    // the lines below would go on with views that may not have been opened.
    if (HasFatalFailure()) return;
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    page_.head = project_.get();
    page_.resize(800, 1200);
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }

  // A selbst of 0 makes a band for a text that has no record yet; SaveBand then creates one and
  // leaves its position in Selbst.
  editor::TWKTextBand* TextBand(QChar kz, uint32_t selbst) {
    auto* band = new editor::TWKTextBand(&page_, sizes_.get());
    band->LoadText(pic_.get(), kz, int(selbst), Key(), project_.get(), pic_.get(), ptx_.get(),
                   pxn_.get());
    return band;
  }
  editor::TWKFreeTextBand* FreeTextBand(bool endText, uint32_t selbst, int teil) {
    auto* band = new editor::TWKFreeTextBand(&page_, sizes_.get(), endText);
    band->LoadText(pic_.get(), int(selbst), Key(), project_.get(), pic_.get(), ptx_.get(),
                   pxn_.get());
    // The partial invoice is no argument of LoadText, so it is set afterwards. It has to be there
    // before SaveBand, which writes it to LOSNR and looks up the chain of that invoice.
    band->TeilRecNr = teil;
    return band;
  }
  QString Plain(const QString& lot, const QString& title, const QString& posNr) {
    QTextDocument doc;
    TextStore().LoadPlainText(*ptx_, QStringLiteral("T"), lot, title, posNr, Key(), doc);
    return doc.toPlainText();
  }
  // The formatted text is keyed by the record's position alone, with lot and title empty, whereas
  // the plain text is found under lot, title and position number.
  QString Rich(uint32_t selbst) {
    QTextDocument doc;
    TextStore().LoadRTFText(*pxn_, QStringLiteral("T"), QString(), QString(),
                            QString::number(selbst), Key(), doc);
    return doc.toPlainText();
  }
  // The supplement flag is a field of the text view only.
  TVAccess& ReadText(uint32_t position) {
    // The view moved here is the one the bands were loaded with, and the returned reference is to
    // that same view, so the next read through it changes what the reference shows.
    pic_->SetPosition(position);
    EXPECT_EQ(pic_->GetDirect(), 0);
    return *pic_;
  }
  void SetSupplement(uint32_t position, bool on) {
    TVAccess& record = ReadText(position);
    record.SetFieldValue("TXP_NACHTRAG", on);
    ASSERT_EQ(record.Update(), 0);
  }
  int64_t Whole(uint32_t position, const char* field) {
    return projects::fields::Whole(Read(position), field);
  }

  // Declared before page_ and therefore destroyed after it, so the controller is still there while
  // the page the bands were made on is torn down.
  std::unique_ptr<print::TWKPageSizeController> sizes_;
  TestPage page_;
};

TEST_F(TextBandTest, AStoredTextOfATitleLoadsFromItsKeysAndShowsItsSupplementMark) {
  const uint32_t at = Add('X', {{"KENNUNG", std::string("T")},
                                {"LOSNR", std::string("1 ")},
                                {"TITELNR", std::string("01")}});
  Change(at, {{"POSNR", std::string("01")}});
  ASSERT_NO_FATAL_FAILURE(SetSupplement(at, true));
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("Vorbemerkung zum Titel"));
  // The text is stored in the plain store only, under the title key that POSNR 01 in title 01
  // leads to. The band therefore has to derive "01.!00" from the record and do without a formatted
  // text.
  ASSERT_TRUE(TextStore().SavePlainText(false, *ptx_, QStringLiteral("T"), QStringLiteral("1"),
                                        QStringLiteral("01"), QStringLiteral("01.!00"), Key(),
                                        doc));
  editor::TWKTextBand* band = TextBand(u'X', at);
  ASSERT_TRUE(band->TextField());
  EXPECT_EQ(band->TextField()->toPlainText(), "Vorbemerkung zum Titel");
  EXPECT_TRUE(band->Supplement());
  EXPECT_FALSE(band->SupplementMark()->isHidden());
  EXPECT_EQ(band->Kind, u'X');

  // Taking the mark back is stored with the text when the band is left.
  band->MarkSupplement(false);
  band->TextField()->setPlainText(QStringLiteral("Geändert"));
  // A stored text is flagged as changed by hand, since the test sets the text itself; the new
  // texts further down are saved without the flag.
  band->Modified = true;
  band->SaveBand();
  EXPECT_EQ(band->Status, 0);
  EXPECT_FALSE(projects::fields::Flag(ReadText(at), "TXP_NACHTRAG"));
  EXPECT_EQ(Plain("1", "01", "01.!00"), "Geändert");
  EXPECT_EQ(Rich(at), "Geändert");
}

TEST_F(TextBandTest, ANewTextAtTheChainEndAnchorIsLinkedBehindTheLastRecord) {
  const uint32_t a = Add('V'), b = Add('P'), c = Add('P');
  Link({a, b, c});
  // With this anchor the new text goes behind the last record. The band has to walk the chain for
  // it from the first position the page reports: a, b, then c. Both directions are checked below,
  // from c to the new record and back.
  page_.ErstePos = -99;
  editor::TWKTextBand* band = TextBand(u'A', 0);
  band->TextField()->setPlainText(QStringLiteral("Mit freundlichen Grüßen"));
  band->SaveBand();
  ASSERT_EQ(band->Status, 0);
  const auto own = uint32_t(band->Selbst);
  ASSERT_NE(own, 0u);
  EXPECT_EQ(Whole(c, "NAECHST"), own);
  EXPECT_EQ(Whole(own, "VOR"), c);
  EXPECT_EQ(Trimmed(Read(own), "KZ"), "A");
  EXPECT_EQ(Trimmed(Read(own), "KENNUNG"), "T");
  EXPECT_EQ(Rich(own), "Mit freundlichen Grüßen");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(TextBandTest, AFailedUpdateOfATextIsReported) {
  const uint32_t at = Add('X', {{"KENNUNG", std::string("T")}});
  Link({at});
  editor::TWKTextBand* band = TextBand(u'X', at);
  band->TextField()->setPlainText(QStringLiteral("Neu"));
  band->Modified = true;
  {
    // The tap answers each update with status 80 in place of the engine, while an empty result
    // lets other operations through. The block around it ends the tap before the stores are read
    // again.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return int16_t(80);
      return std::nullopt;
    });
    band->SaveBand();
  }
  EXPECT_EQ(band->Status, 80);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Der Text konnte nicht gespeichert werden.\r\n\r\nStatus: 80"));
  // The record's update comes back with an error, and no plain text is found under its position
  // either.
  EXPECT_EQ(Plain("", "", QString::number(at)), "");
}

TEST_F(TextBandTest, ATextPastThePageScrollsAndShowsItsContinuation) {
  editor::TWKTextBand* band = TextBand(u'X', 0);
  const int body = sizes_->BodyHeight();
  // This leaves 100 up to the end of the body. The 400 asked for below cannot fit, so the band is
  // cut to end exactly there; the 30 asked for later fits, and scrolling is switched off.
  band->move(0, body - 100);
  band->TextField()->OnPageResize(*band->TextField(), 400);
  EXPECT_TRUE(band->TextField()->ScrollMode);
  EXPECT_EQ(band->y() + band->height(), body);
  const QList<QLabel*> marks = band->findChildren<QLabel*>(QStringLiteral("Textfortsetzung"));
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0]->text(), ">>");
  EXPECT_FALSE(marks[0]->isHidden());

  // Room enough again: the field stops scrolling.
  band->TextField()->OnPageResize(*band->TextField(), 30);
  EXPECT_FALSE(band->TextField()->ScrollMode);
}

TEST_F(TextBandTest, TheFirstFreeTextStartsItsChainAndTheSecondIsLinkedBehindIt) {
  // No text exists for partial invoice 2 yet, so the first one becomes a chain of its own with VOR
  // and NAECHST at 0. POSNR and SELBST both take the new record's position.
  editor::TWKFreeTextBand* start = FreeTextBand(false, 0, 2);
  start->TextField()->setPlainText(QStringLiteral("Wir berechnen Ihnen"));
  start->SaveBand();
  ASSERT_EQ(start->Status, 0);
  const auto first = uint32_t(start->Selbst);
  ASSERT_NE(first, 0u);
  TVAccess& record = Read(first);
  EXPECT_EQ(Trimmed(record, "KZ"), "R");
  EXPECT_EQ(Trimmed(record, "LOSNR"), "2");
  EXPECT_EQ(Trimmed(record, "TITELNR"), "00000");
  EXPECT_EQ(Trimmed(record, "POSNR"), QString::number(first));
  EXPECT_EQ(projects::fields::Whole(record, "SELBST"), first);
  EXPECT_EQ(projects::fields::Whole(record, "VOR"), 0);
  EXPECT_EQ(projects::fields::Whole(record, "NAECHST"), 0);
  EXPECT_EQ(Rich(first), "Wir berechnen Ihnen");

  editor::TWKFreeTextBand* end = FreeTextBand(true, 0, 2);
  end->TextField()->setPlainText(QStringLiteral("Zahlbar sofort"));
  end->SaveBand();
  ASSERT_EQ(end->Status, 0);
  const auto second = uint32_t(end->Selbst);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(Whole(first, "NAECHST"), second);
  EXPECT_EQ(Whole(second, "VOR"), first);
  EXPECT_EQ(Trimmed(Read(second), "TITELNR"), "A");
  EXPECT_EQ(Rich(second), "Zahlbar sofort");
  // The lookup that placed the end text behind the start text now walks one record further, so a
  // third text would go behind the second.
  EXPECT_EQ(editor::FindInvoiceTextChain(*pos_, Key(), 2), second);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

}  // namespace
