// Windows paths from settings files mapped to the host: separators, drive map, letter case.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "WinPath.h"

namespace {

// Gives each test its own folder tree with mixed-case names and maps drive X to it. The folders
// "twin/a" and "twin/A" can exist side by side only on a case-sensitive file system, which the
// exact-match cases rely on.
class WinPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("data/Base")));
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("twin/a")));
    ASSERT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("twin/A")));
    QFile f(root_.filePath(QStringLiteral("data/Base/File.DAT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    map_.insert(u'X', root_.path());
  }
  QString Root() const { return root_.path(); }

  QTemporaryDir root_;
  TDriveMap map_;
};

TEST_F(WinPathTest, MapsSeparatorsDrivesAndCase) {
  struct Case {
    QString path;
    QString expected;
    bool mapped;
  };
  const QString r = Root();
  // A drive without a separator behind it still starts at the mapped folder, so "X:DATA" equals
  // "X:\\DATA". Repeated separators shrink to one, and one at the end is kept. Once a component is
  // missing on disk, the rest of the path is taken over as written.
  const Case cases[] = {
      {"X:\\DATA\\BASE\\", r + "/data/Base/", true},
      {"x:\\data\\base\\file.dat", r + "/data/Base/File.DAT", true},
      {"X:DATA\\BASE", r + "/data/Base", true},
      {"X:", r + "/", true},
      {"X:\\\\DATA\\\\\\BASE\\\\", r + "/data/Base/", true},
      // Components that do not exist keep their spelling: nothing is upper- or lower-cased.
      {"X:\\DATA\\BASE\\Neu.Dat", r + "/data/Base/Neu.Dat", true},
      {"X:\\Data\\Missing\\Sub\\", r + "/data/Missing/Sub/", true},
      // An exact match wins over one that differs only in case.
      {"X:\\twin\\A", r + "/twin/A", true},
      {"X:\\twin\\a", r + "/twin/a", true},
      // Host paths and backslashed host paths.
      {r + "/DATA/BASE/FILE.DAT", r + "/data/Base/File.DAT", true},
      {QString(r).replace(u'/', u'\\') + "\\DATA", r + "/data", true},
      // Not expressible on the host: kept as text, reported.
      {"Y:\\DATA\\BASE\\", "Y:/DATA/BASE/", false},
      {"\\\\server\\share\\DATA\\", "//server/share/DATA/", false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    // Starts with the opposite of the expected value, so a call that does not set the flag fails
    // the case.
    bool mapped = !c.mapped;
    EXPECT_EQ(MapWinPath(c.path, map_, &mapped), c.expected) << c.path.toStdString();
    EXPECT_EQ(mapped, c.mapped) << c.path.toStdString();
  }
}

TEST_F(WinPathTest, CurrentDriveMapIsUsedByDefault) {
  // Sets the map used by calls that pass none. It outlives the test body, so it is emptied again
  // below; otherwise later tests would still find drive Q. The lower-case key is found as "Q" in
  // both the lookup and the stored map.
  SetDriveMap({{u'q', Root() + "/data"}});
  bool mapped = false;
  EXPECT_EQ(MapWinPath(QStringLiteral("Q:\\base\\"), &mapped), Root() + "/data/Base/");
  EXPECT_TRUE(mapped);
  EXPECT_EQ(CurrentDriveMap().value(u'Q'), Root() + "/data");
  SetDriveMap({});
  // The flag is still true from the first call, so reading false proves that this call wrote it.
  EXPECT_EQ(MapWinPath(QStringLiteral("Q:\\base\\"), &mapped), QStringLiteral("Q:/base/"));
  EXPECT_FALSE(mapped);
}

TEST(WinPath, RootedPaths) {
  struct Case {
    const char* path;
    bool rooted;
  };
  // A drive needs an ASCII letter before the colon, so "1:" and "ü:" do not count. A leading slash
  // or a double backslash also makes a path rooted; a folder name alone does not.
  const Case cases[] = {{"C:\\PROG\\", true}, {"d:", true},           {"\\\\srv\\x", true},
                        {"/srv/x", true},     {"DATA\\DOC\\", false}, {"1:\\x", false},
                        {"", false},          {"ü:\\x", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsRootedWinPath(QString::fromUtf8(c.path)), c.rooted) << c.path;
}

}  // namespace
