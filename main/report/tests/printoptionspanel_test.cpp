// The print options panel offscreen on capability tables: how a printer's paper codes and tray
// numbers become the engine's indexes, the page range and collation controls, the hand-over to a
// report's printer settings, and printers that cannot be asked; then the settings panel of the
// receivables' forms: the forms' differences, the stored "Mahnung" assignment, the PDF printer
// and the `lp` jobs of the tray switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "WKComboBox.h"
#include "WKSpinEdit.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/WKLabel.h"
#include "report/forms/PrintOptionsPanel.h"
#include "report/forms/PrintSettingsPanel.h"

namespace {

using masterdata::TPrinterCapabilitySet;

// Stands in for the print system: the panel asks this table, so a test sets papers, trays and
// failures by filling fields. The order of the entries matters, because a printer's position in
// the list is the PrinterIndex the tests expect (Tinte 0, Laser 1).
class TablePrinters : public masterdata::TPrinterCapabilities {
 public:
  struct Printer {
    QString name;
    // Filled in the order paper codes, current paper code, trays as number and name. {{9, 11}, 9,
    // {{1, "Einzug"}}} is a device with two papers, paper 9 current and a single tray.
    TPrinterCapabilitySet set;
  };
  std::vector<Printer> printers;
  QString defaultPrinter;
  // Makes the list itself fail. It is separate from failFor because the panel has two queries that
  // can go wrong: with a failed list no printer is shown, with failed capabilities the names still
  // are.
  bool failList = false;
  QString failFor;  // the printer whose capabilities cannot be read

  QStringList Printers() const override {
    if (failList) throw std::runtime_error("Der Druckdienst antwortet nicht.");
    QStringList names;
    for (const Printer& p : printers) names << p.name;
    return names;
  }
  QString DefaultPrinter() const override { return defaultPrinter; }
  // The failure is tested before the search, so a printer can be in the list and still throw. A
  // name the table does not hold gives an empty set rather than an exception.
  TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    if (printer == failFor) throw std::runtime_error("Treiber nicht gefunden.");
    for (const Printer& p : printers)
      if (p.name == printer) return p.set;
    return {};
  }
};

// Collects the list entries only, not the text the box currently shows. The two can differ: a
// paper box may show "automatisch" while none of its entries has that text.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Sets up two printers and records messages instead of showing them. The tests change printers_
// first and then call Shown(), since the panel reads the capabilities when it is built and shown.
class PrintOptionsPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<RecordingMessageService>();
    // The raw pointer is taken before the service is moved away. It stays usable until TearDown
    // replaces the service, and the tests read the recorded messages through it.
    messages_ = owned.get();
    SetMessageService(std::move(owned));
    printers_.printers = {
        {"Tinte", {{9, 11}, 9, {{1, "Einzug"}}}},
        {"Laser", {{9, 1, 5}, 9, {{1, "Automatisch"}, {7, "Unterer Schacht"}, {400, "Fach 5"}}}},
    };
    printers_.defaultPrinter = QStringLiteral("Laser");
  }
  void TearDown() override {
    // The panel goes first, so that it never outlives the message service it may report to.
    panel_.reset();
    SetMessageService(nullptr);
  }

  // Builds and shows a fresh panel on the current table. The previous panel is destroyed by the
  // assignment, so a reference from an earlier call must not be used afterwards. printerList_ is
  // handed to each new panel and carries the current printer from one to the next.
  TPrintOptionsPanel& Shown() {
    panel_ = std::make_unique<TPrintOptionsPanel>(printers_, nullptr, &printerList_);
    // Set before Show(), which fills the type and location texts. For "Laser" the type becomes
    // "Laser PS", which shows that the printer's name reached the callback.
    panel_->PrinterDetails = [](const QString& printer) {
      return TPrintOptionsPanel::TPrinterDetails{printer + QStringLiteral(" PS"),
                                                 QStringLiteral("Büro")};
    };
    panel_->Show();
    return *panel_;
  }

  TablePrinters printers_;
  // Outlives the single panel: the printer chosen in one panel is the starting point of the next.
  print::TPrinters printerList_;
  std::unique_ptr<TPrintOptionsPanel> panel_;
  RecordingMessageService* messages_ = nullptr;
};

// Checks the way from device codes to the engine's paper index: the entries keep the device's
// order, and the shown text and the index must agree with each other.
TEST_F(PrintOptionsPanelTest, DevicePapersBecomeEngineIndexes) {
  const QString a4 = QStringLiteral("A4 210 x 297 mm");
  const QString letter = QStringLiteral("Letter 8 1/2 x 11 in");
  const QString automatic = QStringLiteral("automatisch");
  // Each row gives the device's codes and current code, then the expected entries, shown text and
  // index. With {9, 300} the unknown code 300 is listed as "automatisch" and also takes the
  // selection to index 0, although A4 is current. Code 256 is known to the engine, so there A4
  // stays selected with index 9.
  const struct {
    const char* name;
    std::vector<int> codes;
    int current;
    QStringList items;
    QString shown;
    int index;
  } cases[] = {
      {"A4 by default", {9, 1, 11}, 9, {a4, letter, "A5 148 x 210 mm"}, a4, 9},
      // Entry 0 carries code 1 as well and is found first.
      {"Letter by default", {1, 9}, 1, {letter, a4}, automatic, 0},
      {"a code the engine lacks", {9, 300}, 9, {a4, automatic}, automatic, 0},
      {"the custom size is listed", {9, 256}, 9, {a4, "Custom Size"}, a4, 9},
      {"a current paper the device does not know", {9}, 0, {a4}, automatic, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the whole table for the row. The printer keeps the name of the default printer, so
    // the panel selects it in every round.
    printers_.printers = {{"Laser", {c.codes, c.current, {}}}};
    TPrintOptionsPanel& panel = Shown();
    EXPECT_EQ(Items(panel.PaperSizeBox()), c.items);
    EXPECT_EQ(panel.PaperSizeBox()->currentText(), c.shown);
    EXPECT_EQ(panel.Settings().PaperSize, c.index);
  }

  // Choosing a size by name takes its index.
  printers_.printers = {{"Laser", {{9, 1, 11}, 9, {}}}};
  TPrintOptionsPanel& panel = Shown();
  // Entry 2 of the codes {9, 1, 11} is A5, so the index becomes 11: the engine's number, not the
  // position in the box.
  panel.PaperSizeBox()->setCurrentIndex(2);
  EXPECT_EQ(panel.Settings().PaperSize, 11);
}

// Tray numbers are not positions either: number 1 becomes engine tray 0, 7 stays 7 and 400 has no
// counterpart. The boxes still list all three, so the panel must keep the numbers beside the
// names.
TEST_F(PrintOptionsPanelTest, TrayNumbersBecomeEngineTrayIndexes) {
  TPrintOptionsPanel& panel = Shown();
  ASSERT_EQ(panel.Printers(), (QStringList{"Tinte", "Laser"}));
  ASSERT_EQ(panel.PrintersBox()->currentText(), "Laser");
  EXPECT_EQ(Items(panel.Schacht1Box()), (QStringList{"Automatisch", "Unterer Schacht", "Fach 5"}));
  EXPECT_EQ(Items(panel.Schacht2Box()), Items(panel.Schacht1Box()));
  EXPECT_EQ(panel.TrayNumbers(), (std::vector<int>{1, 7, 400}));
  // The first entries: tray 1 is engine tray 0.
  EXPECT_EQ(panel.Settings().OutputBin, 0);
  EXPECT_EQ(panel.Settings().FirstPageBin, 0);
  EXPECT_EQ(panel.Settings().FollowingPagesBin, 0);

  // The second box is changed first, to show that the following pages' tray is set independently
  // of the first page's.
  panel.Schacht2Box()->setCurrentIndex(1);
  EXPECT_EQ(panel.Settings().FollowingPagesBin, 7);
  panel.Schacht1Box()->setCurrentIndex(1);
  EXPECT_EQ(panel.Settings().FirstPageBin, 7);
  // Tray 400 has no engine index: the choice changes nothing.
  panel.Schacht1Box()->setCurrentIndex(2);
  // Both settings hold 7 from the steps before, so an unwanted reset to 0 would show up here.
  panel.Schacht2Box()->setCurrentIndex(2);
  EXPECT_EQ(panel.Settings().FirstPageBin, 7);
  EXPECT_EQ(panel.Settings().FollowingPagesBin, 7);
  // The output tray stays the one the set-up chose.
  EXPECT_EQ(panel.Settings().OutputBin, 0);
}

// Follows a printer change through everything that depends on it: index, texts, papers, trays and
// the shared current printer.
TEST_F(PrintOptionsPanelTest, ThePrinterChoiceRebuildsPapersAndTraysAndBecomesCurrent) {
  TPrintOptionsPanel& panel = Shown();
  EXPECT_EQ(panel.Settings().PrinterIndex, 1);
  EXPECT_EQ(panel.StatusText()->text(), "Laser");
  EXPECT_EQ(panel.TypeText()->text(), "Laser PS");
  EXPECT_EQ(panel.StandortText()->text(), QStringLiteral("Büro"));

  panel.PrintersBox()->setCurrentIndex(0);
  EXPECT_EQ(panel.Settings().PrinterIndex, 0);
  EXPECT_EQ(printerList_.current, "Tinte");
  EXPECT_EQ(panel.StatusText()->text(), "Tinte");
  EXPECT_EQ(Items(panel.PaperSizeBox()), (QStringList{"A4 210 x 297 mm", "A5 148 x 210 mm"}));
  EXPECT_EQ(Items(panel.Schacht1Box()), QStringList{"Einzug"});

  // The program's current printer is the engine's at the next show.
  TPrintOptionsPanel& again = Shown();
  // The table's default printer is still Laser, so this shows that the current printer in
  // printerList_ takes precedence over the default.
  EXPECT_EQ(again.PrintersBox()->currentText(), "Tinte");
  EXPECT_EQ(again.Settings().PrinterIndex, 0);
}

// The two check boxes act as one switch, and each click on either must flip both. The range 1 to
// 9999 stands for all pages; the fields keep their own values meanwhile.
TEST_F(PrintOptionsPanelTest, PageRangeChecksMirrorEachOther) {
  TPrintOptionsPanel& panel = Shown();
  EXPECT_TRUE(panel.AllPageChecked()->isChecked());
  EXPECT_FALSE(panel.FromtoChecked()->isChecked());
  EXPECT_FALSE(panel.FromPageSpin()->isEnabled());
  EXPECT_FALSE(panel.ToPageSpin()->isEnabled());
  EXPECT_EQ(panel.Settings().FirstPage, 1);
  EXPECT_EQ(panel.Settings().LastPage, 9999);

  // Off "Alle": the pages come from the fields (1 to 99 at first).
  panel.AllPageChecked()->click();
  EXPECT_TRUE(panel.FromtoChecked()->isChecked());
  EXPECT_TRUE(panel.FromPageSpin()->isEnabled());
  EXPECT_TRUE(panel.ToPageSpin()->isEnabled());
  EXPECT_EQ(panel.Settings().FirstPage, 1);
  EXPECT_EQ(panel.Settings().LastPage, 99);
  panel.FromPageSpin()->SetValue(3);
  panel.ToPageSpin()->SetValue(5);
  EXPECT_EQ(panel.Settings().FirstPage, 3);
  EXPECT_EQ(panel.Settings().LastPage, 5);

  // Off "Seiten": all pages again.
  panel.FromtoChecked()->click();
  EXPECT_TRUE(panel.AllPageChecked()->isChecked());
  EXPECT_FALSE(panel.FromPageSpin()->isEnabled());
  EXPECT_EQ(panel.Settings().FirstPage, 1);
  EXPECT_EQ(panel.Settings().LastPage, 9999);

  // On "Seiten" takes the fields as they stand.
  panel.FromtoChecked()->click();
  EXPECT_FALSE(panel.AllPageChecked()->isChecked());
  EXPECT_EQ(panel.Settings().FirstPage, 3);
  EXPECT_EQ(panel.Settings().LastPage, 5);
}

// Changes several controls and compares the report's settings as a whole, so a field that is
// missed or altered in the hand-over fails the test.
TEST_F(PrintOptionsPanelTest, CopiesAndCollationReachTheReport) {
  TPrintOptionsPanel& panel = Shown();
  // isVisibleTo() asks whether the image would be visible if the panel were, so the check does not
  // depend on the panel being on screen.
  EXPECT_FALSE(panel.SortImage2()->isVisibleTo(&panel));
  panel.ExSpinEdit()->SetValue(3);
  panel.SortBox()->click();
  EXPECT_TRUE(panel.SortImage2()->isVisibleTo(&panel));
  panel.Schacht2Box()->setCurrentIndex(1);
  panel.AllPageChecked()->click();
  panel.ToPageSpin()->SetValue(4);

  print::TWKLayoutForm form;
  print::TWKQuickRep& report = form.AddReport();
  panel.HandOver(report);
  print::TQRPrinterSettings expected;
  // Laser is the second printer. The first page comes from the untouched field, the last from the
  // field set to 4; paper 9 is the device's current one. Tray entry 1 of the second box has number
  // 7, while the other two trays keep engine tray 0.
  expected.PrinterIndex = 1;
  expected.FirstPage = 1;
  expected.LastPage = 4;
  expected.Copies = 3;
  expected.Collate = true;
  expected.PaperSize = 9;
  expected.OutputBin = 0;
  expected.FirstPageBin = 0;
  expected.FollowingPagesBin = 7;
  EXPECT_EQ(report.PrinterSettings, expected);

  panel.SortBox()->click();
  EXPECT_FALSE(panel.SortImage2()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.Settings().Collate);

  // Every show starts from the defaults.
  panel.Show();
  EXPECT_EQ(panel.Settings().Copies, 1);
  EXPECT_EQ(panel.ExSpinEdit()->Value(), 1);
  EXPECT_EQ(panel.Settings().LastPage, 9999);
  EXPECT_TRUE(panel.AllPageChecked()->isChecked());
}

// A failing query must not escape from Show(): the panel stays usable, leaves its boxes empty and
// reports once, whichever of the two queries failed.
TEST_F(PrintOptionsPanelTest, AFailingPrinterQueryLeavesTheBoxesEmptyWithOneMessage) {
  const struct {
    const char* name;
    bool failList;
    const char* failFor;
    QStringList listed;
  } cases[] = {
      {"the printer list", true, "", {}},
      {"the current printer's data", false, "Laser", {"Tinte", "Laser"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The recording service is shared by both rows, so without clearing the second row would count
    // the first row's message too.
    messages_->Clear();
    printers_.failList = c.failList;
    printers_.failFor = QString::fromUtf8(c.failFor);
    TPrintOptionsPanel& panel = Shown();
    EXPECT_EQ(Items(panel.PrintersBox()), c.listed);
    EXPECT_EQ(panel.PaperSizeBox()->count(), 0);
    EXPECT_TRUE(panel.PaperSizeBox()->currentText().isEmpty());
    EXPECT_EQ(panel.Schacht1Box()->count(), 0);
    EXPECT_EQ(panel.Schacht2Box()->count(), 0);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    // Only the beginning is compared, which leaves room for further text after the sentence.
    EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
        QStringLiteral("Die Druckerdaten können nicht ermittelt werden.")));
  }

  // Another printer that answers sets up as usual.
  TPrintOptionsPanel& panel = *panel_;
  // This is still the panel of the last row, and Laser still fails. Choosing Tinte fills the
  // boxes, and the message count stays at one because its query succeeds.
  panel.PrintersBox()->setCurrentIndex(0);
  EXPECT_EQ(Items(panel.PaperSizeBox()), (QStringList{"A4 210 x 297 mm", "A5 148 x 210 mm"}));
  EXPECT_EQ(messages_->Messages().size(), 1u);
}

// ---- The settings panel of the receivables' forms

class PrintSettingsPanelTest : public PrintOptionsPanelTest {
 protected:
  print::TPrintSettingsPanel& Shown(const print::TPrintSettingsForm& form) {
    print::TPrintSettingsServices services;
    services.capabilities = &printers_;
    services.printers = &printerList_;
    services.pdfPrinter = QStringLiteral("PDFCreator");
    // The tray and file callbacks read the fixture's fields when they are called, so a test may
    // still change trays_ or pdfFile_ after the panel is shown.
    services.trays = [this](const QString&) { return trays_; };
    services.askPdfFile = [this](const QString&) { return pdfFile_; };
    // Decided at the time of the call: assignment_ must be set or reset before Shown(). With no
    // assignment the service is left unset, and with one it answers for the name "Mahnung" alone.
    if (assignment_)
      services.assignment =
          [this](const QString& name) -> std::optional<masterdata::TPrinterAssignment> {
        if (name != u"Mahnung") return std::nullopt;
        return assignment_;
      };
    settingsPanel_ = std::make_unique<print::TPrintSettingsPanel>(form, services);
    settingsPanel_->Show();
    return *settingsPanel_;
  }
  void TearDown() override {
    // Destroyed before the base class removes the message service, for the same reason as panel_
    // there.
    settingsPanel_.reset();
    PrintOptionsPanelTest::TearDown();
  }

  std::vector<print::TPrinterTray> trays_;
  std::optional<masterdata::TPrinterAssignment> assignment_;
  QString pdfFile_;
  std::unique_ptr<print::TPrintSettingsPanel> settingsPanel_;
};

TEST_F(PrintSettingsPanelTest, TheFormsDifferInTraysFallbackAndRange) {
  // A4 is current; code 300 has no engine paper.
  printers_.printers = {{"Laser", {{9, 300}, 9, {{1, "Oben"}, {2, "Unten"}}}}};
  printers_.defaultPrinter = QStringLiteral("Laser");
  // The rows show how the forms treat a device with an unknown paper code: transfer and slip stay
  // on A4, dunning and list drop to "automatisch". Transfer has neither a second tray nor a page
  // range, so its pages stay 0 to 0; dunning has a range but starts with its fields locked.
  const struct {
    const char* name;
    print::TPrintSettingsForm form;
    const char* paper;
    int paperIndex;
    bool following;
    bool range;
    bool spinsEnabled;
    int first, last;
  } cases[] = {
      {"transfer", print::TransferPrintForm(), "A4 210 x 297 mm", 9, false, false, false, 0, 0},
      {"dunning", print::DunningPrintForm(), "automatisch", 0, true, true, false, 1, 9999},
      {"slip", print::SlipPrintForm(), "A4 210 x 297 mm", 9, true, true, true, 1, 9999},
      {"list", print::ListPrintForm(), "automatisch", 0, true, true, true, 1, 9999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    print::TPrintSettingsPanel& panel = Shown(c.form);
    // The PDF printer is not in the table; the panel appends it after the real printers.
    EXPECT_EQ(Items(panel.PrintersBox()), (QStringList{"Laser", "PDFCreator"}));
    EXPECT_FALSE(panel.PropertiesButton()->isVisibleTo(&panel));
    EXPECT_EQ(panel.PaperSizeBox()->currentText(), c.paper);
    EXPECT_EQ(panel.Settings().PaperSize, c.paperIndex);
    EXPECT_EQ(panel.Schacht2Box()->isVisibleTo(&panel), c.following);
    EXPECT_EQ(panel.AllPageChecked()->isVisibleTo(&panel), c.range);
    EXPECT_EQ(panel.FromPageSpin()->isEnabled(), c.spinsEnabled);
    EXPECT_EQ(panel.Settings().FirstPage, c.first);
    EXPECT_EQ(panel.Settings().LastPage, c.last);
    // Choosing the first page's tray moves the output tray with it.
    panel.Schacht1Box()->setCurrentIndex(1);
    // Entry 1 is tray number 2, which is engine tray 2 as well. Unlike in the options panel, the
    // output tray follows. The following pages stay at 0, the engine's value for tray number 1.
    EXPECT_EQ(panel.Settings().FirstPageBin, 2);
    EXPECT_EQ(panel.Settings().OutputBin, 2);
    EXPECT_EQ(panel.Settings().FollowingPagesBin, 0);
    // Where the spins start enabled, their edits set the range even while "Alle" is checked.
    // Without a range the spins set nothing.
    panel.ToPageSpin()->SetValue(5);
    // Slip and list expect 5, transfer expects 0. Dunning is left out: its fields are locked while
    // "Alle" is checked, and a value set from code says nothing about what a user could do there.
    if (c.spinsEnabled || !c.range) EXPECT_EQ(panel.Settings().LastPage, c.range ? 5 : 0);
    EXPECT_EQ(panel.DruckerWarnung() != nullptr, c.form.formPrinterName == u"Mahnung");
  }
}

// The assignment is applied when the panel is shown and takes precedence over the default printer.
// Later printer changes take back only its copies, not its paper or trays.
TEST_F(PrintSettingsPanelTest, TheMahnungAssignmentChoosesPrinterPaperTraysAndCopies) {
  printers_.printers = {
      {"Tinte", {{9, 11}, 9, {{1, "Einzug"}, {2, "Manuell"}}}},
      {"Laser", {{9}, 9, {{1, "Automatisch"}}}},
  };
  printers_.defaultPrinter = QStringLiteral("Laser");
  // The stored name is matched without regard to case.
  assignment_ = masterdata::TPrinterAssignment{QStringLiteral("TINTE"), 11, 2, 1, 3};
  print::TPrintSettingsPanel& panel = Shown(print::DunningPrintForm());
  EXPECT_EQ(panel.PrintersBox()->currentText(), QStringLiteral("Tinte"));
  EXPECT_EQ(printerList_.current, QStringLiteral("Tinte"));
  EXPECT_EQ(panel.PaperSizeBox()->currentText(), QStringLiteral("A5 148 x 210 mm"));
  EXPECT_EQ(panel.Settings().PaperSize, 11);
  EXPECT_EQ(panel.Schacht1Box()->currentText(), QStringLiteral("Manuell"));
  EXPECT_EQ(panel.Schacht2Box()->currentText(), QStringLiteral("Einzug"));
  EXPECT_EQ(panel.Settings().OutputBin, 2);
  EXPECT_EQ(panel.Settings().FirstPageBin, 2);
  EXPECT_EQ(panel.Settings().FollowingPagesBin, 0);
  EXPECT_EQ(panel.Settings().Copies, 3);
  EXPECT_EQ(panel.ExSpinEdit()->Value(), 3);
  EXPECT_EQ(panel.DruckerWarnung()->text(),
            QStringLiteral(" ACHTUNG: automatische Druckersteuerung eingeschaltet!"));
  EXPECT_EQ(panel.DruckerWarnung()->palette().color(QPalette::Window), QColor(255, 128, 128));

  // Another printer clears the warning; the assigned copies come back on every change.
  panel.ExSpinEdit()->SetValue(5);
  // Moves to Laser after the copies were raised to 5, so the 3 expected below can only come from
  // the assignment.
  panel.PrintersBox()->setCurrentIndex(1);
  EXPECT_TRUE(panel.DruckerWarnung()->text().isEmpty());
  EXPECT_EQ(panel.DruckerWarnung()->palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(panel.Settings().Copies, 3);
  // Back on the assigned printer the warning stays empty, and paper 9 instead of 11 shows that the
  // assignment is not applied a second time.
  panel.PrintersBox()->setCurrentIndex(0);
  EXPECT_TRUE(panel.DruckerWarnung()->text().isEmpty());
  // A printer change resets paper and trays to the printer's own.
  EXPECT_EQ(panel.Settings().PaperSize, 9);
  EXPECT_EQ(panel.Schacht1Box()->currentIndex(), 0);

  // Without an entry the panel starts on the current printer with an empty warning.
  assignment_.reset();
  print::TPrintSettingsPanel& plain = Shown(print::DunningPrintForm());
  EXPECT_EQ(plain.PrintersBox()->currentText(), QStringLiteral("Tinte"));
  EXPECT_TRUE(plain.DruckerWarnung()->text().isEmpty());
  EXPECT_EQ(plain.Settings().Copies, 1);
}

// Follows the tray choice from the boxes to the arguments of `lp`. One call can name only one
// input slot here, so differing trays need one job for page 1 and another for the rest.
TEST_F(PrintSettingsPanelTest, DifferingTraysPrintAsTwoLpJobs) {
  printers_.printers = {{"Laser", {{9}, 9, {{1, "Oben"}, {2, "Unten"}, {3, "Manuell"}}}}};
  // Pairs the slot name used by `lp` with the label, in the order of the tray numbers. Engine
  // trays 0, 2 and 3 lead to Upper, Lower and Manual.
  trays_ = {{"Upper", "Oben"}, {"Lower", "Unten"}, {"Manual", "Manuell"}};
  const QString file = QStringLiteral("/tmp/Druck.pdf");
  // Plans the jobs from the panel's settings at the moment of the call, so the same lambda serves
  // before and after the boxes change.
  const auto jobs = [&](const print::TPrintSettingsPanel& panel) {
    const print::TDocPrinterSettings lp = print::LpSettings(panel.Settings(), "Laser", trays_);
    return print::PlanLpJobs(lp, file, 4);
  };
  using Jobs = std::vector<QStringList>;

  print::TPrintSettingsPanel& panel = Shown(print::DunningPrintForm());
  // Both boxes start on the first tray, so a single job without a page list is enough.
  EXPECT_EQ(jobs(panel), (Jobs{{"-d", "Laser", "-n", "1", "-o", "InputSlot=Upper", file}}));
  // Entry 2 is tray 3 (Manual) for the first page, entry 1 is tray 2 (Lower) for the others. The
  // two copies are asked for in both jobs.
  panel.Schacht1Box()->setCurrentIndex(2);
  panel.Schacht2Box()->setCurrentIndex(1);
  panel.ExSpinEdit()->SetValue(2);
  EXPECT_EQ(jobs(panel),
            (Jobs{{"-d", "Laser", "-n", "2", "-o", "InputSlot=Manual", "-P", "1", file},
                  {"-d", "Laser", "-n", "2", "-o", "InputSlot=Lower", "-P", "2-", file}}));

  // What the report gets: the nine settings, "Sortierung" as collation.
  panel.SortBox()->click();
  // Switches from all pages to the fields, which still hold 1 and 99; that is why the last page
  // below is 99 and not 9999.
  panel.FromtoChecked()->click();
  print::TWKLayoutForm form;
  print::TWKQuickRep& report = form.AddReport();
  panel.ApplyPanelToReport(report);
  print::TQRPrinterSettings expected;
  expected.PrinterIndex = 0;
  expected.FirstPage = 1;
  expected.LastPage = 99;
  expected.Copies = 2;
  expected.Collate = true;
  expected.PaperSize = 9;
  expected.OutputBin = 3;
  expected.FirstPageBin = 3;
  expected.FollowingPagesBin = 2;
  EXPECT_EQ(report.PrinterSettings, expected);

  // A tray number the printer lacks sends no tray.
  print::TQRPrinterSettings unknown;
  // trays_ has three entries, so 9 matches none of them and the slot name must stay empty.
  unknown.OutputBin = unknown.FollowingPagesBin = 9;
  EXPECT_TRUE(print::LpSettings(unknown, "Laser", trays_).tray1.isEmpty());
}

// The slip form is used because its page fields take effect while "Alle" is still checked, so the
// range can be set without another click.
TEST_F(PrintSettingsPanelTest, ThePdfPrinterWritesTheRangeIntoTheChosenFile) {
  printers_.printers = {{"Laser", {{9}, 9, {}}}};
  print::TPrintSettingsPanel& panel = Shown(print::SlipPrintForm());
  panel.PrintersBox()->setCurrentIndex(1);
  ASSERT_TRUE(panel.PdfChosen());
  // The PDF printer has no papers and trays.
  EXPECT_EQ(panel.PaperSizeBox()->count(), 0);
  EXPECT_EQ(panel.Schacht1Box()->count(), 0);

  print::TReportPages pages;
  pages.title = QStringLiteral("Liste");
  // One distinct word per page, so the words read back from the file tell which pages were
  // written.
  for (const char* word : {"Eins", "Zwei", "Drei"}) {
    print::TReportPage page;
    page.items.push_back({});
    page.items.back().rect = QRectF(100, 100, 800, 60);
    page.items.back().text = QString::fromLatin1(word);
    pages.pages.push_back(page);
  }
  QString error;
  // Cancelled: nothing written, no reason.
  EXPECT_FALSE(panel.Print(pages, nullptr, &error));
  EXPECT_TRUE(error.isEmpty());

  QTemporaryDir dir;
  // The panel is already shown; its file callback picks up the new path at the next Print(). The
  // temporary directory removes the file when the test ends.
  pdfFile_ = dir.filePath(QStringLiteral("Liste.pdf"));
  // Starting at page 2 with the end beyond the third page leaves "Zwei" and "Drei" and skips
  // "Eins".
  panel.FromPageSpin()->SetValue(2);
  ASSERT_TRUE(panel.Print(pages, nullptr, &error)) << error.toStdString();
  EXPECT_EQ(print_test::PdfWords(pdfFile_), (QStringList{"Zwei", "Drei"}));
}

}  // namespace
