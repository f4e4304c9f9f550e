// Reads the RTF subset that rich-edit controls write into a QTextDocument: font and colour tables,
// bold / italic / underline, font face, size and colour, paragraphs with alignment, indents and
// simple bullets, tabs, line breaks, \'xx in the document's ANSI code page (1252, 850, 437, 852,
// 1250) and \uN with its fallback skipped, protected text (\protect) and HYPERLINK fields as
// anchors. Other destinations are skipped.
//
// With embedded content asked for, pictures (\pict: device-independent and device bitmaps, PNG,
// JPEG, Windows metafiles) become images of the document that keep their group for the writer,
// and an \object group shows its \result and is kept byte for byte. Without it both are skipped,
// so that readers of plain texts see no object characters.
//
// Input is untrusted: the reader never fails, it keeps what it understood. Nesting is bounded
// (deeper groups are skipped), numbers are clamped, unbalanced braces are tolerated and bytes after
// the brace that closes the outermost group are ignored. Work is linear in the input size.
#pragma once

#include <QByteArray>
#include <QTextCursor>
#include <optional>

class QTextDocument;

namespace rtf {

struct RtfReadOptions {
  bool embedded = false;  // pictures and objects
};

// Inserts the document's paragraphs at cursor (replacing nothing; callers remove a selection).
void InsertRtf(QTextCursor& cursor, const QByteArray& rtf, const RtfReadOptions& options = {});

// Replaces the whole content of doc with the RTF document.
void ReadRtf(QTextDocument& doc, const QByteArray& rtf, const RtfReadOptions& options = {});

// What ReadRtf, every character then given family and pointSize (merged over the whole document)
// and WriteRtf make of rtf, without the document; nullopt for a text holding more than paragraphs
// of formatted characters (tables, lists, links, pictures, objects), which takes that path.
std::optional<QByteArray> RtfInFace(const QByteArray& rtf, const QString& family, double pointSize);

// True when data begins like an RTF document ("{\rtf" after optional blanks).
bool LooksLikeRtf(const QByteArray& data);

}  // namespace rtf
