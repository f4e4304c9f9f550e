// The settings file, its enciphered password and the account list files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "IniFile.h"
#include "accounting/core/DatevSettings.h"
#include "common/core/SettingsCipher.h"

namespace {

using accounting::TDatevSettings;

// The pass phrase these tests save and load under; the tests for a wrong key use another word
// against it.
const QString kKey = QStringLiteral("Quibe58Rostal");

// Each test gets a temporary directory of its own, removed with the fixture. Folder() only names a
// subfolder in it, which does not exist until a test or a save makes it.
class DatevSettingsTest : public ::testing::Test {
 protected:
  QString Folder() const { return dir_.path() + "/Datev1/"; }
  QTemporaryDir dir_;
};

TEST_F(DatevSettingsTest, WithoutTheSectionTheDefaultsHold) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  QFile file(Folder() + "schnittstellen.ini");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The same key stands here under another section, so a loader that ignored section names would
  // bring back 1234 instead of the default.
  file.write("[Anderes]\nBeraterNr=1234\n");
  file.close();
  TDatevSettings s;
  // A value set beforehand shows that loading overwrites it with the default 0 and does not leave
  // it alone.
  s.BeraterNr = 77;
  accounting::LoadDatevSettings(Folder(), kKey, s);
  EXPECT_EQ(s.BeraterNr, 0);
  EXPECT_EQ(s.IdNr, 99999);
  EXPECT_EQ(s.Datentraeger, "001");
  // This default is no constant: it is built from the folder handed to the load.
  EXPECT_EQ(s.StandardPfad, Folder() + "DatevExport/");
  EXPECT_EQ(s.Passwort, "");
  EXPECT_FALSE(s.PasswortUnlesbar);
  EXPECT_FALSE(s.Datum_laufendeNr.isValid());
  EXPECT_FALSE(s.StandardPfad_verwenden || s.JahrePfad || s.notExported);
  EXPECT_EQ(s.FilterEA, 0);
}

TEST_F(DatevSettingsTest, WhatIsSavedReadsBackAndThePasswordOnlyWithItsKey) {
  TDatevSettings s;
  s.Mandant = 12345;
  s.BeraterNr = 1234567;
  s.Passwort = "ab1!";
  s.IdNr = 5;
  s.Namenskuerzel = "MF";
  s.laufendeNr = 69;
  s.Datum_laufendeNr = QDate(2007, 3, 4);
  s.lastPfad = "/export/letzter/";
  s.StandardPfad_verwenden = true;
  s.StandardPfad = "/export/standard/";
  s.JahrePfad = true;
  s.notExported = true;
  s.Datentraeger = "042";
  s.FilterEA = 2;
  // The folder is made with its parents.
  ASSERT_TRUE(accounting::SaveDatevSettings(Folder() + "tief/", kKey, s));

  // The file is read here without the loader, because a round trip alone would also pass if names
  // or formats changed alike in saving and loading.
  IniFile ini(Folder() + "tief/schnittstellen.ini");
  EXPECT_EQ(ini.ReadString("Datev", "Datum_laufendeNr"), "04.03.2007");
  EXPECT_EQ(ini.ReadString("Datev", "JahrePfad"), "1");
  EXPECT_EQ(ini.ReadString("Datev", "Namenskürzel"), "MF");
  const QString stored = ini.ReadString("Datev", "Passwort");
  EXPECT_FALSE(stored.contains("ab1!"));
  // Holds when the stored text has no lower-case letters; digits pass unchanged.
  EXPECT_EQ(stored, stored.toUpper());

  TDatevSettings back;
  accounting::LoadDatevSettings(Folder() + "tief/", kKey, back);
  EXPECT_EQ(back.Mandant, 12345);
  EXPECT_EQ(back.BeraterNr, 1234567);
  EXPECT_EQ(back.Passwort, "ab1!");
  EXPECT_FALSE(back.PasswortUnlesbar);
  EXPECT_EQ(back.IdNr, 5);
  EXPECT_EQ(back.Namenskuerzel, "MF");
  EXPECT_EQ(back.laufendeNr, 69);
  EXPECT_EQ(back.Datum_laufendeNr, QDate(2007, 3, 4));
  EXPECT_EQ(back.lastPfad, "/export/letzter/");
  EXPECT_TRUE(back.StandardPfad_verwenden && back.JahrePfad && back.notExported);
  EXPECT_EQ(back.StandardPfad, "/export/standard/");
  EXPECT_EQ(back.Datentraeger, "042");
  EXPECT_EQ(back.FilterEA, 2);

  // Under another key only the password is lost: it comes back empty with PasswortUnlesbar set,
  // while BeraterNr still loads. The flag tells this case from a password that was never stored,
  // where it stays false.
  TDatevSettings other;
  accounting::LoadDatevSettings(Folder() + "tief/", "AnderesWort1", other);
  EXPECT_EQ(other.Passwort, "");
  EXPECT_TRUE(other.PasswortUnlesbar);
  EXPECT_EQ(other.BeraterNr, 1234567);
}

TEST_F(DatevSettingsTest, AnUncreatableFolderLeavesTheSettingsAndWritesNothing) {
  // A plain file stands where a directory would be needed, so making the folder fails whatever
  // rights the test runs with.
  QFile blocker(dir_.path() + "/datei");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TDatevSettings s;
  s.BeraterNr = 4711;
  accounting::LoadDatevSettings(dir_.path() + "/datei/Datev1/", kKey, s);
  EXPECT_EQ(s.BeraterNr, 4711);
  // Not even the defaults are set in this case: Datentraeger stays empty, where a readable folder
  // without the section gives "001".
  EXPECT_EQ(s.Datentraeger, "");
  EXPECT_FALSE(accounting::SaveDatevSettings(dir_.path() + "/datei/Datev1/", kKey, s));
}

TEST(SettingsCipher, DeciphersOnlyUnderItsPassPhraseAndUnchanged) {
  const libframe::TSettingsCipher cipher(kKey);
  QString one, two, plain;
  ASSERT_TRUE(cipher.Encipher("geheim ÄÖÜ", one));
  ASSERT_TRUE(cipher.Encipher("geheim ÄÖÜ", two));
  EXPECT_NE(one, two);  // a salt and nonce of their own each time
  ASSERT_TRUE(cipher.Decipher(one, plain));
  EXPECT_EQ(plain, "geheim ÄÖÜ");

  QString changed = one;
  // A '0' becomes '1' and anything else becomes '0', so the text is sure to differ in exactly one
  // place.
  changed[changed.size() - 40] = changed[changed.size() - 40] == u'0' ? u'1' : u'0';
  for (const QString& bad :
       {changed, one.left(one.size() - 2), QString("XYZ"), QString(), QString("00") + one.mid(2)}) {
    EXPECT_FALSE(cipher.Decipher(bad, plain)) << bad.toStdString();
    // The variable held the deciphered text from the success above, so an empty value shows that a
    // failed Decipher clears it.
    EXPECT_EQ(plain, "");
  }
  EXPECT_FALSE(libframe::TSettingsCipher("Anders").Decipher(one, plain));
}

TEST(AccountList, LinesSplitAtTheFirstSeparator) {
  // Five lines, of which the blank one is dropped, leaving four. The byte f6 before "se" is not
  // valid UTF-8, and that one line decides the reading of all the others.
  const QByteArray bytes = "4400;Erl\xf6se;19%\r\nohne Trenner\r\n\r\n;leer\n8400;Erl\xc3\xb6se";
  // Not UTF-8 as a whole: Windows-1252.
  const auto kept = accounting::ParseAccountList(bytes, true);
  ASSERT_EQ(kept.size(), 4u);
  // The second semicolon belongs to the name, since only the first one splits.
  EXPECT_EQ(kept[0], accounting::TAccountLine("4400", "Erlöse;19%"));
  EXPECT_EQ(kept[1], accounting::TAccountLine("", "ohne Trenner"));
  EXPECT_EQ(kept[2], accounting::TAccountLine("", "leer"));
  // With false, a line without a separator is dropped, so "kein" is missing and two of three lines
  // remain.
  const auto charts = accounting::ParseAccountList("4400;Erlöse\n8400;Erlöse 2\nkein\n", false);
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(charts[1], accounting::TAccountLine("8400", "Erlöse 2"));

  QTemporaryDir dir;
  const QString path = dir.path() + "/DATEV_AutoKonten.dat";
  ASSERT_TRUE(accounting::WriteAccountList(path, charts));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Writing goes back to Windows-1252 with CRLF after each line, the last one included: ö is the
  // single byte f6.
  EXPECT_EQ(file.readAll(), QByteArray("4400;Erl\xf6se\r\n8400;Erl\xf6se 2\r\n"));
}

}  // namespace
