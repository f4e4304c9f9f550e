// What the program hands the calculation windows, the project list print and the measurement
// editor from other subsystems' windows: each entry opens its search or window. The print
// windows' printer tabs get the workstation's form-printer assignments.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "ControllTables.h"
#include "StartFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WindowHandIns.h"
#include "calc/core/KalkSettings.h"
#include "calc/forms/KalkEditorParts.h"
#include "calc/forms/KalkForm.h"
#include "foundation/modules/ModuleIds.h"
#include "purchase/forms/PurchasePrinterPage.h"
#include "report/forms/SystemPrinters.h"
#include "search/core/PageSearchState.h"

namespace mainwin_test {
namespace {

// Every test begins after a completed login, with the main window ready to hand its searches to
// other windows. The messages of the start are cleared, so a test sees those it causes itself.
class HandInsTest : public ProgramRootTest {
 protected:
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
    answers_.push_back(LoginAnswer());
    ASSERT_TRUE(StartProgram(Options()));
    ASSERT_TRUE(RunDeferredStart());
    messages_->Clear();
  }

  // The class and caption of the modal window open shows, which is closed as soon as it is up.
  static std::pair<QString, QString> ModalOf(const std::function<void()>& open) {
    std::pair<QString, QString> shown;
    // Queued before open is called, because open blocks in the modal window's event loop and the
    // timer fires inside it. The pair stays empty if the active modal widget is not a QDialog.
    QTimer::singleShot(0, [&shown] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        shown = {QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle()};
        // Ends the modal loop as a cancel would, so open returns with nothing chosen.
        dialog->reject();
      }
    });
    open();
    return shown;
  }
  using Shown = std::pair<QString, QString>;

  THauptform& Main() { return *MainForm(); }
  // What the catalogue searches the tests open keep between openings.
  TPageSearchState pageSearch_;
};

// The services are filled by AddCalculationSearches and then called as the calculation form would
// call them. The supplier price choice is checked for being set but is not opened.
TEST_F(HandInsTest, PositionCalculationFormSearchesTheCataloguesAndCopiesFromPositions) {
  TKalkulationServices services;
  services.Controll = &Main().Controll();
  services.Firm = Main().Controll().Firm().Settings;
  services.Engine = calc::KalkSettings::FromFirm(Main().Controll().Firm().Settings);
  AddCalculationSearches(Main(), pageSearch_, services);
  int taken = 0;
  const auto takeOver = [&taken](const QString&, uint32_t) { ++taken; };
  // Single and multiple choice lead to the same search window class, and a cancelled search must
  // not call takeOver.
  for (bool multiple : {false, true})
    EXPECT_EQ(ModalOf([&] { services.SearchCatalogue(nullptr, multiple, takeOver); }).first,
              "TPageSearcher")
        << multiple;
  EXPECT_EQ(taken, 0);
  // Starts with an entry so that the empty list afterwards proves that the cancelled choice
  // returned an empty result.
  QStringList chosen{QStringLiteral("stale")};
  EXPECT_EQ(ModalOf([&] { chosen = services.ChoosePositions(nullptr); }),
            Shown("TSearchFkt", "Projekt/Stücklistenkopie"));
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_TRUE(bool(services.ChooseSupplierPrice));
}

// Goes through the real module window: the parts editor is found inside it, and its host must have
// received the searches when the window was created.
TEST_F(HandInsTest, CalculationEditorsPartsListSearchesAndItsPrintHasThePositionTree) {
  Main().OpenModule(module_ids::KalkForm, QStringLiteral("Kalkulation"));
  ASSERT_EQ(Main().Opener().ModuleWindows().size(), 1);
  auto* parts = Main().Opener().ModuleWindows().front()->widget()->findChild<TKalkEditorParts*>();
  ASSERT_NE(parts, nullptr);
  ASSERT_TRUE(bool(parts->Host().SearchCatalogue));
  EXPECT_TRUE(bool(parts->Host().ChooseSupplierPrice));
  // The empty callback is enough here, since the search is cancelled before anything could be
  // taken over.
  EXPECT_EQ(ModalOf([&] { parts->Host().SearchCatalogue(parts, true, {}); }).first,
            "TPageSearcher");

  TKlkPrint print(CalculationPrintServices(Main(), nullptr));
  EXPECT_TRUE(print.PosBaumButton()->isEnabled());
  // Calls the button's handler directly; the line before has already checked that the button can
  // be used.
  EXPECT_EQ(ModalOf([&] { print.BtPosBaumClick(); }),
            Shown("TSearchFkt", "Selektion für Positionsauswahl"));
}

// The kind of search depends on the field, not on its end of the range: both customer fields open
// TDebSearch and both project fields TSearchFkt.
TEST_F(HandInsTest, ProjectListPrintSearchesCustomersAndProjectsOnADoubleClick) {
  TProjektprint print(Main().Controll(),
                      calc::KalkSettings::FromFirm(Main().Controll().Firm().Settings),
                      ProjectListPrintServices(Main(), nullptr, pageSearch_));
  const struct {
    const char* field;
    const char* window;
  } cases[] = {{"KundeVon", "TDebSearch"},
               {"KundeBis", "TDebSearch"},
               {"ProjektVon", "TSearchFkt"},
               {"ProjektBis", "TSearchFkt"}};
  for (const auto& c : cases) {
    auto* field = print.findChild<QLineEdit*>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr) << c.field;
    // A known text makes it visible if a cancelled search cleared or overwrote the field.
    field->setText(QStringLiteral("bleibt"));
    EXPECT_EQ(ModalOf([field] { QTest::mouseDClick(field, Qt::LeftButton); }).first, c.window)
        << c.field;
    // Nothing chosen: the field keeps its text.
    EXPECT_EQ(field->text(), "bleibt") << c.field;
  }
}

// The chain check is given a record position, so a real project record is needed first. It is
// inserted through the program's own controller, into the same data the check reads.
TEST_F(HandInsTest, ChainCheckOpensOnTheProjectRecord) {
  TVAccess project("FKT_Test");
  project.SetTableName(TControllTables::TableDef(kTableProject)->DdfTable);
  ASSERT_TRUE(Main().Controll().OpenTable(kTableProject, project));
  // The record buffer is emptied before the key is set, so that the inserted record holds nothing
  // but the key given here.
  project.Clear();
  project.SetFieldValue("Key", std::string("4711"));
  ASSERT_EQ(project.Insert(), 0);
  // Read right after the insert, while the new record is the current one; 0 would mean that there
  // is no position to hand in.
  const uint32_t position = project.Position();
  ASSERT_NE(position, 0u);
  EXPECT_EQ(ModalOf([&] { CheckProjectChain(Main(), nullptr, position, QStringLiteral("4711")); }),
            Shown("TDebugForm", "DebugForm"));
}

// The assignments are saved once and loaded anew for each layout. Vergabe selects Tinte with 2
// copies and shows a warning; Bestellung has no assignment and keeps the current Laser with 1 copy
// and no warning.
TEST_F(HandInsTest, PrinterTabsPreselectThePrinterAssignedToTheirLayout) {
  print::TPrinters printers;
  // Replaces the workstation's printers with two made-up devices, so the result does not depend on
  // what is installed.
  printers.source = [] {
    std::vector<print::TPrinterDevice> devices;
    for (const char* name : {"Laser", "Tinte"}) {
      print::TPrinterDevice device;
      device.name = QString::fromLatin1(name);
      device.papers = {{QStringLiteral("A4"), 9}};
      devices.push_back(device);
    }
    return devices;
  };
  {
    // Saved as the firm window's page "Drucker" saves them.
    const auto table = FormPrinterAssignments(Main(), printers);
    // The printer is stored in small letters and must still select the device named Tinte. The
    // last argument is the number of copies expected on the page.
    ASSERT_TRUE(table->AddEntry(QStringLiteral("Vergabe"), QStringLiteral("tinte"), 0, 0, 0, 0, 2));
    // A name longer than the stored field is kept cut and still found by its whole name.
    ASSERT_TRUE(table->AddEntry(QStringLiteral("Baustellenlieferschein"), QStringLiteral("tinte"),
                                0, 0, 0, 0, 3));
    ASSERT_TRUE(table->SaveToFile());
  }
  const struct {
    const char* layout;
    const char* printer;
    int copies;
    bool warned;
  } cases[] = {{"Vergabe", "Tinte", 2, true},
               {"Baustellenlieferschein", "Tinte", 3, true},
               {"Bestellung", "Laser", 1, false}};
  for (const auto& c : cases) {
    // An assignment makes its printer the program's current one.
    printers.current = QStringLiteral("Laser");
    // A fresh table reads the saved assignments, so each case also tests what SaveToFile wrote,
    // including the shortened name.
    const auto table = FormPrinterAssignments(Main(), printers);
    print::TQRPrinterSettings settings;
    purchase::TPurchasePrinterPage page({&Main().Controll(), &printers, table.get(), {}},
                                        QString::fromLatin1(c.layout), settings, nullptr);
    // Filling the list applies the assignment; printer, copies and warning are all read after this
    // call.
    page.FillPrinterList();
    EXPECT_EQ(page.findChild<QComboBox*>(QStringLiteral("PrintersBox"))->currentText(), c.printer)
        << c.layout;
    EXPECT_EQ(page.findChild<QSpinBox*>(QStringLiteral("ExSpinEdit"))->value(), c.copies)
        << c.layout;
    EXPECT_EQ(!page.Warning()->text().isEmpty(), c.warned) << c.layout;
  }
  // The page shows its warning in its own label, so no message box may have appeared in any of the
  // cases.
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join("\n").toStdString();
}

}  // namespace
}  // namespace mainwin_test
