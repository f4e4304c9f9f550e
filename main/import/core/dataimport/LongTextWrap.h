// The lines a long text of the data import takes: as the window's text memo wraps it, 250 pixels
// wide in Liberation Sans at the firm's long-text size. Needs a QGuiApplication (font metrics).
#pragma once

#include <QString>
#include <QStringList>

namespace dataimp {

constexpr int kLongTextPixels = 250;

// The firm's long-text size (LTInitSize) as the memo takes it: 5 to 20, else 10.
int LongTextPointSize(int ltInitSize);

// The text's lines: each line break of the text ends a line; a line wider than the width is
// wrapped after the last blank that fits, a word wider than the width is cut where it no longer
// fits. Trailing blanks of a wrapped line are dropped; an empty text gives no line.
QStringList WrapLongText(const QString& text, int pointSize, int width = kLongTextPixels);

}  // namespace dataimp
