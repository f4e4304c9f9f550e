// The clipboard line of a position band: "WRP;<record position>;<number>;<quantity>;<unit price>;
// <unit>;<line 1>;<line 2>;..." with numbers in the decimal text of the regional settings and
// every short-text line (trailing blanks removed) followed by ";"; and its parse.
//
// The record position in a pasted line is outside input: the source record is taken only when it
// is a position record ("P" or "X") whose number equals the line's number field; otherwise the
// line's own values alone are used.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QMimeData;
class TVAccess;

namespace editor {

struct PosClipboardLine {
  QChar kind = u'P';    // the third character of the tag
  uint32_t source = 0;  // the record position the line names (0: none or not a number)
  QString number;
  double quantity = 0;
  double unitPrice = 0;
  QString unit;
  QStringList lines;  // the short-text lines; a paste takes the first two
};

// The line of a band (record position, number field text, quantity, unit price, unit field text,
// short-text lines).
QString BuildClipboardLine(uint32_t selbst, const QString& number, double quantity,
                           double unitPrice, const QString& unit, const QStringList& shortText);

// The line's fields; nullopt when the text (cut to 255 characters) holds no "WR". Fields that are
// missing or no numbers read as 0 or empty.
std::optional<PosClipboardLine> ParseClipboardLine(const QString& text);

// The source record a paste may take: read at line.source without a lock through pos and taken
// only when its `KZ` is "P" or "X" and its trimmed `PosNr` equals the line's trimmed number. When
// taken, pos stands on it and the keys are its `KommNr`, `LosNr`, `TitelNr`, `PosNr` and `Kennung`
// as stored; otherwise pos's record buffer is put back as it was and nothing is taken from a
// record.
struct PasteSource {
  bool taken = false;
  uint32_t position = 0;
  QString kommNr, losNr, titelNr, posNr, kennung;
};
PasteSource ReadPasteSource(TVAccess& pos, const PosClipboardLine& line);

// The clipboard format of copied positions; a paste takes lines only when it is present.
inline const QString kPositionsFormat = QStringLiteral("Werkora Positionen");

// The two blocks of a copy: as text every line followed by CR LF, under the positions format
// every line followed by NUL and one NUL more.
QByteArray ClipboardTextBlock(const QStringList& lines);
QByteArray ClipboardFormatBlock(const QStringList& lines);
std::unique_ptr<QMimeData> ClipboardData(const QStringList& lines);
// Whether data holds the positions format.
bool HasPositionsFormat(const QMimeData* data);
// The lines of a pasted text (CR LF or LF separated), empty ones dropped.
QStringList ClipboardLines(const QString& text);
// The kind letter of a line (its third character: "L", "T" or "P") and its third field (the lot,
// title or position number).
QChar ClipboardLineKind(const QString& line);
QString ClipboardLineNumber(const QString& line);

}  // namespace editor
