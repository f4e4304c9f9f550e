// The dunning letters printed from the default layouts into a PDF and read back with pdftotext:
// a collected letter of two levels with the higher level's fee and texts, a letter per item from
// the layout's own text, the missing address warning that Ignore silences, the preview that
// stores nothing, and the open items written only when the plan runs after the print.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "receivables/core/DunningLetters.h"
#include "receivables/tests/core/DunningItems.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportPainter.h"

namespace {

using namespace receivables;

using receivables_test::Day;

// Provides the text files and two customers from which the letters are made. A test inserts due
// items, builds the letters from Sources and Options, runs a layout through Letters and then reads
// the words of the PDF. What is stored afterwards depends on whether the test executes the plan.
class DunningLettersTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    // The path must end with a slash, because Text puts the file name directly behind it.
    texts_ = Root() + QStringLiteral("TEXTE/");
    QDir().mkpath(texts_);
    for (int level = 1; level <= 3; ++level) {
      // The texts carry their level as a number, so the words in the PDF show which level's file a
      // letter used. The words starting with # are filled in when the letters are made.
      Text(QStringLiteral("MahnEin%1.RTF").arg(level),
           QStringLiteral("Einleitung Stufe %1 für #name").arg(level));
      Text(QStringLiteral("MahnAus%1.RTF").arg(level),
           QStringLiteral("Abschluss Stufe %1 bis #zahlungsfrist").arg(level));
    }
    Text(QStringLiteral("OP_Mahn_Einzel.RTF"),
         QStringLiteral("Beleg #belegnr Stufe #mahnstufe bezahlt #bezahlt Skonto #bezahltskonto"));
    Customer("10000", "Malerei Sommer", "sommer@example.org");
    Customer("20000", "Dach und Fach", "");
  }

  // Wraps the text in a minimal RTF document. The text is written as Latin-1, so characters beyond
  // that are lost, and it must hold no backslashes or braces, which RTF would read as its own
  // syntax.
  void Text(const QString& name, const QString& text) {
    QFile file(texts_ + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi\\ansicpg1252 " + text.toLatin1() + "\\par}");
  }

  // The mail address may be empty, as for 20000; the preview test reads the address of 10000 back
  // as the recipient. Only the account, the name and the address change between the calls.
  void Customer(const char* konto, const char* name, const char* mail) {
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(konto));
    customers_->SetFieldValue("Extension", int64_t(0));
    customers_->SetFieldValue("Bezeichn", std::string(name));
    customers_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    customers_->SetFieldValue("Ort", std::string("12345 Musterstadt"));
    customers_->SetFieldValue("EMail", std::string(mail));
    ASSERT_EQ(customers_->Insert(), 0);
  }

  // The level is the one the item has already reached. With the usual options the letter shows the
  // next one, so an item made with 1 is printed as level 2.
  OpenItem Due(const char* konto, const char* nr, double open, int level) {
    return receivables_test::DunningItem(konto, nr, open, level);
  }

  TDunningOptions Options() const { return receivables_test::DunningOptions(); }

  // Runs the letters of the layout; the words of the PDF they make.
  QStringList Letters(TDunningLetters& letters, const char* layout) {
    // Goes through the whole chain: build the default layout, run the letters on it, write the
    // pages to a PDF and read that back. It also leaves the page count in pages_ for the test. A
    // second call in the same test overwrites the PDF.
    print::TWKLayoutForm form;
    EXPECT_TRUE(print::BuildDefaultLayout(QString::fromLatin1(layout), form));
    const print::TReportPages pages = letters.Run(*form.Report(), QString::fromLatin1(layout));
    pages_ = int(pages.pages.size());
    const QString file = Root() + QStringLiteral("letters.pdf");
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, file, &error)) << error.toStdString();
    return print_test::PdfWords(file);
  }

  TDunningLetterSources Sources() {
    // The last value is the date of the letters, 31 March 2026. It is stored as the dunning date,
    // and the payment deadline of 14 April printed on the level-2 letter lies 14 days after it.
    return {items_.get(), customers_.get(), nullptr, messages_, texts_, Day(2026, 3, 31)};
  }

  QString texts_;
  int pages_ = 0;
};

// Three items make two letters, one per account. The items of 10000 rise from 0 to 1 and from 1 to
// 2, and the letter follows the higher level with its texts and its fee of 10.00. The open amount
// is 100 + 250 = 350.00, without the fee.
TEST_F(DunningLettersTest, ACollectedLetterOfTwoLevelsIsWrittenOnlyWhenThePlanRuns) {
  Insert(Due("10000", "R-100", 100, 0));
  Insert(Due("10000", "R-200", 250, 1));
  Insert(Due("20000", "R-300", 40, 0));
  TDunningLetters letters(Sources(), Options(), false);
  const QString words = Letters(letters, "OP_Mahn_Konto.FRO").join(u' ');

  EXPECT_EQ(letters.Letters(), 2);
  EXPECT_EQ(pages_, 2);
  // The first letter: both items, the level-2 texts and fee; the second: level 1.
  EXPECT_TRUE(words.contains(QStringLiteral("Malerei Sommer"))) << words.toStdString();
  // The placeholder gives "Kunde 10000", not the "Malerei Sommer" of the customer record, which
  // the letter shows separately.
  EXPECT_TRUE(words.contains(QStringLiteral("Einleitung Stufe 2 für Kunde 10000")))
      << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Abschluss Stufe 2 bis 14.04.2026")));
  EXPECT_TRUE(words.contains(QStringLiteral("R-100")));
  EXPECT_TRUE(words.contains(QStringLiteral("R-200")));
  EXPECT_TRUE(words.contains(QStringLiteral("Mahngebühr: 10,00"))) << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Offener Betrag: 350,00"))) << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Einleitung Stufe 1 für Kunde 20000")));

  // Nothing is stored while the letters are made.
  EXPECT_EQ(StoredItem(1).Mahnstufe, 0);
  // The plan holds one write per item, not per letter. The numbers passed to StoredItem follow the
  // order of the inserts, so 1 is R-100, 2 is R-200 and 3 is R-300.
  EXPECT_EQ(letters.Plan().Writes().size(), 3u);
  QString error;
  ASSERT_TRUE(letters.Plan().Execute(&error)) << error.toStdString();
  EXPECT_EQ(StoredItem(1).Mahnstufe, 1);
  EXPECT_EQ(StoredItem(2).Mahnstufe, 2);
  // The dates and fees are arrays that start at 0, so the values of level 2 stand at index 1. The
  // fee of 10.00 is compared as 1000 cents.
  EXPECT_EQ(StoredItem(2).Mahndate[1], Day(2026, 3, 31));
  EXPECT_EQ(Cents(StoredItem(2).Mahngebuehr[1]), 1000);
  EXPECT_EQ(StoredItem(3).Mahnstufe, 1);
}

// With this layout both items of one customer get a letter of their own. Each shows its own next
// level: R-100 goes from 1 to 2 and R-200 from 0 to 1. The paid amount and the discount stay
// separate, 19.00 and 1.00.
TEST_F(DunningLettersTest, ALetterPerItemFromTheLayoutsOwnText) {
  OpenItem paid = Due("10000", "R-100", 100, 1);
  paid.Bezahlt = 19;
  paid.BezahltSkonto = 1;
  Insert(paid);
  Insert(Due("10000", "R-200", 250, 0));
  TDunningLetters letters(Sources(), Options(), false);
  const QString words = Letters(letters, "OP_Mahn_Einzel.FRO").join(u' ');
  EXPECT_EQ(letters.Letters(), 2);
  EXPECT_EQ(pages_, 2);
  EXPECT_TRUE(words.contains(QStringLiteral("Beleg R-100 Stufe 2 bezahlt 19,00 Skonto 1,00")))
      << words.toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("Beleg R-200 Stufe 1 bezahlt 0,00 Skonto 0,00")));
}

TEST_F(DunningLettersTest, BandsTheLayoutLacksAreLeftOut) {
  Insert(Due("10000", "R-100", 100, 0));
  print::TWKLayoutForm form;
  ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("OP_Mahn_Konto.FRO"), form));
  // The loop runs over a copy of the band list, because Remove changes the report's own list and
  // would otherwise disturb the iteration.
  for (print::TQRBand* band : std::vector<print::TQRBand*>(form.Report()->Bands()))
    if (band->Hint == u"OPPosHeader" || band->Hint == u"OPSummary") form.Remove(*band);
  TDunningLetters letters(Sources(), Options(), false);
  const print::TReportPages pages =
      letters.Run(*form.Report(), QStringLiteral("OP_Mahn_Konto.FRO"));
  const QString file = Root() + QStringLiteral("lacking.pdf");
  ASSERT_TRUE(print::WriteReportPdf(pages, file));
  const QString words = print_test::PdfWords(file).join(u' ');
  // Introduction, item and closing text must still appear exactly once, which shows that the
  // missing bands neither drop nor repeat the others. The column heading is gone with its band.
  EXPECT_EQ(words.count(QStringLiteral("Einleitung Stufe 1")), 1) << words.toStdString();
  EXPECT_EQ(words.count(QStringLiteral("R-100")), 1);
  EXPECT_EQ(words.count(QStringLiteral("Abschluss Stufe 1")), 1);
  EXPECT_FALSE(words.contains(QStringLiteral("Beleg-Nr.")));
}

// None of the three accounts has a customer record, yet all three letters are made. Ok closes one
// warning and leaves the next one active; Ignore at 40000 silences the one for 50000. So two
// questions are expected, not three.
TEST_F(DunningLettersTest, AMissingAddressWarnsUntilIgnored) {
  Insert(Due("30000", "R-1", 100, 0));
  Insert(Due("40000", "R-2", 100, 0));
  Insert(Due("50000", "R-3", 100, 0));
  messages_->QueueAnswer(MessageAnswer::Ok);
  messages_->QueueAnswer(MessageAnswer::Ignore);
  TDunningLetters letters(Sources(), Options(), false);
  Letters(letters, "OP_Mahn_Konto.FRO");
  EXPECT_EQ(letters.Letters(), 3);
  QStringList asked;
  for (const auto& m : messages_->Messages())
    if (m.question) asked << m.text;
  ASSERT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
  EXPECT_EQ(asked[0], QStringLiteral("Kundenadresse: \"30000\" nicht gefunden!\rIgnorieren = "
                                     "Meldung nicht mehr anzeigen!"));
  EXPECT_TRUE(asked[1].contains(QStringLiteral("\"40000\"")));
}

// The last constructor argument turns on the preview. The letter shows level 2 for an item at
// level 1, but the plan stays empty and the stored level stays 1, so there is nothing a later
// Execute could write.
TEST_F(DunningLettersTest, ThePreviewShowsTheLevelThePrintWouldWriteAndPlansNothing) {
  Insert(Due("10000", "R-100", 100, 1));
  TDunningLetters letters(Sources(), Options(), true);
  const QString words = Letters(letters, "OP_Mahn_Einzel.FRO").join(u' ');
  EXPECT_TRUE(words.contains(QStringLiteral("Stufe 2"))) << words.toStdString();
  EXPECT_TRUE(letters.Plan().Empty());
  EXPECT_EQ(letters.MailRecipient(), QStringLiteral("sommer@example.org"));
  EXPECT_EQ(StoredItem(1).Mahnstufe, 1);
}

TEST_F(DunningLettersTest, NoDueItemPrintsNothing) {
  Insert(Due("10000", "R-100", 100, 0));
  TDunningOptions options = Options();
  // Without raising the level, an item still at 0 has no level to be printed with. The run gives
  // no page and ends with the notice kNoDueLetters instead of an empty letter.
  options.raiseLevel = false;
  TDunningLetters letters(Sources(), options, false);
  Letters(letters, "OP_Mahn_Konto.FRO");
  EXPECT_EQ(pages_, 0);
  EXPECT_TRUE(letters.Plan().Empty());
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().text, kNoDueLetters);
}

}  // namespace
