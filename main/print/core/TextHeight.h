#pragma once
// The height a text takes at an element's width, in layout units (points). The print engine and
// the page editor's layout worker both measure with it, so a band stretches alike in both. It
// uses nothing but its arguments and objects of its own, so worker threads may call it at once.

#include <QFont>
#include <QString>

class QTextDocument;

namespace print {

// `text` (plain, "\n" between lines) in `font`, wrapped at word boundaries at `width` points; a
// width of 0 or less does not wrap. An empty text takes no room.
double TextHeight(const QString& text, const QFont& font, double width);

// A rich text: a copy of `doc` laid out at `width` points (the given document is not changed).
// A document without any character takes no room.
double TextHeight(const QTextDocument& doc, double width);

}  // namespace print
