// "Ausgabe" of the tender window's print mode: the tender goes to the print for the bidder of
// the bidder grid's focused row, and the print walks the chain the window wrote.
#include <gtest/gtest.h>

#include <QToolButton>

#include "GaebFixture.h"
#include "ReportPdfOutput.h"
#include "awards/core/TenderPrintRun.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeBidders.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "projectdata/core/ProjectRecords.h"
#include "report/core/DefaultLayouts.h"

namespace {

// Sets up suppliers, a chain of four records, the project head and the default layouts, so that a
// print can run from the window's button down to the PDF. The window itself is made in the test,
// after its services are filled.
class VergabePrintWindowTest : public gaeb_test::GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    chain_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain_));
    project_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *project_));
    kre_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *kre_));
    ASSERT_TRUE(awards_test::WriteSuppliers(*kre_, {"70001", "70002"}));
    entries_ = awards_test::WriteProjectChain(
        *chain_, QStringLiteral("P1"),
        {{"L", "01", "", "", "Erdarbeiten", 0, "m"},
         {"T", "01", "01.01", "", "Baugrube", 0, "m"},
         {"P", "01", "01.01", "01.01.0010", "Oberboden abtragen", 12, "m"},
         {"P", "01", "01.01", "01.01.0020", "Baugrube ausheben", 3, "m²"}});
    // The first entry is used as the chain's start in the next step, so the list must be complete
    // before front() is called.
    ASSERT_EQ(entries_.size(), 4u);
    ASSERT_TRUE(awards_test::WriteProjectHead(*project_, QStringLiteral("P1"), entries_.front()));
    forms_ = controll_.GetFirmPath(9);
    // The folder must end in a slash, because the test appends the layout's file name to it
    // directly.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    ASSERT_TRUE(print::WriteDefaultLayouts(forms_).failed.isEmpty());
    messages_->Clear();
  }
  void TearDown() override {
    // The window is destroyed while the views and the base fixture's data are still there.
    window_.reset();
    for (auto* view : {&chain_, &project_, &kre_}) view->reset();
    GaebFixture::TearDown();
  }

  QString forms_, chosen_;
  std::vector<uint32_t> entries_;
  std::unique_ptr<TVAccess> chain_, project_, kre_;
  std::unique_ptr<TVergabe_Form> window_;
  std::vector<print_test::PdfOutput::Run> runs_;
  print_test::PdfOutput output_{Root(), runs_};
};

TEST_F(VergabePrintWindowTest, AusgabePrintsTheTenderForTheFocusedBidder) {
  TVergabeServices services = awards_test::TenderWindowServices(controll_, dm_);
  // Stands in for the supplier dialog. It reads chosen_ at the moment of the call, so the loop
  // below can name another supplier before each press.
  services.ChooseSupplier = [this](QWidget*) { return chosen_; };
  QString printedFor, pdfText;
  // Takes the place of the print window and runs the print at once. It refers to local variables
  // of this test, so it may be called only while the test body runs, as the click below does.
  services.Award.PrepareTenderPrint = [&](uint32_t head, const QString& bidder, const QString&,
                                          int startPage, const QString&, const QString&) {
    // Noted before any assertion, since a failed ASSERT leaves only this callback. The checks
    // after the click then still show which bidder arrived, while pdfText stays empty.
    printedFor = bidder;
    EXPECT_EQ(startPage, 0);
    awards::TenderPrintRun run(controll_, *messages_, &output_);
    ASSERT_TRUE(run.Prepare(head, bidder, {}, {}));
    run.SetLayoutFile(forms_ + QStringLiteral("Angebot Ausschreibung.FVG"));
    run.SetOutputPdf(Root() + QStringLiteral("tender.pdf"));
    ASSERT_EQ(run.PrintClick(), awards::TenderPrintOutcome::Done) << AllMessages().toStdString();
    pdfText = print_test::PdfWords(Root() + QStringLiteral("tender.pdf")).join(u' ');
  };
  // The window takes the services here, so both callbacks have to be set beforehand.
  window_ = std::make_unique<TVergabe_Form>(services);
  TVergabe_Form& w = *window_;
  ASSERT_TRUE(w.Start()) << AllMessages().toStdString();
  w.SetProject(QStringLiteral("P1"));
  w.DBEdit14->setText(QStringLiteral("T1"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.tbutNeuOkClick();
  ASSERT_EQ(w.CurrentTender(), QStringLiteral("T1")) << AllMessages().toStdString();
  w.TakeOverEntries(entries_);
  w.SideItems[TVergabe_Form::kItemDrucken]->click();
  for (const char* account : {"70001", "70002"}) {
    chosen_ = QString::fromLatin1(account);
    w.ToolButton(QStringLiteral("Neuer Lieferant"))->click();
  }
  // The focus is set explicitly, so the expected bidder does not depend on which row the two
  // additions left focused.
  w.panModLieferanten->Focus(QStringLiteral("70002"));
  QToolButton* output = w.ToolButton(QStringLiteral("Ausgabe"));
  ASSERT_TRUE(output->isEnabled());
  // The click runs the whole print before it returns, so both texts can be checked right after it.
  output->click();
  EXPECT_EQ(printedFor, QStringLiteral("70002")) << AllMessages().toStdString();
  // The rows in the order of the window's chain (a unit beyond ASCII as written), the bidder in
  // the address.
  EXPECT_TRUE(pdfText.contains(QStringLiteral(
      "Los 01 Titel 01.01 01.01.0010 Oberboden abtragen 12,00 m 0,00 0,00 01.01.0020 Baugrube "
      "ausheben 3,00 m²")))
      << pdfText.toStdString();
  EXPECT_TRUE(pdfText.contains(QStringLiteral("Lieferant 70002")));
}

}  // namespace
