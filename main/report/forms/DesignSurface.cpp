/*
 * Draws a report's bands and elements to scale on a page and lets the user select, mark, place,
 * move, size and delete them. Rebuild discards the scene and draws it anew from the report,
 * filling areas_, the band rectangles the hit tests rely on. In a drag the press records the start
 * state, the moves compute from that state, and the release announces the change once. At most one
 * of element_ and band_ is set; neither is owned, so Refresh must run after components are freed
 * elsewhere.
 */
#include "report/forms/DesignSurface.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "report/core/DesignerBands.h"
#include "report/core/WKLabel.h"

namespace print {
namespace {

// Scene pixels per millimetre at 100 % zoom, for 96 pixels to the inch: a page 210 mm wide is
// about 794 pixels.
constexpr double kMmToPixel = 96.0 / 25.4;
constexpr double kMinBandHeight = 4;       // mm shown for a band of no height
constexpr double kStandardBandHeight = 8;  // mm of a switched-on standard band
constexpr double kHandle = 5;              // pixels
constexpr double kBandEdge = 3;            // pixels around a band's lower edge that size it
const QColor kSilver(192, 192, 192);

// Red sits in the lowest byte: 0x0000FF is red and 0xFF0000 blue. The top byte is ignored.
QColor StoredColor(int32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

QString TypeLabel(TQRBandType type) {
  switch (type) {
    case TQRBandType::rbTitle:
      return QStringLiteral("Titel");
    case TQRBandType::rbPageHeader:
      return QStringLiteral("Seitenkopf");
    case TQRBandType::rbDetail:
      return QStringLiteral("Detail");
    case TQRBandType::rbPageFooter:
      return QStringLiteral("Seitenfuß");
    case TQRBandType::rbSummary:
      return QStringLiteral("Summe");
    case TQRBandType::rbGroupHeader:
      return QStringLiteral("Gruppenkopf");
    case TQRBandType::rbGroupFooter:
      return QStringLiteral("Gruppenfuß");
    case TQRBandType::rbSubDetail:
      return QStringLiteral("Unterdetail");
    case TQRBandType::rbColumnHeader:
      return QStringLiteral("Spaltenkopf");
    case TQRBandType::rbOverlay:
      return QStringLiteral("Überlagerung");
    case TQRBandType::rbChild:
      return QStringLiteral("Kind");
  }
  return {};
}

// The text an element shows in its box.
QString ElementText(const TQRPrintable& element) {
  if (dynamic_cast<const TWKCustomLabel*>(&element) || dynamic_cast<const TWKCustomExpr*>(&element))
    return DesignCaption(element);
  if (const auto* rich = dynamic_cast<const TWKRichText*>(&element))
    return rich->VarName.isEmpty() ? rich->Lines.join(u' ') : rich->VarName;
  if (const auto* sys = dynamic_cast<const TWKSysData*>(&element)) {
    // Indexed by Data without a check, so the entries must follow the enum's order and cover all
    // its values.
    static const char* const kData[] = {"(Zeit)",      "(Datum)",       "(Datum/Zeit)",
                                        "(Seite)",     "(Reporttitel)", "(Anzahl Details)",
                                        "(Detail-Nr.)"};
    return sys->Text + QString::fromUtf8(kData[size_t(sys->Data)]);
  }
  if (const auto* code = dynamic_cast<const TWKBarcode*>(&element))
    return QStringLiteral("||| ") + code->VarName;
  if (const auto* image = dynamic_cast<const TWKImage*>(&element))
    return image->Picture.IsEmpty() ? QStringLiteral("Bild") : QString();
  return {};
}

// What an element's box shows, copied when the scene is built, so that a paint never reads an
// element that was freed meanwhile (a band freed behind a modal question).
struct ElementLook {
  bool marked = false;
  bool isShape = false;  // else a box with its text
  TQRShapeType shape = TQRShapeType::qrsRectangle;
  int32_t penColor = kClBlack;
  int penWidth = 1;
  TPenStyle penStyle = TPenStyle::psSolid;
  int32_t brushColor = kClWhite;
  TBrushStyle brushStyle = TBrushStyle::bsSolid;
  QImage picture;
  QString text;
  bool bold = false, italic = false;

  explicit ElementLook(const TQRPrintable& element) : marked(element.Signed) {
    if (const auto* s = dynamic_cast<const TWKShape*>(&element)) {
      isShape = true;
      shape = s->Shape;
      penColor = s->penColor;
      penWidth = s->penWidth;
      penStyle = s->penStyle;
      brushColor = s->brushColor;
      brushStyle = s->brushStyle;
      return;
    }
    // Data that cannot be decoded leaves picture null; paint then shows just the empty frame.
    if (const auto* image = dynamic_cast<const TWKImage*>(&element);
        image && !image->Picture.IsEmpty())
      picture.loadFromData(image->Picture.data);
    text = ElementText(element);
    if (const auto* label = dynamic_cast<const TWKCustomLabel*>(&element)) {
      bold = label->look.Font.style & fsBold;
      italic = label->look.Font.style & fsItalic;
    }
  }
};

class ElementItem final : public QGraphicsItem {
 public:
  ElementItem(const TQRPrintable& element, const QRectF& rect) : look_(element), rect_(rect) {}
  // One pixel wider because the frame's pen straddles the rectangle, and Qt expects an item to
  // paint within its bounding rectangle.
  QRectF boundingRect() const override { return rect_.adjusted(-1, -1, 1, 1); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    painter->save();
    const QColor frame = look_.marked ? kSilver.darker(130) : QColor(110, 110, 110);
    if (look_.marked) painter->fillRect(rect_, kSilver);
    if (look_.isShape) {
      QPen pen(StoredColor(look_.penColor));
      pen.setWidthF(std::max(1, look_.penWidth));
      if (look_.penStyle == TPenStyle::psClear) pen = Qt::NoPen;
      painter->setPen(pen);
      // A marked shape is left unfilled so that the silver laid under it stays visible.
      painter->setBrush(look_.brushStyle == TBrushStyle::bsClear || look_.marked
                            ? QBrush(Qt::NoBrush)
                            : QBrush(StoredColor(look_.brushColor)));
      const QRectF r = rect_;
      switch (look_.shape) {
        case TQRShapeType::qrsCircle:
          painter->drawEllipse(r);
          break;
        case TQRShapeType::qrsVertLine:
          painter->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
          break;
        case TQRShapeType::qrsHorLine:
          painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
          break;
        case TQRShapeType::qrsTopAndBottom:
          painter->drawLine(r.topLeft(), r.topRight());
          painter->drawLine(r.bottomLeft(), r.bottomRight());
          break;
        case TQRShapeType::qrsRightAndLeft:
          painter->drawLine(r.topLeft(), r.bottomLeft());
          painter->drawLine(r.topRight(), r.bottomRight());
          break;
        case TQRShapeType::qrsRectangle:
          painter->drawRect(r);
          break;
      }
      painter->restore();
      return;
    }
    if (!look_.picture.isNull()) painter->drawImage(rect_, look_.picture);
    painter->setPen(QPen(frame, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect_);
    QFont font(QStringLiteral("Liberation Sans"));
    // Follows the box height within 8 to 13 pixels: a box 4 mm high at 100 % is about 15 pixels,
    // which gives 10; one of 3 mm would give 7 and gets 8.
    font.setPixelSize(std::clamp(int(rect_.height() * 0.7), 8, 13));
    font.setBold(look_.bold);
    font.setItalic(look_.italic);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(rect_.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, look_.text);
    painter->restore();
  }

 private:
  ElementLook look_;
  QRectF rect_;
};

// Clockwise from the top-left corner. The position in the array is the handle number that HandleAt
// returns, and the cursor shapes and the sizing in mouseMoveEvent depend on this order.
std::array<QPointF, 8> HandlePoints(const QRectF& r) {
  return {r.topLeft(),     QPointF(r.center().x(), r.top()),
          r.topRight(),    QPointF(r.right(), r.center().y()),
          r.bottomRight(), QPointF(r.center().x(), r.bottom()),
          r.bottomLeft(),  QPointF(r.left(), r.center().y())};
}

}  // namespace

TDesignSurface::TDesignSurface(QWidget* parent) : QGraphicsView(parent) {
  setObjectName(QStringLiteral("ReportDesignControl"));
  setScene(new QGraphicsScene(this));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setBackgroundBrush(QColor(160, 160, 160));
  setFocusPolicy(Qt::StrongFocus);
}

TDesignSurface::~TDesignSurface() = default;

// Keeps plain addresses: container and report must live until Detach or the next Attach. The
// selection is dropped because it may belong to the previous report.
void TDesignSurface::Attach(TWKLayoutForm& container, TWKQuickRep& report) {
  container_ = &container;
  report_ = &report;
  element_ = nullptr;
  band_ = nullptr;
  Rebuild();
}

void TDesignSurface::Detach() {
  container_ = nullptr;
  report_ = nullptr;
  element_ = nullptr;
  band_ = nullptr;
  armed_.clear();
  drag_ = Drag::None;
  Rebuild();
}

// Sets the class the next click on a band creates; an empty name disarms. The length is passed
// along because a string_view need not end in a null character.
void TDesignSurface::Arm(std::string_view className) {
  armed_ = QString::fromLatin1(className.data(), qsizetype(className.size()));
  viewport()->setCursor(armed_.isEmpty() ? Qt::ArrowCursor : Qt::CrossCursor);
}

void TDesignSurface::Select(TQRPrintable* element) {
  band_ = nullptr;
  // Selecting the selected element again neither redraws nor signals, so a repeated click on it
  // stays quiet.
  if (element == element_) return;
  element_ = element;
  Rebuild();
  if (element) emit elementSelected(element);
}

void TDesignSurface::SelectBand(TQRBand* band) {
  // Worked out before the members change. Clicking the selected band again redraws but does not
  // signal.
  const bool newBand = band != band_ || element_;
  element_ = nullptr;
  band_ = band;
  Rebuild();
  if (newBand && band) emit bandSelected(band);
}

bool TDesignSurface::RemoveSelected() {
  if (!container_) return false;
  TQRComponent* target = element_ ? static_cast<TQRComponent*>(element_) : band_;
  if (!target) return false;
  // Forgotten before Remove, which may free the target: Rebuild would otherwise read a dead
  // pointer. If Remove refuses, the selection is gone all the same.
  element_ = nullptr;
  band_ = nullptr;
  const bool removed = container_->Remove(*target);
  Rebuild();
  if (removed) emit changed();
  return removed;
}

void TDesignSurface::Refresh() {
  // A selection freed outside the surface is forgotten.
  if (report_) {
    // Compares addresses only, so a pointer to a freed component is not followed. Must come before
    // Rebuild, which does follow element_.
    bool elementFound = false, bandFound = false;
    for (TQRBand* b : report_->Bands()) {
      bandFound = bandFound || b == band_;
      for (TQRPrintable* e : b->Elements()) elementFound = elementFound || e == element_;
    }
    if (!elementFound) element_ = nullptr;
    if (!bandFound) band_ = nullptr;
  }
  Rebuild();
}

// Scene pixels per millimetre. A zoom of 50 gives about 1.89; a zoom of 0 or less, or no report,
// counts as 100.
double TDesignSurface::Scale() const {
  const int zoom = report_ && report_->zoom > 0 ? report_->zoom : 100;
  return kMmToPixel * zoom / 100.0;
}

QRectF TDesignSurface::BandRect(const TQRBand& band) const {
  for (const BandArea& area : areas_)
    if (area.band == &band) return area.rect;
  return {};
}

// Element positions are millimetres from the band's top-left corner: left 10 at 100 % lies about
// 38 pixels into the band. At least one pixel each way keeps lines of no height visible and able
// to be hit.
QRectF TDesignSurface::ElementRect(const TQRPrintable& element) const {
  if (!element.Band()) return {};
  const QRectF band = BandRect(*element.Band());
  if (band.isNull()) return {};
  const double s = Scale();
  return QRectF(band.left() + element.size.left * s, band.top() + element.size.top * s,
                std::max(1.0, element.size.width * s), std::max(1.0, element.size.height * s));
}

TQRBand* TDesignSurface::BandAt(const QPointF& scenePos) const {
  // Areas without a band are the standard bands; they cannot be selected and take no elements. On
  // a shared border the upper band wins.
  for (const BandArea& area : areas_)
    if (area.band && area.rect.contains(scenePos)) return area.band;
  return nullptr;
}

TQRPrintable* TDesignSurface::ElementAt(const QPointF& scenePos) const {
  if (!report_) return nullptr;
  // The last drawn is on top.
  TQRPrintable* hit = nullptr;
  // Runs in the order Rebuild adds the items, so that the last hit is the topmost one. One pixel
  // around the box makes thin elements easier to catch.
  for (TQRBand* band : report_->Bands())
    for (TQRPrintable* element : band->Elements())
      if (ElementRect(*element).adjusted(-1, -1, 1, 1).contains(scenePos)) hit = element;
  return hit;
}

int TDesignSurface::HandleAt(const QPointF& scenePos) const {
  if (!element_) return -1;
  const auto points = HandlePoints(ElementRect(*element_));
  // Each 5-pixel handle catches 7 pixels. Where handles of a small element overlap, the lowest
  // number wins.
  for (int i = 0; i < 8; ++i)
    if (QRectF(points[size_t(i)] - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle))
            .adjusted(-1, -1, 1, 1)
            .contains(scenePos))
      return i;
  return -1;
}

QString TDesignSurface::NewName(std::string_view className) const {
  // "TWKLabel" -> "WKLabel1", the first number no component of the container has.
  QString stem = QString::fromLatin1(className.data(), qsizetype(className.size()));
  if (stem.startsWith(u'T')) stem.remove(0, 1);
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n);
    // Components() is called twice, so it must return a reference to one list; iterators from two
    // copies would not match. Names that differ only in case count as taken.
    const bool taken = std::any_of(
        container_->Components().begin(), container_->Components().end(),
        [&](const auto& c) { return c->Name().compare(name, Qt::CaseInsensitive) == 0; });
    if (!taken) return name;
  }
}

TQRPrintable* TDesignSurface::CreateArmed(TQRBand& band, const QPointF& scenePos) {
  const std::string className = armed_.toStdString();
  const QString name = NewName(className);
  TQRPrintable* element = nullptr;
  double width = 25, height = 5;
  // AddElement needs the type at compile time, hence one branch per class. A class without a
  // branch creates nothing and gives null.
  if (className == TWKLabel::kClassName)
    element = &container_->AddElement<TWKLabel>(band, name);
  else if (className == TWKDBLabel::kClassName)
    element = &container_->AddElement<TWKDBLabel>(band, name);
  else if (className == TWKExpr::kClassName)
    element = &container_->AddElement<TWKExpr>(band, name);
  else if (className == TWKRichText::kClassName) {
    element = &container_->AddElement<TWKRichText>(band, name);
    width = 80, height = 10;
  } else if (className == TWKImage::kClassName) {
    element = &container_->AddElement<TWKImage>(band, name);
    width = 30, height = 20;
  } else if (className == TWKShape::kClassName) {
    element = &container_->AddElement<TWKShape>(band, name);
    height = 10;
  } else if (className == TWKSysData::kClassName)
    element = &container_->AddElement<TWKSysData>(band, name);
  else if (className == TWKBarcode::kClassName) {
    element = &container_->AddElement<TWKBarcode>(band, name);
    width = 40, height = 12;
  }
  if (!element) return nullptr;
  // The clicked point becomes the top-left corner, converted to millimetres in the band: a click
  // 76 pixels right of its left edge at 100 % gives left 20.1.
  const QRectF area = BandRect(band);
  const double s = Scale();
  element->size.left = std::max(0.0, (scenePos.x() - area.left()) / s);
  element->size.top = std::max(0.0, (scenePos.y() - area.top()) / s);
  element->size.width = width;
  element->size.height = height;
  return element;
}

void TDesignSurface::Rebuild() {
  QGraphicsScene& sc = *scene();
  // Deletes every item, which is why no item pointer is kept between calls.
  sc.clear();
  areas_.clear();
  if (!report_) {
    sc.setSceneRect(QRectF());
    return;
  }
  const double s = Scale();
  const TWKQuickRep& r = *report_;
  const double left = r.leftMargin * s;
  const double right = std::max(left + 10, (r.pageWidth - r.rightMargin) * s);
  double y = r.topMargin * s;

  QFont labelFont(QStringLiteral("Liberation Sans"));
  labelFont.setPixelSize(9);
  // Stacks one area under the previous one by moving y. A null band stands for a standard band,
  // drawn and recorded but not editable.
  const auto addArea = [&](TQRBand* band, double heightMm, const QString& label) {
    // Bands lower than 4 mm are drawn 4 mm high, so the drawn height can exceed the stored one.
    const QRectF rect(left, y, right - left, std::max(kMinBandHeight, heightMm) * s);
    areas_.push_back({band, rect});
    QGraphicsRectItem* item =
        sc.addRect(rect, QPen(QColor(120, 120, 120), 0, Qt::DashLine),
                   band ? QBrush(StoredColor(band->color)) : QBrush(QColor(238, 238, 238)));
    item->setZValue(1);
    if (band && band == band_) item->setPen(QPen(Qt::blue, 2));
    QGraphicsSimpleTextItem* text = sc.addSimpleText(label, labelFont);
    text->setBrush(QColor(90, 90, 90));
    // Bottom right, where elements rarely stand.
    text->setPos(rect.right() - text->boundingRect().width() - 2,
                 rect.bottom() - text->boundingRect().height() - 1);
    text->setZValue(2);
    y = rect.bottom();
  };
  const struct {
    bool on;
    TQRBandType type;
  } standard[] = {{r.hasTitle, TQRBandType::rbTitle},
                  {r.hasPageHeader, TQRBandType::rbPageHeader},
                  {r.hasColumnHeader, TQRBandType::rbColumnHeader},
                  {r.hasDetail, TQRBandType::rbDetail},
                  {r.hasSummary, TQRBandType::rbSummary},
                  {r.hasPageFooter, TQRBandType::rbPageFooter}};
  for (const auto& band : standard)
    if (band.on) addArea(nullptr, kStandardBandHeight, TypeLabel(band.type));
  for (TQRBand* band : r.Bands())
    addArea(band, band->size.height,
            band->Hint.isEmpty() ? TypeLabel(band->BandType) : BandRoleLabel(band->Hint));

  // The page grows when the bands need more than its length. This height is known only after the
  // bands are laid out, so the page is added later and put beneath them by its Z value: page 0,
  // margin frame 0.5, bands 1, labels 2, elements 3, handles 4.
  const double pageHeight = std::max(r.pageLength * s, y + r.bottomMargin * s);
  QGraphicsRectItem* page =
      sc.addRect(QRectF(0, 0, r.pageWidth * s, pageHeight), QPen(Qt::black), QBrush(Qt::white));
  page->setZValue(0);
  sc.addRect(QRectF(left, r.topMargin * s, right - left,
                    pageHeight - (r.topMargin + r.bottomMargin) * s),
             QPen(QColor(200, 200, 255), 0, Qt::DotLine))
      ->setZValue(0.5);

  // A separate pass, as ElementRect needs the areas filled above.
  for (TQRBand* band : r.Bands())
    for (TQRPrintable* element : band->Elements()) {
      auto* item = new ElementItem(*element, ElementRect(*element));
      item->setZValue(3);
      sc.addItem(item);
    }
  if (element_) {
    for (const QPointF& p : HandlePoints(ElementRect(*element_))) {
      QGraphicsRectItem* handle =
          sc.addRect(QRectF(p - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)),
                     QPen(Qt::black), QBrush(Qt::black));
      handle->setZValue(4);
    }
  }
  sc.setSceneRect(QRectF(0, 0, r.pageWidth * s + 20, pageHeight + 20));
}

void TDesignSurface::mousePressEvent(QMouseEvent* event) {
  if (!report_ || event->button() != Qt::LeftButton) {
    QGraphicsView::mousePressEvent(event);
    return;
  }
  setFocus();
  const QPointF pos = mapToScene(event->position().toPoint());
  // An armed click off any band is swallowed and the tool stays armed.
  if (!armed_.isEmpty()) {
    if (TQRBand* band = BandAt(pos)) {
      TQRPrintable* element = CreateArmed(*band, pos);
      // One element per arming, and disarmed before the signals go out.
      Arm({});
      if (element) {
        emit elementCreated(element);
        emit changed();
        // Lets Select run in full even if a handler of elementCreated has already selected the
        // element.
        element_ = nullptr;
        Select(element);
      }
    }
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    if (TQRPrintable* element = ElementAt(pos)) {
      element->Signed = !element->Signed;
      Rebuild();
      emit changed();
    }
    return;
  }
  dragStart_ = pos;
  dragMoved_ = false;
  // Handles come first because they reach beyond the element and may lie over a neighbour.
  handle_ = HandleAt(pos);
  if (handle_ >= 0) {
    drag_ = Drag::Size;
  } else if (TQRPrintable* element = ElementAt(pos)) {
    Select(element);
    drag_ = Drag::Move;
  } else {
    drag_ = Drag::None;
    // Reached only when no element lies under the mouse, so an element touching a band's edge is
    // moved rather than the band sized.
    for (const BandArea& area : areas_)
      if (area.band && std::abs(pos.y() - area.rect.bottom()) <= kBandEdge &&
          pos.x() >= area.rect.left() && pos.x() <= area.rect.right()) {
        SelectBand(area.band);
        drag_ = Drag::BandHeight;
        // The edge is grabbed where it is drawn, also for a band of no height.
        startHeight_ = area.rect.height() / Scale();
        return;
      }
    SelectBand(BandAt(pos));
    return;
  }
  // element_ is set here: a handle is found just for a selected element, and the other branch has
  // selected one.
  startLeft_ = element_->size.left;
  startTop_ = element_->size.top;
  startWidth_ = element_->size.width;
  startHeight_ = element_->size.height;
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = mapToScene(event->position().toPoint());
  if (drag_ == Drag::None || !report_) {
    if (report_ && armed_.isEmpty()) {
      Qt::CursorShape shape = Qt::ArrowCursor;
      const int handle = HandleAt(pos);
      if (handle == 0 || handle == 4) shape = Qt::SizeFDiagCursor;
      if (handle == 2 || handle == 6) shape = Qt::SizeBDiagCursor;
      if (handle == 1 || handle == 5) shape = Qt::SizeVerCursor;
      if (handle == 3 || handle == 7) shape = Qt::SizeHorCursor;
      viewport()->setCursor(shape);
    }
    QGraphicsView::mouseMoveEvent(event);
    return;
  }
  const double s = Scale();
  // Measured from the press in millimetres and added to the start values, so clamped steps do not
  // add up and the element returns with the mouse.
  const double dx = (pos.x() - dragStart_.x()) / s;
  const double dy = (pos.y() - dragStart_.y()) / s;
  if (drag_ == Drag::BandHeight) {
    // A band stored with height 0 is drawn 4 mm high and starts from 4: dragging down 2 mm stores
    // 6. Below 4 the stored height still changes but the drawing does not.
    if (band_) band_->size.height = std::max(0.0, startHeight_ + dy);
    dragMoved_ = true;
    Rebuild();
    return;
  }
  if (!element_) return;
  TQRSize& size = element_->size;
  if (drag_ == Drag::Move) {
    size.left = std::max(0.0, startLeft_ + dx);
    size.top = std::max(0.0, startTop_ + dy);
  } else {
    // Handles 0..7 clockwise from top-left: which edges follow the mouse.
    const bool leftEdge = handle_ == 0 || handle_ == 6 || handle_ == 7;
    const bool rightEdge = handle_ == 2 || handle_ == 3 || handle_ == 4;
    const bool topEdge = handle_ == 0 || handle_ == 1 || handle_ == 2;
    const bool bottomEdge = handle_ == 4 || handle_ == 5 || handle_ == 6;
    constexpr double kMin = 1;
    if (leftEdge) {
      // The right edge stays put: with left 10, width 20 and a drag of 25, left stops at 29 and
      // width becomes 1.
      const double l = std::clamp(startLeft_ + dx, 0.0, startLeft_ + startWidth_ - kMin);
      size.width = startLeft_ + startWidth_ - l;
      size.left = l;
    }
    if (rightEdge) size.width = std::max(kMin, startWidth_ + dx);
    if (topEdge) {
      const double t = std::clamp(startTop_ + dy, 0.0, startTop_ + startHeight_ - kMin);
      size.height = startTop_ + startHeight_ - t;
      size.top = t;
    }
    if (bottomEdge) size.height = std::max(kMin, startHeight_ + dy);
  }
  dragMoved_ = true;
  Rebuild();
  // Sent on each step; changed waits for the release.
  emit elementGeometryChanged(element_);
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent* event) {
  // Read before drag_ is reset. A click without a move leaves dragMoved_ false and is not
  // announced.
  const bool moved = drag_ != Drag::None && dragMoved_;
  drag_ = Drag::None;
  handle_ = -1;
  if (moved) emit changed();
  QGraphicsView::mouseReleaseEvent(event);
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!report_ || event->button() != Qt::LeftButton) return;
  const QPointF pos = mapToScene(event->position().toPoint());
  if (TQRPrintable* element = ElementAt(pos)) {
    // Ended before the element's own handler runs, so that no drag is pending while it does its
    // work.
    drag_ = Drag::None;
    element->DblClick();
    Rebuild();
  }
}

void TDesignSurface::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && report_) {
    RemoveSelected();
    return;
  }
  // Escape is taken just while a class is armed; otherwise it goes on to the base class.
  if (event->key() == Qt::Key_Escape && !armed_.isEmpty()) {
    Arm({});
    return;
  }
  QGraphicsView::keyPressEvent(event);
}

}  // namespace print
