// The bidder page of the tender window offscreen, with the real GAEB 90 window in award mode: a
// d83 of the tender read back by the GAEB 90 reader, a bidder's d84 taken into his price lines,
// a window closed without a transfer, a second window refused; bidders added, deleted and
// referenced through the page.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include "EventWait.h"
#include "Gaeb90Lines.h"
#include "GaebFixture.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Bidders.h"
#include "awards/forms/GaebAwardWindow.h"
#include "awards/forms/Vergabe.h"
#include "awards/forms/VergabeBidders.h"
#include "awards/tests/ProjectChainData.h"
#include "awards/tests/TenderWindowServices.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/forms/GaebForm.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using Form = TVergabe_Form;

// Fixture that drives the tender window over tables written per test. The window's services are
// lambdas capturing this, so chosen_, saveFile_ and gaeb90_ are read when a button is clicked, not
// when the window is built. A test therefore sets these fields and queues message answers first
// and clicks afterwards.
class VergabeBiddersTest : public gaeb_test::GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    chain_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain_));
    project_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *project_));
    kre_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *kre_));
    ASSERT_TRUE(awards_test::WriteSuppliers(*kre_, {"70001", "70002"}, "80331 München"));
    AddProject();
    messages_->Clear();
  }
  // Teardown runs from user to used: the GAEB window holds a pointer to controll_, the tender
  // window works on the tables, and the base fixture comes last. gaeb90_ is already null if the
  // window was closed and destroyed during the test, so only a window left open is deleted here.
  void TearDown() override {
    if (gaeb90_) delete gaeb90_.data();
    window_.reset();
    kre_.reset();
    project_.reset();
    chain_.reset();
    GaebFixture::TearDown();
  }

  // P1: a lot, a title and two positions.
  void AddProject() {
    // Each row gives kind, lot, title, position number, text, quantity and unit. The returned
    // record positions keep the row order, so at.front() is the lot that the project head is
    // written with, and the size check must come before it.
    const std::vector<uint32_t> at =
        awards_test::WriteProjectChain(*chain_, QStringLiteral("P1"),
                                       {{"L", "01", "", "", "Text L", 0, "m"},
                                        {"T", "01", "01.01", "", "Text T", 0, "m"},
                                        {"P", "01", "01.01", "01.01.0010", "Text P", 12, "m"},
                                        {"P", "01", "01.01", "01.01.0020", "Text P", 3, "m"}});
    ASSERT_EQ(at.size(), 4u);
    entries_ = at;
    ASSERT_TRUE(awards_test::WriteProjectHead(*project_, QStringLiteral("P1"), at.front(),
                                              "Neubau Muster"));
  }

  TVergabeServices Services() {
    TVergabeServices s = awards_test::TenderWindowServices(controll_, dm_);
    s.ChooseSupplier = [this](QWidget*) { return chosen_; };
    // The GAEB 90 window as the program opens it: one at a time.
    s.OpenGaeb90 = [this](const awards::GaebRequest& request) {
      // gaeb90_ clears itself only when the form is really destroyed, so a form that was closed
      // but not yet deleted still counts as open.
      if (gaeb90_) return awards::GaebOpening::AlreadyOpen;
      TGaebFormServices g;
      g.Controll = &controll_;
      // Replaces the file dialog: the form gets whatever saveFile_ holds at that moment, which is
      // an empty string unless the test has set it.
      g.Dialogs.Save = [this](QWidget*, const QString&, const QString&, const QString&,
                              const QString&) { return saveFile_; };
      auto* form = new TGaeb_Form(g);
      // With this attribute close() only schedules the deletion. The form disappears once the
      // event loop runs, which is why Close() has to serve events.
      form->setAttribute(Qt::WA_DeleteOnClose);
      // A form that can't be prepared is deleted before gaeb90_ is assigned, so the next request
      // is not answered with AlreadyOpen.
      if (!awards::PrepareGaebAwardWindow(*form, request)) {
        delete form;
        return awards::GaebOpening::Failed;
      }
      form->show();
      gaeb90_ = form;
      return awards::GaebOpening::Opened;
    };
    return s;
  }

  // The window on tender T1 of P1 with its four rows and the bidders 70001 and 70002.
  Form& OpenTender() {
    // This helper returns a reference, so it uses EXPECT: the ASSERT macros need a void function.
    // A failed step is recorded and the following steps still run.
    window_ = std::make_unique<Form>(Services());
    Form& w = *window_;
    EXPECT_TRUE(w.Start()) << AllMessages().toStdString();
    w.SetProject(QStringLiteral("P1"));
    w.DBEdit14->setText(QStringLiteral("T1"));
    // The answer has to be queued before the click, because the question is asked while the click
    // handler runs.
    messages_->QueueAnswer(MessageAnswer::Yes);
    w.tbutNeuOkClick();
    EXPECT_EQ(w.CurrentTender(), QStringLiteral("T1")) << AllMessages().toStdString();
    w.TakeOverEntries(entries_);
    EXPECT_EQ(w.Positions->rowCount(), 4) << AllMessages().toStdString();
    EXPECT_TRUE(w.SideItems[Form::kItemDrucken]->isEnabled());
    w.dxSideBar1ItemClick(Form::kItemDrucken);
    // The click asks ChooseSupplier, which returns chosen_, so the account is set before each
    // click. 70001 is added first and becomes row 0, 70002 row 1; later checks by row index rely
    // on this.
    for (const char* account : {"70001", "70002"}) {
      chosen_ = QString::fromLatin1(account);
      w.ToolButton(QStringLiteral("Neuer Lieferant"))->click();
    }
    EXPECT_EQ(Page().Count(), 2) << AllMessages().toStdString();
    return w;
  }
  TVergabeBidders& Page() { return *window_->panModLieferanten; }
  QString LastMessage() const {
    return messages_->Messages().empty() ? QString() : messages_->Messages().back().text;
  }
  // The exchange with the bidder through the toolbar of mode item, the GAEB 90 window open.
  TGaeb_Form* Start(int item, const char* account) {
    window_->dxSideBar1ItemClick(item);
    Page().Focus(QString::fromLatin1(account));
    const char* button = item == Form::kItemExport ? "Export starten" : "Import starten";
    if (item == Form::kItemExport)
      Page().SelectExportInterface(0);
    else
      Page().SelectImportInterface(0);
    window_->ToolButton(QString::fromLatin1(button))->click();
    return gaeb90_.data();
  }
  // Closes the GAEB window and waits for the tender window to record it.
  void Close(TGaeb_Form* form) {
    form->close();
    // Two things must happen: the page stops waiting, and the form is destroyed so that gaeb90_ is
    // null. Without the second, a following Start() would be refused as AlreadyOpen. The form
    // pointer must not be used after this call.
    ASSERT_TRUE(ServeEventsUntil([&] { return !Page().Waiting() && !gaeb90_; }, 10000, 5));
  }
  // Looks the bidder up in the page's model, so it shows what the page has loaded. An account that
  // is not in the model gives a default record.
  awards::BidderDates Dates(const char* account) {
    for (const awards::BidderRow& r : Page().Model->Rows())
      if (r.account == QString::fromLatin1(account)) return r.dates;
    return {};
  }
  // Price lines of both bidders for both positions, as the comparison lays them.
  void AddPriceLines() {
    auto lines = Table("FVL_Table", "WR_FVL_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableFvl, *lines));
    for (const char* bidder : {"70001", "70002"})
      for (const auto& [pos, menge] : {std::pair{"01.01.0010", 12.0}, {"01.01.0020", 3.0}}) {
        // Opening the tender rebuilt the comparison, which wrote a line per row already.
        lines->SetIndexName("1");
        // The key names bidder, tender, kind, lot, title and position. Editing a line that is
        // found keeps one line per position; a second one would show up as an extra entry in
        // Prices().
        if (lines->FindKey({bidder, "T1", "P", "01", "01.01", pos}))
          lines->Edit();
        else
          lines->Append();
        awards::SetText(*lines, "LiefNr", QString::fromLatin1(bidder));
        awards::SetText(*lines, "AusNr", QStringLiteral("T1"));
        awards::SetText(*lines, "KZ", QStringLiteral("P"));
        awards::SetText(*lines, "LosNr", QStringLiteral("01"));
        awards::SetText(*lines, "TitelNr", QStringLiteral("01.01"));
        awards::SetText(*lines, "PosNr", QString::fromLatin1(pos));
        awards::SetReal(*lines, "Menge", menge);
        // 99 is a marker that differs from both offered prices, 12.5 and 4, so a line touched by
        // the import can be told from an untouched one.
        awards::SetReal(*lines, "EP", 99);
        lines->Post();
      }
    // The open table is kept for Prices(), which reads it again after the import.
    lines_ = std::move(lines);
  }
  // The bidder's position prices as "PosNr:EP/Gesamt".
  QStringList Prices(const char* bidder) {
    QStringList out;
    lines_->SetIndexName("1");
    for (lines_->First(); !lines_->Eof(); lines_->Next())
      if (awards::Text(*lines_, "LiefNr") == QString::fromLatin1(bidder) &&
          awards::Text(*lines_, "KZ") == QStringLiteral("P"))
        out << awards::Text(*lines_, "PosNr") + u':' +
                   QString::number(awards::Real(*lines_, "EP")) + u'/' +
                   QString::number(awards::Real(*lines_, "Gesamt"));
    return out;
  }

  std::unique_ptr<TVAccess> chain_, project_, kre_;
  std::unique_ptr<TBTRVTable> lines_;
  std::vector<uint32_t> entries_;
  std::unique_ptr<Form> window_;
  // A QPointer because the form deletes itself on close; a plain pointer would dangle and TearDown
  // would delete it twice.
  QPointer<TGaeb_Form> gaeb90_;
  QString chosen_, saveFile_;
};

TEST_F(VergabeBiddersTest, BiddersAreAddedDeletedAndReferencedOnThePage) {
  Form& w = OpenTender();
  EXPECT_EQ(w.Work->currentWidget(), w.panModLieferanten);
  EXPECT_EQ(Page().CountLabel->text(), QStringLiteral("2 Lieferant(en) zugeordnet."));
  // 70001 is already on the tender and 79999 was never written to the supplier table. Both are
  // refused with a message of their own, and the count stays at two.
  chosen_ = QStringLiteral("70001");
  w.ToolButton(QStringLiteral("Neuer Lieferant"))->click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Lieferant 70001 schon eingetragen!"));
  chosen_ = QStringLiteral("79999");
  w.ToolButton(QStringLiteral("Neuer Lieferant"))->click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Lieferant 79999 wurde nicht gefunden!"));
  EXPECT_EQ(Page().Count(), 2);
  EXPECT_EQ(
      Page().Model->PreviewText(0),
      QString(10, u' ') + QStringLiteral("Bisher keine Kontaktaufnahme mit diesem Lieferanten."));

  // "Kompaktansicht" down hides the contact lines.
  QToolButton* compact = w.ToolButton(QStringLiteral("Kompaktansicht"));
  ASSERT_TRUE(compact->isEnabled());
  // The button is a toggle: the first click sets the preview to 0 lines, the second brings back
  // the 2 lines.
  compact->click();
  EXPECT_EQ(Page().Model->PreviewLines(), 0);
  compact->click();
  EXPECT_EQ(Page().Model->PreviewLines(), 2);

  // "Ihr Zeichen" only in "Drucken", for the focused bidder.
  Page().Focus(QStringLiteral("70002"));
  // The click handler is called directly to show the reference field for the focused bidder.
  // Leaving the field is what stores the text, so edIZFVAExit() must follow setText().
  Page().FVAGridClick();
  ASSERT_FALSE(Page().edIZFVA->isHidden());
  EXPECT_EQ(Page().Label64->text(), QStringLiteral("Unser/Ihr Zeichen:"));
  Page().edIZFVA->setText(QStringLiteral("KV/17"));
  Page().edIZFVAExit();
  EXPECT_EQ(Page().Model->Rows().at(1).reference, QStringLiteral("KV/17"));
  // The grid click after it shows the stored reference again.
  EXPECT_EQ(Page().edIZFVA->text(), QStringLiteral("KV/17"));
  w.dxSideBar1ItemClick(Form::kItemExport);
  EXPECT_TRUE(Page().edIZFVA->isHidden());
  EXPECT_FALSE(Page().panModExport->isHidden());
  EXPECT_EQ(Page().Phase(), 1);
  // The DA 2000 window is not offered: its section is disabled.
  EXPECT_FALSE(Page().bhExpSchnittstelle->button(1)->isEnabled());

  Page().Focus(QStringLiteral("70002"));
  ASSERT_TRUE(w.ToolButton(QStringLiteral("Lieferant löschen"))->isEnabled());
  // Deleting asks first: No leaves both bidders, Yes removes the focused one. The focus then moves
  // to the remaining bidder.
  messages_->QueueAnswer(MessageAnswer::No);
  w.ToolButton(QStringLiteral("Lieferant löschen"))->click();
  EXPECT_EQ(Page().Count(), 2);
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.ToolButton(QStringLiteral("Lieferant löschen"))->click();
  EXPECT_EQ(Page().Count(), 1) << AllMessages().toStdString();
  EXPECT_EQ(Page().FocusedAccount(), QStringLiteral("70001"));
}

TEST_F(VergabeBiddersTest, AD83OfTheTenderIsReadBackByTheGaeb90Reader) {
  Form& w = OpenTender();
  // Must be set before the transfer starts, since the form's save dialog returns this path.
  saveFile_ = Root() + QStringLiteral("T1.D83");
  TGaeb_Form* form = Start(Form::kItemExport, "70002");
  ASSERT_NE(form, nullptr) << AllMessages().toStdString();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("GAEB 90 Übergabe [Ausschreibung]"));
  EXPECT_EQ(form->State().ExchangePhase, QStringLiteral("83"));
  EXPECT_EQ(form->State().DataKind, gaeb::kExport83);
  // The tender window waits and cannot be closed.
  EXPECT_TRUE(Page().Waiting());
  EXPECT_FALSE(w.tbutBeenden->isEnabled());
  EXPECT_EQ(w.labStatus->text(), QStringLiteral("Warten auf Beendigung der Schnittstelle..."));
  EXPECT_FALSE(w.close());

  form->findChild<QPushButton*>(QStringLiteral("SB_Uebergabestart"))->click();
  // Checked before Close(), because closing destroys the form and its state with it.
  EXPECT_EQ(form->State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  Close(form);
  EXPECT_TRUE(w.tbutBeenden->isEnabled());
  // Only the bidder focused at the start gets the export date; the other one's stays invalid.
  EXPECT_EQ(Dates("70002").gaeb90Export, QDate::currentDate());
  EXPECT_FALSE(Dates("70001").gaeb90Export.isValid());
  const QString ten(10, u' ');
  EXPECT_EQ(Page().Model->PreviewText(1),
            ten + QStringLiteral("Export: GAEB90 am ") +
                QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                QStringLiteral("\r\n") + ten + QStringLiteral("Import: Warten auf Rückantwort."));

  QFile file(saveFile_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is read into a project of its own, RB1, with a fresh state, so the rows found
  // afterwards come from the file and not from P1.
  state_ = {};
  state_.ProjectNo = QStringLiteral("RB1");
  state_.DataKind = gaeb::kImport8183;
  tables_.fkt.Clear();
  tables_.fkt.SetFieldValue("KEY", std::string("RB1"));
  gaeb::gaeb90::ReaderOptions options;
  gaeb::gaeb90::TGaeb90Reader reader(state_, tables_, surface_, options, {},
                                     {RemoveProject(), nullptr});
  reader.Read(file.readAll());
  EXPECT_EQ(state_.ImportResult, gaeb::kResultDone) << surface_.messages.join("\n").toStdString();
  const auto read = Hold(QStringLiteral("RB1"));
  // Each entry is kind, lot, title and position joined by bars. The four rows match those of
  // AddProject() in content and order.
  EXPECT_EQ(read.chain, (QStringList{"L|01||", "T|01|01.01|", "P|01|01.01|01.01.0010",
                                     "P|01|01.01|01.01.0020"}));
}

TEST_F(VergabeBiddersTest, ABiddersD84FillsOnlyHisPriceLines) {
  OpenTender();
  // Comes after OpenTender(), which creates the tender and its comparison lines, and before the
  // import, so that both bidders start from the marker price.
  AddPriceLines();
  TGaeb_Form* form = Start(Form::kItemImport, "70001");
  ASSERT_NE(form, nullptr) << AllMessages().toStdString();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("GAEB 90 Übernahme [Ausschreibung]"));
  EXPECT_EQ(form->State().DataKind, gaeb::kAwardPriceImport);
  // A bidder's price offer: header 84 with the OZ mask, a position and a price record
  // for each position, the end record.
  gaeb_test::Gaeb90Lines d84;
  // The mask splits the number into two digits for the lot, two for the title, four for the
  // position and one index place: "01010010 " is 01.01.0010 with a blank index. Quantities carry
  // three implied decimals and amounts two, so 00000012000 is 12, 0000001250 is 12.50 and
  // 000000015000 is 150.00, which is 12 times 12.50.
  d84.Header(QStringLiteral("84"), QStringLiteral("1122PPPPI"))
      .Position(QStringLiteral("01010010 "), QStringLiteral("00000012000"), QStringLiteral("m"))
      .Price(QStringLiteral("01010010 "), QStringLiteral("0000001250"),
             QStringLiteral("000000015000"))
      .Position(QStringLiteral("01010020 "), QStringLiteral("00000003000"), QStringLiteral("m"))
      .Price(QStringLiteral("01010020 "), QStringLiteral("0000000400"),
             QStringLiteral("000000001200"))
      .End();
  messages_->QueueAnswer(MessageAnswer::Yes);  // "GAEB - Daten übernehmen!?"
  // The bytes are handed over directly, so no file is needed. The question is asked during this
  // call, hence the answer queued above.
  form->ReadFile(d84.Bytes());
  EXPECT_EQ(form->State().ImportResult, gaeb::kResultDone) << AllMessages().toStdString();
  Close(form);
  EXPECT_EQ(Prices("70001"), (QStringList{"01.01.0010:12.5/150", "01.01.0020:4/12"}));
  // The other bidder keeps the marker price and a total of 0, which shows that the import is
  // limited to the focused bidder's lines.
  EXPECT_EQ(Prices("70002"), (QStringList{"01.01.0010:99/0", "01.01.0020:99/0"}));
  EXPECT_EQ(Dates("70001").gaeb90Import, QDate::currentDate());
  EXPECT_FALSE(Dates("70001").gaeb90Export.isValid());
}

TEST_F(VergabeBiddersTest, ClosingWithoutATransferFailsAndASecondWindowIsRefused) {
  Form& w = OpenTender();
  const struct {
    int item;
    const char* failure;
  } cases[] = {{Form::kItemExport, "Export fehlgeschlagen!"},
               {Form::kItemImport, "Import fehlgeschlagen!"}};
  // The window is closed without starting a transfer. Both dates must stay null, and the second
  // round also shows that a failed exchange leaves the page ready for the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    TGaeb_Form* form = Start(c.item, "70001");
    ASSERT_NE(form, nullptr) << AllMessages().toStdString();
    Close(form);
    EXPECT_EQ(LastMessage(), QString::fromUtf8(c.failure));
    EXPECT_EQ(Dates("70001").gaeb90Export, QDate());
    EXPECT_EQ(Dates("70001").gaeb90Import, QDate());
    EXPECT_TRUE(w.tbutBeenden->isEnabled());
  }
  // A GAEB 90 window open elsewhere: the start is refused and the window does not wait.
  TGaebFormServices g;
  g.Controll = &controll_;
  // Placed straight into gaeb90_ so that OpenGaeb90 answers AlreadyOpen. It is neither shown nor
  // closed here; TearDown deletes it.
  gaeb90_ = new TGaeb_Form(g);
  w.dxSideBar1ItemClick(Form::kItemExport);
  Page().Focus(QStringLiteral("70001"));
  Page().SelectExportInterface(0);
  w.ToolButton(QStringLiteral("Export starten"))->click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Gaeb 90 bereits aktiv. Bitte zuerst beenden!"));
  EXPECT_FALSE(Page().Waiting());
  EXPECT_EQ(Page().RunningExchange(), awards::ExchangeKind::None);
  EXPECT_TRUE(w.tbutBeenden->isEnabled());
  // No bidder focused.
  Page().FVAGrid->setCurrentIndex({});
  w.ToolButton(QStringLiteral("Export starten"))->click();
  EXPECT_EQ(LastMessage(), QStringLiteral("Kein Lieferant für den Export gewählt!"));
}

}  // namespace
