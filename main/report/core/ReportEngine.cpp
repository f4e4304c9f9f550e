#include "report/core/ReportEngine.h"

#include <QDateTime>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "report/core/BarcodeRender.h"
#include "report/core/ReportEngineText.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKLabelRichText.h"

namespace print {

namespace {

constexpr double kEpsilon = 1e-6;
// Stored sizes are millimetres, the pages tenths of a millimetre.
constexpr double kTenthsPerMm = 10;
// Pen widths are stored in pixels of 96 dpi.
constexpr double kTenthsPerPixel96 = 254.0 / 96.0;
// Child bands naming each other in a circle end here.
constexpr int kMaxChildDepth = 16;

const QString kPageBreakMarker = QStringLiteral("^FF");

// An item of a band, relative to the band's top and the page's left edge.
struct TBandItem {
  TPageItem item;
  // A line of a stretching text: it may continue on the next page when the band does not fit.
  bool line = false;
  // System data are drawn when the band lands on its page (the page number may change).
  const TWKSysData* sysData = nullptr;
};

// The rest of a rich text after its page break marker, printed on the next page.
struct TTextRest {
  TWKRichText* element = nullptr;
  std::unique_ptr<QTextDocument> doc;
};

struct TRenderedBand {
  std::vector<TBandItem> items;
  // The printed height (stretched by its texts) and the part that cannot be split.
  double height = 0;
  double fixedHeight = 0;
  std::vector<TTextRest> rests;
};

// The text of a computed field the engine evaluates itself: a quoted literal.
QString LiteralValue(const QString& expression) {
  const QString e = expression.trimmed();
  if (e.size() < 2 || !e.startsWith(u'\'') || !e.endsWith(u'\'')) return {};
  QString value = e.mid(1, e.size() - 2);
  value.replace(QStringLiteral("''"), QStringLiteral("'"));
  return value;
}

bool HasLine(const std::vector<TBandItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const TBandItem& i) { return i.line; });
}

std::optional<QImage> LoadedPicture(const TWKPicture& picture) {
  if (picture.IsEmpty()) return std::nullopt;
  QImage image;
  if (!image.loadFromData(picture.data, picture.format.toLatin1().constData()) &&
      !image.loadFromData(picture.data))
    return std::nullopt;
  return image;
}

}  // namespace

class TReportEngine::Runner {
 public:
  Runner(TReportEngine& engine, TWKQuickRep& report) : engine_(engine), report_(report) {
    pageWidth_ = report.pageWidth * kTenthsPerMm;
    pageHeight_ = report.pageLength * kTenthsPerMm;
    if (report.orientation == TPrinterOrientation::poLandscape && pageWidth_ < pageHeight_)
      std::swap(pageWidth_, pageHeight_);
    left_ = report.leftMargin * kTenthsPerMm;
    top_ = report.topMargin * kTenthsPerMm;
    bottom_ = pageHeight_ - report.bottomMargin * kTenthsPerMm;
    bandWidth_ = pageWidth_ - left_ - report.rightMargin * kTenthsPerMm;
    started_ = QDateTime::currentDateTime();
  }

  TReportPages Run();

  double FreeSpace() const { return Limit() - y_; }
  double CurrentY() const { return y_; }
  void NewPage() {
    if (inPageChange_ > 0) return;
    Break(nullptr);
  }

 private:
  // ---- The band list at the moment of asking
  std::vector<TQRBand*> BandsOfType(TQRBandType type) const {
    std::vector<TQRBand*> bands;
    for (TQRBand* band : report_.Bands())
      if (band->BandType == type) bands.push_back(band);
    return bands;
  }
  TQRBand* FirstDetail() const {
    for (TQRBand* band : report_.Bands())
      if (band->BandType == TQRBandType::rbDetail) return band;
    return nullptr;
  }
  std::vector<TQRBand*> Children(const TQRBand& parent) const {
    std::vector<TQRBand*> children;
    for (TQRBand* band : report_.Bands())
      if (const auto* child = dynamic_cast<const TQRChildBand*>(band);
          child && child->ParentBand == &parent && band != &parent)
        children.push_back(band);
    return children;
  }
  double HeightWithChildren(const TQRBand& band, int depth) const {
    double height = band.size.height * kTenthsPerMm;
    if (depth < kMaxChildDepth)
      for (const TQRBand* child : Children(band)) height += HeightWithChildren(*child, depth + 1);
    return height;
  }
  // What the page footers in the list take at the page's bottom.
  double FooterSpace() const {
    double space = 0;
    for (const TQRBand* band : BandsOfType(TQRBandType::rbPageFooter))
      space += HeightWithChildren(*band, 0);
    return space;
  }
  double Limit() const { return bottom_ - FooterSpace(); }

  TReportPage& Page() { return pages_.pages.back(); }

  // ---- Pages
  void BeginPage(bool first);
  void EndPage(bool last);
  // Finishes the page, begins the next and tells the band that forced it.
  // continues: the band printed part of itself on the page it leaves.
  void Break(TQRBand* band, bool continues = false) {
    engine_.breakInsideBand_ = continues;
    EndPage(false);
    BeginPage(false);
    if (band && band->NewPageForced) band->NewPageForced(*band);
    engine_.breakInsideBand_ = false;
  }

  // ---- Bands
  // A band of the page's flow: breaks the page when it does not fit, splits stretching texts.
  void PrintFlow(TQRBand& band, int depth = 0);
  // A band at a fixed place (headers, overlays): never breaks the page; `advance` moves the
  // position below it.
  void PrintFixed(TQRBand& band, bool advance, int depth = 0);
  void PrintRest(TQRBand& band, TTextRest& rest);
  bool AskBeforePrint(TQRBand& band) {
    bool print = true;
    if (band.BeforePrint) band.BeforePrint(band, print);
    if (!print && band.AfterPrint) band.AfterPrint(band, false);
    return print;
  }
  void AfterPrint(TQRBand& band) {
    if (band.AfterPrint) band.AfterPrint(band, true);
  }
  // Puts the band's items on the page at the current position, continuing its stretching texts
  // on the following pages as far as they do not fit.
  void Emit(TQRBand& band, TRenderedBand& rendered);
  void Put(const std::vector<TBandItem>& items, double bandTop);

  // ---- Elements
  TRenderedBand Render(TQRBand& band);
  void RenderElement(TQRBand& band, TQRPrintable& element, TRenderedBand& out);
  void RenderText(const QString& text, const TLabelLook& look, const TQRSize& size, bool canWrap,
                  TRenderedBand& out) const;
  void RenderRichText(TQRBand& band, TWKRichText& element, std::unique_ptr<QTextDocument> doc,
                      double top, TRenderedBand& out);
  void RenderImage(const TWKImage& image, TRenderedBand& out) const;
  void RenderShape(const TWKShape& shape, TRenderedBand& out) const;
  std::optional<TPageItem> SysDataItem(const TWKSysData& element) const;
  const TWKFont& FontOf(const TLabelLook& look) const {
    return look.ParentFont ? reportFont_ : look.Font;
  }
  QRectF Box(const TQRSize& size) const {
    return QRectF(left_ + size.left * kTenthsPerMm, size.top * kTenthsPerMm,
                  size.width * kTenthsPerMm, size.height * kTenthsPerMm);
  }

  TReportEngine& engine_;
  TWKQuickRep& report_;
  // The report has no font of its own: texts with ParentFont take the default.
  const TWKFont reportFont_{};
  TReportPages pages_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double left_ = 0;
  double top_ = 0;
  double bottom_ = 0;
  double bandWidth_ = 0;
  QDateTime started_;
  // The position on the current page, tenths of a millimetre from its top.
  double y_ = 0;
  // Something besides the page's headers stands on it: a page break there is no empty page.
  bool bodyOnPage_ = false;
  // Inside the page events and the bands they print: no page break from there.
  int inPageChange_ = 0;
};

// ---- The run

TReportPages TReportEngine::Runner::Run() {
  pages_.title = report_.reportTitle;
  pages_.printerSettings = report_.PrinterSettings;
  pages_.font = PageFont(reportFont_);
  for (TQRBand* band : report_.Bands())
    for (TQRPrintable* element : band->Elements()) element->Prepare();

  bool printReport = true;
  if (report_.BeforePrint) report_.BeforePrint(report_, printReport);
  if (!printReport) return std::move(pages_);

  BeginPage(true);
  int records = 0;
  for (bool first = true;; first = false) {
    bool moreData = first;
    if (report_.OnNeedData)
      report_.OnNeedData(report_, moreData);
    else
      moreData = false;
    if (!moreData) break;
    ++engine_.detailNumber_;
    if (records++ == 0)
      for (TQRBand* header : BandsOfType(TQRBandType::rbGroupHeader)) PrintFlow(*header);
    if (TQRBand* detail = FirstDetail()) PrintFlow(*detail);
  }
  engine_.dataEnded_ = true;

  if (records > 0) {
    std::vector<TQRBand*> groups = BandsOfType(TQRBandType::rbGroupHeader);
    std::reverse(groups.begin(), groups.end());
    for (TQRBand* band : groups)
      if (const auto* group = dynamic_cast<const TQRGroup*>(band); group && group->FooterBand)
        PrintFlow(*group->FooterBand);
  }
  for (TQRBand* summary : BandsOfType(TQRBandType::rbSummary)) PrintFlow(*summary);
  EndPage(true);
  return std::move(pages_);
}

void TReportEngine::Runner::BeginPage(bool first) {
  ++inPageChange_;
  TReportPage page;
  page.width = pageWidth_;
  page.height = pageHeight_;
  pages_.pages.push_back(std::move(page));
  ++engine_.pageNumber_;
  y_ = top_;
  bodyOnPage_ = false;
  if (report_.OnStartPage) report_.OnStartPage(report_);
  for (TQRBand* overlay : BandsOfType(TQRBandType::rbOverlay)) PrintFixed(*overlay, false);
  if (!first || report_.FirstPageHeader)
    for (TQRBand* header : BandsOfType(TQRBandType::rbPageHeader)) PrintFixed(*header, true);
  --inPageChange_;
  if (first)
    for (TQRBand* title : BandsOfType(TQRBandType::rbTitle)) PrintFlow(*title);
  ++inPageChange_;
  for (TQRBand* header : BandsOfType(TQRBandType::rbColumnHeader)) PrintFixed(*header, true);
  --inPageChange_;
}

void TReportEngine::Runner::EndPage(bool last) {
  ++inPageChange_;
  if (report_.OnEndPage) report_.OnEndPage(report_);
  if (!last || report_.LastPageFooter) {
    struct Footer {
      TQRBand* band;
      TRenderedBand rendered;
    };
    std::vector<Footer> footers;
    const auto collect = [&](auto& self, TQRBand& band, int depth) -> void {
      if (!AskBeforePrint(band)) return;
      footers.push_back({&band, Render(band)});
      if (depth < kMaxChildDepth)
        for (TQRBand* child : Children(band)) self(self, *child, depth + 1);
    };
    for (TQRBand* footer : BandsOfType(TQRBandType::rbPageFooter)) collect(collect, *footer, 0);
    double height = 0;
    for (const Footer& footer : footers) height += footer.rendered.height;
    // Footers that do not fit under the last band go to the bottom of a page of their own.
    if (bottom_ - height < y_ - kEpsilon && bodyOnPage_) BeginPage(false);
    double at = bottom_ - height;
    for (const Footer& footer : footers) {
      Put(footer.rendered.items, at);
      at += footer.rendered.height;
    }
    for (Footer& footer : footers) AfterPrint(*footer.band);
  }
  --inPageChange_;
}

// ---- Bands

void TReportEngine::Runner::PrintFlow(TQRBand& band, int depth) {
  if (!AskBeforePrint(band)) return;
  TRenderedBand rendered = Render(band);
  if (bodyOnPage_ && (band.ForceNewPage || y_ + rendered.fixedHeight > Limit() + kEpsilon))
    Break(&band);
  Emit(band, rendered);
  for (TTextRest& rest : rendered.rests) PrintRest(band, rest);
  AfterPrint(band);
  if (depth < kMaxChildDepth)
    for (TQRBand* child : Children(band)) PrintFlow(*child, depth + 1);
}

void TReportEngine::Runner::PrintFixed(TQRBand& band, bool advance, int depth) {
  if (!AskBeforePrint(band)) return;
  const TRenderedBand rendered = Render(band);
  Put(rendered.items, y_);
  if (advance) y_ += rendered.height;
  AfterPrint(band);
  if (depth < kMaxChildDepth)
    for (TQRBand* child : Children(band)) PrintFixed(*child, advance, depth + 1);
}

// The text after a page break marker: on a new page at its current position; the band takes no
// room there of its own.
void TReportEngine::Runner::PrintRest(TQRBand& band, TTextRest& rest) {
  Break(&band, true);
  TRenderedBand rendered;
  RenderRichText(band, *rest.element, std::move(rest.doc), 0, rendered);
  Emit(band, rendered);
  for (TTextRest& next : rendered.rests) PrintRest(band, next);
}

void TReportEngine::Runner::Emit(TQRBand& band, TRenderedBand& rendered) {
  std::vector<TBandItem> items = std::move(rendered.items);
  // The band's part that went to earlier pages, from the band's top.
  double offset = 0;
  for (;;) {
    const double remaining = rendered.height - offset;
    const double cut = Limit() - y_ + offset;
    std::vector<TBandItem> stay, move;
    if (y_ + remaining > Limit() + kEpsilon)
      for (TBandItem& item : items)
        (item.line && item.item.rect.bottom() > cut + kEpsilon ? move : stay)
            .push_back(std::move(item));
    if (move.empty()) {
      Put(stay.empty() ? items : stay, y_ - offset);
      y_ += remaining;
      bodyOnPage_ = true;
      return;
    }
    // On a page without anything else the first line stays even when it is too high, so that
    // the text gets on.
    if (!bodyOnPage_ && !HasLine(stay)) {
      double first = move.front().item.rect.top();
      for (const TBandItem& item : move) first = std::min(first, item.item.rect.top());
      std::vector<TBandItem> later;
      for (TBandItem& item : move)
        (item.item.rect.top() <= first + kEpsilon ? stay : later).push_back(std::move(item));
      move = std::move(later);
      if (move.empty()) {
        Put(stay, y_ - offset);
        y_ += remaining;
        bodyOnPage_ = true;
        return;
      }
    }
    Put(stay, y_ - offset);
    bodyOnPage_ = true;
    double next = move.front().item.rect.top();
    for (const TBandItem& item : move) next = std::min(next, item.item.rect.top());
    Break(&band, true);
    offset = next;
    items = std::move(move);
  }
}

void TReportEngine::Runner::Put(const std::vector<TBandItem>& items, double bandTop) {
  for (const TBandItem& bandItem : items) {
    std::optional<TPageItem> item = bandItem.item;
    if (bandItem.sysData) item = SysDataItem(*bandItem.sysData);
    if (!item) continue;
    item->rect.translate(0, bandTop);
    Page().items.push_back(std::move(*item));
  }
}

// ---- Elements

TRenderedBand TReportEngine::Runner::Render(TQRBand& band) {
  TRenderedBand out;
  out.height = out.fixedHeight = band.size.height * kTenthsPerMm;
  if (band.color != kClWhite && band.color != kClNone) {
    TBandItem background;
    background.item.kind = TPageItemKind::Rectangle;
    background.item.rect = QRectF(left_, 0, bandWidth_, out.height);
    background.item.brushColor = band.color;
    background.item.penWidth = 0;
    out.items.push_back(std::move(background));
  }
  for (TQRPrintable* element : band.Elements()) RenderElement(band, *element, out);
  for (const TBandItem& item : out.items)
    if (!item.line) out.fixedHeight = std::max(out.fixedHeight, item.item.rect.bottom());
  out.fixedHeight = std::min(out.fixedHeight, out.height);
  return out;
}

void TReportEngine::Runner::RenderElement(TQRBand& band, TQRPrintable& element,
                                          TRenderedBand& out) {
  if (auto* label = dynamic_cast<TWKDBCustomLabel*>(&element)) {
    if (!label->Print()) return;
    QString value = label->Caption;
    if (label->OnPrint) label->OnPrint(*label, value);
    RenderText(value, label->look, label->size, true, out);
  } else if (auto* plain = dynamic_cast<TWKCustomLabel*>(&element)) {
    if (!plain->Print()) return;
    QString value = plain->Caption;
    if (plain->OnPrint) plain->OnPrint(*plain, value);
    RenderText(value, plain->look, plain->size, true, out);
  } else if (auto* expr = dynamic_cast<TWKCustomExpr*>(&element)) {
    QString value = LiteralValue(expr->Expression);
    if (expr->OnPrint) expr->OnPrint(*expr, value);
    RenderText(value, expr->look, expr->size, true, out);
  } else if (auto* rich = dynamic_cast<TWKRichText*>(&element)) {
    if (!rich->Visible) return;
    auto doc = std::make_unique<QTextDocument>();
    const TWKRichTextBuilt built = BuildRichText(*rich, *doc);
    if (!built.loaded) doc->setPlainText(rich->Lines.join(u'\n'));
    // The element's own text is in the element's font, a record's text one pixel larger; the
    // built text's own sizes and families stay.
    TWKFont font = FontOf(rich->look);
    if (built.loaded && rich->VAccess != nullptr) font.height -= 1;
    doc->setDefaultFont(ReportFont(font));
    NormalizeFonts(*doc);
    RenderRichText(band, *rich, std::move(doc), rich->size.top * kTenthsPerMm, out);
  } else if (auto* image = dynamic_cast<TWKImage*>(&element)) {
    RenderImage(*image, out);
  } else if (auto* shape = dynamic_cast<TWKShape*>(&element)) {
    RenderShape(*shape, out);
  } else if (auto* sysData = dynamic_cast<TWKSysData*>(&element)) {
    if (std::optional<TPageItem> item = SysDataItem(*sysData))
      out.items.push_back(TBandItem{std::move(*item), false, sysData});
  } else if (auto* barcode = dynamic_cast<TWKBarcode*>(&element)) {
    if (!barcode->Print()) return;
    for (TPageItem& item : RenderBarcode(*barcode, barcode->BarcodeText(), Box(barcode->size)))
      out.items.push_back(TBandItem{std::move(item)});
  }
}

void TReportEngine::Runner::RenderText(const QString& text, const TLabelLook& look,
                                       const TQRSize& size, bool canWrap,
                                       TRenderedBand& out) const {
  if (text.isEmpty()) return;
  const TWKFont& font = FontOf(look);
  QRectF box = Box(size);
  const bool stretch = canWrap && look.AutoStretch;
  // AutoSize: the width follows the text, unless the text stretches the band downwards.
  const bool autoWidth = look.AutoSize && !stretch;
  const bool wrap = canWrap && look.WordWrap && !autoWidth;
  const std::vector<TTextLine> lines =
      LayoutPlainText(text, ReportFont(font), wrap ? box.width() : 0);
  if (autoWidth) {
    double width = 0;
    for (const TTextLine& line : lines) width = std::max(width, line.width);
    // The edge the alignment holds stays where it is.
    if (look.Alignment == TAlignment::taRightJustify)
      box.setLeft(box.right() - width);
    else if (look.Alignment == TAlignment::taCenter)
      box = QRectF(box.center().x() - width / 2, box.top(), width, box.height());
    else
      box.setWidth(width);
  }
  if (look.AlignToBand) {
    const double width = box.width();
    switch (look.Alignment) {
      case TAlignment::taLeftJustify:
        box.moveLeft(left_);
        break;
      case TAlignment::taRightJustify:
        box.moveLeft(left_ + bandWidth_ - width);
        break;
      case TAlignment::taCenter:
        box.moveLeft(left_ + (bandWidth_ - width) / 2);
        break;
    }
  }
  const TPageFont pageFont = PageFont(font);
  double bottom = box.top();
  for (size_t i = 0; i < lines.size(); ++i) {
    const TTextLine& line = lines[i];
    // A text that does not stretch shows what starts inside its box (its first line always).
    if (!stretch && i > 0 && line.top >= box.height() - kEpsilon) break;
    bottom = box.top() + line.top + line.height;
    if (line.text.isEmpty()) continue;
    TBandItem item;
    item.item.kind = TPageItemKind::Text;
    item.item.rect = QRectF(box.left(), box.top() + line.top, box.width(), line.height);
    item.item.text = line.text;
    item.item.font = pageFont;
    item.item.alignment = look.Alignment;
    item.item.brushColor = look.Transparent ? kClNone : look.Color;
    item.line = stretch;
    out.items.push_back(std::move(item));
  }
  if (stretch) out.height = std::max(out.height, bottom);
}

void TReportEngine::Runner::RenderRichText(TQRBand& band, TWKRichText& element,
                                           std::unique_ptr<QTextDocument> doc, double top,
                                           TRenderedBand& out) {
  if (doc->isEmpty()) return;
  std::unique_ptr<QTextDocument> rest;
  const QTextCursor marker = doc->find(kPageBreakMarker, 0, QTextDocument::FindCaseSensitively);
  if (!marker.isNull()) {
    // A page break held back: the text waits for the sum that carries the break out.
    if (report_.BreakPending) return;
    rest.reset(doc->clone());
    QTextCursor head(rest.get());
    head.setPosition(marker.selectionEnd(), QTextCursor::KeepAnchor);
    head.removeSelectedText();
    QTextCursor tail(doc.get());
    tail.setPosition(marker.selectionEnd());
    tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    tail.removeSelectedText();
    for (QTextCursor found = doc->find(kPageBreakMarker, 0, QTextDocument::FindCaseSensitively);
         !found.isNull();
         found = doc->find(kPageBreakMarker, found, QTextDocument::FindCaseSensitively))
      found.insertText(QStringLiteral("   "));
    bool feed = true;
    if (band.BeforePrintFF) band.BeforePrintFF(band, feed);
    if (!feed) rest.reset();
  }
  const QRectF box = Box(element.size);
  const TWKFont& font = FontOf(element.look);
  const int32_t fill =
      element.look.Transparent || element.look.Color == kClWhite ? kClNone : element.look.Color;
  double bottom = top;
  for (TRichTextLine& line : LayoutRichText(*doc, box.width(), font.color)) {
    bottom = top + line.top + line.height;
    for (TPageItem& run : line.runs) {
      run.rect.translate(box.left(), top);
      run.brushColor = fill;
      out.items.push_back(TBandItem{std::move(run), true});
    }
  }
  out.height = std::max(out.height, bottom);
  if (rest) out.rests.push_back(TTextRest{&element, std::move(rest)});
}

void TReportEngine::Runner::RenderImage(const TWKImage& element, TRenderedBand& out) const {
  QRectF box = Box(element.size);
  if (element.Color != kClWhite && element.Color != kClNone) {
    TBandItem background;
    background.item.kind = TPageItemKind::Rectangle;
    background.item.rect = box;
    background.item.brushColor = element.Color;
    out.items.push_back(std::move(background));
  }
  const std::optional<QImage> image = LoadedPicture(element.Picture);
  if (!image || image->isNull()) return;
  // The picture's own size: its resolution, else that of the screen it was made on.
  const double dotsX = image->dotsPerMeterX() > 0 ? image->dotsPerMeterX() : 96 / 0.0254;
  const double dotsY = image->dotsPerMeterY() > 0 ? image->dotsPerMeterY() : 96 / 0.0254;
  const QSizeF natural(image->width() / dotsX * 10000, image->height() / dotsY * 10000);
  TBandItem item;
  item.item.kind = TPageItemKind::Image;
  if (element.Stretch) {
    item.item.rect = box;
    item.item.image = *image;
  } else {
    if (element.AutoSize) box.setSize(natural);
    QRectF placed(box.topLeft(), natural);
    if (element.Center) placed.moveCenter(box.center());
    // What lies outside the box is cut off.
    const QRectF visible = placed.intersected(box);
    if (visible.isEmpty()) return;
    const double sx = image->width() / natural.width();
    const double sy = image->height() / natural.height();
    const QRect source(
        qRound((visible.left() - placed.left()) * sx), qRound((visible.top() - placed.top()) * sy),
        std::max(1, qRound(visible.width() * sx)), std::max(1, qRound(visible.height() * sy)));
    item.item.rect = visible;
    item.item.image = source == image->rect() ? *image : image->copy(source);
  }
  out.items.push_back(std::move(item));
}

void TReportEngine::Runner::RenderShape(const TWKShape& shape, TRenderedBand& out) const {
  const QRectF box = Box(shape.size);
  const auto add = [&](TPageItemKind kind, const QRectF& rect, int32_t brush) {
    TBandItem item;
    item.item.kind = kind;
    item.item.rect = rect;
    item.item.brushColor = shape.brushStyle == TBrushStyle::bsClear ? kClNone : brush;
    item.item.penColor = shape.penStyle == TPenStyle::psClear ? kClNone : shape.penColor;
    item.item.penWidth = shape.penWidth * kTenthsPerPixel96;
    out.items.push_back(std::move(item));
  };
  const auto line = [&](double x1, double y1, double x2, double y2) {
    add(TPageItemKind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)), kClNone);
  };
  switch (shape.Shape) {
    case TQRShapeType::qrsRectangle:
      add(TPageItemKind::Rectangle, box, shape.brushColor);
      break;
    case TQRShapeType::qrsCircle:
      add(TPageItemKind::Ellipse, box, shape.brushColor);
      break;
    case TQRShapeType::qrsVertLine:
      line(box.center().x(), box.top(), box.center().x(), box.bottom());
      break;
    case TQRShapeType::qrsHorLine:
      line(box.left(), box.center().y(), box.right(), box.center().y());
      break;
    case TQRShapeType::qrsTopAndBottom:
      line(box.left(), box.top(), box.right(), box.top());
      line(box.left(), box.bottom(), box.right(), box.bottom());
      break;
    case TQRShapeType::qrsRightAndLeft:
      line(box.left(), box.top(), box.left(), box.bottom());
      line(box.right(), box.top(), box.right(), box.bottom());
      break;
  }
}

std::optional<TPageItem> TReportEngine::Runner::SysDataItem(const TWKSysData& element) const {
  if (IsPageFeed(element)) return std::nullopt;
  QString value;
  switch (element.Data) {
    case TQRSysDataType::qrsTime:
      value = started_.time().toString(QStringLiteral("hh:mm"));
      break;
    case TQRSysDataType::qrsDate:
      value = started_.date().toString(QStringLiteral("dd.MM.yyyy"));
      break;
    case TQRSysDataType::qrsDateTime:
      value = started_.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
      break;
    case TQRSysDataType::qrsPageNumber:
      value = QString::number(engine_.pageNumber_);
      break;
    case TQRSysDataType::qrsReportTitle:
      value = report_.reportTitle;
      break;
    case TQRSysDataType::qrsDetailCount:
    case TQRSysDataType::qrsDetailNo:
      value = QString::number(engine_.detailNumber_);
      break;
  }
  TRenderedBand rendered;
  RenderText(element.Text + value, element.look, element.size, false, rendered);
  if (rendered.items.empty()) return std::nullopt;
  return rendered.items.front().item;
}

// ---- The engine

TReportPages TReportEngine::Run(TWKQuickRep& report) {
  Runner runner(*this, report);
  dataEnded_ = false;
  pageNumber_ = 0;
  detailNumber_ = 0;
  runner_ = &runner;
  struct Reset {
    TReportEngine& engine;
    ~Reset() { engine.runner_ = nullptr; }
  } reset{*this};
  try {
    return runner.Run();
  } catch (...) {
    dataEnded_ = false;
    throw;
  }
}

bool TReportEngine::DataEnded() const {
  return dataEnded_;
}

bool TReportEngine::BreakInsideBand() const {
  return breakInsideBand_;
}

int TReportEngine::PageNumber() const {
  return pageNumber_;
}

int TReportEngine::DetailNumber() const {
  return detailNumber_;
}

double TReportEngine::FreeSpace() const {
  return runner_ ? runner_->FreeSpace() : 0;
}

double TReportEngine::CurrentY() const {
  return runner_ ? runner_->CurrentY() : 0;
}

void TReportEngine::NewPage() {
  if (runner_) runner_->NewPage();
}

}  // namespace print
