// The small rules behind the address window's actions on the shown address: what a click on a
// telephone label runs, the text and clipboard address of "Adresse in die Zwischenablage
// kopieren!", the fields a clipboard text fills, the staff picture's place in its frame, the note
// file of an address, the fields a copy from another address leaves out, the homepage prefill, the
// turnover differences and the fields a phone-directory hand-over sets on a page. Nothing here
// touches a widget, the clipboard or a process; the window does that with what these answer.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <array>
#include <vector>

#include "masterdata/core/AccountNumbers.h"
#include "masterdata/core/PhoneDirectory.h"

class TAddressClipboard;
class TVAccess;

namespace masterdata {

// ---- Dialling

// What a click on a telephone label runs. The firm's dial setting (filler3) is either a URL
// scheme with what goes before the number ("callto:", "tel:", "sip:") or a program. The number
// is never put into a command line: a URL gets it appended, a program gets it as its only
// argument (TForm_Controll::DialNumber starts it that way).
struct DialCommand {
  enum class Kind { None, Url, Program };
  Kind kind = Kind::None;
  QUrl url;          // Url: the setting followed by the number
  QString program;   // Program: the setting, trimmed, without a trailing double quote
  QString argument;  // Program: the number ("+" and digits)

  bool operator==(const DialCommand&) const = default;
};

// The "+" and "0"-"9" of the trimmed text, in their order.
QString DialDigits(const QString& telephone);

// Whether a dial setting is configured at all (the telephone labels then look like links).
bool DialingConfigured(const QString& setting);

// The command for dialling telephone with setting. Kind None when the setting is empty, the
// number has no digit, or setting and number make no valid URL. A trailing double quote of the
// setting, which closed a quoted command line, is dropped: the URL and the program name get no
// quote, and the argument is passed whole anyway.
DialCommand DialCommandFor(const QString& setting, const QString& telephone);

// ---- Clipboard

// The six address lines of a customer as its record holds them.
struct AddressLines {
  QString Anrede, Bezeichn, Branche, Postfach, Strasse, Ort;
};

// The text the customer's copy button puts on the clipboard, one line each: Anrede, Bezeichn,
// Branche and Postfach trimmed and only when not empty, then Strasse and Ort as they are.
QString ClipboardText(const AddressLines& lines);

// Fills the in-memory address clipboard as the copy button does: reference "N" and the six
// fields in their places, each cut to the line width.
void CopyToAddressClipboard(TAddressClipboard& clipboard, const AddressLines& lines);

// The fields a clipboard text fills on a customer or supplier page.
struct ClipboardTakeOver {
  QString searchTerm;
  AddressLines lines;

  bool operator==(const ClipboardTakeOver&) const = default;
};

// The text split into lines (CR LF, CR or LF), each trimmed, missing lines empty: name lines 1-4,
// street line 5, town line 6; the search term is line 1 when anschrift12 (the firm setting
// Anschrift_1_2) is 1, else line 2.
ClipboardTakeOver TakeOverFromClipboard(const QString& text, int anschrift12);

// ---- Staff picture

// Whether the window loads a picture file of that name: extension .BMP, .ICO, .WMF, .EMF or .JPG
// (in any case).
bool IsLoadablePictureName(const QString& fileName);

// The picture box in frame coordinates: a picture wider than the frame less 2 or higher than the
// frame less 2 is scaled by f = min(frame width / picture width, frame height / picture height)
// to (width * f - 2) x (height * f - 2), rounded to whole pixels; a smaller one keeps its size.
// Centred either way. Empty for an empty picture.
QRect PictureBoxInFrame(const QSize& picture, const QSize& frame);

// ---- Notes

// The note file of a record: the trimmed number and `extension` (".TXI"). Empty when the number is
// empty or holds a "/", which would name a file outside the notes folder.
QString NoteFileName(const QString& number, const QString& extension);

// The note file of an address: the trimmed account and ".TXD" (customers), ".TXK" (suppliers) or
// ".TXP" (staff); 10001.TXD. Empty as for any record's note file.
QString NoteFileName(AddressKind kind, const QString& account);

// The file-type filter the note window appends to its dialogs' filter (TNotizForm::ExtraFilter):
// "|Kundeninfo(*.TXD)|*.TXD", "|Lieferanteninfo(*.TXK)|*.TXK", "|Personalinfo(*.TXP)|*.TXP".
QString NoteFileFilter(AddressKind kind);

// ---- Copy from another address

// Whether a field of the chosen record is copied: all but "email", "e-mail", "url" and "homepage"
// (compared trimmed and in lower case), which come from the source's e-mail record instead.
bool IsCopiedFromOtherAddress(const QString& fieldName);

// ---- Homepage

// What a double-click into the homepage field leaves in it: "http://www." when it is empty,
// otherwise the text unchanged.
QString HomepageAfterDoubleClick(const QString& text);

// ---- Turnover

// The "Differenz" row of the turnover panel for the customer in view: for each month m the
// percentage change (CalcFields "D", 2 decimals) of UmsatzVjMo m (first operand) to Umsatzmo m
// (second), then of UmsatzVJ to Umsatz, each in fixed notation with 2 decimals and the decimal
// comma. A field that is no number raises as CalcFields does.
std::array<QString, 13> TurnoverDifferenceTexts(TVAccess& customer);

// ---- Phone-directory hand-over

// One field a hand-over sets on the page of a kind. emailRecord: the field belongs to the e-mail
// record (ADRE: Email, Homepage) rather than to the page's address view.
struct PageFieldValue {
  QString field;
  QString value;
  bool emailRecord = false;

  bool operator==(const PageFieldValue&) const = default;
};

// The fields a hand-over sets on the page of kind, with the values exactly as received (an empty
// value clears its field). "Name" goes to the search term and name line 2; staff take neither
// "Firma", "Zusatz" nor "Url".
std::vector<PageFieldValue> PhoneDirectoryFields(AddressKind kind,
                                                 const TPhoneDirectoryAddress& address);

}  // namespace masterdata
