// The printer table per layout kind: the file's name and record layout, loading odd files
// (short names, too many records, a partial tail), saving, the lookups the printing windows
// make, adding, changing and deleting entries, the import from another table file, the text
// export and the paper index table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

#include "MessageService.h"
#include "masterdata/core/FormPrinterTable.h"
#include "masterdata/tests/QStringPrinting.h"

namespace {

using masterdata::FormPrinterText;
using masterdata::TFormPrinterEntry;
using masterdata::TFormPrinterOwner;
using masterdata::TFormPrinterTextRow;
using masterdata::TGetFormularPrinter;

// A file that can't be opened gives the nine bytes "<missing>" instead of an empty array, so a
// missing file can't pass for an empty one in a comparison, and a size check against 7025 fails on
// it.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so a longer earlier file leaves no tail behind. The ASSERT returns from
// this helper alone: when the open fails, the failure is recorded but the calling test carries on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// The defaults let a test name just the values it is about. Paper and bins come in as int and are
// cast here, because the braced return does not accept narrowing; a value beyond 8 or 16 bits
// would wrap silently, so out-of-range codes have to go through AddEntry or SetEntry instead.
TFormPrinterEntry Entry(const QString& form, const QString& printer, int index = 0, int paper = 9,
                        int bin1 = 0, int bin2 = 0, int copies = 1) {
  return {form, printer, index, uint8_t(paper), uint16_t(bin1), uint16_t(bin2), copies};
}

// Builds a table file image by joining encoded records without header or separator, so record n
// starts at byte 281 * n. Unlike SaveToFile it does not pad to 25 slots, which lets tests write
// shorter, longer or damaged files.
QByteArray Records(const std::vector<TFormPrinterEntry>& entries) {
  QByteArray bytes;
  for (const TFormPrinterEntry& e : entries) bytes += TGetFormularPrinter::EncodeEntry(e);
  return bytes;
}

// ---- names ----

TEST(FormPrinterNames, EmptyValuesTakeTheDefaults) {
  // Each case gives one owner and both texts derived from it. The owner's last value picks the
  // file prefix: true gives "Druck_", false gives "DruckPHW_", while the config text is the same
  // for both.
  struct Case {
    const char* what;
    TFormPrinterOwner owner;
    const char* file;
    const char* config;
  };
  // The defaults are Standard for the client, 1 for the company and Werkora for the login. The
  // folder may end in a slash or not and may use backslashes: "\s\x\" becomes "/s/x/" with no
  // doubled separator.
  const Case cases[] = {
      {"all given",
       {"/s", "Bau", "2", "Meier", "WS1", true},
       "/s/Druck_Bau_2_Meier.DAT",
       "PC: WS1 / Login: Meier / Mandant: Bau / Firma: 2"},
      {"all empty",
       {"/s/", "", "", "", "WS1", true},
       "/s/Druck_Standard_1_Werkora.DAT",
       "PC: WS1 / Login: Werkora / Mandant: Standard / Firma: 1"},
      {"blanks count as empty",
       {"/s", "  ", " ", "", "WS1", true},
       "/s/Druck_Standard_1_Werkora.DAT",
       "PC: WS1 / Login: Werkora / Mandant: Standard / Firma: 1"},
      {"old data format",
       {"/s", "", "", "", "WS1", false},
       "/s/DruckPHW_Standard_1_Werkora.DAT",
       "PC: WS1 / Login: Werkora / Mandant: Standard / Firma: 1"},
      {"old data format, all given",
       {"/s", "Bau", "3", "Lena", "PC7", false},
       "/s/DruckPHW_Bau_3_Lena.DAT",
       "PC: PC7 / Login: Lena / Mandant: Bau / Firma: 3"},
      {"a Windows-style folder",
       {"\\s\\x\\", "Bau", "2", "Meier", "WS1", true},
       "/s/x/Druck_Bau_2_Meier.DAT",
       "PC: WS1 / Login: Meier / Mandant: Bau / Firma: 2"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case's text
  // tells which one failed.
  for (const Case& c : cases) {
    EXPECT_EQ(TGetFormularPrinter::FileNameFor(c.owner), QString::fromUtf8(c.file)) << c.what;
    EXPECT_EQ(TGetFormularPrinter::ConfigInfoFor(c.owner), QString::fromUtf8(c.config)) << c.what;
  }
}

// ---- record layout ----

TEST(FormPrinterRecord, FieldsAtTheirOffsetsInWindows1252) {
  // The values are picked to expose layout errors: -1 needs a signed four-byte index, 260 does not
  // fit in one byte, and the umlaut takes one byte in Windows-1252 but two in UTF-8, which would
  // change the length byte.
  const QByteArray bytes = TGetFormularPrinter::EncodeEntry(
      {QStringLiteral("Angebot"), QStringLiteral("Drucker Büro"), -1, 9, 260, 7, 3});
  ASSERT_EQ(bytes.size(), 281);
  // Starting from zeros also pins the unused bytes: the rest of both text fields and the 25 bytes
  // from offset 256 to the end of the record must be written as zero.
  QByteArray expected(281, '\0');
  // A text is stored as a length byte followed by its characters. The literal is split after the
  // escape because a hex escape takes in every hex digit that follows, and the "A" of "Angebot" is
  // one.
  expected.replace(0, 8,
                   QByteArray("\x07"
                              "Angebot"));
  // The form name field takes 1 + 20 bytes, so the printer's length byte sits at 21. "Drucker
  // Büro" has 12 characters, hence 0x0c and 13 replaced bytes. Its own 1 + 221 bytes end where the
  // index begins, at 243.
  expected.replace(21, 13,
                   QByteArray("\x0c"
                              "Drucker B\xfcro"));
  expected.replace(243, 4, QByteArray("\xff\xff\xff\xff", 4));
  expected[247] = 9;
  // Numbers are little-endian: 260 is 0x0104 and is stored as 04 01. The explicit lengths matter
  // for the number fields below, since a QByteArray built from a plain literal would stop at the
  // first zero byte.
  expected.replace(248, 2, QByteArray("\x04\x01", 2));
  expected.replace(250, 2, QByteArray("\x07\x00", 2));
  expected.replace(252, 4, QByteArray("\x03\x00\x00\x00", 4));
  // Comparing as hex makes a failure readable, as the raw records consist largely of zero bytes.
  EXPECT_EQ(bytes.toHex(), expected.toHex());
  EXPECT_EQ(TGetFormularPrinter::DecodeEntry(expected),
            (TFormPrinterEntry{QStringLiteral("Angebot"), QStringLiteral("Drucker Büro"), -1, 9,
                               260, 7, 3}));
}

// The length byte comes from the file and can claim more than its field holds, so decoding has to
// limit it. With 255 claimed, an unlimited read would run through the printer name and on into the
// numbers.
TEST(FormPrinterRecord, OddBytesDecodeWithinTheFields) {
  QByteArray record(281, 'x');
  record[0] = char(0xff);  // longer than the field: the field's 20 characters
  // A zero length wins over the "x" bytes that still fill the field: the text ends where its
  // length says, not at the first zero character.
  record[21] = 0;
  const TFormPrinterEntry e = TGetFormularPrinter::DecodeEntry(record);
  EXPECT_EQ(e.FormName, QString(20, QLatin1Char('x')));
  EXPECT_EQ(e.PrinterName, QString());
  // Too long texts are cut to their fields when written.
  const TFormPrinterEntry longOne{QString(30, QLatin1Char('F')), QString(300, QLatin1Char('P'))};
  // The round trip shows the cut happens on writing: 30 characters become 20 and 300 become 221.
  // Without it the long form name would spill over the printer's length byte.
  const TFormPrinterEntry back =
      TGetFormularPrinter::DecodeEntry(TGetFormularPrinter::EncodeEntry(longOne));
  EXPECT_EQ(back.FormName, QString(20, QLatin1Char('F')));
  EXPECT_EQ(back.PrinterName, QString(221, QLatin1Char('P')));
}

// ---- the table on files ----

class FormPrinterTableTest : public ::testing::Test {
 protected:
  // Puts a recording message service in place before any table exists, because Table() hands the
  // current service to the table it builds. A failed ASSERT in SetUp keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    auto recorder = std::make_unique<RecordingMessageService>();
    // The plain pointer has to be taken before the move, since the unique_ptr is empty afterwards.
    // The fixture only observes the recorder; ownership goes to the message service holder.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // The settings folder is named here but not created. Tests that need it first call WriteTable,
    // others leave its creation to the table.
    owner_ = {dir_.path() + QStringLiteral("/settings/"),
              QStringLiteral("Bau"),
              QStringLiteral("2"),
              QStringLiteral("Meier"),
              QStringLiteral("WS1"),
              true};
    printers_ = {QStringLiteral("Laser Büro"), QStringLiteral("Tinte"), QStringLiteral("Fax")};
  }
  // Takes the recorder out again so that a later test can't report into it. After this call
  // messages_ must not be used.
  void TearDown() override { SetMessageService(nullptr); }

  QString FilePath() const { return TGetFormularPrinter::FileNameFor(owner_); }
  QString Settings() const { return owner_.settingsDir; }

  // Replaces the table's file with raw bytes. It must run before Table() when the new content is
  // to be seen, since a table that is already open works on what it has loaded.
  void WriteTable(const QByteArray& bytes) {
    QDir().mkpath(Settings());
    WriteAll(FilePath(), bytes);
  }

  // Each call builds a new table that takes its entries from the file, so Table() after a save
  // checks what really reached the disk. The printer list is passed as a function reading
  // printers_, which lets a test change the installed printers while a table is open.
  std::unique_ptr<TGetFormularPrinter> Table() {
    return std::make_unique<TGetFormularPrinter>(
        owner_, [this] { return printers_; }, CurrentMessageService());
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  // Collects the form names in slot order. Slots count from 1, and an unused slot yields an empty
  // entry, which is skipped; a gap in the middle would therefore not show here, but order and
  // surplus entries do.
  static QStringList Names(const TGetFormularPrinter& table) {
    QStringList names;
    for (int i = 1; i <= TGetFormularPrinter::kSlots; ++i) {
      TFormPrinterEntry e;
      table.GetEntryByIndex(i, e);
      if (!e.FormName.isEmpty()) names << e.FormName;
    }
    return names;
  }

  // Makes entries Formular1, Formular2 and so on, with names long enough to survive the loading
  // filter. Numbered(3, 100) gives Formular100 to Formular102, which keeps a second set free of
  // duplicates with the first.
  static std::vector<TFormPrinterEntry> Numbered(int count, int first = 1) {
    std::vector<TFormPrinterEntry> entries;
    for (int i = first; i < first + count; ++i)
      entries.push_back(Entry(QStringLiteral("Formular%1").arg(i), QStringLiteral("Tinte")));
    return entries;
  }

  QTemporaryDir dir_;
  // Not owned; valid from SetUp until TearDown replaces the message service.
  RecordingMessageService* messages_ = nullptr;
  TFormPrinterOwner owner_;
  // The installed printers, whose position is the printer index: Laser Büro 0, Tinte 1, Fax 2.
  QStringList printers_;
};

// SetUp leaves the settings folder missing, so this also covers creating the folder. The new file
// has zero bytes, not 25 empty slots; the full size first appears with a save. A first start is no
// error and gives no message.
TEST_F(FormPrinterTableTest, MissingFileIsCreatedEmpty) {
  auto table = Table();
  EXPECT_EQ(table->FileName(), FilePath());
  EXPECT_EQ(table->ConfigInfo(),
            QStringLiteral("PC: WS1 / Login: Meier / Mandant: Bau / Firma: 2"));
  EXPECT_EQ(table->Count(), 0);
  ASSERT_TRUE(QFile::exists(FilePath()));
  EXPECT_EQ(QFile(FilePath()).size(), 0);
  EXPECT_TRUE(Texts().isEmpty());
}

// A saved table has a fixed size of 25 * 281 = 7025 bytes. The counts cover both ends: none, one,
// one short of full, and full.
TEST_F(FormPrinterTableTest, SaveWritesTwentyFiveRecordsWhateverTheCount) {
  for (int count : {0, 1, 24, 25}) {
    SCOPED_TRACE(count);
    // Without this the next round would load the entries saved by the previous one, and AddEntry
    // would refuse them as duplicates.
    QFile::remove(FilePath());
    auto table = Table();
    for (const TFormPrinterEntry& e : Numbered(count))
      ASSERT_TRUE(table->AddEntry(e.FormName, e.PrinterName, 1, 9, 0, 0, 1));
    ASSERT_TRUE(table->SaveToFile());
    const QByteArray bytes = ReadAll(FilePath());
    ASSERT_EQ(bytes.size(), 7025);
    // The used entries in slot order, then zero slots.
    std::vector<TFormPrinterEntry> expected;
    for (const TFormPrinterEntry& e : Numbered(count))
      expected.push_back(Entry(e.FormName, e.PrinterName, 1, 9, 0, 0, 1));
    // With 24 entries the first 6744 bytes are records and the last 281 are zeros; with 0 or 25
    // one of the two parts is empty and the comparison still holds.
    EXPECT_EQ(bytes.left(281 * count), Records(expected));
    EXPECT_EQ(bytes.mid(281 * count), QByteArray(7025 - 281 * count, '\0'));
    EXPECT_EQ(Table()->Count(), count);
  }
  EXPECT_TRUE(Texts().isEmpty());
}

// The file must not shrink with the table, and the freed last slot must be written as zeros: if
// the old bytes stayed, the reload would find Formular3 twice.
TEST_F(FormPrinterTableTest, SaveAfterDeletingKeepsTheFileSize) {
  auto table = Table();
  for (const TFormPrinterEntry& e : Numbered(3))
    table->AddEntry(e.FormName, e.PrinterName, 1, 9, 0, 0, 1);
  ASSERT_TRUE(table->SaveToFile());
  table->DeleteEntry(QStringLiteral("Formular1"));
  ASSERT_TRUE(table->SaveToFile());
  EXPECT_EQ(ReadAll(FilePath()).size(), 7025);
  EXPECT_EQ(Names(*Table()), (QStringList{"Formular2", "Formular3"}));
}

// Loading filters and repairs each record. Names of four characters or fewer after trimming are
// dropped, the stored printer index is ignored and looked up again by name, and bin codes outside
// the accepted range become 0.
TEST_F(FormPrinterTableTest, LoadKeepsNamedRecordsAndRecomputesThePrinterIndex) {
  WriteTable(Records({
      Entry(QStringLiteral("Abc"), QStringLiteral("Tinte")),
      Entry(QStringLiteral("Angebot"), QStringLiteral("tinte"), 17, 9, 2, 3, 2),
      Entry(QStringLiteral("  Abcd  "), QStringLiteral("Tinte")),  // 4 after trimming
      Entry(QString(), QStringLiteral("Tinte")),
      Entry(QStringLiteral("Abcdef"), QStringLiteral("Weg"), 0),
      Entry(QStringLiteral("Rechnung"), QStringLiteral("Laser Büro"), -1, 0, 301, 65535, 1),
  }));
  auto table = Table();
  EXPECT_EQ(table->Count(), 3);
  EXPECT_EQ(Names(*table), (QStringList{"Angebot", "Abcdef", "Rechnung"}));
  TFormPrinterEntry e;
  table->GetEntryByIndex(1, e);
  // The stored index 17 turns into 1, the position of "Tinte", although the record spells it
  // "tinte"; the spelling from the file is kept.
  EXPECT_EQ(e, Entry(QStringLiteral("Angebot"), QStringLiteral("tinte"), 1, 9, 2, 3, 2));
  table->GetEntryByIndex(2, e);
  // "Weg" is not installed, so the stored 0 is replaced by -1. Trusting the file would send this
  // form to the first printer in the list.
  EXPECT_EQ(e.PrinterIndex, -1);
  // Codes a tray list never stores are read as none chosen.
  table->GetEntryByIndex(3, e);
  EXPECT_EQ(e, Entry(QStringLiteral("Rechnung"), QStringLiteral("Laser Büro"), 0, 0, 0, 0, 1));
  EXPECT_TRUE(Texts().isEmpty());
}

// Two records make 562 bytes; without the last one the second record has 280 of its 281 and is
// left out whole and without a message, rather than read half.
TEST_F(FormPrinterTableTest, LoadIgnoresAPartialTrailingRecord) {
  QByteArray bytes = Records({Entry(QStringLiteral("Angebot"), QStringLiteral("Tinte")),
                              Entry(QStringLiteral("Rechnung"), QStringLiteral("Fax"))});
  bytes.chop(1);
  WriteTable(bytes);
  auto table = Table();
  EXPECT_EQ(Names(*table), QStringList{"Angebot"});
  EXPECT_TRUE(Texts().isEmpty());
}

// The file holds 31 records, 30 of them with usable names. The limit applies after the name
// filter, so "Abc" near the start must not use up a slot and push out Formular25.
TEST_F(FormPrinterTableTest, LongerFileIsReportedOnceAndTwentyFiveKept) {
  // Short names do not count towards the surplus.
  std::vector<TFormPrinterEntry> entries = Numbered(30);
  entries.insert(entries.begin() + 3, Entry(QStringLiteral("Abc"), QStringLiteral("Tinte")));
  WriteTable(Records(entries));
  auto table = Table();
  EXPECT_EQ(table->Count(), 25);
  QStringList expected;
  for (const TFormPrinterEntry& e : Numbered(25)) expected << e.FormName;
  EXPECT_EQ(Names(*table), expected);
  ASSERT_EQ(Texts().size(), 1);
  // The message has to name the 30 usable records, not the 31 in the file, and the 25 kept. Just
  // the numbers are checked, so the wording may change.
  EXPECT_TRUE(Texts()[0].contains(QStringLiteral("30"))) << Texts()[0].toStdString();
  EXPECT_TRUE(Texts()[0].contains(QStringLiteral("25"))) << Texts()[0].toStdString();
  // Saving writes the 25 kept, nothing more.
  ASSERT_TRUE(table->SaveToFile());
  EXPECT_EQ(ReadAll(FilePath()).size(), 7025);
}

// Opening a folder as a file fails whatever rights the user has. It exists, though, so the table
// must not treat it as a missing file and quietly start a new one; it reports the failure and
// stays empty.
TEST_F(FormPrinterTableTest, UnreadableFileIsReported) {
  QDir().mkpath(FilePath());  // a folder where the file belongs
  auto table = Table();
  EXPECT_EQ(table->Count(), 0);
  EXPECT_EQ(Texts(),
            QStringList{QStringLiteral(
                "Die Formulardaten für die Druckersteuerung konnten nicht gelesen werden.")});
}

// A save that fails must not cost the user any entries: the table in memory stays as it was and
// can be saved again once the folder is back.
TEST_F(FormPrinterTableTest, FailingSaveReportsAndLeavesTheTable) {
  auto table = Table();
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 1, 2, 2);
  ASSERT_TRUE(table->SaveToFile());
  const QByteArray saved = ReadAll(FilePath());
  table->AddEntry(QStringLiteral("Rechnung"), QStringLiteral("Fax"), 2, 9, 1, 2, 1);

  // The folder becomes a file.
  ASSERT_TRUE(QDir(Settings()).removeRecursively());
  // Removing the folder alone might not be enough, as it could be created anew. A plain file of
  // the same name blocks the path, so neither folder nor table file can come into being there.
  WriteAll(dir_.path() + QStringLiteral("/settings"), "x");
  EXPECT_FALSE(table->SaveToFile());
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Die Formulardaten für die Druckersteuerung "
                                                "konnten nicht gespeichert werden.")});
  EXPECT_EQ(table->Count(), 2);
  EXPECT_EQ(Names(*table), (QStringList{"Angebot", "Rechnung"}));

  // Back in place, the same table saves both.
  QFile::remove(dir_.path() + QStringLiteral("/settings"));
  QDir().mkpath(Settings());
  // The restored file holds just Angebot. That Rechnung is there after the save shows the table
  // writes its own entries and does not depend on what the file contains.
  WriteAll(FilePath(), saved);
  EXPECT_TRUE(table->SaveToFile());
  EXPECT_EQ(Names(*Table()), (QStringList{"Angebot", "Rechnung"}));
}

// ---- lookups ----

TEST_F(FormPrinterTableTest, PrinterNamesMatchIgnoringCaseFormNamesExactly) {
  auto table = Table();
  EXPECT_EQ(table->FindPrinterIndex(QStringLiteral("laser büro")), 0);
  EXPECT_EQ(table->FindPrinterIndex(QStringLiteral("FAX")), 2);
  EXPECT_EQ(table->FindPrinterIndex(QStringLiteral("Fax ")), -1);
  EXPECT_EQ(table->FindPrinterIndex(QString()), -1);

  // The index passed as -1 does not matter for the later lookups, which find "TINTE" at position 1
  // by name.
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("TINTE"), -1, 9, 1, 1, 1);
  struct Case {
    const char* name;
    bool found;
  };
  for (const Case c : {Case{"Angebot", true}, Case{"angebot", false}, Case{"Angebot ", false},
                       Case{" Angebot", false}, Case{"Angebo", false}}) {
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(table->HasFormPrinter(name), c.found) << c.name;
    TFormPrinterEntry e;
    // A value left over from before the call would show up as 99, so the comparison with a default
    // entry proves that a miss resets the whole output.
    e.Duplicates = 99;
    table->GetFormEntry(name, e);
    if (c.found)
      EXPECT_EQ(e, Entry(QStringLiteral("Angebot"), QStringLiteral("TINTE"), 1, 9, 1, 1, 1));
    else
      EXPECT_EQ(e, TFormPrinterEntry{}) << c.name;
  }
}

// HasFormPrinter asks whether the entry's printer is installed now, while GetFormEntry returns the
// entry regardless and marks a missing printer with index -1. Callers of GetFormEntry therefore
// have to check the index before using it.
TEST_F(FormPrinterTableTest, RemovedPrinterStillGivesItsEntry) {
  WriteTable(Records({Entry(QStringLiteral("Angebot"), QStringLiteral("Fax"), 2)}));
  auto table = Table();
  ASSERT_TRUE(table->HasFormPrinter(QStringLiteral("Angebot")));
  // The printer goes while the table is open: the next lookup sees it.
  printers_.removeAll(QStringLiteral("Fax"));
  EXPECT_FALSE(table->HasFormPrinter(QStringLiteral("Angebot")));
  TFormPrinterEntry e;
  table->GetFormEntry(QStringLiteral("Angebot"), e);
  EXPECT_EQ(e.PrinterName, QStringLiteral("Fax"));
  EXPECT_EQ(e.PrinterIndex, -1);
  // And a printer installed before the others moves the index.
  printers_ = QStringList{QStringLiteral("Neu"), QStringLiteral("Fax")};
  EXPECT_TRUE(table->HasFormPrinter(QStringLiteral("Angebot")));
  table->GetFormEntry(QStringLiteral("Angebot"), e);
  EXPECT_EQ(e.PrinterIndex, 1);
}

// AddEntry refuses a second entry of one name, but a file can bring one and loading keeps both.
// The two lookups then differ: HasFormPrinter is content if either printer is installed,
// GetFormEntry returns the first entry.
TEST_F(FormPrinterTableTest, TwoEntriesOfOneName) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    bool has;
  };
  const Case cases[] = {
      {"first installed", "Tinte", "Weg", true},
      {"only the second installed", "Weg", "Fax", true},
      {"neither installed", "Weg", "Fort", false},
  };
  for (const Case& c : cases) {
    WriteTable(Records({Entry(QStringLiteral("Angebot"), QString::fromUtf8(c.first), 0, 9, 1),
                        Entry(QStringLiteral("Angebot"), QString::fromUtf8(c.second), 0, 9, 2)}));
    auto table = Table();
    ASSERT_EQ(table->Count(), 2) << c.what;
    EXPECT_EQ(table->HasFormPrinter(QStringLiteral("Angebot")), c.has) << c.what;
    TFormPrinterEntry e;
    table->GetFormEntry(QStringLiteral("Angebot"), e);
    EXPECT_EQ(e.PrinterName, QString::fromUtf8(c.first)) << c.what;
    // The bins 1 and 2 tell the two records apart beyond the printer name, so a mix of both
    // entries would be noticed.
    EXPECT_EQ(e.Bin1, 1) << c.what;
  }
}

// Slot 1 is in use; 2 and 25 are valid but free, while -1, 0 and 26 lie outside. All of them must
// clear the prefilled output, which is what lets Names walk through every slot without checking
// the count.
TEST_F(FormPrinterTableTest, EntryByIndexOutsideTheSlotsIsEmpty) {
  auto table = Table();
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 1, 1, 1);
  for (int index : {-1, 0, 2, 25, 26}) {
    TFormPrinterEntry e = Entry(QStringLiteral("Voll"), QStringLiteral("Voll"), 5);
    table->GetEntryByIndex(index, e);
    EXPECT_EQ(e, TFormPrinterEntry{}) << index;
  }
}

// ---- changing the table ----

TEST_F(FormPrinterTableTest, AddRefusesADuplicateAndATwentySixth) {
  auto table = Table();
  EXPECT_TRUE(table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 1, 1, 1));
  EXPECT_FALSE(table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Fax"), 2, 0, 0, 0, 5));
  EXPECT_EQ(Texts(), QStringList{"Diese Formular-Druckerzuordnung ist bereits angelegt."});
  EXPECT_EQ(table->Count(), 1);
  TFormPrinterEntry e;
  table->GetFormEntry(QStringLiteral("Angebot"), e);
  EXPECT_EQ(e.PrinterName, QStringLiteral("Tinte"));
  // Another letter case is another name.
  EXPECT_TRUE(table->AddEntry(QStringLiteral("angebot"), QStringLiteral("Fax"), 2, 0, 0, 0, 5));

  // Together with "Angebot" and "angebot" these 23 fill the table exactly.
  for (const TFormPrinterEntry& n : Numbered(23))
    ASSERT_TRUE(table->AddEntry(n.FormName, n.PrinterName, 1, 9, 0, 0, 1));
  ASSERT_EQ(table->Count(), 25);
  messages_->Clear();
  EXPECT_FALSE(
      table->AddEntry(QStringLiteral("Formular26"), QStringLiteral("Tinte"), 1, 9, 0, 0, 1));
  // SetEntry adds a name it does not find, so it can meet the same limit; on a full table it must
  // leave the entries alone instead of writing past the last slot.
  table->SetEntry(QStringLiteral("Formular27"), QStringLiteral("Tinte"), 1, 9, 0, 0, 1);
  EXPECT_EQ(table->Count(), 25);
  EXPECT_FALSE(Names(*table).contains(QStringLiteral("Formular26")));
  EXPECT_FALSE(Names(*table).contains(QStringLiteral("Formular27")));
}

// The form name has 27 characters and is stored with 20. Lookups in AddEntry and SetEntry must cut
// the name the same way before comparing, otherwise the full name would not be found and a second
// entry with the same stored name would appear.
TEST_F(FormPrinterTableTest, AddCutsNamesToTheirFields) {
  auto table = Table();
  const QString form = QStringLiteral("Baustellenlieferschein-lang");
  ASSERT_TRUE(table->AddEntry(form, QString(250, QLatin1Char('P')), 1, 9, 1, 1, 1));
  TFormPrinterEntry e;
  table->GetEntryByIndex(1, e);
  EXPECT_EQ(e.FormName, form.left(20));
  EXPECT_EQ(e.PrinterName.size(), 221);
  // The uncut name is the same entry.
  EXPECT_FALSE(table->AddEntry(form, QStringLiteral("Fax"), 2, 9, 1, 1, 1));
  table->SetEntry(form, QStringLiteral("Fax"), 2, 9, 1, 1, 1);
  EXPECT_EQ(table->Count(), 1);
  table->GetEntryByIndex(1, e);
  EXPECT_EQ(e.PrinterName, QStringLiteral("Fax"));
}

// Bins from 0 to 300 and paper indexes from 0 to 120 are stored as given; anything else becomes 0.
// The check has to come before the value is narrowed to its field.
TEST_F(FormPrinterTableTest, StoredBinAndPaperCodes) {
  struct Case {
    int bin;
    int storedBin;
  };
  const Case bins[] = {{0, 0},   {1, 1},     {15, 15},   {300, 300},
                       {301, 0}, {65535, 0}, {70000, 0}, {-1, 0}};
  // This loop does not save, so the file stays empty and each round begins with an empty table.
  for (const Case c : bins) {
    auto table = Table();
    table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, c.bin, c.bin, 1);
    // The first call adds Rechnung with a valid first bin and the second updates it, so the range
    // check is exercised on both paths of SetEntry as well as in AddEntry.
    table->SetEntry(QStringLiteral("Rechnung"), QStringLiteral("Tinte"), 1, 9, 1, c.bin, 1);
    table->SetEntry(QStringLiteral("Rechnung"), QStringLiteral("Tinte"), 1, 9, c.bin, c.bin, 1);
    TFormPrinterEntry e;
    for (const QString& name : {QStringLiteral("Angebot"), QStringLiteral("Rechnung")}) {
      table->GetFormEntry(name, e);
      EXPECT_EQ(e.Bin1, c.storedBin) << c.bin;
      EXPECT_EQ(e.Bin2, c.storedBin) << c.bin;
    }
  }
  // "automatisch" is paper index 0 and stored as 0; indexes outside the enumeration too.
  for (const auto& [paper, stored] : {std::pair{0, 0}, {120, 120}, {121, 0}, {-1, 0}, {265, 0}}) {
    QFile::remove(FilePath());
    auto table = Table();
    table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, paper, 0, 0, 1);
    ASSERT_TRUE(table->SaveToFile());
    // Byte 247 is the paper field of the first record. Reading the file directly checks the stored
    // code rather than what the table returns.
    EXPECT_EQ(int(uint8_t(ReadAll(FilePath())[247])), stored) << paper;
  }
}

// An update replaces every value except the name and keeps the slot. The neighbour is checked too,
// since it started with identical values and a write to the wrong slot would change it.
TEST_F(FormPrinterTableTest, SetUpdatesTheEntryAndKeepsItsName) {
  auto table = Table();
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 1, 1, 1);
  table->AddEntry(QStringLiteral("Rechnung"), QStringLiteral("Tinte"), 1, 9, 1, 1, 1);
  table->SetEntry(QStringLiteral("Angebot"), QStringLiteral("Fax"), 2, 11, 4, 5, 3);
  EXPECT_EQ(table->Count(), 2);
  TFormPrinterEntry e;
  table->GetEntryByIndex(1, e);
  EXPECT_EQ(e, Entry(QStringLiteral("Angebot"), QStringLiteral("Fax"), 2, 11, 4, 5, 3));
  table->GetEntryByIndex(2, e);
  EXPECT_EQ(e, Entry(QStringLiteral("Rechnung"), QStringLiteral("Tinte"), 1, 9, 1, 1, 1));
  // A name without an entry is added.
  table->SetEntry(QStringLiteral("Mahnung"), QStringLiteral("Fax"), 2, 9, 0, 0, 1);
  EXPECT_EQ(Names(*table), (QStringList{"Angebot", "Rechnung", "Mahnung"}));
}

// Used slots stay together without gaps: entries behind the deleted one move up by one and the
// last slot is cleared. Otherwise slot 4 would still show Formular4 a second time.
TEST_F(FormPrinterTableTest, DeleteMovesTheRestUp) {
  auto table = Table();
  for (const TFormPrinterEntry& e : Numbered(4))
    table->AddEntry(e.FormName, e.PrinterName, 1, 9, 0, 0, 1);
  table->DeleteEntry(QStringLiteral("Formular2"));
  EXPECT_EQ(table->Count(), 3);
  EXPECT_EQ(Names(*table), (QStringList{"Formular1", "Formular3", "Formular4"}));
  TFormPrinterEntry e;
  table->GetEntryByIndex(4, e);
  EXPECT_EQ(e, TFormPrinterEntry{});
  // Unknown names and other letter cases change nothing.
  table->DeleteEntry(QStringLiteral("formular1"));
  table->DeleteEntry(QStringLiteral("Nichts"));
  EXPECT_EQ(table->Count(), 3);
  // A freed slot takes the next entry at the end.
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 0, 0, 1);
  EXPECT_EQ(Names(*table), (QStringList{"Formular1", "Formular3", "Formular4", "Angebot"}));
  // Names returns its own list, built once before the loop, so deleting entries does not disturb
  // the iteration even though the slots shift each time.
  for (const QString& name : Names(*table)) table->DeleteEntry(name);
  EXPECT_EQ(table->Count(), 0);
  EXPECT_TRUE(Names(*table).isEmpty());
}

// ---- import ----

class FormPrinterImportTest : public FormPrinterTableTest {
 protected:
  // Lies beside the settings folder and has another name, so the import does not take it for the
  // table's own file.
  QString Other() const { return dir_.path() + QStringLiteral("/Druck_Anders_1_Lena.DAT"); }

  // Saves and reloads around the import, as the page does.
  std::unique_ptr<TGetFormularPrinter> ImportInto(std::unique_ptr<TGetFormularPrinter> table,
                                                  const QString& path) {
    table->ImportFromFile(path);
    EXPECT_TRUE(table->SaveToFile());
    EXPECT_TRUE(table->LoadFromFile());
    return table;
  }
};

// An import filters and repairs like loading does: short names and the 100-byte tail are dropped
// without a message, bin 302 becomes 0, and printer indexes are looked up again. A duplicate is
// named in a message and skipped, and the import goes on behind it.
TEST_F(FormPrinterImportTest, TakesOverNewEntriesAndNamesDuplicates) {
  WriteTable(Records({Entry(QStringLiteral("Angebot"), QStringLiteral("Tinte"))}));
  WriteAll(Other(), Records({
                        Entry(QStringLiteral("Angebot"), QStringLiteral("Fax")),
                        Entry(QStringLiteral("Abc"), QStringLiteral("Fax")),
                        Entry(QStringLiteral("Rechnung"), QStringLiteral("fax"), 9, 11, 302, 4, 2),
                        Entry(QStringLiteral("Mahnung"), QStringLiteral("Weg"), 0),
                    }) + QByteArray(100, 'x'));
  auto table = Table();
  table->ImportFromFile(Other());
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Das Formular \"Angebot\" existiert bereits."),
                                  QStringLiteral("Importvorgang abgeschlossen.")}));
  EXPECT_EQ(Names(*table), (QStringList{"Angebot", "Rechnung", "Mahnung"}));
  TFormPrinterEntry e;
  table->GetFormEntry(QStringLiteral("Rechnung"), e);
  // The stored index 9 becomes 2 for "fax", and bin 302 becomes 0 while the valid 4 stays.
  EXPECT_EQ(e, Entry(QStringLiteral("Rechnung"), QStringLiteral("fax"), 2, 11, 0, 4, 2));
  table->GetFormEntry(QStringLiteral("Mahnung"), e);
  EXPECT_EQ(e.PrinterIndex, -1);
  // The existing entry is not touched.
  table->GetFormEntry(QStringLiteral("Angebot"), e);
  EXPECT_EQ(e.PrinterName, QStringLiteral("Tinte"));

  // Saved and reloaded the import stays.
  ASSERT_TRUE(table->SaveToFile());
  EXPECT_EQ(Table()->Count(), 3);
  EXPECT_EQ(Names(*Table()), (QStringList{"Angebot", "Rechnung", "Mahnung"}));
}

// The import must raise the entry count at once. If that happened only on the reload, the next
// AddEntry would write Mahnung into the slot that Rechnung has just taken.
TEST_F(FormPrinterImportTest, ImportedEntriesAreNotOverwrittenBeforeTheReload) {
  WriteAll(Other(), Records({Entry(QStringLiteral("Rechnung"), QStringLiteral("Fax"))}));
  auto table = Table();
  table->AddEntry(QStringLiteral("Angebot"), QStringLiteral("Tinte"), 1, 9, 0, 0, 1);
  table->ImportFromFile(Other());
  table->AddEntry(QStringLiteral("Mahnung"), QStringLiteral("Tinte"), 1, 9, 0, 0, 1);
  EXPECT_EQ(Names(*table), (QStringList{"Angebot", "Rechnung", "Mahnung"}));
  // A second copy of the file finds its entries present.
  messages_->Clear();
  table->ImportFromFile(Other());
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Das Formular \"Rechnung\" existiert bereits."),
                                  QStringLiteral("Importvorgang abgeschlossen.")}));
}

// Importing the own file would just report each entry as a duplicate, so it is refused up front,
// with this message alone. The comparison has to even out letter case, backslashes and "./" parts.
TEST_F(FormPrinterImportTest, OwnFileIsRefusedInAnySpelling) {
  WriteTable(Records({Entry(QStringLiteral("Angebot"), QStringLiteral("Tinte"))}));
  auto table = Table();
  const QString own = FilePath();
  // Where file names are case-sensitive this spelling names no existing file, yet the refusal is
  // still expected; the comparison therefore has to come before the check for a missing file,
  // which would end the import silently.
  QString upper = own;
  upper.replace(QStringLiteral("Druck_Bau_2_Meier.DAT"), QStringLiteral("DRUCK_BAU_2_MEIER.dat"));
  QString windows = own;
  windows.replace(QLatin1Char('/'), QLatin1Char('\\'));
  for (const QString& path :
       {own, upper, windows, Settings() + QStringLiteral("./Druck_Bau_2_Meier.DAT")}) {
    messages_->Clear();
    table->ImportFromFile(path);
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Die gewählte Datei ist die momentane "
                                                  "Konfigurationsdatei\r\nund kann nicht "
                                                  "importiert werden.")})
        << path.toStdString();
    EXPECT_EQ(table->Count(), 1);
  }
}

// The two failures differ: a path that does not exist ends the import without a word, while one
// that exists but can't be read gives two messages, the closing one first and the failure after
// it. The order is part of the check.
TEST_F(FormPrinterImportTest, MissingOrUnreadableFile) {
  auto table = Table();
  table->ImportFromFile(dir_.path() + QStringLiteral("/fehlt.dat"));
  EXPECT_TRUE(Texts().isEmpty());

  const QString folder = dir_.path() + QStringLiteral("/ordner.dat");
  QDir().mkpath(folder);
  table->ImportFromFile(folder);
  EXPECT_EQ(Texts(),
            (QStringList{QStringLiteral("Importvorgang abgeschlossen."),
                         QStringLiteral("Der Import von Formulardaten ist fehlgeschlagen.")}));
  EXPECT_EQ(table->Count(), 0);
}

TEST_F(FormPrinterImportTest, StopsWhenTheSlotsAreFull) {
  struct Case {
    const char* what;
    int present;
    int inFile;
    // New entries that still fit: the smaller of inFile and 25 - present. For 24 present and 3 in
    // the file that is 1.
    int taken;
    // Set when at least one new entry finds no slot. A full table alone is not enough: with 25
    // present and nothing but a duplicate in the file, nothing is lost and no such message comes.
    bool full;
  };
  const Case cases[] = {
      {"room for all", 20, 5, 5, false},
      {"room for one", 24, 3, 1, true},
      {"no room", 25, 2, 0, true},
      {"no room, but only duplicates left", 25, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    WriteTable(Records(Numbered(c.present)));
    // The file repeats the table's first entry, then brings new ones.
    std::vector<TFormPrinterEntry> other = Numbered(1);
    for (const TFormPrinterEntry& e : Numbered(c.inFile, 100)) other.push_back(e);
    WriteAll(Other(), Records(other));
    auto table = Table();
    // Going through save and reload shows that the entries taken over also survive in the file,
    // with the count still within the 25 slots.
    table = ImportInto(std::move(table), Other());
    EXPECT_EQ(table->Count(), c.present + c.taken);
    QStringList expected;
    for (const TFormPrinterEntry& e : Numbered(c.present)) expected << e.FormName;
    for (const TFormPrinterEntry& e : Numbered(c.taken, 100)) expected << e.FormName;
    EXPECT_EQ(Names(*table), expected);
    // The duplicate leads the file, so its message comes first. The message about the full table
    // comes once, however many entries are left over: with 24 present and 3 new, the second new
    // entry triggers it and the third adds nothing.
    QStringList texts{QStringLiteral("Das Formular \"Formular1\" existiert bereits.")};
    if (c.full)
      texts << QStringLiteral(
          "Die Drucker-Formularzuordnungen sind voll (25 Einträge); die weiteren Einträge der "
          "Datei wurden nicht importiert.");
    texts << QStringLiteral("Importvorgang abgeschlossen.");
    EXPECT_EQ(Texts(), texts);
  }
}

// ---- text export ----

TEST(FormPrinterTextTest, LinesByteForByte) {
  const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
  const QByteArray rule(72, '-');
  const QByteArray head =
      "Firmenstamm Formularzuordnungen, Werkora\xae Divuzuvu 9.1\r\n"
      "Datum: 05.03.24  07:08:09\r\n"
      "Konfiguration: PC: WS1 / Login: M\xfcller / Mandant: Bau / Firma: 2\r\n" +
      rule +
      "\r\n"
      "Formular             Drucker (Papiergr\xf6\xdf"
      "e, 1.Seite, Folgeseiten, Kopien)\r\n" +
      rule + "\r\n";
  const QString config = QStringLiteral("PC: WS1 / Login: Müller / Mandant: Bau / Firma: 2");
  // Without rows the closing rule follows directly on the one that ends the head, so the text
  // keeps its frame.
  EXPECT_EQ(FormPrinterText(config, now, {}), head + rule + "\r\n");

  // The form name is trimmed and padded to 20 characters plus a blank: "Angebot" gets 14 blanks,
  // the 20-character name just one. The other texts are trimmed as well, and an empty tray leaves
  // its place between the commas, so the number of values stays the same.
  const std::vector<TFormPrinterTextRow> rows = {
      {QStringLiteral(" Angebot "), QStringLiteral(" Laser Büro "),
       QStringLiteral("A4 210 x 297 mm"), QStringLiteral("Fach 1 "), QStringLiteral(" Fach 2"), 2},
      {QStringLiteral("Regielieferschein123"), QStringLiteral("Fax"), QStringLiteral("automatisch"),
       QString(), QString(), 1},
  };
  EXPECT_EQ(FormPrinterText(config, now, rows),
            head +
                "Angebot              Laser B\xfcro (A4 210 x 297 mm, Fach 1, Fach 2, 2)\r\n"
                "Regielieferschein123 Fax (automatisch, , , 1)\r\n" +
                rule + "\r\n");
}

// ---- paper index table ----

TEST(FormPrinterPaper, IndexesAndTheirWindowsCodes) {
  struct Case {
    int index;
    int code;
    const char* name;  // nullptr: only the code is checked
  };
  // The index is the position in the paper list, the code is what Windows uses. They agree from 1
  // to 118 but not at the ends: 0 shares code 1 with Letter, 119 shares 118, and 120 has 256. A
  // code alone therefore does not lead back to one index.
  const Case cases[] = {
      {0, 1, "automatisch"},
      {1, 1, "Letter 8 1/2 x 11 in"},
      {9, 9, "A4 210 x 297 mm"},
      {118, 118, nullptr},
      {119, 118, nullptr},
      {120, 256, "Custom Size"},
      {-1, 0, ""},
      {121, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(masterdata::PaperIndexWindowsCode(c.index), c.code) << c.index;
    // The nullptr check must stay in front of fromUtf8: a null pointer would become an empty
    // string and the test would then demand an empty name for 118 and 119.
    if (c.name) {
      EXPECT_EQ(masterdata::PaperIndexName(c.index), QString::fromUtf8(c.name)) << c.index;
    }
  }
  for (int index = 1; index <= 118; ++index)
    EXPECT_EQ(masterdata::PaperIndexWindowsCode(index), index);
}

// If two indexes had the same name, choosing the later one would store the earlier, and the wrong
// paper would be printed on. An empty name is ruled out too, as that is the answer for an index
// outside the list.
TEST(FormPrinterPaper, NamesAreDistinctSoANameGivesItsIndexBack) {
  // The rows store the first index whose name equals the shown text.
  QSet<QString> seen;
  for (int index = 0; index < masterdata::kPaperIndexCount; ++index) {
    const QString name = masterdata::PaperIndexName(index);
    EXPECT_FALSE(name.isEmpty()) << index;
    EXPECT_FALSE(seen.contains(name)) << index << " " << name.toStdString();
    seen.insert(name);
  }
}

}  // namespace
