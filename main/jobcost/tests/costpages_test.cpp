// The journal view's pages of the post-calculation window offscreen on real files: the month
// journal's corrections with the stock question, refused zeros and dates, the field sorting and
// the jump to a booking; the cost page's pick-list worker, the "Lohn" analysis with its lists and
// totals, compression, grouping with the project footers (switched off and on), the column editor
// and the refused deletion; the transfer page's month list and marks; the window closed while the
// worker runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include "DataModuleFixture.h"
#include "EventWait.h"
#include "ReportPdfOutput.h"
#include "SchemaTables.h"
#include "jobcost/core/JournalEdit.h"
#include "jobcost/forms/CostPage.h"
#include "jobcost/forms/JournalView.h"
#include "jobcost/forms/JournalViewProject.h"
#include "jobcost/forms/KostPrintDialog.h"
#include "jobcost/forms/ListsPage.h"
#include "jobcost/forms/TransferPage.h"
#include "jobcost/forms/WKBelegBook.h"
#include "masterdata/core/CostRecord.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportOutput.h"

namespace jobcost_test {
namespace {

using namespace jobcost;
// Drives the cost forms against record files that each test fills itself, and checks results both
// on the widgets and by reading the files again. A test writes bookings through the fixture, then
// either opens the whole window or builds a single page on a table view of its own. Answers to
// message boxes are queued before the action that asks, and the kept messages are compared
// afterwards. The cost page fills its pick lists in a worker, so window tests wait until it is no
// longer busy before they filter. Today is pinned to one day in March 2026, which the month
// defaults and expected dates rely on.
const QDate kToday(2026, 3, 12);

// Keeps the previews it is handed.
class KeptPreviews : public print::TReportOutput {
 public:
  // Copies the pages, so a test can still look at them after the report that made them is gone.
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    previews.push_back(pages);
  }
  // Printing leaves no trace here; only a preview adds to the list.
  void Print(const print::TReportPages&) override {}
  std::vector<print::TReportPages> previews;
};

// Flattens all pages into one list with one trimmed entry per item. A later contains() on it
// compares whole entries, so "60,00" is not found merely because "260,00" is on the page.
QStringList PageTexts(const print::TReportPages& pages) {
  QStringList texts;
  for (const print::TReportPage& page : pages.pages)
    for (const print::TPageItem& item : page.items) texts << item.text.trimmed();
  return texts;
}

// Holds two views of its own, on the journal and on the material file, beside those the window
// opens. Tests use them to prepare records and to check what really reached the files. Moving
// their position leaves the window's grids alone.
class CostPagesTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // User settings go to the temporary folder, so a run neither reads nor changes the settings of
    // whoever starts it. This has to come before the window exists, because QSettings objects that
    // are already created keep their path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    bel_ = View("BEL_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCostBooking, *bel_));
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_));
    // One article, A100 with 20 in stock, is there for every test. The journal test uses the 20 to
    // show that a declined stock question changes nothing.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string("A100"));
    mat_->SetFieldValue("Lagermenge", 20.0);
    ASSERT_EQ(mat_->Insert(), 0);
  }
  void TearDown() override {
    // The window goes first: its services point to members of this fixture and its callbacks
    // capture it. The views follow, before the base class takes down what they were opened with.
    window_.reset();
    bel_.reset();
    mat_.reset();
    DataModuleTest::TearDown();
  }
  // Builds and shows the window with a fixed date and a silent beep. Without an argument it has no
  // report output. Messages raised while opening are dropped at the end, so a test sees only those
  // of its own actions.
  void Open(print::TReportOutput* output = nullptr) {
    TWKBelegBookServices services;
    services.Output = output;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    services.Today = [] { return kToday; };
    services.Beep = [] {};
    services.DataModule = &dm_;
    services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      DefineTable(Schema(table.c_str()), view);
    };
    // The name is looked up when the export asks for it, not when the window is built, so a test
    // may set payrollFile_ after Open().
    services.PayrollFileName = [this](QWidget*, const QString&) { return payrollFile_; };
    window_ = std::make_unique<TWKBelegBook>(services);
    window_->show();
    messages_->Clear();
  }
  // Sets Monat from Datum, so a test that changes the date need not keep the month in step. This
  // happens in the parameter's copy; the caller's record stays as it was. The result is the
  // record's position, by which Read() and RowOf() find it again.
  uint32_t Add(masterdata::TCostRecord r) {
    r.Monat = masterdata::MonthText(r.Datum);
    EXPECT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
    return bel_->Position();
  }
  // A complete wage booking dated today, with the total worked out as hours times rate: 8 hours at
  // 25 give 200. Tests also turn it into material or voucher rows by changing Kennung and the
  // account afterwards.
  static masterdata::TCostRecord Wage(const char* project, const char* staff, const char* kind,
                                      double hours, double rate) {
    masterdata::TCostRecord r;
    r.Datum = kToday;
    r.ProjektNr = QString::fromLatin1(project);
    r.KundenNr = QStringLiteral("D1");
    r.Kennung = QStringLiteral("L");
    r.KontoNr = QString::fromLatin1(staff);
    r.UKontoNr = QString::fromLatin1(kind);
    r.Menge = r.Zeit = hours;
    r.EinzelPreis = rate;
    r.GesamtPreis = hours * rate;
    r.Zeitgebucht = 2;
    r.Einheit = QStringLiteral("Std.");
    return r;
  }
  // Fetches the record anew from the file, so it shows what was stored and not what the grid
  // displays. It moves the position of bel_, and the field must be one that holds a double, since
  // std::get throws for another type.
  double Read(uint32_t at, const char* field) {
    bel_->SetPosition(at);
    EXPECT_EQ(bel_->GetDirect(), 0);
    return std::get<double>(bel_->FieldValue(field));
  }
  // Searches the grid by file position and gives -1 when the booking is not shown. Row numbers are
  // not stable across a sort or reload, so ask again after either.
  int RowOf(uint32_t position) {
    for (int r = 0; r < window_->Journal()->rowCount(); ++r)
      if (window_->JournalView()->PositionOf(r) == position) return r;
    return -1;
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> bel_, mat_;
  std::unique_ptr<TWKBelegBook> window_;
  QString payrollFile_;
};

// Edits cells of one booking as a user would and follows each change into the grid, the file and
// the messages. The total contains both surcharges: 2 x 10 = 20, plus 10 percent = 2, plus the
// fixed 5, gives 27.
TEST_F(CostPagesTest, MonthJournalCorrections) {
  masterdata::TCostRecord m;
  m.Datum = kToday;
  m.ProjektNr = QStringLiteral("4711");
  m.Kennung = QStringLiteral("M");
  m.KontoNr = QStringLiteral("A100");
  m.Menge = 2;
  m.EinzelPreis = 10;
  m.ZulProz = 10;
  m.Zulage = 5;
  m.GesamtPreis = 27;
  m.Zeitgebucht = 1;
  const uint32_t at = Add(m);
  Open();
  window_->ShowPage(QStringLiteral("Tabelle"));
  QTableWidget* grid = window_->Journal();
  const int r = RowOf(at);
  ASSERT_GE(r, 0);
  EXPECT_EQ(grid->item(r, TJournalView::kGesamtPreis)->text(), "27,00");

  // The answer must be queued before the cell changes, because setText() runs the whole
  // correction, question included, before it returns.
  messages_->QueueAnswer(MessageAnswer::No);  // "Lagerwerte buchen?"
  grid->item(r, TJournalView::kMenge)->setText(QStringLiteral("3"));
  // The total is worked out again with the new quantity: 3 x 10 = 30, plus 10 percent = 3, plus 5,
  // gives 38. The fixed surcharge is not multiplied by the quantity.
  EXPECT_DOUBLE_EQ(Read(at, "GesamtPreis"), 38);
  EXPECT_DOUBLE_EQ(Read(at, "Menge"), 3);
  EXPECT_EQ(grid->item(r, TJournalView::kGesamtPreis)->text(), "38,00");
  EXPECT_EQ(window_->JournalSum()->text(), "Summe Gesamtpreis: 38,00");
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().text, QString::fromUtf8(kStockQuestion));
  // Looks the article up again by its key, so the stock compared is the one in the file. It is
  // still 20 because the question was answered with No.
  mat_->SetIndexNumber(0);
  mat_->SetFieldValue("M_Konto", std::string("A100"));
  ASSERT_EQ(mat_->GetEqual(), 0);
  EXPECT_DOUBLE_EQ(std::get<double>(mat_->FieldValue("Lagermenge")), 20);

  messages_->Clear();
  // A refused value has three effects to check: the message, the old text back in the cell and the
  // unchanged field in the file. The empty date below is treated alike.
  grid->item(r, TJournalView::kEinzelPreis)->setText(QStringLiteral("0"));
  EXPECT_EQ(messages_->Messages().back().text, QString::fromUtf8(kPriceZero));
  EXPECT_EQ(grid->item(r, TJournalView::kEinzelPreis)->text(), "10,00");
  EXPECT_DOUBLE_EQ(Read(at, "EinzelPreis"), 10);
  grid->item(r, TJournalView::kDatum)->setText(QString());
  EXPECT_EQ(messages_->Messages().back().text, QString::fromUtf8(kDateMissing));
  EXPECT_EQ(grid->item(r, TJournalView::kDatum)->text(), "12.03.2026");
  grid->item(r, TJournalView::kBelegBez)->setText(QStringLiteral("Nachlieferung"));
  bel_->SetPosition(at);
  ASSERT_EQ(bel_->GetDirect(), 0);
  EXPECT_EQ(bel_->FieldText("BelegBez"), "Nachlieferung");

  // Sorting mode: nothing can be edited.
  window_->FieldSortButton()->setChecked(true);
  EXPECT_EQ(window_->FieldSortButton()->text(), "Feldsortierung ein");
  // The row is looked up afresh, since switching the sorting mode may have moved the booking.
  EXPECT_FALSE(grid->item(RowOf(at), TJournalView::kMenge)->flags() & Qt::ItemIsEditable);
  window_->FieldSortButton()->setChecked(false);
  EXPECT_TRUE(grid->item(RowOf(at), TJournalView::kMenge)->flags() & Qt::ItemIsEditable);
}

// The jump does nothing while the window has made no booking. Given a booking, it finds the right
// month even when another one is loaded.
TEST_F(CostPagesTest, LastBookingBeforeAndAfter) {
  Add(Wage("4711", "12", "1", 7, 20));
  Open();
  window_->ShowPage(QStringLiteral("Tabelle"));
  // Clears the current cell first; otherwise the -1 expected after the jump would not prove that
  // the jump left the grid alone.
  window_->Journal()->setCurrentCell(-1, -1);
  window_->JumpToLastBooking();  // no booking in this window yet
  EXPECT_EQ(window_->Journal()->currentRow(), -1);
  TBookingRecord last;
  last.record = Wage("4711", "12", "1", 8, 20);
  // Add() fills Monat only in its own copy, so JumpTo() gets this record without it and must still
  // arrive at March.
  last.position = Add(last.record);
  masterdata::TCostRecord february = Wage("4711", "13", "1", 1, 20);
  february.Datum = QDate(2026, 2, 2);
  Add(february);
  // With February loaded the March booking is in no row of the grid. JumpTo() has to load March
  // itself and report the 3 through its second argument.
  window_->JournalView()->Load(2, 2026);
  int month = 0;
  ASSERT_TRUE(window_->JournalView()->JumpTo(last, &month));
  EXPECT_EQ(month, 3);
  EXPECT_EQ(window_->JournalView()->PositionOf(window_->Journal()->currentRow()), last.position);
}

// Walks one page through its states in order: pick lists, filter, compression, grouping, column
// editor, refused deletion. Each step starts from what the previous one left, so moving a step
// changes the expected numbers below it.
TEST_F(CostPagesTest, CostPageAnalysisCompressionAndGrouping) {
  Add(Wage("100", "12", "1", 8, 25));
  Add(Wage("150", "13", "1", 4, 25));
  Add(Wage("150", "12", "2", 2, 30));
  Add(Wage("300", "14", "1", 1, 20));
  masterdata::TCostRecord material = Wage("150", "A100", "", 3, 10);
  material.Kennung = QStringLiteral("M");
  material.BelegBez = QStringLiteral("Kabel");
  material.BelegNr = QStringLiteral("R7");
  material.FibuKonto = QStringLiteral("3400");
  Add(material);
  Open();
  window_->ShowPage(QStringLiteral("Kosten"));
  TCostPage* page = window_->CostPage();
  ASSERT_TRUE(page);
  // The pick lists are filled only when the worker is done, and its result arrives through the
  // event loop, so events must be served while waiting.
  ASSERT_TRUE(ServeEventsUntil([page] { return !page->Busy(); }, 5000, 10));
  // All five bookings share the customer D1, which is listed once. The wage rows have no voucher
  // number, and they put no blank entry before "R7".
  EXPECT_EQ(page->List("KAFilterKdnVon")->count(), 1);
  EXPECT_EQ(page->List("KAFilterBelegVon")->itemText(0), "R7");
  EXPECT_EQ(page->List("KAFilterFibuBis")->itemText(0), "3400");

  page->Button("KAProjektButton")->setChecked(true);
  page->Field("KAFilterProjVon")->setText(QStringLiteral("100"));
  page->Field("KAFilterProjBis")->setText(QStringLiteral("200"));
  page->Button("KALohnButton")->click();
  // Project 300 falls outside the range and the material row has another Kennung, which leaves 8 x
  // 25 + 4 x 25 + 2 x 30 = 360 and 8 + 4 + 2 = 14 hours.
  EXPECT_EQ(page->LastFilter(), "(ProjektNr>='100' AND ProjektNr<='200') AND Kennung='L'");
  EXPECT_EQ(page->FilteredRows().size(), 3u);
  EXPECT_DOUBLE_EQ(page->Totals().amount[0], 360);
  EXPECT_DOUBLE_EQ(page->Totals().hours, 14);
  EXPECT_EQ(page->Field("KALohnGeb")->text(), "360,00");
  QComboBox* accounts = page->List("KAFilterKArtVon");
  // After the analysis the account list holds just what the filtered rows contain: 12 and 13,
  // while 14 belongs to project 300.
  ASSERT_EQ(accounts->count(), 2);
  EXPECT_EQ(accounts->itemText(0), "12");
  EXPECT_EQ(page->List("KAFilterUKtoBis")->count(), 2);
  EXPECT_FALSE(page->PayrollButton()->isHidden());

  // The button works as a switch: the first click merges the three wage rows by wage kind, the
  // second brings the single rows back.
  page->Button("KompLMButton")->click();
  EXPECT_EQ(page->Model()->Rows().size(), 2u);  // wage kinds 1 and 2
  page->Button("KompLMButton")->click();
  EXPECT_EQ(page->Model()->Rows().size(), 3u);  // released: the filtered rows again

  // Grouped by project, the footers carry the project's targets (no project record here).
  page->Button("FeldSortButton")->setChecked(true);
  page->Group({QStringLiteral("ProjektNr")});
  TCostGridModel* model = page->Model();
  // Two groups, projects 100 and 150. The footer is the last child of its group, after the
  // bookings.
  ASSERT_EQ(model->rowCount(), 2);
  const QModelIndex group = model->index(0, 0);
  const QModelIndex footer = model->index(model->rowCount(group) - 1, 0, group);
  EXPECT_TRUE(model->IsFooter(footer));
  // The first group is project 100 with its one booking, 8 x 25 = 200. As no project record
  // exists, the text for a missing project stands where the targets would be.
  EXPECT_EQ(model->data(footer).toString(), QString::fromUtf8(kProjectNotFound) + "200,00");
  // Asking for the same footer twice must not read the project file again. A view asks for its
  // cell data at each repaint, so an uncached footer would cost a file access every time.
  const int reads = page->TargetReads();
  model->data(footer);
  EXPECT_EQ(page->TargetReads(), reads);
  // The menu switches the footers off and on again.
  const auto action = [&page](const char* text) -> QAction* {
    for (QAction* a : page->findChildren<QAction*>())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  };
  QAction* footers = action("Fußzeilenberechnung ein-/ausschalten");
  ASSERT_NE(footers, nullptr);
  EXPECT_TRUE(footers->isEnabled());
  // Two children here, one booking and the footer. With footers off one is left, and the check at
  // withFooter - 2 makes sure that it is the booking and not the footer that stayed.
  const int withFooter = model->rowCount(model->index(0, 0));
  footers->trigger();
  EXPECT_EQ(model->rowCount(model->index(0, 0)), withFooter - 1);
  EXPECT_FALSE(model->IsFooter(model->index(withFooter - 2, 0, model->index(0, 0))));
  footers->trigger();
  EXPECT_EQ(model->rowCount(model->index(0, 0)), withFooter);
  // The column editor hides a column by its check box.
  action("Spalteneditor")->trigger();
  auto* columns = page->findChild<QListWidget*>(QStringLiteral("Columns"));
  ASSERT_NE(columns, nullptr);
  // The entry carries the number of the grid column it stands for, so the check does not assume
  // that the editor's list and the grid count alike.
  const int column = columns->item(1)->data(Qt::UserRole).toInt();
  columns->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(page->findChild<QTreeView*>()->isColumnHidden(column));
  columns->item(1)->setCheckState(Qt::Checked);
  action("Spalteneditor")->trigger();
  // No answer is queued: with grouping on, deletion is turned down with a notice and 0 is
  // returned.
  EXPECT_EQ(page->DeleteShown(), 0);
  EXPECT_EQ(messages_->Messages().back().text,
            "Bei eingeschalteter Gruppierung ist kein Löschen möglich.");
  // Compressing asks to remove the grouping; Cancel keeps it.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  page->Button("KompButton")->click();
  // After Cancel the button must spring back, or it would show a compression that did not take
  // place.
  EXPECT_FALSE(page->Button("KompButton")->isChecked());
  EXPECT_EQ(page->Model()->Grouping(), QStringList({"ProjektNr"}));
}

// Without an analysis there are no wage rows to export, and the page says so. After the wage
// analysis the same call writes one line for the one booking.
TEST_F(CostPagesTest, PayrollExportOfTheShownWageRows) {
  Add(Wage("4711", "12", "1", 7.5, 18.40));
  Open();
  window_->ShowPage(QStringLiteral("Kosten"));
  TCostPage* page = window_->CostPage();
  ASSERT_TRUE(ServeEventsUntil([page] { return !page->Busy(); }, 5000, 10));
  page->ExportPayroll(TPayrollVariant::kStandard);
  EXPECT_EQ(messages_->Messages().back().text, QString::fromUtf8(kNoPayrollRows));
  page->Button("KALohnButton")->click();
  payrollFile_ = settings_.filePath("lohnbuc.asc");
  messages_->QueueAnswer(MessageAnswer::No);  // no folder
  page->ExportPayroll(TPayrollVariant::kStandard);
  EXPECT_TRUE(messages_->Messages().back().text.startsWith("Übergabe beendet mit 1 Einträgen!"));
  QFile file(payrollFile_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One payroll line and two more bytes are the whole file, so a second row or a heading would
  // make this fail.
  EXPECT_EQ(file.readAll().size(), kPayrollLineLength + 2);
}

// Two vouchers differ only in the year, March 2026 and March 2025. The month list starts with
// today's month and must show just the first, so it has to compare the year too.
TEST_F(CostPagesTest, TransferPageListsAndMarks) {
  masterdata::TCostRecord v = Wage("4711", "70012", "", 1, 100);
  v.Kennung = QStringLiteral("S");
  v.BelegNr = QStringLiteral("R1");
  v.BelegBez = QStringLiteral("Büromaterial");
  v.Fibugebucht = QStringLiteral("0");
  Add(v);
  v.Datum = QDate(2025, 3, 1);
  Add(v);
  Open();
  window_->ShowPage(QStringLiteral("Fibuübergabe"));
  TTransferPage* page = window_->TransferPage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->MonthField()->value(), 3);
  EXPECT_EQ(page->YearField()->value(), 2026);
  ASSERT_EQ(page->Rows().size(), 1u);
  EXPECT_EQ(page->Rows()[0].BelegBez, "Büromaterial");  // read in the data code page
  page->Mark();
  EXPECT_EQ(page->Rows()[0].Fibugebucht, "1");
  // By now the vouchers carry different marks, "1" on the one shown before and still "0" on the
  // one of 2025. The full list shows both, although the year field says 2026.
  page->Button("FibSortOpenBt")->click();
  EXPECT_EQ(page->Rows().size(), 1u);
  page->Button("FibSortAllBt")->click();
  EXPECT_EQ(page->Rows().size(), 2u);
}

// A kind button lists the accounts of its kind within the project; "Daten filtern" without an
// account range lists every kind again; a voucher range with only its from-field adds nothing.
TEST_F(CostPagesTest, ProjectPageFilterBar) {
  Add(Wage("4711", "12", "1", 8, 25));
  masterdata::TCostRecord m = Wage("4711", "A100", "", 3, 10);
  m.Kennung = QStringLiteral("M");
  Add(m);
  m.KontoNr = QStringLiteral("A200");
  Add(m);
  Add(m);
  m.ProjektNr = QStringLiteral("4712");
  m.KontoNr = QStringLiteral("A300");
  Add(m);
  auto table = Table("BEL_Table", "WR_BEL_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *table));
  // The page asks the callback for its project, so it works here without the window. The bookings
  // of 4712 must never turn up in its rows.
  TProjectBookings page(
      *table, [] { return QStringLiteral("4711"); }, *messages_);
  page.ApplyFilter(false);
  EXPECT_EQ(page.Rows().size(), 4u);
  page.Button("SortButtonMat")->click();
  EXPECT_EQ(page.LastFilter(), "ProjektNr='4711' AND Kennung='M'");
  EXPECT_EQ(page.Rows().size(), 3u);
  // Three material rows but two accounts, as A200 was booked twice and is listed once. Their total
  // is 3 x 30 = 90.
  ASSERT_EQ(page.List("FilterAuswVon")->count(), 2);
  EXPECT_EQ(page.List("FilterAuswBis")->itemText(1), "A200");
  EXPECT_DOUBLE_EQ(page.Totals().amount[1], 90);
  page.Button("SBFiltern")->click();
  EXPECT_EQ(page.Rows().size(), 4u);
  page.List("FilterAuswVon")->setEditText(QStringLiteral("A200"));
  page.List("FilterAuswBis")->setEditText(QStringLiteral("A200"));
  page.Button("SBFiltern")->click();
  // The account range picks both A200 bookings out of the project's four.
  EXPECT_EQ(page.Rows().size(), 2u);
  page.Button("SortButtonMat")->click();  // released
  page.Button("SortButtonBeleg")->click();
  page.Field("FilterVonBeleg")->setText(QStringLiteral("R1"));
  page.Button("SBFiltern")->click();
  EXPECT_EQ(page.LastFilter(), "ProjektNr='4711'");
}

// More than 1000 rows ask before the print; the HTML export is well-formed HTML holding the
// rows, the Excel file reads back with a second reader, the text export is one tab-separated line
// per row.
TEST_F(CostPagesTest, PrintQuestionAndExports) {
  // The limit itself still prints without asking; the first count that asks is 1001.
  EXPECT_TRUE(PrintQuestion(1000).isEmpty());
  EXPECT_TRUE(PrintQuestion(1001).startsWith("Die Anzahl der Tabelleneinträge beträgt: 1001\r"));
  Add(Wage("4711", "12", "1", 8, 25));
  Add(Wage("4712", "13", "2", 2, 30));
  auto table = Table("BEL_Table", "WR_BEL_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *table));
  // Declared before the output, which records its runs in this list, so the list outlives it.
  std::vector<print_test::PdfOutput::Run> runs;
  print_test::PdfOutput output(settings_.path() + u'/', runs);
  TCostPageServices s;
  s.Controll = &controll_;
  // The services hold plain pointers. The table is declared before the page and is therefore
  // destroyed after it.
  s.Journal = table.get();
  s.Bel = bel_.get();
  s.Output = &output;
  TCostPage page(std::move(s));
  page.ApplyFilter();
  ASSERT_EQ(page.Model()->Rows().size(), 2u);
  EXPECT_TRUE(page.PrintTable());
  ASSERT_EQ(runs.size(), 1u);
  QProcess pdf;
  // The "-" sends the text to standard output. If the program is not installed, waitForFinished()
  // returns false and the test fails here instead of passing unchecked.
  pdf.start("pdftotext", {"-layout", runs[0].file, "-"});
  ASSERT_TRUE(pdf.waitForFinished(20000));
  const QString printed = QString::fromUtf8(pdf.readAllStandardOutput());
  EXPECT_TRUE(printed.contains("Kostenauswertung")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("4712")) << printed.toStdString();
  const QString html = settings_.filePath("kosten.htm");
  ASSERT_TRUE(page.ExportTable("HTM", html)) << AllMessages().toStdString();
  QProcess lint;
  lint.start("xmllint", {"--html", "--noout", html});
  ASSERT_TRUE(lint.waitForFinished(10000));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  QFile htmlFile(html);
  ASSERT_TRUE(htmlFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(htmlFile.readAll().contains("4712"));
  const QString xls = settings_.filePath("kosten.xls");
  ASSERT_TRUE(page.ExportTable("XLS", xls)) << AllMessages().toStdString();
  QProcess reader;
  // The system interpreter, which the Debian package serves.
  reader.start("/usr/bin/python3",
               {"-c",
                "import sys, xlrd\n"
                "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                "print('|'.join(str(s.cell_value(r, 0)) for r in range(s.nrows)))",
                xls});
  ASSERT_TRUE(reader.waitForFinished(20000));
  EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QString cells = QString::fromUtf8(reader.readAllStandardOutput());
  // Numbers are number cells.
  EXPECT_TRUE(cells.contains("ProjektNr|4711.0|4712.0|")) << cells.toStdString();
  const QString text = settings_.filePath("kosten.txt");
  ASSERT_TRUE(page.ExportTable("TXT", text));
  QFile textFile(text);
  ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = textFile.readAll().split('\n');
  // A heading and two rows make three pieces. A line end after the last row would add an empty
  // fourth, hence "at least".
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("ProjektNr\tKundenNr\t"));
  EXPECT_TRUE(lines[1].startsWith("4711\tD1\t"));
}

// A saved layout (order, width, hidden column, grouping, sort) comes back whole; a file of
// another grid groups nothing it cannot.
TEST_F(CostPagesTest, LayoutRoundTrip) {
  Add(Wage("4711", "12", "1", 8, 25));
  auto table = Table("BEL_Table", "WR_BEL_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *table));
  TCostPageServices s;
  s.Controll = &controll_;
  s.Journal = table.get();
  s.Bel = bel_.get();
  TCostPage page(std::move(s));
  page.ApplyFilter();
  TGridLayout layout = page.Layout();
  // Changes one thing of each kind, so a part that gets lost on the way shows up in the
  // comparison.
  std::swap(layout.columns[0], layout.columns[3]);
  layout.columns[1].width = 140;
  layout.columns[2].visible = false;
  layout.grouping = QStringList{"KontoNr"};
  layout.sortField = "Menge";
  layout.sortDescending = true;
  page.ApplyLayout(layout);
  EXPECT_EQ(page.Layout(), layout);
  const QString file = settings_.filePath("kosten.WRT");
  ASSERT_TRUE(page.SaveLayout(file));
  // Clears the grid before loading. Otherwise the layout would still be in place and the last
  // comparison would hold even if LoadLayout() did nothing.
  page.ApplyLayout(TGridLayout{});
  page.Group({});
  ASSERT_TRUE(page.LoadLayout(file));
  EXPECT_EQ(page.Layout(), layout);

  QSettings other(file, QSettings::IniFormat);
  other.setValue("KostDBGrid/Group1", "Menge");
  // Writes the changed entry to disk now; LoadLayout() reads the file by its name and could
  // otherwise still find "KontoNr". The load still succeeds, only the grouping by "Menge" is left
  // out.
  other.sync();
  ASSERT_TRUE(page.LoadLayout(file));
  EXPECT_TRUE(page.Model()->Grouping().isEmpty());
}

// Each deletion's status is looked at: a booking another station removed meanwhile is named,
// the count says what was deleted.
TEST_F(CostPagesTest, DeletingTheShownBookingsNamesTheRefusedOnes) {
  Add(Wage("4711", "12", "1", 8, 25));
  const uint32_t gone = Add(Wage("4711", "13", "1", 2, 25));
  auto table = Table("BEL_Table", "WR_BEL_1.DAT");
  ASSERT_TRUE(dm_.OpenTable(kTableCostBooking, *table));
  TCostPageServices s;
  s.Controll = &controll_;
  s.Journal = table.get();
  s.Bel = bel_.get();
  TCostPage page(std::move(s));
  page.ApplyFilter();
  ASSERT_EQ(page.Model()->Rows().size(), 2u);
  // Deletes through another view after the page has read its rows, so the page still lists a
  // record that is gone. Delete() acts on the current record, so it must be fetched first.
  bel_->SetPosition(gone);
  ASSERT_EQ(bel_->GetDirect(), 0);
  ASSERT_EQ(bel_->Delete(), 0);
  messages_->Clear();
  // Deletion asks twice and needs a Yes each time. With the closing report that makes three
  // messages, the second question being number 1.
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_EQ(page.DeleteShown(), 1);
  ASSERT_EQ(messages_->Messages().size(), 3u);
  EXPECT_EQ(messages_->Messages()[1].text, "Achtung: Alle 2 angezeigten Buchungen löschen?");
  const QString told = messages_->Messages()[2].text;
  EXPECT_TRUE(told.startsWith("1 Buchungen gelöscht.")) << told.toStdString();
  EXPECT_TRUE(told.contains("12.03.2026 L 13 (Status")) << told.toStdString();
  // The refused booking leaves the grid as well, since it is no longer in the file.
  EXPECT_TRUE(page.Model()->Rows().empty());
}

// Closing must end the worker before the window disappears; a worker that ran on would be left
// with a page being torn down.
TEST_F(CostPagesTest, ClosedWhileThePickListWorkerRuns) {
  // Enough bookings to keep the worker occupied until Busy() is asked. No events are served
  // between showing the page and that check.
  for (int i = 0; i < 200; ++i) Add(Wage("4711", "12", "1", 1, 20));
  Open();
  window_->ShowPage(QStringLiteral("Kosten"));
  ASSERT_TRUE(window_->CostPage()->Busy());
  window_->close();
  ASSERT_TRUE(ServeEventsUntil([this] { return !window_->isVisible(); }, 5000, 10));
  EXPECT_FALSE(window_->CostPage()->Busy());
}

// The cost print of one chosen project: " &Ausgabe" shows, and its dialog previews the grid's rows
// through the first cost layout. "Kostentabelle" on "Listen" is enabled by the cost page's rows
// and prints them with their total.
TEST_F(CostPagesTest, CostPrintAndCostTable) {
  Add(Wage("4711", "12", "1", 8, 25));
  Add(Wage("4711", "13", "1", 2, 30));
  Add(Wage("4712", "13", "1", 1, 99));
  auto fkt = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt));
  fkt->Clear();
  fkt->SetFieldValue("KEY", std::string("4711      "));
  fkt->SetFieldValue("BEZEICHN", std::string("Halle Nord"));
  ASSERT_EQ(fkt->Insert(), 0);
  const uint32_t project = fkt->Position();
  const QString forms = controll_.GetFirmPath(9);
  // The folder for the forms must exist before the default layouts are written, and these must be
  // there before the dialog looks for one.
  QDir().mkpath(forms);
  ASSERT_TRUE(print::WriteDefaultLayouts(forms).Ok());
  KeptPreviews output;
  Open(&output);
  window_->ShowPage(QStringLiteral("Kosten"));
  TCostPage* page = window_->CostPage();
  ASSERT_TRUE(ServeEventsUntil([page] { return !page->Busy(); }, 5000, 10));
  EXPECT_TRUE(page->Button("ButtonKostPrint")->isHidden());
  page->Button("KAProjektButton")->setChecked(true);
  page->Field("KAFilterProjVon")->setText(QStringLiteral("4711"));
  page->Field("KAFilterProjBis")->setText(QStringLiteral("4711"));
  page->ApplyFilter();
  ASSERT_EQ(page->FilteredRows().size(), 2u);
  // The button appears only now, when both ends of the range name the same project.
  EXPECT_FALSE(page->Button("ButtonKostPrint")->isHidden());

  const TCostGridRows rows(*page->Model());
  TKostPrint dialog({&controll_, nullptr, &output}, rows, project);
  dialog.show();
  ASSERT_TRUE(dialog.Anzeigen()) << messages_->Messages().size();
  ASSERT_EQ(output.previews.size(), 1u);
  const QStringList texts = PageTexts(output.previews[0]);
  // The single amounts 8 x 25 and 2 x 30 and their total of 260. The 99 of project 4712 must be
  // missing, which shows that the dialog prints the filtered rows and not the whole journal.
  for (const char* want : {"Halle Nord", "200,00", "60,00", "260,00"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want << texts.join('|').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("99,00")));

  window_->ShowPage(QStringLiteral("Listen"));
  TListsPage* lists = window_->Lists();
  QToolButton* cost = lists->ListButton(TListKind::kCost);
  ASSERT_TRUE(cost->isEnabled());
  // The first click chooses the list, the second builds its preview; before that there are no
  // pages to read.
  cost->click();
  lists->ViewButton()->click();
  ASSERT_TRUE(lists->Preview());
  const QStringList listed = PageTexts(lists->Preview()->Pages());
  for (const char* want : {"200,00", "60,00"})
    EXPECT_TRUE(listed.contains(QString::fromUtf8(want))) << want << listed.join('|').toStdString();
  EXPECT_FALSE(listed.contains(QStringLiteral("99,00")));
}

}  // namespace
}  // namespace jobcost_test
