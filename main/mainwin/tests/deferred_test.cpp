// The deferred start after the first painting and the login follow-up: a cancelled login, old
// data, the status bar, a login to another firm whose parameters cannot be read, the first
// configuration of new firm data, the notice and the one-time record check, the engine check and
// the journal check.
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "StartFixture.h"
#include "TableSchema.h"
#include "UserRegistry.h"
#include "WKMessenger.h"

namespace mainwin_test {
namespace {

using namespace menu_positions;

// Each test runs the program in two halves, StartProgram up to the first painting and
// RunDeferredStart for the login and its follow-up, so that state can be changed in between.
// Whatever the start reads, such as answers_, configure_ and the files under Root(), has to be in
// place before the first half.
class DeferredTest : public ProgramRootTest {
 protected:
  // Writes a default data-directory file, so a plain start finds current data. Tests that need
  // other data call WriteDDFDir again with their own entries before they start the program.
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
  }
  // Runs the start and the deferred start; true when the login follow-up went through.
  bool StartAndLogin(TProgramStartOptions options) {
    // The deferred half is skipped when the start itself fails, as there is then no first painting
    // to follow up.
    if (!StartProgram(std::move(options))) return false;
    return RunDeferredStart();
  }
  bool StartAndLogin() { return StartAndLogin(Options()); }
};

// The login counter shows when the deferred start ran: 0 while the first painting is still
// pending, 1 after it.
TEST_F(DeferredTest, RunsOnceAfterTheFirstPaintNotDuringIt) {
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_TRUE(MainForm()->FirstPaintPending());
  EXPECT_EQ(logins_, 0);
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_EQ(logins_, 1);
  // A second painting with its events processed would bring a second login if the deferred start
  // were tied to every painting; the counter has to stay at 1.
  MainForm()->MdiArea()->viewport()->repaint();
  QApplication::processEvents();
  EXPECT_EQ(logins_, 1);
}

// The backup setting and the backup program are both present here, as in the ordinary run below
// where the question does come. A count of 0 is therefore due to the cancelled login and not to a
// missing precondition.
TEST_F(DeferredTest, CancelledLoginClosesTheMainWindowWithoutBackupQuestion) {
  LoginAnswer cancelled;
  cancelled.ok = false;
  answers_.push_back(cancelled);
  configure_ = [](THauptform& form) { form.Controll().Firm().Settings.Sicherung = true; };
  // Opening for writing creates an empty file, and the temporary QFile closes it at the end of the
  // statement. Its presence is what counts, as nothing here runs it.
  QFile(Root() + "wksave.exe").open(QIODevice::WriteOnly);
  int asked = 0;
  TProgramStartOptions options = Options();
  options.Services.AskBackup = [&asked](QWidget*) {
    ++asked;
    return false;
  };
  // The helper reports true even though the login is cancelled, so the outcome has to be read from
  // the window's state and the counters.
  ASSERT_TRUE(StartAndLogin(std::move(options)));
  EXPECT_FALSE(MainForm()->isVisible());
  EXPECT_FALSE(MainForm()->BackupAllowed());
  // At least one end is asked for, not exactly one, so the test does not depend on how many steps
  // of the shutdown report it.
  EXPECT_GE(ends_, 1);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(tipsShown_, 0);
}

// Counterpart to the cancelled login: after a completed login, closing the window asks once, and a
// yes starts the backup program once.
TEST_F(DeferredTest, BackupQuestionAtTheEndOfAnOrdinaryRun) {
  QFile(Root() + "wksave.exe").open(QIODevice::WriteOnly);
  int asked = 0;
  int started = 0;
  TProgramStartOptions options = Options();
  // Counts and agrees in one expression: the incremented counter is at least 1, so the answer is
  // yes on each call.
  options.Services.AskBackup = [&asked](QWidget*) { return ++asked > 0; };
  options.Services.StartBackupProgram = [&started] { ++started; };
  ASSERT_TRUE(StartAndLogin(std::move(options)));
  // Switched on after the login follow-up, which reads the firm parameters, and right before the
  // close that has to raise the question.
  MainForm()->Controll().Firm().Settings.Sicherung = true;
  MainForm()->close();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(started, 1);
}

TEST_F(DeferredTest, StatusBarAndTitleShowUserClientAndFirm) {
  WriteDDFDir({"WERKORA", "MM"});
  // The client's own data-directory file carries the client name as its suffix, here Filiale, next
  // to the default one.
  WriteDDFDir({"WERKORA"}, "DDF_DIR_Filiale");
  LoginAnswer answer;
  answer.user = "Schulz";
  answer.client = "Filiale";
  answer.firm = "2";
  answers_.push_back(answer);
  ASSERT_TRUE(StartAndLogin());
  // The three parts come from the login answer: Schulz, Filiale and 2 give this exact text in
  // panel 1.
  EXPECT_EQ(MainForm()->StatusPanel(1)->text(),
            QStringLiteral("Login: Schulz, Mandant: Filiale, Firma: 2"));
  // A named client is put in square brackets before the program name, and StartTitle has to follow
  // the same change.
  EXPECT_EQ(MainForm()->windowTitle(), QStringLiteral("[Filiale] Werkora® Divuzuvu"));
  EXPECT_EQ(MainForm()->StartTitle(), MainForm()->windowTitle());
  // The firm parameters of firm 2 were read: its firm file exists now.
  EXPECT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FIR_2.DAT"));
}

// The first login picks firm 2, whose file is locked, so its parameters cannot be read. The
// program has to report this and ask for a login again instead of ending; the second answer then
// leads to firm 1.
TEST_F(DeferredTest, UnreadableParametersOfTheChosenFirmLeadBackToTheLogin) {
  // Firm 2's file exists and is held by a reorganisation.
  {
    // A separate controller sets up firm 2 without the program. The block ends before the
    // exclusive hold is taken, so that this controller's own use of the file is over by then.
    CurrentMessages currentMessages;
    TForm_Controll controll{currentMessages};
    controll.Firm().FirmNo = "2";
    TControllEnvironment environment;
    environment.RootDir = Root();
    controll.SetEnvironment(environment);
    controll.Firm().DDF.DataPath = DataPath();
    QDir().mkpath(DataPath());
    // The directory has to exist before the dictionary is written into it, and the dictionary
    // before the reader below opens the firm's table.
    controll_test::WriteTestDictionary(DataPath());
    // Constructing the reader is enough to create the firm file; the object is not used any
    // further, and the assertion after the block confirms the file.
    TGetFir_Para reader(controll);
  }
  ASSERT_TRUE(controll_test::DataFileExists(DataPath() + "WR_FIR_2.DAT"));
  // The hold lasts until the end of the test, so firm 2 stays unreadable through both logins.
  controll_test::ExclusiveHold hold(DataPath() + "WR_FIR_2.DAT");
  ASSERT_EQ(hold.Status(), 0);

  LoginAnswer firm2;
  firm2.firm = "2";
  answers_.push_back(firm2);
  // The default answer chooses the readable firm. Without a second entry the repeated login would
  // have no prepared answer of its own.
  answers_.push_back(LoginAnswer());
  ASSERT_TRUE(StartAndLogin());
  EXPECT_EQ(logins_, 2);
  EXPECT_TRUE(AnyTextStartsWith("Werkora® Divuzuvu kann momentan nicht verwendet werden"));
  EXPECT_EQ(MainForm()->Controll().Firm().FirmNo, QStringLiteral("1"));
  ASSERT_NE(MainForm()->FirmParameterReader(), nullptr);
  // The state left by the failed read of firm 2 must not stick to the reader once firm 1 has been
  // read.
  EXPECT_FALSE(MainForm()->FirmParameterReader()->ReorgRunning());
  EXPECT_TRUE(MainForm()->isVisible());
  EXPECT_FALSE(MainForm()->EndRequested());
}

// Old data are recognised before the login: without the option the login count stays 0 and the end
// is requested. With FORCEPHW the same data let the login through, and a visible notice in the
// window takes the place of the message.
TEST_F(DeferredTest, OldDataEndTheProgramUnlessForced) {
  WriteDDFDir({"PHWA"});
  ASSERT_TRUE(StartAndLogin());
  EXPECT_EQ(logins_, 0);
  EXPECT_TRUE(MainForm()->EndRequested());
  EXPECT_TRUE(AnyTextStartsWith("Werkora® unterstützt keine PHW-Dateien mehr..."));

  // The first run is ended before the messages are cleared, so nothing it reported, even while
  // closing, can be mistaken for a message of the second run.
  start_.reset();
  messages_->Clear();
  TProgramStartOptions options = Options();
  options.Arguments = {"FORCEPHW"};
  ASSERT_TRUE(StartAndLogin(std::move(options)));
  EXPECT_EQ(logins_, 1);
  EXPECT_FALSE(AnyTextStartsWith("Werkora® unterstützt keine PHW-Dateien mehr..."));
  EXPECT_TRUE(MainForm()->OldDataNotice()->isVisible());
}

// The default data are current, so the check before the login passes. The old entry is in the file
// of the client chosen at the login, which means that the check has to be made again afterwards.
TEST_F(DeferredTest, OldDataOfTheChosenClientAreRefusedAfterItsLogin) {
  WriteDDFDir({"WERKORA", "MM"});
  WriteDDFDir({"PHWA"}, "DDF_DIR_Alt");
  configure_ = [](THauptform& form) {
    // Replaces the prepared answers with a login that also loads the chosen client's
    // data-directory file. The lambda is stored in the very form it refers to.
    form.ExecLogin = [&form](TPasswordDlg1&) {
      form.Login().State.LoginOK = true;
      form.Login().State.UserName = "Meier";
      form.Login().State.ClientName = "Alt";
      form.Login().State.NonStandardClient = true;
      TDDFEnvironment env;
      env.RootDir = form.Controll().Environment().RootDir;
      env.Messages = &CurrentMessageService();
      // Overwrites the firm's directory data with those of client Alt; the check after the login
      // then meets the PHWA entry.
      LeseDDFFile(env, "Alt", form.Controll().Firm().DDF);
    };
  };
  ASSERT_TRUE(StartAndLogin());
  EXPECT_TRUE(AnyTextStartsWith("Werkora® unterstützt keine PHW-Dateien mehr..."));
  EXPECT_TRUE(MainForm()->EndRequested());
}

TEST_F(DeferredTest, NewFirmDataAskForTheFirstConfiguration) {
  int created = 0;
  configure_ = [&created](THauptform& form) {
    TModuleWindowFactory factory;
    // The factory returns a plain widget without a caption, so the title checked at the end can
    // only have been set by the code that opens the window.
    factory.Create = [&created] {
      ++created;
      return new QWidget;
    };
    form.Modules().Register(3, factory);
  };
  TProgramStartOptions options = Options();
  ASSERT_TRUE(StartProgram(std::move(options)));
  // Set between the two halves of the start, because the login follow-up is what reacts to it.
  // StartAndLogin would leave no place for this line.
  MainForm()->Controll().Firm().FirmDataCreated = true;
  ASSERT_TRUE(RunDeferredStart());
  EXPECT_TRUE(Texts(MessageKind::Warning)
                  .contains("ACHTUNG!\nFirmenstammdaten nicht angelegt!\n"
                            "Das Programm benötigt diese Daten\nzur einwandfreien Funktion!\n"
                            "Bitte Werte eintragen!"));
  // The window is opened by the program itself once the warning is out, with no menu entry
  // triggered.
  EXPECT_EQ(created, 1);
  QMdiSubWindow* sub = MainForm()->Opener().FindChild("Firm_MDIChild");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->widget()->windowTitle(),
            QStringLiteral("Betriebsparameter - Erste Konfiguration"));
}

// The time of the last notice is stored as a day number with a fraction. The cases lie on both
// sides of the limit: 59 days ago keeps the notice away, 61 brings it, and a missing entry counts
// as due. The switch Info10nS suppresses it even after 61 days.
TEST_F(DeferredTest, NoticeEverySixtyDaysUnlessSwitchedOff) {
  struct Case {
    const char* name;
    std::optional<double> daysAgo;
    bool neverShow;
    bool shown;
  };
  const Case cases[] = {
      {"never shown", std::nullopt, false, true},
      {"59 days ago", 59, false, false},
      {"61 days ago", 61, false, true},
      {"switched off", 61, true, false},
  };
  // Day 0 of the stored number. Midnight of 1 January 1900, for instance, is 2.0, and noon of that
  // day 2.5.
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty settings; otherwise the time stored by the case before would
    // decide about the notice.
    QFile::remove(settings_.path() + "/Torvanel/Werkora.conf");
    {
      // The block ends the test's own access to the settings before the program starts and reads
      // them.
      UserRegistry registry;
      // Without a value nothing is written, which gives the state of a first run. Eight decimals
      // resolve a day to just under a millisecond, far finer than the comparison needs.
      if (c.daysAgo)
        registry.WriteString(
            "Info10",
            QString::number(
                double(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0 - *c.daysAgo, 'f',
                8));
      if (c.neverShow) registry.WriteBool("Info10nS", true);
      ASSERT_TRUE(registry.Flush());
    }
    noticesShown_ = 0;
    ASSERT_TRUE(StartAndLogin());
    EXPECT_EQ(noticesShown_, c.shown ? 1 : 0);
    const double stored = UserRegistry().ReadString("Info10").toDouble();
    const double now = double(epoch.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
    // Showing the notice stores the current time, which starts the next sixty days. The tolerance
    // of 0.01 day is about 14 minutes, ample for the time the start takes.
    if (c.shown) {
      EXPECT_NEAR(stored, now, 0.01);
    }
    start_.reset();
  }
}

// A record check of the tests: due or not, carried out to the end or not.
class FakeRecordCheck : public TRecordCheck {
 public:
  FakeRecordCheck(bool due, bool finishes, int& shown)
      : due_(due), finishes_(finishes), shown_(shown) {}
  bool CheckDue() override { return due_; }
  // Counts the call and returns whether the conversion was carried through, which decides about
  // the flags in the settings.
  bool ShowModal() override {
    ++shown_;
    return finishes_;
  }

 private:
  bool due_, finishes_;
  // A reference to the test's counter, because the check itself is handed over in a unique_ptr and
  // may be gone when the count is read. The counter has to outlive the check.
  int& shown_;
};

// The values 526Check and BEL mark the check as done. They are written when nothing was due,
// without a dialog, or when the dialog finished. A conversion broken off leaves them out, so that
// the next start tries again.
TEST_F(DeferredTest, RecordCheckFlagsOnlyWhenNothingWasDueOrTheConversionFinished) {
  struct Case {
    const char* name;
    bool due, finishes;
    int shown;
    bool flagged;
  };
  const Case cases[] = {
      {"nothing due", false, false, 0, true},
      {"due and finished", true, true, 1, true},
      {"due and broken off", true, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(settings_.path() + "/Torvanel/Werkora.conf");
    int shown = 0;
    int created = 0;
    TProgramStartOptions options = Options();
    // Captures the loop's locals by reference, so the run using these options has to end within
    // the same pass; the resets of start_ see to that.
    options.Services.CreateRecordCheck = [&](QWidget*) {
      ++created;
      return std::make_unique<FakeRecordCheck>(c.due, c.finishes, shown);
    };
    // Passed as a copy, since the same options serve the second start below.
    ASSERT_TRUE(StartAndLogin(options));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(UserRegistry().ValueExists("526Check"), c.flagged);
    EXPECT_EQ(UserRegistry().ValueExists("BEL"), c.flagged);
    start_.reset();

    // The next start runs the check again exactly when the flags are missing.
    created = 0;
    // The settings file is deliberately not removed between the two starts, as the flags left by
    // the first one are what is tested.
    ASSERT_TRUE(StartAndLogin(options));
    EXPECT_EQ(created, c.flagged ? 0 : 1);
    start_.reset();
  }
}

// The PERVASIVE entry demands an engine of version 7 or later. Version 6 ends the program and 7
// does not; a query that fails with status 20 gives no version to judge, and the program goes on.
TEST_F(DeferredTest, PervasiveRequiredWithAnOlderEngineEndsAfterTheLogin) {
  WriteDDFDir({"WERKORA", "PERVASIVE"});
  struct Case {
    const char* name;
    int16_t status;
    int16_t major;
    bool ends;
  };
  for (const Case& c : {Case{"version 6", 0, 6, true}, Case{"version 7", 0, 7, false},
                        Case{"failed query", 20, 0, false}}) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    TProgramStartOptions options = Options();
    options.EngineVersion = [&c](TEngineVersionBuffer& answer) {
      // The buffer is filled by hand: byte 0 is the major version and byte 4 the engine's letter.
      // The zeros in between give the minor version, so 6 and W appear in the message as 6.0 W.
      answer.fill(0);
      answer[0] = uint8_t(c.major);
      answer[4] = 'W';
      return c.status;
    };
    ASSERT_TRUE(StartAndLogin(std::move(options)));
    // The login counter runs on over the cases, hence the comparison with 0 instead of an exact
    // number.
    EXPECT_EQ(logins_ > 0, true);
    EXPECT_EQ(MainForm()->EndRequested(), c.ends);
    EXPECT_EQ(AnyTextStartsWith("ACHTUNG!\n\nDer Datenbanktreiber Pervasive SQL wird benötigt!"),
              c.ends);
    if (c.ends) {
      EXPECT_TRUE(
          AnyTextStartsWith("ACHTUNG!\n\nDer Datenbanktreiber Pervasive SQL wird "
                            "benötigt!\nEs wurde die Btrieveversion 6.0 W geladen!"));
    }
    start_.reset();
  }
}

// Both starts share the same settings, and the second must stay silent because the first has
// already shown the hint.
TEST_F(DeferredTest, WindowSizeHintOnlyOnce) {
  const QString hint =
      QStringLiteral("Werkora startet nicht mehr automatisch im maximierten Modus.");
  ASSERT_TRUE(StartAndLogin());
  EXPECT_TRUE(AnyTextStartsWith(hint));
  start_.reset();
  // Without this the hint of the first run would still be in the list and the last check would
  // fail.
  messages_->Clear();
  ASSERT_TRUE(StartAndLogin());
  EXPECT_FALSE(AnyTextStartsWith(hint));
}

// The fourth index, the one on Kunde, makes the difference. With three keys the journal has the
// old structure and is reported; with four it is accepted.
TEST_F(DeferredTest, JournalWithoutTheLongNumberIndexIsReported) {
  const QString hint = QStringLiteral("Die Struktur des Rechnungsjournals wurde geändert,");
  auto journal = [](int keys) {
    QString text =
        "table JOU_Test\nfile WR_JOU_1.DAT\nfield RechNr string 0 10\n"
        "field KommNr string 10 10\nfield Datum string 20 10\nfield Kunde string 30 10\n";
    const char* fields[] = {"RechNr", "KommNr", "Datum", "Kunde"};
    // Adds the first keys of the list, so 3 gives RechNr, KommNr and Datum. The first arg call
    // replaces both places of %1: k = 0 yields "key 0 K0 dup: RechNr".
    for (int k = 0; k < keys; ++k)
      text += QStringLiteral("key %1 K%1 dup: %2\n").arg(k).arg(fields[k]);
    return ParseTableSchema(text.toStdString(), "journal.tbl");
  };
  struct Case {
    int keys;
    bool reported;
  };
  for (const Case& c : {Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.keys);
    QDir().mkpath(DataPath());
    // The journal has to be on disk before the start, since the check after the login looks at the
    // existing file.
    CreateDataFile(journal(c.keys), (DataPath() + "WR_JOU_1.DAT").toStdString(), true);
    messages_->Clear();
    ASSERT_TRUE(StartAndLogin());
    EXPECT_EQ(AnyTextStartsWith(hint), c.reported) << Texts().join("\n---\n").toStdString();
    start_.reset();
  }
}

}  // namespace
}  // namespace mainwin_test

namespace mainwin_test {
namespace {

// A database settings check of the tests.
class FakeSettingsCheck : public TDatabaseSettingsCheck {
 public:
  // The answers are fixed at construction, while shown is a reference, so the count stays readable
  // after the program has destroyed the check.
  FakeSettingsCheck(bool deviation, bool initFailed, std::optional<int> format, int& shown)
      : deviation_(deviation), initFailed_(initFailed), format_(format), shown_(shown) {}
  bool DeviationFound() override { return deviation_; }
  void ShowModal() override { ++shown_; }
  bool InitFailed() const override { return initFailed_; }
  std::optional<int> FileFormatVersion() const override { return format_; }

 private:
  bool deviation_, initFailed_;
  std::optional<int> format_;
  int& shown_;
};

// Runs the start with a database settings check that can be steered. Several tests stop after
// StartProgram, because this check belongs to the first half and needs no login.
class ChecksTest : public ProgramRootTest {
 protected:
  void SetUp() override {
    ProgramRootTest::SetUp();
    WriteDDFDir();
  }
  // The three answers are copied into the lambda, which outlives this call inside the options. The
  // counter is reached through this, so all checks of a test add to the same number.
  TProgramStartOptions WithCheck(bool deviation, bool initFailed, std::optional<int> format) {
    TProgramStartOptions options = Options();
    options.Services.CreateDatabaseSettingsCheck = [=, this](QWidget*) {
      return std::make_unique<FakeSettingsCheck>(deviation, initFailed, format, checksShown_);
    };
    return options;
  }
  int checksShown_ = 0;
};

// Three starts share one counter. Without a deviation the start shows nothing, and the menu entry
// raises the count to 1; with a deviation the start itself shows the check, giving 2. A failed
// initialisation makes StartProgram return false.
TEST_F(ChecksTest, DatabaseSettingsCheckAtShowingAndFromTheHelpMenu) {
  ASSERT_TRUE(StartProgram(WithCheck(false, false, 6)));
  EXPECT_EQ(checksShown_, 0);
  // Asserted first because triggering a disabled action does nothing, and the count below would
  // then fail without showing why.
  ASSERT_TRUE(MainForm()->MenuEntry(kDatenbankueberpruefung)->isEnabled());
  MainForm()->MenuEntry(kDatenbankueberpruefung)->trigger();
  EXPECT_EQ(checksShown_, 1);
  // The mark for an open dialog has to be taken back once the check has returned.
  EXPECT_FALSE(MainForm()->DialogOpen());
  start_.reset();

  ASSERT_TRUE(StartProgram(WithCheck(true, false, 6)));
  EXPECT_EQ(checksShown_, 2);
  start_.reset();

  // A check that cannot initialise ends the program before the firm parameters.
  EXPECT_FALSE(StartProgram(WithCheck(false, true, 6)));
  EXPECT_TRUE(MainForm()->EndRequested());
  EXPECT_GE(ends_, 1);
}

TEST_F(ChecksTest, WithoutTheCheckItsHelpEntryIsDisabled) {
  ASSERT_TRUE(StartProgram(Options()));
  EXPECT_FALSE(MainForm()->MenuEntry(kDatenbankueberpruefung)->isEnabled());
}

// Format 5 is refused with a message and opens no window; format 6 opens it. The version comes
// from the settings check, not from the engine's version text.
TEST_F(ChecksTest, ProjectOrdersNeedFileFormatSix) {
  for (int format : {5, 6}) {
    SCOPED_TRACE(format);
    int created = 0;
    configure_ = [&created](THauptform& form) {
      TModuleWindowFactory factory;
      factory.Create = [&created] {
        ++created;
        return new QWidget;
      };
      form.Modules().Register(55, factory);
    };
    ASSERT_TRUE(StartProgram(WithCheck(false, false, format)));
    // Set by hand to have a known text in the message. The trailing blank must not show: the
    // message reads "9.5 L." with the full stop directly after the letter.
    MainForm()->State().EngineVersionText = "9.5 L ";
    messages_->Clear();
    MainForm()->MenuEntry(kProjektbestellung)->trigger();
    EXPECT_EQ(created, format >= 6 ? 1 : 0);
    if (format < 6) {
      ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
      const QString text = Texts(MessageKind::Information).first();
      EXPECT_TRUE(
          text.startsWith("Das Modul Projektbestellung kann nicht aufgerufen werden.\n\n"
                          "Sie benutzen die Datenbankversion 9.5 L.\n"));
      EXPECT_TRUE(text.endsWith("zu diesem Thema [F1]."));
    }
    start_.reset();
  }
}

// The setting is looked at when the entry is triggered, so switching it on takes effect in the
// same run, without a new start.
TEST_F(ChecksTest, ReceiptsBookOnlyWhenSwitchedOn) {
  int created = 0;
  configure_ = [&created](THauptform& form) {
    TModuleWindowFactory factory;
    factory.Create = [&created] {
      ++created;
      auto* window = new QWidget;
      window->setWindowTitle("Ein-/Ausgangsbuch");
      return window;
    };
    form.Modules().Register(54, factory);
  };
  ASSERT_TRUE(StartProgram(Options()));
  messages_->Clear();
  MainForm()->Controll().Firm().Settings.mitREBuch = false;
  MainForm()->MenuEntry(kEinAusgangsbuch)->trigger();
  EXPECT_EQ(created, 0);
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)
                  .first()
                  .startsWith("Das Modul Rechnungsbuch ist deaktiviert.\n"));
  MainForm()->Controll().Firm().Settings.mitREBuch = true;
  MainForm()->MenuEntry(kEinAusgangsbuch)->trigger();
  EXPECT_EQ(created, 1);
  // The window keeps its own caption.
  EXPECT_EQ(MainForm()->Opener().FindChild("EinAusBuch_Form")->widget()->windowTitle(),
            QStringLiteral("Ein-/Ausgangsbuch"));
}

// The login dialog is filled before ExecLogin is called, so a handler that reads its fields sees
// the presets: Admin without the user login, the messenger's user with it.
TEST_F(ChecksTest, LoginPresetsTheNameButNeverAPassword) {
  struct Case {
    bool userLogin;
    bool desktopUser;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.userLogin);
    // The question marks are placeholders that no preset produces. If the handler did not run,
    // both comparisons below would fail instead of passing on empty strings.
    QString user = "?";
    QString password = "?";
    configure_ = [&](THauptform& form) {
      form.ExecLogin = [&](TPasswordDlg1& dialog) {
        user = dialog.findChild<QLineEdit*>("UserEdit")->text();
        password = dialog.findChild<QLineEdit*>("PasswordEdit")->text();
      };
    };
    ASSERT_TRUE(StartProgram(Options()));
    // Has to be set before the deferred start, as the dialog gets its preset there.
    MainForm()->Controll().Firm().Settings.UserLogin = c.userLogin;
    ASSERT_TRUE(RunDeferredStart());
    EXPECT_EQ(user, c.desktopUser ? MainForm()->Messenger().User() : QStringLiteral("Admin"));
    EXPECT_TRUE(password.isEmpty());
    start_.reset();
  }
}

}  // namespace
}  // namespace mainwin_test
