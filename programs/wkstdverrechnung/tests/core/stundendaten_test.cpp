// The year record: its layout, its bytes, the conversion of the two older sizes, and the year
// files (a short file, a failed write).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "WithoutDacOverride.h"
#include "core/StundenDaten.h"

namespace {

// A file that cannot be opened gives an empty array, which the comparisons of size and content
// then report.
QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
void WriteAll(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// T fixes how many bytes are written, so the calls name it: a plain 3 would be an int, 7.5 a
// double. The offset plus that size must lie within the array.
template <typename T>
void Put(QByteArray& bytes, int offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The record's text form is one length byte followed by the characters without a terminator, which
// limits a text to 255 bytes.
void PutText(QByteArray& bytes, int offset, const QByteArray& text) {
  bytes[offset] = char(text.size());
  std::memcpy(bytes.data() + offset + 1, text.constData(), size_t(text.size()));
}

// Every field with a value of its own.
TStundenDaten Filled() {
  TStundenDaten data;
  // The counter runs over all kinds of fields, so two swapped fields show up as wrong values.
  // Integers are negative up to the 42nd field (42 * 7 - 300 = -6) and positive after it.
  int i = 0;
  for (const TStundenFeld& f : StundenFelder()) {
    ++i;
    if (f.Art == TStundenArt::Text)
      data.SetText(f.Name, QStringLiteral("Gruppe ä %1").arg(i));
    else if (f.Art == TStundenArt::Integer)
      data.SetWert(f.Name, i * 7 - 300);
    else
      data.SetWert(f.Name, i * 1.25 + 0.01);
  }
  return data;
}

TEST(StundenLayoutTest, FieldsFollowEachOtherUpTo3880Bytes) {
  // The only gap is the padding after Anz11; the record ends with 8 reserved bytes.
  int end = 0;
  for (const TStundenFeld& f : StundenFelder()) {
    // Eleven integers from 3224 end at 3268. The doubles of SL1 start at the next multiple of 8,
    // 3272.
    if (f.Offset == 3272) end += 4;
    EXPECT_EQ(f.Offset, end) << f.Name;
    end = f.Offset + FeldGroesse(f.Art);
  }
  EXPECT_EQ(end + 8, TStundenDaten::kGroesse);
  // The eleventh text starts at 2968 and takes 256 bytes, so the texts end at 3224, where Anz1
  // begins.
  EXPECT_EQ(StundenFeld("LG11")->Offset, 408 + 256 * 10);
  EXPECT_EQ(StundenFeld("Anz1")->Offset, 3224);
  EXPECT_EQ(StundenFeld("SL11")->Offset, 3272 + 8 * 10);
  // As a double it fills the eight bytes that an integer and its padding take in the 3872-byte
  // layout, so Arbeitsstd stays at 392 in both.
  EXPECT_EQ(StundenFeld("Beschaeftigte")->Art, TStundenArt::Float);
}

TEST(StundenDatenTest, WritesAndReadsByteForByte) {
  const TStundenDaten data = Filled();
  const QByteArray& bytes = data.Bytes();
  // The copies below read at fixed offsets, so a wrong size has to stop the test here.
  ASSERT_EQ(bytes.size(), 3880);
  // Little-endian doubles and integers, a length byte and Windows-1252 text.
  double material = 0;
  std::memcpy(&material, bytes.constData(), 8);
  // Material is the first field: 1 * 1.25 + 0.01.
  EXPECT_EQ(material, 1.26);
  int32_t azTage = 0;
  std::memcpy(&azTage, bytes.constData() + 312, 4);
  EXPECT_EQ(azTage, data.Wert("azTage"));
  // The length is 11: "Gruppe ä " has 9 characters and the number two. The umlaut takes one byte,
  // not the two of UTF-8. Nine bytes are compared, which leaves the number out.
  EXPECT_EQ(bytes.mid(408, 9), QByteArray("\x0b"
                                          "Gruppe \xe4",
                                          9));
  EXPECT_EQ(bytes.mid(3872), QByteArray(8, '\0'));

  QTemporaryDir dir;
  const QString file = StundenDateiName(dir.path(), 2024);
  EXPECT_TRUE(file.endsWith(QStringLiteral("/Stunden2024.DAT")));
  // An empty string means the file was saved; otherwise it holds the reason.
  ASSERT_EQ(StundenSpeichern(file, data), QString());
  EXPECT_EQ(ReadAll(file), bytes);

  TStundenDaten read;
  EXPECT_EQ(StundenLaden(dir.path(), 2024, read).Ergebnis, TLadeErgebnis::Geladen);
  EXPECT_EQ(read.Bytes(), bytes);
  // Both getters are asked for every field, whatever its kind. The one that doesn't fit gives 0 or
  // an empty text on both sides.
  for (const TStundenFeld& f : StundenFelder()) {
    EXPECT_EQ(read.Wert(f.Name), data.Wert(f.Name)) << f.Name;
    EXPECT_EQ(read.Text(f.Name), data.Text(f.Name)) << f.Name;
  }
}

TEST(StundenDatenTest, TextsAreCutTo255AndIntegersRounded) {
  TStundenDaten data;
  // 255 is the largest value the length byte can hold, so the last 45 x and the euro sign are
  // dropped.
  data.SetText("LG2", QString(300, u'x') + QStringLiteral("€"));
  EXPECT_EQ(data.Text("LG2"), QString(255, u'x'));
  data.SetText("LG3", QStringLiteral("Lohn € Ω"));  // the omega has no place in the code page
  EXPECT_EQ(data.Text("LG3"), QStringLiteral("Lohn € ?"));
  // Halves go away from zero; rounding to even would give 2 and -2.
  data.SetWert("Anz1", 2.5);
  data.SetWert("Anz2", -2.5);
  EXPECT_EQ(data.Wert("Anz1"), 3);
  EXPECT_EQ(data.Wert("Anz2"), -3);
  // Asking a text for its number, or a number for its text, is answered with an empty value and is
  // no error.
  EXPECT_EQ(data.Wert("LG3"), 0);
  EXPECT_EQ(data.Text("Material"), QString());
}

// Each test gets a folder of its own, so the year files of one test are never seen by another.
class StundenDateiTest : public ::testing::Test {
 protected:
  QString File(int year) const { return StundenDateiName(dir_.path(), year); }
  QTemporaryDir dir_;
};

TEST_F(StundenDateiTest, A3872FileKeepsItsValuesAndIsRewrittenAt3880Bytes) {
  QByteArray old(3872, '\0');
  Put<double>(old, 0, 12345.67);  // Material
  Put<int32_t>(old, 360, 365);    // TageJahr
  Put<int32_t>(old, 384, 3);      // Beschaeftigte, an integer
  // Read as one double, the 3 and this padding would be a NaN. The integer has to be converted by
  // itself for Beschaeftigte to come out as 3.
  Put<int32_t>(old, 388, -1);     // its padding, which the conversion drops
  Put<double>(old, 392, 7.5);     // Arbeitsstd
  Put<double>(old, 400, 0.85);    // KorrekturFakt
  PutText(old, 408, "Meister");   // LG1
  Put<int32_t>(old, 3264, 2);     // Anz11
  Put<double>(old, 3352, 21.5);   // SL11
  PutText(old, 3616, "frei");     // the second reserved text
  WriteAll(File(2019), old);

  TStundenDaten data;
  const TLadeStatus status = StundenLaden(dir_.path(), 2019, data);
  EXPECT_EQ(status.Ergebnis, TLadeErgebnis::Geladen);
  EXPECT_EQ(data.Wert("Beschaeftigte"), 3);
  EXPECT_EQ(data.Wert("Material"), 12345.67);
  EXPECT_EQ(data.Wert("TageJahr"), 365);
  EXPECT_EQ(data.Wert("Arbeitsstd"), 7.5);
  EXPECT_EQ(data.Wert("KorrekturFakt"), 0.85);
  EXPECT_EQ(data.Text("LG1"), QStringLiteral("Meister"));
  EXPECT_EQ(data.Wert("Anz11"), 2);
  EXPECT_EQ(data.Wert("SL11"), 21.5);
  EXPECT_EQ(data.Text("Reserve2"), QStringLiteral("frei"));
  const QByteArray rewritten = ReadAll(File(2019));
  EXPECT_EQ(rewritten.size(), 3880);
  // The file on disk must equal the record in memory, so the next load needs no conversion.
  EXPECT_EQ(rewritten, data.Bytes());
}

// The 3864-byte layout as its fields lie: offsets and sizes, padding included, make 3864.
TEST_F(StundenDateiTest, A3864FileConvertsEveryValue) {
  // The flag tells which width the value has in the old layout; it says nothing about today's
  // type.
  struct Old {
    const char* name;
    int offset;
    bool integer;
    double value;
  };
  // Beschaeftigte and Arbeitsstd are both integers here and share eight bytes, so KorrekturFakt
  // and what follows lie 8 bytes before their place in the 3872-byte layout. Anz1, for instance,
  // is at 3216 and not 3224.
  const Old fields[] = {{"Material", 0, false, 10.5},       {"azKostSonst", 304, false, 3.25},
                        {"azTage", 312, true, 365},         {"azSonstAusft", 340, true, 4},
                        {"azTStd", 344, true, 8},           {"azProdStd", 352, false, 75.5},
                        {"TageJahr", 360, true, 366},       {"Krankheitstag", 380, true, 9},
                        {"Beschaeftigte", 384, true, 4},    {"Arbeitsstd", 388, true, 7},
                        {"KorrekturFakt", 392, false, 0.9}, {"Anz1", 3216, true, 3},
                        {"Anz11", 3256, true, 1},           {"SL1", 3264, false, 18.75},
                        {"SL11", 3344, false, 30.5}};
  // 344 integer + 4 padding, 11 texts from 400, 11 integers from 3216 + 4 padding, 11 floats
  // from 3264, two reserved texts from 3352.
  EXPECT_EQ(344 + 4 + 4 + 8 + 24 + 4 + 4 + 8, 400);
  EXPECT_EQ(400 + 11 * 256, 3216);
  EXPECT_EQ(3216 + 11 * 4 + 4, 3264);
  // 3264 + 88 + 512 = 3864. The 8 reserved bytes at the end of today's record have no counterpart
  // here.
  EXPECT_EQ(3264 + 11 * 8 + 2 * 256, TStundenDaten::kGroesse3864);

  QByteArray old(3864, '\0');
  for (const Old& f : fields) {
    if (f.integer)
      Put<int32_t>(old, f.offset, int32_t(f.value));
    else
      Put<double>(old, f.offset, f.value);
  }
  PutText(old, 400, "Geselle");           // LG1
  // The first and the last text are set, so a wrong step between the eleven would show.
  PutText(old, 400 + 10 * 256, "Azubi");  // LG11
  PutText(old, 3352, "eins");
  PutText(old, 3608, "zwei");
  WriteAll(File(2003), old);

  TStundenDaten data;
  EXPECT_EQ(StundenLaden(dir_.path(), 2003, data).Ergebnis, TLadeErgebnis::Geladen);
  for (const Old& f : fields) EXPECT_EQ(data.Wert(f.name), f.value) << f.name;
  EXPECT_EQ(data.Text("LG1"), QStringLiteral("Geselle"));
  EXPECT_EQ(data.Text("LG11"), QStringLiteral("Azubi"));
  EXPECT_EQ(data.Text("Reserve1"), QStringLiteral("eins"));
  EXPECT_EQ(data.Text("Reserve2"), QStringLiteral("zwei"));
  EXPECT_EQ(ReadAll(File(2003)).size(), 3880);
}

TEST_F(StundenDateiTest, AShortFileLeavesNothingOfTheRecordBefore) {
  // The record starts filled, because on an empty one leftovers could not be told from a proper
  // load.
  TStundenDaten data = Filled();
  QByteArray part(100, '\0');
  Put<double>(part, 0, 99.5);
  WriteAll(File(2020), part);
  EXPECT_EQ(StundenLaden(dir_.path(), 2020, data).Ergebnis, TLadeErgebnis::Geladen);
  EXPECT_EQ(data.Wert("Material"), 99.5);
  EXPECT_EQ(data.Wert("Lohn"), 0);
  // LG1 lies at 408, far beyond the 100 bytes, so its emptiness comes from clearing the record.
  EXPECT_EQ(data.Text("LG1"), QString());
  // It is read, not rewritten.
  EXPECT_EQ(ReadAll(File(2020)).size(), 100);
}

// The window relies on this: typing a year without a file keeps the entries so they can be saved
// under that year.
TEST_F(StundenDateiTest, AMissingFileLeavesTheRecord) {
  TStundenDaten data = Filled();
  const QByteArray before = data.Bytes();
  EXPECT_EQ(StundenLaden(dir_.path(), 2031, data).Ergebnis, TLadeErgebnis::KeineDatei);
  EXPECT_EQ(data.Bytes(), before);
}

TEST_F(StundenDateiTest, AFileNamedInOtherCaseIsFound) {
  // StundenDateiName would give Stunden2022.DAT, which a case-sensitive file system treats as a
  // different file.
  WriteAll(dir_.filePath(QStringLiteral("stunden2022.dat")), Filled().Bytes());
  TStundenDaten data;
  EXPECT_EQ(StundenLaden(dir_.path(), 2022, data).Ergebnis, TLadeErgebnis::Geladen);
  EXPECT_EQ(data.Bytes(), Filled().Bytes());
}

TEST_F(StundenDateiTest, AFailedWriteKeepsTheOldFile) {
  const QString file = File(2024);
  WriteAll(file, Filled().Bytes());
  // Only the folder loses its write permission, the file keeps its own. Saving has to fail even
  // so, which it would not if the file were overwritten in place.
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  {
    // On Linux a process with the DAC override capability writes despite the permission bits, and
    // the failure would not occur. The guard lasts for this block only.
    WithoutDacOverride asUser;
    EXPECT_NE(StundenSpeichern(file, TStundenDaten()), QString());
  }
  // The permission must be back before the next file is written and before the temporary folder is
  // removed.
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadAll(file), Filled().Bytes());
  // A folder that cannot be one.
  WriteAll(dir_.filePath(QStringLiteral("blocker")), "x");
  // A path that leads through a regular file fails for every user, whatever the permissions.
  EXPECT_NE(StundenSpeichern(StundenDateiName(dir_.filePath(QStringLiteral("blocker")), 2024),
                             TStundenDaten()),
            QString());
}

TEST_F(StundenDateiTest, AnOldFileThatCannotBeRewrittenIsStillRead) {
  QByteArray old(3872, '\0');
  Put<int32_t>(old, 384, 5);
  WriteAll(File(2018), old);
  ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
  TStundenDaten data;
  // Declared outside the block, because it is checked after the guard has ended.
  TLadeStatus status;
  {
    WithoutDacOverride asUser;
    status = StundenLaden(dir_.path(), 2018, data);
  }
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The failed rewrite has a result of its own, apart from Geladen: the record is filled and
  // usable, and the file stays at its 3872 bytes.
  EXPECT_EQ(status.Ergebnis, TLadeErgebnis::WandelnFehlgeschlagen);
  EXPECT_FALSE(status.Fehler.isEmpty());
  EXPECT_EQ(data.Wert("Beschaeftigte"), 5);
  EXPECT_EQ(ReadAll(File(2018)), old);
}

TEST(StundenJahrTest, OnlyYears1900To2100AreSaved) {
  // Both limits are allowed, and the year next to each is not.
  const std::pair<int, bool> cases[] = {{1899, false}, {1900, true},  {2024, true},
                                        {2100, true},  {2101, false}, {0, false}};
  for (const auto& [year, allowed] : cases) EXPECT_EQ(JahrZulaessig(year), allowed) << year;
}

}  // namespace
