#include "report/core/ReportFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace print {

namespace {

// File: the magic, the version (16 bits), the number of blocks (32 bits), then each block as its
// length (32 bits) and its bytes as qCompress makes them. The blocks joined are the payload.
// Numbers are big-endian. A block holds at most kBlockSize payload bytes, so a damaged block
// never unpacks into more than a bounded amount of memory.
constexpr char kMagic[4] = {'W', 'R', 'R', '\x1A'};
constexpr quint16 kVersion = 1;
constexpr qsizetype kHeaderSize = 4 + 2 + 4;
constexpr qsizetype kBlockSize = 64 * 1024;
constexpr qsizetype kMaxPayload = qsizetype(512) * 1024 * 1024;
// qCompress of incompressible data adds a few bytes per block.
constexpr qsizetype kMaxBlockBytes = kBlockSize + 1024;
constexpr qsizetype kMaxFileSize = (kMaxPayload / kBlockSize) * (kMaxBlockBytes + 4) + kHeaderSize;
// A picture decodes into no more than this many bytes.
constexpr int kMaxImageMegabytes = 256;
// The smallest stored page and item, by which a count is checked against the bytes left.
constexpr qsizetype kMinPageBytes = 8 + 8 + 4;
constexpr qsizetype kMinFontBytes = 4 + 8 + 1 + 4;
constexpr qsizetype kMinItemBytes = 1 + 4 * 8 + 4 + kMinFontBytes + 1 + 4 + 4 + 8 + 1 + 4;
// Page units (tenths of a millimetre) and sizes beyond any paper are damage.
constexpr double kMaxCoordinate = 1e6;

const QString kNoReportFile = QStringLiteral("Die Datei ist keine Reportdatei.");
const QString kDamaged = QStringLiteral("Die Reportdatei ist beschädigt.");

// ---- Payload writing

class Writer {
 public:
  void U8(quint8 v) { bytes_.append(char(v)); }
  void U32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    bytes_.append(b, 4);
  }
  void I32(qint32 v) { U32(quint32(v)); }
  void F64(double v) {
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    bytes_.append(b, 8);
  }
  void Bytes(const QByteArray& v) {
    U32(quint32(v.size()));
    bytes_.append(v);
  }
  void String(const QString& v) { Bytes(v.toUtf8()); }
  const QByteArray& Result() const { return bytes_; }

 private:
  QByteArray bytes_;
};

void WriteFont(Writer& w, const TPageFont& font) {
  w.String(font.family);
  w.F64(font.pointSize);
  w.U8(font.style);
  w.I32(font.color);
}

// A picture as PNG with its pixel format, which PNG alone does not keep.
void WriteImage(Writer& w, const QImage& image) {
  if (image.isNull()) {
    w.U8(quint8(QImage::Format_Invalid));
    w.Bytes({});
    return;
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "PNG");
  writer.write(image);
  w.U8(quint8(image.format()));
  w.Bytes(png);
}

void WriteItem(Writer& w, const TPageItem& item) {
  w.U8(quint8(item.kind));
  w.F64(item.rect.x());
  w.F64(item.rect.y());
  w.F64(item.rect.width());
  w.F64(item.rect.height());
  w.String(item.text);
  WriteFont(w, item.font);
  w.U8(quint8(item.alignment));
  w.I32(item.brushColor);
  w.I32(item.penColor);
  w.F64(item.penWidth);
  WriteImage(w, item.image);
}

QByteArray Payload(const TReportPages& pages) {
  Writer w;
  w.String(pages.title);
  WriteFont(w, pages.font);
  w.U32(quint32(pages.pages.size()));
  for (const TReportPage& page : pages.pages) {
    w.F64(page.width);
    w.F64(page.height);
    w.U32(quint32(page.items.size()));
    for (const TPageItem& item : page.items) WriteItem(w, item);
  }
  return w.Result();
}

// ---- Payload reading: every read checks the bytes left; any failure marks the reader failed.

class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }
  qsizetype Left() const { return bytes_.size() - at_; }
  void Fail() { ok_ = false; }

  quint8 U8() {
    if (!Need(1)) return 0;
    return quint8(bytes_[at_++]);
  }
  quint32 U32() {
    if (!Need(4)) return 0;
    const quint32 v = qFromBigEndian<quint32>(bytes_.constData() + at_);
    at_ += 4;
    return v;
  }
  qint32 I32() { return qint32(U32()); }
  double F64() {
    if (!Need(8)) return 0;
    const quint64 bits = qFromBigEndian<quint64>(bytes_.constData() + at_);
    at_ += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A number within [low, high]; anything else (not finite included) is damage.
  double Number(double low, double high) {
    const double v = F64();
    if (!(v >= low && v <= high)) Fail();
    return ok_ ? v : 0;
  }
  QByteArray Bytes() {
    const quint32 size = U32();
    if (!ok_ || !Need(qsizetype(size))) return {};
    const QByteArray v = bytes_.mid(at_, qsizetype(size));
    at_ += qsizetype(size);
    return v;
  }
  QString String() { return QString::fromUtf8(Bytes()); }
  // A count of records of at least `minBytes` each that must fit into the bytes left.
  quint32 Count(qsizetype minBytes) {
    const quint32 n = U32();
    if (ok_ && qsizetype(n) > Left() / minBytes) Fail();
    return ok_ ? n : 0;
  }

 private:
  bool Need(qsizetype n) {
    if (!ok_ || n < 0 || n > Left()) ok_ = false;
    return ok_;
  }
  const QByteArray& bytes_;
  qsizetype at_ = 0;
  bool ok_ = true;
};

TPageFont ReadFont(Reader& r) {
  TPageFont font;
  font.family = r.String();
  font.pointSize = r.Number(0, 10000);
  font.style = r.U8();
  if (font.style > (fsBold | fsItalic | fsUnderline | fsStrikeOut)) r.Fail();
  font.color = r.I32();
  return font;
}

QImage ReadImage(Reader& r) {
  const quint8 format = r.U8();
  const QByteArray png = r.Bytes();
  if (!r.Ok()) return {};
  if (format == quint8(QImage::Format_Invalid)) {
    if (!png.isEmpty()) r.Fail();
    return {};
  }
  if (format >= quint8(QImage::NImageFormats)) {
    r.Fail();
    return {};
  }
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  // The picture's size comes from the file: it is checked before its pixels are unpacked.
  reader.setAllocationLimit(kMaxImageMegabytes);
  const QSize size = reader.size();
  const qint64 pixels = qint64(size.width()) * size.height();
  QImage image;
  if (size.isEmpty() || pixels > qint64(kMaxImageMegabytes) * 1024 * 1024 / 4 ||
      !reader.read(&image) || image.isNull()) {
    r.Fail();
    return {};
  }
  if (image.format() != QImage::Format(format)) image.convertTo(QImage::Format(format));
  if (image.isNull()) r.Fail();
  return image;
}

TPageItem ReadItem(Reader& r) {
  TPageItem item;
  const quint8 kind = r.U8();
  if (kind > quint8(TPageItemKind::Image)) r.Fail();
  item.kind = TPageItemKind(kind);
  const double x = r.Number(-kMaxCoordinate, kMaxCoordinate);
  const double y = r.Number(-kMaxCoordinate, kMaxCoordinate);
  const double width = r.Number(-kMaxCoordinate, kMaxCoordinate);
  const double height = r.Number(-kMaxCoordinate, kMaxCoordinate);
  item.rect = QRectF(x, y, width, height);
  item.text = r.String();
  item.font = ReadFont(r);
  const quint8 alignment = r.U8();
  if (alignment > quint8(TAlignment::taCenter)) r.Fail();
  item.alignment = TAlignment(alignment);
  item.brushColor = r.I32();
  item.penColor = r.I32();
  item.penWidth = r.Number(0, kMaxCoordinate);
  item.image = ReadImage(r);
  return item;
}

std::optional<TReportPages> ReadPayload(const QByteArray& payload) {
  Reader r(payload);
  TReportPages pages;
  pages.title = r.String();
  pages.font = ReadFont(r);
  const quint32 pageCount = r.Count(kMinPageBytes);
  pages.pages.reserve(pageCount);
  for (quint32 p = 0; p < pageCount && r.Ok(); ++p) {
    TReportPage page;
    page.width = r.Number(1, kMaxCoordinate);
    page.height = r.Number(1, kMaxCoordinate);
    const quint32 itemCount = r.Count(kMinItemBytes);
    page.items.reserve(itemCount);
    for (quint32 i = 0; i < itemCount && r.Ok(); ++i) page.items.push_back(ReadItem(r));
    pages.pages.push_back(std::move(page));
  }
  if (!r.Ok() || !r.AtEnd()) return std::nullopt;
  return pages;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

QByteArray EncodeReportFile(const TReportPages& pages) {
  const QByteArray payload = Payload(pages);
  // More than a reader takes is not written.
  if (payload.size() > kMaxPayload) return {};
  QByteArray file(kMagic, sizeof kMagic);
  char number[4];
  qToBigEndian(kVersion, number);
  file.append(number, 2);
  const qsizetype blocks = (payload.size() + kBlockSize - 1) / kBlockSize;
  qToBigEndian(quint32(blocks), number);
  file.append(number, 4);
  for (qsizetype at = 0; at < payload.size(); at += kBlockSize) {
    const QByteArray block = qCompress(payload.mid(at, kBlockSize));
    qToBigEndian(quint32(block.size()), number);
    file.append(number, 4);
    file.append(block);
  }
  return file;
}

std::optional<TReportPages> DecodeReportFile(const QByteArray& bytes, QString* error) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0) {
    SetError(error, kNoReportFile);
    return std::nullopt;
  }
  const quint16 version = qFromBigEndian<quint16>(bytes.constData() + 4);
  if (version != kVersion) {
    SetError(error, QStringLiteral("Die Reportdatei hat die unbekannte Version %1.").arg(version));
    return std::nullopt;
  }
  const quint32 blocks = qFromBigEndian<quint32>(bytes.constData() + 6);
  qsizetype at = kHeaderSize;
  QByteArray payload;
  bool ok = qsizetype(blocks) <= kMaxPayload / kBlockSize;
  for (quint32 b = 0; ok && b < blocks; ++b) {
    ok = bytes.size() - at >= 4;
    if (!ok) break;
    const qsizetype size = qFromBigEndian<quint32>(bytes.constData() + at);
    at += 4;
    // A block is its uncompressed size (32 bits) and the zlib stream: both are checked before
    // unpacking, and the result must be what the size said.
    ok = size > 4 && size <= kMaxBlockBytes && size <= bytes.size() - at;
    if (!ok) break;
    const qsizetype expected = qFromBigEndian<quint32>(bytes.constData() + at);
    ok = expected > 0 && expected <= kBlockSize;
    if (!ok) break;
    const QByteArray block =
        qUncompress(reinterpret_cast<const uchar*>(bytes.constData() + at), size);
    ok = block.size() == expected;
    at += size;
    payload.append(block);
  }
  std::optional<TReportPages> pages;
  if (ok && at == bytes.size()) pages = ReadPayload(payload);
  if (!pages) SetError(error, kDamaged);
  return pages;
}

bool SaveReportFile(const TReportPages& pages, const QString& fileName, QString* error) {
  const QByteArray bytes = EncodeReportFile(pages);
  QSaveFile file(fileName);
  if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
      !file.commit()) {
    SetError(error, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.")
                        .arg(QFileInfo(fileName).absoluteFilePath()));
    return false;
  }
  return true;
}

std::optional<TReportPages> LoadReportFile(const QString& fileName, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(error, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                        .arg(QFileInfo(fileName).absoluteFilePath()));
    return std::nullopt;
  }
  if (file.size() > kMaxFileSize) {
    SetError(error, kDamaged);
    return std::nullopt;
  }
  return DecodeReportFile(file.readAll(), error);
}

}  // namespace print
