#pragma once
// The rich-text element's print step: the text of the current record built in a document from
// the text tables (RTF first, then plain), the short texts and the Datanorm blocks, for the
// report engine to lay out and print.

class QTextDocument;

namespace print {

class TWKRichText;

// How the element's text was built.
struct TWKRichTextBuilt {
  // A text was built for the record: the document is what the element prints (its
  // ParentRichEdit). False when no long text was found and no short text put in.
  bool loaded = false;
  // The text came from the RTF table (and was scaled from 9 points to the element's size).
  bool fromRtf = false;
};

// Builds in doc (emptied first) the text the element prints for the current records of its
// controls, by DocBaseName and BaseName. Without VAccess the element's own lines. The text
// tables are searched through their controls; the element's VAccess is only read.
TWKRichTextBuilt BuildRichText(TWKRichText& element, QTextDocument& doc);

}  // namespace print
