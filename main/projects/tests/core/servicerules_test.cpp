// The project service's rules without a window: the kind column and label, the date display and
// the selection by date, the confirmation of a selection, the directory fields' exit checks and
// the checks before a run on real directories.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "projects/core/ServiceRules.h"

namespace {

using namespace projects;

// The order of the tests decides. A lower-case "w" comes first and splits by the first number
// alone: with "R1" it gives "W.-Rechnung", without it "W.-" plus the date, even though "A1" is
// set. After that the first filled number wins, so "A1", "O1" and "G1" together give "Auftrag".
// Column and label part ways when no kind applies: the column shows the date, the label "Projekt".
TEST(ServiceRulesTest, KindFirstMatchWins) {
  struct Case {
    ProjectKindFields fields;
    const char* column;
    const char* label;
  };
  // A capital "W" is not the "w" of the first two rows: the last row falls through to the date
  // text. "offen" is no date and so passes into the column unchanged.
  const Case cases[] = {
      {{"w", "R1", "A1", "O1", "G1", "03.04.2005"}, "W.-Rechnung", "W.-Rechnung"},
      {{"w", "", "A1", "", "", "03.04.2005"}, "W.-2005-04-03", "W.-2005-04-03"},
      {{"r", "R1", "A1", "O1", "", "03.04.2005"}, "Rep.-Rechn.", "Rep.-Rechn."},
      {{"T", "R1", "", "", "", ""}, "Rechnung", "Rechnung"},
      {{"T", "", "A1", "O1", "G1", ""}, "Auftrag", "Auftrag"},
      {{"", "", "", "O1", "G1", ""}, "Angebot", "Angebot"},
      {{"", "", "", "", "G1", ""}, "Gutschrift", "Gutschrift"},
      {{"T", "", "", "", "", "03.04.2005"}, "Tagelohn", "Tagelohn"},
      {{"", "", "", "", "", "03.04.05"}, "2005-04-03", "Projekt"},
      {{"W", "", "", "", "", "offen"}, "offen", "Projekt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProjectKindColumn(c.fields), QString::fromUtf8(c.column)) << c.column;
    EXPECT_EQ(ProjectKindLabel(c.fields), QString::fromUtf8(c.label)) << c.label;
  }
}

// Text that has the right length and dots and names a real day is turned into year-month-day,
// anything else comes back as it was. "31.02.05" has the right shape but no such day exists, so it
// stays, and callers can pass free text without checking it first.
TEST(ServiceRulesTest, DateDisplay) {
  const std::pair<const char*, const char*> cases[] = {
      {"01.02.39", "2039-02-01"},    // the system's window: 00..39 in the 2000s
      {"01.02.40", "1940-02-01"},    // 40..99 in the 1900s
      {"31.12.71", "1971-12-31"},    //
      {"01.02.2045", "2045-02-01"},  // a four-digit year keeps its century
      {"01.02.1939", "1939-02-01"},  //
      {"31.02.05", "31.02.05"},      // no date
      {"1.2.2005", "1.2.2005"},      // other lengths unchanged
      {"01-02-05", "01-02-05"},      // other separators
      {"aa.bb.cc", "aa.bb.cc"},      //
      {"", ""},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(ServiceDateDisplay(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ServiceRulesTest, SelectByDateTakesFourSevenOrTenCharacters) {
  // The list order matters, because hits are appended in it. For "2005" the rows 1, 2 and 3 match;
  // 2 is selected already, so 1 and 3 are added behind it and the count is 2, not 3. Row 5 holds a
  // kind instead of a date and matches none of the inputs.
  const std::vector<ServiceListRow> rows{{"1", "2005-04-03"},
                                         {"2", "2005-04-20"},
                                         {"3", "2005-05-01"},
                                         {"4", "2006-04-03"},
                                         {"5", "Tagelohn"}};
  struct Case {
    const char* input;
    // Counts the new entries, not the hits. 0 means that a usable date matched nothing, which the
    // user is told; -1 means that the input had no usable length and the selection was left alone.
    int added;
    QStringList selection;
  };
  const Case cases[] = {
      {"2005", 2, {"2", "1", "3"}},  // "2" already selected: not twice
      {"2005-04", 1, {"2", "1"}},
      {"2005-04-03", 1, {"2", "1"}},
      {"200504", -1, {"2"}},  // six characters: nothing, nothing to tell
      {"20", -1, {"2"}},
      {"1999", 0, {"2"}},
  };
  for (const Case& c : cases) {
    // SelectByDate changes the list in place, so each case starts again from the one selected
    // project.
    QStringList selection{"2"};
    EXPECT_EQ(SelectByDate(QString::fromUtf8(c.input), rows, selection), c.added) << c.input;
    EXPECT_EQ(selection, c.selection) << c.input;
  }
  EXPECT_EQ(DateSelectionMessage(2), "Es wurden 2 Einträge zur Auswahl hinzugefügt.");
  EXPECT_EQ(DateSelectionMessage(0), "Es wurden keine Einträge zur Auswahl hinzugefügt.");
}

TEST(ServiceRulesTest, ConfirmationListsUpToSeventyFiveProjects) {
  const auto numbers = [](int n) {
    QStringList list;
    for (int i = 1; i <= n; ++i) list << QString::number(i);
    return list;
  };
  // One project gets the singular wording without a count. From two on, the plural names the count
  // and lists the numbers in the order of the selection, so "3, 1" is not sorted.
  EXPECT_EQ(SelectionConfirmation("löschen", {"4711"}),
            "Das selektierte Projekt wirklich löschen?\r\n\r\nProjekt: 4711");
  EXPECT_EQ(SelectionConfirmation("kopieren", {"3", "1"}),
            "Selektierte Projekte wirklich kopieren?\r\n\r\nSie haben folgende Projekte markiert "
            "(2):\r\n3, 1");
  // 75 is the last count that is listed and 76 the first that is given as a number alone. Both
  // sides of the limit are checked, so a shift by one fails here.
  const QString listed = SelectionConfirmation("exportieren", numbers(75));
  EXPECT_TRUE(listed.contains("markiert (75):\r\n1, 2, 3")) << listed.toStdString();
  // The end is checked as well, since a list cut short would still pass the test for its
  // beginning.
  EXPECT_TRUE(listed.endsWith(", 74, 75"));
  EXPECT_EQ(SelectionConfirmation("importieren", numbers(76)),
            "Selektierte Projekte wirklich importieren?\r\n\r\nSie haben 76 Projekte markiert.");
}

// Each test gets its own temporary tree, which QTemporaryDir removes again: A and B hold the file
// of project file number 1 in different letter case, Empty holds none. Tests may therefore create
// files and directories without disturbing one another.
class ServiceDirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    // The trailing slash belongs to root_, as D() merely appends the name to it.
    root_ = tmp_.path() + u'/';
    ASSERT_TRUE(QDir().mkpath(root_ + "A"));
    ASSERT_TRUE(QDir().mkpath(root_ + "B"));
    ASSERT_TRUE(QDir().mkpath(root_ + "Empty"));
    Touch(root_ + "A/WR_FKT_1.DAT");
    Touch(root_ + "B/wr_fkt_1.dat");  // letter case does not matter
  }
  // An empty file is enough, because the rules tested here ask whether a file exists and not what
  // is in it. A failed assertion leaves just this helper; the caller runs on with the failure
  // recorded.
  static void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString D(const char* name) const { return root_ + QString::fromUtf8(name); }

  QTemporaryDir tmp_;
  QString root_;
};

TEST_F(ServiceDirectoriesTest, LeavingAField) {
  using V = DirectoryExit::Verdict;
  struct Case {
    QString text;
    // False stands for the source field, true for the target field. The same missing directory
    // "gone" is an error for a source, but for a target leads to the question whether to create
    // it.
    bool target;
    V verdict;
    // What the field holds afterwards. A missing separator is added even when the directory does
    // not exist, and it is a backslash for a path written with backslashes. A blank in a target
    // empties the field; that test comes before the one for existence, as "with blank" does not
    // exist either.
    QString after;
    QString message;
  };
  const Case cases[] = {
      {D("A"), false, V::Ok, D("A/"), ""},
      {D("A/"), false, V::Ok, D("A/"), ""},
      {D("gone/"), false, V::Ok, D("gone/"), ""},  // ends in a separator: taken unchanged
      {"", false, V::Ok, "", ""},
      {D("gone"), false, V::Missing, D("gone/"), "Das Quellverzeichnis existiert nicht!"},
      {D("gone"), true, V::AskCreate, D("gone/"),
       "Das Verzeichnis \"" + D("gone/") + "\" existiert nicht. Soll es angelegt werden?"},
      {D("with blank"), true, V::Blank, "",
       "Aufgrund von Datenbankkonventionen darf das\r\nVerzeichnis keine Leerzeichen "
       "enthalten.\r\n\r\n" +
           D("with blank/")},
      {"C:\\DATEN", false, V::Missing, "C:\\DATEN\\", "Das Quellverzeichnis existiert nicht!"},
  };
  for (const Case& c : cases) {
    const DirectoryExit exit = LeaveDirectoryField(c.text, c.target);
    EXPECT_EQ(exit.verdict, c.verdict) << c.text.toStdString();
    EXPECT_EQ(exit.text, c.after) << c.text.toStdString();
    EXPECT_EQ(exit.message, c.message) << c.text.toStdString();
  }
}

TEST_F(ServiceDirectoriesTest, CreatingTheTarget) {
  // An empty string means success. Both levels are missing beforehand, so the parents have to be
  // created too.
  EXPECT_EQ(CreateTargetDirectory(D("new/deeper/")), "");
  EXPECT_TRUE(QFileInfo(D("new/deeper")).isDir());
  // A plain file in the place of a parent directory makes the creation fail without depending on
  // access rights.
  Touch(D("file"));
  EXPECT_EQ(CreateTargetDirectory(D("file/sub/")),
            "Das Verzeichnis \"" + D("file/sub/") + "\" konnte nicht angelegt werden!");
}

TEST_F(ServiceDirectoriesTest, ProjectFileNames) {
  // The flag picks the name pattern: true gives WR_FKT_ plus the number, false PHWFKT plus the
  // number. The separator is added if the directory lacks it.
  EXPECT_EQ(ProjectFileOf(D("A/"), "1", true), D("A/WR_FKT_1.DAT"));
  EXPECT_EQ(ProjectFileOf(D("A"), "2", false), D("A/PHWFKT2.DAT"));
  // Without a directory there is no name at all, rather than a bare file name that would be looked
  // up in the working directory.
  EXPECT_EQ(ProjectFileOf("", "1", true), "");
  EXPECT_TRUE(ProjectFileExists(D("B/"), "1", true));
  EXPECT_FALSE(ProjectFileExists(D("B/"), "2", true));
  EXPECT_FALSE(ProjectFileExists(D("Empty/"), "1", true));
}

TEST_F(ServiceDirectoriesTest, AProjectFileOnAServerIsFound) {
  if (!controll_test::ServerStoreChosen()) GTEST_SKIP() << "needs WERKORA_TEST_STORE=server";
  const QString dir = D("S/");
  controll_test::PutDataDirectoryOnServer(dir);
  // A skip or a fatal failure inside the helper ends the helper alone, so the test has to look for
  // both and leave by itself.
  if (IsSkipped() || HasFatalFailure()) return;
  const std::vector<TableSchema> tables = controll_test::TestSchemas();
  CreateDataFile(*FindTableSchema(tables, "FKT_Table"), (dir + "WR_FKT_1.DAT").toStdString());
  // Nothing may lie on the disk, otherwise the next line could be met by an ordinary file and
  // would prove nothing about the server.
  EXPECT_FALSE(QFileInfo::exists(dir + "WR_FKT_1.DAT"));
  EXPECT_TRUE(ProjectFileExists(dir, "1", true));
  EXPECT_FALSE(ProjectFileExists(dir, "2", true));
}

TEST_F(ServiceDirectoriesTest, ChecksBeforeARun) {
  using M = TransferMode;
  const QString same = QStringLiteral(
      "Quellverzeichnis und Zielverzeichnis sind gleich!\rVergeben Sie eine andere "
      "Kommisionsnummer!");
  const QString identical = QStringLiteral("Quell- + Ziellaufwerk identisch! Bitte ändern!");
  const QString noTarget = QStringLiteral("Zieldatei nicht gefunden! Bitte überprüfen!");
  const QString noSource = QStringLiteral("Quelldatei nicht gefunden! Bitte überprüfen!");
  struct Case {
    M mode;
    // The number is the new one for the copy. Blanks count as none: " " is refused like "", while
    // "4712" lets a copy run within one directory.
    QString source, target, number;
    QString warning;
    // Expected for a copy onto itself without a number, where a new number would be the way out.
    // An export onto itself is refused even with "4712", so nothing is to be ticked there.
    bool tick = false;
  };
  // The modes differ in whose file must exist. A copy and an import need one in the target, while
  // an export needs one in the source and accepts the empty target. The path "a/../A" must equal
  // "A/" even where letter case counts and no "a" exists, so the comparison cannot rely on each
  // part being there.
  const Case cases[] = {
      {M::Copy, "", D("B/"), "", "Bitte Quellverzeichnis angeben!"},
      {M::Copy, D("A/"), D("A/"), "", same, true},
      {M::Copy, D("A/"), D("A/../A/"), " ", same, true},  // one directory once resolved
      {M::Copy, D("A/"), D("A/"), "4712", ""},
      {M::Copy, D("A/"), D("Empty/"), "", noTarget},
      {M::Copy, D("gone/"), D("B/"), "", "Verzeichnis \"" + D("gone/") + "\" nicht vorhanden"},
      {M::Copy, D("A/"), D("B/"), "", ""},
      {M::Export, D("A/"), "", "", "Bitte Ziellaufwerk angeben!"},
      {M::Export, D("A/"), D("A/"), "4712", identical},
      {M::Export, D("A/"), D("a/../A"), "", identical},
      {M::Export, D("Empty/"), D("B/"), "", noSource},
      {M::Export, D("A/"), D("gone/"), "", "Verzeichnis \"" + D("gone/") + "\" nicht vorhanden"},
      {M::Export, D("A/"), D("Empty/"), "", ""},  // an export creates the target's files
      {M::Import, "", D("B/"), "", "Bitte Quellverzeichnis angeben!"},
      {M::Import, D("B/"), D("B/"), "", identical},
      {M::Import, D("A/"), D("Empty/"), "", noTarget},
      {M::Import, D("gone/"), D("B/"), "", "Verzeichnis \"" + D("gone/") + "\" nicht vorhanden"},
      {M::Import, D("Empty/"), D("B/"), "", ""},
  };
  for (const Case& c : cases) {
    // The last two arguments name the file as in ProjectFileNames, here WR_FKT_1.DAT, which SetUp
    // put into A and B.
    const RunCheck check = CheckBeforeRun(c.mode, c.source, c.target, c.number, "1", true);
    EXPECT_EQ(check.warning, c.warning)
        << int(c.mode) << " " << c.source.toStdString() << " -> " << c.target.toStdString();
    EXPECT_EQ(check.tickNewNumber, c.tick) << c.source.toStdString();
  }
}

}  // namespace
