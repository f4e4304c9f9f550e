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

// For a document filled only to be measured: gives the new, empty `doc` the settings of the
// measure at `width` points before its text, so that the text is laid out once, where the copy of
// TextHeight(doc, width) lays it out again. The layout device belongs to the calling thread; the
// height is then MeasuredTextHeight(doc), in the same thread.
void PrepareTextHeight(QTextDocument& doc, double width);
double MeasuredTextHeight(QTextDocument& doc);

}  // namespace print
