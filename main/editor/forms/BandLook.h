#pragma once
// What a band takes from its print layout band and element records: its colour, its height, the
// bounds of its fields, and the hints of its controls.

#include <QRectF>
#include <QString>

class QWidget;

namespace print {
class TQRBand;
struct ElementRecord;
}  // namespace print

namespace editor {

// Gives band the layout band's colour as its background; nil leaves it as it is.
void SetBandColour(QWidget& band, const print::TQRBand* layoutBand);

// The layout band's height in whole layout units; 0 for nil.
double LayoutBandHeight(const print::TQRBand* layoutBand);

// An element's bounds in layout units, each rounded to a whole unit.
QRectF RoundedElementBounds(const print::ElementRecord& element);

// Hints as the program writes them: the part before "|" is the tool tip, the rest the status
// line's, both trimmed; a hint without "|" is both.
void SetHint(QWidget& control, const QString& hint);

}  // namespace editor
