/*
 * Checks that report pages survive being encoded and decoded, in memory and through a file on
 * disk, and that damaged input is refused with the right message. Sample supplies the intact pages
 * and builds the same values at each call, so the results of two calls compare equal. For damaged
 * input the bytes are laid down by hand: Append32, Append64 and AppendString feed Head, PageHead
 * and Item, whose results are joined in that order and wrapped by FileOf. Those cases do not use
 * the encoder, so a layout mistake shared by encoder and decoder would still show there.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

#include "report/core/ReportFile.h"

namespace print {
namespace {

QImage Picture(QImage::Format format) {
  // Seven pixels do not fill a 32-bit aligned scan line in the 1-bit and 8-bit formats, so those
  // rows end in padding that must not disturb the comparison.
  QImage image(7, 5, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(x * 30, y * 50, 200, 255 - x * 20));
  // The source has varying colour and alpha (255 down to 135 from left to right); what the target
  // format cannot hold is lost here, before encoding, so the round trip itself must be lossless.
  return image.convertToFormat(format);
}

// Two pages with an item of every kind, every field off its default.
TReportPages Sample() {
  TReportPages pages;
  pages.title = QStringLiteral("Rechnung 4711 für Müller");
  pages.font = TPageFont{QStringLiteral("Liberation Serif"), 11.5, fsItalic, 0x102030};
  TReportPage first;
  int n = 0;
  for (const TPageItemKind kind : {TPageItemKind::Text, TPageItemKind::Line,
                                   TPageItemKind::Rectangle, TPageItemKind::Ellipse}) {
    TPageItem item;
    item.kind = kind;
    // The fraction parts are exact in binary, so the rectangle can be compared for equality. The
    // second item, the line, gets height 0 to show that a flat rectangle is kept.
    item.rect = QRectF(100.25 + n, 200.5, 300.125, n == 1 ? 0 : 40.75);
    item.text = QStringLiteral("Grüße € %1").arg(n);
    item.font = TPageFont{QStringLiteral("Liberation Mono"), 8.25 + n,
                          uint8_t(fsBold | fsUnderline), 0x0000FF};
    // Gives 0, 1, 2, 0 over the four kinds, so each accepted alignment occurs; 3 is the first
    // value the damaged cases expect to be refused.
    item.alignment = TAlignment(n % 3);
    item.brushColor = n == 0 ? kClNone : 0x00FF00 + n;
    item.penColor = 0xFF0000 - n;
    item.penWidth = 2.5 * n;
    first.items.push_back(item);
    ++n;
  }
  // These six pictures follow the four drawn items, so they stand at indexes 4 to 9 of the first
  // page; the format check in the first test relies on that.
  for (const QImage::Format format :
       {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_Grayscale8, QImage::Format_Indexed8, QImage::Format_Mono}) {
    TPageItem item;
    item.kind = TPageItemKind::Image;
    item.rect = QRectF(10, 20, 30, 40);
    item.image = Picture(format);
    first.items.push_back(item);
  }
  TReportPage second;
  second.width = 2970;
  second.height = 2100;
  second.items.push_back(first.items.front());
  // One byte per character in UTF-8 makes 70000 bytes, more than the 65536 that FileOf puts into
  // one block.
  second.items.back().text = QString(70000, u'x');  // across compressed blocks
  TReportPage empty;
  // The last page keeps its default size and has no items, which covers an item count of zero
  // between or after filled pages.
  pages.pages = {first, second, empty};
  return pages;
}

TEST(ReportFileTest, PagesComeBackEqualWithEveryItemField) {
  const TReportPages pages = Sample();
  const QByteArray bytes = EncodeReportFile(pages);
  QString error;
  const std::optional<TReportPages> read = DecodeReportFile(bytes, &error);
  // Has to be an ASSERT: the lines below dereference the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(*read, pages);
  // Compares the pixel format by itself, so the check holds whatever the equality of items takes
  // into account. Starting at 4 skips the items without a picture.
  for (size_t i = 4; i < pages.pages[0].items.size(); ++i)
    EXPECT_EQ(read->pages[0].items[i].image.format(), pages.pages[0].items[i].image.format());
  // Compressed: the long text takes little room.
  EXPECT_LT(bytes.size(), 20000);

  // The smallest input: default title and font and no pages. It must give an empty value that is
  // present, not a refusal.
  const std::optional<TReportPages> none = DecodeReportFile(EncodeReportFile(TReportPages{}));
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, TReportPages{});
}

TEST(ReportFileTest, SavedFileLoadsAndReplacesAnOldOneOnlyWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Rechnung.WRR"));
  {
    // The inner scope closes the old file before the save, so its three bytes are on disk and no
    // open handle stands in the way of replacing it.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
  }
  QString error;
  ASSERT_TRUE(SaveReportFile(Sample(), path, &error)) << error.toStdString();
  std::optional<TReportPages> read = LoadReportFile(path, &error);
  ASSERT_TRUE(read) << error.toStdString();
  EXPECT_EQ(*read, Sample());
  // The folder must hold just the target afterwards; a temporary file left over from saving would
  // appear in this list.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Rechnung.WRR"});

  // The subfolder does not exist, so saving must fail rather than create it, and loading the same
  // path must fail with its own message.
  const QString missingDir = dir.filePath(QStringLiteral("fehlt/Rechnung.WRR"));
  EXPECT_FALSE(SaveReportFile(Sample(), missingDir, &error));
  EXPECT_EQ(error,
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(missingDir));
  EXPECT_FALSE(LoadReportFile(missingDir, &error));
  EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(missingDir));
}

// ---- Damaged files, built the way the format lays them out.

void Append32(QByteArray& bytes, quint32 v) {
  char b[4];
  // Big-endian on every host: 5 becomes 00 00 00 05.
  qToBigEndian(v, b);
  bytes.append(b, 4);
}

void Append64(QByteArray& bytes, double v) {
  // Copies the bit pattern instead of converting the value, so a NaN also reaches the file
  // unchanged. For example 10.0 is written as 40 24 followed by six zero bytes.
  quint64 bits;
  std::memcpy(&bits, &v, sizeof bits);
  char b[8];
  qToBigEndian(bits, b);
  bytes.append(b, 8);
}

void AppendString(QByteArray& bytes, const QByteArray& utf8) {
  // The length counts UTF-8 bytes, not characters, and no terminator follows. "Titel" takes 4 + 5
  // bytes, and an empty string is just a zero count.
  Append32(bytes, quint32(utf8.size()));
  bytes.append(utf8);
}

void AppendFont(QByteArray& bytes) {
  AppendString(bytes, "Liberation Sans");
  Append64(bytes, 10);
  bytes.append(char(0));
  Append32(bytes, 0);
}

// A file around a payload: header and the payload in compressed blocks.
QByteArray FileOf(const QByteArray& payload) {
  // The length 6 must be given because the text contains a zero byte; without it the array would
  // end after the fourth byte. The last two bytes are the version, high byte first.
  QByteArray file("WRR\x1A\x00\x01", 6);
  const qsizetype block = 64 * 1024;
  // Rounds up: 65536 bytes need one block, 65537 need two, and an empty payload gives zero blocks
  // and a file of just the 10 header bytes.
  Append32(file, quint32((payload.size() + block - 1) / block));
  for (qsizetype at = 0; at < payload.size(); at += block) {
    const QByteArray compressed = qCompress(payload.mid(at, block));
    // This is the compressed size, including the four bytes with the unpacked length that
    // qCompress puts in front of its data.
    Append32(file, quint32(compressed.size()));
    file.append(compressed);
  }
  return file;
}

// Title, font, then `pages` pages: the start of every payload below.
QByteArray Head(quint32 pages) {
  QByteArray p;
  AppendString(p, "Titel");
  AppendFont(p);
  Append32(p, pages);
  return p;
}

QByteArray PageHead(quint32 items) {
  QByteArray p;
  Append64(p, 2100);
  Append64(p, 2970);
  Append32(p, items);
  return p;
}

// One item with the given kind, first coordinate, alignment and picture.
QByteArray Item(quint8 kind, double x, quint8 alignment, quint8 format, const QByteArray& png) {
  // The order of the appends is the layout the reader expects, so a field added to the format must
  // be added here at the same place. With alignment, format and picture at zero, zero and empty,
  // this is an item without a picture.
  QByteArray p;
  p.append(char(kind));
  Append64(p, x);
  for (int i = 0; i < 3; ++i) Append64(p, 10);
  AppendString(p, "Text");
  AppendFont(p);
  p.append(char(alignment));
  Append32(p, quint32(kClNone));
  Append32(p, 0);
  Append64(p, 0);
  p.append(char(format));
  AppendString(p, png);
  return p;
}

quint32 Crc32(const QByteArray& data) {
  quint32 crc = 0xFFFFFFFF;
  for (const char c : data) {
    // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which would
    // spoil the upper bits of the sum.
    crc ^= quint8(c);
    // Subtracting the low bit from 0 gives a mask of all ones or all zeros, so the polynomial is
    // applied exactly when the bit shifted out was 1.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A valid PNG of one pixel whose header claims the given size.
QByteArray PngClaiming(quint32 width, quint32 height) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The pixel's colour is left unset because just the PNG's structure and its header matter here.
  QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
  // Signature (8), chunk length (4), "IHDR" (4), then width and height.
  qToBigEndian(width, png.data() + 16);
  qToBigEndian(height, png.data() + 20);
  // The checksum covers the chunk type and its 13 data bytes, from offset 12, and stands at offset
  // 29. It must be renewed after the size is changed, or the picture could be refused for its
  // checksum and the size limit would go untested.
  qToBigEndian(Crc32(png.mid(12, 4 + 13)), png.data() + 12 + 4 + 13);
  return png;
}

TEST(ReportFileTest, DamagedFilesAreRefusedWithTheirReason) {
  const QString notReport = QStringLiteral("Die Datei ist keine Reportdatei.");
  const QString damaged = QStringLiteral("Die Reportdatei ist beschädigt.");
  // This file must read, so that the refusals below come from the one thing each case changes and
  // not from a mistake in the helpers.
  const QByteArray good = FileOf(Head(1) + PageHead(1) + Item(0, 5, 0, 0, {}));
  ASSERT_TRUE(DecodeReportFile(good));

  QByteArray newer = good;
  // Byte 5 is the low byte of the version, so the file now says 2 and the message must name that
  // number.
  newer[5] = 2;
  QByteArray moreBlocks = good;
  // Bytes 6 to 9 hold the block count; the low byte goes from 1 to 2 while one block follows.
  moreBlocks[9] = 2;
  QByteArray bomb = good.left(10);  // a block that unpacks to more than its size says
  QByteArray big = qCompress(QByteArray(64 * 1024, 'x'));
  // Overwrites the unpacked length in front of qCompress's data, so 65536 bytes claim to be 10.
  // The block's own size field, added next, stays correct.
  qToBigEndian(quint32(10), big.data());
  Append32(bomb, quint32(big.size()));
  bomb.append(big);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    QByteArray bytes;
    QString error;
  };
  // Most payload cases go through FileOf, so their blocks unpack properly and the reader has to
  // notice the bad field itself. The huge counts must be measured against the bytes left before
  // room is reserved. The same goes for the picture: 100000 x 100000 pixels at four bytes each
  // would be 40 GB.
  const Case cases[] = {
      {"empty", QByteArray(), notReport},
      {"another file", QByteArray("\xFF\x0A\x00TFORM\x00\x30\x10", 11), notReport},
      {"newer version", newer, QStringLiteral("Die Reportdatei hat die unbekannte Version 2.")},
      {"trailing bytes", good + "x", damaged},
      {"more blocks than there are", moreBlocks, damaged},
      {"a block larger than it says", bomb, damaged},
      {"block count past any file", FileOf({}).left(6) + "\xFF\xFF\xFF\xFF", damaged},
      {"page count past the bytes", FileOf(Head(0xFFFFFFFF)), damaged},
      {"item count past the bytes", FileOf(Head(1) + PageHead(0x7FFFFFFF)), damaged},
      {"string past the bytes", FileOf(QByteArray("\x7F\xFF\xFF\xFF", 4) + "Titel"), damaged},
      {"unknown item kind", FileOf(Head(1) + PageHead(1) + Item(9, 5, 0, 0, {})), damaged},
      {"unknown alignment", FileOf(Head(1) + PageHead(1) + Item(0, 5, 3, 0, {})), damaged},
      {"coordinate not a number", FileOf(Head(1) + PageHead(1) + Item(0, nan, 0, 0, {})), damaged},
      {"coordinate past any paper", FileOf(Head(1) + PageHead(1) + Item(0, 1e300, 0, 0, {})),
       damaged},
      {"picture that is no PNG",
       FileOf(Head(1) + PageHead(1) + Item(4, 5, 0, QImage::Format_RGB32, "GIF89a")), damaged},
      {"picture of 100000 x 100000 pixels",
       FileOf(Head(1) + PageHead(1) +
              Item(4, 5, 0, QImage::Format_RGB32, PngClaiming(100000, 100000))),
       damaged},
      {"unknown pixel format",
       FileOf(Head(1) + PageHead(1) + Item(4, 5, 0, 200, PngClaiming(1, 1))), damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh string for each case, so that a message left by the case before cannot satisfy the
    // comparison.
    QString error;
    EXPECT_FALSE(DecodeReportFile(c.bytes, &error));
    EXPECT_EQ(error, c.error);
  }
  // The picture that claims its true size reads.
  EXPECT_TRUE(DecodeReportFile(
      FileOf(Head(1) + PageHead(1) + Item(4, 5, 0, QImage::Format_RGB32, PngClaiming(1, 1)))));
}

TEST(ReportFileTest, EveryCutOfAFileIsRefused) {
  const QByteArray bytes = EncodeReportFile(Sample());
  // Starts with the empty file and stops one byte short of the whole. The first test keeps this
  // file under 20000 bytes, which bounds the number of decodes; ASSERT ends the loop at the first
  // cut that reads.
  for (qsizetype size = 0; size < bytes.size(); ++size)
    ASSERT_FALSE(DecodeReportFile(bytes.left(size))) << size;
}

// The fuzz target's corpus: samples of what the reader must take and refuse. Written into the
// folder named by WERKORA_REPORT_FILE_CORPUS (main/report/fuzz/corpus/report_file).
TEST(ReportFileTest, CorpusSamplesReadAsIntended) {
  TReportPages text;
  text.title = QStringLiteral("Liste");
  // The first page stays empty, so the text item has to be found behind a page with no items.
  text.pages.resize(2);
  text.pages[1].items.push_back(Sample().pages[0].items[0]);
  const QByteArray every = EncodeReportFile(Sample());
  QByteArray newer = every;
  newer[5] = 7;
  const struct {
    const char* name;
    QByteArray bytes;
    bool reads;
  } samples[] = {
      {"every_kind.WRR", every, true},
      {"no_pages.WRR", EncodeReportFile(TReportPages{}), true},
      {"two_pages_text.WRR", EncodeReportFile(text), true},
      {"cut.WRR", every.left(every.size() / 2), false},
      {"newer_version.WRR", newer, false},
  };
  // Empty when the variable is unset: the samples are then checked but nothing is written, as in
  // an ordinary test run.
  const QString folder = qEnvironmentVariable("WERKORA_REPORT_FILE_CORPUS");
  for (const auto& sample : samples) {
    EXPECT_EQ(DecodeReportFile(sample.bytes).has_value(), sample.reads) << sample.name;
    if (folder.isEmpty()) continue;
    QFile file(QDir(folder).filePath(QString::fromLatin1(sample.name)));
    // WriteOnly truncates, so a new run replaces the former samples. The folder itself must
    // already exist, since QFile does not create it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sample.bytes);
  }
}

}  // namespace
}  // namespace print
