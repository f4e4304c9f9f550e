// The real library, loaded and called as the main program does: the wizard it keeps between
// calls, what each call sets, and its end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "LibraryExports.h"
#include "MainWindowHost.h"
#include "SchemaTables.h"
#include "SharedLibrary.h"
#include "SuiteLibraries.h"
#include "TestSchemas.h"

namespace {

// The main window's side of the library calls, reduced to fixed answers. Only the values vary:
// tests write them between calls, and Values() hands out their current state.
class FakeHost : public TMainWindowHost {
 public:
  QWidget window;
  TMainWindowValues values;
  QWidget* MainWindow() override { return &window; }
  bool EntryUsable(TMainEntry) const override { return true; }
  void SetEntryEnabled(TMainEntry, bool) override {}
  bool IsModuleOpen(int) const override { return false; }
  QString PendingUGLOrders() const override { return {}; }
  void SetPendingUGLOrders(const QString&) override {}
  TMainWindowValues Values() const override { return values; }
};

// What one call showed: the wizard's values and any message boxes before it.
struct Shown {
  // Stays empty when no wizard came up, which the tests check before they read from it.
  QVariantMap wizard;
  QStringList boxes;
};

// Folder, host and loaded library are set up once for the suite, so the wizard the library keeps
// also lives on from one test to the next. A test that needs a new one calls Destroy first.
class LibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new QTemporaryDir;
    const QString r = root_->path();
    for (const char* dir : {"/SYSTEM", "/DATA/BASE", "/DATA/LANG"}) QDir().mkpath(r + dir);
    Ddf("DDF_DIR", "DATA\\BASE\\");
    // Leads to DATA/LANG on purpose: if "standard" were looked up as a data set name, its path
    // would end there and not in DATA/BASE, and the data set test would fail.
    Ddf("DDF_DIR_standard", "DATA\\LANG\\");
    Ddf("DDF_DIR_Zweigste", "DATA\\LANG\\");
    const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    const TableSchema& firm = *FindTableSchema(schemas, "FIR_Table");
    CreateDataFile(firm, (r + "/DATA/BASE/WR_FIR_1.DAT").toStdString());
    // Firm 2 has a table in DATA/BASE only; the call with firm "23" is expected to end up as firm
    // 2.
    CreateDataFile(firm, (r + "/DATA/BASE/WR_FIR_2.DAT").toStdString());
    CreateDataFile(firm, (r + "/DATA/LANG/WR_FIR_1.DAT").toStdString());
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/libwkoutl91.so",
                            r + "/libwkoutl91.so"));
    host_ = new FakeHost;
    // The wizard expects its root folder to end in "/", which QTemporaryDir's path does not.
    host_->values.RootDir = r + '/';
    host_->values.FirmNo = "1";
    host_->values.HelpFile = "/hilfe/erste.chm";
    QDir::setCurrent(r);
    libraries_ = new TSuiteLibraries(*host_);
    libraries_->LoadOutlookLibrary();
  }
  // The order matters: the wizard goes first, then libraries_, which was built on *host_, then the
  // host, and last the folder that holds the library file.
  static void TearDownTestSuite() {
    Destroy();
    delete libraries_;
    delete host_;
    delete root_;
    RemoveBTRVQtHooks();
  }
  static void Ddf(const char* name, const char* line) {
    QFile f(root_->path() + "/SYSTEM/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(line) + "\r\nWERKORA\r\n");
  }
  // Ends the kept wizard through the library's own entry point. The next call then has to build a
  // new one, which shows as a different serial.
  static void Destroy() {
    TSharedLibrary library;
    ASSERT_TRUE(library.Open(root_->path() + "/libwkoutl91.so"));
    library.EntryPoint<TDestroyOutlookForm>("DestroyOutlookForm")();
  }
  // Calls the exchange and closes what it shows, the wizard last.
  Shown Call(char direction, const QString& firm = "1", const QString& mandant = {},
             char mode = '6') {
    // Firm and data set are not arguments of OpenOutlookExchange; they are set in the host's
    // values, so they must be in place before the call.
    host_->values.FirmNo = firm;
    host_->values.ClientName = mandant;
    Shown shown;
    QTimer closer;
    // The exchange call blocks in the modal loops of its boxes and wizard. A timer with interval 0
    // fires inside those loops and closes each window in turn; it has to run before the call.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // Nothing modal is up yet; the next tick looks again.
      if (!modal) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The timer keeps running after a box, since another box or the wizard may follow.
        shown.boxes << box->text();
        box->accept();
        return;
      }
      if (modal->objectName() != "Main") return;
      for (const char* name : {"serial", "helpFile", "mode", "kind", "direction", "firmNo",
                               "dataSetName", "dataPath", "exchangeStarted"})
        shown.wizard[name] = modal->property(name);
      // Read, like the properties above, while the wizard is still open; closing it lets the
      // blocked call return.
      shown.wizard["parentIsCaller"] = modal->parentWidget() == &host_->window;
      modal->close();
      closer.stop();
    });
    closer.start();
    // Mode '6' goes with kind 'D', the other modes used here with 'K'.
    if (mode == '6')
      libraries_->OpenOutlookExchange('D', mode, direction);
    else
      libraries_->OpenOutlookExchange('K', mode, direction);
    return shown;
  }

  static QTemporaryDir* root_;
  static FakeHost* host_;
  static TSuiteLibraries* libraries_;
};

QTemporaryDir* LibraryTest::root_ = nullptr;
FakeHost* LibraryTest::host_ = nullptr;
TSuiteLibraries* LibraryTest::libraries_ = nullptr;

TEST_F(LibraryTest, ExportsItsTwoEntryPoints) {
  ASSERT_TRUE(libraries_->OutlookLoaded());
  QStringList symbols = ExportedSymbols(root_->path() + "/libwkoutl91.so");
  // Sorted because the order of symbols in the file is not fixed. The comparison is exact, so one
  // more exported name fails the test.
  symbols.sort();
  EXPECT_EQ(symbols, QStringList({"CreateOutlookForm", "DestroyOutlookForm"}));
}

// The serial tells one wizard from another. On the kept wizard a call renews the firm and, for a
// known code, the direction, while the help file stays the one it was created with; only a new
// wizard takes the changed one.
TEST_F(LibraryTest, EachCallStartsAnExchangeOnTheKeptWizard) {
  Destroy();
  Shown first = Call('X');
  ASSERT_FALSE(first.wizard.isEmpty());
  EXPECT_TRUE(first.boxes.isEmpty()) << first.boxes.join('|').toStdString();
  EXPECT_TRUE(first.wizard["parentIsCaller"].toBool());
  EXPECT_EQ(first.wizard["direction"].toString(), "");  // open: asked on the third page
  EXPECT_TRUE(first.wizard["exchangeStarted"].toBool());
  EXPECT_TRUE(first.wizard["dataPath"].toString().endsWith("DATA/BASE/"));
  EXPECT_EQ(first.wizard["helpFile"].toString(), "/hilfe/erste.chm");

  host_->values.HelpFile = "/hilfe/zweite.chm";
  Shown second = Call('I', "23");
  EXPECT_EQ(second.wizard["serial"], first.wizard["serial"]);
  EXPECT_EQ(second.wizard["helpFile"].toString(), "/hilfe/erste.chm");
  EXPECT_EQ(second.wizard["direction"].toString(), "I");
  // "23" is cut to its first character.
  EXPECT_EQ(second.wizard["firmNo"].toString(), "2");
  Shown third = Call('?');
  EXPECT_EQ(third.wizard["direction"].toString(), "I");  // another code keeps the direction

  // After this the next call creates a wizard, so both the serial and the help file change.
  Destroy();
  Shown fresh = Call('E');
  EXPECT_NE(fresh.wizard["serial"], first.wizard["serial"]);
  EXPECT_EQ(fresh.wizard["helpFile"].toString(), "/hilfe/zweite.chm");
  EXPECT_EQ(fresh.wizard["direction"].toString(), "E");
  // The host is shared by the suite, so the starting value is put back for the other tests.
  host_->values.HelpFile = "/hilfe/erste.chm";
}

TEST_F(LibraryTest, DataSetNamesFindTheirDataDirectory) {
  struct Case {
    const char* mandant;
    const char* dataSet;
    const char* dataDir;
  } cases[] = {
      {"", "", "DATA/BASE/"},
      {"Standard", "", "DATA/BASE/"},
      // The host's own rule: "Standard" in any case is the standard data set.
      {"standard", "", "DATA/BASE/"},
      {"Zweigstell", "Zweigste", "DATA/LANG/"},  // ten characters: the first eight
  };
  // The cases share one kept wizard, so each call has to replace the data set and path the one
  // before left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mandant);
    Shown shown = Call('E', "1", c.mandant);
    EXPECT_EQ(shown.wizard["dataSetName"].toString(), c.dataSet);
    EXPECT_TRUE(shown.wizard["dataPath"].toString().endsWith(c.dataDir));
    EXPECT_TRUE(shown.wizard["exchangeStarted"].toBool());
  }
}

// The suite creates only the firm tables, which are not enough for mode '7'. The call reports this
// in one box and still shows the wizard, with the new mode set but exchangeStarted false, even if
// an earlier call had started an exchange.
TEST_F(LibraryTest, WithoutItsTablesTheContactModelRunsNothing) {
  Shown shown = Call('E', "1", {}, '7');
  EXPECT_EQ(shown.boxes,
            QStringList{"Es konnte keine Verbindung zur Datenbank hergestellt werden."});
  ASSERT_FALSE(shown.wizard.isEmpty());  // shown unchanged
  EXPECT_FALSE(shown.wizard["exchangeStarted"].toBool());
  EXPECT_EQ(shown.wizard["mode"].toString(), "7");
}

}  // namespace
