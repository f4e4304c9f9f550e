// The rules of a position band that need no window: how the short text is cut into the record's
// two lines, the number of a new position, the supplement mark on a number, the number field's
// colours, the quantity mask by unit, how a print state shows, the duplicate-number check on key 1
// of the chain, and moving the texts of a new band from the placeholder number to its own.
//
// What a caller may rely on:
// - The record functions read without a lock and check every status; none raises for an engine
//   status. Messages go through the message service.
// Main thread only.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class MessageService;
class QTextDocument;
class TVAccess;
class TextStore;

namespace editor {

// The number texts stand under while a band has no record.
inline const QString kPlaceholderNumber = QStringLiteral("99999999");

// ---- Short text

// The record's two short-text lines from the band's short-text list, and the list as the split
// rebuilt it (unchanged when no line had to be cut).
struct ShortTextSplit {
  QStringList lines;
  QString posBez1;  // 40 characters at most
  QString posBez2;
  // False when the two lines cannot hold the text: the second is longer than 40 characters, or a
  // third holds text. The record fields would lose the rest.
  bool fits = true;
};
// The lines joined with line breaks (255 characters at most); a first line longer than 40 is cut
// at the 41st character when that is a blank (which is dropped), else before the last blank at
// or before it (from position 2 on), else after 40.
ShortTextSplit SplitShortText(const QStringList& lines);

// ---- Numbers

// What the number rule reads of a chain record.
struct ChainRecordInfo {
  bool found = false;
  QChar kz = u' ';       // an empty `KZ` reads as a blank
  QChar kennung = u' ';  // `Kennung`, "Z" for a subtotal
  QString losNr;         // as stored
  QString titelNr;       // trimmed
  QString posNr;         // trimmed
  uint32_t vor = 0;
};
// Reads the chain record at a physical position.
using ChainReadFn = std::function<ChainRecordInfo(uint32_t position)>;
// Reads through chain by GetDirect without a lock (position 0 is not found).
ChainReadFn ChainReader(TVAccess& chain);

// Lot, title and number of a new position behind anchor (the page's insertion anchor).
struct NewNumber {
  QString losNr;
  QString titelNr;       // trimmed
  QString number;        // trimmed; "001?" when the step needs more than 10 characters
  bool tooLong = false;  // the band shows kNumberNotSteppedWarning
};
// The base is the anchor (or, behind a subtotal, the record before it): a lot's "<lot>.000", a
// title's "<title>.000", a position's own number; another kind looks at the record before it;
// anything else, or an unreadable anchor, "000". The number is the base stepped upwards by
// positionStep (ChainEdit::StepNumber).
NewNumber NewPositionNumber(const ChainReadFn& read, uint32_t anchor, int positionStep);

inline const QString kNumberNotSteppedWarning = QStringLiteral(
    "Achtung: Die Positionsnummer kann nicht automatisch hochgezählt\r\nwerden. Bitte prüfen und "
    "ändern Sie die Positionsnummer manuell.");

// "N" in front of a number for the supplement mark; a number beginning with "N" stays, one longer
// than 9 characters stays and tooLong is set (the band shows kSupplementTooLongWarning).
struct SupplementNumber {
  QString number;
  bool tooLong = false;
};
SupplementNumber SupplementedNumber(const QString& number);

inline const QString kSupplementTooLongWarning =
    QStringLiteral("Die Positionsnummer ist zu lang.\r\nEs wird kein \"N\" vorangestellt.");

// ---- Display

// The number field's look: white, or silver for a supplement, aqua for a quantity from mobile
// measurement (over silver); the font blue for a tendered position (else the window text colour),
// bold when its tender entry number is above 0.
struct NumberColours {
  QColor background;
  bool blueFont = false;
  bool bold = false;
  bool operator==(const NumberColours&) const = default;
};
NumberColours NumberColoursOf(int tendered, bool bold, bool supplement, int mobile);

// "#,###,###.###" for an empty unit or one beginning (in upper case) with a blank, "%", "C", "G",
// "K" or "T"; "#,###,###.##" for all others.
QString QuantityMask(const QString& unit);

// Whether the band calculates a position of that print state (not 1, not 10 and above).
bool PrintStateCalculated(int printState);

// How a print state shows. changesLabels false: the labels stay as they are (1, 6, 8, 9, 10 and
// above). removesTypeLabel / removesSecondLabel: the label is freed (0; 5 frees the second).
struct PrintStateLook {
  bool changesLabels = false;
  bool removesTypeLabel = false;
  bool removesSecondLabel = false;
  QString typeLabel;    // "Menge/Einheit", "alternativ", "Lohn/Mat. getrennt", "pauschal", ...
  QString secondLabel;  // "E.P." for 3 and 7, empty (but present) for 2 and 4
  bool totalVisible = true;
  bool tall = false;  // the band becomes 32 pixels high
};
PrintStateLook PrintStateLookOf(int printState);

// ---- Duplicate numbers

// The input box of a duplicate number: caption, prompt and proposal; nullopt when cancelled.
using AskNumberFn = std::function<std::optional<QString>(
    const QString& caption, const QString& prompt, const QString& proposal)>;

// The band's side of a duplicate check.
struct DuplicateCheck {
  QString projectNo;         // the band's project number
  uint32_t ownPosition = 0;  // the band's record; 0 while it has none
  bool automaticNumbering = false;
  AskNumberFn ask;
  MessageService* messages = nullptr;  // where the notices of the asking go
};

// Whether the number field's number is unique among the positions of its lot and title (noted
// from pos's buffer, compared trimmed), read on key 1 (`KOMMNR`, `KZ`, `POSNR`, `LOSNR`,
// `TITELNR`, `ART`) from the number's first record on, stopping at the first record of another
// project, kind or number. On a duplicate a
// retry answers false at once; otherwise the user is asked for another number (proposal: the
// number at entry) until a unique one is typed (it becomes number and numberAtEntry), the number
// at entry is taken back, or, cancelled under manual numbering, number becomes "???" with the
// request to delete the position; the answer is then false. The view is back on key 0 afterwards,
// on the band's record, or, without one, with a cleared buffer holding the noted lot and title
// and number.
bool CheckDuplicateNumber(TVAccess& pos, const DuplicateCheck& check, QString& number,
                          QString& numberAtEntry, bool retry = false);

// ---- Texts of a new band

// The long text of a band without a record is kept under kPlaceholderNumber. Moves it in both
// text tables to the number of the record in pos's buffer (`KommNr`, `LosNr`, `TitelNr`, `PosNr`,
// `Kennung`, a blank when empty). Where a move fails, bandText (when given and not empty) is saved
// under the record's number in that table and the placeholder records are deleted, so that no
// later new position finds them. 0, or the status of the request that failed last.
int16_t RekeyNewTexts(const TextStore& store, TVAccess& rich, TVAccess& plain, const TVAccess& pos,
                      const QTextDocument* bandText);

}  // namespace editor
