// The booking presets file: the record's bytes, where the file lies, and what reading and writing
// keep of a file: other users' records, records behind an empty one, more than a hundred of them,
// a record written meanwhile by another workstation, a trailing partial record, an unreadable file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "purchase/core/BookingPresets.h"

namespace {

using purchase::TBookingPresets;
using purchase::TBookingPresetsFile;
// Slots count from 1 in these tests, so record n begins at byte (n - 1) * kSize.
constexpr int kSize = TBookingPresetsFile::kRecordSize;

// A file that cannot be opened gives "<missing>", which keeps it apart from an existing empty
// file.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so the file afterwards holds exactly these bytes, whatever an earlier case
// left in it.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TBookingPresets Named(const QString& user, const QString& costCentre = {}) {
  TBookingPresets p;
  p.user = user;
  p.costCentreNumber = costCentre;
  return p;
}

QByteArray Records(std::initializer_list<TBookingPresets> list) {
  QByteArray bytes;
  for (const TBookingPresets& p : list) bytes += TBookingPresetsFile::Encode(p);
  return bytes;
}

TEST(BookingPresetsRecordTest, FieldsLieAtTheirOffsets) {
  TBookingPresets p;
  p.user = QStringLiteral("müller");
  p.jobCosting = TBookingPresets::Positions;
  p.stockBooking = true;
  p.openItems = true;
  p.serialNumbers = true;
  p.costCentreNumber = QStringLiteral("100");
  p.costCentreName = QStringLiteral("Lager");
  p.logFile = QStringLiteral("C:\\Bestellbuch.txt");
  const QByteArray r = TBookingPresetsFile::Encode(p);
  ASSERT_EQ(r.size(), kSize);

  struct Field {
    int offset;
    QByteArray bytes;
  };
  // Texts are stored as a length byte and the characters. Two literals are split after that byte
  // because the compiler would take the following 1 or C as a further hex digit; 0x12 is 18, the
  // length of the log file name. The entry at 16 needs its explicit size because it contains zero
  // bytes.
  const Field fields[] = {
      {0, QByteArray("\x06m\x81ller", 7)},  // code page 850: ü is 0x81
      {16, QByteArray("\x02\x01\x00\x01\x00\x00\x01", 7)},
      {23, QByteArray("\x03"
                      "100")},
      {32, QByteArray("\x05Lager")},
      {63, QByteArray("\x12"
                      "C:\\Bestellbuch.txt")},
      {128, QByteArray(101, '\0')},
  };
  for (const Field& f : fields)
    EXPECT_EQ(r.mid(f.offset, f.bytes.size()).toHex(), f.bytes.toHex()) << "offset " << f.offset;
  EXPECT_EQ(TBookingPresetsFile::Decode(r.constData()), p);
}

TEST(BookingPresetsRecordTest, OverlongValuesAreCutAndOddBytesReadSafely) {
  TBookingPresets p;
  p.user = QString(20, u'u');
  p.costCentreNumber = QStringLiteral("123456789");
  p.costCentreName = QString(40, u'n');
  p.logFile = QString(70, u'l');
  const TBookingPresets back = TBookingPresetsFile::Decode(TBookingPresetsFile::Encode(p).data());
  // The limits follow from the offsets in the test above, less the length byte: 16 - 0 - 1 = 15,
  // 32 - 23 - 1 = 8, 63 - 32 - 1 = 30 and 128 - 63 - 1 = 64.
  EXPECT_EQ(back.user, QString(15, u'u'));
  EXPECT_EQ(back.costCentreNumber, QStringLiteral("12345678"));
  EXPECT_EQ(back.costCentreName, QString(30, u'n'));
  EXPECT_EQ(back.logFile, QString(70 - 6, u'l'));

  // Length bytes beyond their fields and a mode the dialog does not know.
  QByteArray odd(kSize, '\xff');
  // A length byte says 255 here for a user field of 15 characters; it has to be limited to the
  // field, or Decode would run on into the next ones. Mode 255 becomes NotBooked, while a nonzero
  // flag counts as set.
  const TBookingPresets read = TBookingPresetsFile::Decode(odd.constData());
  EXPECT_EQ(read.user.size(), 15);
  EXPECT_EQ(read.costCentreNumber.size(), 8);
  EXPECT_EQ(read.jobCosting, TBookingPresets::NotBooked);
  EXPECT_TRUE(read.stockBooking);
}

TEST(BookingPresetsRecordTest, FindsTheLastRecordOfExactlyThatName) {
  const QByteArray bytes = Records({Named(QStringLiteral("anna"), QStringLiteral("1")),
                                    Named(QStringLiteral("anna2")), Named(QStringLiteral("Anna")),
                                    Named(QStringLiteral("anna"), QStringLiteral("4")), Named({})});
  struct Case {
    const char* user;
    int slot;
  };
  // "anna" stands in slots 1 and 4 and the later one wins. A mere beginning ("ann") or another
  // case ("ANNA") matches nothing and gives -1.
  const Case cases[] = {{"anna", 4}, {"anna2", 2}, {"Anna", 3}, {"ann", -1}, {"ANNA", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(TBookingPresetsFile::FindUser(bytes, QString::fromLatin1(c.user)), c.slot) << c.user;
}

TEST(BookingPresetsRecordTest, LiesBesideTheCostCentreFile) {
  struct Case {
    const char* firmPath1;
    bool newFormat;
    const char* expected;
  };
  // Blanks around the firm path are cut off and a separator is added; a path of nothing but blanks
  // falls back to the data directory. The flag picks the file name.
  const Case cases[] = {
      {" /firma/1 ", true, "/firma/1/WR_BES_1.CFG"},
      {"  ", true, "/data/WR_BES_1.CFG"},
      {"", false, "/data/PHWBES_1.CFG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TBookingPresetsFile::FilePath(QString::fromLatin1(c.firmPath1),
                                            QStringLiteral("/data/"), c.newFormat),
              QString::fromLatin1(c.expected))
        << c.firmPath1;
}

class BookingPresetsFileTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath(QStringLiteral("WR_BES_1.CFG")); }

  // Reads the user's record, sets the cost centre number and writes it.
  void Save(const QString& user, const QString& costCentre) {
    // A fresh object each time, like another program run. The result of Read is not checked, since
    // it is false for a user without a record, whose defaults are then saved as a new one.
    TBookingPresetsFile file;
    file.Read(Path(), user);
    TBookingPresets p = file.Current();
    p.costCentreNumber = costCentre;
    file.SetCurrent(p);
    ASSERT_TRUE(file.Write()) << file.Error().toStdString();
  }

  QTemporaryDir dir_;
};

TEST_F(BookingPresetsFileTest, FirstUseSecondUserAndSavingAgain) {
  TBookingPresetsFile file;
  // False means that the user has no record yet; the file is created all the same, and Current
  // holds defaults.
  EXPECT_FALSE(file.Read(Path(), QStringLiteral("anna")));
  EXPECT_EQ(ReadAll(Path()), QByteArray());  // created empty
  EXPECT_EQ(file.RecordIndex(), -1);
  EXPECT_EQ(file.Current().logFile, TBookingPresetsFile::kDefaultLogFile);

  Save(QStringLiteral("anna"), QStringLiteral("1"));
  EXPECT_EQ(ReadAll(Path()).size(), kSize);
  const QByteArray first = ReadAll(Path());

  Save(QStringLiteral("bert"), QStringLiteral("2"));
  const QByteArray two = ReadAll(Path());
  ASSERT_EQ(two.size(), 2 * kSize);
  EXPECT_EQ(two.left(kSize), first);

  // anna's second save must overwrite slot 1 in place: the size stays at two records and bert's
  // bytes do not change.
  Save(QStringLiteral("anna"), QStringLiteral("3"));
  const QByteArray again = ReadAll(Path());
  ASSERT_EQ(again.size(), 2 * kSize);
  EXPECT_EQ(again.mid(kSize), two.mid(kSize));

  TBookingPresetsFile read;
  EXPECT_TRUE(read.Read(Path(), QStringLiteral("anna")));
  EXPECT_EQ(read.RecordIndex(), 1);
  EXPECT_EQ(read.Current().costCentreNumber, QStringLiteral("3"));
  EXPECT_EQ(read.Current().user, QStringLiteral("anna"));
}

TEST_F(BookingPresetsFileTest, EveryRecordOfALongFileWithAnEmptyOneIsKept) {
  // 150 records, the 50th with an empty user, "u120" at slot 120.
  QByteArray bytes;
  for (int i = 1; i <= 150; ++i)
    bytes += TBookingPresetsFile::Encode(i == 50 ? TBookingPresets{}
                                                 : Named(QStringLiteral("u%1").arg(i)));
  struct Case {
    const char* user;
    int slot;  // where the record ends up
    int records;
  };
  // A known user stays in the same slot; a new one goes behind the last record, not into the empty
  // slot 50.
  const Case cases[] = {{"u120", 120, 150}, {"u7", 7, 150}, {"neu", 151, 151}};
  for (const Case& c : cases) {
    WriteAll(Path(), bytes);
    Save(QString::fromLatin1(c.user), QStringLiteral("K"));
    const QByteArray after = ReadAll(Path());
    ASSERT_EQ(after.size(), c.records * kSize) << c.user;
    const qsizetype at = qsizetype(c.slot - 1) * kSize;
    // For "neu", at is 150 * kSize, the old length, so the left part is the whole old file and the
    // part behind is empty on both sides.
    EXPECT_EQ(after.left(at), bytes.left(at)) << c.user;
    EXPECT_EQ(after.mid(at + kSize), bytes.mid(at + kSize)) << c.user;
    const TBookingPresets written = TBookingPresetsFile::Decode(after.constData() + at);
    EXPECT_EQ(written.user, QString::fromLatin1(c.user));
    EXPECT_EQ(written.costCentreNumber, QStringLiteral("K"));
  }
}

TEST_F(BookingPresetsFileTest, ARecordAnotherWorkstationWroteMeanwhileStays) {
  TBookingPresetsFile anna;
  anna.Read(Path(), QStringLiteral("anna"));
  Save(QStringLiteral("bert"), QStringLiteral("2"));
  // anna read the file while it was empty. Write has to look at it again, since writing from that
  // old state would lose bert's record in slot 1.
  ASSERT_TRUE(anna.Write());
  const QByteArray bytes = ReadAll(Path());
  ASSERT_EQ(bytes.size(), 2 * kSize);
  EXPECT_EQ(TBookingPresetsFile::FindUser(bytes, QStringLiteral("bert")), 1);
  EXPECT_EQ(TBookingPresetsFile::FindUser(bytes, QStringLiteral("anna")), 2);
  EXPECT_EQ(anna.RecordIndex(), 2);
}

TEST_F(BookingPresetsFileTest, ATrailingPartialRecordIsKeptFilledUp) {
  const QByteArray whole = Records({Named(QStringLiteral("anna"))});
  const QByteArray part = TBookingPresetsFile::Encode(Named(QStringLiteral("bert"))).left(40);
  WriteAll(Path(), whole + part);
  TBookingPresetsFile file;
  EXPECT_TRUE(file.Read(Path(), QStringLiteral("bert")));
  // The 40 bytes cover the user field, so the cut record is found as slot 2. Saving carl then
  // fills it with zeros to full length, which puts the new record on a record boundary at slot 3.
  EXPECT_EQ(file.RecordIndex(), 2);
  Save(QStringLiteral("carl"), {});
  const QByteArray after = ReadAll(Path());
  ASSERT_EQ(after.size(), 3 * kSize);
  EXPECT_EQ(after.left(kSize + 40), whole + part);
  EXPECT_EQ(after.mid(kSize + 40, kSize - 40), QByteArray(kSize - 40, '\0'));
}

TEST_F(BookingPresetsFileTest, AFileThatCannotBeReadIsNeverReplaced) {
  // A directory under the file's name makes opening it fail. Write must then refuse too, because a
  // new file would replace records that could not be read.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("WR_BES_1.CFG")));
  TBookingPresetsFile file;
  EXPECT_FALSE(file.Read(Path(), QStringLiteral("anna")));
  EXPECT_FALSE(file.Error().isEmpty());
  EXPECT_FALSE(file.Write());
  EXPECT_FALSE(file.Error().isEmpty());
  EXPECT_TRUE(QFileInfo(Path()).isDir());
}

}  // namespace
