/*
 * Replays recorded page items on a QPainter and builds PDF and lp output on top of that.
 * PaintReportPage scales the painter to page units and draws the items in list order, later ones
 * over earlier ones. WriteReportPdf calls it for each page; PrintPagesThroughLp writes such a PDF
 * into a temporary folder and passes the jobs planned for it to RunLpJobs.
 */
#include "report/core/ReportPainter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>

#include "report/core/DocPrinterSetup.h"
#include "report/core/ReportFonts.h"

namespace print {

namespace {

// The painter draws in tenths of a millimetre; a font's point size is taken at the device's
// resolution before the painter's scale applies, so it is given as the size that comes out at
// the recorded points on the page.
QFont DrawFont(const TPageFont& recorded, const QPaintDevice* device) {
  QFont font = PageQFont(recorded);
  const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
  // At 96 dpi, 10 points become 26.46, which the device turns into 35.28 units; as tenths of a
  // millimetre that is 3.528 mm, the height of 10 points on paper.
  font.setPointSizeF(recorded.pointSize * 254.0 / dpi);
  // Hinting at the small sizes of the page units would shift the glyphs off their measured places.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QPen ItemPen(const TPageItem& item) {
  // A QPen of width 0 is cosmetic and would still draw a one-pixel line, so a missing outline
  // needs Qt::NoPen.
  if (item.penWidth <= 0 || item.penColor == kClNone) return Qt::NoPen;
  QPen pen(ReportColor(item.penColor), item.penWidth);
  // Flat caps end a line exactly at its recorded corners; Qt's default square cap would lengthen
  // it by half the pen width at each end.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush ItemBrush(const TPageItem& item) {
  return item.brushColor == kClNone ? QBrush(Qt::NoBrush) : QBrush(ReportColor(item.brushColor));
}

// A shape's outline lies inside its bounds.
QRectF Outlined(const QRectF& bounds, double penWidth) {
  // Half of each side caps the inset: a pen of 10 on a shape 6 wide moves the edges in by 3, so
  // the rectangle shrinks to nothing instead of turning inside out.
  const double half = std::min({penWidth / 2, bounds.width() / 2, bounds.height() / 2});
  return penWidth > 0 ? bounds.adjusted(half, half, -half, -half) : bounds;
}

Qt::Alignment HorizontalFlag(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight;
    case TAlignment::taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

void PaintText(QPainter& painter, const TPageItem& item) {
  // The fill comes before the early return, so a text item without text still paints its
  // background.
  if (item.brushColor != kClNone) painter.fillRect(item.rect, ItemBrush(item));
  if (item.text.isEmpty() || !(item.font.pointSize > 0)) return;
  painter.setFont(DrawFont(item.font, painter.device()));
  painter.setPen(ReportColor(item.font.color));
  // One line from the box's top, placed by the alignment and never wrapped or cut.
  const QRectF line(item.rect.left(), item.rect.top(), item.rect.width(),
                    std::max(item.rect.height(), 1.0));
  painter.drawText(
      line,
      int(HorizontalFlag(item.alignment)) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
      item.text);
}

void PaintItem(QPainter& painter, const TPageItem& item) {
  switch (item.kind) {
    case TPageItemKind::Text:
      PaintText(painter, item);
      break;
    case TPageItemKind::Line:
      painter.setPen(ItemPen(item));
      painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
      break;
    case TPageItemKind::Rectangle:
      painter.setPen(ItemPen(item));
      painter.setBrush(ItemBrush(item));
      painter.drawRect(Outlined(item.rect, painter.pen().widthF()));
      break;
    case TPageItemKind::Ellipse:
      painter.setPen(ItemPen(item));
      painter.setBrush(ItemBrush(item));
      painter.drawEllipse(Outlined(item.rect, painter.pen().widthF()));
      break;
    case TPageItemKind::Image:
      if (!item.image.isNull()) painter.drawImage(item.rect, item.image);
      break;
  }
}

QPageLayout PageLayout(const TReportPage& page) {
  // QPageSize takes the upright sheet in millimetres and the orientation turns it: a page of 2970
  // by 2100 becomes 210 by 297 mm, landscape. The zero margins let the writer's width and height
  // span the whole paper.
  const bool landscape = page.width > page.height;
  const QSizeF portrait(std::min(page.width, page.height) / 10,
                        std::max(page.width, page.height) / 10);
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QString WriteError(const QString& fileName) {
  return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.")
      .arg(QFileInfo(fileName).absoluteFilePath());
}

}  // namespace

void PaintReportPage(QPainter& painter, const TReportPage& page, const QRectF& target) {
  if (!(page.width > 0 && page.height > 0) || target.isEmpty()) return;
  // The smaller ratio fits both directions: a 2100 by 2970 page in a 1050 by 1000 target is scaled
  // by 0.337, not 0.5, and leaves room free on the right.
  const double scale = std::min(target.width() / page.width, target.height() / page.height);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(scale, scale);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  for (const TPageItem& item : page.items) PaintItem(painter, item);
  painter.restore();
}

bool WriteReportPdf(const TReportPages& pages, const QString& fileName, QString* error) {
  // The file is written beside its name and takes the name only when complete.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = WriteError(fileName);
    return false;
  }
  // A PDF has at least one page: a report without pages gives an empty sheet.
  static const TReportPage kEmptyPage;
  const TReportPage& first = pages.pages.empty() ? kEmptyPage : pages.pages.front();
  bool written = false;
  {
    // This inner scope destroys the painter and then the writer before the file is checked and
    // committed below.
    QPdfWriter writer(&file);
    writer.setTitle(pages.title);
    writer.setCreator(QStringLiteral("Werkora"));
    writer.setPageLayout(PageLayout(first));
    QPainter painter;
    if (painter.begin(&writer)) {
      written = true;
      for (size_t i = 0; i < std::max<size_t>(pages.pages.size(), 1); ++i) {
        const TReportPage& page = pages.pages.empty() ? kEmptyPage : pages.pages[i];
        if (i > 0) {
          // The layout has to be set before newPage, which starts the next sheet with it; the size
          // passed to PaintReportPage is therefore read again for each page.
          writer.setPageLayout(PageLayout(page));
          written = writer.newPage() && written;
        }
        PaintReportPage(painter, page, QRectF(0, 0, writer.width(), writer.height()));
      }
      // end() stands first so that it runs even after a failed page; with the operands swapped, &&
      // would skip it.
      written = painter.end() && written;
    }
  }
  if (!written || file.error() != QFileDevice::NoError || !file.commit()) {
    file.cancelWriting();
    if (error) *error = WriteError(fileName);
    return false;
  }
  return true;
}

TReportPages PagesInRange(const TReportPages& pages, int first, int last) {
  TReportPages range = pages;
  range.pages.clear();
  const int count = int(pages.pages.size());
  // Of 5 pages, 0 to 3 gives pages 1 to 3, and 4 to 9 gives 4 and 5. A range outside the pages or
  // with first above last yields none, but title, font and printer settings stay.
  for (int n = std::max(1, first); n <= std::min(count, last); ++n)
    range.pages.push_back(pages.pages[size_t(n - 1)]);
  return range;
}

bool PrintPagesThroughLp(
    const TReportPages& pages,
    const std::function<std::vector<QStringList>(const QString& file, int pageCount)>& plan,
    QString* error) {
  // The folder and its PDF are deleted when `dir` goes out of scope, so it must stay alive until
  // RunLpJobs has returned.
  QTemporaryDir dir;
  if (!dir.isValid()) {
    if (error)
      *error = QStringLiteral("Der Druck kann nicht vorbereitet werden: kein temporärer Ordner.");
    return false;
  }
  const QString file = dir.filePath(QStringLiteral("Druck.pdf"));
  if (!WriteReportPdf(pages, file, error)) return false;
  return RunLpJobs(plan(file, int(pages.pages.size())), error);
}

}  // namespace print
