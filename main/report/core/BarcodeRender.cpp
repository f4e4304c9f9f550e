#include "report/core/BarcodeRender.h"

#include <zint.h>

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "report/core/ReportFonts.h"
#include "report/core/TextHeight.h"

namespace print {

namespace {

constexpr double kTenthsPerPoint = 254.0 / 72.0;

// What the library is asked for: its symbology, the input as it takes it and its options.
struct Request {
  int symbology = 0;
  QByteArray data;
  int option2 = 0;
  int inputMode = UNICODE_MODE;
};

bool AllDigits(const QString& text) {
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool AllIn(const QString& text, ushort low, ushort high) {
  return std::all_of(text.begin(), text.end(),
                     [=](QChar c) { return c.unicode() >= low && c.unicode() <= high; });
}

// The characters of the basic Code 39 and Code 93 sets; the library would quietly take lower
// case as upper case there, which scans as another text.
bool BasicSet(const QString& text) {
  static const QString kOthers = QStringLiteral("-. $/+%");
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || kOthers.contains(c);
  });
}

// A GS1 text's data without its application identifiers in brackets or parentheses.
QString GS1Data(const QString& text) {
  QString data;
  bool inIdentifier = false;
  for (const QChar c : text) {
    if (c == u'[' || c == u'(') {
      inIdentifier = true;
    } else if (c == u']' || c == u')') {
      inIdentifier = false;
    } else if (!inIdentifier) {
      data += c;
    }
  }
  return data;
}

bool IsCodabarGuard(QChar c) {
  return c >= u'A' && c <= u'D';
}

std::optional<Request> Prepare(const TWKBarcode& element, const QString& text) {
  Request r;
  r.data = text.toUtf8();
  const int check = element.Checksum ? 1 : 0;
  switch (element.BarcodeType) {
    case TBarcodeType::Code_2_5_interleaved:
    case TBarcodeType::Code_2_5_industrial:
    case TBarcodeType::Code_2_5_matrix:
      r.symbology = element.BarcodeType == TBarcodeType::Code_2_5_interleaved ? BARCODE_C25INTER
                    : element.BarcodeType == TBarcodeType::Code_2_5_industrial
                        ? BARCODE_C25IND
                        : BARCODE_C25STANDARD;
      r.option2 = check;
      return r;
    case TBarcodeType::Code39:
      if (!BasicSet(text)) return std::nullopt;
      r.symbology = BARCODE_CODE39;
      r.option2 = check;
      return r;
    case TBarcodeType::Code39Extended:
      r.symbology = BARCODE_EXCODE39;
      r.option2 = check;
      return r;
    case TBarcodeType::Code128A:
      // The library picks the code set itself; the type limits the text to set A's characters.
      if (!AllIn(text, 0, 95)) return std::nullopt;
      r.symbology = BARCODE_CODE128;
      return r;
    case TBarcodeType::Code128B:
      if (!AllIn(text, 32, 127)) return std::nullopt;
      r.symbology = BARCODE_CODE128B;
      return r;
    case TBarcodeType::Code128C:
      if (!AllDigits(text) || text.size() % 2 != 0) return std::nullopt;
      r.symbology = BARCODE_CODE128;
      return r;
    case TBarcodeType::Code93:
      if (!BasicSet(text)) return std::nullopt;
      r.symbology = BARCODE_CODE93;
      return r;
    case TBarcodeType::Code93Extended:
      if (!AllIn(text, 0, 127)) return std::nullopt;
      r.symbology = BARCODE_CODE93;
      return r;
    case TBarcodeType::CodeMSI:
      r.symbology = BARCODE_MSI_PLESSEY;
      r.option2 = check;
      return r;
    case TBarcodeType::CodePostNet:
      r.symbology = BARCODE_POSTNET;
      return r;
    case TBarcodeType::CodeCodabar:
      // A field holds the data only: the start and stop characters are added when missing.
      if (!IsCodabarGuard(text.front()) && !IsCodabarGuard(text.back()))
        r.data = "A" + r.data + "A";
      r.symbology = BARCODE_CODABAR;
      r.option2 = check;
      return r;
    case TBarcodeType::CodeEAN8:
    case TBarcodeType::CodeEAN13: {
      // Without the check digit or with it (then verified); other lengths would make another
      // EAN symbol.
      const qsizetype length = element.BarcodeType == TBarcodeType::CodeEAN8 ? 7 : 12;
      if (!AllDigits(text) || (text.size() != length && text.size() != length + 1))
        return std::nullopt;
      r.symbology = text.size() == length ? BARCODE_EANX : BARCODE_EANX_CHK;
      return r;
    }
    case TBarcodeType::CodeUPC_A:
      if (!AllDigits(text) || (text.size() != 11 && text.size() != 12)) return std::nullopt;
      r.symbology = text.size() == 11 ? BARCODE_UPCA : BARCODE_UPCA_CHK;
      return r;
    case TBarcodeType::CodeUPC_E0:
    case TBarcodeType::CodeUPC_E1: {
      // Six digits take the type's number system; seven or eight (with the check digit) must
      // start with it.
      const QChar system = element.BarcodeType == TBarcodeType::CodeUPC_E0 ? u'0' : u'1';
      if (!AllDigits(text) || text.size() < 6 || text.size() > 8) return std::nullopt;
      if (text.size() == 6)
        r.data.prepend(char(system.unicode()));
      else if (text.front() != system)
        return std::nullopt;
      r.symbology = text.size() == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE;
      return r;
    }
    case TBarcodeType::CodeUPC_Supp2:
    case TBarcodeType::CodeUPC_Supp5: {
      const qsizetype length = element.BarcodeType == TBarcodeType::CodeUPC_Supp2 ? 2 : 5;
      if (!AllDigits(text) || text.size() != length) return std::nullopt;
      r.symbology = BARCODE_EANX;
      return r;
    }
    case TBarcodeType::CodeEAN128A:
    case TBarcodeType::CodeEAN128B:
    case TBarcodeType::CodeEAN128C: {
      const QString data = GS1Data(text);
      const bool fits = element.BarcodeType == TBarcodeType::CodeEAN128A   ? AllIn(data, 0, 95)
                        : element.BarcodeType == TBarcodeType::CodeEAN128B ? AllIn(data, 32, 127)
                                                                           : AllDigits(data);
      if (!fits) return std::nullopt;
      r.symbology = BARCODE_GS1_128;
      r.inputMode = GS1_MODE | (text.startsWith(u'(') ? GS1PARENS_MODE : 0);
      return r;
    }
  }
  return std::nullopt;
}

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

struct Bar {
  QRectF rect;  // in the library's units
  bool background = false;
};

struct Encoded {
  std::vector<Bar> bars;
  QRectF extent;
  QString text;  // the readable text the library gives (check digits included)
};

std::optional<Encoded> Encode(const Request& request) {
  const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return std::nullopt;
  symbol->symbology = request.symbology;
  symbol->option_2 = request.option2;
  symbol->input_mode = request.inputMode;
  // The readable text is drawn in the element's own font; the bars fill their box.
  symbol->show_hrt = 0;
  symbol->output_options = BARCODE_NO_QUIET_ZONES;
  symbol->warn_level = WARN_FAIL_ALL;
  const auto* data = reinterpret_cast<const unsigned char*>(request.data.constData());
  if (ZBarcode_Encode(symbol.get(), data, int(request.data.size())) >= ZINT_ERROR) return {};
  if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) return {};

  Encoded result;
  // The linear types give rectangles only (dots and hexagons belong to matrix symbols).
  for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    if (!(r->width > 0 && r->height > 0)) continue;
    const QRectF rect(r->x, r->y, r->width, r->height);
    // Colour 8 is white, every other one the bars' colour.
    result.bars.push_back({rect, r->colour == 8});
    result.extent = result.extent.isNull() ? rect : result.extent.united(rect);
  }
  if (result.bars.empty() || result.extent.width() <= 0 || result.extent.height() <= 0)
    return std::nullopt;
  result.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
  return result;
}

// The quarter turns of an angle, counter-clockwise, 0 to 3.
int QuarterTurns(double angle) {
  if (!std::isfinite(angle)) return 0;
  const double turns = std::fmod(std::round(angle / 90.0), 4.0);
  return int(turns < 0 ? turns + 4 : turns);
}

// Maps a rectangle of the upright frame (the bars' own axes) into the box turned by `turns`.
QRectF Turn(const QRectF& r, const QRectF& box, int turns) {
  const auto map = [&](QPointF p) {
    switch (turns) {
      case 1:
        return QPointF(box.left() + p.y(), box.bottom() - p.x());
      case 2:
        return QPointF(box.right() - p.x(), box.bottom() - p.y());
      case 3:
        return QPointF(box.right() - p.y(), box.top() + p.x());
      default:
        return QPointF(box.left() + p.x(), box.top() + p.y());
    }
  };
  return QRectF(map(r.topLeft()), map(r.bottomRight())).normalized();
}

QString TypeName(TBarcodeType type) {
  const std::string_view name = EnumIdentifiers(type)[size_t(type)];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

TAlignment TextAlignment(TBarcodeTextPosition position) {
  switch (position) {
    case TBarcodeTextPosition::btpTopLeft:
    case TBarcodeTextPosition::btpBottomLeft:
      return TAlignment::taLeftJustify;
    case TBarcodeTextPosition::btpTopRight:
    case TBarcodeTextPosition::btpBottomRight:
      return TAlignment::taRightJustify;
    default:
      return TAlignment::taCenter;
  }
}

bool TextOnTop(TBarcodeTextPosition position) {
  return position == TBarcodeTextPosition::btpTopLeft ||
         position == TBarcodeTextPosition::btpTopRight ||
         position == TBarcodeTextPosition::btpTopCenter;
}

TAlignment Mirrored(TAlignment alignment) {
  if (alignment == TAlignment::taLeftJustify) return TAlignment::taRightJustify;
  if (alignment == TAlignment::taRightJustify) return TAlignment::taLeftJustify;
  return alignment;
}

}  // namespace

std::vector<TPageItem> RenderBarcode(const TWKBarcode& element, const QString& text,
                                     const QRectF& box) {
  if (text.isEmpty() || !box.isValid()) return {};
  const std::optional<Request> request = Prepare(element, text);
  if (!request) return {};
  const std::optional<Encoded> symbol = Encode(*request);
  if (!symbol) return {};

  const int turns = QuarterTurns(element.Angle);
  const bool upright = turns % 2 == 0;
  // The frame along the bars' own axes.
  const double frameWidth = upright ? box.width() : box.height();
  const double frameHeight = upright ? box.height() : box.width();

  // The readable text stands upright beside the bars, so it is drawn at no turn and half a turn
  // only; at a quarter turn the bars print alone.
  const TBarcodeTextShow show = upright ? element.ShowText : TBarcodeTextShow::btsNone;
  const TPageFont font = PageFont(element.TextFont);
  const double lineHeight = TextHeight(QStringLiteral("X"), PageQFont(font), 0) * kTenthsPerPoint;
  const QString code = symbol->text.isEmpty() ? text : symbol->text;
  struct Line {
    QString text;
    bool top;
  };
  std::vector<Line> lines;
  const bool top = TextOnTop(element.TextPosition);
  if (show == TBarcodeTextShow::btsCode || show == TBarcodeTextShow::btsBoth)
    lines.push_back({code, top});
  if (show == TBarcodeTextShow::btsType || show == TBarcodeTextShow::btsBoth)
    lines.push_back(
        {TypeName(element.BarcodeType), show == TBarcodeTextShow::btsBoth ? !top : top});

  const auto linesAt = [&](bool atTop) {
    return double(
        std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.top == atTop; }));
  };
  const double above = linesAt(true) * lineHeight;
  const double below = linesAt(false) * lineHeight;
  double barsHeight = frameHeight - above - below;
  // A box too low for the text prints the bars alone.
  if (barsHeight <= 0) {
    lines.clear();
    barsHeight = frameHeight;
  }
  const double barsTop = lines.empty() ? 0 : above;
  if (element.BarHeight > 0) barsHeight = std::min(barsHeight, element.BarHeight * 10);
  const double barsWidth =
      element.BarWidth > 0 ? std::min(frameWidth, element.BarWidth * 10) : frameWidth;

  std::vector<TPageItem> items;
  items.reserve(symbol->bars.size() + lines.size());
  const double sx = barsWidth / symbol->extent.width();
  const double sy = barsHeight / symbol->extent.height();
  for (const Bar& bar : symbol->bars) {
    const QRectF upright((bar.rect.left() - symbol->extent.left()) * sx,
                         barsTop + (bar.rect.top() - symbol->extent.top()) * sy,
                         bar.rect.width() * sx, bar.rect.height() * sy);
    TPageItem item;
    item.kind = TPageItemKind::Rectangle;
    item.rect = Turn(upright, box, turns);
    item.brushColor = bar.background ? kClWhite : kClBlack;
    item.penColor = kClNone;
    item.penWidth = 0;
    items.push_back(std::move(item));
  }
  double nextBelow = barsTop + barsHeight;
  for (const Line& line : lines) {
    const double y = line.top ? 0 : nextBelow;
    if (!line.top) nextBelow += lineHeight;
    TPageItem item;
    item.kind = TPageItemKind::Text;
    item.rect = Turn(QRectF(0, y, barsWidth, lineHeight), box, turns);
    item.text = line.text;
    item.font = font;
    item.alignment = TextAlignment(element.TextPosition);
    if (turns == 2) item.alignment = Mirrored(item.alignment);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace print
