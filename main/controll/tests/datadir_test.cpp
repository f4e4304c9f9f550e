// The data-directory files: reading DDF_DIR and a client's file, its first creation, the option
// words, and the client and firm lists.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "DataDirFiles.h"
#include "MessageService.h"
#include "UserRegistry.h"

namespace {

class DataDirTest : public ::testing::Test {
 protected:
  // The recorder is installed as the message service and also handed to the environment, so
  // messages sent by either way end up in the same list. Root and program folder are the same
  // here, which the creation of missing files depends on.
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    environment_.Messages = messages_;
    environment_.RootDir = Root();
    environment_.ProgramDir = dir_.path();
    // Gives drive X a folder below the temporary directory; other drive letters stay without a
    // target, as the test with Y: needs.
    environment_.DriveMap = {{u'X', dir_.filePath(QStringLiteral("share"))}};
  }
  void TearDown() override { SetMessageService(nullptr); }

  QString Root() const { return dir_.path() + "/"; }
  // Makes missing parent folders first, so a test can write SYSTEM/DDF_DIR without creating SYSTEM
  // itself. The bytes are written as they are, with no change of line ends or encoding.
  void Put(const QString& relative, const QByteArray& bytes) const {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that cannot be opened gives the text <missing>, which keeps it apart from an empty
  // file.
  QByteArray Get(const QString& relative) const {
    QFile f(dir_.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QStringList Texts() const {
    QStringList t;
    for (const auto& m : messages_->Messages()) t << m.text;
    return t;
  }

  QTemporaryDir dir_;
  TDDFEnvironment environment_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(DataDirTest, OptionWords) {
  // The defaults describe a file without options, so a case names just the fields that its lines
  // change.
  struct Expected {
    bool v615 = false, mm = false, mf = false, pervasive = false, kst = false;
    int digits = 0;
    bool newFormat = true;
  };
  struct Case {
    QByteArray file;
    Expected expected;
  };
  const QByteArray head = "DATA\\BASE\\\r\nWERKORA\r\n";
  const Case cases[] = {
      {head, {}},
      {head + "6.15\r\n", {.v615 = true}},
      {head + "MM\r\nMF\r\n", {.mm = true, .mf = true}},
      {"DATA\\BASE\\\nWERKORA\nmm\nmf\n", {.mm = true, .mf = true}},  // LF only, lower case
      {head + "PERVASIVE\r\n", {.pervasive = true}},
      {head + "PERVASIVE \r\n MM\r\n", {}},  // whole lines: no trimming
      {head + "KST\r\n", {.kst = true, .digits = 0}},
      {head + "KST6\r\n", {.kst = true, .digits = 6}},
      {head + "kst4 Stellen\r\n", {.kst = true, .digits = 4}},
      {head + "NEU5 KST\r\n", {.kst = true, .digits = 5}},  // "KST" anywhere; 4th character
      {head + "DEV_BREITE[1024]\r\nDEV_HOEHE[768]\r\n", {}},
      {head + "DEV_SONST[x]\r\nIRGENDWAS\r\n\r\n", {}},  // not an option: ignored silently
      {"DATA\\BASE\\\r\nphwa\r\n", {.newFormat = false}},
      {"DATA\\BASE\\\r\n\r\nMM\r\n", {.mm = true}},   // empty data kind: format unchanged
      {"DATA\\BASE\\\rWERKORA\rMF\r", {.mf = true}},  // CR alone ends lines too
      {"MM\r\nMF\r\n", {}},                           // lines 1 and 2 are never options
  };
  for (const Case& c : cases) {
    Put(QStringLiteral("SYSTEM/DDF_DIR"), c.file);
    messages_->Clear();
    // Fresh settings for each case: options of an earlier file can stay set when another is read
    // into the same object.
    TDDFSettings s;
    ASSERT_TRUE(LeseDDFFile(environment_, {}, s)) << c.file.toStdString();
    const Expected& e = c.expected;
    const std::string name = c.file.toStdString();
    EXPECT_EQ(s.Btrieve615Mode, e.v615) << name;
    EXPECT_EQ(s.ClientsInUse, e.mm) << name;
    EXPECT_EQ(s.FirmsInUse, e.mf) << name;
    EXPECT_EQ(s.PervasiveRequired, e.pervasive) << name;
    EXPECT_EQ(s.CostCentreMode, e.kst) << name;
    // The digit count is the fourth character of the line, wherever KST stands: KST6 gives 6 and
    // NEU5 KST gives 5. A bare KST has no fourth character and leaves 0.
    EXPECT_EQ(s.CostCentreDigits, e.digits) << name;
    EXPECT_EQ(s.NewDataFormat, e.newFormat) << name;
    // Unknown words and blank lines must pass without a message; the next test covers the lines
    // that do cause one.
    EXPECT_TRUE(messages_->Messages().empty()) << name;
  }
}

TEST_F(DataDirTest, MalformedOptionLinesAreIgnoredWithAWarning) {
  struct Case {
    const char* line;
  };
  // Known words in a wrong form: sizes without a number, without brackets or with a blank inside,
  // and KST lines whose fourth character is no digit. In XKST that character is T, in 123KST it is
  // K.
  const Case cases[] = {{"DEV_BREITE[abc]"}, {"DEV_HOEHE"}, {"DEV_BREITE[12"},
                        {"DEV_HOEHE[]"},     {"KSTX"},      {"XKST"},
                        {"DEV_BREITE[1 ]"},  {"KST-1"},     {"123KST"}};
  for (const Case& c : cases) {
    Put(QStringLiteral("SYSTEM/DDF_DIR"),
        QByteArray("DATA\\BASE\\\r\nWERKORA\r\nMM\r\n") + c.line + "\r\nMF\r\n");
    messages_->Clear();
    TDDFSettings s;
    ASSERT_TRUE(LeseDDFFile(environment_, {}, s)) << c.line;
    EXPECT_TRUE(s.ClientsInUse && s.FirmsInUse) << "the lines around it still count: " << c.line;
    EXPECT_FALSE(s.CostCentreMode) << c.line;
    ASSERT_EQ(messages_->Messages().size(), 1u) << c.line;
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
    EXPECT_EQ(
        messages_->Messages()[0].text,
        QString::fromUtf8("Zeile 4 in SYSTEM/DDF_DIR ist fehlerhaft und wird übergangen:\n\"%1\"")
            .arg(QString::fromUtf8(c.line)));
  }
}

TEST_F(DataDirTest, DataDirectory) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("data/base")));
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("share/Werkora/Data")));
  // Longer than the 128 characters the directory may have. The expected path keeps 127 of the 140
  // letters and ends with the separator, which counts as the last character.
  const QString longName(140, u'a');
  struct Case {
    QByteArray line1;
    QString expected;
  };
  const Case cases[] = {
      {"DATA\\BASE\\", Root() + "data/base/"},  // below the root, found whatever its case
      {"DATA\\BASE", Root() + "data/base/"},
      {"Daten\\Neu\\", Root() + "Daten/Neu/"},  // case kept where nothing exists yet
      {"X:\\WERKORA\\DATA\\", dir_.filePath("share/Werkora/Data/")},
      {(Root() + "data/base/").toUtf8(), Root() + "data/base/"},
      // Cut to 128 characters, the last of them the separator.
      {longName.toUtf8(), Root() + longName.left(127) + "/"},
  };
  for (const Case& c : cases) {
    Put(QStringLiteral("SYSTEM/DDF_DIR"), c.line1 + "\r\nWERKORA\r\n");
    TDDFSettings s;
    ASSERT_TRUE(LeseDDFFile(environment_, {}, s)) << c.line1.toStdString();
    EXPECT_EQ(s.DataPath, c.expected) << c.line1.toStdString();
  }
  // Shortening the long name is silent too.
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DataDirTest, UnusableDataDirectory) {
  struct Case {
    QByteArray file;
    const char* messageStart;
  };
  const Case cases[] = {
      {"Y:\\WERKORA\\DATA\\\r\n",
       "Das Datenverzeichnis \"Y:\\WERKORA\\DATA\\\" aus SYSTEM/DDF_DIR"},
      {"\\\\SERVER\\WERKORA\\\r\n", "Das Datenverzeichnis \"\\\\SERVER\\WERKORA\\\""},
      {"\r\nWERKORA\r\n", "In SYSTEM/DDF_DIR fehlt in Zeile 1 das Datenverzeichnis."},
      {"", "In SYSTEM/DDF_DIR fehlt"},
  };
  for (const Case& c : cases) {
    Put(QStringLiteral("SYSTEM/DDF_DIR"), c.file);
    messages_->Clear();
    TDDFSettings s;
    // An older path is put in first to show that a failed read clears it, so a caller cannot go on
    // with the previous directory.
    s.DataPath = QStringLiteral("/old/");
    EXPECT_FALSE(LeseDDFFile(environment_, {}, s)) << c.file.toStdString();
    EXPECT_TRUE(s.DataPath.isEmpty());
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QString::fromUtf8(c.messageStart)))
        << messages_->Messages()[0].text.toStdString();
  }
}

TEST_F(DataDirTest, ClientFileAddsOptionsAndResetsTheRest) {
  Put(QStringLiteral("SYSTEM/DDF_DIR"), "DATA\\BASE\\\r\nWERKORA\r\nMM\r\nPERVASIVE\r\nKST5\r\n");
  // The file name is in lower case while the client is asked for as Filiale, so the file must be
  // found whatever its case.
  Put(QStringLiteral("SYSTEM/ddf_dir_filiale"), "DATA\\FILIALE\\\r\nphwa\r\nMF\r\n");
  TDDFSettings s;
  s.ResetOptions();
  ASSERT_TRUE(LeseDDFFile(environment_, {}, s));
  EXPECT_TRUE(s.PervasiveRequired);
  // Reads into the same settings on purpose. MM and KST5 from DDF_DIR stay, MF is added, PERVASIVE
  // is dropped because this file lacks it, and phwa switches to the old format.
  ASSERT_TRUE(LeseDDFFile(environment_, QStringLiteral("Filiale"), s));
  EXPECT_EQ(s.DataPath, Root() + "DATA/FILIALE/");
  EXPECT_TRUE(s.ClientsInUse);  // from DDF_DIR, not removed
  EXPECT_TRUE(s.FirmsInUse);
  EXPECT_FALSE(s.PervasiveRequired);  // read afresh
  EXPECT_TRUE(s.CostCentreMode);
  EXPECT_EQ(s.CostCentreDigits, 5);
  EXPECT_FALSE(s.NewDataFormat);
  // Back to the standard client: the old format stays marked.
  ASSERT_TRUE(LeseDDFFile(environment_, QStringLiteral("standard"), s));
  EXPECT_EQ(s.DataPath, Root() + "DATA/BASE/");
  EXPECT_FALSE(s.NewDataFormat);
  // The way to get rid of the gathered options; a further read would leave them set.
  s.ResetOptions();
  EXPECT_FALSE(s.ClientsInUse || s.FirmsInUse || s.CostCentreMode || s.Btrieve615Mode);
  EXPECT_EQ(s.CostCentreDigits, 0);
}

TEST_F(DataDirTest, ClientNames) {
  struct Case {
    QString name;
    bool valid;
  };
  // Ten characters are the limit, as ABCDEFGHIJ passes and one letter more fails. Umlauts,
  // underscore and hyphen are allowed; blanks, dots, slashes, backslashes, colons and a NUL
  // character are not.
  const Case cases[] = {
      {"Filiale", true},      {"Nord_2", true},
      {"Süd-West", true},     {"ABCDEFGHIJ", true},
      {"ABCDEFGHIJK", false}, {"", false},
      {"../x", false},        {"a/b", false},
      {"a\\b", false},        {"C:", false},
      {"a b", false},         {"a.b", false},
      {"..", false},          {QString(QChar(0)), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidClientName(c.name), c.valid) << c.name.toStdString();

  // A name that is no client name never reaches the file system.
  Put(QStringLiteral("DDF_DIR_x"), "DATA\\\r\n");
  TDDFSettings s;
  EXPECT_FALSE(LeseDDFFile(environment_, QStringLiteral("../x"), s));
  // The refusal is reported once, and the message quotes the name as it was given.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QLatin1String("../x")));
  // No name and the name standard, in any case, both mean the shared DDF_DIR; another name is
  // appended after an underscore, with its case kept.
  EXPECT_EQ(DDFFileName(QString()), QStringLiteral("DDF_DIR"));
  EXPECT_EQ(DDFFileName(QStringLiteral("STANDARD")), QStringLiteral("DDF_DIR"));
  EXPECT_EQ(DDFFileName(QStringLiteral("Nord")), QStringLiteral("DDF_DIR_Nord"));
}

TEST_F(DataDirTest, CreatedOnlyWhenStartedFromTheRootFolder) {
  // Started elsewhere: nothing is created and nothing is shown.
  environment_.ProgramDir = dir_.filePath(QStringLiteral("bin"));
  // The program folder exists but is not the root, so the refusal comes from the comparison of the
  // two and not from a missing folder.
  QDir().mkpath(environment_.ProgramDir);
  TDDFSettings s;
  EXPECT_FALSE(LeseDDFFile(environment_, {}, s));
  EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("SYSTEM"))).exists());
  EXPECT_TRUE(messages_->Messages().empty());

  // From the root folder: the SYSTEM folder is announced and made, the file written.
  environment_.ProgramDir = dir_.path() + "/";
  // Turns on the diagnostic messages that show the path and the data kind between angle brackets.
  environment_.LwTest = true;
  ASSERT_TRUE(LeseDDFFile(environment_, {}, s));
  EXPECT_EQ(s.DataPath, Root() + "DATA/BASE/");
  // The new file holds the full path of the default directory, not one relative to the root, and
  // WERKORA as the data kind.
  EXPECT_EQ(Get(QStringLiteral("SYSTEM/DDF_DIR")), (Root() + "DATA/BASE/\r\nWERKORA\r\n").toUtf8());
  // The order matters: first the notice about the folder, then the diagnostic text. Its second
  // pair of brackets is empty because the data kind is shown only once the file has been read, as
  // the next call does.
  EXPECT_EQ(
      Texts(),
      (QStringList{QString::fromUtf8("Das Verzeichnis \"%1SYSTEM/\" ist nicht vorhanden.\n"
                                     "Es wird nun automatisch angelegt. Bitte überprüfen Sie "
                                     "die Programmeinstellungen!")
                       .arg(Root()),
                   QStringLiteral("nach Neuanlage DDFFile!\n>%1DATA/BASE/<\n><").arg(Root())}));
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);

  // Read again: now found, and told so under LWTEST.
  messages_->Clear();
  ASSERT_TRUE(LeseDDFFile(environment_, {}, s));
  EXPECT_EQ(
      Texts(),
      QStringList{QStringLiteral("nach LeseDDFFile!\n>%1DATA/BASE/<\n>WERKORA<").arg(Root())});

  // A client's file is made in the existing folder, without the folder message.
  messages_->Clear();
  environment_.LwTest = false;
  ASSERT_TRUE(LeseDDFFile(environment_, QStringLiteral("Nord"), s));
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("SYSTEM/DDF_DIR_Nord"))));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DataDirTest, ClientAndFirmLists) {
  // Missing lists are created with their standard entry.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("SYSTEM")));
  // Reading is what creates the list: the folder SYSTEM is there, the file is not, and the call
  // writes the standard entry and returns it without an error.
  TClientList clients = ReadClientList(Root());
  EXPECT_EQ(clients.Names, QStringList{QStringLiteral("Standard")});
  EXPECT_TRUE(clients.Error.isEmpty());
  TFirmList firms = ReadFirmList(Root());
  ASSERT_EQ(firms.Firms.size(), 1);
  EXPECT_EQ(firms.Firms[0].FirmNo, 1);
  EXPECT_EQ(firms.Firms[0].Text, QStringLiteral("1 Standard"));
  EXPECT_EQ(Get(QStringLiteral("SYSTEM/MANDANT")), QByteArray("Standard\r\n"));
  EXPECT_EQ(Get(QStringLiteral("SYSTEM/FIRMEN")), QByteArray("1 Standard\r\n"));

  // The byte FC is a single-byte u umlaut, so the list need not be UTF-8. The literal is split
  // after it because a hex escape would take the following d as another digit.
  Put(QStringLiteral("SYSTEM/MANDANT"),
      "Standard\r\n  Nord  \r\n\r\nEinsehrlangername\r\n..\\..\\etc\r\nS\xFC"
      "d\r\n");
  clients = ReadClientList(Root());
  EXPECT_EQ(clients.Names, (QStringList{"Standard", "Nord", QString::fromUtf8("Süd")}));
  // The first is longer than ten characters, the second contains dots and backslashes. The blank
  // line is neither a name nor a rejected entry, and the blanks around Nord are trimmed.
  EXPECT_EQ(clients.Rejected, (QStringList{"Einsehrlangername", "..\\..\\etc"}));

  Put(QStringLiteral("SYSTEM/FIRMEN"),
      "1 Standard\r\n2 Filiale Nord\r\n0 Null\r\n10 Zehn\r\n3\r\nX Y\r\n");
  // A valid line is one digit from 1 to 9, a blank and a text. So 0 Null fails by its digit, 10
  // Zehn by having two, 3 by the missing text and X Y by having no number.
  firms = ReadFirmList(Root());
  ASSERT_EQ(firms.Firms.size(), 2);
  EXPECT_EQ(firms.Firms[1].FirmNo, 2);
  EXPECT_EQ(firms.Firms[1].Text, QStringLiteral("2 Filiale Nord"));
  EXPECT_EQ(firms.Rejected, (QStringList{"0 Null", "10 Zehn", "3", "X Y"}));
}

TEST_F(DataDirTest, HostileFilesAreHarmless) {
  // Random bytes (NULs, lone CRs, invalid UTF-8) and a line far beyond any size the reader takes.
  QByteArray junk;
  // A fixed seed gives the same bytes in each run, so a failure can be repeated. The unsigned
  // arithmetic wraps at 32 bits, and the top byte of each value is used.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    junk += char(seed >> 24);
  }
  const QByteArray cases[] = {
      junk,
      "DATA\\\r\nWERKORA\r\n" + junk,
      QByteArray(200000, 'K') + "\r\nX\r\n",
      "DATA\\\r\nWERKORA\r\nDEV_BREITE[99999999999999999999]\r\nKST\xff\r\n",
  };
  for (const QByteArray& file : cases) {
    // The same content goes into all three files, so each reader meets each kind of junk.
    for (const char* name : {"SYSTEM/DDF_DIR", "SYSTEM/MANDANT", "SYSTEM/FIRMEN"}) Put(name, file);
    TDDFSettings s;
    // The result is left unchecked because either answer is acceptable for such input; what counts
    // is that the call returns.
    LeseDDFFile(environment_, {}, s);
    // Whatever is read from the junk must still keep the rules for client names. The loop binds to
    // a member of the temporary list, which keeps that list alive until the loop ends.
    for (const QString& name : ReadClientList(Root()).Names) EXPECT_TRUE(IsValidClientName(name));
    for (const TFirmEntry& firm : ReadFirmList(Root()).Firms) {
      EXPECT_GE(firm.FirmNo, 1);
      EXPECT_LE(firm.FirmNo, 9);
    }
  }
}

TEST_F(DataDirTest, DriveMapFromTheSettings) {
  // Must come before the first settings object is made: it redirects the user's settings to the
  // temporary folder, so the test neither reads nor changes the real ones.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  {
    UserRegistry key(QStringLiteral("DriveMap"));
    key.WriteString(QStringLiteral("x"), QStringLiteral("/srv/werkora"));
    key.WriteString(QStringLiteral("Daten"), QStringLiteral("/ignored"));
    // Writes the values out so that the separate read below finds them; the block also ends the
    // key's life before that read.
    key.Flush();
  }
  const TDriveMap map = ReadDriveMapSettings();
  // Just the entry with a one-letter name counts as a drive. Daten is skipped, and the lower-case
  // x is found under X.
  EXPECT_EQ(map.size(), 1);
  EXPECT_EQ(map.value(u'X'), QStringLiteral("/srv/werkora"));
}

}  // namespace
