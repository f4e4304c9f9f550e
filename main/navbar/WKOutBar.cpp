/*
 * Turns the tree of pages and items into rectangles, paints them, and maps mouse, keys and drags
 * back onto the tree. Changes arrive through the host callbacks or the setters and mostly end in
 * RepaintBar, which refreshes layout_ and asks for a paint; painting and hit testing both depend
 * on that layout. Delayed actions share one timer: Schedule records a code and a token, and
 * DelayElapsed acts only if the token still fits the bar's state. The bar keeps plain pointers
 * into the tree (hot, marked, hovered, dragged, renamed), so ItemRemoved has to clear each of them
 * before the object goes.
 */
#include "WKOutBar.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTextLayout>
#include <QThread>
#include <algorithm>

#include "InplaceEdit.h"
#include "MessageService.h"
#include "OutBarColors.h"
#include "oledrop.h"

namespace {

// One handler serves all bars. As a local static it is created on first use, so it can be set at
// any point of program start.
std::function<void(int)>& CommandHandler() {
  static std::function<void(int)> handler;
  return handler;
}

// A frame one pixel wide inside rect: topLeft on the left and top, bottomRight on the others.
void Frame3D(QPainter& painter, const QRect& rect, const QColor& topLeft,
             const QColor& bottomRight) {
  // The second colour is drawn last and so takes the top right and bottom left corners, which both
  // pairs of lines share.
  painter.setPen(topLeft);
  painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
  painter.setPen(bottomRight);
  painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

// A dotted frame inside rect, whether or not the focus came from the keyboard.
void DrawFocusRect(QPainter& painter, const QRect& rect, const QColor& color) {
  painter.setPen(QPen(color, 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  // With a pen one pixel wide drawRect covers one pixel more than the rectangle's width and
  // height, hence the reduction by one.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Captions of large icons are centred and wrap at word boundaries; a word wider than the line is
// broken rather than cut off at both sides. Returns the height, one line height per line.
int LayOutCaption(QTextLayout& layout, int width) {
  // Measuring in Relayout and drawing in DrawCaption both come through here, so lines are placed
  // by the same rule. With a line height of 16, three lines start at 0, 16 and 32 and the result
  // is 48.
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const int lineHeight = QFontMetrics(layout.font()).height();
  int height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += lineHeight;
  }
  layout.endLayout();
  return height;
}

// QTextLayout does not start a new line at '\n', only at the Unicode line separator, so the
// caption's own breaks are converted first.
QString CaptionText(const QString& caption) {
  QString text = caption;
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return text;
}

// Captions of small icons: left-aligned, broken only where the caption breaks its lines.
constexpr int kSmallCaptionFlags = Qt::AlignLeft | Qt::AlignTop;

// Each style is set on or off explicitly, so a style the bar's font has but the mask lacks is
// removed.
QFont WithStyles(QFont font, int styles) {
  font.setBold(styles & fsBold);
  font.setItalic(styles & fsItalic);
  font.setUnderline(styles & fsUnderline);
  font.setStrikeOut(styles & fsStrikeOut);
  return font;
}

}  // namespace

// Replaces the former handler; an empty function switches commands off, also for clicks already
// posted but not yet delivered.
void SetOutBarCommandHandler(std::function<void(int command)> handler) {
  CommandHandler() = std::move(handler);
}

TCustomOutBar::TCustomOutBar(QWidget* parent)
    : QFrame(parent), pages_(this), backGroundColor_(outbar_colors::InactiveCaption()) {
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  // Tab is the only way Qt itself gives the bar the focus; for clicks Press calls setFocus.
  setFocusPolicy(Qt::TabFocus);
  // Without tracking, moves arrive only while a button is down and the hot frame would not follow
  // the mouse.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so PaintBar has to cover the whole widget:
  // the frame first, then the client area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  resize(150, height());
  delay_.setSingleShot(true);
  // A coarse timer may run out up to 5 % early; the delay is a promise to the user.
  delay_.setTimerType(Qt::PreciseTimer);
  connect(&delay_, &QTimer::timeout, this, &TCustomOutBar::DelayElapsed);
  dropTarget_ = IWCDropTarget::Create(this);
  dropTarget_->OnDragOver = [this](ToleDragObject& drag, const QPoint& pos, TDragState state) {
    return ForeignDragOver(drag, pos, state);
  };
  dropTarget_->OnDragDrop = [this](ToleDragObject& drag, const QPoint& pos) {
    ForeignDrop(drag, pos);
  };
}

TCustomOutBar::~TCustomOutBar() {
  // The tree goes silently with the bar; the editor and the drop target are children.
  delay_.stop();
  // As a child the target is destroyed only after the bar's own members, which its callbacks use;
  // it is therefore revoked while they still exist.
  dropTarget_->Revoke();
}

// Pages

void TCustomOutBar::SetActivePage(TOutPage* page) {
  // Null is accepted and leaves the bar without an active page; a page of another tree is ignored.
  // OnPageChange fires only for a real change, after the selection has moved.
  TOutPage* old = ActivePage();
  if (page == old) return;
  if (page && pages_.IndexOf(page) < 0) return;
  // Must run before the selection moves: the animation starts from a picture of the old page and
  // from the header positions in layout_.
  if (old && page && page->Visible() && smoothSpeed_ > 0 && isVisible()) Animate(old, page);
  if (old) old->SetSelected(false);
  if (page) page->SetSelected(true);
  if (OnPageChange) OnPageChange(this);
  RepaintBar();
}

int TCustomOutBar::GetActivePageIndex() const {
  return pages_.IndexOf(ActivePage());
}

void TCustomOutBar::SetActivePageIndex(int index) {
  if (TOutPage* page = pages_.GetPage(index)) SetActivePage(page);
}

TOutItem* TCustomOutBar::GetSelectedItem() const {
  TOutPage* active = ActivePage();
  return active ? active->SelectedItem() : nullptr;
}

// Properties

void TCustomOutBar::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  // Single: the sunken two-pixel client edge.
  setFrameStyle(style == bsSingle ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
  RepaintBar();
}

void TCustomOutBar::SetBackGroundColor(const QColor& color) {
  backGroundColor_ = color;
  RepaintBar();
}

void TCustomOutBar::SetLargeImages(const TOutBarImages& images) {
  largeImages_ = images;
  RepaintBar();
}

void TCustomOutBar::SetSmallImages(const TOutBarImages& images) {
  smallImages_ = images;
  RepaintBar();
}

void TCustomOutBar::SetStyle(TOutBarStyle style) {
  style_ = style;
  RepaintBar();
}

// Layout and painting both ask here, so the space reserved for an image and the picture drawn in
// it come from the same list.
const TOutBarImages& TCustomOutBar::CurrentImages() const {
  return style_ == osLargeIcon ? largeImages_ : smallImages_;
}

int TCustomOutBar::LineHeight() const {
  return QFontMetrics(font()).height();
}

// Events of the tree

void TCustomOutBar::Change() {
  if (OnChange) OnChange(this);
  RepaintBar();
}

void TCustomOutBar::ItemAdded(TOutBase*) {
  Change();
}

// A changed item only repaints the bar; OnChange is left to Change, which ItemAdded calls.
void TCustomOutBar::ItemChanged(TOutBase*) {
  RepaintBar();
}

void TCustomOutBar::Invalidate() {
  RepaintBar();
}

void TCustomOutBar::ItemRemoved(TOutBase* object) {
  if (hot_ == object) hot_ = nullptr;
  marked_.erase(std::remove(marked_.begin(), marked_.end(), object), marked_.end());
  if (hover_ == object) hover_ = nullptr;
  // dragStarted_ stays set, so the button release still to come is taken as the end of the drag
  // and not as a click.
  if (dragged_ == object) {
    dragged_ = nullptr;
    unsetCursor();
  }
  if (renaming_ == object) CloseEditor(false);
  // Scroll tokens are counter values, the others addresses, so only the latter may be compared
  // with the object. Stopping the timer also keeps a new object at the same address from matching
  // the old token.
  if (delay_.isActive() && pendingCode_ != dcScrollDown && pendingCode_ != dcScrollUp &&
      pendingToken_ == Token(object)) {
    delay_.stop();
  }
  // The tree repaints the bar once the object is gone.
}

// Without a handler canDelete stays true and the item is deleted. The item is used again after the
// handler returns, so it must still exist if the answer is true.
void TCustomOutBar::DeleteItem(TOutItem* item) {
  if (!item || item->ReadOnly()) return;
  bool canDelete = true;
  if (OnDeleteItem) OnDeleteItem(this, item, canDelete);
  if (canDelete) item->Page()->DeleteItem(item);
}

void TCustomOutBar::DblClickItem(TOutItem* item) {
  if (!item || !item->Enabled()) return;
  item->Page()->SetSelectedItem(item);
  if (OnDblClick) OnDblClick(this);
}

void TCustomOutBar::ClickItem(TOutItem* item) {
  if (!item || !item->Enabled()) return;
  // OnClick may rebuild the bar: what the command needs is read first.
  const bool menu = item->ItemType() == itscMenu;
  const int command = item->Tag();
  item->Page()->SetSelectedItem(item);
  if (OnClick) OnClick(this);
  // The command runs from the event loop after this click has been dealt with. The lambda holds
  // only the number and is bound to the application, so the bar may be gone by then; the handler
  // is looked up again because it may have been replaced or cleared.
  if (menu && CommandHandler()) {
    QMetaObject::invokeMethod(
        qApp,
        [command] {
          if (CommandHandler()) CommandHandler()(command);
        },
        Qt::QueuedConnection);
  }
}

// Layout and painting

void TCustomOutBar::Relayout() {
  const bool large = style_ == osLargeIcon;
  const TOutBarImages& images = CurrentImages();
  const QFont captionFont = font();
  // Without an image list the space for an image is 32x32 or 16x16. The last member measures a
  // caption for a given width: large captions wrap and grow in height, small ones keep their own
  // line breaks.
  TOutBarMetrics m{contentsRect(), LineHeight(),
                   images.size.isEmpty() ? (large ? QSize(32, 32) : QSize(16, 16)) : images.size,
                   large, [captionFont, large](const QString& caption, int width) {
                     width = std::max(width, 1);
                     if (large) {
                       QTextLayout layout(CaptionText(caption), captionFont);
                       return LayOutCaption(layout, width);
                     }
                     // The huge height is only a bound to lay the text out in; the height returned
                     // is that of the text. Without a word wrap flag the width does not break
                     // lines either.
                     return QFontMetrics(captionFont)
                         .boundingRect(QRect(0, 0, width, 1 << 20), kSmallCaptionFlags, caption)
                         .height();
                   }};
  layout_ = LayOutBar(pages_, m);
  // An empty image rectangle means the item is not on the bar now, for instance after scrolling or
  // a page change, so it cannot stay hot.
  if (hot_ && hot_->ImageRect().isEmpty()) hot_ = nullptr;
}

// The layout is renewed at once and not left to the paint event, because a mouse event may come
// first and needs current rectangles.
void TCustomOutBar::RepaintBar() {
  Relayout();
  update();
}

// Qt repaints a resized widget by itself, so only the layout has to be renewed here.
void TCustomOutBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Relayout();
}

void TCustomOutBar::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) RepaintBar();
}

void TCustomOutBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // During an animation the prepared picture is all that is shown; the layout is left alone, since
  // Animate began with its positions.
  if (animating_) {
    painter.drawPixmap(0, 0, animationFrame_);
    return;
  }
  Relayout();
  PaintBar(painter);
}

void TCustomOutBar::PaintBar(QPainter& painter) {
  drawFrame(&painter);
  const QRect client = contentsRect();
  // Set only after the frame is drawn, as the frame lies outside the client area. Everything that
  // follows stays inside.
  painter.setClipRect(client);
  painter.fillRect(client, backGroundColor_);
  for (const auto& header : layout_.topHeaders) DrawHeader(painter, *header.page, header.rect);
  for (const auto& cell : layout_.cells) {
    DrawImage(painter, *cell.item, cell.image);
    if (!cell.text.isEmpty()) DrawCaption(painter, *cell.item, cell.text);
  }
  for (const auto& header : layout_.bottomHeaders) DrawHeader(painter, *header.page, header.rect);
  // The buttons come after the cells because they lie over items; HitAt gives them the same
  // precedence.
  if (!layout_.topButton.isEmpty()) {
    DrawScrollButton(painter, layout_.topButton, true, pressed_ == Button::Top);
  }
  if (!layout_.bottomButton.isEmpty()) {
    DrawScrollButton(painter, layout_.bottomButton, false, pressed_ == Button::Bottom);
  }
  if (hot_ && !hot_->ImageRect().isEmpty()) {
    Frame3D(painter, hot_->ImageRect().adjusted(-1, -1, 1, 1), outbar_colors::BtnHighlight(),
            outbar_colors::DkShadow());
  }
}

void TCustomOutBar::DrawHeader(QPainter& painter, const TOutPage& page, const QRect& rect) {
  // The lowest two pixels of the rectangle are left as a gap in the background colour: a header 20
  // high gets a face of 18, and the text area, inset by 2 on each side, is 14 high.
  const QRect face = rect.adjusted(0, 0, 0, -2);
  painter.fillRect(face, page.BkColor());
  Frame3D(painter, face, outbar_colors::BtnHighlight(), outbar_colors::DkShadow());
  const QRect inner = face.adjusted(1, 1, -1, -1);
  painter.setPen(outbar_colors::BtnShadow());
  painter.drawLine(inner.right(), inner.top(), inner.right(), inner.bottom());
  painter.drawLine(inner.left(), inner.bottom(), inner.right(), inner.bottom());
  painter.setFont(WithStyles(font(), page.FontStyles()));
  painter.setPen(page.Color());
  const QRect text = face.adjusted(2, 2, -2, -2);
  painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, page.Caption());
  painter.setFont(font());
  if (hasFocus() && page.Selected()) DrawFocusRect(painter, text, page.Color());
}

void TCustomOutBar::DrawImage(QPainter& painter, const TOutItem& item, const QRect& rect) {
  const TOutBarImages& images = CurrentImages();
  // An index outside the list, such as -1, draws no picture; the item keeps its space and its
  // caption.
  if (item.ImageIndex() < 0 || item.ImageIndex() >= images.images.size()) return;
  const QPixmap& pixmap = images.images[item.ImageIndex()];
  // Disabled: half blended into the background the image lies on.
  if (!item.Enabled()) painter.setOpacity(0.5);
  painter.drawPixmap(rect, pixmap);
  painter.setOpacity(1.0);
}

void TCustomOutBar::DrawCaption(QPainter& painter, const TOutItem& item, const QRect& rect) {
  painter.fillRect(rect, item.Marked() ? outbar_colors::Highlight() : backGroundColor_);
  QFont captionFont = font();
  captionFont.setItalic(!item.Enabled());
  painter.setFont(captionFont);
  painter.setPen(outbar_colors::InactiveCaptionText());
  if (style_ == osLargeIcon) {
    QTextLayout layout(CaptionText(item.Caption()), captionFont);
    LayOutCaption(layout, rect.width());
    painter.save();
    // Intersecting keeps the client clip set by PaintBar in force, and lines that do not fit are
    // cut at the caption's rectangle. The restore brings the former clip back.
    painter.setClipRect(rect, Qt::IntersectClip);
    layout.draw(&painter, rect.topLeft());
    painter.restore();
  } else {
    painter.drawText(rect, kSmallCaptionFlags, item.Caption());
  }
  painter.setFont(font());
  if (hasFocus() && item.Page() && item.Page()->SelectedItem() == &item) {
    DrawFocusRect(painter, rect, outbar_colors::InactiveCaptionText());
  }
}

void TCustomOutBar::DrawScrollButton(QPainter& painter, const QRect& rect, bool arrowUp,
                                     bool pressed) {
  const QBrush face = palette().button();
  qDrawWinButton(&painter, rect, palette(), pressed, &face);
  // A pressed button shifts its arrow by (2, 1). For a centre of (50, 20) the unpressed up arrow
  // has its base from (46, 22) to (54, 22) and its tip at (50, 18).
  const QPoint centre = rect.center() + (pressed ? QPoint(2, 1) : QPoint(0, 0));
  QPolygon arrow;
  if (arrowUp) {
    arrow << centre + QPoint(-4, 2) << centre + QPoint(4, 2) << centre + QPoint(0, -2);
  } else {
    arrow << centre + QPoint(-4, -2) << centre + QPoint(4, -2) << centre + QPoint(0, 2);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().buttonText());
  painter.drawPolygon(arrow);
  painter.setBrush(Qt::NoBrush);
}

// Slides the headers between the two pages across a picture of the bar, one pixel per step, until
// they lie packed against their new edge. It runs to its end inside SetActivePage, with no event
// loop in between, and needs smoothSpeed_ above 0 because it divides by it.
void TCustomOutBar::Animate(TOutPage* from, TOutPage* to) {
  const int fromIndex = pages_.IndexOf(from);
  const int toIndex = pages_.IndexOf(to);
  const int headerHeight = HeaderHeight(LineHeight());
  const QRect client = contentsRect();
  auto headerOf = [this](TOutPage* page) -> QRect {
    for (const auto& header : layout_.topHeaders) {
      if (header.page == page) return header.rect;
    }
    for (const auto& header : layout_.bottomHeaders) {
      if (header.page == page) return header.rect;
    }
    return {};
  };
  auto headersBetween = [this, headerHeight](int first, int last) {
    int count = 0;
    for (int i = first; i <= last; ++i) count += pages_.GetPage(i)->Visible() ? 1 : 0;
    return count * headerHeight;
  };
  const QRect fromHeader = headerOf(from);
  const QRect toHeader = headerOf(to);
  // If either header is not laid out there is nothing to slide, and the page changes without
  // animation.
  if (fromHeader.isEmpty() || toHeader.isEmpty()) return;

  const qreal ratio = devicePixelRatioF();
  animationFrame_ = QPixmap(size() * ratio);
  animationFrame_.setDevicePixelRatio(ratio);
  // animating_ is still false here, so paintEvent draws the real bar into the picture; set
  // earlier, it would draw the picture into itself.
  render(&animationFrame_);
  animating_ = true;

  int top;
  int bottom;
  int target;
  const bool down = toIndex > fromIndex;
  if (down) {
    // Example with headers 20 high, going from page 0 (header at 0) to page 2 (header at 280): top
    // is 20, bottom 300 and target 40 for headers 1 and 2. After 240 steps bottom is 60 and both
    // headers lie directly below header 0.
    top = fromHeader.y() + fromHeader.height();
    bottom = toHeader.y() + toHeader.height();
    target = headersBetween(fromIndex + 1, toIndex);
  } else {
    top = toHeader.y() + toHeader.height();
    // Down to the header after the old active page, or the bar's bottom.
    bottom = client.y() + client.height();
    for (int i = fromIndex + 1; i < pages_.PageCount(); ++i) {
      const QRect next = headerOf(pages_.GetPage(i));
      if (!next.isEmpty()) {
        bottom = next.y();
        break;
      }
    }
    target = headersBetween(toIndex + 1, fromIndex);
  }
  int steps = 0;
  while (bottom - top > target) {
    {
      // The painter lives only in this block, so it has let go of the picture before repaint()
      // draws from it.
      QPainter painter(&animationFrame_);
      const int width = client.width();
      if (down) {
        // copy() counts in device pixels while the painter counts in logical ones, hence the
        // factor ratio here and not in the drawing calls. The strip leaves out its first row and
        // moves up by one; the row freed at the bottom is filled.
        const QPixmap strip = animationFrame_.copy(
            QRectF(QPointF(client.x(), top + 1) * ratio, QSizeF(width, bottom - top - 1) * ratio)
                .toRect());
        painter.drawPixmap(QPoint(client.x(), top), strip);
        painter.fillRect(client.x(), bottom - 1, width, 1, backGroundColor_);
        --bottom;
      } else {
        // The opposite direction: the strip leaves out its last row and moves down by one, and the
        // row freed at the top is filled.
        const QPixmap strip = animationFrame_.copy(
            QRectF(QPointF(client.x(), top) * ratio, QSizeF(width, bottom - top - 1) * ratio)
                .toRect());
        painter.drawPixmap(QPoint(client.x(), top + 1), strip);
        painter.fillRect(client.x(), top, width, 1, backGroundColor_);
        ++top;
      }
    }
    // Paints immediately; update() would wait for the event loop, which does not run during the
    // animation. At a speed of 24 the 240 steps of the example above pause 10 times for 1 ms.
    repaint();
    if (++steps % smoothSpeed_ == 0) QThread::msleep(1);
  }
  animating_ = false;
  animationFrame_ = QPixmap();
}

// Mouse

TOutBase* TCustomOutBar::HitAt(const QPoint& pos) {
  // Null therefore means either nothing or a scroll button; callers that care test the buttons
  // themselves.
  if (layout_.topButton.contains(pos) || layout_.bottomButton.contains(pos)) return nullptr;
  return pages_.HitTest(pos);
}

TOutItem* TCustomOutBar::EnabledItemAt(const QPoint& pos) {
  auto* item = dynamic_cast<TOutItem*>(HitAt(pos));
  return item && item->Enabled() ? item : nullptr;
}

void TCustomOutBar::SetHot(TOutItem* item) {
  if (hot_ == item) return;
  hot_ = item;
  update();
}

void TCustomOutBar::mouseMoveEvent(QMouseEvent* event) {
  if (editor_) return;
  lastPos_ = event->position().toPoint();
  // After a cancelled drag dragged_ is null but dragStarted_ stays set until the button is
  // released, and the hot item does not follow the mouse in that time.
  if (dragged_) {
    ItemDragOver(lastPos_);
  } else if (!dragStarted_) {
    SetHot(EnabledItemAt(lastPos_));
  }
}

// Shared by single and double clicks, because Qt delivers the second press of a double click as a
// double click event instead of a press.
void TCustomOutBar::Press(const QPoint& pos) {
  lastPos_ = pos;
  leftDown_ = true;
  if ((focusPolicy() & Qt::TabFocus) && !hasFocus()) setFocus(Qt::MouseFocusReason);
  SetHot(EnabledItemAt(pos));
  if (hot_) Schedule(dcStartDrag, Token(hot_));
  if (layout_.topButton.contains(pos)) {
    pressed_ = Button::Top;
    update();
  } else if (layout_.bottomButton.contains(pos)) {
    pressed_ = Button::Bottom;
    update();
  }
}

void TCustomOutBar::mousePressEvent(QMouseEvent* event) {
  if (editor_ || event->button() != Qt::LeftButton) return;
  Press(event->position().toPoint());
}

void TCustomOutBar::mouseReleaseEvent(QMouseEvent* event) {
  if (editor_ || event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  lastPos_ = pos;
  leftDown_ = false;
  if (pressed_ != Button::None) {
    pressed_ = Button::None;
    update();
  }
  // This release ends a drag, or follows one that was cancelled, and must not count as a click on
  // what lies below it.
  if (dragStarted_) {
    if (dragged_) EndItemDrag(&pos);
    dragStarted_ = false;
    return;
  }
  TOutBase* hit = HitAt(pos);
  TOutPage* active = ActivePage();
  if (!hit) {
    // The top button goes with ScrollDown and the bottom one with ScrollUp; ScrollCheck pairs them
    // the same way.
    if (active && layout_.topButton.contains(pos)) {
      if (active->ScrollDown()) RepaintBar();
    } else if (active && layout_.bottomButton.contains(pos)) {
      if (active->ScrollUp()) RepaintBar();
    }
    return;
  }
  if (auto* item = dynamic_cast<TOutItem*>(hit)) {
    if (!item->Enabled()) return;
    // The order of the tests matters: Ctrl on a caption marks in both styles, then a large icon's
    // caption only selects, and what remains, including Ctrl on an image, is a click.
    if ((event->modifiers() & Qt::ControlModifier) && item->TextHit(pos)) {
      Mark(item);
    } else if (style_ == osLargeIcon && item->TextHit(pos)) {
      item->Page()->SetSelectedItem(item);
    } else {
      ClickItem(item);
    }
  } else if (auto* page = dynamic_cast<TOutPage*>(hit)) {
    if (page->Enabled()) SetActivePage(page);
  }
}

void TCustomOutBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (editor_ || event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  Press(pos);
  TOutBase* hit = HitAt(pos);
  if (auto* item = dynamic_cast<TOutItem*>(hit)) {
    // Renaming goes before OnDblClick. While the editor is open the release that follows is
    // ignored, so it does not click the item as well.
    if (CanRename(item) && item->TextHit(pos)) {
      RenameInPlace(item);
    } else if (item->Enabled()) {
      DblClickItem(item);
    }
  } else if (auto* page = dynamic_cast<TOutPage*>(hit)) {
    if (CanRename(page)) RenameInPlace(page);
  }
}

void TCustomOutBar::leaveEvent(QEvent* event) {
  QFrame::leaveEvent(event);
  // With the button held the hot item is kept, because a pending drag start is valid only while
  // hot_ is the item it was scheduled for.
  if (!dragStarted_ && !leftDown_) SetHot(nullptr);
}

// Keys

void TCustomOutBar::keyPressEvent(QKeyEvent* event) {
  if (editor_) return;
  TOutPage* active = ActivePage();
  TOutItem* selected = active ? active->SelectedItem() : nullptr;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // A return uses the key up; a break passes it to the base class, so that Enter without a
  // selected item or Escape with nothing to cancel can still reach the parent.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!selected) break;
      if (mods & Qt::ControlModifier) {
        if (CanRename(selected)) RenameInPlace(selected);
      } else {
        ClickItem(selected);
      }
      return;
    case Qt::Key_Escape:
      if (dragged_) {
        EndItemDrag(nullptr);
        return;
      }
      if (marked_.empty()) break;
      UnmarkAll();
      return;
    case Qt::Key_PageUp:
      StepPage(-1);
      return;
    case Qt::Key_PageDown:
      StepPage(1);
      return;
    case Qt::Key_Up:
      if (active && active->SelectedIndex() > 0) {
        active->SetSelectedIndex(active->SelectedIndex() - 1);
      }
      return;
    case Qt::Key_Down:
      // With no selection (index -1) Down selects item 0, since -1 is below count - 1 as soon as
      // there is one item; on an empty page nothing happens.
      if (active && active->SelectedIndex() < active->GetItemCount() - 1) {
        active->SetSelectedIndex(active->SelectedIndex() + 1);
      }
      return;
    case Qt::Key_Insert:
      if (mods & Qt::ControlModifier) {
        if (selected) Mark(selected);
        return;
      }
      if (mods & Qt::ShiftModifier) {
        MoveMarkedItems();
        return;
      }
      break;
    default:
      break;
  }
  QFrame::keyPressEvent(event);
}

void TCustomOutBar::StepPage(int direction) {
  TOutPage* active = ActivePage();
  if (!active) return;
  // Hidden pages are skipped and the search stops at either end without wrapping: with page 1
  // hidden, a step of 1 from page 0 opens page 2.
  for (int i = pages_.IndexOf(active) + direction; i >= 0 && i < pages_.PageCount();
       i += direction) {
    if (pages_.GetPage(i)->Visible()) {
      SetActivePage(pages_.GetPage(i));
      return;
    }
  }
}

// Each item is listed once, in the order of marking, which is also the order in which
// MoveMarkedItems moves them.
void TCustomOutBar::Mark(TOutItem* item) {
  if (std::find(marked_.begin(), marked_.end(), item) == marked_.end()) marked_.push_back(item);
  item->SetMarked(true);
}

void TCustomOutBar::UnmarkAll() {
  // The loop runs over a list of its own, so callbacks from SetMarked that reach the bar cannot
  // disturb it.
  const std::vector<TOutItem*> marked = std::move(marked_);
  marked_.clear();
  for (TOutItem* item : marked) item->SetMarked(false);
}

void TCustomOutBar::MoveMarkedItems() {
  TOutPage* active = ActivePage();
  if (!active || marked_.empty()) return;
  // Read once, as moving items may change the selection. With index 2 selected, three marked items
  // are given the positions 2, 3 and 4; without a selection each goes to the end.
  const int first = active->SelectedIndex();
  int offset = 0;
  for (TOutItem* item : marked_) {
    active->MoveItem(item, first >= 0 ? first + offset : active->GetItemCount());
    ++offset;
  }
  UnmarkAll();
  RepaintBar();
}

void TCustomOutBar::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  update();
}

void TCustomOutBar::focusOutEvent(QFocusEvent* event) {
  QFrame::focusOutEvent(event);
  // Losing the focus cancels the drag without a drop, as Escape does.
  if (dragged_) EndItemDrag(nullptr);
  update();
}

// In-place renaming

bool TCustomOutBar::CanRename(const TOutBase* object) const {
  return canEdit_ && object && !object->ReadOnly() && object->Enabled();
}

void TCustomOutBar::RenameInPlace(TOutBase* object) {
  if (editor_) return;
  auto* page = dynamic_cast<TOutPage*>(object);
  auto* item = dynamic_cast<TOutItem*>(object);
  if (!page && !item) return;
  QRect rect = page ? page->ImageRect() : item->TextRect();
  if (rect.isEmpty()) return;  // the caption is not on the bar
  // A caption's rectangle is exactly as high as its lines: room for the editor's inset above
  // them, and a line for an empty caption. A header has that room already.
  if (item) rect.setHeight(std::max(rect.height(), LineHeight()) + 4);
  // A drag start still pending from the press must not fire under the editor.
  delay_.stop();
  // The bar ignores the release of this press while the editor is open, so the button is counted
  // as up from here on.
  leftDown_ = false;
  renaming_ = object;
  editor_ = new TInplaceEdit(this, page ? page->Caption() : item->Caption(), rect);
  editor_->selectAll();
  connect(editor_, &TInplaceEdit::Finished, this, &TCustomOutBar::FinishRename);
  editor_->ShowAndFocus();
}

void TCustomOutBar::FinishRename() {
  CloseEditor(editor_ && editor_->GetResult() == TInplaceEdit::Result::Accepted);
}

void TCustomOutBar::CloseEditor(bool apply) {
  if (!editor_) return;
  TInplaceEdit* editor = editor_;
  TOutBase* object = renaming_;
  // Cleared before anything else happens: setting the caption, hiding and moving the focus can
  // call back into the bar, and a second call then finds no editor and returns.
  editor_ = nullptr;
  renaming_ = nullptr;
  if (apply) {
    if (auto* page = dynamic_cast<TOutPage*>(object)) page->SetCaption(editor->Text());
    if (auto* item = dynamic_cast<TOutItem*>(object)) item->SetCaption(editor->Text());
  }
  // Asked before hiding, which takes the focus away. The bar takes the focus back only if the
  // editor had it, so a click into another window part keeps it there.
  const bool hadFocus = editor->hasFocus();
  editor->hide();
  editor->deleteLater();  // it may be inside its own key handler
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  RepaintBar();
}

// Delayed actions

void TCustomOutBar::Schedule(DelayCode code, std::uintptr_t token) {
  // The same action pending keeps its time: resting counts from its first request.
  if (delay_.isActive() && pendingCode_ == code && pendingToken_ == token) return;
  // A different action replaces the pending one and starts the full delay anew: 500 ms on one
  // header followed by a move to another count for nothing.
  pendingCode_ = code;
  pendingToken_ = token;
  delay_.start(delayMs_);
}

void TCustomOutBar::CancelPending(DelayCode code) {
  if (delay_.isActive() && pendingCode_ == code) delay_.stop();
}

void TCustomOutBar::DelayElapsed() {
  const std::uintptr_t token = pendingToken_;
  switch (pendingCode_) {
    case dcOpenPage:
      // The page opens only if the drag still rests on the header the timer was started for.
      if (hover_ && token == Token(hover_)) {
        TOutPage* page = hover_;
        QApplication::beep();
        SetActivePage(page);
        hover_ = nullptr;
      }
      break;
    case dcStartDrag:
      // Nothing happens if the button was released, an editor opened or the mouse moved to another
      // item in the meantime.
      if (leftDown_ && !editor_ && hot_ && token == Token(hot_)) BeginItemDrag(hot_);
      break;
    case dcScrollDown:
    case dcScrollUp:
      // An equal counter means no ScrollCheck has run since the timer was started. The check after
      // scrolling uses the last known position and starts the next delay while the mouse is still
      // on a button.
      if (token == static_cast<std::uintptr_t>(scrollCounter_)) {
        TOutPage* active = ActivePage();
        const bool down = pendingCode_ == dcScrollDown;
        if (active && (down ? active->ScrollDown() : active->ScrollUp())) RepaintBar();
        ScrollCheck(lastPos_);
      }
      break;
  }
}

void TCustomOutBar::ScrollCheck(const QPoint& pos) {
  DelayCode code;
  if (layout_.topButton.contains(pos)) {
    code = dcScrollDown;
  } else if (layout_.bottomButton.contains(pos)) {
    code = dcScrollUp;
  } else {
    scrollCounter_ = 0;
    CancelPending(dcScrollDown);
    CancelPending(dcScrollUp);
    return;
  }
  // Every call gives a new token, so Schedule restarts the delay: moving on a button from count 1
  // to 2 puts the scroll off. A page's token stays the same, so moving within a header does not
  // delay its opening.
  ++scrollCounter_;
  Schedule(code, static_cast<std::uintptr_t>(scrollCounter_));
}

// Dragging

void TCustomOutBar::BeginItemDrag(TOutItem* item) {
  dragged_ = item;
  dragStarted_ = true;
  // Treats the resting position as the first drag move, so cursor and hover state are right before
  // the mouse moves again.
  ItemDragOver(lastPos_);
}

void TCustomOutBar::ItemDragOver(const QPoint& pos) {
  // Qt keeps sending moves to the bar while the button is held, even from outside it; there a
  // pending page opening or scroll is dropped.
  if (contentsRect().contains(pos)) {
    setCursor(Qt::DragMoveCursor);
    DragOverAt(pos);
  } else {
    setCursor(Qt::ForbiddenCursor);
    EndDragHover();
  }
}

// A null dropAt cancels the drag. dragged_ is cleared before the drop, so callbacks from the move
// already find the drag finished.
void TCustomOutBar::EndItemDrag(const QPoint* dropAt) {
  TOutItem* item = dragged_;
  dragged_ = nullptr;
  unsetCursor();
  EndDragHover();
  if (item && dropAt && contentsRect().contains(*dropAt)) DropItem(item, *dropAt);
}

void TCustomOutBar::DropItem(TOutItem* item, const QPoint& pos) {
  TOutPage* target = pages_.PageAt(pos);
  if (!target) return;
  auto* hitItem = dynamic_cast<TOutItem*>(HitAt(pos));
  // Within its own page the item takes the place of the one it is dropped on; dropped on itself or
  // on free space it stays where it is.
  if (target == item->Page()) {
    if (hitItem && hitItem != item) target->MoveItem(item, target->IndexOf(hitItem));
    RepaintBar();
    return;
  }
  if (hitItem) {
    target->MoveItem(item, target->IndexOf(hitItem));
  } else {
    // Dropped on a header or free space of another page the item goes to the end, index 3 on a
    // page of three, and the page is scrolled so that it starts with it.
    target->MoveItem(item, target->GetItemCount());
    target->SetFirstItem(target->IndexOf(item));
  }
  SetActivePage(target);
  RepaintBar();
}

void TCustomOutBar::DragOverAt(const QPoint& pos) {
  TOutPage* page = pages_.PageAt(pos);
  if (!page) return;
  if (page == ActivePage()) {
    // Back on the active page: a page opening still pending is no longer wanted.
    hover_ = nullptr;
    CancelPending(dcOpenPage);
    ScrollCheck(pos);
  } else {
    // A pending scroll needs no cancelling here, because Schedule replaces it in the shared timer.
    hover_ = page;
    Schedule(dcOpenPage, Token(page));
  }
}

void TCustomOutBar::EndDragHover() {
  hover_ = nullptr;
  scrollCounter_ = 0;
  CancelPending(dcOpenPage);
  CancelPending(dcScrollDown);
  CancelPending(dcScrollUp);
}

bool TCustomOutBar::ForeignDragOver(ToleDragObject& drag, const QPoint& pos, TDragState state) {
  if (state == TDragState::dsDragLeave) {
    EndDragHover();
    return false;
  }
  if (imgShellFile_ == -1 || !drag.HasFiles()) return false;
  // A drag from outside sends no mouse moves, so the position is recorded here; DelayElapsed needs
  // it to go on scrolling.
  lastPos_ = pos;
  DragOverAt(pos);
  return true;
}

void TCustomOutBar::ForeignDrop(ToleDragObject& drag, const QPoint& pos) {
  // Done first, so that a page opening or scroll still pending cannot fire after the drop.
  EndDragHover();
  TOutPage* page = pages_.PageAt(pos);
  if (!page) return;
  QStringList files;
  try {
    // All names are read before the first item is added, so a failure shows a message and leaves
    // the page unchanged.
    files = drag.FileNames();
  } catch (const EOleDropError& error) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QString::fromUtf8(error.what()));
    return;
  }
  for (const QString& file : files) {
    TOutItem* item = page->AddItem();
    item->SetCaption(file);
    item->SetImageIndex(imgShellFile_);
  }
  SetActivePage(page);
  RepaintBar();
}
