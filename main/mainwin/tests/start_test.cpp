// The start-up of the main program on fixture roots: what the first start creates, the starts
// that must end before the main window, the firm file that a reorganisation holds, and the
// dictionary of an older data directory.
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "DataDirFixture.h"
#include "ProgramWiring.h"
#include "SplashForm.h"
#include "StartFixture.h"
#include "UserRegistry.h"
#include "WKCalendar.h"

namespace mainwin_test {
namespace {

using StartTest = ProgramRootTest;

TEST_F(StartTest, FirstStartFromProgramFolderCreatesTheDataDirectoryAndReachesTheLogin) {
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(QFileInfo::exists(Root() + "SYSTEM/DDF_DIR"));
  EXPECT_TRUE(AnyTextStartsWith("Das Verzeichnis \"" + Root() + "SYSTEM/\" ist nicht vorhanden."))
      << Texts().join("\n---\n").toStdString();
  EXPECT_EQ(MainForm()->Controll().Firm().DDF.DataPath, DataPath());
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "FILE.DDF"));
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FIR_1.DAT"));
  EXPECT_EQ(MainForm()->Controll().Environment().RootDir, Root());
  EXPECT_EQ(MainForm()->Controll().Environment().UserSettingsDir, UserSettingsDir());
  EXPECT_TRUE(MainForm()->isVisible());
  EXPECT_EQ(MainForm()->windowTitle(), QStringLiteral("Werkora® Divuzuvu"));
  EXPECT_FALSE(MainForm()->State().EngineVersionText.isEmpty());

  // The login comes after the first painting, not during the start.
  EXPECT_EQ(logins_, 0);
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(logins_, 1);
  EXPECT_EQ(MainForm()->StatusPanel(1)->text(), QStringLiteral("Login: Meier"));
  EXPECT_FALSE(MainForm()->FirstPaintPending());
}

TEST_F(StartTest, StartFromElsewhereWithoutDataDirectoryFileEndsBeforeTheMainWindow) {
  EXPECT_FALSE(StartProgram(Options(/*fromProgramFolder=*/false)));
  EXPECT_FALSE(QFileInfo::exists(Root() + "SYSTEM/DDF_DIR"));
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Error)
                  .value(0)
                  .startsWith("Es ist ein schwerwiegender Fehler beim Initialisieren"));
  ASSERT_NE(MainForm(), nullptr);
  EXPECT_TRUE(MainForm()->EndRequested());
  EXPECT_FALSE(MainForm()->isVisible());
  EXPECT_EQ(start_->DataModule(), nullptr);
  // Nothing of the run is kept: the tip settings are not written.
  start_.reset();
  EXPECT_FALSE(UserRegistry(QStringLiteral("1.0\\Tips")).ValueExists("ShowAbStart"));
}

TEST_F(StartTest, MissingFirmFileIsCreatedWithTheDefaultFirmData) {
  WriteDDFDir();
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FIR_1.DAT"));
  ASSERT_NE(MainForm()->FirmParameterReader(), nullptr);
  EXPECT_FALSE(MainForm()->FirmParameterReader()->ReorgRunning());
  EXPECT_FALSE(MainForm()->EndRequested());
}

TEST_F(StartTest, ANewDataDirectoryGetsTheDefaultLayoutsAndALaterStartWritesNone) {
  WriteDDFDir();
  const auto start = [this] {
    TProgramStartOptions options = Options();
    options.Services.WriteDefaultLayouts = ProgramOptions({}).Services.WriteDefaultLayouts;
    return StartProgram(std::move(options)) && RunDeferredStart();
  };
  ASSERT_TRUE(start());
  const QString forms = MainForm()->Controll().GetFirmPath(9);
  ASSERT_FALSE(forms.isEmpty());
  for (const char* name : {"Projekt.FDC", "Rechnung.FDC", "Rechnung_PDF.FDC", "Vorlagen.FDC"})
    EXPECT_TRUE(QFileInfo::exists(forms + name)) << forms.toStdString() << name;

  // The firm removed a layout: a start on the existing directory leaves it removed.
  ASSERT_TRUE(QFile::remove(forms + "Rechnung.FDC"));
  start_.reset();
  ASSERT_TRUE(start());
  EXPECT_FALSE(QFileInfo::exists(forms + "Rechnung.FDC"));
  EXPECT_TRUE(QFileInfo::exists(forms + "Angebot.FDC"));
}

TEST_F(StartTest, FirmFileHeldExclusivelyEndsWithTheReorganisationMessage) {
  WriteDDFDir();
  // A first start leaves the dictionary and the firm file behind.
  ASSERT_TRUE(StartProgram(Options()));
  start_.reset();
  messages_->Clear();

  controll_test::ExclusiveHold hold(DataPath() + "WR_FIR_1.DAT");
  ASSERT_EQ(hold.Status(), 0);
  EXPECT_FALSE(StartProgram(Options()));
  EXPECT_TRUE(MainForm()->EndRequested());
  EXPECT_FALSE(MainForm()->FirstPaintPending());
  EXPECT_TRUE(Texts(MessageKind::Error)
                  .contains("Werkora® Divuzuvu kann momentan nicht verwendet werden,\n"
                            "da zurzeit eine Reorganisation durchgeführt wird.\n\n"
                            "Bitte warten Sie, bis der Vorgang beendet ist und starten Sie\n"
                            "dann die Anwendung erneut."))
      << Texts().join("\n---\n").toStdString();
  EXPECT_GE(ends_, 1);
  // No login follows.
  QApplication::processEvents();
  EXPECT_EQ(logins_, 0);
}

TEST_F(StartTest, BrokenRecordAccessEndsWithTheComponentMessage) {
  WriteDDFDir();
  TProgramStartOptions options = Options();
  options.Probe = [] { throw std::runtime_error("Die Datenbank-Engine fehlt."); };
  EXPECT_FALSE(StartProgram(std::move(options)));
  EXPECT_TRUE(start_->StartFailed());
  EXPECT_EQ(MainForm(), nullptr);
  ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
  const QString text = Texts(MessageKind::Error).first();
  EXPECT_TRUE(
      text.startsWith("Fehler: Eine zur Ausführung des Programms benötigte Komponente ist nicht\n"
                      "korrekt installiert."));
  EXPECT_TRUE(
      text.contains("der Option \"Datenbanktreiber\" neu.\n\nMeldung: Die Datenbank-Engine "
                    "fehlt."));
}

TEST_F(StartTest, RegionalSettingsThatCannotBeUsedEndTheProgramBeforeAnything) {
  TProgramStartOptions options = Options();
  bool asked = false;
  options.CheckRegional = [&asked](bool& written) {
    asked = true;
    written = false;
    return true;
  };
  // Only a desktop locale that is not German (with decimal comma) is examined.
  if (QLocale::system().language() == QLocale::German &&
      QLocale::system().decimalPoint() != QLatin1String("."))
    GTEST_SKIP() << "the desktop locale is German";
  EXPECT_FALSE(StartProgram(std::move(options)));
  EXPECT_TRUE(asked);
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(Root() + "SYSTEM"));
}

TEST_F(StartTest, SplashStepsAndEngineVersionOfTheRealEngine) {
  WriteDDFDir();
  TProgramStartOptions options = Options();
  QString step;
  int progress = -1;
  QString engineLabel;
  options.SplashShown = [&](TSplashForm& splash) {
    step = splash.StepLabel()->text();
    progress = splash.Progress()->value();
    engineLabel = splash.EngineLabel()->text();
  };
  ASSERT_TRUE(StartProgram(std::move(options)));
  EXPECT_EQ(step, QStringLiteral("Fertigstellen..."));
  EXPECT_EQ(progress, 6);
  EXPECT_EQ(engineLabel, QStringLiteral("DB-Version: 9.5 L"));
  EXPECT_EQ(MainForm()->State().EngineMajorVersion, 9);
  EXPECT_NE(start_->NotesEditor(), nullptr);
  EXPECT_NE(start_->Calendar(), nullptr);
  EXPECT_FALSE(start_->Calendar()->isVisible());
  EXPECT_NE(start_->PictureWindow(), nullptr);
}

// Whether the dictionary of `dataPath` lists `table`, as a window opening it asks.
bool DictionaryLists(const QString& dataPath, const std::string& table) {
  TBTRVDatabase db("DictionaryCheck");
  db.SetDatabaseName(dataPath.toStdString());
  db.SetConnected(true);
  TBTRVTable t;
  t.SetTableName(table);
  try {
    db.StructFromDDF(t);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A data directory made by an older version, whose dictionary lacks the tables added since: the
// start adds them, and the tables listed before still open.
TEST_F(StartTest, AStartOnAnOlderDictionaryAddsTheTablesAddedSince) {
  WriteDDFDir();
  const std::vector<std::string> added = {"OP_Table", "OPH_Table", "REA_Table"};
  controll_test::WriteTestDictionary(DataPath(), added);
  ASSERT_FALSE(DictionaryLists(DataPath(), added[0]));
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_FALSE(MainForm()->EndRequested());
  EXPECT_FALSE(AnyTextStartsWith("Das Datenlexikon")) << Texts().join("\n---\n").toStdString();
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FIR_1.DAT"));
  start_.reset();
  for (const std::string& table : added) EXPECT_TRUE(DictionaryLists(DataPath(), table)) << table;
  EXPECT_TRUE(DictionaryLists(DataPath(), "FIR_Table"));
}

// When the tables cannot be added (here: a schema folder that does not read), the start says so
// and goes on with the tables the dictionary has.
TEST_F(StartTest, ADictionaryThatCannotBeCompletedLeavesTheStartGoing) {
  WriteDDFDir();
  controll_test::WriteTestDictionary(DataPath(), {"OP_Table"});
  QTemporaryDir schemas;
  ASSERT_TRUE(schemas.isValid());
  QFile broken(schemas.filePath(QStringLiteral("X.tbl")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("table X\nfile X.DAT\nfield Nr integer 0 3\n");
  broken.close();
  TProgramStartOptions options = Options();
  options.SchemaDir = schemas.path() + u'/';
  ASSERT_TRUE(StartProgram(std::move(options)));
  EXPECT_FALSE(MainForm()->EndRequested());
  EXPECT_TRUE(AnyTextStartsWith("Das Datenlexikon (FILE.DDF) im Datenverzeichnis \"" + DataPath() +
                                "\" kann nicht um die neuen Tabellen ergänzt werden."))
      << Texts().join("\n---\n").toStdString();
  EXPECT_TRUE(RunDeferredStart());
  EXPECT_EQ(logins_, 1);
  start_.reset();
  EXPECT_FALSE(DictionaryLists(DataPath(), "OP_Table"));
}

}  // namespace
}  // namespace mainwin_test
