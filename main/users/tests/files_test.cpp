// The login's own settings and files: the installation's main user name, the start options and
// the lists written back to the SYSTEM folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "LoginFiles.h"

namespace {

// Runs three login helpers against a temporary folder and a table of arguments.
// ReadInitialUserName and SaveSystemList both take the root folder and work in its SYSTEM
// subfolder, which the tests create with mkpath, so the same call is seen before and after the
// folder exists. StartOption only gets a list of arguments.
TEST(LoginFilesTest, TheInitialUserComesFromTheInstallationsSettings) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  EXPECT_EQ(ReadInitialUserName(root.path()), "Admin");
  QDir().mkpath(root.path() + "/SYSTEM");
  QFile ini(root.path() + "/SYSTEM/werkora.INI");  // found whatever its letter case
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[login]\r\ninitialuser = Meisterin_mit_langem_Namen\r\n");
  ini.close();
  EXPECT_EQ(ReadInitialUserName(root.path()), "Meisterin_mit_l");  // 15 characters
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Login]\r\nInitialUser=   \r\n");
  ini.close();
  EXPECT_EQ(ReadInitialUserName(root.path()), "Admin");
}

TEST(LoginFilesTest, StartOptions) {
  struct Case {
    QStringList arguments;
    const char* name;
    const char* value;
  };
  // The name is compared without regard to case and must fill everything before the equals sign,
  // so mm=x is no m. Of two f entries the first wins, which gives 3 Zweig and not 1 Standard.
  const Case cases[] = {
      {{"m=Filiale"}, "m", "Filiale"},
      {{"M=Filiale"}, "m", "Filiale"},
      {{"m"}, "m", ""},
      {{"mm=x", "f=3 Zweig"}, "m", ""},
      {{"f=3 Zweig", "f=1 Standard"}, "f", "3 Zweig"},
      {{"lwtest", "m="}, "m", ""},
      {{}, "f", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    EXPECT_EQ(StartOption(c.arguments, c.name), c.value);
  }
}

TEST(LoginFilesTest, ListsAreWrittenWithCrLfAndAMissingFolderIsAnError) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QString error;
  EXPECT_FALSE(SaveSystemList(root.path(), "MANDANT", {"Standard"}, error));
  EXPECT_FALSE(error.isEmpty());
  QDir().mkpath(root.path() + "/SYSTEM");
  ASSERT_TRUE(SaveSystemList(root.path(), "MANDANT", {"Standard", "Süd"}, error))
      << error.toStdString();
  QFile file(root.path() + "/SYSTEM/MANDANT");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The ü is stored as UTF-8, C3 BC. The literal is split there because the d would otherwise
  // count as a further digit of the hex escape.
  EXPECT_EQ(file.readAll(), QByteArray("Standard\r\nS\xC3\xBC"
                                       "d\r\n"));
}

}  // namespace
