// The firm-parameter reader: the conversions of the settings read, the paths, the record marker,
// the start-up checks, a firm file held by a reorganisation, the values read on demand, and the
// number counters: their widths and tails, failures that hand out no number, and two processes
// drawing at once that never get the same number.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <cstdio>
#include <set>

#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"

namespace {

using namespace controll_test;

// A lock held elsewhere is waited for this long (the engine reads it at its first wait): short
// enough for the test of a held record, long enough for two drawers taking turns.
const bool kLockWait = setenv("WERKORA_LOCK_WAIT_MS", "2000", 0) == 0;

// Record 1 as texts; a field not given reads as the kit reads a zero record.
class FakeRecord : public TFirmRecordText {
 public:
  // The names are kept in lower case and looked up in lower case, so a case may spell a field
  // differently from the conversion that asks for it.
  explicit FakeRecord(QMap<QString, QString> texts) {
    for (auto it = texts.begin(); it != texts.end(); ++it) texts_[it.key().toLower()] = it.value();
  }
  // A text that was given wins even when it is empty. That keeps two situations apart: Std_Pro_Tag
  // given as "" reads empty, while Std_Pro_Tag not given reads "0".
  QString Text(const char* field) const override {
    const QString key = QString::fromLatin1(field).toLower();
    if (texts_.contains(key)) return texts_[key];
    static const QStringList kNumbers = {
        "anschrift_1_2", "std_pro_tag", "zeilenabst", "fibumandant",     "del1",   "timeswitch",
        "ltinitsize",    "suchlaenge",  "trennablen", "mwsts1",          "mwsts2", "mwsts3",
        "mwsts4",        "mwsts5",      "quickkalk",  "dragshowmassedit"};
    // The list of numbers has to come before the prefixes: "suchlaenge" also begins with "such"
    // and would otherwise read "False" instead of "0".
    if (kNumbers.contains(key)) return QStringLiteral("0");
    if (key.startsWith("stat_") || key.startsWith("such") || key == "ohnelip") return "False";
    return {};
  }
  // The picture is checked but not applied: a given text comes back as it is, so a case has to
  // write the rate with its five decimals, as in "1,50000".
  QString Formatted(const char* field, const char* picture) const override {
    EXPECT_STREQ(picture, "0.00000");
    const QString key = QString::fromLatin1(field).toLower();
    return texts_.contains(key) ? texts_[key] : QStringLiteral("0,00000");
  }

 private:
  QMap<QString, QString> texts_;
};

TEST(FirmSettingsConversion, EachSettingWithItsDefaultsAndLimits) {
  struct Case {
    const char* name;
    QMap<QString, QString> texts;
    std::function<bool(const TFirmSettings&)> holds;
  };
  // Values out of range are treated in different ways. LTInitSize takes 5 and 20, but 4 and 25
  // both become 10; TimeSwitch falls back to 0 for -1 and 7; SuchLaenge is cut to 255. Booleans
  // differ too: QuickKalk takes "1" and "True", DragShowMassEdit takes "1" but not "True", and
  // MitLip is true for OhneLip "False" but not for an empty text.
  const Case cases[] = {
      {"EuroKurs 0 becomes 1.95583", {}, [](auto& s) { return s.EuroKurs == 1.95583; }},
      {"EuroKurs as formatted",
       {{"EuroKurs", "1,50000"}},
       [](auto& s) { return s.EuroKurs == 1.5; }},
      {"LTInitSize 25", {{"LTInitSize", "25"}}, [](auto& s) { return s.LTInitSize == 10; }},
      {"LTInitSize 4", {{"LTInitSize", "4"}}, [](auto& s) { return s.LTInitSize == 10; }},
      {"LTInitSize 5", {{"LTInitSize", "5"}}, [](auto& s) { return s.LTInitSize == 5; }},
      {"LTInitSize 20", {{"LTInitSize", "20"}}, [](auto& s) { return s.LTInitSize == 20; }},
      {"TimeSwitch 7", {{"TimeSwitch", "7"}}, [](auto& s) { return s.TimeSwitch == 0; }},
      {"TimeSwitch -1", {{"TimeSwitch", "-1"}}, [](auto& s) { return s.TimeSwitch == 0; }},
      {"TimeSwitch 4", {{"TimeSwitch", "4"}}, [](auto& s) { return s.TimeSwitch == 4; }},
      {"Std_Pro_Tag empty", {{"Std_Pro_Tag", ""}}, [](auto& s) { return s.Std_Pro_Tag == 8; }},
      {"Std_Pro_Tag 7,5", {{"Std_Pro_Tag", " 7,5 "}}, [](auto& s) { return s.Std_Pro_Tag == 7.5; }},
      {"Zeilenabst empty", {{"Zeilenabst", " "}}, [](auto& s) { return s.Zeilenabst == 1; }},
      {"FibuMandant empty", {{"FibuMandant", ""}}, [](auto& s) { return s.FibuMandant == 1; }},
      {"FibuMandant 3", {{"FibuMandant", "3"}}, [](auto& s) { return s.FibuMandant == 3; }},
      {"Anschrift_1_2 0", {{"Anschrift_1_2", "0"}}, [](auto& s) { return s.Anschrift_1_2 == 2; }},
      {"Anschrift_1_2 1", {{"Anschrift_1_2", "1"}}, [](auto& s) { return s.Anschrift_1_2 == 1; }},
      {"Anschrift_1_2 empty keeps 1",
       {{"Anschrift_1_2", ""}},
       [](auto& s) { return s.Anschrift_1_2 == 1; }},
      {"Euro with EuroKonv",
       {{"EuroKonv", "True"}, {"Euro", "True"}},
       [](auto& s) { return s.EuroKonv && !s.Euro; }},
      {"Euro alone", {{"Euro", "True"}}, [](auto& s) { return s.Euro; }},
      {"a Boolean is exactly True", {{"UserLogin", "true"}}, [](auto& s) { return !s.UserLogin; }},
      {"OhneLip True", {{"OhneLip", "True"}}, [](auto& s) { return !s.MitLip; }},
      {"OhneLip False", {{"OhneLip", "False"}}, [](auto& s) { return s.MitLip; }},
      {"OhneLip empty", {{"OhneLip", ""}}, [](auto& s) { return !s.MitLip; }},
      {"notMASOverWrite False",
       {{"notMasOverwrite", "False"}},
       [](auto& s) { return s.MasOverwrite; }},
      {"QuickKalk 1", {{"QuickKalk", "1"}}, [](auto& s) { return s.QuickKalk; }},
      {"QuickKalk True", {{"QuickKalk", "True"}}, [](auto& s) { return s.QuickKalk; }},
      {"BetrInRec 2", {{"BetrInRec", "2"}}, [](auto& s) { return !s.BetrInRec; }},
      {"DragShowMassEdit 1",
       {{"DragShowMassEdit", "1"}},
       [](auto& s) { return s.DragShowMassEdit; }},
      {"DragShowMassEdit True",
       {{"DragShowMassEdit", "True"}},
       [](auto& s) { return !s.DragShowMassEdit; }},
      {"SEPA with IBAN1 and BIC1",
       {{"IBAN1", "DE02120300000000202051"}, {"BIC1", "BYLADEM1001"}},
       [](auto& s) { return s.SepaBankData; }},
      {"SEPA with IBAN1 only",
       {{"IBAN1", "DE02120300000000202051"}, {"BIC2", "BYLADEM1001"}},
       [](auto& s) { return !s.SepaBankData; }},
      {"SEPA with the second account",
       {{"IBAN2", "DE02120300000000202051"}, {"BIC2", "BYLADEM1001"}},
       [](auto& s) { return s.SepaBankData; }},
      {"SEPA with blanks",
       {{"IBAN1", "   "}, {"BIC1", "X"}},
       [](auto& s) { return !s.SepaBankData; }},
      {"units cut to 6",
       {{"EM1", "Stückchen"}, {"EM10", "%"}},
       [](auto& s) { return s.EM[0] == "Stückc" && s.EM[9] == "%"; }},
      {"the dial program",
       {{"filler3", "wr-dial"}},
       [](auto& s) { return s.DialPrefix == "wr-dial"; }},
      {"VAT rates",
       {{"MwStS1", "19"}, {"MwStS2", "7"}, {"MwStS5", "2,5"}},
       [](auto& s) {
         // The rates not given read as 0. Comparing doubles exactly is sound here, because 19, 7
         // and 2.5 have exact binary forms.
         return s.MwStS == std::array<double, 5>{19, 7, 0, 0, 2.5};
       }},
      {"SuchLaenge beyond a byte",
       {{"SuchLaenge", "300"}},
       [](auto& s) { return s.SuchLaenge == 255; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFirmSettings settings;
    // A value from before the read, needed for the case with an empty Anschrift_1_2: empty leaves
    // the 1 standing, while "0" turns it into 2.
    settings.Anschrift_1_2 = 1;
    EXPECT_NO_THROW(ConvertFirmSettings(FakeRecord(c.texts), settings));
    EXPECT_TRUE(c.holds(settings));
  }
}

// The conversion runs field by field and does not undo what it has done, so an error leaves the
// settings half read. The texts around the bad one show where it stopped.
TEST(FirmSettingsConversion, ATextThatIsNoNumberEndsTheReadNamingTheField) {
  // The decimal sign is the comma, so "1.5" is an error. So is an empty VAT rate, although an
  // empty Std_Pro_Tag takes its default of 8.
  for (const char* bad : {"abc", "1.5", "1,2,3", "", "--1"}) {
    SCOPED_TRACE(bad);
    TFirmSettings settings;
    try {
      ConvertFirmSettings(
          FakeRecord({{"Std_Pro_Tag", "9"}, {"MwStS3", bad}, {"MwStPauschal", "True"}}), settings);
      // Reached when the conversion throws nothing, which would otherwise let the test pass
      // without checking the message.
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_TRUE(QString::fromStdString(e.what()).contains("MwStS3")) << e.what();
    }
    EXPECT_EQ(settings.Std_Pro_Tag, 9);   // read before the fault
    EXPECT_FALSE(settings.MwStPauschal);  // after it
  }
}

class FirmParamsTest : public DataFilesTest {
 protected:
  // The base class sets up the directory and the control before the reader is built on them.
  // Creating the file leaves an information message, which is cleared so that tests can count the
  // messages of their own calls.
  void SetUp() override {
    DataFilesTest::SetUp();
    // Creates the default firm file through the opener.
    reader_ = std::make_unique<TGetFir_Para>(controll_);
    ASSERT_TRUE(reader_->FIR_Get().Active()) << AllMessages().toStdString();
    messages_->Clear();
  }
  // The reader works on controll_ and keeps the firm file open, so it has to go before the base
  // class clears up.
  void TearDown() override {
    reader_.reset();
    DataFilesTest::TearDown();
  }

  QString FirmFile() const { return DataPath() + "WR_FIR_1.DAT"; }

  // Another workstation's view of firm record n.
  std::unique_ptr<TVAccess> Other(const std::string& table, int n, uint16_t lock = 0) {
    // This view is independent of reader_: it has its own buffer and can hold its own lock. With
    // lock 0 the record is read without one. A lock lasts as long as the returned view, so the
    // caller decides when it is released.
    auto view = View(table);
    view->SetDdfPath(DataPath().toStdString());
    view->SetLocation(FirmFile().toStdString());
    view->SetRefreshLocations(false);
    EXPECT_EQ(view->Open(), 0);
    view->SetFieldValue("FirNr", std::to_string(n));
    EXPECT_EQ(view->GetEqual(lock), 0);
    return view;
  }
  // Writes past the reader, whose buffer keeps the old text until it reads the record again. The
  // view is closed on return, so no lock or open file is left over.
  void Store(const std::string& table, int n, const std::string& field, const std::string& text) {
    auto view = Other(table, n);
    view->SetFieldValue(field, text);
    ASSERT_EQ(view->Update(), 0);
  }
  // Reads from the file at each call, never from the reader's buffer, so it shows what was really
  // written.
  std::string Stored(const std::string& field) { return Other("FIR_Table", 1)->FieldText(field); }

  std::unique_ptr<TGetFir_Para> reader_;
};

TEST_F(FirmParamsTest, ReadSettingsOfTheDefaultFirmFile) {
  // Set to the opposite of what is expected below, so that a read which leaves it alone fails the
  // test.
  controll_.Firm().UserFonts = true;
  ASSERT_TRUE(reader_->ReadSettings()) << AllMessages().toStdString();
  EXPECT_EQ(controll_.Firm().Settings.Std_Pro_Tag, 8);
  // Exact equality works because the rate is taken as a text with five decimals and converted from
  // that, not used as the real number stored in the file.
  EXPECT_EQ(controll_.Firm().Settings.EuroKurs, 1.95583);
  EXPECT_TRUE(controll_.Firm().Settings.EuroKonv);
  EXPECT_FALSE(controll_.Firm().Settings.Euro);
  EXPECT_EQ(controll_.Firm().Settings.MwStS[0], 19);
  EXPECT_EQ(controll_.Firm().Settings.MwStS[1], 0);
  EXPECT_TRUE(controll_.Firm().Settings.MitLip);
  EXPECT_TRUE(controll_.Firm().Settings.MwStPauschal);
  EXPECT_TRUE(controll_.Firm().Settings.stkMenge);
  EXPECT_EQ(controll_.Firm().Settings.EM[3], "Stück");
  EXPECT_EQ(controll_.Firm().Settings.Anschrift_1_2, 2);
  EXPECT_EQ(controll_.Firm().Settings.LTInitSize, 10);
  EXPECT_FALSE(controll_.Firm().UserFonts);
  // The settings stand in two places, Firm().Settings and FirmSettings(). A read has to fill both;
  // the checks here and below compare the second with the first.
  EXPECT_EQ(controll_.FirmSettings().EuroKurs, 1.95583);
  EXPECT_FALSE(controll_.FirmSettings().Euro);
  // The field arithmetic gets the values read, not guesses.
  EXPECT_EQ(controll_.FirmSettings().DEL1, controll_.Firm().Settings.DEL1);
  EXPECT_EQ(controll_.FirmSettings().Kupferinkl, controll_.Firm().Settings.Kupferinkl);
  EXPECT_EQ(controll_.FirmSettings().Mit_PreisEinh, controll_.Firm().Settings.Mit_PreisEinh);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(FirmParamsTest, ThePdfArchivingSwitchIsTheWorkstationsOwn) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no "_Werkora.ini"
    const char* text;
    bool on;
  };
  const Case cases[] = {
      {"no file", nullptr, "", false},
      {"switched on", "_Werkora.ini", "[PDF]\nArchivierung=1\n", true},
      {"switched off", "_Werkora.ini", "[PDF]\nArchivierung=0\n", false},
      {"another section", "_Werkora.ini", "[Druck]\nArchivierung=1\n", false},
      {"any letter case", "_WERKORA.INI", "[pdf]\narchivierung=1\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, so that the settings file of one case is not found by the next.
    const QString dir = Root() + QStringLiteral("user/") + QString::fromLatin1(c.name) + u'/';
    ASSERT_TRUE(QDir().mkpath(dir));
    if (c.file) {
      QFile file(dir + QString::fromLatin1(c.file));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.text);
    }
    // The environment is copied, changed and set again as a whole; the other directories stay as
    // the fixture chose them.
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = dir;
    controll_.SetEnvironment(environment);
    // Starts from the opposite value, so both directions are tested: without a file the switch is
    // on before the read and has to be turned off by it.
    controll_.Firm().Settings.PdfArchiving = !c.on;
    ASSERT_TRUE(reader_->ReadSettings()) << AllMessages().toStdString();
    EXPECT_EQ(controll_.Firm().Settings.PdfArchiving, c.on);
  }
}

TEST_F(FirmParamsTest, ReadPathsEndsEachPathWithASeparatorWhereItFits) {
  // A path holds at most 64 characters. With 63 there is room for the backslash, with 64 there is
  // not and the path stays as it is.
  const std::string path64(64, 'p');
  const std::string path63(63, 'q');
  Store("FIR_LW_Table", 2, "Pfad1", path64);
  Store("FIR_LW_Table", 2, "Pfad2", path63);
  // Ends in a slash, which counts as a separator, so no backslash is added.
  Store("FIR_LW_Table", 2, "Pfad3", "D:\\DATEN/");
  Store("FIR_LW_Table", 2, "KopfForm", "Kopf.doc");
  reader_->ReadPaths();
  // The index is the number of the path less one up to Pfad9, as in paths[8]. After that the order
  // changes: paths[9] is Pfad23 and paths[10] is Pfad22. An empty path stays empty and does not
  // become a lone separator.
  const auto& paths = controll_.FirmSettings().FirmPaths;
  EXPECT_EQ(paths[0].toStdString(), path64);
  EXPECT_EQ(paths[1].toStdString(), path63 + "\\");
  EXPECT_EQ(paths[2], "D:\\DATEN/");
  EXPECT_EQ(paths[3], "");
  EXPECT_EQ(paths[4], "DATA\\DOC\\");
  EXPECT_EQ(paths[7], "DATA\\PIC\\");
  EXPECT_EQ(paths[8], "SYSTEM\\FORM\\");
  EXPECT_EQ(paths[9], "DATA\\");
  EXPECT_EQ(paths[10], "SYSTEM\\SOUND\\");
  EXPECT_EQ(controll_.Firm().Settings.KopfForm, "Kopf.doc");
  // Reading the paths moves the marker to record 2, on which the next test relies.
  EXPECT_EQ(reader_->LastFirmRecord(), 2);
}

TEST_F(FirmParamsTest, TheMarkerSparesRereadingTheRecordLastRead) {
  // The marker holds the number of the record last read. Asked for the same number without force,
  // the reader reports success without going to the file, so the change stored next stays unseen
  // until the call with true.
  ASSERT_TRUE(reader_->ReadFirmRecord(1, false));
  Store("FIR_Table", 1, "Name1", "Geändert");
  ASSERT_TRUE(reader_->ReadFirmRecord(1, false));
  EXPECT_EQ(reader_->FIR_Get().FieldText("Name1"), "");
  ASSERT_TRUE(reader_->ReadFirmRecord(1, true));
  EXPECT_EQ(reader_->FIR_Get().FieldText("Name1"), "Geändert");
  reader_->ReadPaths();
  Store("FIR_Table", 1, "Name1", "Wieder");
  ASSERT_TRUE(reader_->ReadSettings());  // the marker is 2: record 1 is read again
  EXPECT_EQ(reader_->FIR_Get().FieldText("Name1"), "Wieder");
}

TEST_F(FirmParamsTest, AtStartAnUnreadableRecord1EndsTheProgram) {
  ASSERT_EQ(Other("FIR_Table", 1)->Delete(), 0);
  bool endRequested = false;
  // Notes the request instead of ending anything, so the test can go on and check it.
  reader_->OnEndRequested = [&] { endRequested = true; };
  // Puts the reader into the start-up phase, where a failed read of record 1 asks for the end of
  // the program.
  reader_->SetFirstPaintPending(true);
  EXPECT_FALSE(reader_->ReadSettings());
  EXPECT_TRUE(endRequested);
  // DEL1 is an optional value. It must still be unset, as a failed read may not hand settings to
  // the field arithmetic.
  EXPECT_FALSE(controll_.FirmSettings().DEL1.has_value());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{"Fehler beim Zugriff auf die Datenbank.\nBitte prüfen Sie, ob alle "
                        "Datenbank-Einstellungen korrekt sind.\n\nStatus: 4 (FIR_Read)"});
}

TEST_F(FirmParamsTest, AFirmFileHeldByAReorganisationFailsEveryRead) {
  // The exclusive hold is refused while another view has the file open, so the fixture's reader
  // must go first.
  reader_.reset();
  ExclusiveHold reorganisation(FirmFile());
  ASSERT_EQ(reorganisation.Status(), 0);
  // Built while the file is held: the constructor has to get through without an open table, and
  // the calls below report failure by false or an empty result.
  TGetFir_Para reader(controll_);
  EXPECT_TRUE(reader.ReorgRunning());
  EXPECT_FALSE(reader.ReadFirmRecord(1, true));
  EXPECT_FALSE(reader.ReadSettings());
  EXPECT_TRUE(reader.NextNumber(true, "RechnNr").isEmpty());
  EXPECT_TRUE(reader.GetFirmTexts().isEmpty());
}

TEST_F(FirmParamsTest, ValuesOnDemand) {
  // The file keeps 6-byte reals: 9.2 is stored as the nearest of them.
  constexpr double kReal = 1e-9;
  // The wage plus its percentage surcharge: 9.2 + 0.01 * 9.2 * 170 = 9.2 + 15.64 = 24.84, which is
  // also the text expected in BM_Lohn.
  EXPECT_NEAR(reader_->CalcBMLohn(), 9.2 + 0.01 * 9.2 * 170, kReal);
  EXPECT_EQ(reader_->FIR_Get().FieldText("BM_Lohn"), "24,84");
  EXPECT_TRUE(reader_->GetMwStPauschal());
  EXPECT_TRUE(reader_->GetGeraetMin());
  const QStringList texts = reader_->GetFirmTexts();
  // Six texts, F_Text1 to F_Text6, so texts[4] is F_Text5 with its blank at the end.
  ASSERT_EQ(texts.size(), 6);
  EXPECT_TRUE(texts[0].startsWith("Bei Zahlung"));
  EXPECT_TRUE(texts[4].endsWith("werden. "));
  Store("FIR_Table", 1, "Name1", "Elektro");
  // Stored in groups of four with blanks between them; GetBankData has to return the number
  // without blanks.
  Store("FIR_Table", 1, "IBAN1", "DE02 1203 0000 0000 2020 51");
  Store("FIR_Table", 1, "Bank1", "Sparkasse Mitte");
  // A factor of 0 has to come back as 1, as the last value of the first row below shows.
  Store("FIR_Table", 1, "Fakt13", "0");
  // The four changes went past the reader, so the read is forced; without that the buffer could
  // still hold the old texts.
  ASSERT_TRUE(reader_->ReadFirmRecord(1, true));
  const TFirmBankData bank = reader_->GetBankData(1);
  // Name1 and Name2 joined by one blank; Name2 still has its default text.
  EXPECT_EQ(bank.Name, "Elektro Musterbetrieb");
  EXPECT_EQ(bank.Bank, "Sparkasse Mitte");
  EXPECT_EQ(bank.IBAN, "DE02120300000000202051");
  EXPECT_TRUE(reader_->GetBankData(3).Name.isEmpty());
  const auto factors = reader_->GetFactorTable();
  // Row i and column j belong to the field Fakt with the digits i+1 and j+1: the 1.3 in the second
  // row is Fakt23.
  const double expected[5][3] = {
      {1.1, 1, 1}, {1.2, 1, 1.3}, {1.1, 1, 1.2}, {1.1, 1, 1.2}, {1.1, 1, 1.2}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(factors[i][j], expected[i][j], kReal) << i << j;
  const auto rates = reader_->GetPostCalcRates();
  EXPECT_NEAR(rates[0], 9.2, kReal);
  EXPECT_NEAR(rates[1], 170, kReal);
  EXPECT_EQ(rates[2], 0);
}

TEST_F(FirmParamsTest, NextNumberCountsTheDigitsAfterTheLastNonDigit) {
  struct Case {
    const char* counter;
    const char* next;  // "": no number, the counter stays
  };
  // The digits at the end are counted and keep their width: "0099" becomes "0100", but "9999"
  // grows to "10000". In "R24-0999" the 24 stands before the last non-digit and is left alone. An
  // empty counter starts at "00001". "AB-" has no digits to count, and the two last ones have ten
  // characters and would need eleven.
  const Case cases[] = {
      {"2100000", "2100001"},   {"G2100000", "G2100001"},
      {"00/0000", "00/0001"},   {"0099", "0100"},
      {"9999", "10000"},        {"", "00001"},
      {"  41 ", "42"},          {"A99", "A100"},
      {"R24-0999", "R24-1000"}, {"AB-", ""},
      {"9999999999", ""},       {"ABCDEFGHI9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    messages_->Clear();
    Store("FIR_Table", 1, "RechnNr", c.counter);
    // No forced read is needed after Store: with writing on, the number comes from the record as
    // it is in the file, not from the reader's buffer.
    const QString drawn = reader_->NextNumber(true, "RechnNr");
    EXPECT_EQ(drawn, c.next);
    // Tests the first character, which is the end mark when no number is expected.
    if (*c.next) {
      EXPECT_EQ(Stored("RechnNr"), c.next);
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    } else {
      EXPECT_EQ(Stored("RechnNr"), QString(c.counter).trimmed().toStdString());
      EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
    }
    // The lock is released either way.
    auto other = Other("FIR_Table", 1, btrieve::op::kBiasSingleNoWait);
    // The lock is asked for without waiting, so a lock left behind by NextNumber would show at
    // once as a status other than 0.
    EXPECT_EQ(other->Status(), 0);
  }
  EXPECT_TRUE(reader_->NextNumber(true, "").isEmpty());
}

TEST_F(FirmParamsTest, NextNumberWithoutWriteChangesOnlyTheBuffer) {
  // Without writing, the next number is only a preview: the buffer shows 2100001 while the file
  // stays at 2100000. The forced read below throws the preview away, and the first real draw gives
  // the same 2100001, so no number is lost.
  EXPECT_EQ(reader_->NextNumber(false, "AngebNr"), "2100001");
  EXPECT_EQ(reader_->FIR_Get().FieldText("AngebNr"), "2100001");
  EXPECT_EQ(Stored("AngebNr"), "2100000");
  ASSERT_TRUE(reader_->ReadFirmRecord(1, true));
  EXPECT_EQ(reader_->FIR_Get().FieldText("AngebNr"), "2100000");
  EXPECT_EQ(reader_->NextNumber(true, "AngebNr"), "2100001");
  EXPECT_EQ(reader_->NextNumber(true, "AngebNr"), "2100002");
  EXPECT_EQ(Stored("AngebNr"), "2100002");
}

TEST_F(FirmParamsTest, NoNumberWhileAnotherWorkstationHoldsTheRecord) {
  // The wait limit is put into the environment while the globals are set up, before the engine
  // first reads it. Should that have failed, the length of the wait below would be unknown.
  ASSERT_TRUE(kLockWait);
  auto holder = Other("FIR_Table", 1, btrieve::op::kBiasSingleNoWait);
  // The call waits for the lock until the limit is reached and then gives up, handing out no
  // number and leaving the counter as it was.
  EXPECT_TRUE(reader_->NextNumber(true, "RechnNr").isEmpty());
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  // 84 is the engine's status for a record locked by someone else.
  EXPECT_TRUE(errors[0].contains("Status: 84")) << errors[0].toStdString();
  // Destroying the view releases the lock, so the next draw goes through.
  holder.reset();
  EXPECT_EQ(Stored("RechnNr"), "2100000");
  EXPECT_EQ(reader_->NextNumber(true, "RechnNr"), "2100001");
}

// One workstation drawing `count` numbers in its own process on the data directory of firm, once
// `go` gives a byte; each number on a line of `out`.
int DrawNumbers(const TFirmState& firm, int count, int go, int out) {
  // The process builds its own messages, control and reader and takes over just the firm state, so
  // it shares no open view with the other drawer.
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm() = firm;
  // Opened before the wait for the start byte, so that the time for opening is not part of the
  // race.
  TGetFir_Para reader(controll);
  char start = 0;
  // Blocks until a byte comes. If the pipe is closed without one, read gives 0 and the process
  // ends with 4.
  if (read(go, &start, 1) != 1) return 4;
  for (int i = 0; i < count; ++i) {
    const QByteArray number = reader.NextNumber(true, "RechnNr").toUtf8() + '\n';
    // The line end is already added, so an empty result is a line end alone. The exit codes tell
    // the causes apart: 2 for no number, 3 for a failed or short write, 4 for no start.
    if (number == "\n") return 2;
    if (write(out, number.constData(), size_t(number.size())) != number.size()) return 3;
  }
  return 0;
}

TEST_F(FirmParamsTest, TwoProcessesDrawingAtOnceNeverGetTheSameNumber) {
  constexpr int kPerProcess = 200;
  // No view of this process may be open across the fork.
  reader_.reset();
  int pipes[2][2];
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(pipe(pipes[i]), 0);
    children[i] = fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      // The child closes the ends it does not use. While it held go[1] itself, its read could not
      // notice that the parent had gone.
      close(pipes[i][0]);
      close(go[1]);
      // _exit ends the child without running the destructors and exit handlers copied from the
      // parent, so the child neither clears up the shared test directory nor goes on with the
      // tests.
      _exit(DrawNumbers(controll_.Firm(), kPerProcess, go[0], pipes[i][1]));
    }
    // Without this the parent would hold a writing end itself and its read loop below would never
    // see the end. It is closed before the next fork, so the second child does not inherit it
    // either.
    close(pipes[i][1]);
  }
  // Both start drawing together, once both have opened the firm file.
  close(go[0]);
  // One byte for each child, as each reads exactly one.
  ASSERT_EQ(write(go[1], "GG", 2), 2);
  close(go[1]);
  std::vector<std::string> numbers;
  for (int i = 0; i < 2; ++i) {
    std::string text;
    char buffer[4096];
    // The pipe is emptied before waitpid: a child blocked on a full pipe would never end, and the
    // parent would wait for it for ever.
    for (ssize_t n; (n = read(pipes[i][0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, size_t(n));
    close(pipes[i][0]);
    int status = 0;
    ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "drawer " << i << ": " << status;
    // Takes the text between line ends; end + 1 skips the line end itself.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1)
      numbers.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(numbers.size(), 2u * kPerProcess);
  const std::set<std::string> distinct(numbers.begin(), numbers.end());
  // A set drops repeated entries, so equal sizes mean that no number was drawn twice.
  EXPECT_EQ(distinct.size(), numbers.size());
  EXPECT_EQ(*distinct.begin(), "2100001");
  // With 200 draws each the last is 2100400. Together with the first, 2100001, and 400 different
  // numbers this leaves no gap. The set sorts them as texts, which agrees with the order of the
  // numbers because they have seven digits throughout.
  EXPECT_EQ(*distinct.rbegin(), std::to_string(2100000 + 2 * kPerProcess));
  EXPECT_EQ(Stored("RechnNr"), std::to_string(2100000 + 2 * kPerProcess));
}

}  // namespace
