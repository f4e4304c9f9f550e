// The project service window offscreen on real engine files: refused beside another module
// window, the stored paths, the copy check that asks for a new number, the drawn number, the
// selection by date over the filtered list, and a copy and a delete run through the window with
// the questions answered by the recording message service; the recalculation options on the
// window's own engine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <memory>
#include <optional>

#include "DataModuleFixture.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "IniFile.h"
#include "VAccess.h"
#include "projectdata/core/FirmCounter.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/AUF_Service.h"
#include "projects/forms/WKDocExplorer.h"
#include "projects/tests/FirmRecordAccess.h"

namespace {

using Mode = TAUF_Service::Mode;
using projects::ProjectKey;

// The tests run the service window over real tables in a temporary root and judge it by its
// widgets, by the recorded messages and by what the tables hold afterwards. SetUp makes a second,
// empty data directory and opens a project view of the fixture's own, so records are written and
// checked without the window. Open builds the window from Services, whose callbacks read the
// fixture's members at the time of the call. The settings path is taken once, when the window is
// built. A run asks its questions inside StartRun, so their answers must be queued before it.
class AufServiceTest : public datamodule_test::DataModuleTest {
 protected:
  // The base comes first, since Root, View and the controller used here are its own. A failed
  // ASSERT in SetUp keeps the test body from running.
  void SetUp() override {
    DataModuleTest::SetUp();
    other_ = Root() + QStringLiteral("OTHER/");
    ASSERT_TRUE(QDir().mkpath(other_));
    projects_ = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *projects_));
  }

  // The window goes first: its services point at the controller and the data module and its
  // callbacks capture this fixture. The project view follows before the base takes down the data
  // it was opened on.
  void TearDown() override {
    window_.reset();
    projects_.reset();
    DataModuleTest::TearDown();
  }

  // Only the settings path is copied here, so iniFile_ must be set before Open. otherWindows_ and
  // input_ are read at each call and may change while the window lives.
  TAUF_ServiceServices Services() {
    TAUF_ServiceServices s;
    s.Controll = &controll_;
    s.DataModule = &dm_;
    // The window names a table by text; the callback looks up the fixture's schema of that name
    // and applies it to the window's view.
    s.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      DefineTable(Schema(table.c_str()), view);
    };
    s.OtherModuleWindows = [this] { return otherWindows_; };
    s.SettingsIniFile = iniFile_;
    // The answer is input_ whatever title and prompt are passed, so a test sets it before each
    // SelectByDate.
    s.InputText = [this](QWidget*, const QString&, const QString&) { return input_; };
    return s;
  }

  // Shows the window without a modal loop and serves the pending events, so what the window does
  // on being shown has run on return. The reference is good until window_ is reset or Open is
  // called again; a second call builds the new window before the old one is destroyed.
  TAUF_Service& Open() {
    window_ = std::make_unique<TAUF_Service>(Services());
    window_->resize(800, 600);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  // A project record, with one chain position when chain is given (a view of the project's
  // chain file).
  void AddProject(TVAccess& view, const QString& number, const char* datum = "01.02.2005",
                  TVAccess* chain = nullptr) {
    // Without a chain the project is stored with first position 0.
    int64_t first = 0;
    if (chain) {
      // The record buffer is cleared so that fields of an earlier insert do not carry over.
      chain->Clear();
      chain->SetFieldValue("KOMMNR", ProjectKey(number).toStdString());
      chain->SetFieldValue("KZ", std::string("P"));
      chain->SetFieldValue("LOSNR", std::string(" 1"));
      chain->SetFieldValue("POSNR", std::string("0010"));
      ASSERT_EQ(chain->Insert(), 0);
      // The position is known only after the insert, so the record's reference to itself in SELBST
      // takes a second write. The same position then goes into the project's ERSTEPOS, which ties
      // the project to its chain.
      first = chain->Position();
      chain->SetFieldValue("SELBST", first);
      ASSERT_EQ(chain->Update(), 0);
    }
    view.Clear();
    view.SetFieldValue("ERSTEPOS", first);
    view.SetFieldValue("KEY", ProjectKey(number).toStdString());
    view.SetFieldValue("DATUM", std::string(datum));
    view.SetFieldValue("BEZEICHN", std::string("Kunde ") + number.toStdString());
    // An ASSERT in a helper leaves only the helper: the failure is recorded and the calling test
    // goes on.
    ASSERT_EQ(view.Insert(), 0) << number.toStdString();
  }

  // Looks the key up through the view's current index; 0 means found. The call overwrites the
  // view's record buffer, so after a hit the fields of the found project can be read from the
  // view.
  bool HasProject(TVAccess& view, const QString& number) {
    view.SetFieldValue("KEY", ProjectKey(number).toStdString());
    return view.GetEqual() == 0;
  }

  // Focuses the list row of number and selects it.
  void Select(TAUF_Service& w, const QString& number) {
    // The search runs over the proxy, so a row hidden by the filter is not found. The whole text
    // is compared, which keeps "10" from matching "100".
    auto* proxy = w.Proxy();
    for (int r = 0; r < proxy->rowCount(); ++r) {
      if (proxy->index(r, 0).data().toString() == number) {
        // Auswaehlen works on the focused row, so the focus has to be set first.
        w.FocusRow(r);
        w.Auswaehlen();
        return;
      }
    }
    // This records a failure without ending the test; nothing has been selected then.
    ADD_FAILURE() << "no row " << number.toStdString();
  }

  QString Dir() const { return controll_.TableDirectory(kTableProject); }

  // The second data set, with a trailing slash because paths are compared and built as text. It
  // starts without tables; a test creates them by opening a view there.
  QString other_;
  QString iniFile_;
  int otherWindows_ = 0;
  std::optional<QString> input_;
  std::unique_ptr<TVAccess> projects_;
  std::unique_ptr<TAUF_Service> window_;
};

TEST_F(AufServiceTest, RefusedBesideAnotherModuleWindow) {
  // Set before Open, because the window asks for the other module windows as it comes up.
  otherWindows_ = 1;
  TAUF_Service& w = Open();
  // A second pass over the events, so that a close queued during the first one has been carried
  // out too.
  QApplication::processEvents();
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{TAUF_Service::kAlone});
  EXPECT_FALSE(w.isVisible());
}

TEST_F(AufServiceTest, PathsAreStoredOnlyInAnExistingSettingsFile) {
  // The path is named but no file is created, so the first window has settings to look for and
  // finds none.
  iniFile_ = Root() + QStringLiteral("_Werkora.ini");
  {
    TAUF_Service& w = Open();
    EXPECT_EQ(w.StatusLabel()->text(), TAUF_Service::kStart);
    w.EnterMode(Mode::Export);
    EXPECT_EQ(w.VonDat()->text(), Dir());  // the default: the directory of the project tables
    w.close();
  }
  // Closing the window must not have created the file or its section.
  EXPECT_FALSE(IniFile(iniFile_).SectionExists(TAUF_Service::kPathSection));

  {
    // Now the file exists, holding just the import source. The other paths still have to come from
    // the default.
    IniFile ini(iniFile_);
    ini.WriteString(TAUF_Service::kPathSection, "IMP_von", other_);
    ASSERT_TRUE(ini.Save());
  }
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Import);
  EXPECT_EQ(w.VonDat()->text(), other_);
  // No import target is stored, so the field falls back to the project directory.
  EXPECT_EQ(w.NachDat()->text(), Dir());
  w.close();
  // Read anew from the disk after the close. The stored source is kept, and the copy target is
  // written although this window never entered the copy mode: closing stores more than the paths
  // of the mode in use.
  IniFile ini(iniFile_);
  EXPECT_EQ(ini.ReadString(TAUF_Service::kPathSection, "IMP_von"), other_);
  EXPECT_EQ(ini.ReadString(TAUF_Service::kPathSection, "KOP_nach"), Dir());
}

TEST_F(AufServiceTest, CopyIntoItsSourceAsksForANewNumber) {
  AddProject(*projects_, "4711");
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Copy);
  // Source and target are the same directory, where a copy under the old number would meet its own
  // original.
  w.VonDat()->setText(Dir());
  w.NachDat()->setText(Dir());
  w.ShowPage(0);
  Select(w, "4711");
  // The run stops at the check. Instead of copying, the window ticks the new number option, shows
  // the number field and goes back to page 1, with the toolbar usable again.
  w.StartRun();
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Quellverzeichnis und Zielverzeichnis sind gleich!\rVergeben Sie eine "
                        "andere Kommisionsnummer!"});
  EXPECT_TRUE(w.OptionBox(TAUF_Service::Option::NewNumber)->isChecked());
  EXPECT_TRUE(w.DocNr()->isVisible());
  EXPECT_EQ(w.Pages()->currentIndex(), 1);
  EXPECT_TRUE(w.Toolbar()->isEnabled());
}

TEST_F(AufServiceTest, TheRecalculationOptionsStandOnTheWindowsOwnEngine) {
  using Option = TAUF_Service::Option;
  // The setting belongs to the controller and not to the window, so it is put back at the end.
  const bool kept = controll_.Firm().Settings.EuroKonv;
  for (const bool euro : {false, true}) {
    SCOPED_TRACE(euro);
    // Set before the window is opened, so that each pass sees a window built under its own value.
    controll_.Firm().Settings.EuroKonv = euro;
    TAUF_Service& w = Open();
    w.EnterMode(Mode::Copy);
    // Enabled is asked apart from visible: the euro option is enabled in both passes, even in the
    // one where it is hidden.
    for (const Option o : {Option::EuroKonv, Option::Kalkwerte, Option::Stammdaten})
      EXPECT_TRUE(w.OptionBox(o)->isEnabled()) << int(o);
    EXPECT_TRUE(w.OptionBox(Option::Stammdaten)->isVisible());
    EXPECT_TRUE(w.OptionBox(Option::Kalkwerte)->isVisible());
    // The euro conversion only for a firm that converts.
    EXPECT_EQ(w.OptionBox(Option::EuroKonv)->isVisible(), euro);
    // The window is dropped here so that the next pass does not open a second one beside it.
    window_.reset();
  }
  controll_.Firm().Settings.EuroKonv = kept;
}

TEST_F(AufServiceTest, DrawsTheNextProjectNumber) {
  auto firm = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *firm));
  // The part after the slash is the counter. One draw takes 0099 to 0100 and keeps the four
  // digits.
  projects_test::SetFirmFields(*firm, {{"ProjNr", std::string("00/0099")}});
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Copy);
  w.OptionBox(TAUF_Service::Option::NewNumber)->setChecked(true);
  w.DrawNewNumber();
  EXPECT_EQ(w.DocNr()->text(), "00/0100");
  // The drawn number is already in the stored firm record, before any copy has been run.
  EXPECT_EQ(projects_test::StoredFirmField(*firm, "ProjNr"), "00/0100");

  // Held by another workstation: no number, the counter unchanged.
  auto other = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *other));
  // A second view holds the firm record, which stands in for the other workstation.
  ASSERT_EQ(projects_test::HoldFirmRecord(*other), 0);
  // Emptied so that the number of the first draw cannot pass for a result of the second.
  w.DocNr()->clear();
  messages_->Clear();
  w.DrawNewNumber();
  EXPECT_EQ(w.DocNr()->text(), "");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{projects::FirmRecordBusyMessage()});
  other->Unlock();
  // The refused draw must not have moved the counter on to 00/0101.
  EXPECT_EQ(projects_test::StoredFirmField(*firm, "ProjNr"), "00/0100");
}

TEST_F(AufServiceTest, DateSelectionTakesTheFilteredRows) {
  // Two-digit and four-digit years are mixed on purpose. The years read as 2005 for "05" and as
  // 1940 for "40", so only project 30 lies outside 2005.
  AddProject(*projects_, "1", "01.02.05");
  AddProject(*projects_, "2", "03.02.2005");
  AddProject(*projects_, "3", "01.03.05");
  AddProject(*projects_, "30", "01.02.40");
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Delete);
  ASSERT_EQ(w.Model()->rowCount(), 4);
  w.SetFilterMode(true);
  EXPECT_EQ(w.CountLabel()->text(), "Datensätze: 4");
  w.FilterEdit()->setText("Kunde 3");  // "3" and "30"
  EXPECT_EQ(w.CountLabel()->text(), "Datensätze: 2");

  // A bare year selects by year. Of the two rows left by the filter only "30" has a date in 1940.
  input_ = "1940";
  w.SelectByDate();
  EXPECT_EQ(w.Selection(), QStringList{"30"});
  // A year and month. Projects 1 and 2 lie in February 2005, but the filter hides both, so nothing
  // is added and the earlier selection stays.
  input_ = "2005-02";  // "1" is filtered out
  w.SelectByDate();
  EXPECT_EQ(w.Selection(), QStringList{"30"});
  EXPECT_EQ(Texts(MessageKind::Information),
            (QStringList{"Es wurden 1 Einträge zur Auswahl hinzugefügt.",
                         "Es wurden keine Einträge zur Auswahl hinzugefügt."}));
  // Without the hyphen the text is not taken as a date: no third information appears and the title
  // still counts one entry.
  input_ = "200502";
  w.SelectByDate();
  EXPECT_EQ(Texts(MessageKind::Information).size(), 2);
  EXPECT_EQ(w.windowTitle(), "Auftragsservice - 1 Einträge gewählt");
}

TEST_F(AufServiceTest, TheListFollowsTheSourceOfTheMode) {
  AddProject(*projects_, "10");
  auto laptop = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTableIn(kTableProject, other_, *laptop));
  AddProject(*laptop, "77", "03.04.05");
  // Closed before the window works on the same file, so that this view no longer has it open.
  laptop->Close();
  iniFile_ = Root() + QStringLiteral("_Werkora.ini");
  {
    // The import source is stored before the window is opened, so that it is there when the mode
    // fills its fields.
    IniFile ini(iniFile_);
    ini.WriteString(TAUF_Service::kPathSection, "IMP_von", other_);
    ASSERT_TRUE(ini.Save());
  }
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Delete);
  ASSERT_EQ(w.Model()->rowCount(), 1);
  EXPECT_EQ(w.Model()->index(0, 0).data().toString(), "10");
  w.Abbruch();

  // The import lists its stored source, not the list the last mode left.
  w.EnterMode(Mode::Import);
  ASSERT_EQ(w.VonDat()->text(), other_);
  // Showing page 0 reads the list from the directory now in the source field.
  w.ShowPage(0);
  ASSERT_EQ(w.Model()->rowCount(), 1);
  EXPECT_EQ(w.Model()->index(0, 0).data().toString(), "77");
  EXPECT_EQ(w.Model()->index(0, projects::TServiceListModel::kDatum).data().toString(),
            "2005-04-03");

  // A source without project file.
  w.EnterMode(Mode::Export);
  // The root itself holds no project file; the tables lie in directories below it. The warning
  // leaves the window on page 1, where the path can be corrected.
  w.VonDat()->setText(Root());
  w.ShowPage(0);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Quelldatei nicht gefunden! Bitte überprüfen!"});
  EXPECT_EQ(w.Pages()->currentIndex(), 1);
}

TEST_F(AufServiceTest, CopyRunIntoAnotherDataSet) {
  auto chain = View("POS_Table");
  ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain));
  // Both projects get a chain position of their own, so the copy has project and position records
  // to take along.
  AddProject(*projects_, "4711", "01.02.2005", chain.get());
  AddProject(*projects_, "4712", "01.02.2005", chain.get());
  auto target = View("FKT_Table");
  ASSERT_TRUE(
      controll_.OpenTableIn(kTableProject, other_, *target));  // the target's project file exists
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Copy);
  w.VonDat()->setText(Dir());
  w.NachDat()->setText(other_);
  w.ShowPage(0);
  ASSERT_EQ(w.Model()->rowCount(), 2);
  // The second row is chosen, so a run that simply took the first one would be noticed.
  Select(w, "4712");
  EXPECT_EQ(w.KindLabel()->text(), "Projekt");

  messages_->QueueAnswer(MessageAnswer::Yes);
  w.StartRun();
  ASSERT_FALSE(messages_->Messages().empty());
  // The first recorded message has to be the question, as nothing may be reported before the user
  // has agreed.
  const auto& asked = messages_->Messages().front();
  EXPECT_TRUE(asked.question);
  EXPECT_EQ(asked.text, "Das selektierte Projekt wirklich kopieren?\r\n\r\nProjekt: 4712");
  EXPECT_TRUE(HasProject(*target, "4712"));
  EXPECT_FALSE(HasProject(*target, "4711"));
  const QStringList log = w.Log()->InfoBox->toPlainText().split(u'\n');
  // Just the start and the end line: any message logged in between would make the list longer.
  ASSERT_EQ(log.size(), 2) << log.join(u'\n').toStdString();
  EXPECT_TRUE(log.first().startsWith("Kopie   begonnen um: ")) << log.first().toStdString();
  EXPECT_TRUE(log.last().startsWith("Kopie   beendet um: ")) << log.last().toStdString();
  EXPECT_TRUE(w.Log()->isVisible());
  EXPECT_EQ(w.CurrentMode(), Mode::None);
  EXPECT_TRUE(w.Toolbar()->isEnabled());
}

TEST_F(AufServiceTest, NewPresetsShowTheExplorerOnTheCopy) {
  // The copy goes into another data set, with its dictionary beside its tables as every table
  // directory holds one; the explorer must edit the copy, not whatever the current data set holds
  // at its place.
  controll_test::WriteTestDictionary(other_);
  auto chain = View("POS_Table");
  ASSERT_TRUE(controll_.OpenTable(kTablePosition, *chain));
  AddProject(*projects_, "4711", "01.02.2005", chain.get());
  auto target = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTableIn(kTableProject, other_, *target));
  // Remembered before the run, because the explorer works on the target data set and the
  // controller must point at the old one again afterwards.
  const QString projectDir = controll_.TableDirectory(kTableProject);
  TAUF_Service& w = Open();
  w.EnterMode(Mode::Copy);
  w.VonDat()->setText(Dir());
  w.NachDat()->setText(other_);
  w.OptionBox(TAUF_Service::Option::Kalkwerte)->setChecked(true);
  w.ShowPage(0);
  Select(w, "4711");

  QString shownKey, shownFile;
  QTimer watch;
  // StartRun does not return while the explorer is open, so a timer looks for it from inside the
  // modal loop, reads what it shows and closes it. If no explorer appears, both texts stay empty
  // and the checks below fail.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* explorer = qobject_cast<TDocExplorer*>(QApplication::activeModalWidget());
    if (!explorer) return;
    // Stopped first, so that no further tick reaches an explorer that is already closing.
    watch.stop();
    shownKey = QString::fromStdString(explorer->ProjectView().FieldText("KEY")).trimmed();
    shownFile = QString::fromStdString(explorer->ProjectView().Location());
    explorer->reject();
  });
  watch.start(20);
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.StartRun();
  EXPECT_EQ(shownKey, "4711");
  EXPECT_TRUE(shownFile.startsWith(other_)) << shownFile.toStdString();
  // The current data set is its own again.
  EXPECT_EQ(controll_.TableDirectory(kTableProject), projectDir);
  // The lookup also loads the copied record into target, and the field below is read from it.
  // Hence ASSERT: without a hit that field would say nothing about the copy.
  ASSERT_TRUE(HasProject(*target, "4711"));
  EXPECT_EQ(target->FieldText("W_DBType"), "1");
}

TEST_F(AufServiceTest, DeleteRunThroughTheWindow) {
  // One number is the beginning of the other, so a delete that matched by prefix would take "100"
  // along with "10".
  AddProject(*projects_, "10");
  AddProject(*projects_, "100");
  TAUF_Service& w = Open();

  // Cancelled: nothing deleted, still said so and logged.
  w.EnterMode(Mode::Delete);
  EXPECT_EQ(w.VonDat()->text(), w.CurrentProjectDirectory());
  Select(w, "10");
  messages_->QueueAnswer(MessageAnswer::Cancel);
  w.StartRun();
  EXPECT_TRUE(HasProject(*projects_, "10"));
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Es wurden keine Projekte gelöscht."});

  // Emptied so that the first message below is the question of the second run and not that of the
  // cancelled one.
  messages_->Clear();
  // The mode is entered and the project selected again, since the cancelled run is over as well.
  w.EnterMode(Mode::Delete);
  Select(w, "10");
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.StartRun();
  EXPECT_FALSE(HasProject(*projects_, "10"));
  EXPECT_TRUE(HasProject(*projects_, "100"));
  EXPECT_EQ(messages_->Messages().front().text,
            "Das selektierte Projekt wirklich löschen?\r\n\r\nProjekt: 10");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"1 Projekt(e) gelöscht."});
  EXPECT_TRUE(w.Log()->InfoBox->toPlainText().startsWith("Projektlöschung begonnen um: "));

  // An empty selection is refused before anything is asked.
  messages_->Clear();
  w.EnterMode(Mode::Delete);
  // No answer is queued. The selection of the run before must not have survived it, or there would
  // be something to delete.
  w.StartRun();
  EXPECT_TRUE(Texts(MessageKind::Error).first().startsWith("Keine Projekte markiert."));
  EXPECT_TRUE(HasProject(*projects_, "100"));
}

}  // namespace
