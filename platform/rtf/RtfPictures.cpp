/*
 * Turns the words and bytes of a \pict group into a QImage, and an image back into such a group.
 * DecodePicture picks a decoder by the header's kind; the decoders answer a null image for input
 * they refuse, and DecodePicture then gives a white picture whose size comes from PictureSize.
 * Nothing is kept between calls, so the header has to be filled through PictureHeader::Set before
 * it is passed in.
 */
#include "RtfPictures.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <libwmf/api.h>
#include <libwmf/gd.h>

namespace rtf {
namespace {

constexpr int kMaxSide = 8192;  // pictures larger than this are shown empty
constexpr double kTwipsPerPixel = 15.0;

uint32_t Le32(const QByteArray& d, qsizetype at) {
  return qFromLittleEndian<uint32_t>(d.constData() + at);
}
uint16_t Le16(const QByteArray& d, qsizetype at) {
  return qFromLittleEndian<uint16_t>(d.constData() + at);
}

// The DIB behind a file header, read by Qt's BMP reader.
QImage DecodeDib(const QByteArray& dib) {
  // 16 bytes cover the bit count at offset 14; the longer reads below are covered because the
  // header size must fit in the data.
  if (dib.size() < 16) return {};
  const uint32_t headerSize = Le32(dib, 0);
  if (headerSize < 12 || headerSize > uint32_t(dib.size())) return {};
  // Bytes between the header and the pixels, needed for the pixel offset in the file header. An
  // 8-bit picture with a 40-byte header and no colour count has 256 * 4 = 1024 of them, so its
  // pixels start at 14 + 40 + 1024 = 1078.
  uint32_t palette = 0;
  if (headerSize >= 40) {
    const uint16_t bits = Le16(dib, 14);
    const uint32_t compression = Le32(dib, 16);
    const uint32_t used = dib.size() >= 36 ? Le32(dib, 32) : 0;
    palette = (used != 0 ? std::min<uint32_t>(used, 256) : (bits <= 8 ? 1u << bits : 0)) * 4;
    if (compression == 3 && headerSize == 40) palette += 12;  // the three colour masks
  } else {
    const uint16_t bits = Le16(dib, 10);
    palette = (bits <= 8 ? 1u << bits : 0) * 3;
  }
  QByteArray file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  qToLittleEndian<uint32_t>(uint32_t(14 + dib.size()), file.data() + 2);
  qToLittleEndian<uint32_t>(14 + headerSize + palette, file.data() + 10);
  file.append(dib);
  return QImage::fromData(file, "BMP");
}

// A device bitmap: rows top-down of widthBytes each.
QImage DecodeBitmap(const PictureHeader& h, const QByteArray& bits) {
  const int w = h.picw, ht = h.pich;
  if (w <= 0 || ht <= 0 || w > kMaxSide || ht > kMaxSide) return {};
  QImage::Format format;
  switch (h.bitsPixel) {
    case 1:
      format = QImage::Format_Mono;
      break;
    case 8:
      format = QImage::Format_Grayscale8;
      break;
    case 24:
      format = QImage::Format_BGR888;
      break;
    case 32:
      format = QImage::Format_RGB32;
      break;
    default:
      return {};
  }
  // The side limit keeps this product small: 8192 * 32 fits an int easily. Without a given width,
  // rows are padded to an even length: 3 pixels of 24 bits take 9 bytes, stride 10.
  const int rowBytes = (w * h.bitsPixel + 7) / 8;
  const int stride = h.widthBytes > 0 ? h.widthBytes : ((rowBytes + 1) / 2) * 2;
  // Every row must lie fully inside the data, padding included, or the copy below would read past
  // its end.
  if (stride < rowBytes || qsizetype(stride) * ht > bits.size()) return {};
  QImage image(w, ht, format);
  if (format == QImage::Format_Mono) image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Copied row by row because QImage aligns its rows to 4 bytes, which need not match the stride
  // of the data.
  for (int y = 0; y < ht; ++y)
    std::memcpy(image.scanLine(y), bits.constData() + qsizetype(y) * stride, size_t(rowBytes));
  return image;
}

}  // namespace

void PictureHeader::Set(const QByteArray& w, bool hasParam, int p) {
  // The kind words come before the hasParam test because they count with or without a number, as
  // in \wmetafile8. If several are given, the last one wins.
  if (w == "dibitmap")
    kind = Kind::kDib;
  else if (w == "wbitmap")
    kind = Kind::kBitmap;
  else if (w == "pngblip")
    kind = Kind::kPng;
  else if (w == "jpegblip")
    kind = Kind::kJpeg;
  else if (w == "wmetafile")
    kind = Kind::kMetafile;
  else if (w == "emfblip" || w == "macpict" || w == "pmmetafile")
    kind = Kind::kOther;
  else if (!hasParam)
    return;
  else if (w == "picw")
    picw = std::clamp(p, 0, 1 << 24);
  else if (w == "pich")
    pich = std::clamp(p, 0, 1 << 24);
  else if (w == "picwgoal")
    goalw = std::clamp(p, 0, 1 << 24);
  else if (w == "pichgoal")
    goalh = std::clamp(p, 0, 1 << 24);
  else if (w == "picscalex")
    scalex = std::clamp(p, 1, 1000);
  else if (w == "picscaley")
    scaley = std::clamp(p, 1, 1000);
  else if (w == "wbmbitspixel")
    bitsPixel = p;
  else if (w == "wbmwidthbytes")
    widthBytes = std::clamp(p, 0, 1 << 20);
}

QImage DecodePicture(const PictureHeader& header, const QByteArray& data) {
  QImage image;
  switch (header.kind) {
    case PictureHeader::Kind::kPng:
      image = QImage::fromData(data, "PNG");
      break;
    case PictureHeader::Kind::kJpeg:
      image = QImage::fromData(data, "JPEG");
      break;
    case PictureHeader::Kind::kDib:
      image = DecodeDib(data);
      break;
    case PictureHeader::Kind::kBitmap:
      image = DecodeBitmap(header, data);
      break;
    case PictureHeader::Kind::kMetafile:
      image = RenderMetafile(data);
      break;
    default:
      break;
  }
  if (!image.isNull() && image.width() <= kMaxSide && image.height() <= kMaxSide) return image;
  // The null image makes PictureSize go by the header alone. The sides are then held to 1..2000,
  // so a huge size in the header cannot demand a huge blank image.
  const QSizeF size = PictureSize(header, QImage());
  QImage empty(std::clamp(int(size.width()), 1, 2000), std::clamp(int(size.height()), 1, 2000),
               QImage::Format_RGB32);
  empty.fill(Qt::white);
  return empty;
}

QSizeF PictureSize(const PictureHeader& h, const QImage& image) {
  double w = 0, ht = 0;
  // The goal size counts only when both sides are given: 1440 twips are 96 pixels, and at 50
  // percent 48. Without image or goal, metafile sizes are converted from 0.01 mm, so 2540 also
  // gives 96.
  if (h.goalw > 0 && h.goalh > 0) {
    w = h.goalw / kTwipsPerPixel;
    ht = h.goalh / kTwipsPerPixel;
  } else if (!image.isNull()) {
    w = image.width();
    ht = image.height();
  } else if (h.kind == PictureHeader::Kind::kMetafile || h.kind == PictureHeader::Kind::kOther) {
    w = h.picw * 96.0 / 2540.0;
    ht = h.pich * 96.0 / 2540.0;
  } else {
    w = h.picw;
    ht = h.pich;
  }
  w = std::clamp(w * h.scalex / 100.0, 1.0, double(kMaxSide));
  ht = std::clamp(ht * h.scaley / 100.0, 1.0, double(kMaxSide));
  return {w, ht};
}

QImage RenderMetafile(const QByteArray& data) {
  if (data.size() < 18) return {};
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  const unsigned long flags =
      WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    // A failed creation can still leave an object behind, which has to be released here.
    if (api) wmf_api_destroy(api);
    return {};
  }
  QByteArray copy = data;  // the player reads through a non-const pointer
  QImage image;
  wmfD_Rect box;
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) ==
          wmf_E_None &&
      wmf_scan(api, 0, &box) == wmf_E_None) {
    unsigned int width = 0, height = 0;
    // The size is checked before playing, since the drawing surface is created from it.
    if (wmf_display_size(api, &width, &height, 96, 96) == wmf_E_None && width > 0 && height > 0 &&
        width <= unsigned(kMaxSide) && height <= unsigned(kMaxSide)) {
      // Drawn as PNG into our sink: an image kept by the library would outlive the player.
      wmf_gd_t* gd = WMF_GD_GetData(api);
      QByteArray png;
      gd->type = wmf_gd_png;
      gd->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
      gd->sink.context = &png;
      // The PNG may arrive in several pieces, so each is appended; returning the full length
      // reports that all of it was taken.
      gd->sink.function = [](void* context, char* buffer, int length) {
        static_cast<QByteArray*>(context)->append(buffer, length);
        return length;
      };
      gd->width = width;
      gd->height = height;
      gd->bbox = box;
      if (wmf_play(api, 0, &box) == wmf_E_None) image = QImage::fromData(png, "PNG");
    }
  }
  wmf_api_destroy(api);
  return image;
}

QByteArray DibitmapGroup(const QImage& source) {
  const QImage image = source.isNull() ? QImage() : source.convertToFormat(QImage::Format_RGB888);
  const int w = image.width(), h = image.height();
  // Rows of a DIB are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stride 16. A null
  // source has no rows, and the group then holds just the header.
  const int stride = ((w * 3) + 3) / 4 * 4;
  // Fields not set below stay zero, among them the compression, which means plain uncompressed
  // rows.
  QByteArray dib(40, '\0');
  qToLittleEndian<uint32_t>(40, dib.data());
  qToLittleEndian<int32_t>(w, dib.data() + 4);
  qToLittleEndian<int32_t>(h, dib.data() + 8);
  qToLittleEndian<uint16_t>(1, dib.data() + 12);
  qToLittleEndian<uint16_t>(24, dib.data() + 14);
  qToLittleEndian<uint32_t>(uint32_t(stride) * uint32_t(h), dib.data() + 20);
  // A positive height in the header means the bottom row is stored first.
  for (int y = h - 1; y >= 0; --y) {
    const uchar* line = image.constScanLine(y);
    QByteArray row(stride, '\0');
    for (int x = 0; x < w; ++x) {  // RGB to the bitmap's BGR
      row[x * 3] = char(line[x * 3 + 2]);
      row[x * 3 + 1] = char(line[x * 3 + 1]);
      row[x * 3 + 2] = char(line[x * 3]);
    }
    dib.append(row);
  }
  QByteArray out = "{\\pict\\dibitmap ";
  static const char kHex[] = "0123456789abcdef";
  QByteArray hex(dib.size() * 2, '\0');
  for (qsizetype i = 0; i < dib.size(); ++i) {
    hex[2 * i] = kHex[uchar(dib[i]) >> 4];
    hex[2 * i + 1] = kHex[uchar(dib[i]) & 15];
  }
  out.append(hex);
  out.append(" }");
  return out;
}

}  // namespace rtf
