// The journal window offscreen on a fresh data directory: the preview hands nothing over and the
// print does, the printed list read back with pdftotext (page totals running over the pages), the
// deletions (a cost-centre filter as a selection, the whole journal refused while a second
// process has it open, a row by two Delete presses) and a field edit refusing a non-number; the
// accounting program's client choice and the print's bookings into the suite's own accounting
// library in the root folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextEdit>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllTables.h"
#include "DataDirFixture.h"
#include "Hinweis.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OFCK.h"
#include "receivables/forms/REC_Journal.h"
#include "receivables/tests/core/LedgerFixture.h"
#include "receivables/tests/core/RecordLockHolder.h"

namespace {

using A = MessageAnswer;

// Tests fill the journal through Entry, open the window and press its buttons by name. Queued
// answers stand for the message boxes, and printed runs land in runs_ as PDF files. Marks reads
// the result back from the table rather than from the window.
class JournalWindowTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    journal_ = Opened(kTableJournal);
  }
  // The window and the view go before the data files are closed. The ledger client is set outside
  // this fixture, so it is put back to 0 for the next test. The last check makes sure that no test
  // leaves the accounting library loaded.
  void TearDown() override {
    window_.reset();
    journal_.reset();
    receivables::SetLedgerClient(0);
    QApplication::processEvents();
    DataFilesTest::TearDown();
    EXPECT_FALSE(receivables::TWK_OFCK::LibraryLoaded());
  }

  // Gives a new view of the table with its own position, which the caller owns. If opening fails,
  // the failure is recorded and the view is still returned, so the messages in the output show the
  // first cause.
  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = View(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Stores a journal entry and returns its position, which the tests use to lock or reload exactly
  // this record. The tax is derived from the net amount at 19 %: a net of 10 gives 1.90 tax and
  // 11.90 in total. The customer defaults to the account that Customer creates.
  uint32_t Entry(const QString& nr, int64_t kst = 0, double netto = 10,
                 const char* konto = "10020") {
    TVAccess& v = *journal_;
    v.Clear();
    const int64_t date = print::DateTimeToBtrvDate(QDate(2026, 3, 2));
    v.SetFieldValue("DebKonto", std::string(konto));
    v.SetFieldValue("DebName", std::string("Muster Bau GmbH"));
    v.SetFieldValue("Drucknummer", nr.toStdString());
    // The key takes the first nine characters of the number, while Drucknummer gets the whole
    // text.
    v.SetFieldValue("NrKey", nr.left(9).toStdString());
    v.SetFieldValue("DruckDatum", date);
    v.SetFieldValue("DatumKey", date);
    v.SetFieldValue("Kostenstelle", kst);
    v.SetFieldValue("Warenwert", netto);
    v.SetFieldValue("MwStProzent1", 19.0);
    v.SetFieldValue("MwstWert1", netto * 0.19);
    v.SetFieldValue("Gesamtpreis", netto * 1.19);
    EXPECT_EQ(v.Insert(), 0);
    return v.Position();
  }
  void Customer() {
    auto view = Opened(kTableCustomer);
    view->Clear();
    view->SetFieldValue("KZ", std::string("D"));
    view->SetFieldValue("Konto", std::string("10020"));
    view->SetFieldValue("Extension", int64_t(0));
    ASSERT_EQ(view->Insert(), 0);
  }

  // Maps document numbers to the value of one field, read through a fresh view so that changes
  // made by the window are seen. Two entries with the same number would fall together, so the
  // tests give them different ones. The field must hold an integer, otherwise std::get throws.
  std::map<QString, int64_t> Marks(const char* mark) {
    auto view = Opened(kTableJournal);
    std::map<QString, int64_t> marks;
    view->SetIndexNumber(3);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext())
      marks[QString::fromStdString(view->FieldText("Drucknummer")).trimmed()] =
          std::get<int64_t>(view->FieldValue(mark));
    return marks;
  }

  // The output pointer is copied here, so a test that wants another output has to set output_used_
  // first. File name and answer are read when the callbacks run and can still be changed
  // afterwards. An empty answer_ stands for a cancelled input.
  TREC_Journal& Open() {
    TREC_JournalServices services;
    services.Controll = &controll_;
    services.Output = output_used_;
    services.ChooseBookingFile = [this](QWidget*, const QString&, const QString& name) {
      EXPECT_EQ(name, QStringLiteral("BUBE.TXT"));
      return bube_;
    };
    services.AskValue = [this](QWidget*, const QString& caption, const QString&,
                               const QString&) -> std::optional<QString> {
      asked_ << caption;
      return answer_;
    };
    services.Hint = [this](const QString& text) { hints_ << text; };
    window_ = std::make_unique<TREC_Journal>(std::move(services));
    window_->show();
    return *window_;
  }
  template <typename T>
  T* Child(const char* name) {
    // The template type must fit the widget's class, since findChild finds nothing otherwise. A
    // miss is recorded with the name before the null pointer is returned.
    T* child = window_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  void Click(const char* name) { Child<QPushButton>(name)->click(); }
  void Queue(std::initializer_list<A> answers) {
    for (A a : answers) messages_->QueueAnswer(a);
  }

  // The text of each page of the last run's PDF.
  QStringList Pages() {
    // Needs at least one run and the pdftotext program on the search path. The layout option keeps
    // the columns of a row on one line, which the pattern for the sums depends on. Pages are split
    // at the form feeds, and the empty piece after the last one is removed.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), runs_.back().file, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    pages.removeAll(QString());
    return pages;
  }

  std::unique_ptr<TVAccess> journal_;
  // The runs are declared before the output because output_ keeps its results there and is built
  // with them. In the same way output_used_ points to output_ and has to follow it.
  std::vector<print_test::PdfOutput::Run> runs_;
  print_test::PdfOutput output_{Root(), runs_};
  print::TReportOutput* output_used_ = &output_;
  QString bube_ = Root() + QStringLiteral("BUBE.TXT");
  std::optional<QString> answer_;
  QStringList asked_;
  QStringList hints_;
  std::unique_ptr<TREC_Journal> window_;
};

// Shows the same 70 entries first as a preview and then as a print. The preview leaves both marks
// at 0 and writes no booking file; the print sets both to 255 and writes one line per entry.
TEST_F(JournalWindowTest, OnlyThePrintHandsOverAndThePagesCarryRunningTotals) {
  Customer();
  // Pads the number to three digits, R-000 to R-069, which is the form the row pattern below
  // counts. The 70 rows are enough to need a second page.
  for (int i = 0; i < 70; ++i) Entry(QStringLiteral("R-%1").arg(i, 3, 10, QChar(u'0')));
  Open();
  Child<QCheckBox>("CBinDatei")->setChecked(true);
  Click("Button_Anzeigen");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(runs_[0].preview);
  EXPECT_FALSE(QFile::exists(bube_));
  EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-000")), 0);
  EXPECT_EQ(Marks("DMerk").at(QStringLiteral("R-000")), 0);

  Click("Button_Drucken");
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_FALSE(runs_[1].preview);
  EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-069")), 255);
  EXPECT_EQ(Marks("DMerk").at(QStringLiteral("R-069")), 255);
  QFile file(bube_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("\r\n"), 70);

  // Every page's footer sums the rows of this page and those before it.
  const QStringList pages = Pages();
  ASSERT_GE(pages.size(), 2);
  int rows = 0;
  for (const QString& page : pages) {
    EXPECT_TRUE(page.contains(QStringLiteral("Rechnungsjournal")));
    EXPECT_TRUE(page.contains(QStringLiteral("Erlöskonto")));
    // The row count carries on from page to page, so the expected total is a running one. With 10
    // net per row, 40 rows so far would mean "400,00" in the footer. The final 700 stays below one
    // thousand, so the pattern needs no thousands separator.
    rows += int(page.count(QRegularExpression(QStringLiteral("R-\\d\\d\\d"))));
    const QRegularExpressionMatch sums =
        QRegularExpression(QStringLiteral("Summen:\\s+([\\d,]+)\\s+([\\d,]+)")).match(page);
    ASSERT_TRUE(sums.hasMatch()) << page.toStdString();
    EXPECT_EQ(sums.captured(1), QStringLiteral("%1,00").arg(rows * 10)) << page.toStdString();
  }
  EXPECT_EQ(rows, 70);
  // Nothing is left to hand over, so a second print finds nothing.
  messages_->Clear();
  Click("Button_Drucken");
  EXPECT_EQ(runs_.size(), 2u);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("keine Daten")));
}

// The filter 17;; also takes the entry with cost centre 0: R-1 and R-3 are deleted and R-2 with 18
// remains. The message has to say that a selection was deleted, not the whole journal.
TEST_F(JournalWindowTest, ACostCentreFilterDeletesOnlyItsEntries) {
  Entry(QStringLiteral("R-1"), 17);
  Entry(QStringLiteral("R-2"), 18);
  Entry(QStringLiteral("R-3"), 0);
  Open();
  Child<QLineEdit>("edFiltrerKostenstelle")->setText(QStringLiteral("17;;"));
  Queue({A::Yes, A::Yes});
  Click("Button_Loeschen");
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-2", 0}}));
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Rechnungsjournal selektiert gelöscht!")));
}

// The same deletion is tried twice, once while another process holds the file and once after it
// let go. The first must leave both entries in place and the second must remove them, so the
// refusal has no lasting effect.
TEST_F(JournalWindowTest, TheWholeJournalIsRefusedWhileASecondProcessHasItOpen) {
  const uint32_t first = Entry(QStringLiteral("R-1"));
  Entry(QStringLiteral("R-2"));
  Open();
  {
    receivables_test::RecordLockHolder holder;
    ASSERT_EQ(holder.Hold(*journal_, first), QByteArray("0"));
    // The fixture's own view is closed, so that the other process is what keeps the journal in
    // use. Marks opens a new view later on.
    journal_.reset();
    Queue({A::Yes, A::Yes});
    Click("Button_Loeschen");
    EXPECT_TRUE(AllMessages().contains(QStringLiteral("anderen Arbeitsplatz")))
        << AllMessages().toStdString();
    ASSERT_TRUE(holder.Release());
  }
  EXPECT_EQ(Marks("FMerk").size(), 2u);
  Queue({A::Yes, A::Yes});
  Click("Button_Loeschen");
  EXPECT_TRUE(Marks("FMerk").empty());
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Rechnungsjournal gelöscht!")));
}

// The first Delete press arms the row and changes nothing; the second one asks and deletes. The
// answer is queued between the two. The rest of the test edits the cost centre of the remaining
// row.
TEST_F(JournalWindowTest, TwoDeletePressesDeleteARowAndANonNumberIsNotStored) {
  Entry(QStringLiteral("R-1"), 5);
  Entry(QStringLiteral("R-2"), 5);
  TREC_Journal& window = Open();
  Click("Button_Loeschauswahl");
  ASSERT_TRUE(window.ListMode());
  ASSERT_EQ(window.DeleteList().rowCount(), 2);
  auto* table = Child<QTableView>("OvcTable1");
  table->setCurrentIndex(window.DeleteList().index(0, 0));
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(table, &del);
  EXPECT_EQ(Marks("FMerk").size(), 2u);  // armed only
  messages_->QueueAnswer(A::Yes);
  QApplication::sendEvent(table, &del);
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-2", 0}}));
  ASSERT_EQ(window.DeleteList().rowCount(), 1);

  // The row is selected again because the list has changed since the deletion, and EditField works
  // on the current row.
  table->setCurrentIndex(window.DeleteList().index(0, 0));
  answer_ = QStringLiteral("12a");
  window.EditField(receivables::JournalNumberField::kKostenstelle);
  EXPECT_EQ(asked_, QStringList{QStringLiteral("Kostenstelle bearbeiten")});
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Bitte eine gültige Zahl eintragen.")));
  EXPECT_EQ(Marks("Kostenstelle").at(QStringLiteral("R-2")), 5);
  // Blanks and leading zeros are accepted, and 17 is stored. The "12a" before it was refused as a
  // whole rather than cut to 12, so the stored 5 stayed.
  answer_ = QStringLiteral(" 00017 ");
  window.EditField(receivables::JournalNumberField::kKostenstelle);
  EXPECT_EQ(Marks("Kostenstelle").at(QStringLiteral("R-2")), 17);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("Neuer Wert: 17")));
}

// The old table keeps its dates as text such as 02.03.98. Its view is closed before the window
// opens. Hiding and showing the window again must not repeat the notice, and the deletion list
// still shows the old entry.
TEST_F(JournalWindowTest, AnOldLayoutIsToldOnceAndTheWindowStaysUsable) {
  auto old = Opened(kTableJournalOld);
  old->Clear();
  old->SetFieldValue("DebKonto", std::string("10020"));
  old->SetFieldValue("NrKey", std::string("R-OLD"));
  old->SetFieldValue("DruckDatum", std::string("02.03.98"));
  old->SetFieldValue("DatumKey", std::string("02.03.98"));
  ASSERT_EQ(old->Insert(), 0);
  old.reset();
  Open();
  QApplication::processEvents();
  window_->hide();
  window_->show();
  EXPECT_EQ(AllMessages().count(QStringLiteral("falsches (altes) Datumformat")), 1)
      << AllMessages().toStdString();
  Click("Button_Loeschauswahl");
  EXPECT_EQ(window_->DeleteList().rowCount(), 1);
}

TEST_F(JournalWindowTest, WithoutAUsableLibraryThePrintAsksForAClientFirst) {
  Customer();
  Entry(QStringLiteral("R-1"));
  receivables_test::LedgerRoot ledger;
  ledger.rootDir_ = Root();
  struct Case {
    const char* name;
    bool library, settings;
    const char* told;
  } const cases[] = {
      {"no library", false, false, "Die Kommunikation mit der Ledgra ist nicht möglich."},
      {"no settings file", true, false,
       "Diese Funktion kann nur genutzt werden\nwenn die Ledgra installiert ist!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The library is copied only for the second case and stays in the folder, so the cases build
    // on each other and their order matters. The first one needs the folder without it.
    if (c.library) ASSERT_TRUE(QFile::copy(OFCK_LIBRARY, ledger.LibraryPath()));
    messages_->Clear();
    TREC_Journal& window = Open();
    Child<QCheckBox>("FibuButton")->click();
    EXPECT_EQ(AllMessages().count(QString::fromUtf8(c.told)), 1) << AllMessages().toStdString();
    EXPECT_EQ(window.Client(), 0);
    EXPECT_EQ(window.ClientNameLabel()->text(), QStringLiteral("(nicht ausgewählt)"));
    EXPECT_EQ(window.VersionLabel()->isVisible(), c.library);
    EXPECT_FALSE(Child<QPushButton>("Button_Drucken")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("SBMandant")->isEnabled());
    EXPECT_TRUE(Child<QWidget>("ButtonBar")->isEnabled());

    // Reached all the same, the print runs only after a client was chosen.
    messages_->Clear();
    // The handler is called directly because the button is disabled. Even then nothing is printed
    // or marked; the request for a client comes first.
    window.Button_DruckenClick();
    EXPECT_TRUE(runs_.empty());
    EXPECT_TRUE(AllMessages().startsWith(QStringLiteral("Bitte zuerst einen Mandanten wählen!")))
        << AllMessages().toStdString();
    EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-1")), 0);

    // The second click takes the tick out again. Without the hand-over to the accounting program
    // no client is needed, so printing becomes available.
    Child<QCheckBox>("FibuButton")->click();
    EXPECT_TRUE(Child<QPushButton>("Button_Drucken")->isEnabled());
    window_.reset();
  }
}

// Two entries go to print: R-1 can be booked, R-2 cannot. The test follows both through the
// preview, the print, the booking table, the marks and the window that lists refusals.
TEST_F(JournalWindowTest, ThePrintBooksIntoTheChosenClientAndListsWhatWasRefused) {
  receivables_test::LedgerRoot ledger;
  ledger.rootDir_ = Root();
  ledger.InstallLedger();
  Customer();
  Entry(QStringLiteral("R-1"));
  // A revenue account the booking record cannot hold whole: the library never sees it.
  const uint32_t refused = Entry(QStringLiteral("R-2"));
  // Loads the stored record again before changing it, so the update alters the revenue account and
  // keeps the other fields.
  journal_->SetPosition(refused);
  ASSERT_EQ(journal_->GetDirect(), 0);
  journal_->SetFieldValue("Erloeskonto", int64_t(123456789));
  ASSERT_EQ(journal_->Update(), 0);

  // The print's own dialogs come before the hint window, which a modal one would block.
  struct TellingOutput : print::TReportOutput {
    print::TReportOutput& output;
    std::function<void()> printing;
    explicit TellingOutput(print::TReportOutput& o) : output(o) {}
    void Preview(const print::TReportPages& p, const print::TPreviewOptions& o) override {
      output.Preview(p, o);
    }
    void Print(const print::TReportPages& p) override {
      // The callback runs before the output is passed on, so it sees the state at the moment
      // printing starts. It has to be set by then, because calling an empty std::function throws;
      // the preview does not need it.
      printing();
      output.Print(p);
    }
  } telling(output_);
  // This has to come before Open, which copies the pointer into the window's services.
  output_used_ = &telling;
  bool hintBeforePrint = false;
  TREC_Journal& window = Open();
  telling.printing = [&] { hintBeforePrint = window.RefusalWindow() != nullptr; };
  // The program's client is confirmed by the library without its dialog.
  Child<QCheckBox>("FibuButton")->click();
  EXPECT_EQ(window.Client(), 1);
  EXPECT_EQ(window.ClientNumberLabel()->text(), QStringLiteral("1"));
  EXPECT_EQ(window.ClientNameLabel()->text(), QStringLiteral("Musterbau GmbH"));
  EXPECT_EQ(window.VersionLabel()->text(), QStringLiteral("98"));
  EXPECT_TRUE(Child<QPushButton>("Button_Drucken")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("SBMandant")->isEnabled());
  // The chooser is put in place only after the client was confirmed, so the checks above cannot
  // depend on an answer from it. The preview must then leave its caption empty.
  ledger.InstallChooser();

  // The preview books nothing and asks for no batch.
  Click("Button_Anzeigen");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(hints_.isEmpty());
  EXPECT_TRUE(ledger.chooser_.caption.isEmpty());
  EXPECT_EQ(Marks("FMerk").at(QStringLiteral("R-1")), 0);

  // The first choice of each dialog: the revenue account when the firm has none, batch 1.
  ledger.chooser_.answers = {0, 0, 0};
  Click("Button_Drucken");
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_TRUE(hints_.contains(QStringLiteral("Wählen Sie den gewünschten Buchungsstapel!")));
  EXPECT_EQ(ledger.Exec("SELECT document_number, batch FROM bookings"),
            QStringList{QStringLiteral("R-1|1")});
  // The refused entry keeps its mark at 0 and therefore still counts as not handed over, while the
  // booked one gets 255.
  EXPECT_EQ(Marks("FMerk"), (std::map<QString, int64_t>{{"R-1", 255}, {"R-2", 0}}));
  // The list of refusals did not exist while the output was printing, but it is there and visible
  // once the click has returned.
  EXPECT_FALSE(hintBeforePrint);
  TInfo* info = window.RefusalWindow();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->InfoBox->toPlainText(),
            QStringLiteral("Von der Ledgra abgelehnte Buchungen:\nBeleg R-2: Unzulässiges "
                           "Gegenkonto"));
}

}  // namespace
