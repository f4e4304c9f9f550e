// The post-calculation window offscreen on real files: the function keys before and after a
// project, the position tree with a position before the first title, a wage booking by the
// keyboard and its repetition, a "bis" date before the booking date, the month journal's year
// check and filter; the shared search list over each catalogue, the panel menus, the extended
// article search, the constant supplier, "Zoomen", the side bar and the print page's printers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "BTR_ListBox.h"
#include "EventWait.h"
#include "ReportPdfOutput.h"
#include "WKComboBox.h"
#include "core/JobcostFiles.h"
#include "jobcost/forms/EvaluationPages.h"
#include "jobcost/forms/ListsPage.h"
#include "jobcost/forms/WKBelegBook.h"
#include "masterdata/core/CostRecord.h"
#include "navbar/OutBarModel.h"
#include "navbar/WKOutBar.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/LayoutCodec.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/forms/PrintSettingsPanel.h"

namespace jobcost_test {
namespace {

// The window's "today" for the whole fixture, so results never depend on the clock. Expectations
// are derived from it: the journal filter asks for month '03' and year 2026, the month chart is
// titled 3.2026, and the "bis" date 11.03.2026 lies one day before it. Changing it means changing
// those texts too.
const QDate kToday(2026, 3, 12);

// One printer with A4 and Letter, A4 current, and two trays.
class TwoTrayPrinter : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {QStringLiteral("Laser")}; }
  QString DefaultPrinter() const override { return QStringLiteral("Laser"); }
  // A printer name other than "Laser" gets an empty set. For "Laser" the order is paper numbers,
  // current paper, then trays with number and name. PrintPagePrinterPaperAndTrays relies on it:
  // two papers with A4 chosen, two trays with "Oben" first.
  masterdata::TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    if (printer != QLatin1String("Laser")) return {};
    return {{1, 9}, 9, {{1, QStringLiteral("Oben")}, {2, QStringLiteral("Unten")}}};
  }
};

// Keeps the reports it is handed.
class KeptOutput : public print::TReportOutput {
 public:
  // The pages are copied into the vector, so a test can still read the title and pages after the
  // call has returned. The options are dropped. Previews and prints are kept apart so that a test
  // can tell which of the two ways a button took.
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    previews.push_back(pages);
  }
  void Print(const print::TReportPages& pages) override { prints.push_back(pages); }
  std::vector<print::TReportPages> previews, prints;
};

// Builds a small set of real records, then a window whose outside services are lambdas over the
// fixture's members. The lambdas read those members when called, so a test steers the window after
// it was built: it sets pick_, searchResult_, pdfFile_ or saveChoice_ before the action and
// afterwards reads the counters or the kept reports. Each test gets a fresh fixture, so the
// counters start at 0.
class BelegBookTest : public JobcostFiles {
 protected:
  void SetUp() override {
    // Must come first: the views pos_ and fkt_, the message log and controll_ used below are
    // inherited from the base.
    JobcostFiles::SetUp();
    using S = std::string;
    Insert(kTableStaff, "PER_Table",
           {{"KZ", S("P")}, {"Konto", S("P7")}, {"Bezeichn", S("Maier")}, {"StdLohn", 40.0}});
    Insert(kTableWageKind, "LHA_Table",
           {{"Konto", S("L1")}, {"Bezeichn", S("Geselle")}, {"Lohn", 45.0}});
    Insert(kTableDevice, "GER_Table",
           {{"G_Konto", S("G1")}, {"Bezeichn", S("Bagger")}, {"STDSATZ", 55.0}});
    // KZahlung packs the discount terms into four digits, percent first and days last. "0310"
    // becomes 3 percent within 10 days, which the voucher test reads back as "03" in the discount
    // field and as SkontoPro 3 and SkontoTg 10 in the booking.
    Insert(
        kTableSupplier, "KRE_Table",
        {{"KZ", S("K")}, {"Konto", S("70001")}, {"Bezeichn", S("Nord")}, {"KZahlung", S("0310")}});
    // The record position is kept because PickMaterial answers with a position and not with an
    // article number. The article is inserted without a price, so a test that books it from the
    // disposition list enters one itself.
    article_ = Insert(kTableMaterial, "MAT_Table",
                      {{"M_Konto", S("A100")}, {"Bezeichn", S("Kabel")}, {"Einheit", S("m")}});
    // A position before the first title, then the title with its position.
    const char kinds[] = {'P', 'T', 'P'};
    // Record positions in the order of insertion. They are known only after each insert, which is
    // why the records are chained in a second pass.
    std::vector<uint32_t> at;
    // Three records numbered 1 to 3: position, title, position. Number 1 stands before any title
    // and number 3 belongs to title 2; the tree test and the position chart's categories "1" and
    // "3" both depend on this order.
    for (int i = 0; i < 3; ++i) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, kinds[i]));
      pos_->SetFieldValue("KOMMNR", std::string("P100"));
      pos_->SetFieldValue("POSNR", std::to_string(i + 1));
      pos_->SetFieldValue("POSBEZ1", std::string("Pos"));
      // Only positions carry an article, the title has none. Both positions name the same article
      // A100, so the disposition list is expected to show one row and not two.
      if (kinds[i] == 'P') {
        pos_->SetFieldValue("Kennung", std::string("M"));
        pos_->SetFieldValue("POS_Konto", std::string("A100"));
        pos_->SetFieldValue("MENGE01", 10.0);
      }
      ASSERT_EQ(pos_->Insert(), 0);
      at.push_back(pos_->Position());
    }
    // Links each record to its successor: the first gets at[1] in NAECHST, the second at[2]. The
    // last one has no successor and keeps the cleared field, which ends the chain. GetDirect loads
    // the stored record before the update, so that its other fields are written back unchanged.
    for (int i = 0; i < 2; ++i) {
      pos_->SetPosition(at[size_t(i)]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("NAECHST", int64_t(at[size_t(i) + 1]));
      ASSERT_EQ(pos_->Update(), 0);
    }
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string("P100      "));  // keys are stored 10 wide
    fkt_->SetFieldValue("KONTO", std::string("D1"));
    fkt_->SetFieldValue("BEZEICHN", std::string("Neubau"));
    // The project points to the head of the position chain, so it can be inserted only after the
    // positions exist. Without this link the tree would have no way from the project to its
    // positions.
    fkt_->SetFieldValue("ERSTEPOS", int64_t(at[0]));
    ASSERT_EQ(fkt_->Insert(), 0);

    // What is left out here matters too: DataModule stays null, and with it the pages "Kosten" and
    // "Fibuübergabe" stay disabled in these tests.
    TWKBelegBookServices services;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    services.WageDefaults = {30, 20, 2.5};
    // The rate behind the voucher test: a gross amount of 119 holds 119 / 1.19 = 100 net and 19
    // tax.
    services.FirstVatRate = 19;
    services.Beep = [this] { ++beeps_; };
    services.Today = [] { return kToday; };
    // Counts the call before answering, so a cancelled pick is visible too: picks_ goes up while
    // pick_ is still empty and the article field stays as it was.
    services.PickMaterial = [this](QWidget*) -> std::optional<uint32_t> {
      ++picks_;
      return pick_;
    };
    services.PrintPanel.capabilities = &printers_;
    services.PrintPanel.askPdfFile = [this](const QString&) { return pdfFile_; };
    services.PreviewHooks.chooseSaveFile =
        [this](QWidget*, const QString&, const QString&,
               const QString&) -> std::optional<print::TSaveChoice> { return saveChoice_; };
    services.Output = &output_;
    // An empty result means that the user cancelled. searchResult_ starts empty, so a test that
    // does not set it plays the cancelled search.
    services.SearchProject = [this](QWidget*) {
      ++searches_;
      return searchResult_;
    };
    services.ShowProjectProperties = [this](QWidget*, uint32_t position) {
      explored_.push_back(position);
    };
    // The constructor takes the services by value, so every service has to be set before this
    // line; changing the local struct later would not reach the window.
    window_ = std::make_unique<TWKBelegBook>(services);
    window_->show();
    // Drops whatever was reported while the window opened, so that a test's message checks see its
    // own actions alone.
    messages_->Clear();
  }
  void TearDown() override {
    // The window holds pointers to controll_, printers_ and output_ and calls back into this
    // fixture, so it goes before the base is torn down.
    window_.reset();
    JobcostFiles::TearDown();
  }
  // Writes a booking straight into the cost file, past the window and its amount rules, so a test
  // controls the exact amount and hours. It lands on position 1 of P100 with today's date. The
  // ASSERT leaves only this helper on failure, not the calling test. Call it before an evaluation
  // page is opened, because the run reads what is booked by then.
  void BookDirect(const char* kennung, double amount, double hours) {
    masterdata::TCostRecord r;
    r.Datum = kToday;
    // The month is stored as text beside the date and the journal's filter compares both, so it is
    // derived from the same day and the two cannot disagree.
    r.Monat = masterdata::MonthText(kToday);
    r.Kennung = QString::fromLatin1(kennung);
    r.ProjektNr = QStringLiteral("P100");
    r.PositionsNr = QStringLiteral("1");
    r.GesamtPreis = amount;
    r.Zeit = hours;
    ASSERT_EQ(masterdata::WriteCostRecord(*bel_, r), 0);
  }
  // Opens an evaluation page for the project and waits for the worker's end.
  jobcost::TEvaluationPages* Evaluate(const char* page) {
    EXPECT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
    window_->ShowPage(QString::fromUtf8(page));
    jobcost::TEvaluationPages* pages = window_->Evaluation();
    EXPECT_TRUE(pages);
    EXPECT_TRUE(ServeEventsUntil([pages] { return pages && !pages->Busy(); }, 5000, 10));
    return pages;
  }
  // Counts by walking over the bookings with a visitor that does nothing; the number comes from
  // the walk's return value.
  int Bookings() {
    return ForEachBooking([](TVAccess&) {});
  }

  // A catalogue record with these fields; its position.
  uint32_t Insert(TableId table, const std::string& name,
                  const std::vector<std::pair<const char*, TFieldValue>>& values) {
    auto view = Opened(table, name);
    for (const auto& [field, value] : values) view->SetFieldValue(field, value);
    EXPECT_EQ(view->Insert(), 0) << name;
    return view->Position();
  }
  // Types text into a field as the user does and waits for the list's rows.
  bool TypeAndList(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
    return ServeEventsUntil([this] { return !window_->SearchList()->Rows().empty(); }, 5000, 10);
  }

  TwoTrayPrinter printers_;
  KeptOutput output_;
  // The page "Listen" for the project, with the default layouts in the form folder.
  jobcost::TListsPage* Lists() {
    // The layouts have to lie in this folder before a list kind is chosen, because that is when
    // the page looks for the kind's files. mkpath also succeeds when the folder already exists.
    const QString forms = controll_.GetFirmPath(9);
    QDir().mkpath(forms);
    EXPECT_TRUE(print::WriteDefaultLayouts(forms).Ok());
    // The project comes before the page, since the kinds of list that can be chosen depend on it.
    EXPECT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
    window_->ShowPage(QStringLiteral("Listen"));
    return window_->Lists();
  }

  // Target folder for exports and PDF files; it is deleted together with the fixture.
  QTemporaryDir files_;
  int searches_ = 0;
  QString searchResult_;
  std::vector<uint32_t> explored_;
  QString pdfFile_;
  std::optional<print::TSaveChoice> saveChoice_;
  std::unique_ptr<TWKBelegBook> window_;
  int beeps_ = 0;
  int picks_ = 0;
  std::optional<uint32_t> pick_;
  uint32_t article_ = 0;
};

// Without a project the keys are refused twice over: the buttons are disabled, and the key itself
// leaves the kind at 0. With P100 chosen the same F6 from the same field selects kind 1. F2 is not
// in the list because it is the key that starts the project search.
TEST_F(BelegBookTest, KeysWaitForAProject) {
  for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                  Qt::Key_F9, Qt::Key_Plus})
    EXPECT_FALSE(window_->FunctionButton(key)->isEnabled()) << key;
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  EXPECT_EQ(window_->Kind(), 0);
  EXPECT_FALSE(window_->BookEnabled());
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  for (int key : {Qt::Key_F3, Qt::Key_F9, Qt::Key_Plus})
    EXPECT_TRUE(window_->FunctionButton(key)->isEnabled()) << key;
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  EXPECT_EQ(window_->Kind(), 1);
  // The plus is sent with the keypad modifier and to a text field. The window has to take it as
  // the voucher key, kind 6, before the field can accept it as a character.
  QTest::keyClick(window_->StaffField(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(window_->Kind(), 6);
}

TEST_F(BelegBookTest, PositionBeforeTheFirstTitleHangsUnderTheRoot) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTreeWidgetItem* root = window_->Tree()->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), QStringLiteral("P100 Neubau"));
  // Two children and not three: position 1, which comes before any title, and title 2. Position 3
  // follows the title and is therefore looked for one level deeper.
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("1 Pos"));
  ASSERT_EQ(root->child(1)->childCount(), 1);
  EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("3 Pos"));
}

// Alt+Enter books and keeps the panel for the next entry, Ctrl+Enter books and clears it. The
// hours differ, 8 and then 2, so the last check can tell that LastBooking holds the second
// booking.
TEST_F(BelegBookTest, WageBookedByTheKeyboardAndRepeated) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  window_->StaffField()->setText(QStringLiteral("P7"));
  // Return looks up the number in the staff catalogue and takes the record into the panel. With
  // the hours entered as well, the booking is allowed.
  QTest::keyClick(window_->StaffField(), Qt::Key_Return);
  window_->TimeField()->setValue(8);
  ASSERT_TRUE(window_->BookEnabled()) << AllMessages().toStdString();
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(Bookings(), 1);
  // Repeated: everything but the time stays.
  EXPECT_EQ(window_->TimeField()->value(), 0);
  EXPECT_EQ(window_->StaffField()->text(), QStringLiteral("P7"));
  EXPECT_FALSE(window_->BookEnabled());
  window_->TimeField()->setValue(2);
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 2);
  EXPECT_TRUE(window_->StaffField()->text().isEmpty());
  EXPECT_TRUE(window_->Changed());
  EXPECT_DOUBLE_EQ(window_->LastBooking().record.Menge, 2);
  EXPECT_EQ(window_->LastBooking().record.KontoNr, QStringLiteral("P7"));
}

TEST_F(BelegBookTest, BisBeforeTheDateBooksAndClearsNothing) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  window_->StaffField()->setText(QStringLiteral("P7"));
  QTest::keyClick(window_->StaffField(), Qt::Key_Return);
  window_->TimeField()->setValue(8);
  // One day before the booking date, which is kToday. The range is refused as a whole: no booking,
  // exactly one warning, and the input stays in place so that the user has just the date to
  // correct.
  window_->BisField()->setText(QStringLiteral("11.03.2026"));
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 0);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Das Bis-Datum liegt vor dem Buchungsdatum! Buchung nicht möglich!"});
  EXPECT_EQ(window_->TimeField()->value(), 8);
  EXPECT_EQ(window_->StaffField()->text(), QStringLiteral("P7"));
  EXPECT_TRUE(window_->BookEnabled());
}

TEST_F(BelegBookTest, VoucherFromTheSupplierAndTheGrossAmount) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_Plus, Qt::KeypadModifier);
  // The kind of voucher is given as text and ends up as the booking's one-letter code: "GERÄTE"
  // becomes "G".
  window_->VoucherKindField()->setText(QStringLiteral("GERÄTE"));
  QLineEdit* supplier = window_->findChild<QLineEdit*>(QStringLiteral("RePLiefNr"));
  ASSERT_TRUE(supplier);
  supplier->setText(QStringLiteral("70001"));
  QTest::keyClick(supplier, Qt::Key_Return);
  EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("RePSkonto"))->text(),
            QStringLiteral("03"));
  window_->GrossField()->setFocus();
  window_->GrossField()->setValue(119);
  QTest::keyClick(window_->GrossField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 1);
  const masterdata::TCostRecord& r = window_->LastBooking().record;
  EXPECT_EQ(r.Kennung, QStringLiteral("G"));
  // Net and tax are worked back from the gross amount by a division, so they are compared with a
  // tolerance instead of exactly.
  EXPECT_NEAR(r.GesamtPreis, 100, 1e-9);
  EXPECT_NEAR(r.MwSt, 19, 1e-9);
  EXPECT_EQ(r.SkontoTg, 10);
  EXPECT_DOUBLE_EQ(r.SkontoPro, 3);
}

TEST_F(BelegBookTest, MonthJournalYearCheckAndFilter) {
  window_->ShowPage(QStringLiteral("Tabelle"));
  // The month starts at the one of today, 03, while the date range runs from that month's first
  // day to the end of the year. The label shows the filter's exact text, quotes included.
  EXPECT_EQ(window_->FilterLabel()->text(),
            QStringLiteral("Monat = '03' AND Datum >= \"01.03.2026\" AND Datum <= \"31.12.2026\""));
  window_->YearField()->setValue(1989);
  // setValue does not emit editingFinished, and the year check hangs on that signal, so it is
  // emitted by hand. 1989 is refused: the field returns to 2026, three beeps have sounded since
  // the window was built, and the journal is left disabled.
  emit window_->YearField()->editingFinished();
  EXPECT_EQ(window_->YearField()->value(), 2026);
  EXPECT_EQ(beeps_, 3);
  EXPECT_FALSE(window_->Journal()->isEnabled());
}

// Each search field binds the one list to its catalogue and key; Ctrl hands the focus to the
// list and Enter there takes its current row into the panel.
TEST_F(BelegBookTest, SearchListServesEachCatalogue) {
  // One row per catalogue: the key that brings up the panel, the field, what is typed, the list
  // kind and key expected, and where the taken value shows. The getters are plain function
  // pointers, so their lambdas must not capture anything.
  struct Case {
    int functionKey;
    QLineEdit* (TWKBelegBook::*field)() const;
    QString typed;
    char kind;
    int16_t key;
    QString (*shown)(TWKBelegBook&);
    QString expected;
  };
  const auto text = [](TWKBelegBook& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  };
  const Case cases[] = {
      {Qt::Key_F6, &TWKBelegBook::StaffField, "P", 'P', 0,
       [](TWKBelegBook& w) { return w.StaffField()->text(); }, "P7"},
      {Qt::Key_F6, &TWKBelegBook::WageKindField, "L", 'L', 0,
       [](TWKBelegBook& w) { return w.WageKindField()->text(); }, "L1"},
      {Qt::Key_F7, &TWKBelegBook::ArticleField, "A", 'M', 0,
       [](TWKBelegBook& w) { return w.ArticleField()->text(); }, "A100"},
      {Qt::Key_F8, &TWKBelegBook::ExternalSupplierField, "7", 'K', 0,
       [](TWKBelegBook& w) { return w.ExternalSupplierField()->text(); }, "70001"},
      {Qt::Key_F9, &TWKBelegBook::DeviceField, "G", 'G', 0,
       [](TWKBelegBook& w) { return w.DeviceField()->text(); }, "G1"},
  };
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    // The function key goes to the window and brings up the panel first; the field under test lies
    // on that panel.
    QTest::keyClick(window_.get(), Qt::Key(c.functionKey));
    QLineEdit* field = (window_.get()->*c.field)();
    ASSERT_TRUE(TypeAndList(field, c.typed));
    TBTR_ListBox* list = window_->SearchList();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->ListKind(), c.kind);
    EXPECT_EQ(list->Variant(), c.key);
    // The owner decides which field receives the record. One list serves all these fields, so a
    // stale owner would fill the wrong panel.
    EXPECT_EQ(window_->ListOwner(), field);
    EXPECT_TRUE(list->Lines().value(0).contains(c.expected))
        << list->Lines().join('|').toStdString();
    QTest::keyClick(field, Qt::Key_Control);
    // Asks the window for its focus widget and not the application, so the check also holds when
    // the offscreen window is not the active one.
    EXPECT_EQ(window_->focusWidget(), list->ListBox());
    QTest::keyClick(list->ListBox(), Qt::Key_Return);
    EXPECT_EQ(c.shown(*window_), c.expected);
    EXPECT_FALSE(list->isVisible());
  }
  // The wage kind stays with the wage panel.
  QTest::keyClick(window_.get(), Qt::Key_F6);
  EXPECT_EQ(text(*window_, "SearchLHANr"), QStringLiteral("L1"));
}

// The project search: F2 shows its fields and the list of projects, Enter takes the project.
TEST_F(BelegBookTest, ProjectFromTheListAndF2AgainAfterwards) {
  QLineEdit* number = window_->findChild<QLineEdit*>(QStringLiteral("SearchFktNr"));
  ASSERT_TRUE(TypeAndList(number, QStringLiteral("P1")));
  EXPECT_EQ(window_->SearchList()->ListKind(), 'A');
  EXPECT_EQ(window_->SearchList()->Variant(), 6);
  // Enter in the number field takes the project from the list. The keys become available and the
  // search fields disappear, as the next two checks show.
  QTest::keyClick(number, Qt::Key_Return);
  EXPECT_TRUE(window_->FunctionButton(Qt::Key_F6)->isEnabled());
  EXPECT_FALSE(window_->findChild<QLineEdit*>(QStringLiteral("SearchFktKunde"))->isVisible());
  window_->Tree()->topLevelItem(0)->child(0)->setSelected(true);
  // The double click is emitted directly, without mouse coordinates. It chooses position 1, so
  // that the position label has a text which F2 must then clear.
  emit window_->Tree()->itemDoubleClicked(window_->Tree()->topLevelItem(0)->child(0), 0);
  EXPECT_FALSE(window_->PositionLabel()->text().isEmpty());
  QTest::keyClick(window_.get(), Qt::Key_F2);
  EXPECT_TRUE(window_->findChild<QLineEdit*>(QStringLiteral("SearchFktKunde"))->isVisible());
  EXPECT_TRUE(window_->PositionLabel()->text().isEmpty());
  EXPECT_EQ(window_->ListOwner(), number);
  EXPECT_EQ(window_->SearchList()->ListKind(), 'A');
}

// "Manuell" stops the searching, "Suchen" starts it again; "Dispoliste" opens the list of the
// project's articles and stays open after a booking it was remembered for; "Lohnart" is
// remembered as "Personal"; Alt+L, Alt+M, Alt+P in the wage fields.
TEST_F(BelegBookTest, PanelMenus) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_.get(), Qt::Key_F7);
  // Kind 2 is the material panel. In manual mode "X9" is typed although no such article exists: no
  // list opens, and Enter leaves the number standing instead of looking it up.
  window_->MenuCommand(2, QStringLiteral("Manuell"));
  QLineEdit* article = window_->ArticleField();
  QTest::keyClicks(article, QStringLiteral("X9"));
  EXPECT_FALSE(window_->SearchList()->isVisible());
  QTest::keyClick(article, Qt::Key_Return);
  EXPECT_EQ(article->text(), QStringLiteral("X9"));
  window_->MenuCommand(2, QStringLiteral("Suchen"));
  ASSERT_TRUE(TypeAndList(article, QStringLiteral("A")));
  EXPECT_EQ(window_->ListOwner(), article);

  window_->MenuCommand(2, QStringLiteral("Dispoliste"));
  EXPECT_TRUE(window_->DispoTable()->isVisible());
  EXPECT_FALSE(window_->SearchList()->isVisible());
  // Positions 1 and 3 both need A100 and share this row.
  ASSERT_EQ(window_->DispoTable()->rowCount(), 1);
  EXPECT_EQ(window_->DispoTable()->item(0, 0)->text(), QStringLiteral("A100"));
  emit window_->DispoTable()->cellActivated(0, 0);
  EXPECT_EQ(article->text(), QStringLiteral("A100"));
  window_->findChild<QDoubleSpinBox*>(QStringLiteral("BucMatEinzelpreis"))->setValue(2.5);
  QTest::keyClick(window_.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 1);
  // The remembered command is carried out again after the booking, so the table is open for the
  // next article. Going to the wage panel with F6 hides it.
  EXPECT_EQ(window_->RememberedCommand(2), QStringLiteral("Dispoliste"));
  EXPECT_TRUE(window_->DispoTable()->isVisible());

  QTest::keyClick(window_.get(), Qt::Key_F6);
  EXPECT_FALSE(window_->DispoTable()->isVisible());
  // Alt+L moves the list to the wage kind field, but the command remembered for kind 1 is
  // "Personal". After the next booking the user therefore starts with the staff again and not with
  // the wage kind.
  QTest::keyClick(window_->StaffField(), Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(window_->ListOwner(), window_->WageKindField());
  EXPECT_EQ(window_->RememberedCommand(1), QStringLiteral("Personal"));
  QTest::keyClick(window_->StaffField(), Qt::Key_M, Qt::AltModifier);
  QTest::keyClicks(window_->StaffField(), QStringLiteral("P"));
  EXPECT_FALSE(window_->SearchList()->isVisible());
  // Alt+P ends the manual mode that Alt+M switched on, and the list opens at once, without another
  // key typed.
  QTest::keyClick(window_->StaffField(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(window_->ListOwner(), window_->StaffField());
  EXPECT_TRUE(window_->SearchList()->isVisible());
}

// F2 in the article field picks from the catalogue search; nothing picked changes nothing; F2
// elsewhere is the project search.
TEST_F(BelegBookTest, ExtendedArticleSearchByF2) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_.get(), Qt::Key_F7);
  QTest::keyClick(window_->ArticleField(), Qt::Key_F2);
  EXPECT_EQ(picks_, 1);
  EXPECT_TRUE(window_->ArticleField()->text().isEmpty());
  pick_ = article_;
  QTest::keyClick(window_->ArticleField(), Qt::Key_F2);
  EXPECT_EQ(picks_, 2);
  EXPECT_EQ(window_->ArticleField()->text(), QStringLiteral("A100"));
  // F6 still works, so F2 in the article field has not dropped the project for a new project
  // search.
  EXPECT_TRUE(window_->FunctionButton(Qt::Key_F6)->isEnabled());
  QTest::keyClick(window_->TimeField(), Qt::Key_F2);
  EXPECT_EQ(picks_, 2);
  EXPECT_EQ(window_->SearchList()->ListKind(), 'A');
}

// The constant supplier's panel is filled from the supplier list and emptied when switched off;
// "Zoomen" narrows the tree and widens it again.
TEST_F(BelegBookTest, ConstantSupplierAndZoom) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  window_->ConstantSupplierSwitch()->setChecked(true);
  EXPECT_TRUE(window_->ConstantSupplierPanel()->isVisible());
  QTest::keyClick(window_.get(), Qt::Key_Plus, Qt::KeypadModifier);  // the voucher panel is up
  ASSERT_TRUE(TypeAndList(window_->ConstantSupplierNumber(), QStringLiteral("7")));
  QTest::keyClick(window_->ConstantSupplierNumber(), Qt::Key_Return);
  EXPECT_EQ(window_->ConstantSupplierNumber()->text(), QStringLiteral("70001"));
  EXPECT_EQ(window_->ConstantSupplierName()->text(), QStringLiteral("Nord"));
  // Both supplier fields are served by the same supplier list. With the voucher panel up, this
  // shows that the record went to the field that opened the list and not into the voucher as well.
  EXPECT_TRUE(window_->findChild<QLineEdit*>(QStringLiteral("RePLiefNr"))->text().isEmpty());
  window_->ConstantSupplierSwitch()->setChecked(false);
  EXPECT_FALSE(window_->ConstantSupplierPanel()->isVisible());
  EXPECT_TRUE(window_->ConstantSupplierNumber()->text().isEmpty());

  QTreeWidgetItem* position = window_->Tree()->topLevelItem(0)->child(0);
  emit window_->Tree()->itemDoubleClicked(position, 0);
  // The first menu entry is a toggle, triggered twice below. The sizes are compared as smaller and
  // larger and not with fixed numbers, because pixel widths depend on the fonts and the platform.
  const QList<int> chosen = window_->Splitter()->sizes();
  window_->findChild<QToolButton*>(QStringLiteral("PositionMenueButton"))
      ->menu()
      ->actions()
      .at(0)
      ->trigger();
  const QList<int> zoomed = window_->Splitter()->sizes();
  EXPECT_LT(zoomed[0], chosen[0]);
  window_->findChild<QToolButton*>(QStringLiteral("PositionMenueButton"))
      ->menu()
      ->actions()
      .at(0)
      ->trigger();
  EXPECT_GT(window_->Splitter()->sizes()[0], zoomed[0]);
}

// Every side-bar item of the active group has a picture and room for its whole caption.
TEST_F(BelegBookTest, SideBarCaptionsFit) {
  TOutPage* page = window_->OutBar()->ActivePage();
  ASSERT_TRUE(page);
  // The bar lays its items out when it paints.
  ASSERT_TRUE(ServeEventsUntil(
      [page] { return !page->GetItem(page->GetItemCount() - 1)->TextRect().isEmpty(); }, 5000, 10));
  const QFontMetrics metrics(window_->OutBar()->font());
  for (int i = 0; i < page->GetItemCount(); ++i) {
    TOutItem* item = page->GetItem(i);
    SCOPED_TRACE(item->Caption().toStdString());
    EXPECT_GE(item->ImageIndex(), 0);
    EXPECT_GE(item->TextRect().width(), metrics.horizontalAdvance(item->Caption()));
  }
}

// The print page lists the printers, the current one's papers with its size chosen, and its
// trays with the first chosen.
TEST_F(BelegBookTest, PrintPagePrinterPaperAndTrays) {
  window_->ShowPage(QStringLiteral("Listen"));
  print::TPrintSettingsPanel* panel = window_->PrinterPanel();
  EXPECT_EQ(window_->Pages()->currentWidget(), window_->Lists());
  // At least one and not exactly one, because the box also holds the PDF entry; the list tests
  // choose it at index 1.
  ASSERT_GE(panel->Printers().size(), 1);
  EXPECT_EQ(panel->Printers().at(0), QStringLiteral("Laser"));
  EXPECT_EQ(panel->PaperSizeBox()->count(), 2);
  EXPECT_TRUE(panel->PaperSizeBox()->currentText().contains(QStringLiteral("A4")))
      << panel->PaperSizeBox()->currentText().toStdString();
  ASSERT_EQ(panel->Schacht1Box()->count(), 2);
  EXPECT_EQ(panel->Schacht1Box()->currentText(), QStringLiteral("Oben"));
  EXPECT_EQ(panel->Schacht2Box()->count(), 2);
}

// "Listen": the choices the project allows, the target/actual list in the embedded preview, its
// export, and its print on the PDF printer read back with pdftotext.
TEST_F(BelegBookTest, ListsPreviewExportAndPrint) {
  BookDirect("L", 100, 8);
  jobcost::TListsPage* lists = Lists();
  using jobcost::TListKind;
  EXPECT_FALSE(lists->ListButton(TListKind::kCost)->isEnabled());
  for (TListKind kind : {TListKind::kJournal, TListKind::kProject, TListKind::kTargetActual,
                         TListKind::kDispoMat, TListKind::kDispoFrm, TListKind::kMatDispo})
    EXPECT_TRUE(lists->ListButton(kind)->isEnabled()) << int(kind);
  EXPECT_FALSE(lists->ViewButton()->isEnabled());

  // The material disposition needs parameters and the target/actual list does not. Choosing one
  // after the other shows that the choice is exclusive and that the parameter panel follows it.
  lists->ListButton(TListKind::kDispoMat)->click();
  EXPECT_FALSE(lists->ParameterPanel()->isHidden());
  lists->ListButton(TListKind::kTargetActual)->click();
  EXPECT_FALSE(lists->ListButton(TListKind::kDispoMat)->isChecked());
  EXPECT_TRUE(lists->ParameterPanel()->isHidden());
  EXPECT_TRUE(lists->Chooser().FileName.endsWith(QStringLiteral("SollIst.FRB")));
  ASSERT_TRUE(lists->ViewButton()->isEnabled());

  lists->ViewButton()->click();
  ASSERT_TRUE(lists->Preview()) << AllMessages().toStdString();
  EXPECT_EQ(lists->Preview()->PageCount(), 1);
  QStringList texts;
  for (const print::TPageItem& item : lists->Preview()->Pages().pages[0].items) texts << item.text;
  EXPECT_TRUE(texts.contains(QStringLiteral("Neubau")));
  EXPECT_TRUE(texts.contains(QStringLiteral("100,00")));
  EXPECT_TRUE(lists->ExportButton()->isEnabled());
  EXPECT_TRUE(lists->DruckLabel()->text().isEmpty());

  // The answer of the save dialog has to be set before the click, because the export asks for it
  // at once. After the export its button is disabled until there is something new to export.
  saveChoice_ = print::TSaveChoice{files_.filePath(QStringLiteral("Liste.WRR")), 1};
  lists->ExportButton()->click();
  EXPECT_TRUE(QFileInfo::exists(saveChoice_->fileName));
  EXPECT_FALSE(lists->ExportButton()->isEnabled());

  window_->PrinterPanel()->PrintersBox()->setCurrentIndex(1);
  ASSERT_TRUE(window_->PrinterPanel()->PdfChosen());
  pdfFile_ = files_.filePath(QStringLiteral("Liste.pdf"));
  lists->PrintButton()->click();
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
  const QStringList words = print_test::PdfWords(pdfFile_);
  // The amount 100 and the 8 hours booked at the start come back in German notation, next to the
  // title and the project, so the PDF holds the same values as the preview.
  for (const char* want : {"Soll-Ist-Vergleich", "P100", "Neubau", "100,00", "8,00"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(want))) << want;
}

// A layout that is missing, unreadable or without a report, and a print that fails: each ends
// with a message naming the reason and nothing goes out.
TEST_F(BelegBookTest, ListsNameWhyNothingWentOut) {
  jobcost::TListsPage* lists = Lists();
  const QString forms = controll_.GetFirmPath(9);
  const auto journal = [&] { return forms + QStringLiteral("Jour.FRB"); };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* message;
  } const cases[] = {
      {"missing", [&] { QFile::remove(journal()); }, "Report nicht gefunden"},
      {"unreadable",
       [&] {
         QFile f(journal());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("kein Formular");
       },
       "Fehler beim Öffnen des Formulars"},
      {"no report",
       [&] {
         print::TWKLayoutForm empty;
         ASSERT_TRUE(print::WriteLayoutFile(journal(), empty));
       },
       "enthält keinen Report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    messages_->Clear();
    // Chosen afresh, the kind's files are listed again.
    QToolButton* button = lists->ListButton(jobcost::TListKind::kJournal);
    if (button->isChecked()) button->click();
    button->click();
    lists->ViewButton()->click();
    EXPECT_FALSE(lists->Preview());
    EXPECT_TRUE(AllMessages().contains(QString::fromUtf8(c.message)))
        << AllMessages().toStdString();
    // A failed preview leaves the kind selectable, so the user can try again once the layout is
    // there.
    EXPECT_TRUE(button->isEnabled());
  }

  // The last case left a form without a report under this name, so the default is put back before
  // the failing print is tried; otherwise the message would be about the layout.
  QFile::remove(journal());
  ASSERT_TRUE(print::WriteDefaultLayouts(forms).Ok());
  // The button is still checked from the loop. The first click releases it, the second chooses the
  // kind again and reads the new file.
  lists->ListButton(jobcost::TListKind::kJournal)->click();
  lists->ListButton(jobcost::TListKind::kJournal)->click();
  ASSERT_TRUE(lists->PrintButton()->isEnabled());
  window_->PrinterPanel()->PrintersBox()->setCurrentIndex(1);
  // The folder "fehlt" is never created, so the PDF cannot be written and the print has to fail
  // after the layout was read without trouble.
  pdfFile_ = files_.filePath(QStringLiteral("fehlt/Liste.pdf"));
  messages_->Clear();
  lists->PrintButton()->click();
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Der Druck ist fehlgeschlagen")))
      << AllMessages().toStdString();
  EXPECT_FALSE(QFileInfo::exists(pdfFile_));
}

// "Projekt": the summary panel after the worker's run, a loss in red; the booked values of the
// project only.
TEST_F(BelegBookTest, ProjectPageShowsTheRunsValues) {
  BookDirect("L", 100, 8);
  BookDirect("M", 25, 0);
  jobcost::TEvaluationPages* pages = Evaluate("Projekt");
  ASSERT_TRUE(pages);
  EXPECT_EQ(window_->Pages()->currentWidget(), pages->ProjectPage());
  EXPECT_EQ(pages->PanelField("PALohnGeb")->text(), QStringLiteral("100,00"));
  EXPECT_EQ(pages->PanelField("PAZeitGeb")->text(), QStringLiteral("8,00"));
  EXPECT_EQ(pages->PanelField("PAGesGeb")->text(), QStringLiteral("125,00"));
  // The difference is target less booked. The positions have no wage target, so 0 - 100 gives
  // -100, a loss, shown in red. External services have neither target nor bookings and stay white
  // at 0.
  EXPECT_EQ(pages->PanelField("PALohnDiff")->text(), QStringLiteral("-100,00"));
  EXPECT_TRUE(pages->PanelField("PALohnDiff")->styleSheet().contains("255,0,0"));
  EXPECT_TRUE(pages->PanelField("PAFRMDiff")->styleSheet().contains("white"));
}

// "Statistik": the grid's rows, "Chefinfo" and the project chart from the same values.
TEST_F(BelegBookTest, StatisticsPagesAndCharts) {
  BookDirect("L", 100, 8);
  jobcost::TEvaluationPages* pages = Evaluate("Statistik");
  ASSERT_TRUE(pages);
  EXPECT_EQ(window_->Pages()->currentWidget(), pages->StatisticsPage());
  jobcost::TStatisticsModel* model = pages->StatisticsModel();
  ASSERT_EQ(model->rowCount(), 18);
  // Column 3 holds the booked values and row 1 the wages, here the one booking of 100. The sales
  // row below has no booked value and shows an empty text, not "0,00".
  EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("100,00"));
  EXPECT_EQ(model->index(2, 3).data().toString(), QString());  // "Lohn Verkauf": no booked cell
  EXPECT_EQ(model->index(15, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(211, 211, 211));
  // value(0) gives null for a chart without series and the cast passes it on, so a missing or
  // different series ends in the assertion instead of a crash.
  auto* bars = qobject_cast<QBarSeries*>(pages->ProjectChart()->chart()->series().value(0));
  ASSERT_TRUE(bars);
  ASSERT_EQ(bars->count(), 3);
  EXPECT_EQ(bars->barSets()[2]->label(), QStringLiteral("Gebucht"));
  EXPECT_DOUBLE_EQ(bars->barSets()[2]->at(0), 100);
  const QList<QAbstractSeries*> lines = pages->ChefChart()->chart()->series();
  ASSERT_EQ(lines.size(), 3);
  auto* gebucht = qobject_cast<QLineSeries*>(lines[2]);
  ASSERT_TRUE(gebucht);
  EXPECT_EQ(gebucht->count(), 5);
  EXPECT_DOUBLE_EQ(gebucht->at(0).y(), -100);  // offered wage cost 0 less the booked 100
  auto* op = pages->StatisticsPage()->findChild<QLabel*>(QStringLiteral("NKCIOP"));
  ASSERT_TRUE(op);
  EXPECT_EQ(op->text(), QStringLiteral("0,00"));

  // "Vorschau" and "Drucken" hand the grid as a report to the output.
  for (const char* button : {"Button2", "Button3"}) {
    auto* b = pages->StatisticsPage()->findChild<QPushButton*>(QString::fromLatin1(button));
    // The buttons are enabled because the fixture supplies an output. One click each has to give
    // exactly one preview and one print.
    ASSERT_TRUE(b && b->isEnabled()) << button;
    b->click();
  }
  ASSERT_EQ(output_.previews.size(), 1u);
  ASSERT_EQ(output_.prints.size(), 1u);
  EXPECT_EQ(output_.previews[0].title, QStringLiteral("Statistik für Projekt P100"));
  EXPECT_FALSE(output_.previews[0].pages.empty());
}

// "Grafische Darstellung": the position chart from the list's values with its page buttons, the
// project's and the month's costs by kind in their colours, and the print preview of the chart
// shown.
TEST_F(BelegBookTest, StatisticsChartsAndTheirPreview) {
  BookDirect("L", 100, 8);
  BookDirect("M", 25, 0);
  // A wage booking in the same month but without a project. Neither cost chart may count it: the
  // month's wages have to stay at 100 and not become 1099.
  masterdata::TCostRecord withoutProject;
  withoutProject.Datum = kToday;
  withoutProject.Monat = masterdata::MonthText(kToday);
  withoutProject.Kennung = QStringLiteral("L");
  withoutProject.GesamtPreis = 999;
  ASSERT_EQ(masterdata::WriteCostRecord(*bel_, withoutProject), 0);
  jobcost::TEvaluationPages* pages = Evaluate("Statistik");
  ASSERT_TRUE(pages);
  using Chart = jobcost::TEvaluationPages::TChart;
  pages->StatisticsTabs()->setCurrentIndex(2);
  EXPECT_EQ(pages->ShownChart(), pages->ProjectChart());
  EXPECT_TRUE(pages->ChartPageButton(-1)->isHidden());

  const auto bars = [&](Chart chart) {
    return qobject_cast<QBarSeries*>(pages->Chart(chart)->chart()->series().value(0));
  };
  pages->StatisticsPage()->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->click();
  EXPECT_EQ(pages->ShownChart(), pages->Chart(Chart::kPositions));
  EXPECT_TRUE(pages->ProjectChart()->isHidden());
  EXPECT_FALSE(pages->ChartPageButton(1)->isHidden());
  QBarSeries* positions = bars(Chart::kPositions);
  ASSERT_TRUE(positions);
  ASSERT_EQ(positions->count(), 3);
  EXPECT_EQ(positions->barSets()[2]->label(), QStringLiteral("Gebucht"));
  // Two values for three records: the title is left out and the categories are "1" and "3".
  // BookDirect always books on position 1, so that one shows 100 + 25 = 125 and position 3 shows
  // 0.
  ASSERT_EQ(positions->barSets()[2]->count(), 2);
  EXPECT_DOUBLE_EQ(positions->barSets()[2]->at(0), 125);
  EXPECT_DOUBLE_EQ(positions->barSets()[2]->at(1), 0);
  auto* axis = qobject_cast<QBarCategoryAxis*>(
      pages->Chart(Chart::kPositions)->chart()->axes(Qt::Horizontal).value(0));
  ASSERT_TRUE(axis);
  EXPECT_EQ(axis->categories(), (QStringList{"1", "3"}));
  pages->ChartPageButton(1)->click();  // one page only: it stays
  EXPECT_EQ(bars(Chart::kPositions)->barSets()[2]->count(), 2);

  const struct {
    const char* button;
    Chart chart;
    const char* title;
    double wage;
  } costCharts[] = {
      {"RadioButton3", Chart::kCosts, "Kostenverteilung für Projekt: P100", 100},
      {"cbxGrafKost", Chart::kMonthCosts, "Kostenverteilung für Monat: 3.2026", 100},
  };
  // Set before the month chart is chosen, because its title and values are taken from these two
  // fields.
  pages->MonthSpin()->setValue(3);
  pages->YearSpin()->setValue(2026);
  for (const auto& c : costCharts) {
    SCOPED_TRACE(c.button);
    pages->StatisticsPage()->findChild<QRadioButton*>(QString::fromLatin1(c.button))->click();
    EXPECT_EQ(pages->ShownChart(), pages->Chart(c.chart));
    EXPECT_EQ(pages->Chart(c.chart)->chart()->title(), QString::fromUtf8(c.title));
    QBarSeries* costs = bars(c.chart);
    ASSERT_TRUE(costs);
    EXPECT_EQ(costs->name(), QStringLiteral("Kosten"));
    ASSERT_EQ(costs->count(), 5);
    EXPECT_EQ(costs->barSets()[0]->label(), QStringLiteral("Lohn"));
    EXPECT_EQ(costs->barSets()[0]->color(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(costs->barSets()[0]->at(0), c.wage);
    EXPECT_EQ(costs->barSets()[1]->color(), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(costs->barSets()[1]->at(0), 25);
  }
  // Nothing was booked in April, so the bar falls to 0. Turning the month is enough to refresh the
  // chart; the button is not clicked again.
  pages->MonthSpin()->setValue(4);
  EXPECT_DOUBLE_EQ(bars(Chart::kMonthCosts)->barSets()[0]->at(0), 0);

  // Starts at -1 so that a preview that never opened differs from one without pages.
  int previewPages = -1;
  // Stands in for showing the dialog, which would wait for a user. updatePreview makes the widget
  // render at once, so that the page count can be read here.
  pages->ShowChartPreview = [&](QPrintPreviewDialog& dialog) {
    auto* widget = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(widget);
    widget->updatePreview();
    previewPages = widget->pageCount();
  };
  pages->StatisticsPage()->findChild<QPushButton*>(QStringLiteral("GrafPrintButton"))->click();
  EXPECT_EQ(previewPages, 1);
}

// "Statistik" without a project asks for one: cancelled, the pages stay empty; chosen, they
// show its run.
TEST_F(BelegBookTest, StatisticsWithoutAProjectAsksForOne) {
  BookDirect("L", 100, 8);
  window_->ShowPage(QStringLiteral("Statistik"));
  EXPECT_EQ(searches_, 1);
  jobcost::TEvaluationPages* pages = window_->Evaluation();
  ASSERT_TRUE(pages);
  // A cancelled search starts no worker, so there is nothing to wait for and the grid has no rows.
  EXPECT_FALSE(pages->Busy());
  EXPECT_EQ(pages->StatisticsModel()->rowCount(), 0);

  searchResult_ = QStringLiteral("P100");
  window_->ShowPage(QStringLiteral("Statistik"));
  EXPECT_EQ(searches_, 2);
  EXPECT_TRUE(ServeEventsUntil([pages] { return !pages->Busy(); }, 5000, 10));
  ASSERT_EQ(pages->StatisticsModel()->rowCount(), 18);
  EXPECT_EQ(pages->StatisticsModel()->index(1, 3).data().toString(), QStringLiteral("100,00"));
  // The project found by the search becomes the window's own project as well, as the enabled
  // function key shows.
  EXPECT_TRUE(window_->FunctionButton(Qt::Key_F3)->isEnabled());
}

// "Projekt" chooses its own project: the number typed and Enter activate it (the window takes it
// over); a project of the list is shown first with the hint; "Projekt-Eigenschaften" opens the
// explorer on the project shown, and without one says so.
TEST_F(BelegBookTest, ProjectPageChoosesItsOwnProject) {
  BookDirect("L", 100, 8);
  window_->ShowPage(QStringLiteral("Projekt"));
  jobcost::TEvaluationPages* pages = window_->Evaluation();
  ASSERT_TRUE(pages);
  auto* properties = pages->ProjectPage()->findChild<QPushButton*>(QStringLiteral("Button1"));
  ASSERT_TRUE(properties && properties->isEnabled());
  properties->click();
  EXPECT_TRUE(explored_.empty());
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Es wurde kein Projekt gewählt.")));

  // The number is typed in two parts. "P10" proves that the list already finds the project by its
  // beginning; the last "0" completes the number, and Enter then activates what is typed.
  QTest::keyClicks(pages->SearchField(), QStringLiteral("P10"));
  EXPECT_TRUE(
      ServeEventsUntil([pages] { return !pages->ProjectList()->Rows().empty(); }, 5000, 10));
  QTest::keyClicks(pages->SearchField(), QStringLiteral("0"));
  QTest::keyClick(pages->SearchField(), Qt::Key_Return);
  EXPECT_TRUE(ServeEventsUntil([pages] { return !pages->Busy(); }, 5000, 10));
  EXPECT_EQ(pages->PanelField("PALohnGeb")->text(), QStringLiteral("100,00"));
  EXPECT_TRUE(pages->Hint()->text().isEmpty());
  EXPECT_TRUE(window_->FunctionButton(Qt::Key_F3)->isEnabled());
  auto* memo = pages->ProjectPage()->findChild<QLabel*>(QStringLiteral("ProjMemo"));
  EXPECT_TRUE(memo->text().startsWith(QStringLiteral("P100 D1")));

  // The view still stands on the project inserted in SetUp, the only one there is.
  const uint32_t position = fkt_->Position();
  pages->ShowListProject(position);
  EXPECT_EQ(pages->Hint()->text(), QStringLiteral("Enter oder Doppelklick aktiviert das Projekt."));
  properties->click();
  // Exactly one entry: the first click, made without a project, did not reach the explorer.
  EXPECT_EQ(explored_, std::vector<uint32_t>{position});
}

// A close while the worker runs waits for its end and then closes without another request.
TEST_F(BelegBookTest, CloseWaitsForTheEvaluationRun) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  window_->ShowPage(QStringLiteral("Projekt"));
  jobcost::TEvaluationPages* pages = window_->Evaluation();
  // No events are served between opening the page and closing the window, so the close meets a run
  // that is still marked as busy.
  ASSERT_TRUE(pages && pages->Busy());
  QElapsedTimer ended;
  QObject::connect(pages, &jobcost::TEvaluationPages::RunEnded, [&ended] { ended.start(); });
  // close() returns false because the request is put off while the run is busy; the window stays
  // visible until it closes by itself.
  EXPECT_FALSE(window_->close());
  EXPECT_TRUE(window_->isVisible());
  ASSERT_TRUE(ServeEventsUntil([this] { return !window_->isVisible(); }, 5000, 10));
  // A valid timer proves that the run ended before the window went. The limit after it counts from
  // that end and not from the request, so a slow run does not fail the test but a late close does.
  ASSERT_TRUE(ended.isValid());
  EXPECT_LT(ended.elapsed(), 800);
}

// F3 marks the project area until another function key; Tab out of the voucher's account goes
// to the gross amount; Del empties the cost centre chosen.
TEST_F(BelegBookTest, ProjectAreaFieldExitsAndCostCentreDel) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  window_->activateWindow();
  // Real keyboard focus exists only in an active window. hasFocus() and
  // QApplication::focusWidget() below would otherwise report nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  QTest::keyClick(window_->StaffField(), Qt::Key_F3);
  EXPECT_FALSE(window_->Tree()->styleSheet().isEmpty());
  EXPECT_TRUE(window_->Tree()->hasFocus());
  // The plus takes the mark off the project area and also brings up the voucher panel, which has
  // to be visible before its account field can take the focus.
  QTest::keyClick(window_->Tree(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_TRUE(window_->Tree()->styleSheet().isEmpty());

  window_->VoucherAccountField()->setFocus();
  QTest::keyClick(window_->VoucherAccountField(), Qt::Key_Tab);
  QWidget* focus = QApplication::focusWidget();
  // A spin box may leave the focus to the line edit inside it, so the inner field counts as the
  // gross amount too.
  EXPECT_TRUE(focus == window_->GrossField() ||
              (focus && focus->parent() == window_->GrossField()));

  QComboBox* centres = window_->CostCentreList();
  centres->addItem(QStringLiteral("K1"));
  centres->setCurrentIndex(centres->count() - 1);
  QTest::keyClick(centres, Qt::Key_Delete);
  // Index 0 is the list's empty entry. Del goes back to it and so clears the choice without
  // removing "K1" from the list.
  EXPECT_EQ(centres->currentIndex(), 0);
  EXPECT_TRUE(centres->currentText().isEmpty());
}

}  // namespace
}  // namespace jobcost_test
