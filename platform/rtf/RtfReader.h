// Reads the RTF subset that rich-edit controls write into a QTextDocument: font and colour tables,
// bold / italic / underline, font face, size and colour, paragraphs with alignment, indents and
// simple bullets, tabs, line breaks, \'xx in the document's ANSI code page (1252, 850, 437, 852,
// 1250) and \uN with its fallback skipped. Other destinations are skipped.
//
// Input is untrusted: the reader never fails, it keeps what it understood. Nesting is bounded
// (deeper groups are skipped), numbers are clamped, unbalanced braces are tolerated and bytes after
// the brace that closes the outermost group are ignored. Work is linear in the input size.
#pragma once

#include <QByteArray>
#include <QTextCursor>

class QTextDocument;

namespace rtf {

// Inserts the document's paragraphs at cursor (replacing nothing; callers remove a selection).
void InsertRtf(QTextCursor& cursor, const QByteArray& rtf);

// Replaces the whole content of doc with the RTF document.
void ReadRtf(QTextDocument& doc, const QByteArray& rtf);

// True when data begins like an RTF document ("{\rtf" after optional blanks).
bool LooksLikeRtf(const QByteArray& data);

}  // namespace rtf
