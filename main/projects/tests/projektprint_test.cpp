// The project list print offscreen on real engine files with the built-in project list layout in
// the form directory: the page "Vorauswahl", the rows with their totals printed to PDF and read
// back with pdftotext, a run without a passing project, and the printer choices reaching the
// report. The printers are a capability table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "DataModuleFixture.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "WKDateEdit.h"
#include "WKSpinEdit.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/Projektprint.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/PrintOptionsPanel.h"

namespace {

using print_test::PdfOutput;
using projects::ProjectKey;

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// Stands in for the printers of the machine, so that the expected names, paper size and bins are
// the same wherever the tests run.
class OnePrinter : public masterdata::TPrinterCapabilities {
 public:
  QStringList Printers() const override { return {QStringLiteral("Laser")}; }
  QString DefaultPrinter() const override { return QStringLiteral("Laser"); }
  masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override {
    // Paper sizes 9 and 11 with 9 as the default, then two bins as pairs of number and name. The
    // printer test expects the default 9 and bin number 2 back in the report settings.
    return {{9, 11}, 9, {{1, "Automatisch"}, {2, "Unten"}}};
  }
};

// A position priced `price` a unit on level 1: the whole price as outside service.
Fields Priced(double quantity, double price, const Fields& over = {}) {
  // The factors are all 1.0, as are the multipliers that AddProject writes, so a position is worth
  // quantity times price: 2 at 600 gives 1.200.
  Fields f = {{"EM", std::string("Stk")}, {"MENGE01", quantity},
              {"STATDR", int64_t(0)},     {"KALKON1", std::string("True")},
              {"NETTO31", price},         {"FAKTOR11", 1.0},
              {"FAKTOR21", 1.0},          {"FAKTOR31", 1.0},
              {"FAKTOR41", 1.0},          {"FAKTOR51", 1.0}};
  // Appended last because Insert sets the fields in order, so a value given in over replaces the
  // default of the same name.
  f.insert(f.end(), over.begin(), over.end());
  return f;
}

class ProjektprintTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // A failed ASSERT in the base SetUp leaves just that function, so this one has to check and
    // stop by itself.
    if (HasFatalFailure()) return;
    const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
    // The layouts must lie in the form directory before a dialog is built, since its chooser lists
    // what it finds there.
    ASSERT_TRUE(print::WriteDefaultLayouts(forms).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // Each print or preview adds an entry to runs_, which is how the tests see whether a run took
    // place and which PDF it wrote.
    output_ = std::make_unique<PdfOutput>(Root(), runs_);

    // The order fixes the indices used below: views_[0] is the project, views_[1] the customer and
    // views_[2] the position table.
    for (auto [table, ddf] : {std::pair{kTableProject, "FKT_Table"},
                              {kTableCustomer, "DEB_Table"},
                              {kTablePosition, "POS_Table"}}) {
      auto view = View(ddf);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << ddf;
      // Moving the pointer keeps the view at the same address, the one under which it was just
      // opened as a table.
      views_.push_back(std::move(view));
    }
    Insert(*views_[1], {{"KZ", std::string("D")},
                        {"Konto", std::string("10000")},
                        {"Bezeichn", std::string("Bäckerei Korn")}});
    Insert(*views_[1], {{"KZ", std::string("D")},
                        {"Konto", std::string("10001")},
                        {"Bezeichn", std::string("Hausverwaltung Lind")}});
    AddProject("2025-0101", "10000", "05.02.2025", {Priced(2, 600), Priced(1, 34.5)});
    AddProject("2025-0102", "10001", "14.04.25",
               {Priced(1, 1000), Priced(3, 100, {{"NACHTRAG", true}})});
    // Customer 20000 has no customer record and lies above the bound 19999 used later. As the last
    // project inserted it is also the one the preview title refers to.
    AddProject("2025-0103", "20000", "30.09.2025", {Priced(1, 50)});
    // Drops whatever the set-up reported, so that the tests compare just the messages of their own
    // runs.
    messages_->Clear();
  }

  void TearDown() override {
    // The dialog goes first, because it holds raw pointers to the printers and the output and
    // works on the open tables.
    dialog_.reset();
    views_.clear();
    output_.reset();
    DataModuleTest::TearDown();
  }

  static void Insert(TVAccess& view, const Fields& fields) {
    // Clears the buffer so that fields of the previous record do not slip into this one.
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0);
  }

  // Positions are linked by record position, which is known only after an insert. Hence two
  // passes: the first inserts and collects the positions, the second writes the links.
  void AddProject(const char* number, const char* customer, const char* created,
                  const std::vector<Fields>& chain) {
    TVAccess& pos = *views_[2];
    const std::string key = ProjectKey(QString::fromUtf8(number)).toStdString();
    std::vector<uint32_t> at;
    for (size_t i = 0; i < chain.size(); ++i) {
      Fields f = {{"KZ", std::string("P")}, {"KOMMNR", key}, {"POSNR", std::to_string(i + 1)}};
      f.insert(f.end(), chain[i].begin(), chain[i].end());
      Insert(pos, f);
      at.push_back(pos.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      // Update changes the current record, so each one is fetched again before its links are set.
      pos.SetPosition(at[i]);
      ASSERT_EQ(pos.GetDirect(), 0);
      pos.SetFieldValue("SELBST", int64_t(at[i]));
      // 0 marks an end of the chain. With two positions the first gets VOR 0 and NAECHST at[1],
      // the second VOR at[0] and NAECHST 0.
      pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      pos.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      ASSERT_EQ(pos.Update(), 0);
    }
    // The project is written last because ERSTEPOS needs the place of the first position; 0 stands
    // for an empty chain.
    Fields f = {{"KEY", key},
                {"KONTO", std::string(customer)},
                {"DATUM", std::string(created)},
                {"BAUSTELLE", std::string("Hauptstr. 1")},
                {"AUFEBENE", int64_t(1)},
                {"ERSTEPOS", int64_t(at.empty() ? 0 : at[0])}};
    // Fills MULTIPL11 to MULTIPL51, the multipliers of level 1, which AUFEBENE selects.
    for (int k = 1; k <= 5; ++k) f.push_back({"MULTIPL" + std::to_string(k) + "1", 1.0});
    Insert(*views_[0], f);
  }

  // Replaces printers and output in whatever services the test passes, so no test reaches a real
  // printer. A second call destroys the dialog of the first.
  TProjektprint& Dialog(TProjektprintServices services = {}) {
    services.printers = &printers_;
    services.output = output_.get();
    dialog_ = std::make_unique<TProjektprint>(controll_, calc::KalkSettings{}, services);
    dialog_->show();
    return *dialog_;
  }

  // Words of the latest run; empty when nothing was printed, so callers need no check of their
  // own.
  QStringList LastWords() const {
    return runs_.empty() ? QStringList{} : print_test::PdfWords(runs_.back().file);
  }

  OnePrinter printers_;
  std::vector<std::unique_ptr<TVAccess>> views_;
  // Declared before output_, which refers to it, so that it is destroyed after it.
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TProjektprint> dialog_;
};

TEST_F(ProjektprintTest, ShowsTheSelectionPageWithTheProjectListLayouts) {
  TProjektprint& dialog = Dialog();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Projektübersicht"));
  ASSERT_EQ(dialog.Pages()->count(), 2);
  EXPECT_EQ(dialog.Pages()->tabText(0), "Vorauswahl");
  EXPECT_EQ(dialog.Pages()->tabText(1), "Druckereinstellung");
  EXPECT_EQ(dialog.Chooser().FileList().Items(), QStringList{"Projektliste.FRP"});
  EXPECT_NE(dialog.Chooser().Report(), nullptr);
  EXPECT_EQ(dialog.CBSort()->currentText(), "Projektnummer");
  EXPECT_FALSE(dialog.PrintOptions()->PropertiesButton()->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.PrintOptions()->PrintersBox()->currentText(), "Laser");

  // The restriction belongs to the offer and order sorts, unticked after every change.
  const struct {
    int sort;
    bool shown;
    const char* caption;
  } sorts[] = {{1, true, "nur Angebote"},
               {2, true, "nur Aufträge"},
               {3, false, nullptr},
               {5, false, nullptr},
               {2, true, "nur Aufträge"}};
  for (const auto& s : sorts) {
    SCOPED_TRACE(s.sort);
    // Ticked before each change; otherwise the unticked state checked below would prove nothing.
    dialog.CBnurAR()->setChecked(true);
    dialog.CBSort()->setCurrentIndex(s.sort);
    EXPECT_EQ(dialog.CBnurAR()->isVisibleTo(&dialog), s.shown);
    EXPECT_FALSE(dialog.CBnurAR()->isChecked());
    // The hidden sorts have no caption to compare. Sort 2 comes twice, the second time after
    // hidden ones, to show that the box returns with its text.
    if (s.caption) EXPECT_EQ(dialog.CBnurAR()->text(), QString::fromUtf8(s.caption));
  }
}

TEST_F(ProjektprintTest, PrintsEachPassingProjectWithItsTotalAndTheRunningTotal) {
  TProjektprint& dialog = Dialog();
  // Keeps customers 10000 and 10001 and shuts out 2025-0103 of customer 20000.
  dialog.KundeBis()->setText(QStringLiteral("19999"));
  dialog.ButtonPrint()->click();
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_FALSE(runs_[0].preview);
  const QString text = LastWords().join(u' ');
  // 2 × 600 + 34,50; 1.000 without the supplement; the running totals.
  EXPECT_TRUE(
      text.contains(QStringLiteral("2025-0101 05.02.2025 10000 Bäckerei Korn Hauptstr. 1 "
                                   "1.234,50 1.234,50")))
      << text.toStdString();
  // The last two figures are the project's own total and the running total: 1.234,50 + 1.000,00 =
  // 2.234,50. The creation date appears as stored, with its two-digit year.
  EXPECT_TRUE(
      text.contains(QStringLiteral("2025-0102 14.04.25 10001 Hausverwaltung Lind "
                                   "Hauptstr. 1 1.000,00 2.234,50")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Gesamtsumme: 2.234,50"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("2025-0103")));
  // The progress bar must be back at its start once the run is over.
  EXPECT_EQ(dialog.ProgressBar1()->value(), 0);

  // The date bound leaves out the first; the preview is titled by the project the view stood on
  // before the run (the last one the print read).
  dialog.DEvon()->SetDate(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 1)));
  dialog.ButtonPreview()->click();
  ASSERT_EQ(runs_.size(), 2u) << AllMessages().toStdString();
  EXPECT_TRUE(runs_[1].preview);
  const QStringList words = LastWords();
  EXPECT_FALSE(words.contains(QStringLiteral("2025-0101")));
  // The running total starts afresh with each run; carried over from the print it would read
  // 3.234,50.
  EXPECT_TRUE(words.join(u' ').contains(QStringLiteral("1.000,00 1.000,00")));
  EXPECT_EQ(dialog.Chooser().Report()->reportTitle, QStringLiteral("Projekt 2025-0103"));
  EXPECT_TRUE(dialog.Chooser().Report()->Compression);
}

TEST_F(ProjektprintTest, NoPassingProjectPrintsNothingAndThePreviewSaysSo) {
  TProjektprint& dialog = Dialog();
  // Lies above all stored numbers, which begin with 2025, so no project passes.
  dialog.ProjektVon()->setText(QStringLiteral("2026"));
  dialog.ButtonPrint()->click();
  EXPECT_TRUE(runs_.empty());
  // The print ends without a word; the preview below must explain why no window appears.
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  dialog.ButtonPreview()->click();
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{"Die Reporterstellung ist beendet.\r\n"
                        "Es wurden keine Daten zur Anzeige gefunden."});

  // A date field that holds no date stops the run with its message.
  messages_->Clear();
  // Removes the bound that let nothing pass, so that the date alone can stop the next run.
  dialog.ProjektVon()->clear();
  // Entered as text, because 31 February cannot be expressed as a day number.
  dialog.DEbis()->SetDateText(QStringLiteral("31.02.2025"));
  dialog.ButtonPrint()->click();
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{"Datum falsch!"});
}

TEST_F(ProjektprintTest, ThePrinterChoicesReachTheReportAtEachRun) {
  TProjektprint& dialog = Dialog();
  TPrintOptionsPanel& panel = *dialog.PrintOptions();
  panel.ExSpinEdit()->SetValue(3);
  panel.SortBox()->click();
  // Index 1 is the second bin of the capability table. The report must receive its number 2, not
  // the index.
  panel.Schacht2Box()->setCurrentIndex(1);
  dialog.ButtonPrint()->click();
  ASSERT_EQ(runs_.size(), 1u);
  // A reference into the report, so it is read before the next run sets the values again.
  const print::TQRPrinterSettings& s = dialog.Chooser().Report()->PrinterSettings;
  EXPECT_EQ(s.PrinterIndex, 0);
  EXPECT_EQ(s.Copies, 3);
  EXPECT_TRUE(s.Collate);
  EXPECT_EQ(s.PaperSize, 9);
  EXPECT_EQ(s.FollowingPagesBin, 2);

  // Changed in the same dialog after a run: the panel has to be read at each start, not once when
  // the dialog is built.
  panel.ExSpinEdit()->SetValue(2);
  dialog.ButtonPreview()->click();
  EXPECT_EQ(dialog.Chooser().Report()->PrinterSettings.Copies, 2);
}

TEST_F(ProjektprintTest, RangeFieldsTakeWhatTheSearchesChoose) {
  TProjektprintServices services;
  // Replaces the customer search by a fixed answer; the project search stays unset for the second
  // half of the test.
  services.SearchCustomer = [](QWidget*) { return QStringLiteral("10001"); };
  TProjektprint& dialog = Dialog(services);
  // The double click runs the search and puts its answer into the field that was clicked.
  QTest::mouseDClick(dialog.KundeBis(), Qt::LeftButton);
  EXPECT_EQ(dialog.KundeBis()->text(), "10001");
  // Without a project search a double click changes nothing.
  dialog.ProjektVon()->setText(QStringLiteral("2025"));
  QTest::mouseDClick(dialog.ProjektVon(), Qt::LeftButton);
  EXPECT_EQ(dialog.ProjektVon()->text(), "2025");
  EXPECT_EQ(dialog.KundeVon()->maxLength(), 10);
}

}  // namespace
