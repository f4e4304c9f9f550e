// The printer page of the firm window offscreen over a table file in a temporary settings folder
// and a fixed set of printers: the rows built from the file (a missing printer red, the problem
// count), a printer's papers and trays read into a row and the entry's values written back, a row
// written when it is left (and kept as stored while its printer is missing), "Neu" with one and
// several names, "Löschen" confirmed and cancelled, the import, the text export, the read-only
// right, and the chooser "Drucker-Formularzuordnung".
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "MessageService.h"
#include "masterdata/core/FormPrinterTable.h"
#include "masterdata/forms/DrFoPanel.h"
#include "masterdata/forms/FIRDrFoAnlage.h"
#include "masterdata/forms/FirmPrinterPage.h"
#include "report/core/PrinterCapabilities.h"

namespace {

using masterdata::PaperIndexName;
using masterdata::TFormPrinterEntry;
using masterdata::TFormPrinterOwner;
using masterdata::TGetFormularPrinter;
using masterdata::TPrinterCapabilitySet;
using masterdata::TPrinterTrayInfo;

// FakePrinters installs the first three names and leaves kGone out, so an entry naming kGone
// behaves like one whose printer has been removed from the computer.
const QString kLaser = QStringLiteral("Laser Buero");
const QString kInk = QStringLiteral("Tinte Lager");
const QString kWide = QStringLiteral("Grossformat");
const QString kGone = QStringLiteral("Verschwunden");

// Windows paper codes.
constexpr int kLetter = 1, kLegal = 5, kA4 = 9, kA5 = 11;

// The printers keep the order of the add calls, which makes kLaser index 0; the tests rely on that
// when they check a row's printer index.
class FakePrinters : public masterdata::TPrinterCapabilities {
 public:
  FakePrinters() {
    addSet(kLaser,
           {{kA4, kA5, kLetter}, kA4, {{1, "Fach 1"}, {2, "Fach 2"}, {3, "Manuelle Zufuhr"}}});
    // A Letter default reads as "automatisch"; a driver code above 300 reads as 0.
    addSet(kInk, {{kLetter, kA4, kLegal}, kLetter, {{1, "Oberer Schacht"}, {301, "Sonderfach"}}});
    // Seventy trays with codes 1 to 70 exceed the 65 a row lists, so code 65 is the last one that
    // can be selected and 66 to 70 fall off the end.
    TPrinterCapabilitySet wide{{kA4}, kA4, {}};
    for (int code = 1; code <= 70; ++code)
      wide.trays.push_back({code, QStringLiteral("Rolle %1").arg(code)});
    add(kWide, wide);
  }
  QStringList Printers() const override {
    QStringList names;
    for (const auto& [name, set] : printers_) names << name;
    return names;
  }
  QString DefaultPrinter() const override { return kLaser; }
  // The comparison is case sensitive and an unknown name gives an empty set. A stored "laser
  // buero" therefore gets papers and trays only if the page looks up the installed spelling first.
  TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    for (const auto& [name, set] : printers_)
      if (name == printer) return set;
    return {};
  }

 private:
  // Tray names are plain UTF-8 literals here so that the sets can be written as nested braces;
  // addSet turns them into QString.
  struct Set {
    std::vector<int> papers;
    int current;
    std::vector<std::pair<int, const char*>> trays;
  };
  void addSet(const QString& name, const Set& s) {
    TPrinterCapabilitySet set{s.papers, s.current, {}};
    for (const auto& [code, tray] : s.trays) set.trays.push_back({code, QString::fromUtf8(tray)});
    add(name, set);
  }
  void add(const QString& name, const TPrinterCapabilitySet& set) {
    printers_.emplace_back(name, set);
  }
  // A vector of pairs rather than a map, because a map would sort the names and shift the indexes
  // the tests expect.
  std::vector<std::pair<QString, TPrinterCapabilitySet>> printers_;
};

// A message service that also runs a probe when a question is asked (what the page shows then).
class ProbingMessages : public RecordingMessageService {
 public:
  // Runs inside Ask, before the answer is given, so a test can look at the page while the question
  // is still open. Tests that need no probe leave it empty.
  std::function<void()> onAsk;
  MessageAnswer Ask(MessageKind kind, const QString& caption, const QString& text,
                    MessageButtons buttons, MessageAnswer preset) override {
    // Calling an empty std::function throws, hence the check.
    if (onAsk) onAsk();
    return RecordingMessageService::Ask(kind, caption, text, buttons, preset);
  }
};

// Copies the whole table for comparison. The table counts from 1, so the loop runs from 1 to
// Count() inclusive.
std::vector<TFormPrinterEntry> Entries(const TGetFormularPrinter& table) {
  std::vector<TFormPrinterEntry> entries;
  for (int index = 1; index <= table.Count(); ++index) {
    TFormPrinterEntry e;
    table.GetEntryByIndex(index, e);
    entries.push_back(e);
  }
  return entries;
}

QStringList Names(const std::vector<TFormPrinterEntry>& entries) {
  QStringList names;
  for (const TFormPrinterEntry& e : entries) names << e.FormName;
  return names;
}

// Reads the colour a row has set in its palette instead of grabbing pixels, so the check does not
// depend on the style that paints it.
QColor Background(const TDrFoPanel* row) {
  return row->palette().color(QPalette::Window);
}
// Background of the row that holds the focus. These two are functions and not constants because
// the application palette should be read once QApplication is running, not during static
// initialisation.
QColor Entered() {
  return QApplication::palette().color(QPalette::ToolTipBase);
}
// Background of a row without the focus, both before its first visit and after it has been left.
QColor Left() {
  return QApplication::palette().color(QPalette::Button);
}

QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Each test gets a fresh fixture and with it an empty settings folder. The usual course is Store,
// Open, then Enter, change and Leave on a row, and finally a look at page.Table() for the state in
// memory or at OnFile() for what was saved.
class FirmPrinterPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(settings_.isValid());
    auto messages = std::make_unique<ProbingMessages>();
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It is
    // valid as long as the service stays installed, that is until TearDown.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    // The trailing slash is needed: the table's file name follows the folder directly, as in the
    // path the import test expects.
    owner_.settingsDir = settings_.path() + u'/';
    owner_.login = QStringLiteral("Test");
    owner_.computer = QStringLiteral("WERKSTATT1");
  }
  void TearDown() override {
    // The window goes first because the page saves its table when it is destroyed, and that should
    // still happen with the recording message service in place.
    host_.reset();
    SetMessageService(nullptr);
  }

  // The lambda holds its own shared_ptr to the printers, so a table may call it without depending
  // on the fixture's member.
  TGetFormularPrinter::TPrinterList PrinterList() const {
    return [printers = printers_] { return printers->Printers(); };
  }

  // The table file as another firm window left it.
  void Store(const std::vector<TFormPrinterEntry>& entries) {
    // Uses the same owner as the page, so both work on the same file. AddEntry gets -1 as printer
    // index whatever the entry says, which is why the 0 in the third place of the stored entries
    // has no effect.
    TGetFormularPrinter table(owner_, PrinterList(), CurrentMessageService());
    for (const TFormPrinterEntry& e : entries)
      table.AddEntry(e.FormName, e.PrinterName, -1, e.PaperSize, e.Bin1, e.Bin2, e.Duplicates);
    ASSERT_TRUE(table.SaveToFile());
  }
  // One entry for each case: Angebot has an installed printer spelt in lower case with its own
  // paper and trays, Rechnung has a printer that is gone, and Mahnung has zero for paper and
  // trays. Opening the page on it reports one problem, so tests that compare messages call Clear
  // first.
  void StoreThree() {
    Store({{"Angebot", "laser buero", 0, 11, 2, 3, 2},
           {"Rechnung", kGone, 0, 9, 2, 0, 3},
           {"Mahnung", kInk, 0, 0, 0, 0, 1}});
  }

  // What the file holds now.
  std::vector<TFormPrinterEntry> OnFile() const {
    // Builds a new table from the file each time, so changes the page holds only in memory do not
    // show up here.
    return Entries(TGetFormularPrinter(owner_, PrinterList(), CurrentMessageService()));
  }

  // The lambdas capture this, so the page must be gone before the fixture is. The file choosers
  // and the clock are not set here; the import and export tests add their own.
  TFirmPrinterPageServices Services() {
    TFirmPrinterPageServices s;
    s.Owner = owner_;
    s.Printers = printers_;
    s.CurrentPrinter = [this] { return current_; };
    s.SetCurrentPrinter = [this](const QString& printer) { current_ = printer; };
    s.RootDir = settings_.path() + QStringLiteral("/root/");
    // Replaces the modal dialog: it hands back the prepared names and cursor entry at once, and
    // its return value says whether the choice was taken over.
    s.ChooseForms = [this](QWidget*, QStringList& names, QString& choice) {
      ++chooserRuns_;
      names = chosenNames_;
      choice = chosenCursor_;
      return chosenTakenOver_;
    };
    return s;
  }

  // The page in a window beside a field of its own, to leave the rows to.
  TFirmPrinterPage& Open(TFirmPrinterPageServices services) {
    host_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host_.get());
    page_ = new TFirmPrinterPage(std::move(services), host_.get());
    layout->addWidget(page_);
    elsewhere_ = new QLineEdit(host_.get());
    layout->addWidget(elsewhere_);
    host_->resize(900, 500);
    host_->show();
    // Widgets get the keyboard focus only in an active window. Without the activation and the
    // wait, Enter and Leave would cause no focus change and the rows would not be written.
    QApplication::setActiveWindow(host_.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // A second call adds no rows, so this is right whether or not showing the window has already
    // built them.
    page_->BuildOnce();
    return *page_;
  }
  TFirmPrinterPage& Open() { return Open(Services()); }

  void Close() {
    // Destroying the window destroys the page, which saves the table, the focused row included.
    // Row pointers taken before are invalid from here on.
    host_.reset();
    page_ = nullptr;
  }

  // Focus goes to a control inside the row, as with a mouse click; processing the events lets
  // queued reactions to the change run before the test looks at the result.
  void Enter(TDrFoPanel* row) {
    row->PrinterList()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  void Leave() {
    elsewhere_->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

  // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user, so
  // the signal is sent by hand. A failed ASSERT here leaves this helper but not the calling test.
  void Pick(TDrFoPanel* row, const QString& printer) {
    const int index = row->PrinterList()->findText(printer);
    ASSERT_GE(index, 0) << qPrintable(printer);
    row->PrinterList()->setCurrentIndex(index);
    emit row->PrinterList()->activated(index);
  }

  // Texts in the order they were shown since the last Clear, questions included.
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  // Declared before host_, so it is destroyed after it and the folder still exists whenever the
  // page saves.
  QTemporaryDir settings_;
  TFormPrinterOwner owner_;
  std::shared_ptr<FakePrinters> printers_ = std::make_shared<FakePrinters>();
  QString current_;
  ProbingMessages* messages_ = nullptr;
  std::unique_ptr<QWidget> host_;
  TFirmPrinterPage* page_ = nullptr;
  QLineEdit* elsewhere_ = nullptr;

  // What the replaced chooser returns: the selected names, the name under the cursor and whether
  // the choice was confirmed. chooserRuns_ counts its calls, so a test can show that it was not
  // opened at all.
  QStringList chosenNames_;
  QString chosenCursor_;
  bool chosenTakenOver_ = true;
  int chooserRuns_ = 0;
};

// The page appends the number of problems to this text; the tests do the same, for example with
// "2".
const QString kProblems = QStringLiteral(
    "Es wurde mindestens ein Problem festgestellt.\r\nBitte prüfen Sie die Formularzuordnungen "
    "und\r\nkorrigieren Sie diese gegebenenfalls.\r\n\r\nAnzahl der Probleme: ");

TEST_F(FirmPrinterPageTest, BuildsTheRowsFromTheFileWithAMissingPrinterInRed) {
  Store({{"Angebot", "laser buero", 0, 11, 2, 3, 2},
         {"Rechnung", kGone, 0, 9, 2, 0, 3},
         {"Mahnung", kInk, 0, 0, 0, 0, 1},
         {"Lieferschein", QStringLiteral("Alter Drucker"), 0, 9, 1, 1, 1}});
  TFirmPrinterPage& page = Open();

  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("HeaderText"))->text(),
            "Definieren Sie Druckereinstellungen für Formulare. Diese gelten pro Rechner, "
            "Mandant, Firma und Benutzer.");
  EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("ConfigInfo"))->text(),
            "PC: WERKSTATT1 / Login: Test / Mandant: Standard / Firma: 1");
  QStringList columns;
  for (QLabel* label :
       page.findChild<QWidget*>(QStringLiteral("ColumnHeader"))->findChildren<QLabel*>())
    columns << label->text();
  EXPECT_EQ(columns, (QStringList{"Formular", "Drucker", "Papiergröße", "1. Seite",
                                  "folgende Seiten", "Kopien"}));

  ASSERT_EQ(page.Rows().size(), 4u);
  QStringList captions;
  for (const TDrFoPanel* row : page.Rows()) captions << row->FormName();
  EXPECT_EQ(captions, (QStringList{"Angebot", "Rechnung", "Mahnung", "Lieferschein"}));

  // Stored in lower case, found in mixed case; paper and trays as stored.
  const TDrFoPanel* offer = page.Row(QStringLiteral("Angebot"));
  EXPECT_EQ(offer->Printers(), kLaser);
  // The index comes from the installed list, where kLaser stands first, and not from the file,
  // which was written with -1.
  EXPECT_EQ(offer->PrinterIndex(), 0);
  EXPECT_EQ(offer->PaperList()->currentText(), "A5 148 x 210 mm");
  EXPECT_EQ(offer->Bin1List()->currentText(), "Fach 2");
  EXPECT_EQ(offer->Bin2List()->currentText(), "Manuelle Zufuhr");
  EXPECT_EQ(offer->Duplicates(), 2);
  EXPECT_EQ(offer->palette().color(QPalette::WindowText),
            QApplication::palette().color(QPalette::WindowText));

  const TDrFoPanel* invoice = page.Row(QStringLiteral("Rechnung"));
  EXPECT_EQ(invoice->Printers(), "");
  EXPECT_EQ(invoice->PrinterIndex(), -1);
  EXPECT_EQ(invoice->PrinterList()->currentIndex(), -1);
  // The list has no item for a printer that is gone, so nothing is selected and Printers() is
  // empty. The stored name appears as placeholder text, which has a palette role of its own and
  // must be turned red separately.
  EXPECT_EQ(invoice->PrinterList()->placeholderText(), kGone);
  EXPECT_EQ(invoice->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(invoice->palette().color(QPalette::PlaceholderText), QColor(Qt::red));

  // A stored tray 0 is applied as tray 1.
  const TDrFoPanel* dunning = page.Row(QStringLiteral("Mahnung"));
  EXPECT_EQ(dunning->Bin1List()->currentText(), "Oberer Schacht");
  EXPECT_EQ(dunning->Bin1(), 1);

  // Rechnung and Lieferschein name printers that are not installed, which makes 2. The different
  // spelling in Angebot and the zeros in Mahnung are not counted as problems.
  EXPECT_EQ(Texts(), QStringList{kProblems + QStringLiteral("2")});

  // Only the first showing builds.
  page.BuildOnce();
  EXPECT_EQ(page.Rows().size(), 4u);
}

TEST_F(FirmPrinterPageTest, NoFileShowsNoRowsAndNoMessage) {
  TFirmPrinterPage& page = Open();
  EXPECT_TRUE(page.Rows().empty());
  EXPECT_TRUE(Texts().isEmpty());
  // QFile reports size 0 for a file that does not exist, so this holds as long as opening the page
  // writes no content.
  EXPECT_EQ(QFile(page.Table().FileName()).size(), 0);
}

TEST_F(FirmPrinterPageTest, ReadsAPrintersPapersAndTraysIntoANewRow) {
  struct Case {
    QString formName;
    QString current;  // the application's current printer
    QString printer;
    QStringList papers;
    QString paper;  // the default paper shown
    int paperSize;
    QStringList trays;
  };
  // The papers are expected in the order the printer reports them, not sorted. For kInk the list
  // still contains Letter, but as the default paper it is shown as "automatisch" and read as 0.
  const Case cases[] = {
      {"Angebot",
       kLaser,
       kLaser,
       {"A4 210 x 297 mm", "A5 148 x 210 mm", "Letter 8 1/2 x 11 in"},
       "A4 210 x 297 mm",
       9,
       {"Fach 1", "Fach 2", "Manuelle Zufuhr"}},
      {"Auftrag",
       kInk,
       kInk,
       {"Letter 8 1/2 x 11 in", "A4 210 x 297 mm", "Legal 8 1/2 x 14 in"},
       "automatisch",
       0,
       {"Oberer Schacht", "Sonderfach"}},
      // Not among the printers: the default one.
      {"Gutschrift",
       "PDF-Drucker",
       kLaser,
       {"A4 210 x 297 mm", "A5 148 x 210 mm", "Letter 8 1/2 x 11 in"},
       "A4 210 x 297 mm",
       9,
       {"Fach 1", "Fach 2", "Manuelle Zufuhr"}},
  };
  TFirmPrinterPage& page = Open();
  for (const Case& c : cases) {
    // Has to be set before Neu, because a new row starts with the application's current printer.
    current_ = c.current;
    chosenNames_ = {c.formName};
    chosenCursor_ = c.formName;
    page.Neu();
    const TDrFoPanel* row = page.Row(c.formName);
    ASSERT_TRUE(row) << qPrintable(c.formName);
    EXPECT_EQ(row->Printers(), c.printer);
    EXPECT_EQ(Items(row->PaperList()), c.papers) << qPrintable(c.printer);
    EXPECT_EQ(row->TextRow().paper, c.paper);
    EXPECT_EQ(row->PaperSize(), c.paperSize) << qPrintable(c.printer);
    EXPECT_EQ(Items(row->Bin1List()), c.trays);
    EXPECT_EQ(Items(row->Bin2List()), c.trays);
    EXPECT_EQ(row->Bin1List()->currentIndex(), 0);
    EXPECT_EQ(row->Bin2List()->currentIndex(), 0);
    EXPECT_EQ(row->Bin1(), 1);
    EXPECT_EQ(row->Duplicates(), 1);
    // The printer used is also made the current one. In the third case "PDF-Drucker" is not
    // installed, so the row falls back to kLaser and current_ changes with it.
    EXPECT_EQ(current_, c.printer);
  }
}

TEST_F(FirmPrinterPageTest, TrayCodesAreReadAndAppliedByTheirRules) {
  // The wide entry asks for tray 65, the last one listed, and tray 70, which lies beyond the list.
  Store({{"Angebot", kInk, 0, 0, 0, 0, 1}, {"Auftrag", kWide, 0, 9, 65, 70, 1}});
  TFirmPrinterPage& page = Open();
  TDrFoPanel* ink = page.Row(QStringLiteral("Angebot"));
  // A driver code of 301 or more reads as 0.
  ink->Bin2List()->setCurrentIndex(1);
  EXPECT_EQ(ink->Bin2(), 0);
  // A code no tray has leaves the selection.
  ink->SetBin1(7);
  EXPECT_EQ(ink->Bin1List()->currentIndex(), 0);
  // Nothing selected reads as 0.
  ink->Bin1List()->setCurrentIndex(-1);
  EXPECT_EQ(ink->Bin1(), 0);

  // More than 65 trays: the first 65 are listed, a later code selects nothing new.
  TDrFoPanel* wide = page.Row(QStringLiteral("Auftrag"));
  EXPECT_EQ(wide->Bin1List()->count(), TDrFoPanel::kMaxTrays);
  EXPECT_EQ(wide->Bin1(), 65);
  EXPECT_EQ(wide->Bin2List()->currentIndex(), 0);
  // Code 70 is not in the list, so the selection stays on the first tray and the stored 70 reads
  // back as 1.
  EXPECT_EQ(wide->Bin2(), 1);
}

TEST_F(FirmPrinterPageTest, PickingAnotherPrinterReadsItsCapabilities) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  TDrFoPanel* invoice = page.Row(QStringLiteral("Rechnung"));
  // The row must have the focus first, since it is leaving the row that writes the new printer to
  // the table.
  Enter(invoice);
  Pick(invoice, kInk);
  EXPECT_EQ(current_, kInk);
  EXPECT_EQ(invoice->Printers(), kInk);
  EXPECT_EQ(Items(invoice->Bin1List()), (QStringList{"Oberer Schacht", "Sonderfach"}));
  // Letter is the default paper of kInk, so the row reads 0 although the entry was stored with
  // paper 9.
  EXPECT_EQ(invoice->PaperSize(), 0);
  EXPECT_EQ(invoice->palette().color(QPalette::WindowText),
            QApplication::palette().color(QPalette::WindowText));
  invoice->SetDuplicates(4);
  Leave();
  TFormPrinterEntry e;
  page.Table().GetFormEntry(QStringLiteral("Rechnung"), e);
  // With an installed printer picked, the row no longer counts as missing and its new values
  // replace the stored kGone entry completely.
  EXPECT_EQ(e.PrinterName, kInk);
  EXPECT_EQ(e.PaperSize, 0);
  EXPECT_EQ(e.Bin1, 1);
  EXPECT_EQ(e.Duplicates, 4);
}

TEST_F(FirmPrinterPageTest, LeavingARowWritesItAndADeletedRowWritesNothing) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  TDrFoPanel* offer = page.Row(QStringLiteral("Angebot"));
  EXPECT_EQ(Background(offer), Left());
  Enter(offer);
  EXPECT_TRUE(offer->HasFocus());
  EXPECT_EQ(Background(offer), Entered());
  // Selects A4 by its displayed name, as the position in the list depends on the printer.
  offer->PaperList()->setCurrentIndex(offer->PaperList()->findText(PaperIndexName(9)));
  offer->Bin1List()->setCurrentIndex(0);
  offer->SetDuplicates(5);

  // Moving inside the row does not leave it.
  offer->Copies()->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  TFormPrinterEntry e;
  page.Table().GetFormEntry(QStringLiteral("Angebot"), e);
  // The table still has the 2 from the file although the row shows 5, because the focus only moved
  // from one control of the row to another.
  EXPECT_EQ(e.Duplicates, 2);

  Leave();
  EXPECT_FALSE(offer->HasFocus());
  EXPECT_EQ(Background(offer), Left());
  page.Table().GetFormEntry(QStringLiteral("Angebot"), e);
  // The printer is now written in its installed spelling with its index 0. Paper 9, tray 1 and 5
  // copies are the changes made above; the second tray keeps its stored 3.
  EXPECT_EQ(e, (TFormPrinterEntry{"Angebot", kLaser, 0, 9, 1, 3, 5}));

  // The row of a missing printer, visited, keeps what was stored; only its copies are taken.
  TDrFoPanel* invoice = page.Row(QStringLiteral("Rechnung"));
  Enter(invoice);
  invoice->SetDuplicates(6);
  Leave();
  page.Table().GetFormEntry(QStringLiteral("Rechnung"), e);
  // The lists of this row are empty, so reading them back would wipe printer, paper and tray. The
  // entry keeps kGone, paper 9 and tray 2; just the copies change from 3 to 6.
  EXPECT_EQ(e, (TFormPrinterEntry{"Rechnung", kGone, -1, 9, 2, 0, 6}));

  TDrFoPanel* dunning = page.Row(QStringLiteral("Mahnung"));
  // A row marked as deleted must not write itself when it loses the focus, or it would bring back
  // an entry that is being removed. The 9 entered below is dropped.
  dunning->SetDeleted(true);
  Enter(dunning);
  dunning->SetDuplicates(9);
  Leave();
  page.Table().GetFormEntry(QStringLiteral("Mahnung"), e);
  EXPECT_EQ(e.Duplicates, 1);

  // Nothing of this reached the file yet; the page's end saves it, the focused row included.
  EXPECT_EQ(OnFile()[0].Duplicates, 2);
  Enter(offer);
  offer->SetDuplicates(7);
  Close();
  const std::vector<TFormPrinterEntry> saved = OnFile();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].Duplicates, 7);
  EXPECT_EQ(saved[1], (TFormPrinterEntry{"Rechnung", kGone, -1, 9, 2, 0, 6}));
  EXPECT_EQ(saved[2].Duplicates, 1);
}

TEST_F(FirmPrinterPageTest, NeuWithOneNameFocusesTheNewRow) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  // Drops the problem message from opening, so that Texts() below holds nothing but what Neu
  // reports.
  messages_->Clear();
  current_ = kInk;
  chosenNames_ = {QStringLiteral("Lieferschein")};
  chosenCursor_ = QStringLiteral("Lieferschein");
  page.Neu();
  QApplication::processEvents();
  ASSERT_EQ(page.Rows().size(), 4u);
  TDrFoPanel* row = page.Rows().back();
  EXPECT_EQ(row->FormName(), "Lieferschein");
  EXPECT_EQ(row->DataBase(), &page.Table());
  EXPECT_EQ(row->PrinterIndex(), -1);
  EXPECT_TRUE(row->HasFocus());
  EXPECT_EQ(Background(row), Entered());
  TFormPrinterEntry e;
  page.Table().GetFormEntry(QStringLiteral("Lieferschein"), e);
  // The entry exists as soon as the row does: the current printer kInk, paper 0 for its Letter
  // default, the first tray for both pages and one copy.
  EXPECT_EQ(e, (TFormPrinterEntry{"Lieferschein", kInk, -1, 0, 1, 1, 1}));

  // The name under the cursor counts when fewer than two were selected; an existing one is
  // refused.
  chosenNames_ = {};
  chosenCursor_ = QStringLiteral("Angebot");
  page.Neu();
  EXPECT_EQ(Texts(), QStringList{"Drucker-Formularzuordnung: Angebot schon angelegt!"});
  EXPECT_EQ(page.Rows().size(), 4u);

  // Gutschrift has no row yet and would be accepted, so the unchanged count shows that a cancelled
  // chooser is respected.
  chosenTakenOver_ = false;
  chosenCursor_ = QStringLiteral("Gutschrift");
  page.Neu();
  EXPECT_EQ(page.Rows().size(), 4u);
}

TEST_F(FirmPrinterPageTest, NeuWithSeveralNamesSkipsTheExistingOnes) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  messages_->Clear();
  // With several names no new row takes the focus; it stays on the row that had it, as checked
  // below.
  Enter(page.Row(QStringLiteral("Mahnung")));
  // Angebot stands in the middle on purpose: it is refused with a message, and Gutschrift after it
  // must still be added.
  chosenNames_ = {QStringLiteral("Auftrag"), QStringLiteral("Angebot"),
                  QStringLiteral("Gutschrift")};
  chosenCursor_ = QStringLiteral("Gutschrift");
  page.Neu();
  QApplication::processEvents();
  QStringList captions;
  for (const TDrFoPanel* row : page.Rows()) captions << row->FormName();
  EXPECT_EQ(captions, (QStringList{"Angebot", "Rechnung", "Mahnung", "Auftrag", "Gutschrift"}));
  EXPECT_EQ(Texts(), QStringList{"Drucker-Formularzuordnung: Angebot schon angelegt!"});
  EXPECT_TRUE(page.Row(QStringLiteral("Mahnung"))->HasFocus());
  EXPECT_FALSE(page.Row(QStringLiteral("Auftrag"))->HasFocus());
  // Never entered, they are kept all the same.
  Close();
  EXPECT_EQ(Names(OnFile()),
            (QStringList{"Angebot", "Rechnung", "Mahnung", "Auftrag", "Gutschrift"}));
}

TEST_F(FirmPrinterPageTest, NeuMakesNoRowBeyondTheTwentyFifth) {
  std::vector<TFormPrinterEntry> entries;
  // The loop ends one short of the limit with 24 entries. Of the two names chosen next, Auftrag
  // fills the last place and Gutschrift is refused with the message.
  for (int i = 1; i < TFirmPrinterPage::kMaxRows; ++i)
    entries.push_back({QStringLiteral("Formular%1").arg(i), kLaser, 0, 9, 1, 1, 1});
  Store(entries);
  TFirmPrinterPage& page = Open();
  const QString full = QStringLiteral("Es können höchstens 25 Formulare zugeordnet werden.");

  chosenNames_ = {QStringLiteral("Auftrag"), QStringLiteral("Gutschrift")};
  page.Neu();
  EXPECT_EQ(page.Rows().size(), 25u);
  EXPECT_EQ(page.Rows().back()->FormName(), "Auftrag");
  EXPECT_EQ(Texts(), QStringList{full});

  messages_->Clear();
  chooserRuns_ = 0;
  page.Neu();
  // With all places taken the message comes at once, before the chooser is opened.
  EXPECT_EQ(chooserRuns_, 0);
  EXPECT_EQ(page.Rows().size(), 25u);
  EXPECT_EQ(Texts(), QStringList{full});
  EXPECT_EQ(page.Table().Count(), 25);
}

TEST_F(FirmPrinterPageTest, LoeschenAsksAndDeletesTheFocusedRow) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  messages_->Clear();

  // No focused row: nothing is asked.
  page.Loeschen();
  EXPECT_TRUE(messages_->Messages().empty());

  TDrFoPanel* invoice = page.Row(QStringLiteral("Rechnung"));
  Enter(invoice);
  QColor whileAsked;
  // The row is red only while the question is open, so its colour has to be read from within Ask;
  // before and after the click it would show the focus colour.
  messages_->onAsk = [&] { whileAsked = Background(invoice); };
  // The answer must be queued before the click, because the click asks the question and handles
  // the answer before it returns.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  page.LoeschenButton()->click();
  EXPECT_EQ(whileAsked, QColor(Qt::red));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Soll die Druckerzuordnung gelöscht werden?\r\nFormular: Rechnung");
  EXPECT_EQ(page.Rows().size(), 3u);
  // Cancelling gives the row its focus colour back and leaves the focus where it was.
  EXPECT_EQ(Background(invoice), Entered());
  EXPECT_TRUE(invoice->HasFocus());

  // The probe reads the row through invoice, and that row is about to be deleted.
  messages_->onAsk = nullptr;
  messages_->QueueAnswer(MessageAnswer::Yes);
  page.LoeschenButton()->click();
  QApplication::processEvents();
  EXPECT_FALSE(page.Row(QStringLiteral("Rechnung")));
  EXPECT_EQ(Names(Entries(page.Table())), (QStringList{"Angebot", "Mahnung"}));
  // Saved at once.
  EXPECT_EQ(Names(OnFile()), (QStringList{"Angebot", "Mahnung"}));
  // The file has a fixed size whatever the number of entries; two remaining entries still fill it
  // completely.
  EXPECT_EQ(QFile(page.Table().FileName()).size(), TGetFormularPrinter::kFileSize);
}

TEST_F(FirmPrinterPageTest, ImportRebuildsTheRows) {
  StoreThree();
  // The name is made up of client, firm number and login: Filiale, 1 and Test.
  const QString other = settings_.path() + QStringLiteral("/Druck_Filiale_1_Test.DAT");
  {
    // Only the client differs from the page's owner. That is enough for a separate file, so saving
    // this table does not overwrite the one from StoreThree.
    TFormPrinterOwner branch = owner_;
    branch.client = QStringLiteral("Filiale");
    TGetFormularPrinter table(branch, PrinterList(), CurrentMessageService());
    table.AddEntry(QStringLiteral("Bestellung"), kInk, -1, 9, 1, 1, 2);
    table.AddEntry(QStringLiteral("Angebot"), kInk, -1, 9, 1, 1, 2);
    table.AddEntry(QStringLiteral("Gutschrift"), kGone, -1, 9, 1, 1, 2);
    ASSERT_TRUE(table.SaveToFile());
    ASSERT_EQ(table.FileName(), other);
  }
  TFirmPrinterPageServices services = Services();
  QStringList asked;
  // Still empty at the first trigger, which acts like a cancelled file dialog: nothing is imported
  // and no message appears.
  QString answer;
  services.ChooseImportFile = [&](QWidget*, const QString& title, const QString& folder,
                                  const QString& filter) {
    asked << title << folder << filter;
    return answer;
  };
  TFirmPrinterPage& page = Open(std::move(services));
  messages_->Clear();

  page.ImportAction()->trigger();
  EXPECT_EQ(asked, (QStringList{"Druckereinstellungen importieren", owner_.settingsDir,
                                "Druckereinstellungen (Druck*.dat);;Alle Dateien (*)"}));
  EXPECT_TRUE(messages_->Messages().empty());

  // A change in the focused row is kept through the rebuilding.
  Enter(page.Row(QStringLiteral("Angebot")));
  // The row keeps the focus, so this 8 is not in the table yet. The import has to take it over
  // before it discards the old rows.
  page.Row(QStringLiteral("Angebot"))->SetDuplicates(8);
  answer = other;
  page.ImportAction()->trigger();
  QApplication::processEvents();
  QStringList captions;
  for (const TDrFoPanel* row : page.Rows()) captions << row->FormName();
  // Imported entries follow the existing ones. Angebot exists already, so the page's own entry
  // stays and the imported one is skipped with a message.
  EXPECT_EQ(captions, (QStringList{"Angebot", "Rechnung", "Mahnung", "Bestellung", "Gutschrift"}));
  EXPECT_EQ(page.Row(QStringLiteral("Angebot"))->Duplicates(), 8);
  EXPECT_EQ(page.Row(QStringLiteral("Bestellung"))->Printers(), kInk);
  // The order matters: the refused form, the end of the import, then the check of the rebuilt
  // rows. The 2 stands for Rechnung and the imported Gutschrift, both on kGone.
  EXPECT_EQ(Texts(), (QStringList{"Das Formular \"Angebot\" existiert bereits.",
                                  "Importvorgang abgeschlossen.", kProblems + "2"}));
  // The page is still open, so the import itself has saved the table.
  EXPECT_EQ(Names(OnFile()), captions);
}

TEST_F(FirmPrinterPageTest, ExportWritesTheRowsAsText) {
  StoreThree();
  TFirmPrinterPageServices services = Services();
  QStringList asked;
  const QString path = settings_.path() + QStringLiteral("/drucker.txt");
  services.ChooseExportFile = [&](QWidget*, const QString& title, const QString& folder,
                                  const QString& filter) {
    asked << title << folder << filter;
    return path;
  };
  const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
  // A fixed time, since the export contains the time and could not be compared byte by byte
  // otherwise.
  services.Now = [now] { return now; };
  TFirmPrinterPage& page = Open(std::move(services));

  page.ExportAction()->trigger();
  EXPECT_EQ(asked, (QStringList{"Druckereinstellungen als Text speichern",
                                settings_.path() + QStringLiteral("/root/DATA/"),
                                "Textdateien (*.txt);;Alle Dateien (*)"}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Rechnung is exported with its stored printer and paper, but its trays stay empty because a
  // printer that is gone offers no names for them. Mahnung shows paper 0 as "automatisch" and its
  // zero trays as the first tray.
  const std::vector<masterdata::TFormPrinterTextRow> rows = {
      {"Angebot", kLaser, "A5 148 x 210 mm", "Fach 2", "Manuelle Zufuhr", 2},
      {"Rechnung", kGone, "A4 210 x 297 mm", "", "", 3},
      {"Mahnung", kInk, "automatisch", "Oberer Schacht", "Oberer Schacht", 1},
  };
  // The expected text comes from the same formatting function, so this checks the rows, the time
  // and the writing of the file, not the layout of the text.
  EXPECT_EQ(file.readAll(), masterdata::FormPrinterText(page.Table().ConfigInfo(), now, rows));
}

TEST_F(FirmPrinterPageTest, ReadOnlyDisablesNeuAndLoeschenButTheRowsStayEditable) {
  StoreThree();
  TFirmPrinterPage& page = Open();
  page.SetReadOnly(true);
  EXPECT_FALSE(page.NeuButton()->isEnabled());
  EXPECT_FALSE(page.LoeschenButton()->isEnabled());
  TDrFoPanel* offer = page.Row(QStringLiteral("Angebot"));
  EXPECT_TRUE(offer->PrinterList()->isEnabled());
  EXPECT_TRUE(offer->Copies()->isEnabled());
  // Goes the whole way from entering to closing, to show that changes to existing rows are also
  // saved while the page is read-only.
  Enter(offer);
  offer->SetDuplicates(3);
  Leave();
  Close();
  EXPECT_EQ(OnFile()[0].Duplicates, 3);
}

// ---------------------------------------------------------------- the chooser

TEST(FIRDrFoAnlageTest, TakesOverTheSelectedNamesInListOrderAndTheOneUnderTheCursor) {
  // The dialog keeps a reference to this list and fills it on confirming, so the list must outlive
  // the dialog.
  QStringList names;
  TFIRDrFoAnlage dialog(names);
  EXPECT_EQ(dialog.windowTitle(), "Drucker-Formularzuordnung");
  EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "Wählen Sie ein oder mehrere  Formulare.");
  QListWidget* box = dialog.FormBox();
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->item(i)->text();
  EXPECT_EQ(items, masterdata::FormPrinterKinds());
  dialog.show();
  // The clicks below need the positions of the items, which are reliable once the window has been
  // laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  auto* anlegen = dialog.findChild<QPushButton*>(QStringLiteral("Anlegen"));
  EXPECT_FALSE(anlegen->isEnabled());
  // Sends real mouse clicks, because the effect of the Ctrl key and the movement of the cursor are
  // what is tested. The item is scrolled into view first, or its rectangle could lie outside the
  // viewport and the click would miss.
  const auto click = [box](const char* name, Qt::KeyboardModifiers modifiers) {
    const QList<QListWidgetItem*> found = box->findItems(QLatin1String(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    box->scrollToItem(found[0]);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers,
                      box->visualItemRect(found[0]).center());
  };
  click("Rechnung", Qt::NoModifier);
  EXPECT_TRUE(anlegen->isEnabled());
  click("Angebot", Qt::ControlModifier);
  click("Mahnung", Qt::ControlModifier);
  click("Mahnung", Qt::ControlModifier);  // and off again; the cursor stays on it
  anlegen->click();
  EXPECT_TRUE(dialog.TakenOver());
  // Rechnung was clicked first, yet Angebot comes first here: the names follow the list and not
  // the order of the clicks.
  EXPECT_EQ(names, (QStringList{"Angebot", "Rechnung"}));
  // The cursor entry is reported even though it is no longer selected, so Choice() need not be one
  // of the names.
  EXPECT_EQ(dialog.Choice(), "Mahnung");
  EXPECT_FALSE(dialog.isVisible());
}

TEST(FIRDrFoAnlageTest, BeendenTakesNothingOver) {
  QStringList names;
  TFIRDrFoAnlage dialog(names);
  dialog.show();
  // An entry is selected first, so the empty list below shows that Beenden discards a selection
  // instead of just finding none.
  dialog.FormBox()->item(0)->setSelected(true);
  dialog.findChild<QPushButton*>(QStringLiteral("Beenden"))->click();
  EXPECT_FALSE(dialog.TakenOver());
  EXPECT_TRUE(names.isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
