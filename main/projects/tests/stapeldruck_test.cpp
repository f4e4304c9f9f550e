// The batch printing window offscreen on real engine files, printing through a recording printer:
// the list of projects without partial invoices and its date sort, the runs (all printed, the
// abort question, "Abbr&echen" during a print, the number-range failure, a print that failed or
// was stopped, a vanished project) with the final report counting printed invoices, the progress
// and the window during a run, what each print is handed, the booking rule, the subject lines and
// the placement.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <functional>
#include <memory>
#include <set>

#include "ControllKeys.h"
#include "DataModuleFixture.h"
#include "EventWait.h"
#include "IniFile.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "documents/forms/DocPrint.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/Stapeldruck.h"
#include "projects/tests/FirmRecordAccess.h"
#include "report/core/DefaultLayouts.h"

namespace {

using projects::ProjectKey;
using projects::TStapeldruckModel;

const QString kAbortQuestionStart = QStringLiteral("Stapeldruck abbrechen?");

// What the recording printer does and saw, shared with the test.
struct PrintLog {
  // 1-based numbers of the SetDocument / PrintDirect calls of the run that fail.
  std::set<int> numberFailAt, printFailAt, abortAt;
  // Called in each PrintDirect with its number.
  std::function<void(int)> duringPrint;
  // "P" printed, "F" print failed, "A" stopped by the user, "N" number refused, "?" for every
  // abort question asked since the last call.
  QString trace;
  std::vector<uint32_t> positions;
  std::vector<QString> layouts;
  std::vector<projects::BatchPrintOptions> options;
  std::vector<int> copies;
  std::vector<std::array<uint8_t, 10>> skonto;
  int printers = 0;
  int setDocuments = 0;
  int prints = 0;
  int questionsSeen = 0;
};

class RecordingPrinter : public TBatchInvoicePrinter {
 public:
  RecordingPrinter(PrintLog& log, std::function<int()> questions)
      : log_(log), questions_(std::move(questions)) {}

  void SetDocument(uint32_t position, const QString& kind, int partialNo,
                   int printerPage) override {
    EXPECT_EQ(kind, QStringLiteral("RechnungExt"));
    EXPECT_EQ(partialNo, 0);
    EXPECT_EQ(printerPage, 0);
    NoteQuestions();
    failed_ = log_.numberFailAt.count(++log_.setDocuments) > 0;
    if (failed_) log_.trace += u'N';
    log_.positions.push_back(position);
  }
  void PrintDirect(const QString& layoutFile, const projects::BatchPrintOptions& options,
                   int copies, const std::array<uint8_t, 10>& skontoFlags) override {
    const int n = ++log_.prints;
    log_.layouts.push_back(layoutFile);
    log_.options.push_back(options);
    log_.copies.push_back(copies);
    log_.skonto.push_back(skontoFlags);
    if (log_.duringPrint) log_.duringPrint(n);
    printed_ = log_.printFailAt.count(n) == 0;
    aborted_ = log_.abortAt.count(n) > 0;
    log_.trace += aborted_ ? u'A' : printed_ ? u'P' : u'F';
    last_ = QStringLiteral("R-%1").arg(n);
  }
  bool NumberRangeFailed() const override { return failed_; }
  bool Aborted() const override { return aborted_; }
  bool Printed() const override { return printed_; }
  QString LastInvoiceText() const override { return last_; }
  QString LastProjectText() const override { return QStringLiteral("P-%1").arg(log_.prints); }

  void NoteQuestions() {
    const int asked = questions_();
    for (; log_.questionsSeen < asked; ++log_.questionsSeen) log_.trace += u'?';
  }

 private:
  PrintLog& log_;
  std::function<int()> questions_;
  bool failed_ = false, printed_ = false, aborted_ = false;
  QString last_;
};

class StapeldruckTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    projects_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *projects_));
  }

  void TearDown() override {
    window_.reset();
    projects_.reset();
    DataModuleTest::TearDown();
  }

  TStapeldruckServices Services() {
    TStapeldruckServices s;
    s.Controll = &controll_;
    s.DataModule = &dm_;
    s.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      DefineTable(Schema(table.c_str()), view);
    };
    s.SettingsIniFile = iniFile_;
    s.CreatePrinter = [this](QWidget*) -> std::unique_ptr<TBatchInvoicePrinter> {
      ++log_.printers;
      return std::make_unique<RecordingPrinter>(log_, [this] { return AbortQuestions(); });
    };
    return s;
  }

  TStapeldruck& Open() {
    window_ = std::make_unique<TStapeldruck>(Services());
    window_->resize(900, 500);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  // A project record; its physical position.
  uint32_t AddProject(const QString& number, int trechnr = 1, const char* datum = "01.02.05") {
    projects_->Clear();
    projects_->SetFieldValue("KEY", ProjectKey(number).toStdString());
    projects_->SetFieldValue("DATUM", std::string(datum));
    projects_->SetFieldValue("BEZEICHN", "Kunde " + number.toStdString());
    projects_->SetFieldValue("TRECHNR", int64_t(trechnr));
    EXPECT_EQ(projects_->Insert(), 0) << number.toStdString();
    return projects_->Position();
  }
  // Projects "001", "002" ... up to total.
  void AddProjects(int total) {
    for (; added_ < total; ++added_)
      AddProject(QStringLiteral("%1").arg(added_ + 1, 3, 10, QChar(u'0')));
  }

  // The column's texts in the grid's order.
  static QStringList Column(const TStapeldruck& w, int column) {
    QStringList texts;
    for (int r = 0; r < w.Proxy()->rowCount(); ++r)
      texts << w.Proxy()->index(r, column).data().toString();
    return texts;
  }

  int AbortQuestions() const {
    int asked = 0;
    for (const auto& m : messages_->Messages())
      asked += m.question && m.text.startsWith(kAbortQuestionStart);
    return asked;
  }

  // Marks the first `marked` rows, answers the start question with Yes and the later questions
  // with answers, and serves events until the run has ended.
  void Run(TStapeldruck& w, int marked, const std::vector<MessageAnswer>& answers = {}) {
    std::vector<int> rows;
    for (int i = 0; i < marked; ++i) rows.push_back(i);
    w.MarkRows(rows);
    messages_->QueueAnswer(MessageAnswer::Yes);
    for (MessageAnswer a : answers) messages_->QueueAnswer(a);
    w.ButtonDruckenClick();
    ASSERT_TRUE(ServeEventsUntil([&] { return !w.Busy(); }, 20000, 5));
    RecordingPrinter(log_, [this] { return AbortQuestions(); }).NoteQuestions();
  }

  QString iniFile_;
  int added_ = 0;
  PrintLog log_;
  std::unique_ptr<TVAccess> projects_;
  std::unique_ptr<TStapeldruck> window_;
};

TEST_F(StapeldruckTest, ListsProjectsWithoutPartialInvoicesAndSortsTheDateByDate) {
  AddProject("30", 1, "01.01.40");
  AddProject("10", 1, "31.12.39");
  AddProject("20", 1, "15.06.2024");
  AddProject("15", 3, "01.01.24");  // partial invoices: not listed
  TStapeldruck& w = Open();
  EXPECT_EQ(Column(w, TStapeldruckModel::kProjektNr), QStringList({"10", "20", "30"}));
  EXPECT_EQ(Column(w, TStapeldruckModel::kDatum),
            QStringList({"31.12.2039", "15.06.2024", "01.01.1940"}));
  EXPECT_TRUE(w.Grid()->isColumnHidden(TStapeldruckModel::kAnrede));
  EXPECT_EQ(w.Grid()->selectionMode(), QAbstractItemView::ExtendedSelection);

  w.Grid()->sortByColumn(TStapeldruckModel::kDatum, Qt::AscendingOrder);
  EXPECT_EQ(Column(w, TStapeldruckModel::kProjektNr), QStringList({"30", "20", "10"}));
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(StapeldruckTest, RunsReportTheInvoicesPrinted) {
  struct Case {
    const char* name;
    int projects;
    bool abortBox;
    std::set<int> numberFailAt, printFailAt, abortAt;
    int cancelDuring;  // "Abbr&echen" pressed during this print (0: never)
    std::vector<MessageAnswer> answers;
    const char* trace;
    bool complete;
    const char* report;
  };
  const Case cases[] = {
      {"all three",
       3,
       false,
       {},
       {},
       {},
       0,
       {},
       "PPP",
       true,
       "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 3"},
      {"asked after each but the last",
       4,
       true,
       {},
       {},
       {},
       0,
       {MessageAnswer::No, MessageAnswer::No, MessageAnswer::No},
       "P?P?P?P",
       true,
       "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 4"},
      {"Yes to the question ends the run",
       3,
       true,
       {},
       {},
       {},
       0,
       {MessageAnswer::Yes},
       "P?",
       false,
       "Stapeldruck abgeschlossen.\nEs wurden 1 von 3 Rechnung(en) gedruckt."},
      {"cancel during 2 of 5, No goes on",
       5,
       false,
       {},
       {},
       {},
       2,
       {MessageAnswer::No},
       "PP?PPP",
       true,
       "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 5"},
      {"cancel during the last asks nothing",
       3,
       false,
       {},
       {},
       {},
       3,
       {},
       "PPP",
       true,
       "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 3"},
      {"number range at 4 of 10",
       10,
       false,
       {4},
       {},
       {},
       0,
       {},
       "PPPN",
       false,
       "Stapeldruck abgeschlossen.\nEs wurden 3 von 10 Rechnung(en) gedruckt."},
      {"a failed print does not count",
       3,
       false,
       {},
       {2},
       {},
       0,
       {},
       "PFP",
       false,
       "Stapeldruck abgeschlossen.\nEs wurden 2 von 3 Rechnung(en) gedruckt."},
      {"stopped in the print's question",
       4,
       false,
       {},
       {},
       {2},
       0,
       {},
       "PA",
       false,
       "Stapeldruck abgeschlossen.\nEs wurden 2 von 4 Rechnung(en) gedruckt."},
  };
  AddProjects(10);
  TStapeldruck& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_ = PrintLog();
    log_.numberFailAt = c.numberFailAt;
    log_.printFailAt = c.printFailAt;
    log_.abortAt = c.abortAt;
    log_.duringPrint = [&](int n) {
      if (n == c.cancelDuring) w.CloseAction()->trigger();
    };
    messages_->Clear();
    w.AutoBook()->setChecked(c.abortBox);
    w.CheckBox3Click();
    w.AbortQuestion()->setChecked(c.abortBox);
    Run(w, c.projects, c.answers);

    EXPECT_EQ(log_.trace, QString::fromLatin1(c.trace));
    EXPECT_EQ(log_.printers, 1);
    EXPECT_EQ(Texts(c.complete ? MessageKind::Information : MessageKind::Warning),
              QStringList{QString::fromUtf8(c.report)});
    EXPECT_EQ(Texts(MessageKind::Error),
              c.numberFailAt.empty()
                  ? QStringList()
                  : QStringList{"Der Stapeldruck wird abgebrochen. Bitte überprüfen Sie\n"
                                "die Nummernkreis-Einstellung für Rechnungen!"});
    // The question names the invoice and project just printed.
    for (const auto& m : messages_->Messages()) {
      if (m.text.startsWith(kAbortQuestionStart)) {
        EXPECT_TRUE(m.text.contains(QStringLiteral("\n\nLetzte Rechnung: R-")))
            << m.text.toStdString();
      }
    }
  }
}

TEST_F(StapeldruckTest, APassedOverProjectCountsAmongTheRowsButNotThePrinted) {
  AddProjects(3);
  TStapeldruck& w = Open();
  // Another workstation deletes the second project after the list was read.
  projects_->SetFieldValue("KEY", ProjectKey("002").toStdString());
  ASSERT_EQ(projects_->GetEqual(), 0);
  ASSERT_EQ(projects_->Delete(), 0);
  std::vector<QString> status;
  log_.duringPrint = [&](int) { status.push_back(w.StatusLabel()->text()); };
  Run(w, 3);
  EXPECT_EQ(log_.trace, "PP");
  EXPECT_EQ(status, (std::vector<QString>{"Drucke Rechnung 1 von 3", "Drucke Rechnung 3 von 3"}));
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Stapeldruck abgeschlossen.\nEs wurden 2 von 3 Rechnung(en) gedruckt."});
  EXPECT_EQ(Column(w, TStapeldruckModel::kProjektNr), QStringList({"001", "003"}));
}

TEST_F(StapeldruckTest, DuringARunTheWindowShowsItsProgressAndStaysOpen) {
  struct Seen {
    QString status;
    int progress;
    bool listEnabled, printEnabled, panelVisible;
    QString closeCaption;
  };
  for (const int marked : {3, 101}) {
    SCOPED_TRACE(marked);
    window_.reset();
    AddProjects(marked);
    TStapeldruck& w = Open();
    log_ = PrintLog();
    messages_->Clear();
    std::vector<Seen> seen;
    log_.duringPrint = [&](int n) {
      seen.push_back({w.StatusLabel()->text(), w.Progress()->value(), w.Grid()->isEnabled(),
                      w.PrintAction()->isEnabled(), w.StatusPanel()->isVisible(),
                      w.CloseAction()->text()});
      if (n == 1) {
        w.close();  // refused while busy
        EXPECT_TRUE(w.isVisible());
      }
    };
    Run(w, marked);
    ASSERT_EQ(int(seen.size()), marked);
    const int step = marked == 3 ? 33 : 0;
    for (int i = 0; i < marked; ++i) {
      EXPECT_EQ(seen[size_t(i)].status,
                QStringLiteral("Drucke Rechnung %1 von %2").arg(i + 1).arg(marked));
      EXPECT_EQ(seen[size_t(i)].progress, i * step);
      EXPECT_FALSE(seen[size_t(i)].listEnabled);
      EXPECT_FALSE(seen[size_t(i)].printEnabled);
      EXPECT_TRUE(seen[size_t(i)].panelVisible);
      EXPECT_EQ(seen[size_t(i)].closeCaption, QStringLiteral("Abbr&echen"));
    }
    EXPECT_TRUE(w.Grid()->isEnabled());
    EXPECT_TRUE(w.PrintAction()->isEnabled());
    EXPECT_FALSE(w.StatusPanel()->isVisible());
    EXPECT_EQ(w.CloseAction()->text(), QStringLiteral("Be&enden"));
    EXPECT_EQ(Texts(MessageKind::Information),
              QStringList{QStringLiteral("Stapeldruck abgeschlossen.\nAnzahl gedruckter "
                                         "Rechnungen: %1")
                              .arg(marked)});
  }
}

TEST_F(StapeldruckTest, EachPrintGetsItsProjectAndTheChosenOptions) {
  // The firm's payment texts and the form directory's invoice layouts.
  auto texts = View("FIR_TX_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *texts));
  texts->Clear();
  texts->SetFieldValue("FirNr", std::string("3"));
  const bool exists = texts->GetEqual() == 0;
  // Empty texts are left out of the list.
  const char* const firmTexts[] = {
      "10 Tage 2 % Skonto", "", "30 Tage netto", "sofort ohne Abzug", "", "", "", "", "", ""};
  for (int i = 0; i < 10; ++i)
    texts->SetFieldValue("F_Text" + std::to_string(i + 1), std::string(firmTexts[i]));
  ASSERT_EQ(exists ? texts->Update() : texts->Insert(), 0);
  SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
  const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
  ASSERT_TRUE(QDir().mkpath(forms));
  for (const char* name : {"RechnungB.FDC", "Rechnung.FDC", "Angebot.FDC", "rechn_kurz.fdc"}) {
    QFile file(forms + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const uint32_t first = AddProject("1");
  const uint32_t second = AddProject("2");
  TStapeldruck& w = Open();
  QStringList layouts;
  for (int i = 0; i < w.Layouts()->count(); ++i) layouts << w.Layouts()->item(i)->text();
  EXPECT_EQ(layouts, QStringList({"Rechnung.FDC", "RechnungB.FDC", "rechn_kurz.fdc"}));
  EXPECT_EQ(w.Layouts()->currentRow(), 0);
  QStringList skonto;
  for (int i = 0; i < w.SkontoTexts()->count(); ++i) skonto << w.SkontoTexts()->item(i)->text();
  EXPECT_EQ(skonto, QStringList({"10 Tage 2 % Skonto", "30 Tage netto", "sofort ohne Abzug"}));

  w.Layouts()->setCurrentRow(1);
  w.SkontoTexts()->item(0)->setSelected(true);
  w.SkontoTexts()->item(2)->setSelected(true);
  w.LongTexts()->setChecked(true);
  w.AutoBook()->setChecked(true);
  w.Copies()->setValue(3);
  // The layout and the texts are read for each invoice.
  log_.duringPrint = [&](int n) {
    if (n == 1) {
      w.Layouts()->clearSelection();
      w.SkontoTexts()->clearSelection();
    }
  };
  Run(w, 2);
  EXPECT_EQ(log_.positions, (std::vector<uint32_t>{first, second}));
  EXPECT_EQ(log_.layouts, (std::vector<QString>{"RechnungB.FDC", "RechnungEUR.FDC"}));
  const projects::BatchPrintOptions options = projects::MakeBatchPrintOptions(false, true, true);
  EXPECT_EQ(log_.options, (std::vector<projects::BatchPrintOptions>{options, options}));
  EXPECT_EQ(log_.copies, (std::vector<int>{3, 3}));
  EXPECT_EQ(log_.skonto, (std::vector<std::array<uint8_t, 10>>{{1, 0, 1}, {}}));
}

TEST_F(StapeldruckTest, NoRunWithoutMarkedRowsOrWithoutConsent) {
  AddProjects(2);
  TStapeldruck& w = Open();
  messages_->Clear();
  w.MarkRows({});
  w.ButtonDruckenClick();
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{"Keine Rechnungen markiert."});
  w.MarkRows({0, 1});
  messages_->QueueAnswer(MessageAnswer::No);
  w.ButtonDruckenClick();
  EXPECT_EQ(Texts(MessageKind::Question), QStringList{"Stapeldruck starten?"});
  EXPECT_FALSE(w.Busy());
  EXPECT_EQ(log_.printers, 0);
  EXPECT_EQ(messages_->Messages().size(), 2u);
}

TEST_F(StapeldruckTest, AutoBookShowsTheAbortQuestion) {
  TStapeldruck& w = Open();
  EXPECT_FALSE(w.AutoBook()->isChecked());
  EXPECT_FALSE(w.AbortQuestion()->isVisible());
  w.AutoBook()->click();
  EXPECT_TRUE(w.AbortQuestion()->isVisible());
  w.AbortQuestion()->setChecked(true);
  w.AutoBook()->click();
  EXPECT_FALSE(w.AbortQuestion()->isVisible());
  EXPECT_TRUE(w.AbortQuestion()->isChecked());
  w.AutoBook()->click();
  EXPECT_TRUE(w.AbortQuestion()->isVisible());
  EXPECT_FALSE(w.AbortQuestion()->isChecked());
}

TEST_F(StapeldruckTest, SubjectLinesOfTheCurrentRowAreStoredInTheProject) {
  AddProject("1");
  AddProject("2");
  TStapeldruck& w = Open();
  w.Grid()->setCurrentIndex(w.Proxy()->index(1, 0));
  EXPECT_TRUE(w.Subject(0)->text().isEmpty());
  // Meanwhile a print drew the project's invoice number: the edit must not lose it.
  projects_->SetFieldValue("KEY", ProjectKey("2").toStdString());
  ASSERT_EQ(projects_->GetEqual(), 0);
  projects_->SetFieldValue("RECHNNR", std::string("R-77"));
  ASSERT_EQ(projects_->Update(), 0);

  w.Subject(2)->setFocus();
  w.Subject(2)->setText(QStringLiteral("Heizung Südflügel"));
  w.Subject(2)->setModified(true);
  emit w.Subject(2)->editingFinished();
  ASSERT_EQ(projects_->GetEqual(), 0);
  EXPECT_EQ(QString::fromStdString(projects_->FieldText("BETR3")).trimmed(), "Heizung Südflügel");
  EXPECT_EQ(QString::fromStdString(projects_->FieldText("RECHNNR")).trimmed(), "R-77");
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  w.Grid()->setCurrentIndex(w.Proxy()->index(0, 0));
  EXPECT_TRUE(w.Subject(2)->text().isEmpty());
  w.Grid()->setCurrentIndex(w.Proxy()->index(1, 0));
  EXPECT_EQ(w.Subject(2)->text(), "Heizung Südflügel");
}

TEST_F(StapeldruckTest, KeepsTheOptionsWidthAndStoresItsPlacement) {
  iniFile_ = Root() + QStringLiteral("_Werkora.ini");
  TStapeldruck& w = Open();
  for (const int width : {900, 640, 1200}) {
    w.resize(width, 480);
    QApplication::processEvents();
    EXPECT_EQ(w.Splitter()->sizes().value(1), TStapeldruck::kOptionsWidth) << width;
  }
  EXPECT_GE(w.minimumWidth(), 500);
  EXPECT_GE(w.minimumHeight(), 300);
  w.close();
  EXPECT_TRUE(IniFile(iniFile_).SectionExists(TStapeldruck::kPlacementSection));
}

// ---- A real run through the document print

// The window's own printer, each invoice into a PDF of its own.
class PdfFilePrinter : public TBatchInvoicePrinter {
 public:
  PdfFilePrinter(TForm_Controll& controll, QWidget* parent, QString folder,
                 std::vector<QString>& files)
      : real_(controll, parent), folder_(std::move(folder)), files_(files) {}
  void SetDocument(uint32_t position, const QString& kind, int partialNo,
                   int printerPage) override {
    real_.SetDocument(position, kind, partialNo, printerPage);
  }
  void PrintDirect(const QString& layoutFile, const projects::BatchPrintOptions& options,
                   int copies, const std::array<uint8_t, 10>& skontoFlags) override {
    files_.push_back(folder_ + QStringLiteral("invoice%1.pdf").arg(files_.size() + 1));
    real_.Dialog().Run().SetOutputPdf(files_.back());
    real_.PrintDirect(layoutFile, options, copies, skontoFlags);
  }
  bool NumberRangeFailed() const override { return real_.NumberRangeFailed(); }
  bool Aborted() const override { return real_.Aborted(); }
  bool Printed() const override { return real_.Printed(); }
  QString LastInvoiceText() const override { return real_.LastInvoiceText(); }
  QString LastProjectText() const override { return real_.LastProjectText(); }

 private:
  TDocPrintInvoicePrinter real_;
  QString folder_;
  std::vector<QString>& files_;
};

class StapeldruckPdfTest : public StapeldruckTest {
 protected:
  void SetUp() override {
    StapeldruckTest::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM"));
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root() + QStringLiteral("user/");
    ASSERT_TRUE(QDir().mkpath(environment.UserSettingsDir));
    controll_.SetEnvironment(environment);
  }

  // A project with one position as its whole chain.
  void AddInvoiceProject(const QString& number, const char* rechnNr, const char* text) {
    AddProject(number);
    auto pos = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *pos));
    projects_->SetFieldValue("KEY", ProjectKey(number).toStdString());
    ASSERT_EQ(projects_->GetEqual(), 0);
    pos->Clear();
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("KOMMNR", projects_->FieldText("KEY"));
    pos->SetFieldValue("POSNR", std::string("1"));
    pos->SetFieldValue("POSBEZ1", std::string(text));
    pos->SetFieldValue("MENGE01", 2.0);
    ASSERT_EQ(pos->Insert(), 0);
    projects::ChainHead head;
    head.kz = 'P';
    head.selbst = int32_t(pos->Position());
    head.ToRecord(pos->RecordBuffer());
    ASSERT_EQ(pos->Update(), 0);
    projects_->SetFieldValue("ERSTEPOS", int64_t(pos->Position()));
    projects_->SetFieldValue("RECHNNR", std::string(rechnNr));
    projects_->SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(projects_->Update(), 0);
  }
};

TEST_F(StapeldruckPdfTest, PrintsEachInvoiceWithItsNumber) {
  auto firm = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *firm));
  projects_test::SetFirmFields(*firm, {{"RechnNr", std::string("24100")}});
  AddInvoiceProject("A-1", "", "Kabel verlegen");
  AddInvoiceProject("A-2", "R-9", "Leuchten montieren");
  std::vector<QString> files;
  TStapeldruckServices services = Services();
  services.CreatePrinter = [&](QWidget* parent) -> std::unique_ptr<TBatchInvoicePrinter> {
    return std::make_unique<PdfFilePrinter>(controll_, parent, Root(), files);
  };
  window_ = std::make_unique<TStapeldruck>(services);
  window_->show();
  QApplication::processEvents();
  TStapeldruck& w = *window_;
  ASSERT_GT(w.Layouts()->count(), 0);
  EXPECT_EQ(w.Layouts()->currentItem()->text(), QStringLiteral("Rechnung.FDC"));
  w.ShortTexts()->setChecked(true);
  w.AutoBook()->setChecked(true);
  Run(w, 2);

  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().text,
            "Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: 2");
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  EXPECT_TRUE(Texts(MessageKind::Warning).isEmpty()) << AllMessages().toStdString();
  ASSERT_EQ(files.size(), 2u);
  // The first project drew the next number, the second kept its own.
  const struct {
    const char* number;
    const char* text;
  } expected[] = {{"24101", "Kabel verlegen"}, {"R-9", "Leuchten montieren"}};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    ASSERT_TRUE(QFile::exists(files[i])) << AllMessages().toStdString();
    const QString words = print_test::PdfWords(files[i]).join(u' ');
    EXPECT_TRUE(words.contains(QLatin1String(expected[i].number))) << words.toStdString();
    EXPECT_TRUE(words.contains(QLatin1String(expected[i].text))) << words.toStdString();
  }
  EXPECT_EQ(Column(w, TStapeldruckModel::kRechnungsNr), QStringList({"24101", "R-9"}));
}

}  // namespace
