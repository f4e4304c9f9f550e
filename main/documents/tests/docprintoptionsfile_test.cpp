// The print options file: the section of user and kind, every option written and read back under
// it, the other sections at their defaults, and a missing file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "IniFile.h"
#include "documents/core/DocPrintOptions.h"
#include "documents/core/DocPrintOptionsFile.h"

namespace print {
namespace {

QString Latin(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

TEST(DocPrintOptionsFileTest, TheSectionIsUserAndKindWithTheUserPartCutTo16) {
  const struct {
    const char* user;
    const char* section;
  } cases[] = {
      {"Meier", "Meier\\Rechnung"},
      {"", "\\Rechnung"},
      {"FuenfzehnZeiche", "FuenfzehnZeiche\\Rechnung"},
      // Longer than a login name may be: the backslash is cut off with the rest.
      {"SechzehnZeichen!", "SechzehnZeichen!Rechnung"},
      {"ZwanzigZeichenLang!!", "ZwanzigZeichenLaRechnung"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PrintOptionsSection(QLatin1String(c.user), QStringLiteral("Rechnung")),
              QLatin1String(c.section))
        << c.user;
}

TEST(DocPrintOptionsFileTest, EveryOptionComesBackUnderItsSectionOnly) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = PrintOptionsFile(dir.path());
  EXPECT_TRUE(file.endsWith(QStringLiteral("/_WRDruck.ini")));

  // Missing: nothing read, the options stay as they were.
  TDocPrintOptions options;
  options.SetChecked("LangtextBox", true);
  EXPECT_FALSE(LoadPrintOptions(file, QStringLiteral("Meier\\Rechnung"), options));
  EXPECT_TRUE(options.Checked("LangtextBox"));

  TDocPrintOptions saved;
  for (const TDocPrintOption& option : DocPrintOptionTable())
    saved.SetChecked(option.box, !option.defaultOn);
  ASSERT_TRUE(SavePrintOptions(file, QStringLiteral("Meier\\Rechnung"), saved, 3));

  // Every key once, in the order the file has always had, the copies among them.
  const IniFile ini(file);
  const QStringList keys = ini.Keys(QStringLiteral("Meier\\Rechnung"));
  EXPECT_EQ(keys.size(), qsizetype(DocPrintOptionTable().size()) + 1);
  EXPECT_EQ(keys.value(0), QStringLiteral("Kurztext"));
  EXPECT_EQ(keys.value(19), QStringLiteral("Sort"));
  EXPECT_EQ(keys.value(37), QStringLiteral("Kopien"));
  EXPECT_EQ(keys.value(41), QStringLiteral("Abzuege"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Meier\\Rechnung"), QStringLiteral("Kopien"), 0), 3);
  for (const TDocPrintOption& option : DocPrintOptionTable())
    EXPECT_TRUE(keys.contains(Latin(option.key))) << option.key;

  TDocPrintOptions same;
  ASSERT_TRUE(LoadPrintOptions(file, QStringLiteral("Meier\\Rechnung"), same));
  TDocPrintOptions otherKind, otherUser;
  otherKind.SetChecked("LangtextBox", true);
  ASSERT_TRUE(LoadPrintOptions(file, QStringLiteral("Meier\\Auftrag"), otherKind));
  ASSERT_TRUE(LoadPrintOptions(file, QStringLiteral("Schulze\\Rechnung"), otherUser));
  for (const TDocPrintOption& option : DocPrintOptionTable()) {
    EXPECT_EQ(same.Checked(option.box), !option.defaultOn) << option.box;
    EXPECT_EQ(otherKind.Checked(option.box), option.defaultOn) << option.box;
    EXPECT_EQ(otherUser.Checked(option.box), option.defaultOn) << option.box;
  }

  // Saving again under the section changes its values in place.
  ASSERT_TRUE(SavePrintOptions(file, QStringLiteral("Meier\\Rechnung"), TDocPrintOptions(), 1));
  TDocPrintOptions again;
  ASSERT_TRUE(LoadPrintOptions(file, QStringLiteral("Meier\\Rechnung"), again));
  EXPECT_FALSE(again.Checked("LangtextBox"));
  EXPECT_EQ(IniFile(file).Keys(QStringLiteral("Meier\\Rechnung")), keys);
}

TEST(DocPrintOptionsFileTest, ASaveThatCannotWriteSaysSo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString error;
  EXPECT_FALSE(SavePrintOptions(dir.path() + QStringLiteral("/missing/_WRDruck.ini"),
                                QStringLiteral("Meier\\Rechnung"), TDocPrintOptions(), 1, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace print
