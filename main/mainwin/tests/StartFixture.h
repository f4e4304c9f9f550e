// A fresh program root for the start of the main program in the test process: a temporary root
// folder that is the current folder (as the program's working directory is its root), a settings
// folder of its own for the per-user file and the registry, the messages recorded, and the
// program-wide state reset around each test. The dialogs the start opens run through hooks: the
// login answers as the test says, the tip and notice windows are counted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "FeedHttp.h"
#include "GetFir_Para.h"
#include "Hauptform.h"
#include "LoginState.h"
#include "MainState.h"
#include "MessageService.h"
#include "NoticeForm.h"
#include "PasswordDlg1.h"
#include "ProgramStart.h"
#include "ProgramWiring.h"
#include "TipsDialog.h"
#include "UserLogin.h"
#include "UserRights.h"

namespace mainwin_test {

inline QString TestSchemaFolder() {
  return QString::fromStdString(
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema").string());
}

// Processes events, deferred deletions included (no event loop runs in the tests), until done()
// holds or about ten seconds passed; false on time-out.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// What a test's login answers.
// The ticker's downloads in the tests: no server answers.
class NoFeedServer : public TFeedHttpClient {
 public:
  TFeedResponse Fetch(const TFeedRequest&, const QString&, const std::function<bool()>&,
                      const std::function<void(const QString&)>&) override {
    ++fetches;
    TFeedResponse response;
    response.Error = QStringLiteral("keine Verbindung");
    return response;
  }
  inline static int fetches = 0;
};

struct LoginAnswer {
  bool ok = true;
  QString user = QStringLiteral("Meier");
  bool mainUser = false;
  QByteArray rights = user_rights::Filled(user_rights::kFull);
  QString client;
  QString firm = QStringLiteral("1");
};

class ProgramRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(settings_.isValid());
    savedCurrent_ = QDir::currentPath();
    QDir::setCurrent(root_.path());
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings_.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    if (controll_test::ServerStoreChosen()) controll_test::PutDataDirectoryOnServer(DataPath());
  }

  void TearDown() override {
    start_.reset();
    QApplication::processEvents();
    SetMessageService(nullptr);
    QDir::setCurrent(savedCurrent_);
    qputenv("XDG_CONFIG_HOME", savedConfig_);
  }

  QString Root() const { return root_.path() + u'/'; }
  QString DataPath() const { return Root() + QStringLiteral("DATA/BASE/"); }
  QString UserSettingsDir() const { return settings_.path() + QStringLiteral("/Werkora/"); }

  // SYSTEM/DDF_DIR with the data directory and extra lines (data kind, option words).
  void WriteDDFDir(const QStringList& extraLines = {QStringLiteral("WERKORA")},
                   const QString& name = QStringLiteral("DDF_DIR")) {
    QDir().mkpath(Root() + QStringLiteral("SYSTEM"));
    QFile file(Root() + QStringLiteral("SYSTEM/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((QStringList{DataPath()} + extraLines).join(QStringLiteral("\r\n")).toUtf8());
  }

  // The options of a start from the program folder (or, with fromProgramFolder false, from a
  // shortcut whose working directory is elsewhere).
  TProgramStartOptions Options(bool fromProgramFolder = true) {
    TProgramStartOptions options;
    options.ProgramDir = fromProgramFolder ? Root() : settings_.path() + QStringLiteral("/bin/");
    options.SchemaDir = TestSchemaFolder();
    options.UserSettingsDir = UserSettingsDir();
    options.CheckRegional = [](bool& written) {
      written = false;
      return false;
    };
    options.Services.EndApplication = [this] { ++ends_; };
    options.Services.CreateFeedClient = [] { return std::make_unique<NoFeedServer>(); };
    options.Configure = [this](THauptform& form) {
      // The module windows the program registers.
      RegisterProgramModules(form);
      form.ExecLogin = [this](TPasswordDlg1& dialog) {
        ++logins_;
        Login(dialog);
      };
      form.ExecTipsBox = [this](TTipsBox&) {
        ++tipsShown_;
        return int(QDialog::Rejected);
      };
      form.ExecNotice = [this](TNoticeForm&) { ++noticesShown_; };
      if (configure_) configure_(form);
    };
    return options;
  }

  // The login as the answer says, without showing the dialog.
  virtual void Login(TPasswordDlg1& dialog) {
    LoginAnswer answer = answers_.empty() ? LoginAnswer() : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    if (!answer.ok) return;
    MainForm()->Login().State.LoginOK = true;
    MainForm()->Login().State.UserName = answer.user;
    MainForm()->Login().State.MainUser = answer.mainUser;
    MainForm()->Login().State.UserRights = answer.rights;
    MainForm()->Login().State.ClientName = answer.client;
    start_->Controll()->Firm().FirmNo = answer.firm;
    MainForm()->Login().State.NonStandardClient =
        !answer.client.isEmpty() || answer.firm != QLatin1String("1");
  }

  // Starts the program; true when the main window is up.
  bool StartProgram(TProgramStartOptions options) {
    start_ = std::make_unique<TProgramStart>(std::move(options));
    return start_->Start();
  }
  THauptform* MainForm() const { return start_ ? start_->MainForm() : nullptr; }
  bool RunDeferredStart() {
    return WaitFor([this] { return MainForm() && MainForm()->DeferredStartDone(); });
  }

  QStringList Texts(std::optional<MessageKind> kind = std::nullopt) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (!kind || m.kind == *kind) texts << m.text;
    return texts;
  }
  bool AnyTextStartsWith(const QString& start) const {
    for (const QString& text : Texts())
      if (text.startsWith(start)) return true;
    return false;
  }

  QTemporaryDir root_;
  QTemporaryDir settings_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TProgramStart> start_;
  std::deque<LoginAnswer> answers_;
  std::function<void(THauptform&)> configure_;
  int ends_ = 0;
  int logins_ = 0;
  int tipsShown_ = 0;
  int noticesShown_ = 0;

 private:
  QString savedCurrent_;
  QByteArray savedConfig_;
};

}  // namespace mainwin_test
