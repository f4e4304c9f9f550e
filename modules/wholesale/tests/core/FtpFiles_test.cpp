// The names a download takes from a server listing, and the FTP history of a box folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "wholesale/core/FtpClient.h"
#include "wholesale/core/FtpHistory.h"

namespace {

using namespace wholesale;

TEST(FtpNames, OnlyPlainInBoxNamesAreFetched) {
  struct Case {
    const char* name;
    bool fetched;
  } cases[] = {
      {"B0261214.001", true},   {"B9991231.ABC", true},   {"B0050000.001", true},
      {"B00261214.001", false},  // 13 characters
      {"B12.001", false},        // 7
      {"B02612x4.001", false},   // a letter in the number
      {"B0049999.001", false},   // below 50000
      {"B9991232.001", false},   // above 9991231
      {"B0261214/001", false},  {"B026/214.001", false},  {"B0261214.0/1", false},
      {"B0261214.\\01", false}, {"B0261214.0\n1", false}, {"A0261214.001", false},
      {"b0261214.001", false},  {"B0261214..01", false},
  };
  QStringList listing, expected;
  for (const Case& c : cases) {
    listing << c.name;
    if (c.fetched) expected << c.name;
  }
  EXPECT_EQ(FetchableNames(listing, "B*.*"), expected);
  EXPECT_TRUE(FetchableNames(listing, "X*").isEmpty());
}

TEST(FtpNames, MaskAndStatusLines) {
  EXPECT_TRUE(MatchesMask("A0261214.001", "A*.*"));
  EXPECT_TRUE(MatchesMask("A.", "A*.*"));
  EXPECT_FALSE(MatchesMask("A0261214", "A*.*"));
  EXPECT_FALSE(MatchesMask("a0261214.001", "A*.*"));
  EXPECT_TRUE(MatchesMask("B1.x", "B?.?"));
  EXPECT_EQ(MaskedStatusLine("PASS geheim"), "PASS ****");
  EXPECT_EQ(MaskedStatusLine("pass geheim"), "PASS ****");
  EXPECT_EQ(MaskedStatusLine("Proxy-Authorization: Basic cmVsYWlzOnR1bm5lbA=="),
            "Proxy-Authorization: ****");
  EXPECT_EQ(MaskedStatusLine("USER kunde"), "USER kunde");
}

TEST(FtpHistory, NamesOnceAtTheEndRemovedOnDemand) {
  QTemporaryDir dir;
  const QString a = dir.filePath("A2612290.001"), b = dir.filePath("B0261214.001");
  EXPECT_FALSE(IsInFtpHistory(a));
  ASSERT_TRUE(AddToFtpHistory(a));
  ASSERT_TRUE(AddToFtpHistory(b));
  ASSERT_TRUE(AddToFtpHistory(a));
  QFile file(dir.filePath("ftphistory.dat"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "B0261214.001\r\nA2612290.001\r\n");
  file.close();
  RemoveFromFtpHistory(a);
  EXPECT_FALSE(IsInFtpHistory(a));
  EXPECT_TRUE(IsInFtpHistory(b));
  // A history copied from elsewhere in other letters is the same file.
  ASSERT_TRUE(QFile::rename(dir.filePath("ftphistory.dat"), dir.filePath("FTPHistory.DAT")));
  EXPECT_TRUE(IsInFtpHistory(b));
  const TTransferHistory hooks = FtpHistory();
  EXPECT_TRUE(hooks.Contains(dir.path(), "B0261214.001"));
  hooks.Remove(dir.path(), "B0261214.001");
  EXPECT_FALSE(IsInFtpHistory(b));
  EXPECT_FALSE(QFile::exists(dir.filePath("ftphistory.dat")));
}

}  // namespace
