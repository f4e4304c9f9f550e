/*
 * Paints small toolbar icons in code and hands them out by resource name. ToolGlyph strips a known
 * prefix, creates a transparent pixmap, and uses the rest of the name to pick the helper that
 * draws on it. The helpers share no state except the painter they are given, and some of their
 * shapes rely on its default empty brush, so each glyph needs a fresh painter. A name without a
 * known prefix or ending gives a null icon.
 */
#include "ToolGlyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The helpers draw at literal coordinates on this grid, so changing the size alone would alter the
// canvas without scaling the shapes.
constexpr int kSize = 16;

void Letter(QPainter& p, const QString& letter, bool bold, bool italic, bool underline) {
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(13);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, letter);
}

void Undo(QPainter& p) {
  p.setPen(QPen(QColor(0, 0, 160), 2));
  QPainterPath arc;
  arc.moveTo(4, 7);
  arc.cubicTo(6, 2, 14, 3, 13, 9);
  arc.cubicTo(12, 13, 8, 13, 6, 12);
  // Stroked while the painter still has its empty default brush; a brush set earlier would also
  // fill the open arc.
  p.drawPath(arc);
  p.setBrush(QColor(0, 0, 160));
  // Without a pen the arrowhead keeps the polygon's own size; the 2 pixel outline would thicken
  // it.
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(7, 5), QPoint(3, 10)}));
}

void Cut(QPainter& p) {
  p.setPen(QPen(Qt::black, 1.5));
  p.drawLine(5, 1, 10, 10);
  p.drawLine(11, 1, 6, 10);
  p.setPen(QPen(QColor(160, 0, 0), 1.5));
  p.drawEllipse(QRectF(2.5, 10, 4, 4.5));
  p.drawEllipse(QRectF(9.5, 10, 4, 4.5));
}

void Page(QPainter& p, const QRect& r) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(r);
  // QRect::bottom() is top + height - 1. For QRect(1, 1, 8, 10) it is 10, so y takes 4, 6 and 8,
  // and the text lines run from x = 3 to x = 6, clear of the border.
  for (int y = r.top() + 3; y < r.bottom() - 1; y += 2)
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

void Copy(QPainter& p) {
  Page(p, QRect(1, 1, 8, 10));
  // Drawn second so that its white fill hides the corner of the first page behind it.
  Page(p, QRect(6, 5, 8, 10));
}

void Paste(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(170, 120, 50));
  p.drawRect(QRect(2, 2, 10, 12));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRect(5, 1, 4, 3));
  Page(p, QRect(7, 6, 7, 9));
}

void Resolve(QPainter& p) {
  Letter(p, QStringLiteral("#"), true, false, false);
  // Set after Letter, which leaves its own black pen in the painter.
  p.setPen(QPen(QColor(0, 128, 0), 1.5));
  p.drawLine(11, 12, 15, 12);
  p.drawLine(13, 10, 15, 12);
  p.drawLine(13, 14, 15, 12);
}

void Save(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(40, 60, 150));
  p.drawRect(QRect(1, 1, 13, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRect(4, 1, 7, 5));
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(QRect(4, 9, 7, 5));
}

void Exit(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(150, 100, 50));
  p.drawRect(QRect(2, 1, 8, 14));
  p.setBrush(Qt::black);
  p.drawEllipse(QRect(7, 8, 2, 2));
  p.setPen(QPen(QColor(160, 0, 0), 2));
  p.drawLine(10, 8, 15, 8);
  p.drawLine(13, 5, 15, 8);
  p.drawLine(13, 11, 15, 8);
}

void Open(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(230, 190, 80));
  p.drawPolygon(QPolygon(
      {QPoint(1, 4), QPoint(6, 4), QPoint(7, 6), QPoint(14, 6), QPoint(14, 13), QPoint(1, 13)}));
}

void Printer(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(QRect(4, 1, 8, 5));
  p.setBrush(QColor(160, 160, 160));
  p.drawRect(QRect(1, 6, 14, 6));
  p.setBrush(Qt::white);
  p.drawRect(QRect(4, 10, 8, 5));
}

// Lines of text set left (0), centred (1) or right (2).
void Alignment(QPainter& p, int how) {
  p.setPen(QPen(Qt::black, 1));
  const int widths[4] = {12, 8, 12, 6};
  for (int i = 0; i < 4; ++i) {
    const int w = widths[i];
    // For the second line, w = 8: left runs from x = 2 to 10, centred from 4 to 12, right from 6
    // to 14. A value of how other than 0 or 1 counts as right.
    const int x = how == 0 ? 2 : how == 1 ? (16 - w) / 2 : 14 - w;
    p.drawLine(x, 3 + 3 * i, x + w, 3 + 3 * i);
  }
}

void Bullets(QPainter& p) {
  for (int i = 0; i < 3; ++i) {
    // Switched off and on again in each round: the dot must have no outline, the line needs a pen.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(2, 3 + 4 * i, 2, 2));
    p.setPen(Qt::black);
    p.drawLine(6, 4 + 4 * i, 14, 4 + 4 * i);
  }
}

void WinDos(QPainter& p) {
  QFont font(QStringLiteral("Sans"));
  font.setPixelSize(7);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0, 0, 160));
  p.drawText(QRect(0, 0, kSize, 8), Qt::AlignCenter, QStringLiteral("WIN"));
  p.setPen(QColor(160, 0, 0));
  p.drawText(QRect(0, 8, kSize, 8), Qt::AlignCenter, QStringLiteral("DOS"));
}

}  // namespace

QIcon ToolGlyph(const QString& resourceName) {
  QString name = resourceName;
  // The prefixes share one set of glyph names: "LDBN_UNDO" and "DBN_UNDO" both become "UNDO". The
  // comparison is case-sensitive.
  if (name.startsWith(QLatin1String("LDBN_")))
    name.remove(0, 5);
  else if (name.startsWith(QLatin1String("DBN_")))
    name.remove(0, 4);
  else if (name.startsWith(QLatin1String("NZ_")))
    name.remove(0, 3);
  else
    return {};
  QPixmap pixmap(kSize, kSize);
  // A new pixmap has undefined content, so it must be filled before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (name == QLatin1String("UNDO"))
    Undo(p);
  else if (name == QLatin1String("CUT"))
    Cut(p);
  else if (name == QLatin1String("COPY"))
    Copy(p);
  else if (name == QLatin1String("PASTE"))
    Paste(p);
  else if (name == QLatin1String("BOLD"))
    Letter(p, QStringLiteral("F"), true, false, false);
  else if (name == QLatin1String("ITALIC"))
    Letter(p, QStringLiteral("K"), false, true, false);
  else if (name == QLatin1String("UNDERLINE"))
    Letter(p, QStringLiteral("U"), false, false, true);
  else if (name == QLatin1String("AUFLOESEN"))
    Resolve(p);
  else if (name == QLatin1String("SPEICHERN"))
    Save(p);
  else if (name == QLatin1String("ENDE"))
    Exit(p);
  else if (name == QLatin1String("OPEN"))
    Open(p);
  else if (name == QLatin1String("SAVE"))
    Save(p);
  else if (name == QLatin1String("PRINT"))
    Printer(p);
  else if (name == QLatin1String("LEFT"))
    Alignment(p, 0);
  else if (name == QLatin1String("CENTER"))
    Alignment(p, 1);
  else if (name == QLatin1String("RIGHT"))
    Alignment(p, 2);
  else if (name == QLatin1String("BULLETS"))
    Bullets(p);
  else if (name == QLatin1String("WINDOS"))
    WinDos(p);
  else
    return {};
  // Painting must end before QIcon takes the pixmap. On the early return above, p is destroyed
  // first because it was declared after pixmap.
  p.end();
  return QIcon(pixmap);
}
