// The text operations of the band text control that need no window: font zoom, resolving of
// catalogue references, text files (RTF or plain OEM lines), the DOS texts of a job, date and
// contact insertion, line index and trimming. They work on a QTextDocument or on lines, so that the
// control, the print and the imports share them.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QTextCursor;
class QTextDocument;
class TVAccess;

namespace richtextops {

// The filter of the text-file dialogs (open and save), as EditorDialogs takes it.
inline constexpr char kTextFileFilter[] =
    "RTF-Dateien (*.RTF)|*.RTF|Textdateien (*.TX?)|*.TXT;*.TX1;*.TX2;*.TX3;*.TX4|Alle Dateien|*.*";

// What a text file that cannot be read is reported with, before the reason.
inline constexpr char kTextFileError[] = "Fehler bei Textverarbeitung!\r\n";

// --- Font zoom ---

// One size in half-points: round-half-even((halfPoints + 2) * a / b - correction), b 0 read as
// 250; never below 1.
int ScaledHalfPoints(int halfPoints, int a, int b, int correction);

// Every character's size (explicit, or the document's default font size) scaled by
// ScaledHalfPoints; nothing when ltNoZoom (the firm setting LTnoZoom) is set.
void ScaleFontSizes(QTextDocument& doc, int a, int b, int correction, bool ltNoZoom);

// --- "Auflösen" ---

// The "#" lines replaced by their text blocks of the Datanorm text view, the placeholders filled,
// the text right-trimmed; lines not touched keep their format. Nothing (false) without a view or
// with an empty text; true when the text was resolved. A failing view leaves its message in
// *error (when given); the placeholders are filled all the same.
bool ResolveReferences(QTextDocument& doc, TVAccess* dtx, QString* error = nullptr);

// The same on a list of lines (right-trimmed as a whole: trailing empty lines removed).
void ResolveReferences(QStringList& lines, TVAccess& dtx);

// --- Text files ---

// True when the file name's extension, upper-cased, is "RTF".
bool IsRtfFileName(const QString& fileName);

// The name a save writes: ".RTF" appended when the name has no extension.
QString SaveFileName(const QString& fileName);

// The lines of a plain text file (CR LF, LF or CR), each read whole from the OEM code page.
QStringList ReadOemLines(const QByteArray& data);

// The lines in the OEM code page, each followed by CR LF.
QByteArray WriteOemLines(const QStringList& lines);

// Replaces doc by the file: RTF when IsRtfFileName, otherwise plain OEM lines; then right-trimmed.
// "" when loaded, otherwise kTextFileError + the reason (doc unchanged).
QString LoadTextFile(QTextDocument& doc, const QString& fileName);

// The file read as LoadTextFile reads it and inserted at cursor, over its selection. "" when
// merged, otherwise kTextFileError + the reason (nothing changed).
QString MergeTextFile(QTextCursor& cursor, const QString& fileName);

// Writes doc to SaveFileName(fileName): RTF when IsRtfFileName, otherwise its lines in the OEM
// code page. "" when written, otherwise a message for the user (an existing file stays as it was).
QString SaveTextFile(const QTextDocument& doc, const QString& fileName);

// The DOS text of a job in `folder` (the firm's text folder Pfad5): trimmed kommNr + ".TX1" for
// textTyp 'V', + ".TX2" for 'A', found whatever the case of its name on disk. "" when there is no
// such file, kommNr is blank, textTyp is another or folder is empty.
QString DosTextFile(const QString& folder, const QString& kommNr, QChar textTyp);

// The hint of the menu item that loads the DOS text (trimmed kommNr; "" for another textTyp).
QString DosTextHint(const QString& kommNr, QChar textTyp);

// --- Insertion at the caret ---

// line with text inserted at the caret column counted from 1 (at the start for column 0 or
// below, at the end past it).
QString InsertAtColumn(const QString& line, int column, const QString& text);

// Today's date (dd.MM.yyyy) put into the caret's line at its column (a selection stays, its start
// is the column); the caret ends behind the date.
void InsertDate(QTextCursor& caret, const QDate& today = QDate::currentDate());

// The contact person put in as InsertDate puts the date; nothing when contact is empty.
void InsertContact(QTextCursor& caret, const QString& contact);

// --- Line index ---

// The number of line breaks (CR LF) in text before position; 0 at 0 and below.
int LineIndex(const QString& text, int position);

// The position after `lines` line breaks (CR LF) of text; 0 for 0 and below, the end of the text
// when it has fewer.
int LineIndexPosition(const QString& text, int lines);

// The same on a document, whose paragraphs are its lines: the paragraph number of position.
int LineIndex(const QTextDocument& doc, int position);

// The start of paragraph `lines`; 0 for 0 and below, the end of the document when it has fewer.
int LineIndexPosition(const QTextDocument& doc, int lines);

// --- Trimming and code pages ---

// text without trailing blanks and line ends (every character up to the blank).
QString TrimTrailing(const QString& text);

// The document without trailing blanks and line ends; the rest keeps its format.
void TrimTrailing(QTextDocument& doc);

// One string taken from the ANSI to the OEM code page and back, whole (no length cut).
QString AnsiToOem(const QString& text);
QString OemToAnsi(const QString& text);

}  // namespace richtextops
