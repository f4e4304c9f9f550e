// The library data module on a program root of its own: DDF_DIR, file numbers to files (beside
// the main program's data module, which must reach the same files), the firm settings and paths
// from a real firm file, and text written through a library view as the main program reads it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>

#include "ConvertError.h"
#include "DataModuleFixture.h"
#include "SchemaTables.h"
#include "TableIds.h"
#include "common/core/DMGlobal.h"
#include "common/core/LibHelpers.h"

namespace {

using libframe::TDM_Global;
using libframe::TFirmSettings;
using libframe::TLibraryValues;
using libframe::TLibraryVariant;

// Gives the library's data module the same temporary program root as the main program's module
// from the base fixture. The library module works on values_ itself: tests read its results there,
// and may change values_ after the module was made.
class LibraryDataModuleTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    values_.RootDir = Root();
    // The target has no closing slash, so X:\DATEN is expected as x/DATEN/ below the root.
    values_.DriveMap = {{u'X', Root() + QStringLiteral("x")}};
  }

  // The variant selects the rules of one library. The schema is looked up beside the test program,
  // not below the temporary root.
  std::unique_ptr<TDM_Global> Module(const TLibraryVariant& variant = libframe::StandardLibrary()) {
    return std::make_unique<TDM_Global>(values_, *messages_, variant,
                                        QCoreApplication::applicationDirPath() + "/schema/");
  }

  void WriteDDF(const QString& fileName, const QByteArray& text) {
    QDir().mkpath(Root() + "SYSTEM");
    QFile file(Root() + "SYSTEM/" + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // A file that is missing or cannot be opened reads as an empty text, the same as an empty file.
  QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // The firm file in the data directory with record 1 (settings) and record 2 (paths).
  void WriteFirmFile(const std::function<void(TBTRVTable&)>& settings,
                     const std::function<void(TBTRVTable&)>& paths = {}) {
    // Both records go into this one file. It is created once from the FIR_Table schema, and the
    // second record is written through FIR_LW_Table, another view of the same file with the path
    // fields.
    const std::string path = (DataPath() + "WR_FIR_1.DAT").toStdString();
    QDir().mkpath(DataPath());
    CreateDataFile(Schema("FIR_Table"), path);
    auto one = Table("FIR_Table", path);
    // As the main program writes its firm record.
    one->SetConvertStrings(TConvertStrings::csConvertOEM);
    one->Open();
    one->Append();
    one->FieldByName("FirNr")->SetAsInteger(1);
    settings(*one);
    one->Post();
    // Without a paths function the file holds the settings record alone.
    if (paths) {
      auto two = Table("FIR_LW_Table", path);
      two->SetConvertStrings(TConvertStrings::csConvertOEM);
      two->Open();
      two->Append();
      two->FieldByName("FirNr")->SetAsInteger(2);
      paths(*two);
      two->Post();
    }
  }

  // The main program's data module and the library's on the same firm paths.
  void SetBothFirmFolders() {
    // The base fixture sets the main program's folders first; the lines below name the library's
    // in deliberately different spellings: absolute, relative with a backslash, with a drive
    // letter, and without a closing separator. The array counts from 0 and the folder numbers from
    // 1, so FirmPaths[5] is folder 6. Index 2 stays empty, which is the case of folder 3.
    SetFirmFolders();
    values_.FirmPaths[0] = Root() + "adressen/";
    values_.FirmPaths[1] = "MATERIAL\\";
    values_.FirmPaths[3] = "X:\\PROJEKTE\\";
    values_.FirmPaths[5] = Root() + "sonstige";
    values_.FirmPaths[7] = "DATA\\PIC\\";
    values_.DataPath = DataPath();
  }

  TLibraryValues values_;
};

// ---- DDF_DIR

struct DDFCase {
  // One DDF_DIR file with what reading it must leave in the values. The label only names the case
  // in a failure report.
  const char* label;
  const char* dataSet;
  const char* fileName;  // nullptr: no file
  const char* text;
  QString dataPath;  // below the root
  // The data format follows from the second line, the options from the lines after it.
  bool newFormat, option615, optionMM, optionMF, pervasive;
};

TEST_F(LibraryDataModuleTest, ReadDDFDirFindsTheDataSetsFileAndItsOptions) {
  // In the last case the first MM stands on the second line, where the kind is read, and the
  // lower-case mm further down does not count, so OptionMM stays false; pervasive is accepted in
  // lower case. A data set name is cut to 8 characters for the file name: Filiale123 reads
  // DDF_DIR_Filiale1. An empty name and Standard both read the plain DDF_DIR.
  const DDFCase cases[] = {
      {"empty name", "", "DDF_DIR", "D:\\\r\nWERKORA\r\n", "", true, false, false, false, false},
      {"Standard", "Standard", "DDF_DIR", "DATA\\BASE\nWERKORA\n", "DATA/BASE/", true, false, false,
       false, false},
      {"Filiale", "Filiale", "DDF_DIR_Filiale", "FILIALE\\\nWERKORA\n", "FILIALE/", true, false,
       false, false, false},
      {"name cut to 8", "Filiale123", "DDF_DIR_Filiale1", "F1\nWERKORA\n", "F1/", true, false,
       false, false, false},
      {"old kind in lower case, no backslash", "", "DDF_DIR", "X:\\DATEN\nphwa\n", "x/DATEN/",
       false, false, false, false, false},
      {"option rules", "", "DDF_DIR", "DATA\\\nMM\n6.15\nmm\nMF\npervasive\n", "DATA/", true, true,
       false, true, true},
  };
  for (const DDFCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the file of the case before, which could otherwise be found under the same name.
    QDir(Root() + "SYSTEM").removeRecursively();
    WriteDDF(c.fileName, c.text);
    // Fresh values keep an option set by one case from showing up in the next. Root and drives
    // must then be entered again, here with D leading to the root itself.
    values_ = TLibraryValues{};
    values_.RootDir = Root();
    values_.DriveMap = {{u'X', Root() + QStringLiteral("x")}, {u'D', Root()}};
    auto dm = Module();
    EXPECT_TRUE(dm->ReadDDFDir(c.dataSet));
    EXPECT_EQ(values_.DataPath, Root() + c.dataPath);
    EXPECT_EQ(values_.NewDataFormat, c.newFormat);
    EXPECT_EQ(values_.Option615, c.option615);
    EXPECT_EQ(values_.OptionMM, c.optionMM);
    EXPECT_EQ(values_.OptionMF, c.optionMF);
    EXPECT_EQ(dm->Pervasive(), c.pervasive);
  }
}

TEST_F(LibraryDataModuleTest, AMissingDDFDirIsCreatedWithTheDataDirectoryBelowTheRoot) {
  auto dm = Module();
  // No file exists yet, so this call both writes one and takes its data directory. The new file
  // holds the full path on the first line and the kind on the second, each ended by CR and LF.
  EXPECT_TRUE(dm->ReadDDFDir("Filiale"));
  EXPECT_EQ(values_.DataPath, Root() + "DATA/BASE/");
  EXPECT_EQ(Read(Root() + "SYSTEM/DDF_DIR_Filiale"), Root() + "DATA/BASE/\r\nWERKORA\r\n");
}

TEST_F(LibraryDataModuleTest, AnUnwritableSystemFolderIsPassedOverOrRaisedByTheExchange) {
  // A file where the folder should be: nothing can be created below it.
  QFile blocker(Root() + "SYSTEM");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto dm = Module();
  // The standard library goes on without the file: it answers true and uses the default data
  // directory.
  EXPECT_TRUE(dm->ReadDDFDir(""));
  EXPECT_EQ(values_.DataPath, Root() + "DATA/BASE/");
  // The blocking file must still be there, neither replaced by a folder nor removed.
  EXPECT_TRUE(QFileInfo(Root() + "SYSTEM").isFile());

  // Under the same conditions the exchange library passes the failure on as an exception.
  auto exchange = Module(libframe::ExchangeLibrary());
  EXPECT_THROW(exchange->ReadDDFDir(""), libframe::EInOutError);
}

TEST_F(LibraryDataModuleTest, TheExchangeAnswersFalseForAnEmptyFirstLine) {
  WriteDDF("DDF_DIR", "\r\nWERKORA\r\n");
  auto dm = Module(libframe::ExchangeLibrary());
  EXPECT_FALSE(dm->ReadDDFDir(""));
  // The false answer comes with an untouched path; no default directory is filled in here.
  EXPECT_TRUE(values_.DataPath.isEmpty());
}

// ---- File numbers

struct PathCase {
  // One file number looked up for one firm and data format, with the folder and file name it must
  // give.
  int number;
  const char* firm;
  bool newFormat;
  // The name the view carries before the lookup, always written for firm 1; the expected file
  // shows how firm and format change it.
  const char* tableName;
  int folder;  // firm path of the expected folder; 0 the data directory; -1 undefined
  const char* file;
};

// Sets firm and format on both sides, asks the library's module for the path and, where the main
// program knows the number, compares the two answers. Both sides need the same values, or the last
// comparison would say nothing.
void CheckPaths(LibraryDataModuleTest* test, TDM_Global& dm, TDM_Btrieve& host,
                TLibraryValues& values, TForm_Controll& controll,
                const std::function<QString(int)>& folder, const PathCase& c,
                RecordingMessageService& messages) {
  SCOPED_TRACE(testing::Message() << "number " << c.number << " firm " << c.firm);
  values.FirmNo = c.firm;
  values.NewDataFormat = c.newFormat;
  controll.Firm().FirmNo = c.firm;
  controll.Firm().DDF.NewDataFormat = c.newFormat;
  TBTRVTable view;
  view.SetTableName(c.tableName);
  // Clears what earlier cases reported, so that the counts below belong to this one lookup.
  messages.Clear();
  const QString path = dm.FilePath(c.number, view);
  // An undefined number gives an empty path and exactly one message naming the number. The size is
  // asserted first because the next line reads element 0.
  if (c.folder < 0) {
    EXPECT_TRUE(path.isEmpty());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text,
              QStringLiteral("ACHTUNG!\nDateinummer: %1 nicht definiert!").arg(c.number));
    return;
  }
  EXPECT_EQ(path, folder(c.folder) + c.file);
  EXPECT_TRUE(messages.Messages().empty());
  // Where the main program defines the number too, both reach the same file.
  if (TForm_Controll::TableDef(static_cast<TableId>(c.number)))
    EXPECT_EQ(host.FilePath(c.number, c.tableName), path);
}

TEST_F(LibraryDataModuleTest, FileNumbersGiveTheMainProgramsFiles) {
  SetBothFirmFolders();
  auto dm = Module();
  // Folder 0 stands for the data directory; the other numbers go to the main program's folders, so
  // the library's own spellings are checked against those.
  const auto folder = [this](int n) { return n == 0 ? DataPath() : FirmFolder(n); };
  // The firm digit replaces the 1 in the file name: number 39 gives WR_DOC_3.DAT for firm 3, while
  // firms 0 and 1 both keep WR_DOC_1.DAT. In the old format number 3 becomes PHWADR3.DAT for firm
  // 3.
  const PathCase standard[] = {
      {39, "3", true, "WR_DOC_1.DAT", 6, "WR_DOC_3.DAT"},
      {39, "0", true, "WR_DOC_1.DAT", 6, "WR_DOC_1.DAT"},
      {39, "1", true, "WR_DOC_1.DAT", 6, "WR_DOC_1.DAT"},
      {3, "1", false, "WR_ADR_1.DAT", 1, "PHWADR1.DAT"},
      {3, "3", false, "WR_ADR_1.DAT", 1, "PHWADR3.DAT"},
      {0, "3", true, "WR_FIR_1.DAT", 0, "WR_FIR_3.DAT"},
      {58, "1", true, "WR_REA_1.DAT", 6, "WR_REA_1.DAT"},
      {59, "3", true, "WR_ZBD_1.DAT", 4, "WR_ZBD_3.DAT"},
      {6, "1", true, "WR_MAT_1.DAT", 2, "WR_MAT_1.DAT"},
      {35, "1", true, "WR_PIC_1.DAT", 8, "WR_PIC_1.DAT"},
      {9, "1", true, "WR_LEI_1.DAT", 0, "WR_LEI_1.DAT"},  // Pfad3 empty: the data directory
      {48, "1", true, "WR_BXN_1.DAT", -1, ""},
      {92, "1", true, "WR_ADL_1.DAT", -1, ""},
  };
  for (const PathCase& c : standard)
    CheckPaths(this, *dm, dm_, values_, controll_, folder, c, *messages_);

  auto exchange = Module(libframe::ExchangeLibrary());
  // The variants define different numbers: 92 has a file only in the exchange library, 59 only in
  // the standard one, and 39 has the same file in both.
  const PathCase exchangeCases[] = {
      {92, "1", true, "WR_ADL_1.DAT", 1, "WR_ADL_1.DAT"},
      {92, "3", true, "WR_ADL_1.DAT", 1, "WR_ADL_3.DAT"},
      {39, "3", true, "WR_DOC_1.DAT", 6, "WR_DOC_3.DAT"},
      {59, "1", true, "WR_ZBD_1.DAT", -1, ""},
      {93, "1", true, "WR_ZBD_1.DAT", -1, ""},
  };
  for (const PathCase& c : exchangeCases)
    CheckPaths(this, *exchange, dm_, values_, controll_, folder, c, *messages_);
}

TEST_F(LibraryDataModuleTest, AFirmDigitThatIsNoNumberRaises) {
  SetBothFirmFolders();
  auto dm = Module();
  values_.FirmNo = "A";
  // The firm is turned into a number while the path is built, so a letter raises there and no file
  // name comes back.
  EXPECT_THROW(dm->FilePath(39, *dm->View("DOC")), EConvertError);
}

TEST_F(LibraryDataModuleTest, OpenDataFileCreatesAMissingFileButNeverForAnUndefinedNumber) {
  SetBothFirmFolders();
  QDir().mkpath(FirmFolder(6));
  auto dm = Module();
  // The list taken before the failed opening is compared afterwards, which would show a stray file
  // in any of the listed places.
  const QStringList before = DataFiles();
  EXPECT_FALSE(dm->OpenDataFile(48, *dm->View("DOC")));
  EXPECT_FALSE(dm->View("DOC")->Active());
  EXPECT_EQ(DataFiles(), before);

  // Set after the module was made: the firm is read at the time of opening, so the new file
  // carries the digit 3.
  values_.FirmNo = "3";
  ASSERT_TRUE(dm->OpenView("DOC"));
  EXPECT_TRUE(QFileInfo::exists(FirmFolder(6) + "WR_DOC_3.DAT"));
}

TEST_F(LibraryDataModuleTest, TheFirmFileIsNeverCreated) {
  values_.DataPath = DataPath();
  auto dm = Module();
  // Opening other views creates a missing file; for the firm file the reading raises instead and
  // leaves the directory without one.
  EXPECT_THROW(dm->ReadSettings(), std::exception);
  EXPECT_FALSE(QFileInfo::exists(DataPath() + "WR_FIR_1.DAT"));
}

// ---- Firm settings and paths

void SetReal(TBTRVTable& t, const char* name, std::optional<double> value) {
  t.FieldByName(name)->SetValue(value ? TFieldValue{*value} : TFieldValue{});
}

// fill writes the fields of the settings record, check looks at the values read back from it.
struct SettingsCase {
  const char* label;
  bool exchange;
  std::function<void(TBTRVTable&)> fill;
  std::function<void(const TFirmSettings&)> check;
};

TEST_F(LibraryDataModuleTest, ReadSettingsAppliesTheRangeAndNullRules) {
  // LTInitSize 4 is replaced by 10 while 20 is kept, and TimeSwitch 5 becomes 0. A rate of 0 or
  // null becomes 1.95583, but 2.5 stays. Anschrift_1_2 reads as 2 for both 253 and 254. EuroKonv
  // comes back as stored; Euro, OhneLip and NotMasOverwrite come back opposite to the stored
  // fields.
  const SettingsCase cases[] = {
      {"LTInitSize 4, TimeSwitch 5, EuroKurs 0", false,
       [](TBTRVTable& t) {
         t.FieldByName("LTInitSize")->SetAsInteger(4);
         t.FieldByName("TimeSwitch")->SetAsInteger(5);
         SetReal(t, "EUROKURS", 0.0);
       },
       [](const TFirmSettings& s) {
         EXPECT_EQ(s.LTInitSize, 10);
         EXPECT_EQ(s.TimeSwitch, 0);
         EXPECT_DOUBLE_EQ(s.EuroKurs, 1.95583);
       }},
      {"LTInitSize 20, Anschrift 253, rate null", false,
       [](TBTRVTable& t) {
         t.FieldByName("LTInitSize")->SetAsInteger(20);
         t.FieldByName("Anschrift_1_2")->SetAsInteger(253);
         SetReal(t, "EUROKURS", std::nullopt);
       },
       [](const TFirmSettings& s) {
         EXPECT_EQ(s.LTInitSize, 20);
         EXPECT_EQ(s.Anschrift12, 2);
         EXPECT_DOUBLE_EQ(s.EuroKurs, 1.95583);
       }},
      {"Anschrift 254, flags", false,
       [](TBTRVTable& t) {
         t.FieldByName("Anschrift_1_2")->SetAsInteger(254);
         t.FieldByName("EUROKonv")->SetAsBoolean(true);
         t.FieldByName("Euro")->SetAsBoolean(true);
         t.FieldByName("OhneLip")->SetAsBoolean(false);
         t.FieldByName("notMasOverwrite")->SetAsBoolean(true);
         t.FieldByName("Steuernummer")->SetAsString("12/345/67890");
         t.FieldByName("EM4")->SetAsString("Stück");
         SetReal(t, "EUROKURS", 2.5);
         SetReal(t, "Std_Pro_Tag", std::nullopt);
       },
       [](const TFirmSettings& s) {
         EXPECT_EQ(s.Anschrift12, 2);
         EXPECT_TRUE(s.Is(TFirmSettings::EuroKonv));
         EXPECT_FALSE(s.Is(TFirmSettings::Euro));
         EXPECT_TRUE(s.Is(TFirmSettings::OhneLip));
         EXPECT_FALSE(s.Is(TFirmSettings::NotMasOverwrite));
         EXPECT_EQ(s.Steuernummer, "12/345/67890");
         EXPECT_EQ(s.Units[3], "Stück");
         EXPECT_DOUBLE_EQ(s.EuroKurs, 2.5);
         EXPECT_DOUBLE_EQ(s.StdProTag, 8.0);
       }},
      {"exchange keeps the values of null fields", true,
       [](TBTRVTable& t) {
         SetReal(t, "MwStS1", 19.0);
         SetReal(t, "MwStS2", std::nullopt);
         SetReal(t, "Std_Pro_Tag", std::nullopt);
         SetReal(t, "EUROKURS", std::nullopt);
       },
       [](const TFirmSettings& s) {
         EXPECT_DOUBLE_EQ(s.MwStS[0], 19.0);
         EXPECT_DOUBLE_EQ(s.MwStS[1], 7.0);
         EXPECT_DOUBLE_EQ(s.StdProTag, 7.5);
         EXPECT_DOUBLE_EQ(s.EuroKurs, 2.0);
       }},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.label);
    // WriteFirmFile creates the file anew, so the one of the previous case has to go first.
    QFile::remove(DataPath() + "WR_FIR_1.DAT");
    WriteFirmFile(c.fill);
    values_.DataPath = DataPath();
    values_.Settings = TFirmSettings{};
    // These starting values differ from the defaults on purpose. A null Std_Pro_Tag must give 8.0
    // in the standard library but leave 7.5 in the exchange library, and a null rate gives 1.95583
    // or leaves 2.0.
    values_.Settings.MwStS[1] = 7.0;
    values_.Settings.StdProTag = 7.5;
    values_.Settings.EuroKurs = 2.0;
    auto dm = Module(c.exchange ? libframe::ExchangeLibrary() : libframe::StandardLibrary());
    messages_->Clear();
    dm->ReadSettings();
    c.check(values_.Settings);
    // Replacing a value that is out of range happens silently, without a message to the user.
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  }
}

TEST_F(LibraryDataModuleTest, ReadPathsTakesTheSetPathsWithABackslash) {
  // Longer than a path may be: the 70 characters must come back as a text of 64.
  const QString longPath = QString(70, u'p');
  WriteFirmFile([](TBTRVTable&) {},
                [&](TBTRVTable& t) {
                  t.FieldByName("Pfad1")->SetAsString("C:\\WERKORA\\ADR");
                  t.FieldByName("Pfad5")->SetAsString("DOKUMENTE\\");
                  t.FieldByName("Pfad22")->SetAsString("/srv/werkora/bilder");
                  t.FieldByName("Pfad9")->SetAsString(longPath.toStdString());
                  t.FieldByName("KopfForm")->SetAsString("Kopf.rtf");
                });
  values_.DataPath = DataPath();
  values_.FirmPaths[1] = "ALT\\";
  auto dm = Module();
  dm->ReadPaths();
  // A missing closing backslash is added, also to a path written with forward slashes; one that is
  // already there, as in DOKUMENTE, is not doubled.
  EXPECT_EQ(values_.FirmPaths[0], "C:\\WERKORA\\ADR\\");
  EXPECT_EQ(values_.FirmPaths[4], "DOKUMENTE\\");
  // The field numbers do not run on with the array: Pfad22 goes to index 10, whereas Pfad1, Pfad5
  // and Pfad9 go to the index one below their number.
  EXPECT_EQ(values_.FirmPaths[10], "/srv/werkora/bilder\\");
  EXPECT_EQ(values_.FirmPaths[8].size(), 64);
  EXPECT_EQ(values_.KopfForm, "Kopf.rtf");
  // Empty fields read as they are stored: empty.
  EXPECT_EQ(values_.FirmPaths[2], "");
}

// ---- Text

TEST_F(LibraryDataModuleTest, TextALibraryViewWritesReadsTheSameInTheMainProgram) {
  // No firm paths are set, so both programs look for the customer file in the data directory,
  // where the loop deletes it.
  values_.DataPath = DataPath();
  for (auto* variant : {&libframe::StandardLibrary(), &libframe::ExchangeLibrary()}) {
    // Each variant starts without a file, so the first record the main program finds is the one
    // this variant wrote.
    QFile::remove(DataPath() + "WR_ADR_1.DAT");
    auto dm = Module(*variant);
    ASSERT_TRUE(dm->OpenView("DEB"));
    TBTRVTable& deb = *dm->View("DEB");
    deb.Append();
    deb.FieldByName("KZ")->SetAsString("D");
    deb.FieldByName("Konto")->SetAsString("10001");
    deb.FieldByName("Strasse")->SetAsString("Müllerstraße 5");
    deb.Post();
    EXPECT_EQ(libframe::FieldText(&deb, "Strasse"), "Müllerstraße 5");
    // Fields that were not filled read as an empty text or 0, and an empty field name gives an
    // empty text instead of raising.
    EXPECT_EQ(libframe::FieldText(&deb, "Ort"), "");
    EXPECT_EQ(libframe::FieldNumber(&deb, "Umsatz"), 0);
    EXPECT_EQ(libframe::FieldText(&deb, ""), "");
    // The library lets go of the file before the main program opens it; reading a field of the
    // closed view then gives an empty text.
    deb.Close();
    EXPECT_EQ(libframe::FieldText(&deb, "Strasse"), "");

    auto host = View("DEB_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *host)) << AllMessages().toStdString();
    ASSERT_EQ(host->GetFirst(), 0);
    EXPECT_EQ(host->FieldText("Strasse"), "Müllerstraße 5");
  }
}

}  // namespace
