// The day-wage prints through the default layouts into PDF files, read back with pdftotext: the
// invoice with its merged lines, billing period, sum at the head's VAT rate and a negative line,
// booked only when printed; a delivery note's state after print and preview; the day list's
// numbering; the archive list from a date, an invoice number and of one kind.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/DayWageFiles.h"
#include "jobcost/core/DayWagePrintRun.h"
#include "report/core/DefaultLayouts.h"

namespace jobcost_test {
namespace {

using namespace jobcost::daywage;

// Reads a PDF back as text by running the external pdftotext, for which it waits up to 30 seconds.
// Runs of spaces and tabs shrink to one space, so a test can look for "Nettobetrag 53,00" whatever
// the column padding; line breaks stay. If the tool cannot run, the expectation fails but the test
// goes on with empty text.
QString PdfText(const QString& file) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput())
      .replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

class DayWagePrintRunTest : public DayWageFiles {
 protected:
  // The base class goes first because the tables used below come from it. Head must leave tgh_ on
  // the record it wrote: the fields set next and the Update go to that invoice.
  void SetUp() override {
    DayWageFiles::SetUp();
    ASSERT_TRUE(layouts_.isValid());
    print::WriteDefaultLayouts(layouts_.path() + u'/');
    invoice_ = Head("K1", "RE", "99/0042", 15032021);
    tgh_->SetFieldValue("RechnungsNr", std::string("RE-1000"));
    tgh_->SetFieldValue("MwStPro1", 16.0);
    tgh_->SetFieldValue("Name1", std::string());
    tgh_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    ASSERT_EQ(tgh_->Update(), 0);
    // After the date come number, quantity, price and text. The two A1 rows differ in price (10
    // and 12) and the two staff rows share a number, which gives the merging something to decide.
    // The last day is 05.03.2001, so the billing period spans all three days.
    Rows("K1", "99/0042",
         {{"D", "28.02.2001"},
          {"M", "28.02.2001", "A1", 2, 10, "Kabel"},
          {"P", "28.02.2001", "99999999", 1, 30, "Helfer"},
          {"D", "01.03.2001"},
          {"M", "01.03.2001", "A1", 1, 12, "Kabel"},
          {"P", "01.03.2001", "99999999", 2, 30, "Helfer"},
          {"L", "01.03.2001", "L1", -2, 40, "Gutschrift"},
          {"D", "05.03.2001"},
          {"M", "05.03.2001", "A3", 1, 7, "Dose"}});
  }
  QString Layout(const char* name) { return layouts_.path() + u'/' + QLatin1String(name); }
  QString Pdf(int n) { return out_.path() + QStringLiteral("/run%1.pdf").arg(n); }

  // gtest builds a new fixture object for each test, so layouts and PDFs never carry over between
  // tests; both folders are deleted with it.
  QTemporaryDir layouts_, out_;
  uint32_t invoice_ = 0;
};

TEST_F(DayWagePrintRunTest, TheInvoicePrintsItsLinesAndBooksOnlyWhenPrinted) {
  TDayWagePrintRun run(controll_, *messages_, TDayWagePrintKind::Document);
  run.SetHead(invoice_);
  run.SetLayoutFile(Layout("Regierechnung.FDT"));
  run.SetOutputPdf(Pdf(1));
  // Booking is switched on before the preview, so the unchanged status "RE" shows that Preview
  // holds it back, not a missing option.
  run.Options().booking.bookInvoice = true;
  run.Options().booking.bookingDate = QDate(2001, 3, 20);
  // A preview is no print: nothing is booked.
  ASSERT_EQ(run.Preview(), TDayWagePrintOutcome::Done);
  TDayWagePrintHead h;
  ASSERT_TRUE(ReadPrintHead(*tgh_, invoice_, h));
  EXPECT_EQ(h.status, QStringLiteral("RE"));
  ASSERT_EQ(run.Print(), TDayWagePrintOutcome::Done) << run.LastError().toStdString();
  const QString text = PdfText(Pdf(1));
  // The A1 rows merge into 3 pieces at the later price, 3 x 12 = 36,00, not 20 + 12. The net sum
  // is 36 + 30 + 60 - 80 + 7 = 53,00; 16 % of it is 8,48, together 61,48.
  for (const char* expected :
       {"Rechnung", "RE-1000", "Abrechnungszeitraum vom: 28.02.2001 bis zum: 05.03.2001", "-2,00",
        "-80,00", "3,00", "36,00", "Helfer", "Nettobetrag 53,00", "16,00", "8,48", "61,48",
        "Hauptstr. 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
  // The two free staff lines stay apart: one with 1, one with 2 hours.
  EXPECT_EQ(text.count(QStringLiteral("Helfer")), 2);
  EXPECT_DOUBLE_EQ(run.NetSum(), 53);
  ASSERT_TRUE(ReadPrintHead(*tgh_, invoice_, h));
  EXPECT_EQ(h.status, QStringLiteral("RA"));
  tga_->Clear();
  // Five archive records: the merged Kabel, two Helfer, Gutschrift and Dose. The three day rows
  // are not booked.
  EXPECT_EQ(tga_->RecordCount(), 5);
}

TEST_F(DayWagePrintRunTest, ADeliveryNoteIsPrintedOnceItIsPrinted) {
  const uint32_t note = Head("K1", "LI", "99/0043");
  tgh_->SetFieldValue("LieferscheinNr", std::string("L-0008"));
  ASSERT_EQ(tgh_->Update(), 0);
  Rows("K1", "99/0043", {{"D", "01.03.2001"}, {"M", "01.03.2001", "A1", 1, 12, "Kabel"}});
  TDayWagePrintRun run(controll_, *messages_, TDayWagePrintKind::Document);
  run.SetHead(note);
  run.SetLayoutFile(Layout("Lieferschein.FDT"));
  run.SetOutputPdf(Pdf(2));
  TDayWagePrintHead h;
  ASSERT_EQ(run.Preview(), TDayWagePrintOutcome::Done);
  ASSERT_TRUE(ReadPrintHead(*tgh_, note, h));
  // Preview leaves the note at "LI"; only the print below moves it to "LA".
  EXPECT_EQ(h.status, QStringLiteral("LI"));
  ASSERT_EQ(run.Print(), TDayWagePrintOutcome::Done);
  ASSERT_TRUE(ReadPrintHead(*tgh_, note, h));
  EXPECT_EQ(h.status, QStringLiteral("LA"));
  EXPECT_TRUE(PdfText(Pdf(2)).contains(QStringLiteral("L-0008")));
  // No layout: a message, nothing else.
  run.SetLayoutFile(Layout("Fehlt.FDT"));
  // Cleared so that the count below covers the failed print alone.
  messages_->Clear();
  EXPECT_EQ(run.Print(), TDayWagePrintOutcome::NoLayout);
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

TEST_F(DayWagePrintRunTest, TheDayListNumbersOnlyPositions) {
  const uint32_t open = Head("K2", "ER");
  Rows("K2", "",
       {{"D", "10.03.2021"},
        {"M", "10.03.2021", "A1", 1, 12, "Kabel"},
        {"P", "10.03.2021", "7", 2, 30, "Maier"},
        {"D", "11.03.2021"},
        {"M", "11.03.2021", "A2", 1, 5, "Dose"}});
  // A second open head whose rows share a date with the first and differ by customer; its text
  // must stay off K2's list.
  Head("K3", "ER");
  Rows("K3", "", {{"D", "10.03.2021"}, {"M", "10.03.2021", "X9", 1, 1, "Fremd"}});
  TDayWagePrintRun run(controll_, *messages_, TDayWagePrintKind::DayList);
  run.SetHead(open);
  run.SetLayoutFile(Layout("Regieliste.FRT"));
  run.SetOutputPdf(Pdf(3));
  ASSERT_EQ(run.Print(), TDayWagePrintOutcome::Done);
  const QString text = PdfText(Pdf(3));
  EXPECT_TRUE(text.contains(QStringLiteral("10.03.2021")));
  EXPECT_TRUE(text.contains(QStringLiteral("11.03.2021")));
  // A1 is 1, Maier 2 and A2 3: the count runs on across the days. Counting day rows would make A2
  // number 5, restarting each day would make it 1.
  EXPECT_TRUE(text.contains(QStringLiteral("3 A2")) || text.contains(QStringLiteral("3 A2 ")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("1 A1")));
  EXPECT_FALSE(text.contains(QStringLiteral("Fremd")));
}

TEST_F(DayWagePrintRunTest, TheArchiveListStartsAtItsKey) {
  // Each text begins with its month, which is how the check below picks the rows out of the page
  // text.
  const struct {
    const char* customer;
    const char* date;
    const char* invoice;
    const char* kind;
    const char* text;
  } rows[] = {{"K1", "01.04.2001", "RE-1", "M", "AprilM"},
              {"K1", "01.05.2001", "RE-2", "P", "MaiP"},
              {"K2", "02.05.2001", "RE-3", "M", "MaiM"},
              {"K2", "01.06.2001", "RE-4", "P", "JuniP"}};
  for (const auto& r : rows) {
    tga_->Clear();
    tga_->SetFieldValue("KundenNr", std::string(r.customer));
    tga_->SetFieldValue("Datum", DateNumber(QString::fromLatin1(r.date)));
    tga_->SetFieldValue("PrintDatum", std::string(r.date));
    tga_->SetFieldValue("RechnungsNr", std::string(r.invoice));
    tga_->SetFieldValue("LieferscheinNr", std::string());
    tga_->SetFieldValue("KZ", std::string(r.kind));
    tga_->SetFieldValue("PosTyp", std::string(r.kind));
    tga_->SetFieldValue("Bezeichnung1", std::string(r.text));
    ASSERT_EQ(tga_->Insert(), 0);
  }
  // Each case sets one criterion and leaves the others empty. The invoice number is a starting
  // point, not an exact match: "RE-2" also prints RE-3 and RE-4.
  const struct {
    QDate from;
    const char* invoice;
    QChar kind;
    QStringList printed;
  } cases[] = {
      // By date number: 01.05. (1052001) and 01.06. (1062001) from 01.05.; 01.04. (1042001) and
      // 02.05. (2052001) lie elsewhere in that order.
      {QDate(2001, 5, 1), "", QChar(), {"MaiP", "JuniP", "MaiM"}},
      {QDate(), "RE-2", QChar(), {"MaiP", "MaiM", "JuniP"}},
      {QDate(), "", u'P', {"MaiP", "JuniP"}},
  };
  int n = 10;
  for (const auto& c : cases) {
    TDayWagePrintRun run(controll_, *messages_, TDayWagePrintKind::ArchiveList);
    run.SetLayoutFile(Layout("RgArchiv.FRT"));
    // Counting up first gives each case its own file, run11 to run13, so no case reads an earlier
    // one's output.
    run.SetOutputPdf(Pdf(++n));
    run.Options().archiveFrom = c.from;
    run.Options().archiveInvoice = QString::fromLatin1(c.invoice);
    run.Options().archiveKind = c.kind;
    ASSERT_EQ(run.Print(), TDayWagePrintOutcome::Done);
    QStringList printed;
    for (const QString& word :
         PdfText(Pdf(n)).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (word.startsWith(u"Mai") || word.startsWith(u"Juni") || word.startsWith(u"April"))
        printed << word;
    // Comparing whole lists checks the order and any extra or repeated row, not just presence.
    EXPECT_EQ(printed, c.printed) << c.invoice;
  }
}

}  // namespace
}  // namespace jobcost_test
