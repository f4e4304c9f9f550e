/*
 * Paints the program's pictures at the size asked for, with nearly all positions and font sizes
 * given as fractions of that size. The three picture functions share DrawMark and the colours
 * below. QPixmap needs a running GUI application, so none of them may be called before that
 * exists.
 */
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor kDeep(18, 46, 78);
const QColor kMid(34, 92, 138);
const QColor kAccent(232, 150, 40);

// The product mark: a house gable over a spanner-like bar.
void DrawMark(QPainter& p, const QRectF& r) {
  // Saved and restored so that pen, brush and antialiasing do not leak into the caller's later
  // drawing.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath roof;
  // In a box of 100 by 100 at the origin the roof runs from (0, 55) over (50, 0) to (100, 55), and
  // the bar covers x 20 to 80 and y 62 to 76.
  roof.moveTo(r.left(), r.top() + r.height() * 0.55);
  roof.lineTo(r.center().x(), r.top());
  roof.lineTo(r.right(), r.top() + r.height() * 0.55);
  p.setPen(QPen(kAccent, r.width() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(roof);
  const QRectF bar(r.left() + r.width() * 0.2, r.top() + r.height() * 0.62, r.width() * 0.6,
                   r.height() * 0.14);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(bar, bar.height() / 2, bar.height() / 2);
  p.restore();
}

}  // namespace

QPixmap SplashPicture(const QSize& size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  QLinearGradient g(0, 0, size.width(), size.height());
  g.setColorAt(0, kDeep);
  g.setColorAt(1, kMid);
  p.fillRect(pixmap.rect(), g);
  const qreal w = size.width();
  const qreal h = size.height();
  const qreal mark = h * 0.3;
  DrawMark(p, QRectF(w * 0.07, h * 0.25, mark, mark));
  // The text starts right of the mark: at 400 by 300 the mark begins at 28 and is 90 wide, and a
  // gap of 20 puts the text at 138.
  const qreal left = w * 0.07 + mark + w * 0.05;
  QFont title(QStringLiteral("DejaVu Sans"));
  // The cast cuts off decimals, and Qt rejects a pixel size of 0, which a height below 7 would
  // give.
  title.setPixelSize(int(h * 0.15));
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(left, h * 0.22, w - left, h * 0.2), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Werkora®"));
  QFont sub = title;
  sub.setBold(false);
  sub.setPixelSize(int(h * 0.065));
  p.setFont(sub);
  p.setPen(QColor(200, 220, 240));
  p.drawText(QRectF(left, h * 0.42, w - left - 10, h * 0.2),
             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Divuzuvu\ndie Software für das Handwerk"));
  return pixmap;
}

QPixmap MainBackgroundPicture(const QSize& size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  QRadialGradient g(size.width() * 0.7, size.height() * 0.3, size.width() * 0.9);
  g.setColorAt(0, QColor(214, 226, 238));
  g.setColorAt(1, QColor(150, 172, 196));
  p.fillRect(pixmap.rect(), g);
  const qreal h = size.height();
  // Stays in force for the rest of the picture, so the title is drawn as faintly as the mark.
  p.setOpacity(0.35);
  DrawMark(p, QRectF(size.width() * 0.62, h * 0.3, h * 0.4, h * 0.4));
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(int(h * 0.09));
  title.setBold(true);
  p.setFont(title);
  p.setPen(kDeep);
  p.drawText(QRectF(0, h * 0.72, size.width() * 0.95, h * 0.12), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Werkora® Divuzuvu"));
  return pixmap;
}

QPixmap LogoPicture(const QSize& size) {
  QPixmap pixmap(size);
  // Filled before the painter starts, as Qt refuses to fill a pixmap being painted on.
  pixmap.fill(kDeep);
  QPainter p(&pixmap);
  // The shorter side decides: 40 by 20 gives a mark of 16, centred at (12, 2).
  const qreal side = qMin(size.width(), size.height()) * 0.8;
  DrawMark(p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side));
  return pixmap;
}
