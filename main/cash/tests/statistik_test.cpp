// The statistics window and its list print offscreen on real STA and address files: the month
// read at opening, the rotation of the columns with the sort, the hint, the two-step deletion and
// a deletion the file refuses, the read-only mode, the catalogue, address and project openers
// through the services, and the print with the built-in list layout read back with pdftotext,
// each record with its own customer, and a "__EXL" layout's preview with its export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "cash/core/SalesStatistics.h"
#include "cash/forms/Statistik.h"
#include "foundation/modules/ModuleIds.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/WKGetReport.h"

namespace {

using print_test::OnePrinter;
using print_test::PdfOutput;

// The day number used in the records, counted from 30.12.1899; today - 10 is therefore simply ten
// days ago.
double Today() {
  return double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// One request to open a module, kept so that the tests can compare its number, caption and key
// without a real window.
struct Opened {
  int moduleNo;
  QString caption, key;
};

// Holds two customers and four records on real files. Form() builds the window with services that
// write down what is asked of them, and onPrint_ lets a test act inside the print dialog.
class StatistikTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal failure in the base class does not end this function by itself.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    // Points the firm's path to the folder the layouts were written to, which is where the print
    // dialog's chooser finds them.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
    sta_ = View("STA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSalesStatistics, *sta_)) << AllMessages().toStdString();
    customers_ = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *customers_));
    for (const auto& [konto, name] : {std::pair{"10001", "Anton"}, std::pair{"10002", "Berta"}}) {
      customers_->Clear();
      customers_->SetFieldValue("KZ", std::string("D"));
      customers_->SetFieldValue("Konto", std::string(konto));
      customers_->SetFieldValue("Bezeichn", std::string(name));
      ASSERT_EQ(customers_->Insert(), 0);
    }
    const double today = Today();
    // The dates lie around the month read at opening: today, 5 and 10 days ago are inside it, 70
    // days ago is outside in any month. L-10 and 9 share a customer, which shows whether a print
    // repeats the name for each record.
    const struct {
      const char* konto;
      const char* deb;
      double day;
      const char* komm;
      const char* art;
      double menge, ep;
    } records[] = {
        {"4711", "10001", today, "P-1", "M", 2.5, 4},
        {"L-10", "10002", today - 10, "P-2", "S", 3, 50},
        {"9", "10002", today - 5, "P-3", "", 1, 1},     // no kind: never listed
        {"77", "10001", today - 70, "P-1", "M", 1, 1},  // before the month
    };
    for (const auto& r : records) {
      cash::StatRecord record;
      record.Konto = QString::fromLatin1(r.konto);
      record.DebKonto = QString::fromLatin1(r.deb);
      record.Datum = r.day;
      record.KommNr = QString::fromLatin1(r.komm);
      record.Art = QString::fromLatin1(r.art);
      record.Bez1 = QStringLiteral("Artikel");
      record.Menge = r.menge;
      record.EP = r.ep;
      // The record is new in each round and the buffer is cleared too, so no field of the previous
      // one is left behind.
      sta_->Clear();
      cash::StatRecordToBuffer(record, *sta_);
      ASSERT_EQ(sta_->Insert(), 0);
    }
    // Messages from the preparation are dropped, so a test that expects none sees only its own.
    messages_->Clear();
  }
  // The window goes first, since its services point into this fixture, to the output and the
  // printer; the views follow, and the data directory is removed last.
  void TearDown() override {
    form_.reset();
    sta_.reset();
    customers_.reset();
    output_.reset();
    DataFilesTest::TearDown();
  }

  // Replaces the previous window, so an earlier reference is no longer valid. The flags are
  // captured by value because the window asks for them after this function has returned; the
  // lambdas that record use the fixture itself, which outlives the window.
  TStatistikForm& Form(bool readOnly = false, bool moduleOpen = false) {
    TStatistikServices services;
    services.Controll = &controll_;
    services.ReadOnly = [readOnly] { return readOnly; };
    services.ModuleOpen = [moduleOpen](int) { return moduleOpen; };
    services.OpenModuleAt = [this](int moduleNo, const QString& caption, const QString& key) {
      opened_.push_back({moduleNo, caption, key});
    };
    services.ShowProject = [this](QWidget*, const QString& number) { projects_ << number; };
    services.Print.output = output_.get();
    services.Print.panel.capabilities = &printers_;
    services.Print.panel.trays = [](const QString&) { return std::vector<print::TPrinterTray>{}; };
    // Shows the dialog without a modal loop and runs the test's part at once. The dialog reference
    // is meant for the length of this call; without onPrint_ nothing is done in it.
    services.ExecPrint = [this](TStatistikPrint& print) {
      print.show();
      if (onPrint_) onPrint_(print);
    };
    form_ = std::make_unique<TStatistikForm>(std::move(services));
    form_->show();
    return *form_;
  }
  // Looks the column up by its meaning, because its place changes with the sort. The row is an
  // index into Rows().
  void Select(int row, cash::StatColumn column) {
    for (int c = 0; c < cash::kStatColumns; ++c)
      if (form_->Model()->ColumnAt(c) == column)
        form_->Table()->setCurrentIndex(form_->Model()->index(row, c));
  }
  // Returns -1 for an account that is not listed, which the deletion tests rely on.
  int RowOf(const char* konto) const {
    const auto& rows = form_->Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Konto == QLatin1String(konto)) return int(i);
    return -1;
  }
  // Asks whether the button itself was hidden; isVisible() would also depend on the windows around
  // it.
  bool Visible(const char* button) const { return !form_->Button(button)->isHidden(); }

  OnePrinter printers_;
  std::unique_ptr<TVAccess> sta_, customers_;
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TStatistikForm> form_;
  std::vector<Opened> opened_;
  QStringList projects_;
  std::function<void(TStatistikPrint&)> onPrint_;
};

TEST_F(StatistikTest, OpensOnTheLastMonthAndRotatesTheColumnsWithTheSort) {
  TStatistikForm& form = Form();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Statistik"));
  EXPECT_EQ(form.CBSort()->currentText(), QStringLiteral("Datum"));
  EXPECT_EQ(form.CBKz()->currentText(), QStringLiteral("Alle"));
  // A calendar month back, not 30 days, so the expected date is worked out in the same way.
  EXPECT_EQ(form.DEvon()->GetDate(),
            double(QDate(1899, 12, 30).daysTo(QDate::currentDate().addMonths(-1))));
  EXPECT_EQ(form.DEbis()->GetDate(), Today());
  // Today's record is in, the one without a kind and the one before the month are not.
  ASSERT_EQ(form.Rows().size(), 2u);
  // In date order the record from ten days ago comes before today's.
  EXPECT_EQ(form.Rows()[0].Konto, QStringLiteral("L-10"));
  EXPECT_EQ(form.Rows()[1].Konto, QStringLiteral("4711"));
  // The model fills the table with empty rows up to a minimum, so its row count says nothing about
  // the number of records; the tests use Rows() for that.
  EXPECT_EQ(form.Model()->rowCount(), cash::kStatMinRows);

  const auto header = [&] {
    QStringList titles;
    for (int c = 0; c < 4; ++c)
      titles << form.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles.join(u' ');
  };
  EXPECT_EQ(header(), QStringLiteral("Datum Kunde Komm. Konto"));
  // Taken before the sort changes: the date column moves from place 0 to 1 and Konto from 3 to 0,
  // and each has to take its width along.
  const int dateWidth = form.Table()->columnWidth(0);
  const int kontoWidth = form.Table()->columnWidth(3);
  // The sort field comes to the front and the columns before it move one to the right, keeping
  // their order. No search is clicked; the change of sort alone reads the list again.
  form.CBSort()->setCurrentIndex(3);
  EXPECT_EQ(header(), QStringLiteral("Konto Datum Kunde Komm."));
  // The widths move with their fields; the list is read in the new order.
  EXPECT_EQ(form.Table()->columnWidth(0), kontoWidth);
  EXPECT_EQ(form.Table()->columnWidth(1), dateWidth);
  ASSERT_EQ(form.Rows().size(), 2u);
  // The order has turned round: as text, "4711" comes before "L-10", since digits sort before
  // letters.
  EXPECT_EQ(form.Rows()[0].Konto, QStringLiteral("4711"));

  // The first entry after "Alle" leaves the records of kind "S", here just L-10.
  form.CBKz()->setCurrentIndex(1);
  form.Button("T_Button_Suchen")->click();
  ASSERT_EQ(form.Rows().size(), 1u);
  EXPECT_EQ(form.Rows()[0].Art, QStringLiteral("S"));
}

TEST_F(StatistikTest, TheHintAndTheRowButtonsFollowTheActiveCell) {
  TStatistikForm& form = Form();
  // Without a chosen record there is nothing the row buttons could open.
  EXPECT_FALSE(Visible("T_Button_MatLei"));
  Select(RowOf("4711"), cash::StatColumn::Menge);
  // Quantity times unit price of the row: 2.5 * 4.
  EXPECT_EQ(form.Table()->toolTip(), QStringLiteral("Gesamtpreis = 10,00"));
  for (const char* button : {"T_Button_MatLei", "T_Button_Kunde", "T_Button_Projekt"})
    EXPECT_TRUE(Visible(button)) << button;
  Select(RowOf("4711"), cash::StatColumn::Komm);
  EXPECT_EQ(form.Table()->toolTip(), QStringLiteral("Doppelklick = Projekt anzeigen"));
  // A column without a hint has to clear the text left by the column before it.
  Select(RowOf("4711"), cash::StatColumn::Art);
  EXPECT_EQ(form.Table()->toolTip(), QString());
}

TEST_F(StatistikTest, DeletingTakesTwoStepsAndARefusedDeletionKeepsItsRow) {
  TStatistikForm& form = Form();
  const int row = RowOf("4711");
  Select(row, cash::StatColumn::Konto);
  // The first step only marks the row. While it is marked, the two answer buttons take the place
  // of the normal ones, as the hidden "Ausgabe" shows.
  QTest::keyClick(form.Table(), Qt::Key_Delete);
  EXPECT_EQ(form.MarkedRow(), row);
  EXPECT_TRUE(Visible("T_Button_LoeschenOK"));
  EXPECT_TRUE(Visible("T_Button_NichtLoeschen"));
  EXPECT_FALSE(Visible("T_Button_Ausgabe"));
  // "Nicht löschen" cancels; so does another key.
  form.Button("T_Button_NichtLoeschen")->click();
  EXPECT_EQ(form.MarkedRow(), -1);
  EXPECT_TRUE(Visible("T_Button_Ausgabe"));
  // The method called directly is the same first step as the key; any deletion started this way
  // must also end when another key comes.
  form.Loeschen();
  QTest::keyClick(form.Table(), Qt::Key_Home);
  EXPECT_EQ(form.MarkedRow(), -1);

  // Chosen again because the Home key may have moved the current cell.
  Select(RowOf("4711"), cash::StatColumn::Konto);
  form.Loeschen();
  form.Button("T_Button_LoeschenOK")->click();
  EXPECT_EQ(RowOf("4711"), -1);
  // Four records were inserted and one is gone from the file, not just from the list.
  EXPECT_EQ(sta_->RecordCount(), 3);
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();

  // Another workstation deleted the record already: the row stays and says why.
  const uint32_t position = form.Rows()[size_t(RowOf("L-10"))].position;
  // Deletes the record through the fixture's own view, which the window does not notice: its list
  // still shows L-10.
  sta_->SetPosition(position);
  ASSERT_EQ(sta_->GetDirect(), 0);
  ASSERT_EQ(sta_->Delete(), 0);
  Select(RowOf("L-10"), cash::StatColumn::Konto);
  form.Loeschen();
  // With the row marked, a second call is the confirmation, the same as "T_Button_LoeschenOK".
  form.Loeschen();
  EXPECT_NE(RowOf("L-10"), -1);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("konnte nicht gelöscht werden")))
      << AllMessages().toStdString();
  // A refused deletion ends the marking as well, so the normal buttons are back.
  EXPECT_TRUE(Visible("T_Button_Ausgabe"));
}

// Inside the main window's frame "Beenden" closes the statistics, not the program.
TEST_F(StatistikTest, BeendenClosesOnlyItsOwnWindowInTheMainWindow) {
  QMainWindow host;
  auto* area = new QMdiArea(&host);
  host.setCentralWidget(area);
  host.show();
  QPointer<TStatistikForm> form = &Form();
  // Makes the closing visible as a deletion, which the QPointer above reports by becoming null.
  form->setAttribute(Qt::WA_DeleteOnClose);
  // The ownership passes to the MDI area's subwindow. With get() in place of release(), TearDown()
  // would delete the window a second time.
  area->addSubWindow(form_.release())->show();
  QTest::mouseClick(form->Button("T_Button_Beenden"), Qt::LeftButton);
  // No event loop is running that would carry out the deferred deletion, so it is sent by hand
  // before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(host.isVisible());
  EXPECT_TRUE(form.isNull());
}

TEST_F(StatistikTest, ReadOnlyDeletesNothing) {
  TStatistikForm& form = Form(true);
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_FALSE(form.Button("T_Button_Loeschen")->isEnabled());
  EXPECT_FALSE(form.Button("T_Button_LoeschenOK")->isEnabled());
  // The read-only state is also visible: the table takes the tooltip's background colour.
  EXPECT_EQ(form.Table()->palette().color(QPalette::Base),
            form.Table()->palette().color(QPalette::ToolTipBase));
  Select(RowOf("4711"), cash::StatColumn::Konto);
  QTest::keyClick(form.Table(), Qt::Key_Delete);
  // Two presses would be the mark and the confirmation; neither may have an effect, in the list or
  // in the file.
  QTest::keyClick(form.Table(), Qt::Key_Delete);
  EXPECT_EQ(form.MarkedRow(), -1);
  EXPECT_EQ(form.Rows().size(), 2u);
  EXPECT_EQ(sta_->RecordCount(), 4);
}

TEST_F(StatistikTest, KontoKundeAndProjektOpenTheirWindowsThroughTheServices) {
  TStatistikForm& form = Form();
  Select(RowOf("4711"), cash::StatColumn::Konto);
  // The active record supplies the keys: its own account for the material, "D" and the customer's
  // account for the addresses, and the project number for the project. Kind "M" leads to the
  // material module.
  form.Button("T_Button_MatLei")->click();
  form.Button("T_Button_Kunde")->click();
  form.Button("T_Button_Projekt")->click();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0].moduleNo, module_ids::MaterialVerwaltung);
  EXPECT_EQ(opened_[0].caption, QStringLiteral("Material"));
  EXPECT_EQ(opened_[0].key, QStringLiteral("4711"));
  EXPECT_EQ(opened_[1].moduleNo, module_ids::AdressNotebook);
  EXPECT_EQ(opened_[1].caption, QStringLiteral("Adressen"));
  EXPECT_EQ(opened_[1].key, QStringLiteral("D10001"));
  EXPECT_EQ(projects_, QStringList{"P-1"});
  // A double-click on the project column does what "Projekt" does.
  Select(RowOf("L-10"), cash::StatColumn::Komm);
  // Emits the signal for the current cell, which saves working out a mouse position for it.
  emit form.Table()->doubleClicked(form.Table()->currentIndex());
  EXPECT_EQ(projects_, (QStringList{"P-1", "P-2"}));

  const struct {
    const char* art;
    int moduleNo;  // 0: nothing opens
    const char* caption;
  } kinds[] = {{"F", module_ids::FRM_Notebook, "FRM_Notebook"},
               {"G", module_ids::GER_Notebook, "GER_Notebook"},
               {"L", module_ids::LHA_Notebook, "LHA_Notebook"},
               {"S", module_ids::Lei_Notebook, "Leistungen"},
               {"X", 0, ""}};
  for (const auto& k : kinds) {
    // The remaining kinds are asked for directly, since the records hold none but "M" and "S". An
    // unknown kind such as "X" gives no window at all.
    const std::optional<TStatCatalogueWindow> window = StatCatalogueWindow(QLatin1String(k.art));
    ASSERT_EQ(window.has_value(), k.moduleNo != 0) << k.art;
    if (!window) continue;
    EXPECT_EQ(window->moduleNo, k.moduleNo) << k.art;
    EXPECT_STREQ(window->caption, k.caption) << k.art;
  }
}

TEST_F(StatistikTest, AnOpenWindowIsUsedOnlyWhenTheUserSaysYes) {
  TStatistikForm& form = Form(false, true);
  Select(RowOf("4711"), cash::StatColumn::Konto);
  // The answer has to be queued before the call, because the question is asked and answered inside
  // it.
  messages_->QueueAnswer(MessageAnswer::No);
  form.Konto();
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(
      messages_->Messages()[0].text,
      QStringLiteral("Materialverwaltung schon aktiv!\nVerwaltung mit diesem Konto starten?"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  form.Kunde();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].key, QStringLiteral("D10001"));
  // The list of messages keeps growing, so the second question stands at index 1.
  EXPECT_EQ(messages_->Messages()[1].text,
            QStringLiteral(
                "Adressenverwaltung schon aktiv!\nVerwaltung mit diesem Personenkonto starten?"));
}

TEST_F(StatistikTest, ThePrintListsEachRecordWithItsOwnCustomer) {
  TStatistikForm& form = Form();
  // Sort and limits are set in the window before the print is opened; the checks inside the dialog
  // show that it takes them over.
  form.CBSort()->setCurrentIndex(1);
  form.Edit("KundeVon")->setText(QStringLiteral("10001"));
  // Runs inside the click below, while the captured locals still exist.
  onPrint_ = [&](TStatistikPrint& print) {
    EXPECT_EQ(print.CBSort()->currentText(), QStringLiteral("Kundennummer"));
    EXPECT_EQ(print.Edit("KundeVon")->text(), QStringLiteral("10001"));
    EXPECT_EQ(print.DEbis()->GetDate(), Today());
    EXPECT_EQ(print.Chooser().FileList().Items(), QStringList{"Statistik.FRS"});
    print.Drucken();
  };
  form.Button("T_Button_Ausgabe")->click();
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_FALSE(runs_[0].preview);
  const QStringList words = print_test::PdfWords(runs_[0].file);
  // In customer order, each record with its own customer's name.
  // Unlike the window, the print takes the record without a kind under "Alle".
  EXPECT_EQ(print_test::PrintedNames(runs_, {"Anton", "Berta"}),
            (QStringList{"Anton", "Berta", "Berta"}));
  // indexOf() gives the first place of each name. 4711 has to stand before the first "Berta" and
  // L-10 after the first "Anton", which ties each record to its customer.
  const qsizetype anton = words.indexOf("Anton");
  const qsizetype berta = words.indexOf("Berta");
  EXPECT_LT(words.indexOf("4711"), berta);
  EXPECT_GT(words.indexOf("L-10"), anton);
  EXPECT_TRUE(words.contains("9"));
  // The date limits hold for the print as well, so the record from 70 days ago is missing.
  EXPECT_FALSE(words.contains("77"));
  // 2,5 × 4, 3 × 50 and 1 × 1, summed in cents.
  for (const char* amount : {"2,50", "4,00", "50,00", "161,00"})
    EXPECT_TRUE(words.contains(QLatin1String(amount))) << amount;
}

TEST_F(StatistikTest, AnExportLayoutPreviewsWithItsExport) {
  const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
  // A plain copy under a name with "__EXL": the two layouts have the same content, so a difference
  // between the previews can only come from the name.
  ASSERT_TRUE(QFile::copy(forms + QStringLiteral("Statistik.FRS"),
                          forms + QStringLiteral("Statistik__EXL.FRS")));
  TStatistikForm& form = Form();
  onPrint_ = [&](TStatistikPrint& print) {
    print::TWKGetReport& chooser = print.Chooser();
    // An ASSERT leaves just this lambda when it fails; the missing runs are then caught by the
    // count after Ausgabe().
    ASSERT_EQ(chooser.FileList().Items(), (QStringList{"Statistik.FRS", "Statistik__EXL.FRS"}));
    print.Anzeigen();
    chooser.FileList().SetItemIndex(1);
    print.Anzeigen();
    // Nothing passes: nothing is shown, and the user learns so.
    print.Edit("KontoVon")->setText(QStringLiteral("Z"));
    // "Z" sorts after the accounts of all four records, so none passes. This third call must add
    // no run, which is why two are expected below.
    print.Anzeigen();
  };
  form.Ausgabe();
  ASSERT_EQ(runs_.size(), 2u) << AllMessages().toStdString();
  EXPECT_TRUE(runs_[0].preview);
  // The ordinary layout comes first and offers no export, so the option of the second preview is
  // not simply on for both.
  EXPECT_FALSE(runs_[0].options.showSave);
  EXPECT_TRUE(runs_[1].options.showSave);
  EXPECT_TRUE(print_test::PdfWords(runs_[1].file).contains("4711"));
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("keine Daten")));
}

}  // namespace
