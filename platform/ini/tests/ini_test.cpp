// INI files with Windows semantics and the registry stand-in, each test in a fresh folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "IniFile.h"
#include "UserRegistry.h"

namespace {

class IniTest : public ::testing::Test {
 protected:
  QString Path(const QString& name = QStringLiteral("test.ini")) const {
    return dir_.filePath(name);
  }
  // Writes the bytes as given, without text translation, so a test fixes encoding and line ends
  // itself. The file closes when f goes out of scope, before an IniFile reads it. A failed
  // ASSERT_TRUE leaves this helper but does not end the test that called it.
  void Put(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Get(const QString& name = QStringLiteral("test.ini")) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

TEST_F(IniTest, ReadsTheWayWindowsDoes) {
  // The first line stands before any section and so belongs to none; the lists checked below must
  // not show it. The file also repeats a section in another case and a key within its section.
  Put("key0=before any section\n"
      "[Fonts]\n"
      "FontName = Courier New  \n"
      "Quoted=\"  padded  \"\n"
      "Empty=\n"
      "Twice=first\n"
      "Twice=second\n"
      "no equals sign here\n"
      "; Hidden=comment\n"
      "[fonts]\n"
      "Later=merged\n");
  IniFile ini(Path());
  EXPECT_TRUE(ini.ErrorText().isEmpty());
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"FONTS", "fontname", "Courier New"},  // case of section and key, value trimmed
      {"Fonts", "Quoted", "  padded  "},     // one pair of quotes removed, inside kept
      {"Fonts", "Empty", ""},                // present but empty: not the default
      {"Fonts", "Twice", "first"},           // the first of equal keys
      {"Fonts", "Later", "merged"},          // a repeated section adds to the first
      {"Fonts", "Hidden", "<def>"},          // comment
      {"Fonts", "no equals sign here", "<def>"},
      {"Missing", "FontName", "<def>"},
  };
  // "<def>" occurs nowhere in the file, so getting it back proves the entry was missing, while
  // "Empty" must give "" instead.
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, QStringLiteral("<def>")), QString(c.expected))
        << c.section << "/" << c.key;
  EXPECT_EQ(ini.Sections(), QStringList{QStringLiteral("Fonts")});
  // One name stands for the two "Twice" lines, and "Later" from the second block comes last
  // because the merged section keeps file order.
  EXPECT_EQ(ini.Keys(QStringLiteral("FONTS")),
            (QStringList{"FontName", "Quoted", "Empty", "Twice", "Later"}));
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("fonts"), QStringLiteral("EMPTY")));
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("fonts"), QStringLiteral("Nothing")));
}

TEST_F(IniTest, IntegersAndBooleans) {
  struct Case {
    const char* value;
    int integer;   // read with default -1
    bool boolean;  // read with default true
  };
  // Since the Boolean default is true, the only false comes from "0"; text that is no number falls
  // back to true. "$1F" is 1 * 16 + 15 = 31. 2147483648 is one more than a 32-bit int holds, so it
  // gives the default -1, while -2147483648 still fits and is written as a difference because its
  // digits alone exceed int.
  const Case cases[] = {
      {"12", 12, true},         {" -5 ", -5, true},
      {"+7", 7, true},          {"0", 0, false},
      {"$1F", 31, true},        {"0x1f", 31, true},
      {"12abc", -1, true},      {"", -1, true},
      {"true", -1, true},       {"2147483647", 2147483647, true},
      {"2147483648", -1, true}, {"-2147483648", -2147483647 - 1, true},
      {"$", -1, true},          {"--1", -1, true},
  };
  QByteArray content = "[N]\n";
  for (size_t i = 0; i < std::size(cases); ++i)
    content += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\n";
  Put(content);
  IniFile ini(Path());
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString key = QStringLiteral("k%1").arg(i);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), key, -1), cases[i].integer) << cases[i].value;
    EXPECT_EQ(ini.ReadBool(QStringLiteral("N"), key, true), cases[i].boolean) << cases[i].value;
  }
  // The table always passes true as default, so this call shows that a false default comes back as
  // well.
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("N"), QStringLiteral("missing"), false));
}

TEST_F(IniTest, SaveKeepsOrderSpellingAndComments) {
  Put("; Settings of the user\r\n"
      "\r\n"
      "[Zeta]\r\n"
      "; about B\r\n"
      "B=2\r\n"
      "A=1\r\n"
      "[Alpha]\r\n"
      "Width=10\r\n"
      "; the end\r\n"
      "; really\r\n");
  {
    IniFile ini(Path());
    // The names are written in another case than in the file, so these calls must find the
    // existing entries; the expected lines below still spell "Width" and "[Zeta]" the file's way.
    EXPECT_TRUE(ini.WriteInteger(QStringLiteral("ALPHA"), QStringLiteral("WIDTH"), 20));
    EXPECT_TRUE(ini.WriteString(QStringLiteral("zeta"), QStringLiteral("C"), QStringLiteral("3")));
    EXPECT_TRUE(ini.WriteBool(QStringLiteral("New"), QStringLiteral("On"), true));
    EXPECT_TRUE(ini.Modified());
    ASSERT_TRUE(ini.Save()) << ini.ErrorText().toStdString();
    EXPECT_FALSE(ini.Modified());
  }
  const QString saved = QString::fromUtf8(Get());
  // Every line break stays CR LF.
  EXPECT_EQ(saved.count(QLatin1String("\r\n")), saved.count(u'\n'));
  QString plain = saved;
  plain.remove(u'\r');
  // Blank lines are left out of the comparison, because saving may change the spacing between
  // blocks.
  QStringList lines = plain.split(u'\n', Qt::SkipEmptyParts);
  // C lands at the end of its section, the new section after the last one, and the two closing
  // comments still come after that.
  EXPECT_EQ(lines,
            (QStringList{"; Settings of the user", "[Zeta]", "; about B", "B=2", "A=1", "C=3",
                         "[Alpha]", "Width=20", "[New]", "On=1", "; the end", "; really"}));
  IniFile again(Path());
  EXPECT_EQ(again.ReadInteger(QStringLiteral("Alpha"), QStringLiteral("Width"), 0), 20);
}

TEST_F(IniTest, FileOfCommentsOnly) {
  Put("; nothing set yet\n\n; second note\n");
  IniFile ini(Path());
  EXPECT_TRUE(ini.Sections().isEmpty());
  ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
  ASSERT_TRUE(ini.Save());
  const QString saved = QString::fromUtf8(Get());
  // With no section in the file, the comments stay at the top with their blank line, and the new
  // section follows them.
  EXPECT_TRUE(saved.startsWith(QLatin1String("; nothing set yet\n\n; second note\n")))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(QLatin1String("[S]\nK=v"))) << saved.toStdString();
}

TEST_F(IniTest, EncodingIsKept) {
  struct Case {
    QByteArray file;
    QByteArray expectedAfterSave;  // the value line as saved
  };
  // The same name in three encodings. The lone byte FC is not valid UTF-8, so the first file is
  // read as Windows-1252 and must be saved with that one byte again, while the others keep the
  // pair C3 BC.
  const Case cases[] = {
      {"[S]\nName=M\xFCller\n",
       "Name=M\xFC"
       "ller-2"},  // Windows-1252
      {"[S]\nName=M\xC3\xBCller\n",
       "Name=M\xC3\xBC"
       "ller-2"},  // UTF-8
      {"\xEF\xBB\xBF[S]\nName=M\xC3\xBCller\n",
       "Name=M\xC3\xBC"
       "ller-2"},  // UTF-8 with BOM
  };
  for (const Case& c : cases) {
    Put(c.file);
    IniFile ini(Path());
    const QString name = ini.ReadString(QStringLiteral("S"), QStringLiteral("Name"));
    EXPECT_EQ(name, QString::fromUtf8("Müller")) << c.file.toStdString();
    ini.WriteString(QStringLiteral("S"), QStringLiteral("Name"), name + QStringLiteral("-2"));
    ASSERT_TRUE(ini.Save());
    const QByteArray saved = Get();
    EXPECT_TRUE(saved.contains(c.expectedAfterSave)) << saved.toStdString();
    // Compares both sides, so a mark must neither get lost nor appear in a file that had none.
    EXPECT_EQ(saved.startsWith("\xEF\xBB\xBF"), c.file.startsWith("\xEF\xBB\xBF"));
  }
}

TEST_F(IniTest, WritesThatCannotBreakTheFile) {
  IniFile ini(Path());
  struct Case {
    const char* section;
    const char* key;
    bool accepted;
  };
  // Refused names would read back as something else: "K=V" would split at the "=", ";K" would be a
  // comment, a line break would start a new line. Names with blanks around them are accepted,
  // names of blanks alone are not.
  const Case cases[] = {
      {"S", "K", true},   {"", "K", false},     {"  ", "K", false},   {"S", "", false},
      {"S]", "K", false}, {"S\nT", "K", false}, {"S", "K=V", false},  {"S", ";K", false},
      {"S", "#K", false}, {"S", "[K", false},   {"S", "K\rX", false}, {" S ", " K ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.WriteString(c.section, c.key, QStringLiteral("v")), c.accepted)
        << c.section << "/" << c.key;
  // A value cannot start a new line, so it cannot add a key.
  ASSERT_TRUE(ini.WriteString(QStringLiteral("S"), QStringLiteral("Note"),
                              QStringLiteral("a\r\nInjected=1\nb")));
  ASSERT_TRUE(ini.Save());
  IniFile again(Path());
  // CR and LF each turned into a blank, which gives two after "a" and one before "b".
  EXPECT_EQ(again.ReadString(QStringLiteral("S"), QStringLiteral("Note")),
            QStringLiteral("a  Injected=1 b"));
  EXPECT_FALSE(again.ValueExists(QStringLiteral("S"), QStringLiteral("Injected")));
}

TEST_F(IniTest, EraseAndDelete) {
  Put("[A]\nx=1\ny=2\n[B]\nz=3\n");
  IniFile ini(Path());
  ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
  ini.EraseSection(QStringLiteral("b"));
  ASSERT_TRUE(ini.Save());
  // A new object reads the file, so the checks see what was saved and not what ini holds in
  // memory.
  IniFile again(Path());
  EXPECT_EQ(again.Sections(), QStringList{QStringLiteral("A")});
  EXPECT_EQ(again.Keys(QStringLiteral("A")), QStringList{QStringLiteral("y")});
  EXPECT_FALSE(again.SectionExists(QStringLiteral("B")));
}

TEST_F(IniTest, FailuresAreReportedNotRaised) {
  // Missing file: empty, no error; saving creates it.
  {
    IniFile ini(Path(QStringLiteral("new.ini")));
    EXPECT_TRUE(ini.ErrorText().isEmpty());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")),
              QStringLiteral("d"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_TRUE(ini.Save());
    // Exact bytes: a new file has LF line ends, no byte-order mark and no blank line before its
    // first section.
    EXPECT_EQ(Get(QStringLiteral("new.ini")), QByteArray("[S]\nK=v\n"));
  }
  // A folder where the file should be cannot be read, and is not overwritten.
  {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.ini")));
    IniFile ini(Path(QStringLiteral("folder.ini")));
    EXPECT_FALSE(ini.ErrorText().isEmpty());
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_FALSE(ini.Save());
  }
  // A missing folder cannot take the file.
  {
    IniFile ini(Path(QStringLiteral("no/such/dir.ini")));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
    EXPECT_FALSE(ini.Save());
    EXPECT_TRUE(ini.ErrorText().contains(QLatin1String("dir.ini")));
  }
}

TEST_F(IniTest, HostileContentIsHarmless) {
  static const char head[] = "[S\n]]]\n==\n[\n=\n[A]\nk=v\0w\n";
  // The length comes from sizeof, less the closing zero, because head contains a zero byte at
  // which a string length would stop.
  QByteArray junk(head, sizeof head - 1);
  // One line of 100000 opening brackets with no closing one, then a key of 70000 characters;
  // neither may spoil the entries around them.
  junk += QByteArray(100000, '[');
  junk += "\n[B]\n" + QByteArray(70000, 'x') + "=1\n";
  Put(junk);
  IniFile ini(Path());
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v w"));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("B"), QString(70000, u'x'), 0), 1);
  EXPECT_TRUE(ini.Save());
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Moves the user's settings into the temporary folder. It must run before a UserRegistry is
    // built, since setPath does not affect QSettings objects that already exist.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }
  QTemporaryDir dir_;
};

TEST_F(RegistryTest, ValuesUnderTheProgramKey) {
  {
    UserRegistry key;
    EXPECT_TRUE(key.WriteString(QStringLiteral("Info10"), QStringLiteral("x y")));
    EXPECT_TRUE(key.WriteInteger(QStringLiteral("BEL"), 42));
    EXPECT_TRUE(key.WriteBool(QStringLiteral("Prog_Maximized"), true));
    EXPECT_FALSE(key.WriteString(QStringLiteral("a/b"), QStringLiteral("nested")));
    EXPECT_FALSE(key.WriteString(QStringLiteral("a\\b"), QStringLiteral("nested")));
    UserRegistry tips(QStringLiteral("1.0\\Tips"));
    EXPECT_TRUE(tips.WriteInteger(QStringLiteral("CurrentTip"), 7));
    EXPECT_TRUE(tips.Flush()) << tips.ErrorText().toStdString();
    EXPECT_TRUE(key.Flush());
  }
  // Read back through fresh objects, from the file.
  UserRegistry key;
  EXPECT_EQ(key.ReadString(QStringLiteral("Info10")), QStringLiteral("x y"));
  EXPECT_EQ(key.ReadInteger(QStringLiteral("BEL"), 0), 42);
  EXPECT_TRUE(key.ReadBool(QStringLiteral("Prog_Maximized"), false));
  EXPECT_EQ(key.ReadInteger(QStringLiteral("Info10"), -1), -1);  // not a number
  EXPECT_TRUE(key.ReadBool(QStringLiteral("BEL"), false));       // a number != 0
  EXPECT_EQ(key.ReadString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
  EXPECT_FALSE(key.ValueExists(QStringLiteral("CurrentTip")));
  // The expected names are in alphabetical order, not the order written, and the value under the
  // subkey is absent.
  EXPECT_EQ(key.ValueNames(), (QStringList{"BEL", "Info10", "Prog_Maximized"}));
  UserRegistry tips(QStringLiteral("/1.0/Tips/"));
  EXPECT_EQ(tips.ReadInteger(QStringLiteral("CurrentTip"), 0), 7);
  tips.DeleteValue(QStringLiteral("CurrentTip"));
  EXPECT_FALSE(tips.ValueExists(QStringLiteral("CurrentTip")));
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("Torvanel/Werkora.conf"))));
}

}  // namespace
