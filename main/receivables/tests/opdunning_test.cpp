// The pages "Mahnen" and "Historie" of the open-items window, its dunning data panel, and the
// window "Mahnungen" behind "Ausgabe": cell texts and colours, the level change stored onto the
// item, the history deletion that asks first and counts, and a print that did not complete and
// so writes nothing, against one that did.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "documents/core/DocBookingPlan.h"
#include "receivables/core/Dunning.h"
#include "receivables/core/DunningLetters.h"
#include "receivables/forms/MahnPrint.h"
#include "receivables/forms/OPDunningPages.h"
#include "receivables/forms/OPForm.h"
#include "receivables/tests/core/DunningItems.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/PrinterCapabilities.h"
#include "report/forms/PrintOptionsPanel.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using namespace receivables;

using receivables_test::Day;

// EinAus is overwritten after the helper has filled the item, so one builder yields both "A" and
// "E" rows.
OpenItem Item(const char* einAus, const char* konto, const char* nr, double open, int level) {
  OpenItem item = receivables_test::DunningItem(konto, nr, open, level);
  item.EinAus = QString::fromLatin1(einAus);
  return item;
}

// Runs the real form on the table files of the base fixture, with printing, the date, the rights
// and the file dialog replaced by callbacks. The callbacks read the fixture's members when they
// are called, but panelPdfFile_ also decides inside Open() which way printing goes, so it must be
// set before that.
class OPDunningTest : public receivables_test::OpenItemFiles {
 protected:
  void TearDown() override {
    // The form holds raw pointers to controll_ and output_ and callbacks on this fixture. form_ is
    // declared before output_ and noPrinters_, so by default it would be destroyed after them; the
    // reset here ends it while they still live and before the base takes its files down.
    form_.reset();
    QApplication::processEvents();
    OpenItemFiles::TearDown();
  }

  // A second call within one test replaces the form: the new one is constructed first, then the
  // assignment destroys the old one. References from the earlier call are dead afterwards.
  TOP_Form& Open() {
    TOP_FormServices services;
    services.Controll = &controll_;
    services.ReadOnlyRights = [this] { return readOnly_; };
    services.DunningPrint.Output = &output_;
    // Stands in for the printer. The page count is recorded before the outcome is decided, so a
    // refused job also shows how many pages reached it.
    services.DunningPrint.Print = [this](const print::TReportPages& pages, QString& error) {
      printedPages_ = int(pages.pages.size());
      if (!printOk_) error = QStringLiteral("Der Drucker hat den Auftrag abgelehnt.");
      return printOk_;
    };
    // A fixed day makes the dunning date written to the item comparable: 31.03.2026 in every run.
    services.DunningPrint.Today = [] { return Day(2026, 3, 31); };
    // Tests whether the optional is set, not whether the name has text. An empty name therefore
    // still takes the panel's way and plays the cancelled file dialog.
    if (panelPdfFile_) {
      // The program's way: the panel of the form "Mahnung" prints, here on its PDF printer.
      services.DunningPrint.Print = nullptr;
      print::TPrintSettingsServices panel;
      panel.capabilities = &noPrinters_;
      panel.askPdfFile = [this](const QString&) { return *panelPdfFile_; };
      services.DunningPrint.PrinterPanel = panel;
    }
    // Takes the place of showing the window to a user: the test's steps run in duringPrint_ while
    // it is visible, then it is closed, so nothing waits for input.
    services.ShowDunningPrint = [this](TMahnPrint& window) {
      window.show();
      if (duringPrint_) duringPrint_(window);
      window.close();
    };
    form_ = std::make_unique<TOP_Form>(std::move(services));
    return *form_;
  }

  // Keeps the order in which the messages came. Callers take value(0), which gives an empty string
  // on an empty list, so a missing message fails the comparison instead of crashing.
  QStringList Shown(MessageKind kind) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.kind == kind) texts << m.text;
    return texts;
  }

  std::unique_ptr<TOP_Form> form_;
  std::vector<print_test::PdfOutput::Run> runs_;
  // Previews run through here are read back from runs_, which is declared first because this
  // initializer uses it.
  print_test::PdfOutput output_{QDir::tempPath() + u'/', runs_};
  std::function<void(TMahnPrint&)> duringPrint_;
  // Set: the letters print through the printer panel onto its PDF printer into this file
  // (empty: the file dialog cancelled).
  std::optional<QString> panelPdfFile_;
  // Reports no printers at all, so the panel's list does not depend on the machine the tests run
  // on.
  struct NoPrinters : masterdata::TPrinterCapabilities {
    QStringList Printers() const override { return {}; }
    QString DefaultPrinter() const override { return {}; }
    masterdata::TPrinterCapabilitySet Capabilities(const QString&) const override { return {}; }
  } noPrinters_;
  bool readOnly_ = false;
  bool printOk_ = true;
  // Stays -1 until the print callback is called, which tells "never printed" from "printed with no
  // pages".
  int printedPages_ = -1;
};

QString Cell(QAbstractItemModel* model, int row, int column, int role = Qt::DisplayRole) {
  return model->data(model->index(row, column), role).toString();
}

// The items are inserted out of order on purpose: R-2 becomes record 1 and R-1 record 2, while the
// list sorts them as R-1, R-2, R-3. List row 1 is thus StoredItem(1), but list row 0 is
// StoredItem(2).
TEST_F(OPDunningTest, TheDunningListShowsTheCustomersItemsAndStoresALevelChange) {
  OpenItem second = Item("A", "10000", "R-2", 1234.5, 2);
  // One slot per level, with 0 for a level not reached. At level 2 the first two are filled.
  second.Mahndate = {Day(2026, 1, 5), Day(2026, 2, 5), 0};
  second.Mahngebuehr = {5, 10, 0};
  second.beruecksichtigt = Day(2026, 2, 5);
  second.Zahlungsfrist = 14;
  Insert(second);
  Insert(Item("A", "10000", "R-1", 100, 3));
  Insert(Item("E", "70000", "E-1", 50, 0));
  Insert(Item("A", "20000", "R-3", 10, 4));
  TOP_Form& form = Open();
  form.Pages()->setCurrentIndex(1);
  EXPECT_EQ(form.ToolbarMode(), 8);
  EXPECT_TRUE(form.Action(TOP_Form::Button::Ausgabe)->isEnabled());
  TOPDunningPage* page = form.DunningPage();
  QAbstractItemModel* model = page->Grid()->model();
  ASSERT_EQ(model->rowCount(), 3);  // no incoming item
  EXPECT_EQ(page->CountLabel()->text(), QStringLiteral("3 Einträge "));
  // By document number.
  EXPECT_EQ(Cell(model, 0, TDunningListModel::kBelegNr), QStringLiteral("R-1"));
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kBelegNr), QStringLiteral("R-2"));
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kBelegdatum), QStringLiteral("01.02.2026"));
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kErwartet), QStringLiteral("-"));
  // The date shown belongs to the current level: level 2 takes the second slot, 05.02.2026, not
  // 05.01.2026 from the first.
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kMahndatum), QStringLiteral("05.02.2026"));
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kOffen), QStringLiteral("1234,50"));
  EXPECT_EQ(model->data(model->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model->data(model->index(0, 3), Qt::BackgroundRole).value<QColor>(),
            QColor(204, 255, 255));
  EXPECT_EQ(model->data(model->index(1, 3), Qt::BackgroundRole).value<QColor>(),
            QColor(238, 255, 255));
  // The text colour differs with the items: R-1 at level 3 is red, R-3 at level 4 in row 2 is
  // magenta.
  EXPECT_EQ(model->data(model->index(0, 3), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(model->data(model->index(2, 3), Qt::ForegroundRole).value<QColor>(),
            QColor(255, 0, 255));

  // Level 2 becomes 9, kept at 4: what level 2 set is cleared on the stored item.
  ASSERT_TRUE(model->setData(model->index(1, TDunningListModel::kMahnstufe), 9, Qt::EditRole));
  // Read back from the table, because the model's own cell could show a new level that was never
  // stored.
  const OpenItem stored = StoredItem(1);
  EXPECT_EQ(stored.Mahnstufe, 4);
  // Only the second slot is emptied; the date and the fee of 5 from level 1 remain as the item's
  // record of the first letter.
  EXPECT_EQ(stored.Mahndate, (std::array<double, 3>{Day(2026, 1, 5), 0, 0}));
  EXPECT_EQ(stored.Mahngebuehr, (std::array<double, 3>{5, 0, 0}));
  EXPECT_EQ(stored.beruecksichtigt, 0);
  EXPECT_EQ(stored.Zahlungsfrist, 0);
  EXPECT_EQ(Cell(model, 1, TDunningListModel::kMahnstufe), QStringLiteral("4"));
  // The tick only marks.
  ASSERT_TRUE(model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(StoredItem(2).nunmahnen, 0);
  EXPECT_EQ(StoredItem(2).Mahnstufe, 3);
}

TEST_F(OPDunningTest, ReadOnlyRightsLeaveTheGridsUnedited) {
  Insert(Item("A", "10000", "R-1", 100, 1));
  readOnly_ = true;
  TOP_Form& form = Open();
  EXPECT_FALSE(form.Pages()->isTabVisible(1));
  TOPDunningPage* page = form.DunningPage();
  // The hidden tab is never made current, so the list is loaded by hand; without a row the checks
  // below would prove nothing.
  page->Refresh();
  QAbstractItemModel* model = page->Grid()->model();
  EXPECT_FALSE(model->flags(model->index(0, TDunningListModel::kMahnstufe)) & Qt::ItemIsEditable);
  // The flags only keep the view from opening an editor. A direct setData has to be refused too,
  // or the level would still reach the table.
  EXPECT_FALSE(model->setData(model->index(0, TDunningListModel::kMahnstufe), 2, Qt::EditRole));
  EXPECT_EQ(StoredItem(1).Mahnstufe, 1);
}

TEST_F(OPDunningTest, HistoryRowsAreDeletedAfterAskingAndCounted) {
  // This handle fills the table and stays open, so the record counts below come from the table and
  // not from the page's model.
  std::unique_ptr<TVAccess> history = Opened(kTableOph, "OPH_Table");
  for (int i = 0; i < 4; ++i) {
    HistoryEntry entry;
    // Entry 3 is the incoming one and entry 2 the written-off one; the others are outgoing and
    // booked. Unlike the dunning list, the history shows incoming entries as well, hence four
    // rows.
    entry.EinAus = i == 3 ? kIncoming : kOutgoing;
    entry.Konto = QStringLiteral("10000");
    entry.BelegNr = QStringLiteral("R-%1").arg(i);
    entry.Status = i == 2 ? kHistoryWrittenOff : kHistoryBooked;
    entry.bearbeitetAm = QStringLiteral("28.12.2026 14:05:33");
    // Empties the record buffer so that no field of the previous entry is carried into this one.
    history->Clear();
    HistoryEntryToBuffer(entry, *history);
    ASSERT_EQ(history->Insert(), 0);
  }
  TOP_Form& form = Open();
  form.Pages()->setCurrentIndex(2);
  EXPECT_EQ(form.ToolbarMode(), 6);
  TOPHistoryPage* page = form.HistoryPage();
  QAbstractItemModel* model = page->Grid()->model();
  ASSERT_EQ(model->rowCount(), 4);
  EXPECT_EQ(Cell(model, 2, THistoryListModel::kStatus), QStringLiteral("ausgebucht"));
  EXPECT_EQ(Cell(model, 0, THistoryListModel::kStatus), QStringLiteral("verbucht"));
  // Stored with a four-digit year and seconds, shown shortened: 28.12.2026 14:05:33 becomes
  // 28.12.26 14:05.
  EXPECT_EQ(Cell(model, 0, THistoryListModel::kBearbDatum), QStringLiteral("28.12.26 14:05"));
  EXPECT_EQ(Cell(model, 3, THistoryListModel::kEinAus), QStringLiteral("E"));
  EXPECT_EQ(model->data(model->index(3, 0), Qt::BackgroundRole).value<QColor>(),
            QColor(255, 238, 238));
  EXPECT_EQ(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
            QColor(204, 255, 204));

  QItemSelectionModel* selection = page->Grid()->selectionModel();
  // The selection has a gap, so a deletion that loses track of rows as they move up would hit row
  // 2, the one meant to survive.
  for (int row : {0, 1, 3})
    selection->select(model->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // No: nothing is deleted.
  messages_->QueueAnswer(MessageAnswer::No);
  page->DeleteHistoryEntries();
  EXPECT_EQ(history->RecordCount(), 4);
  // The question is the only message: after No there is no closing report.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Sollen die markierten Einträge aus der Historie gelöscht werden?"));

  messages_->QueueAnswer(MessageAnswer::Yes);
  // The selection has outlived the refusal, so the same three rows go now: 4 - 3 = 1 record left.
  page->DeleteHistoryEntries();
  EXPECT_EQ(history->RecordCount(), 1);
  EXPECT_EQ(Shown(MessageKind::Information).value(0),
            QStringLiteral("Löschvorgang der OP-Historie beendet.\nAnzahl gelöschter Einträge: 3"));
  EXPECT_EQ(model->rowCount(), 1);
  EXPECT_EQ(page->CountLabel()->text(), QStringLiteral("1 Einträge "));
}

TEST_F(OPDunningTest, TheDunningPanelShowsTheItemsDunningState) {
  OpenItem item = Item("A", "10000", "R-1", 100, 2);
  item.Mahndate = {Day(2026, 1, 5), Day(2026, 2, 5), 0};
  item.Mahngebuehr = {5, 10, 0};
  TOPDunningDataPanel panel;
  panel.ShowItem(&item);
  EXPECT_EQ(panel.Field(QStringLiteral("Mahnstufe"))->text(), QStringLiteral("2"));
  EXPECT_EQ(panel.Field(QStringLiteral("Mahndate2"))->text(), QStringLiteral("05.02.2026"));
  // An unset date, stored as 0, has to appear as an empty field and not as a formatted zero date.
  EXPECT_EQ(panel.Field(QStringLiteral("Mahndate3"))->text(), QString());
  EXPECT_EQ(panel.Field(QStringLiteral("Mahngebuehr2"))->text(), QStringLiteral("10,00"));
  EXPECT_EQ(panel.Field(QStringLiteral("RADate"))->text(), QString());
}

// Adds what a letter needs: the layouts, an intro text for level 1 and one item at level 0, which
// a completed print raises to level 1.
class MahnPrintTest : public OPDunningTest {
 protected:
  void SetUp() override {
    OPDunningTest::SetUp();
    SetFirmPath(9, Root() + QStringLiteral("FORM/"));
    SetFirmPath(5, Root() + QStringLiteral("TEXTE/"));
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("FORM/")).failed.isEmpty());
    // QFile creates the file but not its folder, so the folder has to exist before the open.
    QDir().mkpath(Root() + QStringLiteral("TEXTE"));
    QFile text(Root() + QStringLiteral("TEXTE/MahnEin1.RTF"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The placeholder #belegnr is replaced by the document number in the letter: for R-1 the text
    // reads "Erste Mahnung zu R-1".
    text.write("{\\rtf1\\ansi Erste Mahnung zu #belegnr\\par}");
    text.close();
    Insert(Item("A", "10000", "R-1", 100, 0));
  }

  // Runs "Ausgabe" on "Mahnen" with the per-account layout and presses button (times times).
  void Press(const char* button, int times = 1) {
    TOP_Form& form = Open();
    form.Pages()->setCurrentIndex(1);
    // Only stored here; it runs inside the trigger below, once the window is shown. A failed
    // ASSERT in it leaves just the lambda, so no button is pressed and the caller's own checks
    // still run.
    duringPrint_ = [this, button, times](TMahnPrint& window) {
      print::TWKGetReport& chooser = window.Chooser()->Chooser();
      const int konto =
          int(chooser.FileList().Items().indexOf(QStringLiteral("OP_Mahn_Konto.FRO")));
      ASSERT_GE(konto, 0) << chooser.FileList().Items().join(u' ').toStdString();
      chooser.FileList().SetItemIndex(konto);
      // Runs after the layout is chosen and before the first click, the last moment to change
      // print settings.
      if (duringPrintExtra_) duringPrintExtra_(window);
      raiseAfter_.clear();
      for (int i = 0; i < times; ++i) {
        window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        // Noted after each click, because the window is closed by the time the test can look.
        raiseAfter_.push_back(window.RaiseLevel()->isChecked());
      }
    };
    form.Action(TOP_Form::Button::Ausgabe)->trigger();
  }

  std::vector<bool> raiseAfter_;
  std::function<void(TMahnPrint&)> duringPrintExtra_;
};

TEST_F(MahnPrintTest, APrintThatDidNotCompleteWritesNothing) {
  printOk_ = false;
  Press("TButtonPrint");
  // The page was built and handed over, so the refusal came from the printer and not from a lack
  // of letters.
  EXPECT_EQ(printedPages_, 1);
  EXPECT_EQ(StoredItem(1).Mahnstufe, 0);
  EXPECT_EQ(Shown(MessageKind::Error).value(0),
            QStringLiteral("Der Drucker hat den Auftrag abgelehnt.\nDer Druck wurde nicht "
                           "abgeschlossen. Es wurde nichts verbucht."));
  // The box for raising the level stays ticked, so a repeated print could still book the letter.
  EXPECT_EQ(raiseAfter_, std::vector<bool>{true});
}

TEST_F(MahnPrintTest, ACompletedPrintWritesTheLevelOnce) {
  Press("TButtonPrint");
  EXPECT_EQ(printedPages_, 1);
  const OpenItem stored = StoredItem(1);
  EXPECT_EQ(stored.Mahnstufe, 1);
  EXPECT_EQ(stored.Mahndate[0], Day(2026, 3, 31));
  EXPECT_TRUE(Shown(MessageKind::Error).isEmpty())
      << Shown(MessageKind::Error).join(u'\n').toStdString();
  // A completed print clears the box, which keeps a further print from the same window from
  // raising the level again.
  EXPECT_EQ(raiseAfter_, std::vector<bool>{false});
}

TEST_F(MahnPrintTest, PrintingTwiceRaisesTheLevelOnce) {
  Press("TButtonPrint", 2);
  EXPECT_EQ(StoredItem(1).Mahnstufe, 1);
  EXPECT_EQ(raiseAfter_, (std::vector<bool>{false, false}));
  // The second run finds the item not due again within its grace period.
  EXPECT_TRUE(Shown(MessageKind::Information).contains(kNoDueLetters));
}

TEST_F(MahnPrintTest, ThePrinterPanelPrintsAndACancelledFileBooksNothing) {
  QTemporaryDir dir;
  // The cancelled pass must come first: it leaves the item at level 0, so the second pass still
  // has a first letter to print and takes it to 1.
  for (const QString& file : {QString(), dir.filePath(QStringLiteral("Mahnung.pdf"))}) {
    SCOPED_TRACE(file.toStdString());
    panelPdfFile_ = file;
    duringPrintExtra_ = [](TMahnPrint& window) {
      auto* panel = window.findChild<TPrintOptionsPanel*>();
      ASSERT_TRUE(panel);
      ASSERT_TRUE(window.Pages()->isTabEnabled(2));
      // Without printers of the print system the PDF printer is the only one listed.
      panel->PrintersBox()->setCurrentIndex(panel->PrintersBox()->count() - 1);
    };
    // Opens a new form in each pass, which is how the changed panelPdfFile_ takes effect.
    Press("TButtonPrint");
    EXPECT_EQ(StoredItem(1).Mahnstufe, file.isEmpty() ? 0 : 1);
    EXPECT_EQ(QFile::exists(file), !file.isEmpty());
  }
  // Messages collect over both passes; this one stems from the cancelled first pass.
  EXPECT_TRUE(Shown(MessageKind::Error).contains(print::kPrintNotCompletedMessage))
      << Shown(MessageKind::Error).join(u'\n').toStdString();
}

TEST_F(MahnPrintTest, ThePreviewStoresNothing) {
  Press("TButtonPreview");
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(runs_[0].preview);
  EXPECT_TRUE(print_test::PdfWords(runs_[0].file)
                  .join(u' ')
                  .contains(QStringLiteral("Erste Mahnung zu R-1")));
  EXPECT_EQ(StoredItem(1).Mahnstufe, 0);
  // The preview went through output_, and the print callback was never reached.
  EXPECT_EQ(printedPages_, -1);
}

}  // namespace

namespace {

TEST_F(MahnPrintTest, TheTextsOfALevelAreSavedWhenLeftAndLoadedAgain) {
  TMahnPrintServices services;
  services.Controll = &controll_;
  // Built directly, without the open-items form, since only the text pages are under test.
  TMahnPrint window(services);
  window.show();
  window.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(window.IntroEditor()->toPlainText().contains(QStringLiteral("Erste Mahnung")));
  window.MahnstufeClick(2);
  // No text file exists yet for level 2, so the editor must come up empty and not keep the text of
  // level 1.
  EXPECT_TRUE(window.IntroEditor()->toPlainText().isEmpty());
  window.IntroEditor()->setPlainText(QStringLiteral("Zweite Mahnung zu #belegnr"));
  // Another level saves the edited text with its placeholder.
  window.MahnstufeClick(1);
  EXPECT_TRUE(QFile::exists(Root() + QStringLiteral("TEXTE/MahnEin2.RTF")));
  // Only the edited intro is written; the text left empty creates no file.
  EXPECT_FALSE(QFile::exists(Root() + QStringLiteral("TEXTE/MahnAus2.RTF")));
  // Level 1 was shown in between, so the text now comes from the saved file, with #belegnr still
  // unreplaced.
  window.MahnstufeClick(2);
  EXPECT_EQ(window.IntroEditor()->toPlainText(), QStringLiteral("Zweite Mahnung zu #belegnr"));
  window.close();
}

}  // namespace
