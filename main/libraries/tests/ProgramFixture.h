// Programs for the tests: copies of the argument recorder (args_helper) under the names the
// callers start, in folders of a fresh temporary directory, and what a copy was given.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>

class ProgramFixture {
 public:
  ProgramFixture() { EXPECT_TRUE(dir_.isValid()); }

  // The folder name below the temporary directory, made when missing, ending in "/".
  QString Dir(const QString& name) const {
    const QString path = dir_.filePath(name);
    QDir().mkpath(path);
    return path + u'/';
  }

  // A copy of the recorder named name in dir (ending in "/"); its path.
  static QString Install(const QString& dir, const QString& name) {
    const QString target = dir + name;
    std::error_code error;
    std::filesystem::copy_file(
        (QCoreApplication::applicationDirPath() + "/libraries_args_helper").toStdString(),
        target.toStdString(), std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
    return target;
  }

  // The arguments the copy at program was started with; waits for a program started without
  // waiting until it has written them.
  static QStringList ReadArguments(const QString& program) {
    QFile file(program + ".args");
    QDeadlineTimer deadline(30000);
    while (!file.exists() && !deadline.hasExpired()) QThread::msleep(10);
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << program.toStdString() << " did not run";
      return {};
    }
    const QByteArray bytes = file.readAll();
    QStringList arguments;
    qsizetype start = 0;
    for (qsizetype end; (end = bytes.indexOf('\0', start)) >= 0; start = end + 1)
      arguments << QString::fromUtf8(bytes.mid(start, end - start));
    return arguments;
  }

  static bool WasStarted(const QString& program) { return QFile::exists(program + ".args"); }

 private:
  QTemporaryDir dir_;
};
