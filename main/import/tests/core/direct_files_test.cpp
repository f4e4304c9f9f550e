// The file list of the direct download: both forms of the update information and the answers
// that make it unusable, the names a server gives (the file name taken from the path, the kind
// by the last extension), and the last-update file with values that hold separators and quotes,
// read back and compared with a new list.
#include <gtest/gtest.h>

#include "import/core/direct/DirectFiles.h"

namespace {

using direct::FileKind;
using direct::TDirectFile;

// Covers the tagged form. The Setup entry is the third LINK of the answer but gets ID 2, so the
// numbers run over the files that are kept, not over the tags.
TEST(DirectUpdateInfo, TagForm) {
  const QByteArray answer =
      "<HTML><TITLE>Datanorm Service</TITLE>\r\n<BESCHREIBUNG>x</BESCHREIBUNG><CODE>7</CODE>"
      "<LINK><TEXT>Artikel 2026</TEXT>\r\n<URL>https://h.example/d/DATANORM.ZIP</URL>"
      "<DATUM>15.03.2026</DATUM></LINK><LINK></LINK>"
      "<LINK><TEXT>Setup</TEXT><URL>https://h.example/d/SETUP.EXE</URL><DATUM>01.02.2026</DATUM>"
      "</LINK></HTML>";
  const direct::TUpdateInfo info = direct::ParseUpdateInfo(answer);
  ASSERT_TRUE(info.usable);
  EXPECT_EQ(info.title, QStringLiteral("Datanorm Service"));
  ASSERT_EQ(info.files.size(), 2u);  // the empty LINK is skipped
  EXPECT_EQ(info.files[0].Name, QStringLiteral("Artikel 2026"));
  EXPECT_EQ(info.files[0].Pfad, QStringLiteral("https://h.example/d/DATANORM.ZIP"));
  // The dots of 15.03.2026 are dropped. Both forms of the answer thus give a date as eight digits,
  // day first, and dates can be compared as texts.
  EXPECT_EQ(info.files[0].Datum, QStringLiteral("15032026"));
  EXPECT_EQ(info.files[1].ID, 2);
}

// In this form four head lines come first, then rows of name, path and date. "kaputt" has no
// separators and is dropped without making the answer unusable, so two of the three rows remain.
TEST(DirectUpdateInfo, LineForm) {
  const direct::TUpdateInfo info = direct::ParseUpdateInfo(
      "Datanorm-Dateien\r\nStand 03/2026\r\nKopf drei\r\nKopf vier\r\n"
      "Artikel;https://h.example/A.ZIP;15032026\r\nkaputt\r\n"
      "Rabattdaten;-;01032026\r\n");
  ASSERT_TRUE(info.usable);
  // The version is the whole second head line in capitals: "Stand 03/2026" becomes "STAND
  // 03/2026".
  EXPECT_EQ(info.version, QStringLiteral("STAND 03/2026"));
  ASSERT_EQ(info.files.size(), 2u);
  EXPECT_EQ(info.files[0].Pfad, QStringLiteral("https://h.example/A.ZIP"));
  // A path of "-" marks the row as a discount placeholder. It still counts as a file in the list.
  EXPECT_TRUE(direct::IsDiscountPlaceholder(info.files[1]));
}

TEST(DirectUpdateInfo, UnusableAnswers) {
  const QByteArray answers[] = {
      "<TITLE>Login fehlerhaft - bitte erneut</TITLE><LINK><TEXT>a</TEXT></LINK>",
      "<TITLE>300 Multiple Choices</TITLE>",
      "eins\nzwei\ndrei\nvier\nA;https://h/A.ZIP;01012026\n",  // no "STAND" line
      "",
      "<TITLE></TITLE>\x01\xff\xfe",
  };
  for (const QByteArray& answer : answers)
    EXPECT_FALSE(direct::ParseUpdateInfo(answer).usable) << answer.toStdString();
}

// The name is what follows the last slash or backslash. If that part is empty, "." or "..", or
// holds a colon or a control character, the result is empty; it is not repaired, so "C:evil.zip"
// does not become "evil.zip".
TEST(DirectNames, FileNameFromPath) {
  const struct {
    const char* pfad;
    const char* name;
  } cases[] = {
      {"https://h.example/d/DATANORM.ZIP", "DATANORM.ZIP"},
      {"d\\sub\\A.zip", "A.zip"},
      {"https://h.example/d/", ""},
      {"https://h.example/d/..", ""},
      {"..\\..", ""},
      {"https://h.example/.", ""},
      {"C:evil.zip", ""},
      {"https://h.example/a\tb.zip", ""},
      {"https://h.example/a%2F..%2Fb.zip", "a%2F..%2Fb.zip"},  // one segment, taken literally
  };
  for (const auto& c : cases)
    EXPECT_EQ(direct::SafeFileName(QString::fromUtf8(c.pfad)), QString::fromUtf8(c.name)) << c.pfad;
  // A name of 65 characters is refused, not shortened. Qt treats a null and an empty QString as
  // equal, so this comparison accepts either.
  EXPECT_EQ(direct::SafeFileName(QString(65, u'a')), QString());
}

// Upper and lower case do not matter, but the dot does: "zip" alone has no extension, and "a.zip."
// ends in an empty one.
TEST(DirectNames, KindByLastExtension) {
  const struct {
    const char* name;
    FileKind kind;
  } cases[] = {
      {"A.ZIP", FileKind::Zip},      {"a.Zip", FileKind::Zip},       {"SETUP.exe", FileKind::Exe},
      {"x.zip.js", FileKind::Other}, {"x.exe.txt", FileKind::Other}, {"zip", FileKind::Other},
      {"a.zip.", FileKind::Other},
  };
  for (const auto& c : cases)
    EXPECT_EQ(direct::KindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(DirectNames, DuplicateMarkedNames) {
  std::vector<TDirectFile> files(3);
  files[0].DateiName = QStringLiteral("A.ZIP");
  files[1].DateiName = QStringLiteral("a.zip");
  files[2].DateiName = QStringLiteral("A.ZIP");
  files[0].Update = files[2].Update = 1;
  EXPECT_EQ(direct::DuplicateMarkedName(files), QStringLiteral("A.ZIP"));
  files[2].Update = 0;
  EXPECT_EQ(direct::DuplicateMarkedName(files), QString());  // the unmarked twin does not count
  files[1].Update = 1;
  // Names are compared without regard to case, and the later row of the pair gives the result:
  // "a.zip" at index 1, not "A.ZIP" at index 0.
  EXPECT_EQ(direct::DuplicateMarkedName(files), QStringLiteral("a.zip"));
}

TEST(DirectLastUpdate, ValuesWithSeparatorsReadBack) {
  std::vector<TDirectFile> files(2);
  // The values are given by position, in the same order as the columns of the header line checked
  // below. Moving a member of TDirectFile would shift them.
  files[0] = {1,
              QStringLiteral("15032026"),
              1,
              QDateTime(QDate(2026, 3, 16), QTime(10, 5, 7)),
              QStringLiteral("Artikel; \"neu\""),
              QStringLiteral("A.ZIP"),
              QStringLiteral("https://h.example/A.ZIP?x=1;y=2"),
              QDate(2026, 3, 15)};
  // This row has neither an import time nor a date, and its name holds a line break. A reader that
  // split the text at every line end would tear it in two.
  files[1] = {2,
              QStringLiteral("01022026"),
              0,
              {},
              QStringLiteral("Zeile\r\numbrochen"),
              QStringLiteral("B.EXE"),
              QStringLiteral("https://h.example/B.EXE"),
              {}};
  const QByteArray text = direct::LastUpdateText(files);
  EXPECT_TRUE(text.startsWith("ID;Datum;Update;Importiert;Name;DateiName;Pfad;Date\r\n"));
  EXPECT_EQ(direct::ParseLastUpdate(text), files);

  // A file edited elsewhere cannot smuggle a path into the download folder's names.
  const std::vector<TDirectFile> hostile = direct::ParseLastUpdate(
      "ID;Datum;Update;Importiert;Name;DateiName;Pfad;Date\r\n1;;1;;A;../../"
      "x.zip;p;\r\n2;kurz\r\n");
  // The second row has two of the eight columns and is dropped; the row before it is still read.
  ASSERT_EQ(hostile.size(), 1u);
  EXPECT_EQ(hostile[0].DateiName, QStringLiteral("x.zip"));
}

TEST(DirectLastUpdate, ComparisonMarksOnlyNewFiles) {
  // Builds a fresh list for each check, because CompareWithLast changes the rows it is given.
  auto list = [] {
    std::vector<TDirectFile> files(2);
    files[0].Name = QStringLiteral("Artikel");
    files[0].Pfad = QStringLiteral("https://h/A.ZIP");
    files[0].Datum = QStringLiteral("15032026");
    files[1].Name = QStringLiteral("Setup");
    files[1].Pfad = QStringLiteral("https://h/S.EXE");
    files[1].Datum = QStringLiteral("01022026");
    return files;
  };
  // First check: every row unmarked, and still new data.
  std::vector<TDirectFile> first = list();
  // With no earlier list the result is true although no row is marked, so the return value cannot
  // be derived from the marks. The call also fills DateiName from the path and Date from Datum.
  EXPECT_TRUE(direct::CompareWithLast(first, std::nullopt));
  EXPECT_EQ(first[0].Update + first[1].Update, 0);
  EXPECT_EQ(first[0].DateiName, QStringLiteral("A.ZIP"));
  EXPECT_EQ(first[0].Date, QDate(2026, 3, 15));
  first[0].Importiert = QDateTime(QDate(2026, 3, 16), QTime(9, 0));
  // Goes through the text form, so the comparisons below work on what a stored file would give
  // back.
  const std::vector<TDirectFile> last = direct::ParseLastUpdate(direct::LastUpdateText(first));

  std::vector<TDirectFile> second = list();
  EXPECT_FALSE(direct::CompareWithLast(second, last));
  // The import time is carried over from the matching row of the last list.
  EXPECT_EQ(second[0].Importiert, first[0].Importiert);

  std::vector<TDirectFile> third = list();
  third[0].Name = QStringLiteral("ARTIKEL");  // same file, any case
  third[1].Datum = QStringLiteral("02022026");
  // The copy is taken after the renaming and keeps path and date of the first row. Only its name
  // will differ, which is enough to count as a new file.
  third.push_back(third[0]);
  third[2].Name = QStringLiteral("Neu");
  EXPECT_TRUE(direct::CompareWithLast(third, last));
  EXPECT_EQ(third[0].Update, 0);
  // Here name and path are unchanged; the other date alone marks the row.
  EXPECT_EQ(third[1].Update, 1);
  EXPECT_EQ(third[2].Update, 1);
}

}  // namespace
