// A document opened with the default program a desktop entry of the test names: the window
// waits behind the wait window until the program ends, or until the user stops waiting; and the
// mail program's wait.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "EventWait.h"
#include "MessageService.h"
#include "WaitForm.h"
#include "archive/forms/ExternalRun.h"
#include "archive/forms/WaitWindow.h"

namespace {

class ExternalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS",
                             "XDG_CURRENT_DESKTOP"})
      saved_.emplace_back(name, qgetenv(name));
    // Only the test's programs; the system's MIME database.
    const QString system = Path("system");
    QDir().mkpath(system + "/config");
    QFile::link("/usr/share/mime", system + "/mime");
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path("data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(system));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system + "/config"));
    qunsetenv("XDG_CURRENT_DESKTOP");
    QDir().mkpath(Path("data/applications"));
    QDir().mkpath(Path("config"));
    Write(Path("brief.odt"), "Brief");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    }
  }
  QString Path(const QString& relative) const { return dir_.path() + '/' + relative; }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The writer for .odt: a script with the document as its argument.
  void Writer(const QByteArray& script) {
    Write(Path("writer.sh"), "#!/bin/sh\n" + script + "\n");
    QFile(Path("writer.sh")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString type = QMimeDatabase().mimeTypeForFile(Path("brief.odt")).name();
    Write(Path("data/applications/test.Writer.desktop"),
          ("[Desktop Entry]\nType=Application\nName=Writer\nExec=\"" + Path("writer.sh") +
           "\" %f\nMimeType=" + type + ";\n")
              .toUtf8());
    Write(Path("config/mimeapps.list"),
          ("[Default Applications]\n" + type + "=test.Writer.desktop\n").toUtf8());
  }

  QTemporaryDir dir_;
  std::vector<std::pair<const char*, QByteArray>> saved_;
  RecordingMessageService messages_;
  QWidget window_;
};

// The wait window while the program runs; then act (let the program end, or click "&Abbruch").
struct WaitWatch {
  bool seen = false, windowDisabled = false, cancelShown = false, onTop = false, above = false;
  QString caption, label, hint;
  QTimer poll;
  WaitWatch(QWidget& window, std::function<void(TWaitForm*)> act) {
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [this, &window, act] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* wait = qobject_cast<TWaitForm*>(w);
        if (wait == nullptr || !wait->isVisible() || seen) continue;
        seen = true;
        caption = wait->windowTitle();
        label = wait->getLabelText();
        cancelShown = wait->CancelButton()->isVisible();
        windowDisabled = !window.isEnabled();
        onTop = wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        above = wait->windowHandle()->transientParent() == window.windowHandle();
        hint = window.toolTip();
        act(wait);
      }
    });
    poll.start();
  }
};

TEST_F(ExternalRunTest, WaitsForTheProgramBehindTheWaitWindow) {
  // The program ends only once the wait window was seen.
  Writer("while [ ! -e \"" + QFile::encodeName(Path("go")) +
         "\" ]; do sleep 0.02; done; cp \"$1\" \"" + QFile::encodeName(Path("kopie.odt")) + "\"");
  window_.show();
  WaitWatch watch(window_, [this](TWaitForm*) { Write(Path("go"), ""); });
  EXPECT_TRUE(archive::RunExternal(&window_, Path("brief.odt"), messages_));
  EXPECT_TRUE(QFile::exists(Path("kopie.odt")));  // returned after the program ended
  EXPECT_TRUE(watch.seen);
  EXPECT_EQ(watch.caption, "Externe Dokumentenbearbeitung (Windows Modus)");
  EXPECT_EQ(watch.label, "Beenden Sie das externe Programm um fortzufahren.");
  EXPECT_TRUE(watch.cancelShown);
  EXPECT_TRUE(watch.windowDisabled);
  EXPECT_FALSE(watch.onTop);
  EXPECT_TRUE(watch.above);  // stacked above the window, not on top of everything
  EXPECT_EQ(watch.hint, watch.caption);
  EXPECT_TRUE(window_.isEnabled());
  EXPECT_TRUE(window_.toolTip().isEmpty());
  EXPECT_TRUE(messages_.Messages().empty());
}

// A program that hands the file to a running instance ends at once, and so does the wait.
TEST_F(ExternalRunTest, AProgramEndingAtOnceEndsTheWait) {
  Writer("exit 0");
  window_.show();
  EXPECT_TRUE(archive::RunExternal(&window_, Path("brief.odt"), messages_));
  EXPECT_TRUE(window_.isEnabled());
  EXPECT_TRUE(messages_.Messages().empty());
}

// The mail program has the user behind "Email-Anwendung aktiv": no cancel, the window usable,
// its hint telling why; afterwards all as before and the send's result handed on.
TEST_F(ExternalRunTest, TheMailSendWaitsBehindItsWindow) {
  window_.setToolTip("vorher");
  window_.show();
  struct Seen {
    int waits = 0;
    QString caption, label, hint;
    bool cancelShown = true, onTop = true, windowEnabled = false, above = false;
    QStringList attachments;
  } seen;
  const archive::TSendMail send = archive::SendBehindWaitWindow(
      &window_, [&](const QString&, const QString&, const QString&, const QStringList& files) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          auto* wait = qobject_cast<TWaitForm*>(w);
          if (wait == nullptr || !wait->isVisible()) continue;
          ++seen.waits;
          seen.caption = wait->windowTitle();
          seen.label = wait->getLabelText();
          seen.cancelShown = wait->CancelButton()->isVisible();
          seen.onTop = wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
          seen.above = wait->windowHandle()->transientParent() == window_.windowHandle();
        }
        seen.hint = window_.toolTip();
        seen.windowEnabled = window_.isEnabled();
        seen.attachments = files;
        return 7;
      });
  EXPECT_EQ(send("a@b.de", "Betreff", "Text", {"/x/a.odt"}), 7);
  EXPECT_EQ(seen.waits, 1);
  EXPECT_EQ(seen.caption, "Email-Anwendung aktiv");
  EXPECT_EQ(seen.label, "Schließen Sie bitte zuerst die Emailaktion ab.");
  EXPECT_EQ(seen.hint, "Bitte beenden Sie den Email-Vorgang...");
  EXPECT_FALSE(seen.cancelShown);
  EXPECT_FALSE(seen.onTop);
  EXPECT_TRUE(seen.above);
  EXPECT_TRUE(seen.windowEnabled);
  EXPECT_EQ(seen.attachments, QStringList{"/x/a.odt"});
  EXPECT_EQ(window_.toolTip(), "vorher");
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<TWaitForm*>(w) != nullptr && w->isVisible());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(archive::SendBehindWaitWindow(&window_, {}));  // no entry point: none
}

TEST_F(ExternalRunTest, CancellingStopsTheWaitNotTheProgram) {
  const QByteArray stop = QFile::encodeName(Path("stop"));
  const QByteArray ended = QFile::encodeName(Path("ended"));
  Writer("while [ ! -e \"" + stop + "\" ]; do sleep 0.02; done; touch \"" + ended + "\"");
  window_.show();
  WaitWatch watch(window_, [](TWaitForm* wait) { wait->CancelButton()->click(); });
  EXPECT_TRUE(archive::RunExternal(&window_, Path("brief.odt"), messages_));
  EXPECT_TRUE(watch.seen);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Die externe Dokumentenverwaltung wurde\ndurch den Benutzer abgebrochen.");
  EXPECT_TRUE(window_.isEnabled());
  Write(Path("stop"), "");  // the program still runs and ends when told
  EXPECT_TRUE(ServeEventsUntil([&] { return QFile::exists(Path("ended")); }, 10000, 10));
}

TEST_F(ExternalRunTest, RefusedOrWithoutAProgramNothingRuns) {
  EXPECT_FALSE(archive::RunExternal(&window_, Path("fehlt.odt"), messages_));
  EXPECT_FALSE(archive::RunExternal(&window_, Path("brief.odt"), messages_));  // no default
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[1].text,
            "Datei \"" + Path("brief.odt") + "\": (Zugehörige Applikation unbekannt)");
}

}  // namespace
