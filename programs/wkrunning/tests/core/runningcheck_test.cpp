// The running check over a process table built in a folder, and the program itself against real
// processes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/RunningCheck.h"

namespace {

// A process table in the shape of /proc: per process an `exe` link or only a `comm` file.
class FakeProcTable {
 public:
  // An empty exe makes no link, so ProcessProgramName falls back to the comm file; with both empty
  // the folder stays bare, like a process that can't be read.
  void Add(const QString& pid, const QString& exe, const QString& comm = {}) {
    QDir(dir_.path()).mkpath(pid);
    const QString processDir = dir_.filePath(pid);
    // The link's target need not exist: symLinkTarget reads the link's text, so
    // "/opt/werkora/werkmain" works on a machine without such a file.
    if (!exe.isEmpty()) QFile::link(exe, processDir + QStringLiteral("/exe"));
    if (!comm.isEmpty()) {
      QFile file(processDir + QStringLiteral("/comm"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // The line end copies what the kernel writes in comm; without the trimming in
      // ProcessProgramName the name "wksync" would not match.
      file.write(comm.toLocal8Bit() + '\n');
    }
  }
  QString Root() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

TEST(RunningCheckTest, OnlyExactNamesInAnyCaseCount) {
  struct Case {
    const char* exe;
    const char* comm;
    bool running;
  } const cases[] = {
      {"/opt/werkora/werkmain", "", true},
      {"/opt/werkora/WerkMain", "", true},
      {"/opt/werkora/wkwartung", "", true},
      {"/opt/werkora/WKSYNC", "", true},
      {"/opt/werkora/werkmain (deleted)", "", true},
      {"/opt/werkora/werkmain2", "", false},
      {"/opt/werkora/werkmain.bak", "", false},
      {"/opt/werkora/werkmain.exe", "", false},
      {"/opt/werkmain/bash", "", false},
      {"", "wksync", true},
      {"", "wksyncer", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    FakeProcTable table;
    // A process that is no match and sorts before "4711", so the walk has to go on past its first
    // entry.
    table.Add(QStringLiteral("1"), QStringLiteral("/usr/sbin/init"));
    table.Add(QStringLiteral("4711"), QString::fromUtf8(c.exe), QString::fromUtf8(c.comm));
    const auto found = FindRunningSuiteProgram(table.Root());
    EXPECT_EQ(found.has_value(), c.running) << c.exe << " / " << c.comm;
  }
}

TEST(RunningCheckTest, ExitCodeAndMessage) {
  FakeProcTable running;
  running.Add(QStringLiteral("12"), QStringLiteral("/usr/bin/bash"));
  running.Add(QStringLiteral("13"), QStringLiteral("/opt/werkora/werkmain"));
  running.Add(QStringLiteral("self"), QStringLiteral("/opt/werkora/wksync"));
  FakeProcTable idle;
  idle.Add(QStringLiteral("12"), QStringLiteral("/usr/bin/bash"));
  // The one suite name in this table sits in a folder that is no number. The expected exit code 0
  // therefore fails if the number test in the walk is lost.
  idle.Add(QStringLiteral("self"), QStringLiteral("/opt/werkora/wksync"));

  // The exit code and the message are checked apart: "nomsg" silences the text but leaves the code
  // at 1, while "nomsg2" is not the switch and the text still comes.
  struct Case {
    const FakeProcTable* table;
    QStringList arguments;
    int exitCode;
    bool told;
  } const cases[] = {
      {&running, {}, 1, true},
      {&running, {QStringLiteral("NOMSG")}, 1, false},
      {&running, {QStringLiteral("nomsg")}, 1, false},
      {&running, {QStringLiteral("nomsg2")}, 1, true},
      {&idle, {}, 0, false},
      {&idle, {QStringLiteral("whatever")}, 0, false},
  };
  for (const Case& c : cases) {
    QStringList told;
    EXPECT_EQ(
        RunRunningCheck(c.arguments, c.table->Root(), [&](const QString& text) { told << text; }),
        c.exitCode)
        << c.arguments.join(' ').toStdString();
    EXPECT_EQ(!told.isEmpty(), c.told) << c.arguments.join(' ').toStdString();
  }
}

// The program built beside this test, started with its output read; the real process table.
struct ProgramRun {
  int exitCode;
  QString errors;
};

// Without a wrapper the program is started directly. With one, a shell runs the wrapper's text and
// gets the program's path as $1 and the joined arguments as $2.
ProgramRun RunProgram(const QStringList& arguments, const QString& wrapper = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With both display variables gone the program writes its text to stderr. A message box would
  // wait for a click until the time limit below.
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  process.setProcessEnvironment(env);
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/wkrunning");
  if (wrapper.isEmpty()) {
    process.start(program, arguments);
  } else {
    // The "sh" behind the wrapper fills $0, which moves the program to $1. The arguments arrive as
    // a single word, which suits the one argument used here.
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), wrapper, QStringLiteral("sh"),
                                         program, arguments.join(' ')});
  }
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

// A small program copied under the given name and started; it runs until the test ends.
class CopiedProgram {
 public:
  // The process table shows the path of the executable file, so a copy of sleep under another name
  // looks like a program of that name.
  explicit CopiedProgram(const QString& name) {
    path_ = dir_.filePath(name);
    EXPECT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path_));
    // Sets the owner's execute bit explicitly, so the start does not depend on the rights the copy
    // took over.
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process_.start(path_, {QStringLiteral("60")});
    EXPECT_TRUE(process_.waitForStarted(10000));
  }
  // Runs before the members are destroyed: the process has to be gone before dir_ removes the
  // folder with its executable, and before a later test looks at the real process table.
  ~CopiedProgram() {
    process_.kill();
    process_.waitForFinished(10000);
  }
  QString Path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
  QProcess process_;
};

TEST(RunningProgramTest, ACopiedMainProgramRuns) {
  CopiedProgram werkmain(QStringLiteral("werkmain"));
  const ProgramRun told = RunProgram({});
  EXPECT_EQ(told.exitCode, 1);
  EXPECT_TRUE(told.errors.contains(QStringLiteral("noch aktiv"))) << told.errors.toStdString();
  // The same running copy is asked twice, so the missing text comes from the argument and not from
  // a changed process table.
  const ProgramRun silent = RunProgram({QStringLiteral("nomsg")});
  EXPECT_EQ(silent.exitCode, 1);
  EXPECT_TRUE(silent.errors.isEmpty()) << silent.errors.toStdString();
}

// Other programs of the machine's users may run a main program meanwhile: the negative cases run
// in a process table of their own, where the machine lets a user make one.
TEST(RunningProgramTest, NearNamesAndNothingDoNotRun) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  const QStringList own{QStringLiteral("--user"),       QStringLiteral("--map-root-user"),
                        QStringLiteral("--pid"),        QStringLiteral("--fork"),
                        QStringLiteral("--mount-proc"), QStringLiteral("true")};
  // A trial run with "true" as the command shows whether the machine allows the namespaces; a
  // missing tool or a nonzero result skips the test instead of failing it.
  if (unshare.isEmpty() || QProcess::execute(unshare, own) != 0) {
    GTEST_SKIP() << "no process table of our own on this machine";
  }
  const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  QTemporaryDir dir;
  for (const char* name : {"werkmain2", "werkmain.bak", "werkmain"}) {
    ASSERT_TRUE(QFile::copy(sleep, dir.filePath(QString::fromUtf8(name))));
    QFile::setPermissions(dir.filePath(QString::fromUtf8(name)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  struct Case {
    const char* started;
    int exitCode;
  } const cases[] = {
      {"", 0},
      {"werkmain2", 0},
      {"werkmain.bak", 0},
      {"werkmain", 1},
  };
  for (const Case& c : cases) {
    // In the own table: the copy started, waited for until it runs under its name, then the
    // check ($0 the check, $1 its argument).
    QString inner;
    // The empty name starts nothing, so that case runs the check alone in the new table.
    if (*c.started) {
      const QString copy = dir.filePath(QString::fromUtf8(c.started));
      // Right after the fork, $! is still the shell itself, and its exe link names the shell.
      // Without the loop the check could look before the copy has taken over and miss "werkmain".
      inner = QStringLiteral(
                  "\"%1\" 60 & while [ \"$(readlink /proc/$!/exe)\" != \"%1\" ]; do :; "
                  "done; ")
                  .arg(copy);
    }
    // The check comes last, so its exit code becomes that of the inner shell and passes through
    // unshare to RunProgram.
    inner += QStringLiteral("\"$0\" \"$1\"");
    // mid(0, 5) keeps the five options and leaves out the trial command "true". The inner text
    // stands in single quotes, so it may hold double quotes but no single ones; $0 and $1 in it
    // are thus left for the inner shell, which gets them from the outer $1 and $2.
    const QString wrapper = unshare + QLatin1Char(' ') + own.mid(0, 5).join(QLatin1Char(' ')) +
                            QStringLiteral(" sh -c '") + inner + QStringLiteral("' \"$1\" \"$2\"");
    // When the inner shell ends as first process of its namespace, the kernel ends the rest, so a
    // sleeping copy does not reach into the next case.
    EXPECT_EQ(RunProgram({QStringLiteral("nomsg")}, wrapper).exitCode, c.exitCode) << c.started;
  }
}

}  // namespace
