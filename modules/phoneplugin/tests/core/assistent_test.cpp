// The wizard's decisions: the program folder from its settings file and its check in any letter
// case, the start value per kind, the numbering choices checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "phoneplugin/core/Assistent.h"
#include "phoneplugin/core/Uebernahme.h"

using namespace phoneplugin;

namespace {

// Calls the decision functions directly, without a form or a database. The folder functions work
// on two temporary directories, one for the settings file and one for the program; the others are
// fed with values and compared with their exact texts.
TEST(AssistentTest, ProgramFolder) {
  QTemporaryDir host;
  QTemporaryDir suite;
  EXPECT_EQ(ReadProgPfad(host.path()), "");
  EXPECT_FALSE(CheckProgramFolder(suite.path()));
  EXPECT_FALSE(CheckProgramFolder(""));
  // Spelled unlike the SYSTEM/DDF_DIR of the wizard tests. The file stays empty: its presence
  // counts here, not its content.
  QDir(suite.path()).mkpath("System");
  QFile ddf(suite.path() + "/System/ddf_dir");
  ASSERT_TRUE(ddf.open(QIODevice::WriteOnly));
  ddf.close();
  EXPECT_TRUE(CheckProgramFolder(suite.path()));
  EXPECT_TRUE(CheckProgramFolder(suite.path() + "/"));

  EXPECT_FALSE(WriteProgPfad(host.path(), suite.path() + "/fehlt"));
  EXPECT_TRUE(WriteProgPfad(host.path(), suite.path() + "/"));
  EXPECT_EQ(ReadProgPfad(host.path()), suite.path() + "/");
}

TEST(AssistentTest, StartValuesPerKind) {
  // A start value inside the kind's range is kept; any other, empty included, becomes the lower
  // end: 70000 is one past kDebitor's 69999 and turns into 10000.
  struct Case {
    int art;
    const char* start;
    const char* result;
  } const cases[] = {
      {kKreditor, "10000", "70000"}, {kDebitor, "70000", "10000"}, {kDebitor, "12345", "12345"},
      {kPersonal, "0", "1"},         {kPersonal, "9999", "9999"},  {kKreditor, "", "70000"},
  };
  for (const Case& c : cases) EXPECT_EQ(StartForKind(c.art, c.start), c.result) << c.start;
}

TEST(AssistentTest, NumberingChoices) {
  EXPECT_EQ(NumberingErrors(kDebitor, true, "10000", "1"), "");
  // By hand the start value is not used, so an empty one passes.
  EXPECT_EQ(NumberingErrors(kDebitor, false, "", "1"), "");
  EXPECT_EQ(
      NumberingErrors(kDebitor, true, "10000", "0"),
      "Fehlende bzw. falsche Angaben : \n  Bitte den Schrittwert der IDs festlegen (min. 1)!\n");
  // Errors are collected into one text. An empty start value is reported as missing, with no range
  // message on top.
  EXPECT_EQ(NumberingErrors(-1, true, "", "1"),
            "Fehlende bzw. falsche Angaben : \n  Typ des Kontaktes wurde nicht ausgewählt!\n  "
            "Bitte den Startwert der IDs festlegen!\n");
  EXPECT_EQ(NumberingErrors(kKreditor, true, "10000", "1"),
            "Fehlende bzw. falsche Angaben : \n  Der Startwert der ID ist nicht zulässig!\n    "
            "Kreditoren dürfen nur ID´s zwischen\n    70.000 und 99.999 haben!\n");
}

}  // namespace
