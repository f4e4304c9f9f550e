// The cost-centre file and its window: the record layout and its reading of odd files, the sorted
// insert in text order, the file's place, a file the list cannot hold whole (read-only, never
// rewritten), and the window offscreen (the warning on a number in use, saving, the two-step
// delete, the rights, the search fields, the file written when the window goes).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

#include "DataDirFixture.h"
#include "masterdata/core/CostCentreFile.h"
#include "masterdata/forms/Kostenstellen.h"

namespace {

using masterdata::TCostCentre;
using masterdata::TCostCentreFile;
using Result = TCostCentreFile::InsertResult;

// Gives a marker text when the file cannot be opened, so a missing file never compares equal to an
// empty one. The tests that expect zero bytes on disk depend on that difference.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves only this helper, not the calling test, which runs on with the failure
// recorded. The file is closed when the helper returns, so the bytes can be read back straight
// away.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Builds entries in the order given, without sorting, so callers pass numbers already in text
// order. The key is "K" plus the number ("8" gets "K8"), which is never empty and differs from the
// keys the tests write over it.
std::vector<TCostCentre> Numbered(std::initializer_list<const char*> numbers) {
  std::vector<TCostCentre> entries;
  for (const char* n : numbers)
    entries.push_back({QString::fromLatin1(n), QStringLiteral("K") + QLatin1String(n), {}, {}});
  return entries;
}

QStringList Numbers(const TCostCentreFile& file) {
  QStringList numbers;
  for (const TCostCentre& e : file.Entries()) numbers << e.number;
  return numbers;
}

TEST(CostCentreFileTest, InsertsInTextOrderAndOverwritesAnEqualNumber) {
  struct Case {
    const char* name;
    // The list only points to its elements. They live as long as the cases array, so the loop
    // takes each case by reference.
    std::initializer_list<const char*> before;
    const char* number;
    Result result;
    // Rows count from 1; 0 stands for no row.
    int row;
    QStringList after;
  };
  // Text order compares character by character: "10" < "7" < "8" because '1' < '7' < '8', so "7"
  // lands in row 2. "30" follows "3" as the longer of two equal beginnings, and 'A' < 'a' < 'b' by
  // character code. "123456789" is cut to "12345678" before the search, so it meets the existing
  // entry and replaces it.
  const Case cases[] = {
      {"7 between 10 and 8", {"10", "8"}, "7", Result::Inserted, 2, {"10", "7", "8"}},
      {"before all", {"2", "3"}, "1", Result::Inserted, 1, {"1", "2", "3"}},
      {"after all", {"2", "3"}, "30", Result::Inserted, 3, {"2", "3", "30"}},
      {"into an empty list", {}, "5", Result::Inserted, 1, {"5"}},
      {"an equal number overwrites", {"10", "8"}, "8", Result::Replaced, 2, {"10", "8"}},
      {"cut to 8 characters first", {"12345678"}, "123456789", Result::Replaced, 1, {"12345678"}},
      {"ordinal: capitals first", {"A", "b"}, "a", Result::Inserted, 2, {"A", "a", "b"}},
      {"empty number", {"1"}, "", Result::EmptyNumber, 0, {"1"}},
  };
  for (const Case& c : cases) {
    TCostCentreFile file;
    file.SetEntries(Numbered(c.before));
    int row = 0;
    EXPECT_EQ(file.Insert({QString::fromLatin1(c.number), QStringLiteral("NEU"), {}, {}}, &row),
              c.result)
        << c.name;
    EXPECT_EQ(row, c.row) << c.name;
    EXPECT_EQ(Numbers(file), c.after) << c.name;
    // The stored entries have keys such as "K8", so reading "NEU" at the reported row shows that
    // both the overwrite and the row are right.
    if (c.result == Result::Replaced) EXPECT_EQ(file.Entry(row).key, "NEU") << c.name;
  }
}

TEST(CostCentreFileTest, AFullListRefusesANewNumberButTakesAnEqualOne) {
  std::vector<TCostCentre> entries;
  // Gives 10000 to 19999, all five digits long, so text order and numeric order agree and the list
  // is full to the last place.
  for (int i = 0; i < TCostCentreFile::MaxEntries; ++i)
    entries.push_back({QStringLiteral("%1").arg(i + 10000, 5), {}, {}, {}});
  TCostCentreFile file;
  file.SetEntries(entries);
  // "00001" would sort before every entry. If a full list made room by dropping its end, 19999
  // would be lost, so the last number is checked as well as the count.
  EXPECT_EQ(file.Insert({QStringLiteral("00001"), {}, {}, {}}), Result::Full);
  EXPECT_EQ(file.Count(), TCostCentreFile::MaxEntries);
  EXPECT_EQ(file.Entries().back().number, QStringLiteral("19999"));
  // Replacing needs no free place, so a full list still accepts a number it already holds.
  EXPECT_EQ(file.Insert({QStringLiteral("19999"), QStringLiteral("X"), {}, {}}), Result::Replaced);
}

TEST(CostCentreFileTest, RecordsHoldFourLengthPrefixedStringsInTheDataCodePage) {
  // The second record fills each field to its limit (8, 20, 30 and 50 characters) and the third
  // leaves all but the number empty, so both ends of the length range go through the round trip.
  const std::vector<TCostCentre> entries = {
      {QStringLiteral("7"), QStringLiteral("BÜRO"), QStringLiteral("Möbel äöüß"),
       QStringLiteral("ÄÖÜ")},
      {QStringLiteral("12345678"), QString(20, u'k'), QString(30, u'n'), QString(50, u'd')},
      {QStringLiteral("9"), {}, {}, {}},
  };
  const QByteArray bytes = TCostCentreFile::Encode(entries);
  // A record is 112 bytes: four length bytes plus 8 + 20 + 30 + 50 bytes of text.
  ASSERT_EQ(bytes.size(), 3 * TCostCentreFile::kRecordSize);
  // Number, key, name and description at 0, 9, 30 and 61, each behind its length byte.
  EXPECT_EQ(bytes.mid(0, 2), QByteArray("\x01"
                                        "7"));
  // Ü is the single byte 0x9A, as in code pages 437 and 850, so the length byte of "BÜRO" is 4. In
  // UTF-8 the text would take 5 bytes.
  EXPECT_EQ(bytes.mid(9, 5), QByteArray("\x04"
                                        "B\x9aRO"));
  EXPECT_EQ(bytes.mid(30, 2), QByteArray("\x0a"
                                         "M"));
  EXPECT_EQ(bytes.mid(61, 4), QByteArray("\x03\x8e\x99\x9a"));
  // The second record starts at 112, so its description length lies at 112 + 61 = 173.
  EXPECT_EQ(uint8_t(bytes[112 + 61]), 50);
  EXPECT_EQ(TCostCentreFile::Decode(bytes), entries);
}

TEST(CostCentreFileTest, ReadsOddFilesWithoutLosingTheGoodRecords) {
  const QByteArray good =
      TCostCentreFile::Encode({{QStringLiteral("1"), QStringLiteral("A"), {}, {}},
                               {QStringLiteral("2"), QStringLiteral("B"), {}, {}}});
  QByteArray oversized = good.left(112);
  oversized[9] = char(255);  // a key length past its field: cut to 20
  QByteArray blankNumber = good;
  // Offset 112 is the length byte of the second record's number. Zero makes the number empty
  // although its key "B" is still there, and reading stops at that record.
  blankNumber[112] = 0;
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList numbers;
  };
  // The first case has 224 + 4 bytes, which is two whole records and a rest. 111 bytes are one
  // short of a record, so they give no entry.
  const Case cases[] = {
      {"a trailing partial record is ignored",
       good + QByteArray("\x05"
                         "abc"),
       {"1", "2"}},
      {"an empty file", QByteArray(), {}},
      {"shorter than a record", QByteArray(111, 'x'), {}},
      {"an empty number ends the list", blankNumber, {"1"}},
  };
  for (const Case& c : cases) {
    TCostCentreFile file;
    file.SetEntries(TCostCentreFile::Decode(c.bytes));
    EXPECT_EQ(Numbers(file), c.numbers) << c.name;
  }
  const auto cut = TCostCentreFile::Decode(oversized);
  ASSERT_EQ(cut.size(), 1u);
  // Only the size is compared: the text was "A", so the rest of the 20 characters is whatever
  // filled the field behind it.
  EXPECT_EQ(cut[0].key.size(), TCostCentreFile::kKeyLength);
}

TEST(CostCentreFileTest, LiesInFirmPathOneOrElseTheDataDirectory) {
  struct Case {
    const char* firmPath1;
    bool newFormat;
    const char* expected;
  };
  // A path of blanks counts as empty and falls back to the data directory. Backslashes become
  // slashes, and a separator at the end is not doubled: "\firm\kst\" gives "/firm/kst/" plus the
  // name. The format flag changes only the file name.
  const Case cases[] = {
      {"/firm/kst", true, "/firm/kst/wr_KST_1.Dat"},
      {"  ", true, "/data/wr_KST_1.Dat"},
      {"", false, "/data/PHWKST_1.DAT"},
      {"\\firm\\kst\\", false, "/firm/kst/PHWKST_1.DAT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCostCentreFile::FilePath(QString::fromLatin1(c.firmPath1), QStringLiteral("/data/"),
                                        c.newFormat),
              QString::fromLatin1(c.expected))
        << c.firmPath1;
}

// Each test gets a fresh temporary folder, removed with the fixture, so no test sees a file left
// by another.
class CostCentreFileOnDiskTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("wr_KST_1.Dat")); }
  QTemporaryDir dir_;
};

TEST_F(CostCentreFileOnDiskTest, AMissingFileIsCreatedEmptyAndTheOnlyEntryDeletedLeavesZeroBytes) {
  TCostCentreFile file;
  EXPECT_EQ(file.Load(Path()), TCostCentreFile::LoadResult::Created);
  EXPECT_EQ(ReadAll(Path()), QByteArray());
  file.Insert({QStringLiteral("1"), QStringLiteral("EINS"), QStringLiteral("Eins"), {}});
  ASSERT_TRUE(file.Save());
  EXPECT_EQ(ReadAll(Path()).size(), TCostCentreFile::kRecordSize);

  TCostCentreFile again;
  EXPECT_EQ(again.Load(Path()), TCostCentreFile::LoadResult::Loaded);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Entry(1).name, "Eins");
  // Remove counts rows from 1, as Entry does.
  again.Remove(1);
  ASSERT_TRUE(again.Save());
  EXPECT_TRUE(QFile::exists(Path()));
  EXPECT_EQ(ReadAll(Path()), QByteArray());
}

TEST_F(CostCentreFileOnDiskTest, MoreRecordsThanTheListHoldsAreReadOnlyAndNeverRewritten) {
  std::vector<TCostCentre> entries;
  // Zero-padded to eight digits, 00000000 to 00010000, which makes 10001 records, one more than
  // the list takes.
  for (int i = 0; i < TCostCentreFile::MaxEntries + 1; ++i)
    entries.push_back({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), {}, {}, {}});
  const QByteArray bytes = TCostCentreFile::Encode(entries);
  WriteAll(Path(), bytes);

  TCostCentreFile file;
  EXPECT_EQ(file.Load(Path()), TCostCentreFile::LoadResult::TooMany);
  EXPECT_TRUE(file.ReadOnly());
  EXPECT_EQ(file.Count(), TCostCentreFile::MaxEntries);
  // The list stops at 10000 entries, but the count of records in the file goes on to 10001. The
  // message needs that figure.
  EXPECT_EQ(file.RecordsInFile(), TCostCentreFile::MaxEntries + 1);
  EXPECT_TRUE(file.Error().contains(QStringLiteral("10001"))) << file.Error().toStdString();
  // Saving the 10000 entries held would cut the last record from the file, so Save must refuse and
  // leave the bytes alone.
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadAll(Path()), bytes);
}

TEST_F(CostCentreFileOnDiskTest, ARecordWithoutNumberBeforeTheEndKeepsTheFileUnwritten) {
  QByteArray bytes = TCostCentreFile::Encode({{QStringLiteral("1"), {}, {}, {}}});
  // A record of zero bytes has an empty number, which ends the list while "3" still follows it.
  // Saving the single entry read would lose "3", so Load answers TooMany here too, although the
  // list is far from full.
  bytes += QByteArray(TCostCentreFile::kRecordSize, '\0');
  bytes += TCostCentreFile::Encode({{QStringLiteral("3"), {}, {}, {}}});
  WriteAll(Path(), bytes);

  TCostCentreFile file;
  EXPECT_EQ(file.Load(Path()), TCostCentreFile::LoadResult::TooMany);
  EXPECT_EQ(file.Count(), 1);
  EXPECT_TRUE(file.ReadOnly());
  EXPECT_FALSE(file.Save());
  EXPECT_EQ(ReadAll(Path()), bytes);
}

TEST_F(CostCentreFileOnDiskTest, AFileThatCannotBeReadIsNotReplaced) {
  // A folder in the file's place: it exists but cannot be read as a file.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("wr_KST_1.Dat")));
  TCostCentreFile file;
  // An existing path that cannot be read must not be taken for a missing one, because Load answers
  // a missing file by creating an empty one.
  EXPECT_EQ(file.Load(Path()), TCostCentreFile::LoadResult::Failed);
  EXPECT_TRUE(file.ReadOnly());
  EXPECT_FALSE(file.Error().isEmpty());
  EXPECT_FALSE(file.Save());
  EXPECT_TRUE(QFileInfo(Path()).isDir());
}

TEST_F(CostCentreFileOnDiskTest, AFailedSaveSaysSo) {
  TCostCentreFile file;
  ASSERT_EQ(file.Load(Path()), TCostCentreFile::LoadResult::Created);
  file.Insert({QStringLiteral("1"), QStringLiteral("A"), {}, {}});
  // The load went well, so the object is not read-only and Save really tries to write. The folder
  // now in the file's place makes that write fail.
  ASSERT_TRUE(QFile::remove(Path()));
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("wr_KST_1.Dat")));
  EXPECT_FALSE(file.Save());
  EXPECT_FALSE(file.Error().isEmpty());
}

// ---------------------------------------------------------------- the window

class KostenstellenWindowTest : public controll_test::DataFilesTest {
 protected:
  bool WithDictionary() const override { return false; }

  // The name is appended directly, so DataPath() has to end with a separator.
  QString Path() const { return DataPath() + QStringLiteral("wr_KST_1.Dat"); }

  // Call this before Open(), which brings up the window that reads the file. The folder is made
  // first because QFile does not create missing folders.
  void Store(std::initializer_list<const char*> numbers) {
    QDir().mkpath(DataPath());
    WriteAll(Path(), TCostCentreFile::Encode(Numbered(numbers)));
  }

  // Set withPrint_ before calling this, since it decides once whether a print function is passed.
  // readOnly_ is looked up each time the window asks for the rights. The returned reference is
  // valid until Close() or the next Open().
  TKostenstellen& Open() {
    TKostenstellenServices services;
    services.DataPath = DataPath();
    services.ReadOnlyRights = [this] { return readOnly_; };
    if (withPrint_) services.ListPrint = [this](QWidget*) { ++prints_; };
    window_ = std::make_unique<TKostenstellen>(std::move(services));
    window_->resize(600, 400);
    window_->show();
    return *window_;
  }

  QLineEdit* Edit(const char* name) const {
    return window_->findChild<QLineEdit*>(QLatin1String(name));
  }

  // Sorted by name, so expected lists must be alphabetical. Disabled buttons are included as long
  // as they are visible, and T_Button_Leer is left out.
  QStringList VisibleButtons() const {
    QStringList names;
    for (QAction* a : window_->findChildren<QAction*>())
      if (a->isVisible() && a->objectName().startsWith(QLatin1String("T_Button_")) &&
          a->objectName() != QLatin1String("T_Button_Leer"))
        names << a->objectName();
    names.sort();
    return names;
  }

  // Closes and then destroys the window, so the file has its final content when this returns. Do
  // not use a reference from Open() afterwards.
  void Close() {
    window_->close();
    window_.reset();
  }

  std::unique_ptr<TKostenstellen> window_;
  bool readOnly_ = false;
  bool withPrint_ = false;
  int prints_ = 0;
};

TEST_F(KostenstellenWindowTest, SavesANewNumberInTextOrderAndWritesTheFileOnClosing) {
  Store({"10", "8"});
  TKostenstellen& w = Open();
  EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("EntryPanel"))->isVisible());
  // The first row is active after opening and the entry fields show it, even while their panel is
  // hidden.
  EXPECT_EQ(Edit("KostNr")->text(), "10");
  EXPECT_EQ(VisibleButtons(),
            (QStringList{"T_Button_Aendern", "T_Button_Ausgabe", "T_Button_Beenden",
                         "T_Button_Loeschen", "T_Button_Neu", "T_Button_Suchen"}));
  w.Neu();
  EXPECT_EQ(VisibleButtons(), (QStringList{"T_Button_Abbruch", "T_Button_Speichern"}));
  EXPECT_TRUE(w.findChild<QWidget*>(QStringLiteral("EntryPanel"))->isVisible());
  // With the grid disabled, the active row cannot be moved by hand while an entry is being typed.
  EXPECT_FALSE(w.Grid()->isEnabled());
  Edit("KostNr")->setText(QStringLiteral("7"));
  w.Speichern();
  // An entry without a key is refused with a message and the window stays in entry mode, so the
  // same input can be completed and saved again.
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Suchbegriff bitte eintragen!"});
  Edit("KostKey")->setText(QStringLiteral("SIEBEN"));
  Edit("KostBez")->setText(QStringLiteral("Sieben"));
  w.Speichern();
  EXPECT_EQ(w.CurrentState(), TKostenstellen::State::Browse);
  EXPECT_EQ(w.ActiveRow(), 2);
  EXPECT_EQ(Numbers(w.File()), (QStringList{"10", "7", "8"}));
  EXPECT_EQ(ReadAll(Path()).size(), 2 * TCostCentreFile::kRecordSize) << "written only at the end";
  Close();
  // A fresh object reads the file back, so this checks what is on disk and not what the window
  // held.
  TCostCentreFile file;
  file.Load(Path());
  EXPECT_EQ(Numbers(file), (QStringList{"10", "7", "8"}));
  EXPECT_EQ(file.Entry(2).name, "Sieben");
}

TEST_F(KostenstellenWindowTest, ANumberInUseIsWarnedOnLeavingTheFieldAndSavingItOverwrites) {
  Store({"10", "8"});
  TKostenstellen& w = Open();
  // Focus events reach only widgets of the active window. Without this call, moving the focus
  // would not set off the check made on leaving the number field.
  QApplication::setActiveWindow(&w);
  w.Neu();
  Edit("KostNr")->setFocus();
  QTest::keyClicks(Edit("KostNr"), QStringLiteral("8"));
  Edit("KostKey")->setFocus();
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"DatenSatz mit dieser Nummer ist vorhanden! Nummer ändern!"});
  EXPECT_EQ(Edit("KostNr")->text(), QString());

  Edit("KostKey")->setText(QStringLiteral("ACHT"));
  // setText moves no focus, so the number in use goes straight to Speichern, which replaces row 2
  // and keeps the count at two.
  Edit("KostNr")->setText(QStringLiteral("8"));
  w.Speichern();
  EXPECT_EQ(Numbers(w.File()), (QStringList{"10", "8"}));
  EXPECT_EQ(w.File().Entry(2).key, "ACHT");

  // Changing keeps the number locked and starts on the key.
  w.SetActiveRow(1);
  w.Aendern();
  EXPECT_TRUE(Edit("KostNr")->isReadOnly());
  EXPECT_TRUE(Edit("KostKey")->hasFocus());
}

TEST_F(KostenstellenWindowTest, DeletesInTwoStepsAndTheOnlyEntryLeavesAnEmptyFile) {
  Store({"1"});
  TKostenstellen& w = Open();
  w.Loeschen();
  EXPECT_EQ(w.CurrentState(), TKostenstellen::State::DeleteConfirmation);
  // Model rows count from 0, so index 0 is the window's row 1. The first press only colours the
  // row; nothing is deleted yet.
  EXPECT_EQ(w.Grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
            QColor(255, 136, 136));
  EXPECT_EQ(VisibleButtons(), (QStringList{"T_Button_Abbruch", "T_Button_Loeschen"}));
  w.Abbruch();
  EXPECT_EQ(w.File().Count(), 1);
  // After cancelling, the model gives no background at all, so the row returns to the view's
  // normal colour.
  EXPECT_FALSE(w.Grid()->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
  w.Loeschen();
  // Setting the same row again between the two presses must not cancel the pending delete.
  w.SetActiveRow(1);
  w.Loeschen();
  EXPECT_EQ(w.File().Count(), 0);
  EXPECT_EQ(w.CurrentState(), TKostenstellen::State::Browse);
  Close();
  EXPECT_TRUE(QFile::exists(Path()));
  EXPECT_EQ(ReadAll(Path()), QByteArray());
}

TEST_F(KostenstellenWindowTest, TheSecondPressDeletesTheRedRowEvenWhenTheGridMoved) {
  Store({"1", "2", "3"});
  TKostenstellen& w = Open();
  w.SetActiveRow(2);
  w.Loeschen();
  // Moves the active row away from the marked one. The delete must keep to row 2, leaving 1 and 3;
  // deleting the active row would leave 1 and 2.
  w.SetActiveRow(3);
  w.Loeschen();
  EXPECT_EQ(Numbers(w.File()), (QStringList{"1", "3"}));
}

TEST_F(KostenstellenWindowTest, ReadOnlyRightsLeaveSearchingOnly) {
  Store({"1", "2"});
  readOnly_ = true;
  TKostenstellen& w = Open();
  EXPECT_EQ(VisibleButtons(),
            (QStringList{"T_Button_Ausgabe", "T_Button_Beenden", "T_Button_Suchen"}));
  EXPECT_FALSE(w.Action(TKostenstellen::Button::Ausgabe)->isEnabled()) << "no list print";
  // Tries Return, a double click and a direct call to Neu in turn. None of them may leave Browse,
  // which is checked once at the end.
  w.Grid()->setFocus();
  QTest::keyClick(w.Grid(), Qt::Key_Return);
  emit w.Grid()->doubleClicked(w.Grid()->model()->index(0, 0));
  w.Neu();
  EXPECT_EQ(w.CurrentState(), TKostenstellen::State::Browse);
}

TEST_F(KostenstellenWindowTest, TheListPrintIsOfferedWhenGiven) {
  // No file is stored beforehand, so the print is offered for an empty list too.
  withPrint_ = true;
  TKostenstellen& w = Open();
  QAction* ausgabe = w.Action(TKostenstellen::Button::Ausgabe);
  EXPECT_TRUE(ausgabe->isEnabled());
  ausgabe->trigger();
  EXPECT_EQ(prints_, 1);
}

TEST_F(KostenstellenWindowTest, AnOverlongFileOpensReadOnlyWithItsCountAndIsLeftAsItWas) {
  std::vector<TCostCentre> entries;
  for (int i = 0; i < TCostCentreFile::MaxEntries + 5; ++i)
    entries.push_back({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), {}, {}, {}});
  QDir().mkpath(DataPath());
  const QByteArray bytes = TCostCentreFile::Encode(entries);
  WriteAll(Path(), bytes);
  TKostenstellen& w = Open();
  // readOnly_ is still false here, so the lock comes from the file itself and not from the user's
  // rights.
  ASSERT_EQ(Texts(MessageKind::Warning).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Warning)[0].contains(QStringLiteral("10005")));
  EXPECT_TRUE(w.ReadOnly());
  EXPECT_EQ(VisibleButtons(),
            (QStringList{"T_Button_Ausgabe", "T_Button_Beenden", "T_Button_Suchen"}));
  w.Loeschen();
  EXPECT_EQ(w.File().Count(), TCostCentreFile::MaxEntries);
  Close();
  EXPECT_EQ(ReadAll(Path()), bytes);
}

TEST_F(KostenstellenWindowTest, TheSearchFieldsMoveTheGridByPrefix) {
  QDir().mkpath(DataPath());
  // The keys are not in order (BAU, KUNDENDIENST, KFZ) because the file is sorted by number. A
  // search by key therefore cannot rely on sorted rows.
  WriteAll(Path(),
           TCostCentreFile::Encode(
               {{"100", "BAU", {}, {}}, {"200", "KUNDENDIENST", {}, {}}, {"210", "KFZ", {}, {}}}));
  TKostenstellen& w = Open();
  QApplication::setActiveWindow(&w);
  QLineEdit* number = Edit("SuchNummer");
  QLineEdit* key = Edit("SuchBegriff");
  EXPECT_EQ(key->text(), "BAU");
  w.Suchen();
  EXPECT_TRUE(number->hasFocus());
  EXPECT_EQ(number->text(), QString()) << "cleared on entering";
  // "2" fits both 200 and 210; only the second character settles on row 3. The other search field
  // then follows the row found.
  QTest::keyClicks(number, QStringLiteral("21"));
  EXPECT_EQ(w.ActiveRow(), 3);
  EXPECT_EQ(key->text(), "KFZ");
  key->setFocus();
  // "K" fits rows 2 and 3, "KU" only row 2. The field held "KFZ" before, so it has to be cleared
  // on entering or the typed letters would not form a matching prefix.
  QTest::keyClicks(key, QStringLiteral("KU"));
  EXPECT_EQ(w.ActiveRow(), 2);
  EXPECT_EQ(number->text(), "200");
  // Return completes the typed "KU" to the full key of the row found and hands the focus to the
  // grid.
  QTest::keyClick(key, Qt::Key_Return);
  EXPECT_EQ(key->text(), "KUNDENDIENST");
  EXPECT_TRUE(w.Grid()->hasFocus());
}

}  // namespace
