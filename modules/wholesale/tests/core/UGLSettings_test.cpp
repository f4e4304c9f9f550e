// The exchange's settings files: the sectioned key format, the enciphered group file and the
// library's pass phrase.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "wholesale/core/UGLSettings.h"

namespace {

using namespace wholesale;

// Puts Tsaver and Tloader to work on a real file in a temporary directory and compares the exact
// bytes left on disk. Put writes the starting content, a saver edits it in an inner block, and
// Bytes or a loader reads the result after that block has closed, since the saver must be gone
// before the file is judged. The plain key format is checked as before and after texts, the
// enciphered form by a round trip and by files it has to refuse. The pass phrase test moves the
// configuration folder into the same directory.
class UGLSettingsTest : public ::testing::Test {
 protected:
  QString File() const { return dir_.filePath("UGL_set2.dat"); }
  // A file that cannot be opened reads as empty, so an empty expectation holds for a missing file
  // as well as for an empty one.
  QByteArray Bytes() const {
    QFile f(File());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // WriteOnly truncates, so nothing of the previous case survives. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  void Put(const QByteArray& bytes) {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_F(UGLSettingsTest, KeyFormat) {
  // Both texts are the whole file, so a case also proves that the neighbouring lines and sections
  // stayed as they were.
  struct Case {
    const char* name;
    QByteArray before;
    std::function<void(Tsaver&)> write;
    QByteArray after;
  } cases[] = {
      {"head key into an empty file", "", [](Tsaver& s) { s.PutValue("Index", "1", true); },
       "Index[V]=1\r\n"},
      {"second head key above the first", "Index[V]=1\r\n",
       [](Tsaver& s) { s.AddValue("Datum", "14.12.2007"); },
       "Datum[V]=14.12.2007\r\nIndex[V]=1\r\n"},
      {"present key kept without overwriting", "Index[V]=1\r\n",
       [](Tsaver& s) { s.PutValue("Index", "2", false); }, "Index[V]=1\r\n"},
      {"new key goes to the top of its section", "[G1]\r\nFTP_Host[V]=a\r\n[G2]\r\n",
       [](Tsaver& s) { s.PutSectionValue("G1", "FTP_Port", true, "21"); },
       "[G1]\r\nFTP_Port[V]=21\r\nFTP_Host[V]=a\r\n[G2]\r\n"},
      {"header as last line gets the key after it", "[G1]\r\n",
       [](Tsaver& s) { s.PutSectionValue("G1", "FTP_Host", true, "h"); },
       "[G1]\r\nFTP_Host[V]=h\r\n"},
      {"missing section appended", "Index[V]=1\r\n",
       [](Tsaver& s) { s.PutSectionValue("Proxy", "PROXY_use", true, "1"); },
       "Index[V]=1\r\n[Proxy]\r\nPROXY_use[V]=1\r\n"},
      {"passive off after on", "[G1]\r\nFTP_Passiv[V]=1\r\n",
       [](Tsaver& s) { s.PutSectionValue("G1", "FTP_Passiv", true, "0"); },
       "[G1]\r\nFTP_Passiv[V]=0\r\n"},
      {"FTP_Pass is not FTP_Passiv", "[G1]\r\nFTP_Passiv[V]=1\r\n",
       [](Tsaver& s) { s.PutSectionValue("G1", "FTP_Pass", true, "geheim"); },
       "[G1]\r\nFTP_Pass[V]=geheim\r\nFTP_Passiv[V]=1\r\n"},
      {"key with [V]= not written", "", [](Tsaver& s) { s.PutValue("a[V]=b", "1", true); }, ""},
      {"section deleted with its body only",
       "H[V]=1\r\n[G1]\r\nA[V]=1\r\nB[V]=2\r\n[G2]\r\nC[V]=3\r\n",
       [](Tsaver& s) { s.DeleteSection("G1"); }, "H[V]=1\r\n[G2]\r\nC[V]=3\r\n"},
      {"missing section deleted leaves the file", "H[V]=1\r\n",
       [](Tsaver& s) { s.DeleteSection("G9"); }, "H[V]=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.before);
    {
      // Built after Put, because the saver has to take in the starting text. No case calls Save,
      // so the edit must be on disk once this block ends.
      Tsaver s(File(), QString(), true);
      ASSERT_TRUE(s.Usable());
      c.write(s);
    }
    EXPECT_EQ(Bytes(), c.after);
  }

  Put("Datum[V]=x\r\n[G1]\r\nFTP_Host[V]= a b \r\nFTP_aktiv[L]=1\r\nLeer[V]=\r\n[Proxy]\r\n");
  Tloader l(File(), QString());
  EXPECT_EQ(l.GetSectionValue("G1", "FTP_Host"), " a b ");
  // The key stands there with [L] instead of [V], so it does not count as a value.
  EXPECT_EQ(l.GetSectionValue("G1", "FTP_aktiv"), "");
  EXPECT_EQ(l.GetSectionValue("G1", "Leer"), "");
  // An unknown section falls back to the keys above the first header, hence "x". Proxy exists but
  // is empty, and there the same key yields nothing.
  EXPECT_EQ(l.GetSectionValue("G7", "Datum"), "x");
  EXPECT_EQ(l.GetSectionValue("Proxy", "Datum"), "");
  // Section names are case-sensitive. The lookup must not wander into the body of G1 either, where
  // FTP_Host does stand.
  EXPECT_EQ(l.GetSectionValue("g1", "FTP_Host"), "");
  EXPECT_EQ(l.GetValue("Datum[V]="), "");
  EXPECT_EQ(l.SectionNames(), (QStringList{"G1", "Proxy"}));
  EXPECT_FALSE(Tloader(dir_.filePath("none.dat"), QString()).Usable());
  EXPECT_EQ(Tloader(dir_.filePath("none.dat"), QString()).GetValue("Datum"), "");
}

TEST_F(UGLSettingsTest, EncipheredFileIsOneHexLineAndRefusesWhatItCannotRead) {
  for (const QString phrase : {QStringLiteral("KLAWUDE"), QStringLiteral("ANDERES")}) {
    SCOPED_TRACE(phrase.toStdString());
    // The second round would otherwise meet a file enciphered with the first phrase, which a saver
    // refuses.
    QFile::remove(File());
    {
      Tsaver s(File(), phrase, true);
      s.PutSectionValue("Elektro Nord", "FTP_Pass", true, "Kennwort1");
      s.PutSectionValue("Proxy", "PROXY_Host", true, "proxy.local");
    }
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(QString::fromLatin1(bytes)).hasMatch());
    EXPECT_FALSE(bytes.contains("Kennwort1"));
    EXPECT_FALSE(bytes.contains(phrase.toLatin1()));
    Tloader l(File(), phrase);
    EXPECT_EQ(l.GetSectionValue("Elektro Nord", "FTP_Pass"), "Kennwort1");
    EXPECT_EQ(l.SectionNames(), (QStringList{"Elektro Nord", "Proxy"}));
  }

  // The loop left the file of the second phrase on disk; the cases below build on that one.
  QByteArray flipped = Bytes();
  // One hex digit in the middle becomes another valid one (A turns into B, anything else into A),
  // so the text still looks like hex and is sure to differ.
  flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    QByteArray file;
    QString phrase;
  } cases[] = {
      {"wrong phrase", Bytes(), "KLAWUDE"},
      {"flipped byte", flipped, "ANDERES"},
      {"earlier program's file", "3F2A9C01B7", "KLAWUDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.file);
    Tloader l(File(), c.phrase);
    EXPECT_FALSE(l.Usable());
    EXPECT_EQ(l.Error(), "Die Datei " + File() + " kann nicht entschlüsselt werden!");
    EXPECT_EQ(l.GetSectionValue("Elektro Nord", "FTP_Pass"), "");
    // A saver told not to load is refused too; otherwise it could replace an unreadable file with
    // a fresh one.
    for (bool load : {true, false}) {
      Tsaver s(File(), c.phrase, load);
      EXPECT_FALSE(s.Usable());
      EXPECT_EQ(s.Error(), l.Error());
      s.PutSectionValue("Proxy", "PROXY_use", true, "1");
      EXPECT_FALSE(s.Save());
    }
    // Checked after both savers are destroyed, so a write from a destructor would show here as
    // well.
    EXPECT_EQ(Bytes(), c.file);
    EXPECT_FALSE(l.Error().contains(c.phrase));
  }
}

TEST_F(UGLSettingsTest, PassPhraseIsALibrarySetting) {
  // The environment belongs to the whole process, so the old value is put back at the end. Only
  // EXPECT checks stand in between, and so a failure cannot skip that line.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", dir_.filePath("config").toLocal8Bit());
  // No settings file exists in the new folder yet, so this is the default.
  EXPECT_EQ(UGLPassPhrase(), "KLAWUDE");
  SetUGLPassPhrase("QWERTZU");
  EXPECT_EQ(UGLPassPhrase(), "QWERTZU");
  EXPECT_TRUE(QFile::exists(dir_.filePath("config/Werkora/WKUGL.ini")));
  qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
