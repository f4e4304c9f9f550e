// The project overview offscreen on real engine files: the key lists in project mode with and
// without the filter "-", the search texts, a tab change emptying the tree, the customer list and
// its trees, the close refused while customers are read and the stop during the invoice scan, the
// detailed invoice list with its question, search and trees, " Ausgabe" by page, the placement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "BTR_ListBox.h"
#include "EventWait.h"
#include "SchemaTables.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projects/core/OverviewLists.h"
#include "projects/forms/ProjectTreeView.h"
#include "projects/forms/ProjectsModules.h"
#include "projects/forms/Projektview.h"
#include "projects/forms/ProjektviewAccrualPage.h"
#include "projects/forms/ProjektviewAttach.h"
#include "projects/forms/ProjektviewEvaluationPage.h"
#include "projects/tests/OverviewListsFixture.h"

namespace {

using Tab = TProjektview::Tab;

// Opens the real window on the tables of the fixture. Much of what the window does runs in slices
// from the event loop, so tests that read customers or invoices have to serve events until the
// reading is over.
class ProjektviewTest : public projects_test::OverviewData {
 protected:
  void SetUp() override {
    OverviewData::SetUp();
    // Settings go to a file in the test's own folder, which keeps runs apart from each other and
    // from the settings of the person running them.
    ini_ = Root() + QStringLiteral("_Werkora.ini");
  }

  TProjektviewServices Services() {
    TProjektviewServices s;
    // The services carry plain pointers to members of the base fixture. The window is a member of
    // this class and is therefore destroyed before them.
    s.Controll = &controll_;
    s.DataModule = &dm_;
    // The window hands over a table name and an access object, and the schema of that name
    // supplies the fields.
    s.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      DefineTable(Schema(table.c_str()), view);
    };
    s.SettingsIniFile = ini_;
    return s;
  }

  // This name hides the Open() of the base class that opens a table, so a test that needs a table
  // has to write OverviewData::Open.
  TProjektview& Open(TProjektviewServices services) {
    window_ = std::make_unique<TProjektview>(std::move(services));
    window_->resize(960, 600);
    window_->show();
    // Serves the events that showing the window has queued, so a test starts with a window that
    // has finished opening.
    QApplication::processEvents();
    return *window_;
  }
  TProjektview& Open() { return Open(Services()); }

  // The first column (the number) of each line of a key list.
  static QStringList Numbers(TBTR_ListBox& list) {
    QStringList numbers;
    // The columns of a line are separated by tabs. Keys are stored with padding, which is cut off
    // here so that the tests can compare plain numbers.
    for (const QString& line : list.Lines()) numbers << line.section(u'\t', 0, 0).trimmed();
    return numbers;
  }

  // The texts of the tree, one per item, indented by depth.
  QStringList TreeTexts() const {
    QStringList texts;
    // A lambda cannot call itself by name unless it is held in a variable of a known type, hence
    // the std::function. A parent is written before its children, and a node at depth 1 gets two
    // blanks in front.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      texts << QString(depth * 2, u' ') + item->text(0);
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    QTreeWidget* tree = window_->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
    return texts;
  }

  // A click on a line of a key list, as the mouse gives it.
  static void Click(TBTR_ListBox& list, int line) {
    QListView* inner = list.ListBox();
    // The list lays out its rows late. Without this call the rectangle of a row could still be
    // empty, and the click would land in the corner.
    inner->doItemsLayout();
    const QPoint at = inner->visualRect(inner->model()->index(line, 0)).center();
    // The release follows the press at the same point. The set of held buttons is empty on
    // release, as it is with a real mouse.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(
          type, QPointF(at), inner->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(inner->viewport(), &event);
    }
  }

  bool WaitForCustomers() {
    // Gives false when the reading has not ended within the time allowed, so callers wrap it in
    // ASSERT_TRUE.
    return ServeEventsUntil([&] { return !window_->ReadingCustomers(); }, 10000, 5);
  }

  // A project of every state for the key lists.
  void AddProjectsOfEveryState() {
    // The rows differ in the fields that decide the lists. K6 with "T" is the day-wage project and
    // is missing from the three key lists. K9 has no offer number and so is not among the offers.
    // K4 and K7 have an invoice, K5 has a second partial invoice and K8 is a repair.
    struct State {
      const char* number;
      const char* offer;
      const char* order;
      const char* invoice;
      const char* kennz;
      int trechnr;
    } states[] = {
        {"K1", "O-1", "", "", "K", 0},    {"K2", "O-2", "", "", "A", 1},
        {"K3", "O-3", "A-3", "", "A", 1}, {"K4", "O-4", "A-4", "R-4", "A", 1},
        {"K5", "O-5", "", "", "K", 2},    {"K6", "O-6", "A-6", "", "T", 0},
        {"K7", "O-7", "", "R-7", "K", 1}, {"K8", "O-8", "", "", "r", 0},
        {"K9", "", "A-9", "", "A", 0},
    };
    // Empty strings are written as well, so "no order" means an empty field in the record.
    for (const State& s : states)
      AddProject(s.number, {{"ANGEBOTSNR", std::string(s.offer)},
                            {"AUFTRAGSNR", std::string(s.order)},
                            {"RECHNNR", std::string(s.invoice)},
                            {"KENNZ", std::string(s.kennz)},
                            {"TRECHNR", int64_t(s.trechnr)},
                            {"BEZEICHN", std::string("Kunde ") + s.number}});
  }

  QString ini_;
  std::unique_ptr<TProjektview> window_;
};

TEST_F(ProjektviewTest, OpensOnTheProjectsWithTheDayWageTabEnabled) {
  AddProjectsOfEveryState();
  TProjektview& w = Open();
  ASSERT_TRUE(w.Opened());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Projektübersicht"));
  EXPECT_EQ(w.Pages()->currentIndex(), TProjektview::kPageProjekte);
  EXPECT_EQ(w.PageControl()->currentIndex(), TProjektview::kProjekte);
  EXPECT_TRUE(w.PageControl()->isTabEnabled(TProjektview::kRegie));
  EXPECT_EQ(w.PageControl()->tabToolTip(TProjektview::kKunden),
            QStringLiteral("Projektanzeige sortiert nach Kundenschlüssel"));
  // Key 6 without a filter: every project but the day-wage one.
  EXPECT_EQ(Numbers(*w.KeyList(TProjektview::kProjekte)),
            QStringList({"K1", "K2", "K3", "K4", "K5", "K7", "K8", "K9"}));
  EXPECT_EQ(w.EvaluationHost()->objectName(), QStringLiteral("tsAuswertung"));
  EXPECT_EQ(w.AccrualHost()->objectName(), QStringLiteral("tsAbgrenzung"));
}

// The tab "Regieauftrag": the open orders as lines; a line shows its customer's documents, their
// date from the head's date number; a double click hands the head on.
TEST_F(ProjektviewTest, TheDayWageTabShowsACustomersDocuments) {
  auto heads = OverviewData::Open(kTableTglh, "TGLH_Table");
  // The "ER" heads are the open orders and make the lines of the list, one per customer here. The
  // others are documents: "LA" a delivery note, "RE" an invoice, and "RA" an invoice shown with
  // "berechnet".
  const struct {
    const char* customer;
    const char* status;
    const char* number;
  } rows[] = {{"K1", "ER", ""},    {"K1", "LA", "L-1"}, {"K1", "RA", "R-1"},
              {"K1", "RE", "R-2"}, {"K2", "ER", ""},    {"K2", "RE", "R-9"}};
  std::vector<uint32_t> at;
  for (const auto& r : rows) {
    heads->Clear();
    heads->SetFieldValue("KundenKonto", std::string(r.customer));
    heads->SetFieldValue("Status", std::string(r.status));
    heads->SetFieldValue("Name2", std::string("Kunde ") + r.customer);
    // The date is one number made of day, month and year: 1 * 1000000 + 3 * 10000 + 2021 =
    // 1032021, which the tree shows as 01.03.2021.
    heads->SetFieldValue("Datum", 1032021.0);
    // A delivery note has its number in a field of its own; the other rows use the invoice number,
    // which is empty for the open orders.
    heads->SetFieldValue(r.status[0] == 'L' ? "LieferscheinNr" : "RechnungsNr",
                         std::string(r.number));
    ASSERT_EQ(heads->Insert(), 0);
    // Kept in the order of the rows, so at[2] is the head of R-1.
    at.push_back(heads->Position());
  }
  TProjektviewServices services = Services();
  std::vector<uint32_t> shown;
  services.ShowDayWageDocument = [&shown](QWidget*, uint32_t head) { shown.push_back(head); };
  TProjektview& w = Open(std::move(services));
  w.PageControl()->setCurrentIndex(TProjektview::kRegie);
  // Six heads, but two lines: one open order for K1 and one for K2.
  ASSERT_EQ(w.DayWageList()->model()->rowCount(), 2);
  EXPECT_EQ(w.DayWageList()->model()->index(0, 0).data().toString(), QStringLiteral("K1 Kunde K1"));
  w.DayWageLineClick(0);
  // The open order itself is not among the documents, and R-9 of the other customer is missing
  // too.
  EXPECT_EQ(TreeTexts(),
            (QStringList{"Regieaufträge für K1 Kunde K1", "  Lieferschein: L-1 01.03.2021",
                         "  Rechnung: R-1 01.03.2021 berechnet", "  Rechnung: R-2 01.03.2021"}));
  // The second document is R-1, written as the third row, hence at[2] below.
  QTreeWidgetItem* invoice = w.Tree()->topLevelItem(0)->child(1);
  invoice->setSelected(true);
  w.Tree()->setCurrentItem(invoice);
  // The handler is called without a mouse event, so the invoice has to be selected and made
  // current beforehand.
  w.Tree()->ProjektTreeView1DblClick();
  EXPECT_EQ(shown, std::vector<uint32_t>{at[2]});
}

TEST_F(ProjektviewTest, TheOpenOnlyFilterRestrictsOffersAndOrders) {
  AddProjectsOfEveryState();
  TProjektview& w = Open();
  // With the filter, an offer stays if it has neither order nor invoice: O-3 and O-4 drop out for
  // their orders, O-7 for its invoice, O-5 for its second partial invoice and O-8 as a repair. O-2
  // stays although its TRECHNR is 1. Of the orders, A-4 goes because it is invoiced.
  struct Case {
    Tab tab;
    QCheckBox* check;
    QStringList all;
    QStringList open;
  } cases[] = {
      {TProjektview::kAngebote,
       w.OnlyOffers(),
       {"O-1", "O-2", "O-3", "O-4", "O-5", "O-7", "O-8"},
       {"O-1", "O-2"}},
      {TProjektview::kAuftraege, w.OnlyOrders(), {"A-3", "A-4", "A-9"}, {"A-3", "A-9"}},
  };
  for (const Case& c : cases) {
    w.PageControl()->setCurrentIndex(c.tab);
    TBTR_ListBox& list = *w.KeyList(c.tab);
    EXPECT_EQ(Numbers(list), c.all) << c.tab;
    // The box shows the list from its start, whatever the edit holds.
    w.Edit(c.tab)->setText(c.all.last());
    c.check->click();
    EXPECT_EQ(Numbers(list), c.open) << c.tab;
    // The box works through the list's filter character, so the list itself must hold "-" while
    // the box is ticked.
    EXPECT_EQ(list.FilterChar(), '-');
    // The second click removes the filter, and the list must again begin at its first entry
    // although the edit still holds the last one.
    c.check->click();
    EXPECT_EQ(Numbers(list), c.all) << c.tab;
  }
}

TEST_F(ProjektviewTest, ASearchTextStartsTheListAtItsKeyAndAnEmptyOneAtTheFirstRecord) {
  AddProjectsOfEveryState();
  // K10 brings the only "Hafen" and the invoice R-5. It falls between R-4 and R-7, so a search for
  // it must skip the first invoice.
  AddProject("K10", {{"BAUSTELLE", std::string("Hafen")}, {"RECHNNR", std::string("R-5")}});
  AddProject("K11", {{"BAUSTELLE", std::string("Bahnhof")}});
  TProjektview& w = Open();
  struct Case {
    Tab tab;
    const char* text;
    const char* first;
  } cases[] = {
      {TProjektview::kProjekte, " K5 ", "K5"},  {TProjektview::kProjekte, "", "K1"},
      {TProjektview::kAngebote, "O-4", "O-4"},  {TProjektview::kAngebote, "", "O-1"},
      {TProjektview::kAuftraege, "A-4", "A-4"}, {TProjektview::kRechnungen, "R-5", "R-5"},
      {TProjektview::kRechnungen, "", "R-4"},   {TProjektview::kBaustellen, "Hafen", "Hafen"},
      {TProjektview::kBaustellen, "", ""},
  };
  for (const Case& c : cases) {
    w.PageControl()->setCurrentIndex(c.tab);
    // An edit reports a change only when its text differs from before. The "x" makes sure that the
    // text set next, above all the empty one, really starts a search.
    w.Edit(c.tab)->setText(QStringLiteral("x"));
    w.Edit(c.tab)->setText(QString::fromLatin1(c.text));
    const QStringList numbers = Numbers(*w.KeyList(c.tab));
    ASSERT_FALSE(numbers.isEmpty()) << c.tab << c.text;
    EXPECT_EQ(numbers.front(), QString::fromLatin1(c.first)) << c.tab << " '" << c.text << "'";
  }
}

TEST_F(ProjektviewTest, ARowClickShowsItsProjectAndATabChangeEmptiesTheTree) {
  AddProject("T1", {{"ANGEBOTSNR", std::string("O-1")},
                    {"ANREDE", std::string("Firma")},
                    {"BEZEICHN", std::string("Korn")},
                    {"DATUM", std::string("01.02.26")},
                    {"BETR1", std::string("Dach")}});
  AddProject("T2", {{"ANGEBOTSNR", std::string("O-2")}, {"BEZEICHN", std::string("Lind")}});
  TProjektview& w = Open();
  for (Tab tab : {TProjektview::kProjekte, TProjektview::kAngebote}) {
    w.PageControl()->setCurrentIndex(tab);
    TBTR_ListBox& list = *w.KeyList(tab);
    // The test clicks rows 0 and 1, so both must be there before it asks for their rectangles.
    ASSERT_GE(list.Rows().size(), 2u);
    // The other row is clicked first. The click on row 0 is then a change of row, and the tree of
    // the first project must replace that of the second.
    Click(list, 1);
    Click(list, 0);
    const QStringList texts = TreeTexts();
    ASSERT_GE(texts.size(), 3) << tab;
    // The name lines as they are joined (no Branche: a trailing blank), the number as its key.
    EXPECT_EQ(texts[0], QStringLiteral("Firma Korn ")) << tab;
    // The first two blanks come from TreeTexts(), which indents by depth. The rest is the node's
    // text with the number in its fixed column.
    EXPECT_EQ(texts[1], QStringLiteral("  Projekt      T1         01.02.26  Dach")) << tab;
    EXPECT_TRUE(w.Tree()->topLevelItem(0)->child(0)->isExpanded());
    // Both rounds leave for the sites tab, which the loop does not visit, so the tab really
    // changes each time.
    w.PageControl()->setCurrentIndex(TProjektview::kBaustellen);
    EXPECT_EQ(w.Tree()->topLevelItemCount(), 0) << tab;
  }
}

TEST_F(ProjektviewTest, TheCustomerListShowsEachCustomerAndItsProjects) {
  // Customers are told apart by account and not by name: P1 and P3 share account 100, while P2 has
  // the same "MAIER" under 300. With account 200 that makes three rows for four projects.
  AddCustomerProject("P1", "100", "MAIER", "Maier Bau");
  AddCustomerProject("P2", "300", "MAIER", "Maier Haus");
  AddCustomerProject("P3", "100", "MAIER", "Maier Bau");
  AddCustomerProject("P4", "200", "Meier");
  TProjektview& w = Open();
  w.PageControl()->setCurrentIndex(TProjektview::kKunden);
  ASSERT_TRUE(WaitForCustomers());
  EXPECT_TRUE(w.CustomerListReady());
  EXPECT_EQ(w.Customers()->rowCount(), 3);
  // The first row is selected without a tree.
  EXPECT_EQ(w.CustomerList()->currentIndex().row(), 0);
  EXPECT_EQ(w.Tree()->topLevelItemCount(), 0);

  // The search ignores case and compares the beginning of the name: "mai" finds the two MAIER
  // accounts and leaves "Meier" out.
  w.Edit(TProjektview::kKunden)->setText(QStringLiteral("mai"));
  ASSERT_TRUE(WaitForCustomers());
  ASSERT_EQ(w.Customers()->rowCount(), 2);
  struct Case {
    int row;
    QStringList projects;
  } cases[] = {{0, {"P1", "P3"}}, {1, {"P2"}}};
  for (const Case& c : cases) {
    // The signal is sent directly, so no row rectangle is needed for the click.
    emit w.CustomerList()->clicked(w.Customers()->index(c.row));
    ASSERT_EQ(w.Tree()->topLevelItemCount(), 1) << c.row;
    QTreeWidgetItem* root = w.Tree()->topLevelItem(0);
    EXPECT_TRUE(root->text(0).startsWith(QStringLiteral("Firma Maier"))) << c.row;
    QStringList projects;
    // "Projekt" and the blanks after it take up 13 characters, so the number starts at index 13
    // and ends at the next blank.
    for (int i = 0; i < root->childCount(); ++i)
      projects << root->child(i)->text(0).mid(13).section(u' ', 0, 0);
    EXPECT_EQ(projects, c.projects) << c.row;
  }
}

TEST_F(ProjektviewTest, ClosingIsRefusedWhileTheCustomersAreRead) {
  // Twenty customers with accounts of their own, P00 to P19. The odd ones are named "Zander" and
  // the even ones "Martin", ten each.
  for (int i = 0; i < 20; ++i)
    AddCustomerProject(QStringLiteral("P%1").arg(i, 2, 10, QChar('0')),
                       std::to_string(100 + i).c_str(), i % 2 ? "Zander" : "Martin");
  TProjektview& w = Open();
  // Two records at a time spread the reading over several slices, so it is still running when the
  // test tries to close. The size has to be set before the tab change that starts the reading.
  w.Customers()->SetSliceRecords(2);
  w.PageControl()->setCurrentIndex(TProjektview::kKunden);
  ASSERT_TRUE(w.ReadingCustomers());
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // A new text while reading: the list ends up with the last text's customers.
  bool typed = false;
  // Runs in the middle of the reading, once at least four records are through. The flag keeps it
  // to one time, because new texts start the reading again and bring further progress signals.
  QObject::connect(w.Customers(), &projects::TCustomerListModel::Progress, [&](int read) {
    if (read < 4 || typed) return;
    typed = true;
    w.Edit(TProjektview::kKunden)->setText(QStringLiteral("z"));
    w.Edit(TProjektview::kKunden)->setText(QStringLiteral("za"));
  });
  ASSERT_TRUE(WaitForCustomers());
  EXPECT_TRUE(typed);
  // The ten "Zander" customers, found with "za". Rows from the interrupted reading or from "z"
  // must not be added to them.
  EXPECT_EQ(w.Customers()->rowCount(), 10);
  EXPECT_EQ(w.Customers()->Search(), QStringLiteral("za"));
  EXPECT_EQ(w.ProgressBar()->value(), 0);
  // The same call that was refused during the reading succeeds once it is over.
  EXPECT_TRUE(w.close());
}

TEST_F(ProjektviewTest, TheDetailedInvoiceListAsksOnceThenSearchesAndShowsTrees) {
  AddProject("R1", {{"RECHNNR", std::string("2020-7")}, {"BEZEICHN", std::string("Korn")}});
  AddProject("R2", {{"RECHNNR", std::string("2019-3")}, {"BEZEICHN", std::string("Lind")}});
  AddProject("R3", {{"RECHNNR", std::string("2020-1")}, {"BEZEICHN", std::string("Brandt")}});
  TProjektview& w = Open();
  w.PageControl()->setCurrentIndex(TProjektview::kRechnungen);

  // The question is asked inside click(), so its answer has to be waiting beforehand.
  messages_->QueueAnswer(MessageAnswer::No);
  w.DetailToggle()->click();
  // After "No" the button must not stay pressed, or it would claim a list that is not there.
  EXPECT_FALSE(w.DetailToggle()->isChecked());
  EXPECT_FALSE(w.DetailedInvoicesShown());
  ASSERT_EQ(Texts(MessageKind::Question).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Question)[0].startsWith(
      QStringLiteral("Die detaillierte Anzeige aller Rechnungen kann je "
                     "nach\r\nDatenbestand")));

  messages_->QueueAnswer(MessageAnswer::Yes);
  w.DetailToggle()->click();
  // click() returns while the scan still has to run from the event loop. The window is disabled
  // for that time and enabled again at its end.
  EXPECT_TRUE(w.ScanningInvoices());
  EXPECT_FALSE(w.isEnabled());
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.ScanningInvoices(); }, 10000, 5));
  EXPECT_TRUE(w.isEnabled());
  EXPECT_TRUE(w.InvoiceListBuilt());
  EXPECT_TRUE(w.InvoiceList()->isVisible());
  ASSERT_EQ(w.Invoices()->rowCount(), 3);

  // The list is sorted by invoice number: 2019-3, 2020-1, 2020-7. "20" fits the first row, and
  // "2020" moves on to row 1.
  w.Edit(TProjektview::kRechnungen)->setText(QStringLiteral("20"));
  EXPECT_EQ(w.InvoiceList()->currentIndex().row(), 0);
  w.Edit(TProjektview::kRechnungen)->setText(QStringLiteral("2020"));
  EXPECT_EQ(w.InvoiceList()->currentIndex().row(), 1);
  // Enter takes the row the search has selected, which is 2020-1 and belongs to R3.
  w.EditRECEnter();
  EXPECT_EQ(w.LastInvoiceProject(), QStringLiteral("R3"));
  ASSERT_EQ(w.Tree()->topLevelItemCount(), 1);
  // "Projekt" and its blanks are 13 characters long, and two more are the number.
  EXPECT_EQ(w.Tree()->topLevelItem(0)->child(0)->text(0).left(15),
            QStringLiteral("Projekt      R3"));

  // Released and pressed again: the list built once is shown without a question.
  w.DetailToggle()->click();
  EXPECT_FALSE(w.DetailedInvoicesShown());
  // The edit still holds "2020", so the key list starts there and not at 2019-3. value(0) gives an
  // empty text for an empty list, which fails the comparison without a crash.
  EXPECT_EQ(Numbers(*w.KeyList(TProjektview::kRechnungen)).value(0), QStringLiteral("2020-1"));
  w.DetailToggle()->click();
  EXPECT_TRUE(w.DetailedInvoicesShown());
  // The count covers the whole test: one question answered "No" and one answered "Yes", and none
  // for showing the finished list again.
  EXPECT_EQ(Texts(MessageKind::Question).size(), 2);
}

TEST_F(ProjektviewTest, ACloseDuringTheInvoiceScanStopsItAndThenCloses) {
  for (int i = 0; i < 12; ++i)
    AddProject(QStringLiteral("S%1").arg(i, 2, 10, QChar('0')),
               {{"RECHNNR", QStringLiteral("R-%1").arg(i).toStdString()}});
  TProjektview& w = Open();
  // With one record per slice, the progress signal comes after each record and the scan can be
  // caught at exactly the second.
  w.Invoices()->SetSliceRecords(1);
  w.PageControl()->setCurrentIndex(TProjektview::kRechnungen);
  // Two close requests during the scan: both refused, the first asks the scan to stop.
  std::vector<bool> closed;
  // Both closes are tried inside the scan's own signal, where the window must not go away because
  // the scan is still using it.
  QObject::connect(w.Invoices(), &projects::TInvoiceListModel::Progress, [&](int read) {
    if (read != 2) return;
    closed.push_back(w.close());
    EXPECT_TRUE(w.StopRequested());
    closed.push_back(w.close());
  });
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.DetailToggle()->click();
  // Nobody calls close() again. The window has to remember the request and close by itself when
  // the scan has ended.
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.isVisible(); }, 10000, 5));
  EXPECT_EQ(closed, std::vector<bool>({false, false}));
  EXPECT_FALSE(w.ScanningInvoices());
  // The scan stopped at the record where it was asked to, with ten of the twelve unread.
  EXPECT_EQ(w.Invoices()->RecordsRead(), 2);
  EXPECT_TRUE(w.isEnabled());
  // The settings file is there, so the late close went through the same saving as an ordinary one.
  EXPECT_TRUE(QFile::exists(ini_));
}

TEST_F(ProjektviewTest, OutputCallsTheServiceOfThePageShown) {
  QStringList calls;
  TProjektviewServices services = Services();
  // The evaluation page gets no service, so its button must be disabled. The two recorders note
  // the object name of the widget they are given: the window for the project list, the page's host
  // for the accrual.
  services.ProjectListPrint = [&](QWidget& window) { calls << window.objectName(); };
  services.AccrualOutput = [&](QWidget& host) { calls << host.objectName(); };
  TProjektview& w = Open(std::move(services));
  struct Case {
    TProjektview::Page page;
    bool enabled;
  } cases[] = {{TProjektview::kPageProjekte, true},
               {TProjektview::kPageAuswertung, false},
               {TProjektview::kPageAbgrenzung, true}};
  for (const Case& c : cases) {
    w.Pages()->setCurrentIndex(c.page);
    EXPECT_EQ(w.DruckButton()->isEnabled(), c.enabled) << c.page;
    // click() does nothing on a disabled button, so the evaluation page adds no entry to the
    // calls.
    w.DruckButton()->click();
  }
  EXPECT_EQ(calls, QStringList({"Projektview", "tsAbgrenzung"}));
}

// The opener's pages: in their hosts, on one result table, which entering a page empties;
// " Ausgabe" is there on every page.
TEST_F(ProjektviewTest, TheOpenersResultPagesShareTheirResultsAndEnteringOneEmptiesThem) {
  const TProjektviewServices services = WithProjektviewOutputs(Services());
  // Open() takes its services by value, so the same set is still there for attaching the pages,
  // which needs the window to exist first.
  TProjektview& w = Open(services);
  AttachProjektviewPages(w, services);
  auto* evaluation = w.EvaluationHost()->findChild<TProjektviewEvaluationPage*>();
  auto* accrual = w.AccrualHost()->findChild<TProjektviewAccrualPage*>();
  ASSERT_NE(evaluation, nullptr);
  ASSERT_NE(accrual, nullptr);
  // The addresses are compared, not the contents: two empty tables would be equal but would not be
  // shared.
  EXPECT_EQ(&evaluation->Results(), &accrual->Results());
  // The project page comes last, so the loop below begins with a real change of page.
  for (const TProjektview::Page page :
       {TProjektview::kPageAuswertung, TProjektview::kPageAbgrenzung,
        TProjektview::kPageProjekte}) {
    w.Pages()->setCurrentIndex(page);
    EXPECT_TRUE(w.DruckButton()->isEnabled()) << page;
  }
  for (const TProjektview::Page page :
       {TProjektview::kPageAuswertung, TProjektview::kPageAbgrenzung}) {
    projects::OverviewResults& results = evaluation->Results();
    // One empty row is enough to tell a table that was emptied from one that was not. It is added
    // while the project page is shown, so the change of page that follows is what removes it.
    results.BeginFill();
    results.Append(projects::OverviewRow{});
    results.EndFill();
    ASSERT_EQ(results.Count(), 1);
    w.Pages()->setCurrentIndex(page);
    EXPECT_EQ(results.Count(), 0) << page;
    // Back to the project page, since setting the page that is already shown would not count as
    // entering it.
    w.Pages()->setCurrentIndex(TProjektview::kPageProjekte);
  }
}

TEST_F(ProjektviewTest, TheModuleMakesTheWindowOnTheServicesOfItsOpening) {
  TModuleRegistry registry;
  int opened = 0;
  TProjektview* attached = nullptr;
  // The services are given as a function and not as a value, so the factory fetches them when a
  // window is made. The second function receives the new window, where the opener can attach its
  // pages.
  RegisterProjectsModules(
      registry,
      [&] {
        ++opened;
        return Services();
      },
      [&](TProjektview& window) { attached = &window; });
  const TModuleWindowFactory* factory = registry.Find(module_ids::Projektview);
  ASSERT_NE(factory, nullptr);
  // The window looks after its own size and position, under the section named here.
  EXPECT_TRUE(factory->OwnPlacement);
  EXPECT_EQ(factory->PlacementSection, QStringLiteral("Projektview"));
  // Create() hands over a plain pointer, and the test takes ownership so that the window is
  // deleted before the registry and the fixture.
  std::unique_ptr<QWidget> window(factory->Create());
  auto* overview = qobject_cast<TProjektview*>(window.get());
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(attached, overview);
  // One window made means the services were asked for once.
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(overview->Opened());
}

}  // namespace
