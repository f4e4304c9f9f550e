// The long text of a GAEB XML element (DetailTxt, DetailAddText) straight into a QTextDocument,
// without an outside converter: "p" and "br" make lines, the cells of a table one line each,
// "span" keeps bold, italic and underline from its style, and a picture becomes "[Bild]".
// Whitespace runs become one blank as a browser shows them; characters outside Windows-1252
// become "?".
#pragma once

#include "gaeb/core/xml/XmlTree.h"

class QTextDocument;

namespace gaeb::xml {

// Replaces doc's content; an element of 0 leaves it empty.
void LongTextToDocument(const TXmlTree& tree, Handle element, QTextDocument& doc);
// The same text's lines joined by "\n", without a document.
QString LongTextPlain(const TXmlTree& tree, Handle element);

}  // namespace gaeb::xml
