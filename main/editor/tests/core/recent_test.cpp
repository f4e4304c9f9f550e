// The recent-documents list in the user's registry: four entries, the newest last, a project
// already among them left where it is.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "UserRegistry.h"
#include "editor/core/RecentDocuments.h"

namespace {

using editor::RecentDocuments;

class RecentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }

  static QString Entry(const QString& number, const QString& name) {
    return number.leftJustified(10) + u' ' + name;
  }

  QTemporaryDir dir_;
};

TEST_F(RecentTest, EntriesMoveUpAndAKnownProjectChangesNothing) {
  EXPECT_EQ(RecentDocuments::Load(), QStringList(4, QString()));

  for (int i = 1; i <= 4; ++i)
    RecentDocuments::Add(QString::number(i), QStringLiteral("P%1").arg(i));
  const QStringList four{Entry("1", "P1"), Entry("2", "P2"), Entry("3", "P3"), Entry("4", "P4")};
  EXPECT_EQ(RecentDocuments::Load(), four);

  // Known by its trimmed number, whatever the name or the blanks.
  EXPECT_EQ(RecentDocuments::Add(QStringLiteral("2         "), QStringLiteral("anders")), four);
  EXPECT_EQ(RecentDocuments::Load(), four);

  // A fifth project drops the oldest.
  const QStringList after{Entry("2", "P2"), Entry("3", "P3"), Entry("4", "P4"), Entry("5", "P5")};
  EXPECT_EQ(RecentDocuments::Add(QStringLiteral("5"), QStringLiteral("P5")), after);
  EXPECT_EQ(RecentDocuments::Load(), after);
  EXPECT_EQ(UserRegistry(QStringLiteral("WRDOC\\Documents")).ReadString(QStringLiteral("D4")),
            Entry("5", "P5"));
  EXPECT_EQ(RecentDocuments::ProjectKeyOf(after[0]), QStringLiteral("2         "));
}

TEST_F(RecentTest, MissingValuesReadEmptyAndFillFromTheEnd) {
  UserRegistry(QStringLiteral("WRDOC\\Documents"))
      .WriteString(QStringLiteral("D3"), Entry("7", "X"));
  EXPECT_EQ(RecentDocuments::Load(),
            QStringList({QString(), QString(), Entry("7", "X"), QString()}));
  EXPECT_EQ(RecentDocuments::Add(QStringLiteral("8"), QStringLiteral("Y")),
            QStringList({QString(), Entry("7", "X"), QString(), Entry("8", "Y")}));
}

}  // namespace
