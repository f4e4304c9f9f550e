// The position stream: the byte stream that moves to its spill file past its limit, the layout
// records and their byte layout, the page index (also past 65,535 records and 5,000 pages), the
// line totals of positions read from a chain file made from the schemas, the range sums against
// the percentage base of the calculation, and a reader beside an appending writer.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtEndian>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BTRVAPI32.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PercentBase.h"
#include "editor/core/WKStream.h"
#include "editor/core/WKStreamController.h"

namespace editor {
namespace {

// The bytes depend on index and seed alone, so a test can rebuild what it wrote. Two seeds that
// differ modulo 256 give different bytes at every index, for example 3 and 9 at index 0, so a
// write that took effect by mistake shows up in a comparison.
QByteArray Pattern(qint64 size, int seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 31 + seed) & 0xff);
  return bytes;
}

// A record that tells its number n apart from every other one.
TWKLayoutRecord Numbered(int32_t n, int page) {
  // Lot and title stay at their defaults, while number, chain position, top and totals all follow
  // n. A record read back under the wrong number therefore fails the comparison with Numbered(n,
  // page) in several fields at once.
  TWKLayoutRecord r;
  r.pageKind = page == 1 ? pkFirstPage : pkFollowingPage;
  r.bandType = btPosition;
  r.page = uint16_t(page);
  r.chainPosition = 1000 + n;
  r.posNr = QString::number(n);
  r.top = n;
  r.height = 10;
  // Level L adds up to L x (1 + 2 + ... + n). These are whole numbers that a double holds exactly,
  // which is why the tests may compare many of these sums without a tolerance.
  r.totals = {n * 1.0, n * 2.0, n * 3.0};
  return r;
}

// The user's temporary folder is a plain file for the life of the object, so that no file can be
// made in it (also not by a superuser).
class NoTempFolder {
 public:
  // The old value is taken before anything changes. The plain file must be opened while TMPDIR
  // still names a real folder, and it has a file name only once it is open, so the variable is set
  // last.
  NoTempFolder() : old_(qgetenv("TMPDIR")) {
    EXPECT_TRUE(plain_.open());
    qputenv("TMPDIR", plain_.fileName().toLocal8Bit());
  }
  // The body runs before the members are destroyed, so TMPDIR is back in place when the plain file
  // goes. A variable that was set but empty counts as unset here and is removed.
  ~NoTempFolder() {
    if (old_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", old_);
  }

 private:
  QTemporaryFile plain_;
  QByteArray old_;
};

// ---- The byte stream

TEST(WKStream, TheWritePastTheLimitMovesItToItsSpillFile) {
  // Declared outside the inner scope because the name is needed after the stream is destroyed, to
  // see that its file went with it.
  QString spillName;
  {
    TWKStream stream;
    // Exactly the limit of a stream made without an argument: 256,000 bytes stay in memory and
    // byte 256,001 causes the move.
    const QByteArray data = Pattern(256000, 7);
    ASSERT_EQ(stream.Write(data.constData(), data.size()), data.size());
    // The limit itself still fits in memory.
    EXPECT_TRUE(stream.InMemory());
    EXPECT_TRUE(stream.SpillFileName().isEmpty());

    ASSERT_EQ(stream.Write("x", 1), 1);
    EXPECT_FALSE(stream.InMemory());
    EXPECT_EQ(stream.Size(), 256001);
    EXPECT_EQ(stream.Position(), 256001);
    // The name is empty as long as the stream is in memory, so it can be fetched only after the
    // write that crossed the limit.
    spillName = stream.SpillFileName();
    const QFileInfo info(spillName);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Tmp_.{6}\\.FKT$")).match(info.fileName()).hasMatch())
        << info.fileName().toStdString();

    // The same bytes, now from the file; overwriting and seeking work there as in memory.
    QByteArray back(256001, '\0');
    // Writing left the position at the end; without going back to 0 the read would answer 0 bytes.
    ASSERT_EQ(stream.Seek(0), 0);
    ASSERT_EQ(stream.Read(back.data(), back.size()), back.size());
    EXPECT_EQ(back, data + "x");
    // Size 256,001 less 1 is 256,000, the place of the "x". Writing there replaces that byte and
    // leaves the size alone.
    ASSERT_EQ(stream.Seek(-1, TWKStream::Origin::End), 256000);
    ASSERT_EQ(stream.Write("y", 1), 1);
    EXPECT_EQ(stream.Size(), 256001);
    // The one-byte write ended at 256,001, so two back is 255,999: the last byte of the pattern,
    // followed by the new "y".
    ASSERT_EQ(stream.Seek(-2, TWKStream::Origin::Current), 255999);
    char two[2];
    ASSERT_EQ(stream.Read(two, 2), 2);
    EXPECT_EQ(two[0], data[255999]);
    EXPECT_EQ(two[1], 'y');
    EXPECT_EQ(stream.Read(two, 2), 0);  // at the end
    // One past the end is refused with -1 and the position stays where it was. The end itself,
    // 256,001, is a valid position.
    EXPECT_EQ(stream.Seek(256002), -1);
    EXPECT_EQ(stream.Position(), 256001);
  }
  EXPECT_FALSE(QFile::exists(spillName));
}

TEST(WKStream, ASpillFileThatCannotBeMadeLosesNothing) {
  // The limit is given as 100 bytes so that a small write already has to spill.
  TWKStream stream(100);
  const QByteArray data = Pattern(100, 3);
  ASSERT_EQ(stream.Write(data.constData(), data.size()), 100);
  // Starting at 90, a write of 20 bytes covers 90..109. Its first half fits into the existing
  // bytes and only the second half crosses the limit, so a write done piece by piece would leave
  // changed bytes behind.
  ASSERT_EQ(stream.Seek(90), 90);
  {
    const NoTempFolder missing;
    // Overwrites ten bytes and appends ten: undone whole.
    EXPECT_EQ(stream.Write(Pattern(20, 9).constData(), 20), -1);
    EXPECT_FALSE(stream.ErrorString().isEmpty());
  }
  // Mode, size, position and content are checked one by one, since a failed write must leave all
  // four as they were before the call.
  EXPECT_TRUE(stream.InMemory());
  EXPECT_EQ(stream.Size(), 100);
  EXPECT_EQ(stream.Position(), 90);
  QByteArray back(100, '\0');
  stream.Seek(0);
  ASSERT_EQ(stream.Read(back.data(), 100), 100);
  EXPECT_EQ(back, data);

  // With the folder back the same write goes through.
  stream.Seek(90);
  // 90 + 20 = 110 bytes, not 120: the first ten replace existing bytes.
  ASSERT_EQ(stream.Write(Pattern(20, 9).constData(), 20), 20);
  EXPECT_FALSE(stream.InMemory());
  EXPECT_EQ(stream.Size(), 110);
}

// ---- The layout record

TEST(WKLayoutRecord, BytesAtTheirOffsets) {
  // Each field gets a value of its own, so that two swapped fields or a shifted offset cannot
  // pass. The hexadecimal numbers have different bytes and show the byte order, and the negative
  // chain position shows that the sign survives.
  TWKLayoutRecord r;
  r.pageKind = pkFollowingPage;
  r.bandType = btPositionContinued;
  r.page = 0x1234;
  r.chainPosition = -2;
  r.losNr = QStringLiteral("01x");  // cut to 2
  r.titelNr = QStringLiteral("      1.20");
  r.posNr = QStringLiteral("12345678901");  // cut to 10
  r.top = 0x01020304;
  r.height = 77;
  r.totals = {1.5, 2.25, -3};
  r.reducedTotals = {4, 5, 6.125};
  r.percent = 1;
  r.pieceOffset = 300;
  uint8_t b[TWKLayoutRecord::kSize];
  r.ToBytes(b);

  // The numeric values of the two enumerators are part of the byte layout: renumbering either enum
  // would change the meaning of streams already written.
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 10);
  EXPECT_EQ(qFromLittleEndian<uint16_t>(b + 2), 0x1234);
  EXPECT_EQ(qFromLittleEndian<int32_t>(b + 4), -2);
  // Texts are stored as a length byte followed by a fixed field of 2 or 10 characters. The length
  // is the one after the cut: 2 for "01x", 10 for the eleven digits of the position number.
  EXPECT_EQ(b[8], 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 9), 2), "01");
  EXPECT_EQ(b[11], 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 12), 10), "      1.20");
  EXPECT_EQ(b[22], 10);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 23), 10), "1234567890");
  EXPECT_EQ(qFromLittleEndian<int32_t>(b + 33), 0x01020304);
  EXPECT_EQ(qFromLittleEndian<int32_t>(b + 37), 77);
  // The doubles start at offset 41, which is not aligned for a double, so they are copied out
  // instead of read through a pointer. 41 + 8 is the second total and 65 + 16 the third reduced
  // total.
  double d;
  std::memcpy(&d, b + 41 + 8, 8);
  EXPECT_EQ(d, 2.25);
  std::memcpy(&d, b + 65 + 16, 8);
  EXPECT_EQ(d, 6.125);
  EXPECT_EQ(b[89], 1);
  EXPECT_EQ(qFromLittleEndian<int32_t>(b + 90), 300);

  // The round trip loses only the characters that were cut; everything else must compare equal,
  // including the blanks in front of the title number.
  TWKLayoutRecord expected = r;
  expected.losNr = QStringLiteral("01");
  expected.posNr = QStringLiteral("1234567890");
  EXPECT_EQ(TWKLayoutRecord::FromBytes(b), expected);
}

// ---- The controller: records and pages

TEST(WKStreamController, AnEmptyStreamAnswersZeros) {
  // Records and pages are numbered from 1, so 0 can stand for "none". Reads that find nothing
  // answer a default record, and its page 0 is how a caller recognises it.
  TWKStreamController c;
  c.NewStream();
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(c.ReadLastRecord(), TWKLayoutRecord{});
  EXPECT_EQ(c.ReadLastRecord().page, 0);
  EXPECT_EQ(c.ReadRecord(1), TWKLayoutRecord{});
  EXPECT_EQ(c.FirstRecordOfPage(1), 0);
  EXPECT_EQ(c.ReadFirstRecordOfPage(1), TWKLayoutRecord{});
  EXPECT_EQ(c.PageCount(), 0);
  EXPECT_EQ(c.LastPage(), 0);
  EXPECT_EQ(c.SumTotals(1), 0);
  EXPECT_TRUE(c.WriteHeader());
}

TEST(WKStreamController, ContinuedBandsAndPagesMetTwice) {
  TWKStreamController c;
  c.NewStream();
  TWKLayoutRecord header;
  header.pageKind = pkFirstPage;
  header.bandType = btColumnHeader;
  header.page = 1;
  // Record 2 is a position on page 1 that continues on page 2. The piece copies it, totals 2, 4
  // and 6 included, so a sum that also counted continued bands would come out too high.
  TWKLayoutRecord first = Numbered(2, 1);
  first.chainPosition = 500;
  first.top = 700;
  first.height = 90;
  TWKLayoutRecord piece = first;
  piece.pageKind = pkFollowingPage;
  piece.bandType = btPositionContinued;
  piece.page = 2;
  piece.top = 60;
  piece.height = 40;
  piece.pieceOffset = 90;
  for (const TWKLayoutRecord& r : {header, first, piece, Numbered(4, 2)})
    ASSERT_TRUE(c.AddRecord(r));

  EXPECT_EQ(c.FirstRecordOfPage(1), 1);
  // A page may open with a continued piece. The index goes by the page number of the record, not
  // by its band type.
  EXPECT_EQ(c.FirstRecordOfPage(2), 3);
  EXPECT_EQ(c.ReadFirstRecordOfPage(2), piece);
  EXPECT_EQ(c.ReadRecord(2), first);
  EXPECT_EQ(c.ReadLastRecord(), Numbered(4, 2));
  EXPECT_EQ(c.PageCount(), 2);

  // A page whose records come in two runs keeps the first.
  for (const TWKLayoutRecord& r : {Numbered(5, 3), Numbered(6, 4), Numbered(7, 3)})
    ASSERT_TRUE(c.AddRecord(r));
  // Records 5, 6 and 7 lie on pages 3, 4 and 3. The last page is that of the last record, 3, while
  // the page count is the highest page met, 4; the two differ as soon as a page comes back.
  EXPECT_EQ(c.FirstRecordOfPage(3), 5);
  EXPECT_EQ(c.FirstRecordOfPage(4), 6);
  EXPECT_EQ(c.LastPage(), 3);
  EXPECT_EQ(c.PageCount(), 4);
  EXPECT_EQ(c.FirstRecordOfPage(5), 0);
  // Seven records exist, so 8 and 0 are the nearest numbers outside on either side.
  EXPECT_EQ(c.ReadRecord(8), TWKLayoutRecord{});
  EXPECT_EQ(c.ReadRecord(0), TWKLayoutRecord{});

  // Only positions count in the totals.
  EXPECT_DOUBLE_EQ(c.SumTotals(1), 2 + 4 + 5 + 6 + 7);
  EXPECT_DOUBLE_EQ(c.SumTotals(3), 3 * (2 + 4 + 5 + 6 + 7));
  // Levels run from 1 to 3; another level answers 0 instead of reading beside the array.
  EXPECT_EQ(c.SumTotals(4), 0);
  EXPECT_EQ(c.SumReducedTotals(1), 0);

  // A new stream has to drop the page index together with the records, or page 1 would still point
  // at a record that no longer exists.
  c.NewStream();
  EXPECT_EQ(c.RecordCount(), 0);
  EXPECT_EQ(c.PageCount(), 0);
  EXPECT_EQ(c.FirstRecordOfPage(1), 0);
}

TEST(WKStreamController, SpillsWithTheStreamFormatAndDeletesTheFileWithTheStream) {
  TWKStreamController c;
  c.NewStream();
  // 12 + 2414 x 106 = 255,896 bytes fit; the next element makes 256,002.
  for (int32_t n = 1; n <= 2414; ++n) ASSERT_TRUE(c.AddRecord(Numbered(n, 1 + n / 20)));
  ASSERT_TRUE(c.InMemory());
  // Read while the stream is in memory and compared again after the move, so the test sees that
  // bytes written earlier reach the file unchanged.
  const TWKLayoutRecord one = c.ReadRecord(1);
  ASSERT_TRUE(c.AddRecord(Numbered(2415, 1 + 2415 / 20)));
  ASSERT_FALSE(c.InMemory());
  EXPECT_EQ(c.ReadRecord(1), one);
  EXPECT_EQ(c.ReadRecord(2415), Numbered(2415, 1 + 2415 / 20));
  // The header's count and date are checked in the raw file below, so the header is written before
  // the file is read from outside.
  ASSERT_TRUE(c.WriteHeader());

  // Kept in a variable because the stream lets go of the file at NewStream, and the test then has
  // to look for it by name.
  const QString name = c.SpillFileName();
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray raw = file.readAll();
  ASSERT_EQ(raw.size(), 12 + 2415 * 106);
  const auto* b = reinterpret_cast<const uint8_t*>(raw.constData());
  // The count is read as sixteen bits at offset 0, enough for the 2415 records here. The date
  // follows at offset 4 as a double, and the elements begin at 12.
  EXPECT_EQ(qFromLittleEndian<uint16_t>(b), 2415);
  double written;
  std::memcpy(&written, b + 4, 8);
  EXPECT_GT(written, 45000);  // days since 1899, a date after 2023
  for (int32_t n : {1, 2, 2415}) {
    // An element is its number, the offset of the next element, the 94 bytes of the record and the
    // offset of its own start. For n = 2 it begins at 118, points on to 224 and ends with 118, so
    // a walk can go either way; the last element points to the end of the file.
    const uint8_t* e = b + 12 + (n - 1) * 106;
    EXPECT_EQ(qFromLittleEndian<int32_t>(e), n);
    EXPECT_EQ(qFromLittleEndian<int32_t>(e + 4), 12 + n * 106);
    EXPECT_EQ(TWKLayoutRecord::FromBytes(e + 8), Numbered(n, 1 + n / 20));
    EXPECT_EQ(qFromLittleEndian<int32_t>(e + 102), 12 + (n - 1) * 106);
  }
  file.close();

  // Starting anew deletes the spill file and returns to memory; the next stream spills only when
  // it reaches the limit itself.
  c.NewStream();
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_TRUE(c.InMemory());
}

TEST(WKStreamController, SeventyThousandRecordsOnSixThousandPagesAreReachable) {
  TWKStreamController c;
  c.NewStream();
  constexpr int32_t kRecords = 70000;
  constexpr int kPages = 6000;
  // Records are spread evenly: record n lies on page 1 + (n - 1) x pages / records.
  auto pageOf = [](int32_t n) { return 1 + int((int64_t(n) - 1) * kPages / kRecords); };
  // Indexed by page, with slot 0 unused. 0 means that no record of the page has been seen, so only
  // the first record of each page is noted.
  std::vector<int32_t> firstOf(kPages + 1, 0);
  for (int32_t n = 1; n <= kRecords; ++n) {
    ASSERT_TRUE(c.AddRecord(Numbered(n, pageOf(n))));
    if (firstOf[size_t(pageOf(n))] == 0) firstOf[size_t(pageOf(n))] = n;
  }
  EXPECT_EQ(c.RecordCount(), kRecords);
  EXPECT_EQ(c.PageCount(), kPages);
  // The pages lie on both sides of 5,000, and page 5617 begins at record 65,521, close to the end
  // of a 16-bit record number. The last page shows that the index reaches to the end.
  for (int page : {1, 2, 4999, 5000, 5001, 5617, 6000}) {
    ASSERT_NE(firstOf[size_t(page)], 0);
    EXPECT_EQ(c.FirstRecordOfPage(page), firstOf[size_t(page)]) << page;
    EXPECT_EQ(c.ReadFirstRecordOfPage(page), Numbered(firstOf[size_t(page)], page)) << page;
  }
  // 65,535 is the largest 16-bit number. A record number cut to 16 bits would turn 65,537 into 1,
  // and the comparison with Numbered would show it.
  for (int32_t n : {65535, 65536, 65537, kRecords})
    EXPECT_EQ(c.ReadRecord(n), Numbered(n, pageOf(n))) << n;
  EXPECT_EQ(c.ReadRecord(kRecords + 1), TWKLayoutRecord{});
  EXPECT_EQ(c.FirstRecordOfPage(kPages + 1), 0);
}

TEST(WKStreamController, AReaderBesideAnAppendingWriter) {
  TWKStreamController c;
  // 12 + 3000 x 106 = 318,012 bytes, so the change from memory to file happens while the reader is
  // at work.
  constexpr int32_t kRecords = 3000;  // spills on the way
  std::atomic<bool> done{false};
  // The stream is created inside the thread, so the reader may ask before there is one. A count of
  // 0 just makes it try again.
  std::thread writer([&] {
    c.NewStream();
    for (int32_t n = 1; n <= kRecords; ++n) {
      if (!c.AddRecord(Numbered(n, 1 + n / 10))) break;
    }
    c.WriteHeader();
    done.store(true);
  });
  // Touched by the reading thread alone. Deviations are collected in a flag because a fatal
  // assertion would leave the function while the writer is still joinable, and destroying such a
  // thread ends the program.
  int checked = 0;
  bool mismatch = false;
  // The second condition forces at least one check even when the writer is done before the reader
  // gets its first turn.
  while (!done.load() || checked == 0) {
    const int32_t count = c.RecordCount();
    if (count == 0) continue;
    const TWKLayoutRecord last = c.ReadRecord(count);
    // A record a reader can count is whole (a new stream would answer zeros).
    if (last.page != 0 && last != Numbered(count, 1 + count / 10)) mismatch = true;
    // Page and first record come from two calls, and records may be appended in between. The check
    // still holds because appending never moves the first record of a page.
    const int page = c.LastPage();
    const int32_t first = c.FirstRecordOfPage(page);
    if (page != 0 && first != 0 && c.ReadRecord(first).page != page) mismatch = true;
    // The sums are those of the records 1..k appended so far, never of a torn append:
    // 1 + 2 + ... + k at level 1.
    const double sum = c.SumTotals(1);
    // Solves k(k + 1) / 2 = sum for k and puts k back in. A sum of 10 gives k = 4 and fits; 11
    // also rounds to k = 4, whose sum is 10, and is reported. The record count is asked again
    // after the sum, since the count taken at the top of the loop may already be behind it.
    const auto k = int64_t(std::llround((std::sqrt(8 * sum + 1) - 1) / 2));
    if (double(k * (k + 1) / 2) != sum || k > c.RecordCount()) mismatch = true;
    ++checked;
  }
  // The exact final numbers hold only once the writer has ended, so the join comes before them.
  writer.join();
  EXPECT_FALSE(mismatch);
  EXPECT_GT(checked, 0);
  EXPECT_EQ(c.RecordCount(), kRecords);
  EXPECT_EQ(c.ReadLastRecord(), Numbered(kRecords, 1 + kRecords / 10));
  EXPECT_EQ(c.SumTotals(1), kRecords * (kRecords + 1) / 2);
  EXPECT_EQ(c.SumTotals(3), 3 * kRecords * (kRecords + 1) / 2);
}

TEST(WKStreamController, TotalsThatAreNoWholeCentsAreSummedBeforeTheyAreRounded) {
  TWKStreamController c;
  c.NewStream();
  TWKLayoutRecord r = Numbered(1, 1);
  // Level 1 adds 0.004 twice and then 1.1, which is 1.108 and rounds to 1.11; rounding each record
  // first would give 1.10. The reduced third level works alike: 2 x 0.0049 = 0.0098 becomes 0.01.
  r.totals = {0.004, 1.1, 0};
  r.reducedTotals = {0, 0, 0.0049};
  ASSERT_TRUE(c.AddRecord(r));
  r.chainPosition = 2;
  ASSERT_TRUE(c.AddRecord(r));
  // Built afresh, so the reduced totals of the two records before are not carried into the third.
  r = Numbered(3, 1);
  r.totals = {1.1, 0.29, 0};
  ASSERT_TRUE(c.AddRecord(r));
  // Rounded per record, 0.004 would count nothing.
  EXPECT_EQ(c.SumTotals(1), TControllKeys::Round2(1.11));
  EXPECT_EQ(c.SumTotals(2), TControllKeys::Round2(2.49));
  EXPECT_EQ(c.SumReducedTotals(3), TControllKeys::Round2(0.01));
  // A new stream forgets them.
  c.NewStream();
  // The same third record again, now alone with number 4: 1.1 + 4 and 0.29 + 8. Anything left over
  // from the old stream would raise these sums.
  ASSERT_TRUE(c.AddRecord(r));
  ASSERT_TRUE(c.AddRecord(Numbered(4, 1)));
  EXPECT_EQ(c.SumTotals(1), TControllKeys::Round2(5.1));
  EXPECT_EQ(c.SumTotals(2), TControllKeys::Round2(8.29));
  EXPECT_EQ(c.SumReducedTotals(3), 0);
}

TEST(WKStreamController, AnAppendTheStreamCannotTakeIsNotCounted) {
  TWKStreamController c;
  c.NewStream();
  // 2414 records fill the stream to 255,896 bytes, so the next append has to spill and depends on
  // the temporary folder.
  for (int32_t n = 1; n <= 2414; ++n) ASSERT_TRUE(c.AddRecord(Numbered(n, 1)));
  {
    const NoTempFolder missing;
    EXPECT_FALSE(c.AddRecord(Numbered(2415, 2)));
    EXPECT_FALSE(c.ErrorString().isEmpty());
  }
  // A failed append must leave no trace in the count or in the page index; otherwise page 2 would
  // lead to a record that was never stored.
  EXPECT_EQ(c.RecordCount(), 2414);
  EXPECT_EQ(c.FirstRecordOfPage(2), 0);
  EXPECT_EQ(c.ReadRecord(2415), TWKLayoutRecord{});
  // The number 2415 is still free, so the same append can be repeated once the folder is back.
  ASSERT_TRUE(c.AddRecord(Numbered(2415, 2)));
  EXPECT_EQ(c.ReadRecord(2415), Numbered(2415, 2));
}

// ---- Positions from a chain file

// A position record: numbers, prices of levels 1..3 and quantity, further fields by name.
struct Position {
  // The member order matters: the tests fill this struct by position as number, prices, quantity
  // and extra fields, and leave lot and title to their defaults.
  std::string posNr;
  std::array<double, 3> preis{};
  double menge = 0;
  std::map<std::string, TFieldValue> fields = {};
  std::string losNr = "01";
  std::string titelNr = "1";
};

// Joins the two sides that the position tests compare: a table of position records on disk and a
// stream of layout records. WriteChain fills the table, LayOut carries its records into the
// stream, and ReadAt and Change work on a single record through the shared access object, whose
// current record is whatever was read or set last.
class PositionStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_.CreateDataFile("POS_Table");
    pos_ = std::make_unique<TVAccess>("DBPOS");
    pos_->SetDdfPath(dir_.Path());
    pos_->SetTableName("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
    stream_.NewStream();
  }

  // Writes the positions as a chain in this order; answers their physical positions.
  std::vector<uint32_t> WriteChain(const std::vector<Position>& rows) {
    // Works in two passes because a record's physical position is known only after its insert,
    // while each record needs the position of its successor. Every call makes a chain of its own
    // in the same table; it is not linked to chains written earlier.
    std::vector<uint32_t> at;
    for (const Position& row : rows) {
      // Without this, extra fields of the row before, such as a reduced rate, would stay in the
      // buffer and be stored with this row.
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string("P"));
      pos_->SetFieldValue("KOMMNR", std::string("4711      "));
      pos_->SetFieldValue("LOSNR", row.losNr);
      pos_->SetFieldValue("TITELNR", row.titelNr);
      pos_->SetFieldValue("POSNR", row.posNr);
      pos_->SetFieldValue("EM", std::string("Stk"));
      pos_->SetFieldValue("NACHTRAG", std::string("False"));
      for (int l = 0; l < 3; ++l)
        pos_->SetFieldValue("PREIS" + std::to_string(l + 1), row.preis[l]);
      pos_->SetFieldValue("MENGE01", row.menge);
      pos_->SetFieldValue("GESAMT", row.preis[0] * row.menge);
      // Comes after the defaults so that a row can replace them, for example the unit "Stk" by
      // "%".
      for (const auto& [name, value] : row.fields) pos_->SetFieldValue(name, value);
      EXPECT_EQ(pos_->Insert(), 0) << row.posNr;
      at.push_back(pos_->Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      // The record has to be current before its links are set and updated. For positions a, b, c
      // the links back are 0, a, b and the links on are b, c, 0, where 0 marks an end of the
      // chain.
      ReadAt(at[i]);
      pos_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      pos_->SetFieldValue("SELBST", int64_t(at[i]));
      pos_->SetFieldValue("NAECHST", int64_t(i + 1 == at.size() ? 0 : at[i + 1]));
      EXPECT_EQ(pos_->Update(), 0);
    }
    return at;
  }

  // The assertion leaves only this helper. After a failed read the caller runs on with whatever
  // the buffer holds, so later failures in the same test may only be consequences.
  void ReadAt(uint32_t at) {
    pos_->SetPosition(at);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  // Changes the table alone. The layout record in the stream keeps its old values, and several
  // tests rely on that difference.
  void Change(uint32_t at, const std::string& field, const TFieldValue& value) {
    ReadAt(at);
    pos_->SetFieldValue(field, value);
    ASSERT_EQ(pos_->Update(), 0);
  }

  // Works only for fields held as a double; for another type std::get throws instead of
  // converting.
  double Real(const std::string& field) const { return std::get<double>(pos_->FieldValue(field)); }

  // Appends the stream record of each chain record, as the layout worker does.
  void LayOut(const std::vector<uint32_t>& at, int quantityIndex = 0) {
    // Into an empty stream, chain record i goes as stream record i + 1. The chain position stored
    // with it is the physical position in the table, which later leads from the stream back to the
    // record.
    for (const uint32_t position : at) {
      ReadAt(position);
      TWKLayoutRecord r;
      r.pageKind = pkFirstPage;
      r.bandType = btPosition;
      r.page = 1;
      r.chainPosition = int32_t(position);
      r.losNr = QString::fromStdString(pos_->FieldText("LOSNR"));
      r.titelNr = QString::fromStdString(pos_->FieldText("TITELNR"));
      r.posNr = QString::fromStdString(pos_->FieldText("POSNR"));
      // Sets the normal totals, the reduced ones and the percentage flag from one calculation, so
      // the three always fit together.
      r.SetTotals(PositionLineTotals(*pos_, quantityIndex));
      ASSERT_TRUE(stream_.AddRecord(r));
    }
  }

  // Declared before the access object and therefore destroyed after it: the table is let go before
  // its folder disappears.
  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> pos_;
  TWKStreamController stream_;
};

TEST_F(PositionStreamTest, LineTotalsOfAPosition) {
  using F = std::map<std::string, TFieldValue>;
  struct Case {
    // The expected value lists normal totals, reduced totals and the percentage flag. A position
    // fills one of the two sets of totals or neither.
    const char* name;
    Position row;
    int quantityIndex;
    TWKLineTotals expected;
  };
  // In the first case 10.005 becomes 10.01 before it is multiplied by 3, giving 30.03. The
  // percentage case is 1234.5 x 7.5 / 100 = 92.5875, rounded to 92.59. Quantity index i reads the
  // field numbered i + 1, so index 8 takes the 4 from MENGE09 and not the 1 from MENGE01.
  const Case cases[] = {
      {"each level Round2(Round2(price) x quantity)",
       {"1", {10.005, 2, 3.333}, 3},
       0,
       {{30.03, 6, 9.99}, {}, false}},
      {"reduced rate",
       {"1", {10, 20, 30}, 2, F{{"MWST", int64_t(3)}}},
       0,
       {{}, {20, 40, 60}, false}},
      {"alternative position counts nothing",
       {"1", {10, 20, 30}, 2, F{{"STATDR", int64_t(3)}}},
       0,
       {}},
      {"lump sum counts",
       {"1", {10, 20, 30}, 2, F{{"STATDR", int64_t(5)}}},
       0,
       {{20, 40, 60}, {}, false}},
      {"supplement counts nothing",
       {"1", {10, 20, 30}, 2, F{{"NACHTRAG", std::string("True")}}},
       0,
       {}},
      {"percentage",
       {"1", {1234.5, 1000, 10}, 7.5, F{{"EM", std::string("%")}}},
       0,
       {{92.59, 75, 0.75}, {}, true}},
      {"quantity of partial invoice 8 (Menge09)",
       {"1", {10, 0, 0}, 1, F{{"MENGE09", 4.0}}},
       8,
       {{40, 0, 0}, {}, false}},
      {"quantity of partial invoice 9 (Menge10)",
       {"1", {10, 0, 0}, 1, F{{"MENGE10", 5.0}}},
       9,
       {{50, 0, 0}, {}, false}},
      {"quantity of partial invoice 40 (Menge41)",
       {"1", {10, 0, 0}, 1, F{{"MENGE41", 6.0}}},
       40,
       {{60, 0, 0}, {}, false}},
      // m: two decimals, 1.005 -> 1.01; kg: three, 1.005 stays.
      {"metres round to two decimals",
       {"1", {100, 0, 0}, 1.005, F{{"EM", std::string("m")}}},
       0,
       {{101, 0, 0}, {}, false}},
      {"kilograms keep three",
       {"1", {100, 0, 0}, 1.005, F{{"EM", std::string("kg")}}},
       0,
       {{100.5, 0, 0}, {}, false}},
  };
  // The cases live in the record buffer only and nothing is inserted: the line totals are worked
  // out from the current field values. Clearing first keeps one case's fields out of the next.
  for (const Case& c : cases) {
    pos_->Clear();
    pos_->SetFieldValue("EM", std::string("Stk"));
    pos_->SetFieldValue("NACHTRAG", std::string("False"));
    for (int l = 0; l < 3; ++l)
      pos_->SetFieldValue("PREIS" + std::to_string(l + 1), c.row.preis[l]);
    pos_->SetFieldValue("MENGE01", c.row.menge);
    for (const auto& [name, value] : c.row.fields) pos_->SetFieldValue(name, value);
    const TWKLineTotals got = PositionLineTotals(*pos_, c.quantityIndex);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(got.totals[i], c.expected.totals[i], 1e-9) << c.name << " level " << i + 1;
      EXPECT_NEAR(got.reducedTotals[i], c.expected.reducedTotals[i], 1e-9)
          << c.name << " level " << i + 1;
    }
    EXPECT_EQ(got.percent, c.expected.percent) << c.name;
  }
  // Valid quantity indexes are 0 to 40, matching the fields 01 to 41. The first value outside on
  // either side is refused with an exception instead of a zero total.
  EXPECT_THROW(PositionLineTotals(*pos_, 41), std::invalid_argument);
  EXPECT_THROW(PositionLineTotals(*pos_, -1), std::invalid_argument);
}

TEST_F(PositionStreamTest, UpdatePositionRecordRewritesTheFirstRecordOfThePosition) {
  const std::vector<uint32_t> at =
      WriteChain({{"10", {100, 0, 0}, 1}, {"20", {200, 0, 0}, 3, {{"EM", std::string("%")}}}});
  LayOut(at);
  // The second position continues on page 2.
  TWKLayoutRecord piece = stream_.ReadRecord(2);
  piece.bandType = btPositionContinued;
  piece.page = 2;
  piece.pieceOffset = 50;
  ASSERT_TRUE(stream_.AddRecord(piece));
  ASSERT_EQ(stream_.ReadRecord(2).percent, 1);
  EXPECT_DOUBLE_EQ(stream_.SumTotals(1), 100 + 6);

  // A position that is not in the stream: nothing changes.
  const std::vector<uint32_t> other = WriteChain({{"30", {1, 1, 1}, 1}});
  // This record is in the table but was never laid out, so no stream record carries its physical
  // position.
  ReadAt(other[0]);
  const TWKLayoutRecord before1 = stream_.ReadRecord(1), before2 = stream_.ReadRecord(2);
  EXPECT_FALSE(stream_.UpdatePositionRecord(*pos_, 1, 0));
  EXPECT_EQ(stream_.ReadRecord(1), before1);
  EXPECT_EQ(stream_.ReadRecord(2), before2);

  // "%" to "Stk" under a new number: the flag goes, the totals follow, the piece stays.
  ReadAt(at[1]);
  pos_->SetFieldValue("EM", std::string("Stk"));
  pos_->SetFieldValue("POSNR", std::string("21"));
  pos_->SetFieldValue("MWST", int64_t(3));
  EXPECT_TRUE(stream_.UpdatePositionRecord(*pos_, 3, 0));
  const TWKLayoutRecord after = stream_.ReadRecord(2);
  EXPECT_EQ(after.percent, 0);
  EXPECT_EQ(after.posNr, QStringLiteral("21"));
  EXPECT_EQ(after.totals, (std::array<double, 3>{}));
  // Without "%" the line is 200 x 3 = 600, and the rate set above moves it from the normal to the
  // reduced totals. The running sums must lose the old 6 and gain the 600.
  EXPECT_DOUBLE_EQ(after.reducedTotals[0], 600);
  EXPECT_EQ(after.chainPosition, before2.chainPosition);
  EXPECT_EQ(after.page, 1);
  // The continued piece keeps its old number and totals: only the position's own record is
  // rewritten.
  EXPECT_EQ(stream_.ReadRecord(3), piece);
  EXPECT_DOUBLE_EQ(stream_.SumTotals(1), 100);
  EXPECT_DOUBLE_EQ(stream_.SumReducedTotals(1), 600);
}

// The running sums against a walk over every record after a random series of edits: prices with
// fractions of a cent, quantities, the rate, units with "%", print states and supplements that
// stop a position counting, pieces on the next page and subtotals that never count, each position
// rewritten as the band's save does, and the document laid out anew now and then.
TEST_F(PositionStreamTest, TheSumsAfterRandomEditsAreThoseOfAWalkOverTheStream) {
  // The fixed seed repeats the same series on each run with one standard library. The distribution
  // is not specified bit for bit, so another library may produce other edits.
  std::mt19937 random(32);
  // Both ends are included, so pick(0, 6) has seven outcomes.
  const auto pick = [&](int from, int to) {
    return std::uniform_int_distribution(from, to)(random);
  };
  std::vector<Position> rows;
  for (int i = 1; i <= 40; ++i)
    rows.push_back(
        {std::to_string(i),
         {pick(-9999, 999999) / 1000.0, pick(0, 999999) / 1000.0, pick(0, 99999) / 100.0},
         pick(0, 99999) / 1000.0});
  const std::vector<uint32_t> at = WriteChain(rows);
  // Reads the table as it stands, so edits made so far are part of the new layout. Starting a new
  // stream first makes the running sums build up from zero again.
  const auto layOut = [&] {
    stream_.NewStream();
    for (size_t i = 0; i < at.size(); ++i) {
      LayOut({at[i]});
      TWKLayoutRecord extra = stream_.ReadLastRecord();
      // The extra records are copies with their totals left in, so counting one by mistake changes
      // the sum. Index 21 is divisible by both 3 and 7 and gets a continued piece; subtotals
      // follow 7, 14, 28 and 35.
      if (i % 3 == 0) {
        extra.bandType = btPositionContinued;
        ASSERT_TRUE(stream_.AddRecord(extra));
      } else if (i % 7 == 0) {
        extra.bandType = btSubtotal;
        extra.chainPosition = 0;
        ASSERT_TRUE(stream_.AddRecord(extra));
      }
    }
  };
  // The slow way to the same number: add the unrounded totals of the position records and round
  // once at the end. Rounding inside the loop would drop the fractions of a cent that the running
  // sums keep.
  const auto walk = [&](int level, bool reduced) {
    double sum = 0;
    for (int32_t n = 1; n <= stream_.RecordCount(); ++n) {
      const TWKLayoutRecord r = stream_.ReadRecord(n);
      if (r.bandType == btPosition)
        sum += (reduced ? r.reducedTotals : r.totals)[size_t(level - 1)];
    }
    return TControllKeys::Round2(sum);
  };
  const char* const units[] = {"Stk", "m", "%", "%h", ""};
  layOut();
  for (int edit = 1; edit <= 400; ++edit) {
    // Comes before the edit of that round, so the edit is applied to the fresh stream and the
    // comparison below covers both.
    if (edit % 100 == 0) layOut();
    const uint32_t position = at[size_t(pick(0, int(at.size()) - 1))];
    ReadAt(position);
    switch (pick(0, 6)) {
      case 0:
      case 1:
        pos_->SetFieldValue("PREIS" + std::to_string(pick(1, 3)), pick(-99999, 9999999) / 1000.0);
        break;
      case 2:
        pos_->SetFieldValue("MENGE01", pick(-999, 999999) / 1000.0);
        break;
      case 3:
        // Gives 1 or 3, and 3 is the reduced rate. The edit can thus move a whole line from one
        // set of sums to the other.
        pos_->SetFieldValue("MWST", int64_t(pick(0, 1) * 2 + 1));
        break;
      case 4:
        pos_->SetFieldValue("EM", std::string(units[pick(0, 4)]));
        break;
      case 5:
        pos_->SetFieldValue("STATDR", int64_t(pick(0, 7)));
        break;
      default:
        pos_->SetFieldValue("NACHTRAG", std::string(pick(0, 3) == 0 ? "True" : "False"));
    }
    ASSERT_EQ(pos_->Update(), 0);
    // Reads the saved record back, so the stream is updated from what the table holds and not from
    // what was left in the buffer.
    ReadAt(position);
    ASSERT_TRUE(stream_.UpdatePositionRecord(*pos_, 1, 0));
    for (int level = 1; level <= 3; ++level) {
      // Compared exactly and after each edit, so a drift in the running sums is reported at the
      // edit that caused it instead of at the end.
      ASSERT_EQ(stream_.SumTotals(level), walk(level, false)) << "edit " << edit;
      ASSERT_EQ(stream_.SumReducedTotals(level), walk(level, true)) << "edit " << edit;
    }
  }
  // Guards the comparison itself: if both ways answered zero throughout, the loop would pass
  // without having tested anything.
  EXPECT_NE(walk(1, false), 0);
  EXPECT_NE(walk(1, true), 0);
}

// Positions 1..5 of lot 01, title 1 with totals 10, 20, 40, 80 and a percentage position 9, cost
// parts NETTO2<L> x FAKTOR2<L> (material) on position 2 and 3.
class RangeTest : public PositionStreamTest {
 protected:
  // The base class must run first because it opens the table and starts the stream that are filled
  // here.
  void SetUp() override {
    PositionStreamTest::SetUp();
    using F = std::map<std::string, TFieldValue>;
    const F material2 = {{"NETTO21", 4.0},  {"FAKTOR21", 1.5}, {"NETTO22", 5.0},
                         {"FAKTOR22", 1.0}, {"NETTO23", 6.0},  {"FAKTOR23", 1.0}};
    const F material3 = {{"NETTO21", 2.0},  {"FAKTOR21", 1.0}, {"NETTO22", 2.0},
                         {"FAKTOR22", 1.0}, {"NETTO23", 2.0},  {"FAKTOR23", 1.0}};
    // Describes a percentage over positions 1 to 4 of lot 01, title 1: the VP fields hold the
    // start, the BP fields the end, and the last field the basis.
    F percent = {{"EM", std::string("%")},         {"VP_LOSNR", std::string("01")},
                 {"VP_TITELNR", std::string("1")}, {"VP_POSNR", std::string("1")},
                 {"BP_LOSNR", std::string("01")},  {"BP_TITELNR", std::string("1")},
                 {"BP_POSNR", std::string("4")},   {"VON_BIS_ART", std::string("@")}};
    // Position 9 stands between 2 and 3, so it lies inside its own range by order although its
    // number is higher. Position 5 with its 1000 lies just behind the range and would show at once
    // if a sum ran too far.
    at_ = WriteChain({{"1", {10, 11, 12}, 1},
                      {"2", {10, 11, 12}, 2, material2},
                      {"9", {555, 555, 555}, 10, percent},
                      {"3", {10, 11, 12}, 4, material3},
                      {"4", {10, 11, 12}, 8, {{"MWST", int64_t(3)}}},
                      {"5", {1000, 1000, 1000}, 1}});
    LayOut(at_);
  }

  std::array<double, 3> Sum(const char* from, const char* to, const char* filter,
                            const char* own = "9") {
    // The call below takes the end of the range before its start, so t stands in front of f. The
    // chain begins at the first record, and the third one is the percentage position.
    const QString f = QString::fromLatin1(from), t = QString::fromLatin1(to);
    const TWKChainBase chain{pos_.get(), at_[0], at_[2], nullptr};
    return stream_.SumRange(QStringLiteral("01"), QStringLiteral("01"), QString::fromLatin1(filter),
                            QString::fromLatin1(own), t, f, QStringLiteral("1"),
                            QStringLiteral("1"), chain);
  }

  std::vector<uint32_t> at_;
};

TEST_F(RangeTest, SumsOverTheStream) {
  struct Case {
    const char* from;
    const char* to;
    const char* filter;
    std::array<double, 3> expected;
  };
  // Level 1 adds 10 + 20 + 40 + 80 = 150, and the other levels are 11 and 12 times the quantity
  // sum of 15. The 80 comes from position 4 at the reduced rate, so the range adds both sets of
  // totals.
  const Case cases[] = {
      {"1", "4", "@", {150, 165, 180}},  // the percentage position itself left out
      {"1", "4", "", {150, 165, 180}},   // a blank
      {"2", "3", " ", {60, 66, 72}},
      {"7", "4", "@", {}},            // from absent
      {"4", "1", "@", {}},            // to before from
      {"4", "4", "@", {80, 88, 96}},  // from = to: that position, reduced rate included
      {"1", "4", "X", {}},            // an unknown basis
  };
  for (const Case& c : cases) {
    const std::array<double, 3> got = Sum(c.from, c.to, c.filter);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1e-9)
          << c.from << ".." << c.to << " '" << c.filter << "' level " << i + 1;
  }
  // Another own number: the percentage position (10 % of 555 at level 1) is in the range.
  EXPECT_NEAR(Sum("1", "4", "@", "8")[0], 150 + 55.5, 1e-9);
}

TEST_F(RangeTest, ACostBasisAnswersThePercentBaseOverTheChain) {
  // Cost parts are not in the layout records, so this basis has to read the table through the
  // chain passed along with the call.
  const std::array<double, 3> got = Sum("1", "4", "M");
  for (int level = 1; level <= 3; ++level) {
    calc::PercentRange range;
    range.vpLosNr = range.bpLosNr = QStringLiteral("01");
    range.vpTitelNr = range.bpTitelNr = QStringLiteral("1");
    range.vpPosNr = QStringLiteral("1");
    range.bpPosNr = QStringLiteral("4");
    range.kind = QLatin1Char('M');
    // A cursor is made for each level because the level is fixed when it is built. The material
    // basis at levels 2 and 3 is 5 x 2 + 2 x 4 = 18 and 6 x 2 + 2 x 4 = 20.
    calc::VAccessChainCursor cursor(*pos_, at_[0], at_[2], level);
    const double expected = calc::PercentBase(cursor, range);
    EXPECT_DOUBLE_EQ(got[size_t(level - 1)], expected) << level;
    EXPECT_GT(expected, 0) << level;
  }
  // 4 x 1.5 x 2 + 2 x 1 x 4 at level 1.
  EXPECT_NEAR(got[0], 12 + 8, 1e-9);
  // Without the chain a cost basis has nothing to value.
  const std::array<double, 3> none = stream_.SumRange(
      QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("M"), QStringLiteral("9"),
      QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
  EXPECT_EQ(none, (std::array<double, 3>{}));
}

TEST_F(RangeTest, RecalcPercentPositionsPricesFromTheRecordAsItIsNow) {
  // Since the run the percentage position's quantity and text changed and position 8 became a
  // unit position (it keeps its prices); position 7 is priced on the material basis.
  Change(at_[2], "MENGE01", 20.0);
  Change(at_[2], "POSBEZ1", std::string("Zuschlag"));
  // A second chain, laid out behind the six records already there: position 8 becomes stream
  // record 7 and position 7 becomes stream record 8.
  const std::vector<uint32_t> more = WriteChain({{"8", {7, 7, 7}, 1, {{"EM", std::string("%")}}},
                                                 {"7",
                                                  {0, 0, 0},
                                                  50,
                                                  {{"EM", std::string("%")},
                                                   {"VP_LOSNR", std::string("01")},
                                                   {"VP_TITELNR", std::string("1")},
                                                   {"VP_POSNR", std::string("1")},
                                                   {"BP_LOSNR", std::string("01")},
                                                   {"BP_TITELNR", std::string("1")},
                                                   {"BP_POSNR", std::string("2")},
                                                   {"VON_BIS_ART", std::string("M")}}}});
  LayOut(more);
  // Changed after the layout on purpose: the stream still marks position 8 as a percentage while
  // the table now says "Stk". The pass has to believe the table and leave the price at 7.
  Change(more[0], "EM", std::string("Stk"));

  // The answer 0 means that the whole pass went through; a record that cannot be read gives its
  // status instead.
  ASSERT_EQ(stream_.RecalcPercentPositions(*pos_, 0, at_[0]), 0);

  // Read again, because the pass works with the same access object and may leave another record
  // current. The new price is the base sum of 150, 165 and 180, while the text and quantity
  // changed since the layout must survive the rewrite.
  ReadAt(at_[2]);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 150);
  EXPECT_DOUBLE_EQ(Real("PREIS2"), 165);
  EXPECT_DOUBLE_EQ(Real("PREIS3"), 180);
  EXPECT_EQ(pos_->FieldText("POSBEZ1"), "Zuschlag");
  EXPECT_DOUBLE_EQ(Real("MENGE01"), 20);
  // 20 % of the new base.
  const TWKLayoutRecord percent = stream_.ReadRecord(3);
  // 150 x 20 / 100 = 30 and 180 x 20 / 100 = 36. With the quantity of 10 from the time of the
  // layout it would be 15 and 18.
  EXPECT_NEAR(percent.totals[0], 30, 1e-9);
  EXPECT_NEAR(percent.totals[2], 36, 1e-9);
  EXPECT_EQ(percent.percent, 1);

  ReadAt(more[0]);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 7);

  // The material basis over the chain, position 2 only: 4 x 1.5, 5 x 1 and 6 x 1, twice.
  ReadAt(more[1]);
  EXPECT_NEAR(Real("PREIS1"), 12, 1e-9);
  EXPECT_NEAR(Real("PREIS2"), 10, 1e-9);
  EXPECT_NEAR(Real("PREIS3"), 12, 1e-9);
  EXPECT_NEAR(stream_.ReadRecord(8).totals[0], 6, 1e-9);  // 50 % of 12

  // A record that can no longer be read ends the pass with its status.
  ReadAt(at_[2]);
  // Only the table loses the record. Stream record 3 still points to it, so the next pass runs
  // into a position that cannot be read.
  ASSERT_EQ(pos_->Delete(), 0);
  EXPECT_NE(stream_.RecalcPercentPositions(*pos_, 0, at_[0]), 0);
}

}  // namespace
}  // namespace editor
