// The pictures of RTF documents: the words of a \pict group and its data turned into an image.
// Device-independent bitmaps (\dibitmap), device bitmaps (\wbitmap), PNG, JPEG and Windows
// metafiles (\wmetafile, drawn by libwmf); other kinds and data that does not decode give the
// empty picture (white, of the picture's size).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace rtf {

struct PictureHeader {
  enum class Kind { kNone, kDib, kBitmap, kPng, kJpeg, kMetafile, kOther };
  Kind kind = Kind::kNone;
  int picw = 0, pich = 0;          // pixels (bitmaps) or 0.01 mm (metafiles)
  int goalw = 0, goalh = 0;        // twips
  int scalex = 100, scaley = 100;  // percent
  int bitsPixel = 1, widthBytes = 0;

  // One control word of the group.
  void Set(const QByteArray& word, bool hasParam, int param);
};

QImage DecodePicture(const PictureHeader& header, const QByteArray& data);

// The size shown, in pixels (96 dpi): the goal size scaled, else the picture's own.
QSizeF PictureSize(const PictureHeader& header, const QImage& image);

// A Windows metafile drawn into an image of its size; the null image when it does not play.
QImage RenderMetafile(const QByteArray& data);

// The group "{\pict\dibitmap <hex> }" of the image as a device-independent bitmap (header and
// 24-bit rows, bottom-up), the form inserted pictures take.
QByteArray DibitmapGroup(const QImage& image);

}  // namespace rtf
