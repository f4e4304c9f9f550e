// A saved sale printed over the built-in receipt and invoice layouts into a PDF read back with
// pdftotext: the address with its empty lines closed up, the positions of the sale only, the
// sums, the cash-discount line of an invoice or the text of a paid sale, a layout without sums,
// and a head that cannot be read.
#include <gtest/gtest.h>

#include <QStringList>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "cash/core/CashPrint.h"
#include "cash/forms/SaleCheckout.h"
#include "cash/tests/core/CashFiles.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"

namespace {

using cash::SaleHead;
using cash::SalePosition;

// AddSale() writes a sale into the fixture's files and returns where its head lies; Print() runs a
// built-in layout over that position and returns the text of the PDF.
class SalePrintTest : public cash_test::CashFiles {
 protected:
  // Position i costs 10 * i, so two positions add up to the 30 that Head() gives as the gross. The
  // head goes in last and its position is read at once, because the next insert moves the view on.
  // With 0 positions just the head is written.
  uint32_t AddSale(const SaleHead& head, int positions) {
    for (int i = 1; i <= positions; ++i) {
      SalePosition p;
      p.BelegNr = head.BelegNr;
      p.LfdNr = QString::number(i);
      p.KZ = cash::kArticle;
      p.Konto = QStringLiteral("A%1").arg(i);
      p.Bez1 = QStringLiteral("Artikel%1").arg(i);
      p.Menge = i;
      p.Einheit = QStringLiteral("Stk");
      p.Einzelpreis = 10;
      p.Verkaufspreis = 10 * i;
      cash::SalePositionToBuffer(p, *positions_);
      EXPECT_EQ(positions_->Insert(), 0);
    }
    cash::SaleHeadToBuffer(head, *heads_);
    EXPECT_EQ(heads_->Insert(), 0);
    return heads_->Position();
  }

  static SaleHead Head(const char* number, const char* cash, double skonto) {
    SaleHead h;
    h.BelegNr = QString::fromLatin1(number);
    h.Cash = QString::fromLatin1(cash);
    h.Name1 = QStringLiteral("Herrn");
    h.Name2 = QString();  // an empty line closes up
    h.Name3 = QStringLiteral("Otto Kunde");
    h.Strasse = QStringLiteral("Hauptstr. 5");
    h.PLZOrt = QStringLiteral("12345 Musterstadt");
    h.Brutto = 30;
    h.Verkauf = 30;
    // The VAT contained in 30.00 at 19 %: 30 * 19 / 119 = 4.79.
    h.MwSt1 = 4.79;
    h.Skonto = skonto;
    // The rate goes with the amount: 2 % of 30 is the 0.6 used by the invoice case, and without an
    // amount there is no rate either.
    h.SkontoPro = skonto != 0 ? 2 : 0;
    h.SkontoTg = QStringLiteral("14");
    h.PDatum = QStringLiteral("05.03.2026");
    return h;
  }

  // The words printed, or "(nothing)" when the run made no pages.
  QString Print(const char* layout, uint32_t position, bool withoutSums = false) {
    print::TWKLayoutForm form;
    EXPECT_TRUE(print::BuildDefaultLayout(QString::fromLatin1(layout), form));
    // The report belongs to the form, so the form has to live as long as this reference is used.
    print::TWKQuickRep& report = *form.Report();
    if (withoutSums) {
      // Walks over a copy of the band list, because RemoveBand() changes the list while the loop
      // runs.
      for (print::TQRBand* band : std::vector<print::TQRBand*>(report.Bands()))
        if (band->Hint == u"BruttoSummary") report.RemoveBand(*band);
    }
    // An empty report in a second form, where the run can put bands it takes out of the layout.
    // Afterwards it has to be empty again and the layout complete, or the next run on the same
    // layout would lack bands.
    print::TWKLayoutForm store;
    print::TWKQuickRep& holder = store.AddReport();
    QList<int> steps;
    cash::TSalePrintSources sources{heads_.get(), positions_.get(), QStringLiteral("12/345/678"),
                                    [&steps](int step) { steps << step; }};
    // Counted after the sums were removed, so the comparison below holds for the reduced layout as
    // well.
    const size_t bands = report.Bands().size();
    const print::TReportPages pages = cash::RunSaleDocument(report, holder, sources, position);
    // The same steps are expected when nothing is printed, since the runs without pages come
    // through here too.
    EXPECT_EQ(steps, (QList<int>{10, 20, 10, 20}));
    EXPECT_EQ(report.Bands().size(), bands);  // the bands are back
    EXPECT_TRUE(holder.Bands().empty());
    if (pages.pages.empty()) return QStringLiteral("(nothing)");
    const QString file = Root() + QStringLiteral("sale.pdf");
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, file, &error)) << error.toStdString();
    // Joined with spaces so that callers can search for a text within the whole print.
    return print_test::PdfWords(file).join(u' ');
  }
};

TEST_F(SalePrintTest, ReceiptAndInvoiceBandsByTheSale) {
  struct Case {
    const char* name;
    const char* layout;
    const char* cash;
    double skonto;
    bool withoutSums;
    QStringList printed, absent;
  };
  const QStringList positions = {"Artikel1", "Artikel2"};
  // "dankend" marks the paid sale and "Skonto:" the invoice that has a discount amount. Without
  // the sums band both must go while the positions still print.
  const Case cases[] = {
      {"paid receipt",
       "KassenBon.FDK",
       "K",
       0,
       false,
       positions + QStringList{"Kassenbon", "Gesamtbetrag:", "dankend"},
       {"Skonto:", "Artikel3"}},
      {"invoice with cash discount",
       "Rechnung.FDK",
       "R",
       0.6,
       false,
       positions + QStringList{"Rechnung", "Gesamtbetrag:", "Skonto:"},
       {"dankend"}},
      {"invoice without cash discount",
       "Rechnung.FDK",
       "R",
       0,
       false,
       positions + QStringList{"Gesamtbetrag:"},
       {"Skonto:", "dankend"}},
      {"a layout without sums",
       "KassenBon.FDK",
       "K",
       0,
       true,
       positions,
       {"Gesamtbetrag:", "dankend", "Skonto:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case adds the sales 1001 and 1002 again and therefore starts on fresh files.
    Reset();
    // Another sale's positions follow in the file: they are not this sale's.
    const uint32_t position = AddSale(Head("1001", c.cash, c.skonto), 2);
    // The third position exists in this sale only, so "Artikel3" in the receipt of 1001 would mean
    // that the run went past the end of its sale.
    AddSale(Head("1002", "K", 0), 3);
    const QString words = Print(c.layout, position, c.withoutSums);
    for (const QString& word : c.printed) EXPECT_TRUE(words.contains(word)) << word.toStdString();
    for (const QString& word : c.absent) EXPECT_FALSE(words.contains(word)) << word.toStdString();
    // The number comes from the sources and not from the sale, and it is expected on both layouts
    // and without sums too.
    EXPECT_TRUE(words.contains(QStringLiteral("12/345/678"))) << words.toStdString();
  }
}

TEST_F(SalePrintTest, TheAddressClosesUpItsEmptyLines) {
  Reset();
  const uint32_t position = AddSale(Head("1001", "K", 0), 1);
  print::TWKLayoutForm form;
  ASSERT_TRUE(print::BuildDefaultLayout(QStringLiteral("KassenBon.FDK"), form));
  print::TWKLayoutForm store;
  // No number and no progress function are given: the run has to manage with an empty callback.
  cash::TSalePrintSources sources{heads_.get(), positions_.get(), {}, {}};
  const print::TReportPages pages =
      cash::RunSaleDocument(*form.Report(), store.AddReport(), sources, position);
  ASSERT_FALSE(pages.pages.empty());
  // The outer loop goes through the lines in address order, so tops follows that order whatever
  // the order of the items on the page.
  std::vector<double> tops;
  for (const char* line : {"Herrn", "Otto Kunde", "Hauptstr. 5", "12345 Musterstadt"})
    for (const print::TPageItem& item : pages.pages.front().items)
      if (item.text == QString::fromLatin1(line)) tops.push_back(item.rect.top());
  // Four hits mean that each line was found exactly as written; the indexes below rely on it.
  ASSERT_EQ(tops.size(), 4u);
  // The empty second line leaves no gap: the lines stand one line height apart.
  const double step = tops[1] - tops[0];
  // Without this, lines printed on top of each other would pass, as their distances would be equal
  // too.
  EXPECT_GT(step, 0);
  EXPECT_NEAR(tops[2] - tops[1], step, 0.01);
  EXPECT_NEAR(tops[3] - tops[2], step, 0.01);
}

TEST_F(SalePrintTest, NothingPrintsForAHeadThatCannotBeReadOrHasNoPositions) {
  Reset();
  // The head is readable here but has no positions; the second call below names a position at
  // which no head was written.
  const uint32_t bare = AddSale(Head("1003", "K", 0), 0);
  EXPECT_EQ(Print("KassenBon.FDK", bare), u"(nothing)");
  EXPECT_EQ(Print("KassenBon.FDK", 999999), u"(nothing)");
}

// The print from the layout the dialog's chooser loaded: its band store holds the run's bands, the
// copies chosen go with the pages, and the receipt keeps no paper size of its layout.
TEST_F(SalePrintTest, ThePrintRunsOnTheChoosersLayoutWithTheChosenCopies) {
  Reset();
  const uint32_t position = AddSale(Head("1001", "K", 0), 2);
  const QString folder = Root() + QStringLiteral("FORM/");
  ASSERT_TRUE(print::WriteDefaultLayouts(folder).Ok());
  std::vector<print_test::PdfOutput::Run> runs;
  print_test::PdfOutput output(Root(), runs);
  for (const bool invoice : {false, true}) {
    SCOPED_TRACE(invoice ? "invoice" : "receipt");
    print::TWKGetReport chooser(CurrentMessageService(), nullptr, &output);
    chooser.SetDirectory(folder);
    // The database and document names narrow the folder down to one layout, although the default
    // layouts for other prints lie there as well.
    chooser.SetDBName(QStringLiteral("Kasse"));
    chooser.SetDocName(invoice ? QStringLiteral("Rechnung") : QStringLiteral("KassenBon"));
    ASSERT_EQ(chooser.FileList().Items().size(), 1);
    chooser.ShowFirstLayout();
    // A layout has to be loaded first: ShowFirstLayout() is what gives the chooser its report.
    ASSERT_NE(chooser.Report(), nullptr);
    // Set by hand so that the difference shows after the print: the invoice keeps the 9, the
    // receipt is put back to 0.
    chooser.Report()->PrinterSettings.PaperSize = 9;
    cash::TSaleCheckoutServices services;
    services.Output = &output;
    services.Heads = heads_.get();
    services.Positions = positions_.get();
    QList<int> steps;
    ASSERT_TRUE(cash::PrintSaleDocument(chooser, services, cash::SaleFormName(invoice), 3, position,
                                        [&steps](int step) { steps << step; }));
    EXPECT_EQ(steps, (QList<int>{10, 20, 10, 20}));
    EXPECT_EQ(chooser.Report()->PrinterSettings.Copies, 3);
    EXPECT_EQ(chooser.Report()->PrinterSettings.PaperSize, invoice ? 9 : 0);
    ASSERT_FALSE(runs.empty());
    EXPECT_FALSE(runs.back().preview);
    const QStringList words = print_test::PdfWords(runs.back().file);
    // The receipt's heading is spelled "Kassenbon", unlike the document name "KassenBon", and the
    // comparison is case-sensitive.
    EXPECT_TRUE(words.contains(invoice ? QStringLiteral("Rechnung") : QStringLiteral("Kassenbon")));
    EXPECT_TRUE(words.contains(QStringLiteral("Artikel2")));
    EXPECT_TRUE(chooser.BandStore()->Bands().empty());
  }
  // One run for each pass: the three copies are a setting passed along with the pages, not three
  // runs.
  EXPECT_EQ(runs.size(), 2u);
}

}  // namespace
