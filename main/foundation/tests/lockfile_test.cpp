/*
 * Checks how named lock files are taken, held and released, and that two processes cannot both get
 * the same one. The tests that touch files work in a temporary directory of their own. When taking
 * a lock returns false, the error text tells the reason: empty means the lock is held, anything
 * else is a system failure. The race runs a helper program twice, holds both copies at a pipe and
 * reads the outcome from their exit codes.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <string>

#include "LockFiles.h"

extern char** environ;

namespace {

class LockFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString DataPath() const { return dir_.path() + u'/'; }
  QTemporaryDir dir_;
};

// ToLockName changes the string in place, one underscore for each replaced character. Different
// names can therefore end up as the same lock: a;b and a:b both become a_b.
TEST(LockName, ReplacesCharactersThatAreNoPlainFileName) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"2011/0815", "2011_0815"},
      {"a;b:c.d,eßf?g\\h/i+j*k", "a_b_c_d_e_f_g_h_i_j_k"},
      {"../..", "_____"},
      {"P-100 A", "P-100 A"},
  };
  for (const Case& c : cases) {
    QString name = QString::fromUtf8(c.name);
    ToLockName(name);
    EXPECT_EQ(name, QString::fromUtf8(c.expected)) << c.name;
  }
}

TEST_F(LockFileTest, TakeHoldRelease) {
  const QString name = QStringLiteral("2011/0815");
  QString error;
  EXPECT_TRUE(CreateLockFile(DataPath(), name, &error));
  EXPECT_TRUE(error.isEmpty());
  // The lock also holds against a second attempt from the same process.
  EXPECT_FALSE(CreateLockFile(DataPath(), name, &error));
  EXPECT_TRUE(error.isEmpty()) << "a lock held elsewhere is no system error";
  EXPECT_TRUE(DeleteLockFile(DataPath(), name));
  EXPECT_FALSE(DeleteLockFile(DataPath(), name));
  EXPECT_TRUE(CreateLockFile(DataPath(), name));
  EXPECT_TRUE(QFileInfo::exists(DataPath() + QStringLiteral("2011_0815.TMP")));
}

// Without a name, taking succeeds and creates no file, while releasing returns false because there
// is nothing to remove.
TEST_F(LockFileTest, EmptyNameTouchesNothing) {
  EXPECT_TRUE(CreateLockFile(DataPath(), QString()));
  EXPECT_FALSE(DeleteLockFile(DataPath(), QString()));
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(LockFileTest, RecordsHostUserAndTime) {
  ASSERT_TRUE(CreateLockFile(dir_.path(), QStringLiteral("P1")));  // no trailing separator
  QFile file(DataPath() + QStringLiteral("P1.TMP"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString note = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(note.contains(QStringLiteral("host=")));
  EXPECT_TRUE(note.contains(QStringLiteral("user=")));
  EXPECT_TRUE(note.contains(QStringLiteral("time=") + QDate::currentDate().toString(Qt::ISODate)));
}

TEST_F(LockFileTest, UnwritableDirectoryGivesFalseWithTheSystemsMessage) {
  QString error;
  EXPECT_FALSE(
      CreateLockFile(DataPath() + QStringLiteral("missing/"), QStringLiteral("P"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(CreateLockFile(DataPath(), QString(300, u'x'), &error));  // name too long
  EXPECT_FALSE(error.isEmpty());

  // Root may write despite the mode bits. The skip comes this late so that the two checks above
  // still run for root.
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const QString readOnly = DataPath() + QStringLiteral("ro");
  ASSERT_TRUE(QDir().mkdir(readOnly));
  ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0555), 0);
  EXPECT_FALSE(CreateLockFile(readOnly, QStringLiteral("P"), &error));
  EXPECT_FALSE(error.isEmpty());
  ::chmod(QFile::encodeName(readOnly).constData(), 0755);
}

// The helper must lie in the same directory as the test binary. readlink writes no terminating
// zero, so the string is built from the returned length. An empty result makes the caller's
// existence check fail.
std::string HelperPath() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "foundation_lock_helper";
}

// Starts the helper with its standard input on the read end of a pipe; it waits for the close.
pid_t StartHelper(const std::string& helper, int readEnd, int writeEnd, const std::string& dir,
                  const std::string& name) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, readEnd, 0);
  // The child has to close its copy of the write end. Otherwise its own standard input would never
  // reach the end, and the helper would wait for ever.
  posix_spawn_file_actions_addclose(&actions, writeEnd);
  std::string arg0 = helper;
  std::string arg1 = dir;
  std::string arg2 = name;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

TEST_F(LockFileTest, OfTwoProcessesRacingForOneNameExactlyOneWins) {
  const std::string helper = HelperPath();
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(helper))) << helper;
  const std::string dir = QFile::encodeName(DataPath()).toStdString();
  for (int round = 0; round < 20; ++round) {
    // A new name for each round keeps the locks of earlier rounds out of the race.
    const std::string name = "Projekt " + std::to_string(round);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t a = StartHelper(helper, fds[0], fds[1], dir, name);
    const pid_t b = StartHelper(helper, fds[0], fds[1], dir, name);
    ::close(fds[0]);
    ::close(fds[1]);  // both start now
    // Checked only after both pipe ends are closed, so a helper that did start is released even if
    // the other did not.
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // One helper may have ended before the other tries, and the late one must still lose: the lock
    // has to outlast the process that took it. Exit code 2, a system error, counts as neither and
    // fails the test.
    int wins = 0, losses = 0;
    for (pid_t pid : {a, b}) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == 0 || code == 1) << "round " << round << ": exit " << code;
      (code == 0 ? wins : losses)++;
    }
    EXPECT_EQ(wins, 1) << "round " << round;
    EXPECT_EQ(losses, 1) << "round " << round;
  }
}

}  // namespace
