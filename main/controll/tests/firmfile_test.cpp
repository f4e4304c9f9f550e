// The firm file: the default firm file a missing firm file is replaced with, read back field by
// field; the file the opener makes itself when the default cannot be written; a default written
// but not opened; and the firm passwords, which the file never holds in the clear.

#include <gtest/gtest.h>

#include <QDate>
#include <QDirIterator>
#include <QFile>

#include "DataDirFixture.h"

namespace {

using namespace controll_test;
namespace ff = btrieve::fileflag;

// Both members are texts because the checks compare FieldText, so the formatting counts as well as
// the value: a wage of 9.2 has to read "9,2" and a Boolean "True" or "False".
struct Expected {
  const char* field;
  const char* text;
};

// Record 1 of the default firm file as the kit reads it back.
const Expected kDefaultRecord1[] = {
    {"FirNr", "1"},
    {"Datum", "01.01.10"},
    {"Name1", ""},
    {"Name2", "Musterbetrieb"},
    {"Strasse", "Musterstraße 1"},
    {"Ort", "12345 Musterstadt"},
    {"Telefon", "01234/56789"},
    {"RechnNr", "2100000"},
    {"AngebNr", "2100000"},
    {"LiefNr", "2100000"},
    {"AuftrNr", "2100000"},
    {"ProjNr", "2100000"},
    {"BestellNr", "2100000"},
    {"EinLiefNr", "2100000"},
    {"KassenNr", "2100000"},
    {"W_VertragNr", "2100000"},
    {"AusSchreibNr", "2100000"},
    {"GutschrNr", "G2100000"},
    {"Int_BestellNr", ""},
    {"Mittellohn", "9,2"},
    {"NK_P_Direkt", "170"},
    {"NK_DM_Direkt", "15,64"},
    {"BM_Lohn", "24,84"},
    {"NK_DM_Allgem", "0"},
    {"Fakt11", "1,1"},
    {"Fakt12", "1"},
    {"Fakt13", "1,2"},
    {"Fakt21", "1,2"},
    {"Fakt22", "1"},
    {"Fakt23", "1,3"},
    {"Fakt31", "1,1"},
    {"Fakt32", "1"},
    {"Fakt33", "1,2"},
    {"Fakt41", "1,1"},
    {"Fakt42", "1"},
    {"Fakt43", "1,2"},
    {"Fakt51", "1,1"},
    {"Fakt52", "1"},
    {"Fakt53", "1,2"},
    {"Fakt61", "0"},
    {"MwStS1", "19"},
    {"MwStS2", "0"},
    {"MwStS5", "0"},
    {"Std_Pro_Tag", "8"},
    {"Zeilenabst", "1"},
    {"NL_Nr", "1"},
    {"Anschrift_1_2", "2"},
    {"EM1", "m"},
    {"EM2", "m²"},
    {"EM3", "cbm"},
    {"EM4", "Stück"},
    {"EM5", "Std"},
    {"EM6", "kg"},
    {"EM7", "to"},
    {"EM8", "ltr"},
    {"EM9", "Rolle"},
    {"EM10", "%"},
    {"EUROKURS", "1,95583"},
    {"StkFakMat", "True"},
    {"MwStPauschal", "True"},
    {"Geraet_Min", "True"},
    {"mit_Preiseinh", "True"},
    {"notMasOverwrite", "True"},
    {"stkMenge", "True"},
    {"EUROKonv", "True"},
    {"lastKomNr", "True"},
    {"Euro", "False"},
    {"OhneLip", "False"},
    {"Suchbaum", "False"},
    {"Passwort1", ""},
    {"PwHash1", ""},
    {"TimeSwitch", "0"},
};

const Expected kDefaultRecord2[] = {
    {"FirNr", "2"},
    {"Pfad1", ""},
    {"Pfad4", ""},
    {"Pfad5", "DATA\\DOC\\"},
    {"Pfad6", ""},
    {"Pfad8", "DATA\\PIC\\"},
    {"Pfad9", "SYSTEM\\FORM\\"},
    {"Pfad22", "SYSTEM\\SOUND\\"},
    {"Pfad23", "DATA\\"},
    {"KopfForm", ""},
    {"FussForm", ""},
};

// Read through FIR_TX_Table. The marks #1, #2 and #3 are expected as they stand, not replaced by
// values. F_Text5 ends with a blank that has to survive writing and reading; trimming the field
// would fail here.
const Expected kDefaultRecord3[] = {
    {"FirNr", "3"},
    {"F_Text1", "Bei Zahlung innerhalb von #1 Tagen gewähren wir #2 % Skonto = #3 EUR."},
    {"F_Text2", "Achtung Betriebsferien vom  .. .. ..  bis  .. .. .."},
    {"F_Text3", "Nach § 13b UStG trägt der Leistungsempfänger die Steuer."},
    {"F_Text4", "....% der enthaltenen Arbeitskosten können von der Steuer abgesetzt werden."},
    {"F_Text5", "Es darf ein Betrag von .......,- EUR je Jahr nicht überschritten werden. "},
    {"F_Text6", "Pflicht: Überweisung auf Bankonto."},
    {"F_Text7", ""},
    {"LohnNr1", ""},
};

// Nothing in this class creates the firm file. A test that uses Record or ExpectRecord must first
// have let controll_.OpenTable write it, otherwise Open fails inside Record.
class FirmFileTest : public DataFilesTest {
 protected:
  // Joined without a separator, so DataPath() has to end in one.
  QString FirmFile() const { return DataPath() + "WR_FIR_1.DAT"; }

  // A view of firm record n (table name) positioned on it; the test fails when it is not there.
  std::unique_ptr<TVAccess> Record(const std::string& table, int n) {
    // The view is opened directly and not through controll_, so that reading cannot set off the
    // creation of a missing file. The checks are EXPECT and not ASSERT because a fatal assertion
    // needs a function returning void; after a failure the view is still returned, perhaps closed
    // or without a record.
    auto view = View(table);
    view->SetDdfPath(DataPath().toStdString());
    view->SetLocation(FirmFile().toStdString());
    view->SetRefreshLocations(false);
    EXPECT_EQ(view->Open(), 0);
    // GetEqual searches for the value standing in the key field, so FirNr has to be set before the
    // call.
    view->SetFieldValue("FirNr", std::to_string(n));
    EXPECT_EQ(view->GetEqual(), 0) << table << " " << n;
    return view;
  }

  // The range is half open: end is one past the last expectation. A wrong field does not stop the
  // loop, so one run names each field that differs.
  void ExpectRecord(const std::string& table, int n, const Expected* begin, const Expected* end) {
    auto view = Record(table, n);
    for (const Expected* e = begin; e != end; ++e)
      EXPECT_EQ(view->FieldText(e->field), e->text) << table << "." << e->field;
  }
};

// Here the default can be written, so OpenTable writes it, opens it and reports success.
// FirmDataCreated stays false because it marks the other way out, where the opener has to build
// the file with its own initial records.
TEST_F(FirmFileTest, AMissingFirmFileIsReplacedByTheDefaultFirmFile) {
  auto view = View("FIR_LW_Table");  // any of the three numbers writes the whole file
  ASSERT_TRUE(controll_.OpenTable(kTableFirmPaths, *view)) << AllMessages().toStdString();
  EXPECT_TRUE(view->Active());
  EXPECT_FALSE(controll_.Firm().FirmDataCreated);
  // Comparing the whole list also rules out a second message, and the line break is part of the
  // expected text.
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{"Es wurde kein Firmenstamm gefunden. Daher hat das Programm\neinen "
                        "Firmenstamm mit Standardwerten erzeugt."});
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  view->Close();

  const auto spec = StatOf(FirmFile());
  ASSERT_TRUE(spec);
  // These values are fixed when the file is created, not by the records in it. The flags are
  // masked because the check concerns the compression bit alone; other bits may be set.
  EXPECT_EQ(spec->pageSize, 2048);
  EXPECT_EQ(spec->recordLength, 2029);
  EXPECT_EQ(spec->records, 3u);
  EXPECT_EQ(spec->flags & ff::kDataCompression, 0);
  // The same file is read three times, each time with the table that describes the fields of that
  // record. The record number must go with its table: 1 with FIR_Table, 2 with FIR_LW_Table, 3
  // with FIR_TX_Table.
  ExpectRecord("FIR_Table", 1, std::begin(kDefaultRecord1), std::end(kDefaultRecord1));
  ExpectRecord("FIR_LW_Table", 2, std::begin(kDefaultRecord2), std::end(kDefaultRecord2));
  ExpectRecord("FIR_TX_Table", 3, std::begin(kDefaultRecord3), std::end(kDefaultRecord3));

  // The file holds exactly the records 1, 2 and 3, in key order.
  auto all = View("FIR_Table");
  all->SetDdfPath(DataPath().toStdString());
  all->SetLocation(FirmFile().toStdString());
  all->SetRefreshLocations(false);
  ASSERT_EQ(all->Open(), 0);
  std::vector<std::string> keys;
  // The first status other than 0 ends the walk, be it the end of the file or a read error. An
  // error half way still fails the test, since the list of keys is then too short.
  for (int16_t s = all->GetFirst(); s == 0; s = all->GetNext())
    keys.push_back(all->FieldText("FirNr"));
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));
}

class FirmFileWithoutDefaultTables : public FirmFileTest {
 protected:
  // The dictionary knows record 1's table only, so the default (all three) cannot be written.
  bool WithDictionary() const override { return false; }
  // The base class goes first because the dictionary is written into its data directory. The list
  // names the tables left out, not the ones kept, so a view of FIR_Table can still be opened while
  // the writers of records 2 and 3 lack their tables.
  void SetUp() override {
    FirmFileTest::SetUp();
    WriteTestDictionary(DataPath(), {"FIR_LW_Table", "FIR_TX_Table"});
  }
};

// Success and an error message belong together here: writing the default fails and is reported,
// then the opener builds the file itself and the table opens after all. FirmDataCreated tells the
// caller that this second way was taken.
TEST_F(FirmFileWithoutDefaultTables, TheOpenerMakesTheFileWithItsInitialRecords) {
  auto view = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *view)) << AllMessages().toStdString();
  EXPECT_TRUE(controll_.Firm().FirmDataCreated);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Es wurde kein Firmenstamm gefunden. Der Versuch, einen\nFirmenstamm mit "
                        "allen Standardwerten zu erzeugen, ist\nfehlgeschlagen. Bitte prüfen Sie "
                        "die Einstellungen im\nProgramm."});
  view->Close();
  const auto spec = StatOf(FirmFile());
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->pageSize, 2048);
  EXPECT_EQ(spec->records, 3u);
  EXPECT_EQ(spec->flags & ff::kDataCompression, 0);
  // A selection of fields that also tells the two kinds of file apart: the default has MwStS2 "0",
  // Mittellohn "9,2" and KassenNr "2100000", while the initial record has "7", "20" and an empty
  // text.
  const Expected initial[] = {
      {"NL_Nr", "1"},
      {"FirNr", "1"},
      {"Name1", "Werkora Software"},
      {"ProjNr", "2100000"},
      {"RechnNr", "2100000"},
      {"GutschrNr", "G2100000"},
      {"W_VertragNr", "2100000"},
      {"KassenNr", ""},
      {"MwStS1", "19"},
      {"MwStS2", "7"},
      {"MwStS3", "0"},
      {"Mittellohn", "20"},
      {"NK_P_Direkt", "100"},
      {"NK_DM_Allgem", "10"},
      {"EM2", "m²"},
      {"EM4", "Stück"},
      {"EUROKURS", "1,95583"},
      {"Suchbaum", "True"},
      {"Geraet_Min", "True"},
      {"OhneLip", "False"},
      {"Anschrift_1_2", "2"},
      {"EuroKonv", "True"},
      {"StlPreis_In_Pos", "True"},
      {"Zeilenabst", "1"},
      {"notMasOverwrite", "True"},
      {"stkMenge", "True"},
  };
  ExpectRecord("FIR_Table", 1, std::begin(initial), std::end(initial));
  // The initial record carries the day it was made, unlike the default firm file with its fixed
  // date, so it cannot stand in the table above.
  EXPECT_EQ(Record("FIR_Table", 1)->FieldText("Datum"),
            QDate::currentDate().toString("dd.MM.yy").toStdString());
  // The returned views are dropped at once. The check is the GetEqual inside Record, which fails
  // the test when the record is absent; the fields of these two are not compared.
  Record("FIR_Table", 2);
  Record("FIR_Table", 3);
}

TEST_F(FirmFileTest, ADefaultWrittenButNotOpenedIsAFailure) {
  const QString file = FirmFile();
  int opens = 0;
  // The counter stands last in the condition, so it moves only for an open of the firm file
  // itself. Opens of other files and other operations leave it alone, which is what makes the
  // fifth open the one that is meant.
  EngineTap tap([&](uint16_t op, const char* key) -> std::optional<int16_t> {
    // The control's first open finds nothing, the three writers open the new file; the control's
    // second open is refused as if a reorganisation had taken the file.
    if (op == btrieve::op::kOpen && file == QString::fromUtf8(key) && ++opens == 5)
      return btrieve::status::kIncompatibleMode;
    // No value lets the call go on to the engine; a value is the status the caller gets instead.
    return std::nullopt;
  });
  auto view = View("FIR_Table");
  EXPECT_FALSE(controll_.OpenTable(kTableFirm, *view));
  EXPECT_FALSE(view->Active());
  EXPECT_FALSE(controll_.Firm().FirmDataCreated);
  // Exactly five: a sixth open would mean that the control tried again after the refusal or went
  // on to create a file of its own.
  EXPECT_EQ(opens, 5);
  const QStringList errors = Texts(MessageKind::Error);
  // One error and no more, although the default itself was written without fault: a file that
  // cannot be opened afterwards counts as a failed attempt.
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  EXPECT_TRUE(errors[0].contains("fehlgeschlagen"));
  // The file is the default one: nothing created over it.
  EXPECT_EQ(StatOf(file)->records, 3u);
}

TEST_F(FirmFileTest, ADefaultThatFailsHalfWayGoesAndTheInitialRecordsAreWritten) {
  int inserts = 0;
  // The condition holds for the second insert alone. The counter goes on to 3 and beyond, so the
  // initial records written afterwards are not hindered.
  EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
    // The default's second record does not go in; the file holds its first only.
    if (op == btrieve::op::kInsert && ++inserts == 2) return btrieve::status::kDiskFull;
    return std::nullopt;
  });
  auto view = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *view)) << AllMessages().toStdString();
  EXPECT_TRUE(controll_.Firm().FirmDataCreated);
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  EXPECT_TRUE(errors[0].contains("fehlgeschlagen"));
  view->Close();
  // Three records and not four: the one record of the broken default must be gone before the
  // initial ones are written. Name1 then shows which set is in the file, since the default leaves
  // that field empty.
  EXPECT_EQ(StatOf(FirmFile())->records, 3u);
  EXPECT_EQ(Record("FIR_Table", 1)->FieldText("Name1"), "Werkora Software");
}

// Both copies are opened under the same table number as the firm file, yet must receive neither
// the default nor the initial records, because their records come from the existing file.
TEST_F(FirmFileTest, ReorganisationAndExportCopiesOfTheFirmFileStartEmpty) {
  auto reorg = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTableReorg(kTableFirm, *reorg)) << AllMessages().toStdString();
  auto exported = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTableIn(kTableFirm, Root() + "EXPORT/", *exported));
  reorg->Close();
  exported->Close();
  EXPECT_EQ(StatOf(DataPath() + "$R_FIR_1.DAT")->records, 0u);
  EXPECT_EQ(StatOf(Root() + "EXPORT/WR_FIR_1.DAT")->records, 0u);
  EXPECT_FALSE(controll_.Firm().FirmDataCreated);
  // Opening a copy must not create the firm file itself as a side effect.
  EXPECT_FALSE(DataFileExists(FirmFile()));
}

// Every byte of every file below dir.
QByteArray AllBytes(const QString& dir) {
  QByteArray bytes;
  // Hidden files and subdirectories are included, so that a text left behind in a work file or a
  // side directory is found as well.
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) bytes += f.readAll();
  }
  return bytes;
}

TEST_F(FirmFileTest, FirmPasswordsAreKeptAsSaltedHashesOnly) {
  auto opener = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *opener));
  opener->Close();
  const QString secret = QStringLiteral("Geheim-Wörtchen7");
  {
    auto fir = Record("FIR_Table", 1);
    // This text goes into the file first, so that the search below can show that setting a
    // password also removes an older one kept as plain text.
    fir->SetFieldValue("Passwort2", std::string("altklar"));  // older data in the clear
    ASSERT_EQ(fir->Update(), 0);
    // Reads the stored record back by the FirNr still in the buffer, so that the passwords are set
    // on what the file holds.
    ASSERT_EQ(fir->GetEqual(), 0);
    ASSERT_TRUE(TForm_Controll::SetFirmPassword(*fir, 1, secret));
    ASSERT_TRUE(TForm_Controll::SetFirmPassword(*fir, 2, secret));
    // Passwords are numbered 1 to 9; 0 and 10 lie just outside and are refused.
    EXPECT_FALSE(TForm_Controll::SetFirmPassword(*fir, 0, secret));
    EXPECT_FALSE(TForm_Controll::SetFirmPassword(*fir, 10, secret));
    ASSERT_EQ(fir->Update(), 0);
  }
  // The block above has ended, so its view is destroyed and the update is done before the files
  // are read.
  const QByteArray bytes = AllBytes(Root());
  // The ö is two bytes in UTF-8 and one in Latin-1, so the whole word has to be searched for in
  // both forms. "Geheim" has the same bytes in either and also finds a text that was cut short.
  EXPECT_FALSE(bytes.contains(secret.toUtf8()));
  EXPECT_FALSE(bytes.contains(secret.toLatin1()));
  EXPECT_FALSE(bytes.contains("Geheim"));
  EXPECT_FALSE(bytes.contains("altklar"));

  auto fir = Record("FIR_Table", 1);
  EXPECT_EQ(fir->FieldText("Passwort1"), "");
  EXPECT_EQ(fir->FieldText("Passwort2"), "");
  // The same password twice: two salts, two hashes.
  EXPECT_NE(fir->FieldText("PwHash1"), fir->FieldText("PwHash2"));
  // 24 base64 characters are 18 bytes: 6 of salt and 12 of the hash.
  EXPECT_EQ(fir->FieldText("PwHash1").size(), 24u);
  struct Check {
    int n;
    QString typed;
    bool match;
  };
  // Password 3 was not set, so an empty entry matches it and any text does not. Number 0 matches
  // nothing, not even an empty entry. Letter case and a blank at the end count.
  const Check checks[] = {
      {1, secret, true},
      {2, secret, true},
      {1, "geheim-wörtchen7", false},
      {1, "", false},
      {3, "", true},
      {3, secret, false},
      {0, "", false},
      {1, secret + " ", false},
  };
  for (const Check& c : checks)
    EXPECT_EQ(TForm_Controll::CheckFirmPassword(*fir, c.n, c.typed), c.match)
        << c.n << " " << c.typed.toStdString();
  // An empty password removes it; a damaged hash matches nothing.
  ASSERT_TRUE(TForm_Controll::SetFirmPassword(*fir, 1, ""));
  EXPECT_TRUE(TForm_Controll::CheckFirmPassword(*fir, 1, ""));
  // This changes the buffer alone, which is what CheckFirmPassword reads. The empty entry has to
  // fail too: a damaged hash must not pass for "no password set".
  fir->SetFieldValue("PwHash2", std::string("kein base64!"));
  EXPECT_FALSE(TForm_Controll::CheckFirmPassword(*fir, 2, secret));
  EXPECT_FALSE(TForm_Controll::CheckFirmPassword(*fir, 2, ""));
}

TEST_F(FirmFileTest, AFirmPasswordHashedEarlierStillMatches) {
  auto opener = View("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *opener));
  opener->Close();
  auto fir = Record("FIR_Table", 1);
  // Salt 57 65 72 6B 21 07 and the first 12 bytes of PBKDF2-HMAC-SHA256 over the UTF-8 text with
  // 600000 rounds, in base64: the form files keep.
  fir->SetFieldValue("PwHash4", std::string("V2VyayEHVJeeX+gg1DWd6IlM"));
  // A fixed value guards the stored form, which a test that sets and checks with the same code
  // cannot do. The first 8 characters, V2VyayEH, are the salt and the other 16 the hash. Another
  // round count, salt length or text encoding would lock out passwords already stored.
  EXPECT_TRUE(TForm_Controll::CheckFirmPassword(*fir, 4, QStringLiteral("Geheim-Wörtchen7")));
  EXPECT_FALSE(TForm_Controll::CheckFirmPassword(*fir, 4, QStringLiteral("Geheim-Wörtchen")));
  EXPECT_FALSE(TForm_Controll::CheckFirmPassword(*fir, 4, QStringLiteral("")));
}

}  // namespace
