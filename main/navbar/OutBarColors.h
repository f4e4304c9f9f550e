// The system colours the navigation bar paints with, taken from the application's palette at the
// moment they are asked for (the bar's defaults are fixed when a bar or page is created).
#pragma once

#include <QColor>

namespace outbar_colors {

QColor WindowText();           // page header text by default
QColor InactiveBorder();       // page header background by default
QColor InactiveCaption();      // bar background by default
QColor InactiveCaptionText();  // item captions
QColor Highlight();            // the background of a marked caption
QColor BtnHighlight();         // light edge of raised frames
QColor BtnShadow();            // inner edge of raised frames
QColor DkShadow();             // dark edge of raised frames

}  // namespace outbar_colors
