// The program starter against real programs: /bin/true, /bin/sleep and the argument recorder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <filesystem>

#include "ExecFile.h"
#include "ProgramFixture.h"

namespace {

// Busy must be false after Execute in the mode without waiting too, although the program may still
// be running then.
TEST(ExecFileTest, StartsAProgramInEveryWaitMode) {
  struct Case {
    const char* name;
    bool wait;
    TWaitStyle style;
  } const cases[] = {{"no wait", false, wRegular},
                     {"regular wait", true, wRegular},
                     {"suspended wait", true, wSuspend}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExecFile exec;
    int failures = 0;
    exec.OnFail = [&](TExecFile*) { ++failures; };
    exec.SetCommandLine("/bin/true");
    exec.SetWait(c.wait);
    exec.SetWaitStyle(c.style);
    exec.Execute();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(exec.LastError(), 0);
    EXPECT_GT(exec.ProcessId(), 0);
    EXPECT_FALSE(exec.Busy());
    EXPECT_FALSE(exec.QuitRequested());
  }
}

TEST(ExecFileTest, ReportsAProgramThatCannotStart) {
  QTemporaryDir dir;
  const QString notExecutable = dir.filePath("notiz.txt");
  QFile file(notExecutable);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A plain file without execute permission and a folder both give EACCES; a missing path, a name
  // that no search folder has and an empty command line give ENOENT.
  struct Case {
    QString program;
    int error;
  } const cases[] = {{dir.filePath("fehlt"), ENOENT},
                     {"werkora-no-such-program", ENOENT},
                     {notExecutable, EACCES},
                     {dir.path(), EACCES},
                     {"", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    // A failed start is reported during Execute with and without waiting, so the counter can be
    // checked right after the call.
    for (bool wait : {false, true}) {
      TExecFile exec;
      TExecFile* sender = nullptr;
      int failures = 0;
      exec.OnFail = [&](TExecFile* s) {
        sender = s;
        ++failures;
      };
      exec.SetCommandLine(c.program);
      exec.SetWait(wait);
      exec.Execute();
      EXPECT_EQ(failures, 1);
      EXPECT_EQ(sender, &exec);
      EXPECT_EQ(exec.LastError(), c.error);
      EXPECT_FALSE(exec.LastErrorText().isEmpty());
      EXPECT_EQ(exec.ProcessId(), 0);
    }
  }
}

// Blanks in the program's path and in the arguments stay, and nothing is cut at 255 characters.
TEST(ExecFileTest, ArgumentsReachTheProgramAsTheyAre) {
  ProgramFixture programs;
  const QString program = programs.Install(programs.Dir("mit Leerzeichen"), "Werkzeug");
  // Each argument covers one risk: a path with blanks, an empty argument that must not vanish, 300
  // characters, and quotes, a semicolon and $HOME that a shell would interpret.
  const QStringList arguments = {"/srv/Daten mit Blank/", "", QString(300, u'x'), "\"d=ä\" ;$HOME"};
  TExecFile exec;
  exec.SetCommandLine(program);
  exec.SetParameters(arguments);
  exec.SetWait(true);
  exec.Execute();
  EXPECT_EQ(ProgramFixture::ReadArguments(program), arguments);
}

// With the association on, the command line names the document. The opener is started with the
// document as its first argument and the parameters after it.
TEST(ExecFileTest, DocumentStartsTheProgramAssociatedWithIt) {
  ProgramFixture programs;
  const QString opener = programs.Install(programs.Dir("bin"), "opener");
  const QString document = programs.Dir("docs") + "Preisliste 2025.txt";
  QFile file(document);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  TExecFile exec;
  int failures = 0;
  exec.OnFail = [&](TExecFile*) { ++failures; };
  exec.SetAssociationProgram(opener);
  exec.SetAssociate(true);
  exec.SetWait(true);
  exec.SetCommandLine(document);
  exec.SetParameters({"--neu"});
  exec.Execute();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(ProgramFixture::ReadArguments(opener), (QStringList{document, "--neu"}));

  // A document that is not there has no program to open it.
  exec.SetCommandLine(programs.Dir("docs") + "fehlt.txt");
  // The same object is used again. The count of 1 belongs to this call alone, as the first one
  // left it at 0; the opener exists, so ENOENT refers to the document.
  exec.Execute();
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(exec.LastError(), ENOENT);
}

// The regular wait keeps the caller's events going; the suspended one blocks them.
TEST(ExecFileTest, RegularWaitHandlesEventsSuspendedDoesNot) {
  for (TWaitStyle style : {wRegular, wSuspend}) {
    TExecFile exec;
    exec.SetCommandLine("/bin/sleep");
    exec.SetParameters({"0.5"});
    exec.SetWait(true);
    exec.SetWaitStyle(style);
    bool busyDuringEvent = false, eventHandled = false;
    // A zero timer fires only when events are handled. During the regular wait that happens inside
    // Execute, where Busy is true; in the suspended wait it is still pending when Execute returns.
    QTimer::singleShot(0, [&] {
      eventHandled = true;
      busyDuringEvent = exec.Busy();
    });
    exec.Execute();
    EXPECT_EQ(eventHandled, style == wRegular);
    EXPECT_EQ(busyDuringEvent, style == wRegular);
    EXPECT_FALSE(exec.Busy());
    // The timer left over from the suspended wait must run here, while the local variables it
    // refers to still exist.
    QCoreApplication::processEvents();
  }
}

// A quit request during the wait ends the wait; the application returns from its loop with the
// request's exit code, and the started program runs on.
TEST(ExecFileTest, QuitRequestWhileWaitingLeadsToTheNormalClose) {
  TExecFile exec;
  exec.SetCommandLine("/bin/sleep");
  exec.SetParameters({"30"});
  exec.SetWait(true);
  bool returned = false;
  QTimer::singleShot(0, [&] {
    // The quit request is queued before Execute starts, so it is handled by the events of the
    // regular wait and not by the outer loop.
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    exec.Execute();
    returned = true;
  });
  EXPECT_EQ(QCoreApplication::exec(), 7);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(exec.QuitRequested());
  EXPECT_FALSE(exec.Busy());
  const pid_t pid = static_cast<pid_t>(exec.ProcessId());
  // The check must come before the signals: kill with process id 0 would address the test's own
  // process group.
  ASSERT_GT(pid, 0);
  // Signal 0 delivers nothing and only tests whether the process exists. The 30 seconds of sleep
  // keep it alive until here.
  EXPECT_EQ(::kill(pid, 0), 0);
  ::kill(pid, SIGKILL);
}

TEST(ExecFileTest, IdlePriorityLowersTheProgram) {
  TExecFile exec;
  exec.SetCommandLine("/bin/sleep");
  // The program has to be still running when its priority is read, hence the long sleep and no
  // call of SetWait.
  exec.SetParameters({"30"});
  exec.SetPriority(pcIdle);
  exec.Execute();
  const pid_t pid = static_cast<pid_t>(exec.ProcessId());
  ASSERT_GT(pid, 0);
  errno = 0;
  // 19 is the highest nice value on Linux and so the lowest priority.
  EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(pid)), 19);
  ::kill(pid, SIGKILL);
}

}  // namespace
