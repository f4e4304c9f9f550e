// The news ticker's reader of RSS and RDF feed files. It does not parse XML: it looks at the
// text from the line that holds "<rss" or "<rdf" on, and finds every item and, inside it, the
// title, link, description and programme elements by plain search for their tags, without regard
// to letter case. That keeps it working on the sloppy feeds of the wild; it survives any input
// (no recursion, every search bounded by the text) and gives what it could find.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

struct TRSSTempItem {
  QString Title, Description, Link;
};

// The bytes of a feed file as text, in the encoding its XML declaration names (UTF-8 when it
// names none or one Qt does not know).
QString DecodeFeedBytes(const QByteArray& bytes);

// The lines from the last one that contains "<rss" or "<rdf" on, each trimmed with its tabs made
// blanks, joined by CR LF; empty when no line contains either.
QString FeedDocumentText(const QString& fileText);

// The items of a document text, in order.
std::vector<TRSSTempItem> ParseFeedItems(const QString& documentText);

// Title, link and description of one item's text: the trimmed text between the first opening and
// closing tag of each (empty without them); a programme element puts the programme and ": " in
// front of the title; runs of blanks in the title become one; title and description are then
// freed of HTML entities and a CDATA bracket and trimmed.
TRSSTempItem ParseItem(const QString& itemText);

// A downloaded body is taken for the cache only when it is a whole feed: a "<rss" or "<rdf" line
// and, after it, the document's closing tag. A page of another kind, an error page or a cut-off
// download is not.
bool IsCompleteFeed(const QByteArray& body);
