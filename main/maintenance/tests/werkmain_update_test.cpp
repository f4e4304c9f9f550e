// The update window against a loopback server with a maker's key made by openssl: the version
// cases and their messages, every fault that must keep the setup from running, a cancel through
// "Abbrechen", and a complete update that starts its setup (a script writing a marker file)
// and ends the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "EventWait.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "core/UpdateTestFiles.h"
#include "maintenance/forms/WerkmainUpdate.h"
#include "maintenance/forms/WerkmainUpdateReceive.h"

namespace {

using update_test::File;
using update_test::VersionFile;

// Drives the update window from the version file to the start of the setup, with a local server in
// the maker's place. A test edits version_, calls Publish to sign and serve it, then RunWindow to
// go through the window with queued answers. The window's outward actions come back as counts in
// starts_ and ends_. The addresses form a chain: the ini file names /v.ini, that file names /get,
// and the reply of /get names /files/, under which the files lie in autoupdate.
class WerkmainUpdateTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.filePath("root");
    ASSERT_TRUE(QDir().mkpath(root_) && QDir().mkpath(dir_.filePath("maker")));
    maker_ = std::make_unique<update_test::MakerKey>(dir_.filePath("maker"));
    ASSERT_TRUE(maker_->Ok());
    ASSERT_TRUE(update_test::WriteAll(root_ + "/WerkmainUpdate.pem", maker_->PublicPem()));
    ASSERT_TRUE(update_test::WriteAll(root_ + "/WerkmainUpdate.ini",
                                      "[Update]\nVersionUrl=" + server_.Url("/v.ini") +
                                          "\nDownloadPage=" + server_.Url("/page") + "\n"));
    marker_ = dir_.filePath("marker");
    version_.downloadUrl = server_.Url("/get");
    // data.bin holds 10 bytes, which the size fault in NoFaultLetsTheSetupRun contradicts with 11.
    // The setup leaves its trace by writing the marker file, whose path is quoted for the shell.
    version_.files = {{"setup.sh", "#!/bin/sh\necho ran > '" + marker_.toUtf8() + "'\n", -1, {}},
                      {"data.bin", "0123456789", -1, {}}};
    server_.Set("/get", 200, "[WRUPDATE]\r\nURL=" + server_.Url("/files/") + "\r\n");
    auto recorder = std::make_unique<RecordingMessageService>();
    // The raw pointer is taken before the move hands the recorder over to the message service; it
    // must not be used after TearDown.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override { SetMessageService(nullptr); }

  // Has to be called after each change to version_, since the signature must cover exactly the
  // text served. Calling it again also puts back the 200 replies that a fault case replaced.
  void Publish() {
    const QByteArray text = version_.Text();
    server_.Set("/v.ini", 200, text);
    server_.Set("/v.ini.sig", 200, maker_->Sign(text));
    for (const File& f : version_.files)
      server_.Set(("/files/autoupdate/" + f.name).toStdString(), 200, f.body);
  }
  // Opens the window, fills the details and presses "Start"; the internet notice is confirmed
  // and the update question answered with `answer`.
  void RunWindow(const QString& running, MessageAnswer answer) {
    TWerkmainUpdateServices services;
    services.RootFolder = root_;
    services.RunningVersion = running;
    services.OtherModuleWindows = [] { return 0; };
    services.EndApplication = [this] { ++ends_; };
    services.StartSetup = [this](const QString& program, const QString& folder) {
      // Counted before the launch, so even a start that fails is seen by the tests that expect
      // none.
      ++starts_;
      return QProcess::startDetached(program, {}, folder);
    };
    auto* form = new TWerkmainUpdate_Form(services);
    form->show();
    form->findChild<QLineEdit*>("NameFirma")->setText("Malerbetrieb Kern");
    form->findChild<QLineEdit*>("EmailAdresse")->setText("Info@Kern.DE");
    messages_->QueueAnswer(MessageAnswer::Ok);
    messages_->QueueAnswer(answer);
    // Start returns only when the update has ended or been given up, so the tests can read the
    // counts and the last message right after RunWindow.
    form->Start();
    form->close();
  }
  QString LastText() const {
    return messages_->Messages().empty() ? QString() : messages_->Messages().back().text;
  }

  QTemporaryDir dir_;
  QString root_, marker_;
  ticker_test::LoopbackHttpServer server_;
  std::unique_ptr<update_test::MakerKey> maker_;
  VersionFile version_;
  RecordingMessageService* messages_ = nullptr;
  int starts_ = 0, ends_ = 0;
};

TEST_F(WerkmainUpdateTest, VersionCasesAskOrTellWhy) {
  struct Case {
    const char *running, *offered, *from, *main;
    const char* text;  // the start of the last message
  } cases[] = {
      {"9.1.5.0", "9.1.6.0", "9.1.0.0", "9.1", "Neue Version gefunden!!!"},
      {"9.1.5.0", "9.1.6.0", "9.1.6.0", "9.1",
       "Für diese Version von Werkora® Divuzuvu liegt kein Update auf dem Downloadserver vor."},
      {"9.1.9.0", "9.1.10.0", "9.1.0.0", "9.1", "Neue Version gefunden!!!"},
      {"9.1.9.0", "9.1.9.0", "9.1.0.0", "9.2",
       "Für diese Version von Werkora® Divuzuvu liegt kein Update vor."},
      {"9.1.9.0", "9.1.9.0", "9.1.0.0", "9.1", "Es liegt keine neue Version von Werkora®"},
  };
  for (const Case& c : cases) {
    version_.version = c.offered;
    version_.from = c.from;
    version_.main = c.main;
    Publish();
    messages_->Clear();
    RunWindow(c.running, MessageAnswer::No);
    EXPECT_TRUE(LastText().startsWith(QString::fromUtf8(c.text))) << LastText().toStdString();
  }
  EXPECT_EQ(starts_, 0);
  EXPECT_EQ(UserRegistry().ReadString("EmailAdr"), "info@kern.de");
}

TEST_F(WerkmainUpdateTest, NoFaultLetsTheSetupRun) {
  const QString unusable = "Die Updateinformationen können nicht verarbeitet werden!";
  const QString download = "Beim Download ist ein Fehler aufgetreten.";
  using Server = ticker_test::LoopbackHttpServer;
  struct Case {
    const char* what;
    // Faults set here are signed with the maker's key like a good file, so the signature fits and
    // the content itself must be refused.
    std::function<void(VersionFile&)> file;                             // before publishing
    std::function<void(Server&, const update_test::MakerKey&)> server;  // after it
    QString text;
  } cases[] = {
      {"404",
       {},
       [](Server& s, const auto&) { s.Set("/v.ini", 404, "no"); },
       "Zurzeit steht das automatische Update"},
      {"bad signature",
       {},
       [](Server& s, const auto& maker) { s.Set("/v.ini.sig", 200, maker.Sign("other")); },
       unusable},
      {"../x", [](VersionFile& v) { v.files[1].name = "../x"; }, {}, unusable},
      {"/tmp/x", [](VersionFile& v) { v.files[1].name = "/tmp/x"; }, {}, unusable},
      {"a\\b", [](VersionFile& v) { v.files[1].name = "a\\b"; }, {}, unusable},
      {"setup not listed", [](VersionFile& v) { v.fileToRun = "run.sh"; }, {}, unusable},
      {"size", [](VersionFile& v) { v.files[1].size = 11; }, {}, download},
      {"hash", [](VersionFile& v) { v.files[1].sha = update_test::Sha("other"); }, {}, download},
  };
  // Each case starts from this unspoiled copy, so one fault cannot hide behind the one before.
  const VersionFile good = version_;
  for (const Case& c : cases) {
    version_ = good;
    QDir(root_ + "/update").removeRecursively();
    if (c.file) c.file(version_);
    Publish();
    // Before Publish this would be lost, as Publish sets the same replies again.
    if (c.server) c.server(server_, *maker_);
    messages_->Clear();
    RunWindow("9.1.5.0", MessageAnswer::Yes);
    EXPECT_TRUE(LastText().startsWith(c.text)) << c.what << ": " << LastText().toStdString();
    EXPECT_EQ(starts_, 0) << c.what;
    EXPECT_EQ(ends_, 0) << c.what;
    // In the size and hash cases setup.sh itself is sound and only data.bin is wrong, yet setup.sh
    // may not be left behind.
    EXPECT_FALSE(QFileInfo::exists(root_ + "/update/setup.sh")) << c.what;
  }
}

TEST_F(WerkmainUpdateTest, AbbrechenStopsTheUpdate) {
  Publish();
  server_.Set("/files/autoupdate/data.bin", 200, "0123456789", 10000);
  // "Abbrechen" once the second file is being fetched.
  QTimer watch;
  // RunWindow returns only after the update, so the click has to come from a timer served
  // meanwhile. The title limits it to the second of the two files.
  QObject::connect(&watch, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* r = qobject_cast<TUpdateReceive_Form*>(w);
          r && r->isVisible() && r->windowTitle() == "Update - Datei 2/2")
        r->findChild<QPushButton*>("Abbrechen")->click();
  });
  watch.start(5);
  RunWindow("9.1.5.0", MessageAnswer::Yes);
  EXPECT_TRUE(LastText().startsWith("Beim Download ist ein Fehler aufgetreten."))
      << LastText().toStdString();
  EXPECT_EQ(starts_, 0);
  // setup.sh is the first file of the list, so it had its turn before the cancel and must be gone
  // again.
  EXPECT_FALSE(QFileInfo::exists(root_ + "/update/setup.sh"));
}

TEST_F(WerkmainUpdateTest, CompleteUpdateStartsTheSetupAndEndsTheProgram) {
  version_.notes = {"Neue Druckvorlagen"};
  Publish();
  RunWindow("9.1.5.0", MessageAnswer::Yes);
  ASSERT_EQ(starts_, 1) << LastText().toStdString();
  EXPECT_EQ(ends_, 1);
  // The setup runs detached and may write the marker after RunWindow has returned.
  EXPECT_TRUE(ServeEventsUntil([this] { return QFileInfo::exists(marker_); }, 20000, 10));
  // Index 0 is the internet notice, index 1 the update question.
  const auto& question = messages_->Messages()[1];
  EXPECT_TRUE(question.question);
  EXPECT_TRUE(question.text.contains("Ihre Version: 9.1.5.0\r\nUpdate-Datum: 01.12.2026"));
  EXPECT_TRUE(
      question.text.endsWith("------< Weitere Hinweise zu diesem Update >------\r\n"
                             "Neue Druckvorlagen\r\n"));
}

TEST_F(WerkmainUpdateTest, WithoutTheMakersKeyNothingIsFetched) {
  Publish();
  // Everything is published, so the missing key alone accounts for the refusal; the empty request
  // list shows that not even /v.ini was asked for.
  QFile::remove(root_ + "/WerkmainUpdate.pem");
  RunWindow("9.1.5.0", MessageAnswer::Yes);
  EXPECT_EQ(LastText(), TWerkmainUpdate_Form::kNotSetUp);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
