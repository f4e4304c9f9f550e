// The logic of the text editor WKText that needs no window: its command line, the document files,
// the pictures it inserts, the links in documents and the search in a document.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

namespace wktext {

// --- Command line ---

struct TWKTextArguments {
  QString StartPfad;  // folder of the document dialogs and of relative document links
  QString BildPfad;   // folder of the picture dialog
  QString IniPfad;    // folder of the settings file
};

// The program's arguments (without the program): with at least one, the first three in order,
// every "?" of the third read as a blank; without any, the three folders are empty (the current
// folder).
TWKTextArguments ParseArguments(const QStringList& arguments);

// IniPfad + "WKText.ini" ("WKText.ini" in the current folder when IniPfad is empty).
QString SettingsFileName(const QString& iniPfad);

// folder + name, with one separator between them; name alone when folder is empty.
QString InFolder(const QString& folder, const QString& name);

// --- Document files ---

// The filters of the dialogs as EditorDialogs takes them.
inline constexpr char kDocumentFilter[] = "RichText |*.RTF|Alle Dateien|*.*";
inline constexpr char kInsertFileFilter[] = "RTF - Dateien|*.RTF|TXT - Dateien|*.TXT";

// The file as RTF (pictures and objects included) or, when it is no RTF, as plain text in code
// page 1252, replacing doc. "" when read, else the reason (doc unchanged).
QString LoadDocument(QTextDocument& doc, const QString& fileName);

// The file read as LoadDocument reads it, inserted at the cursor over its selection.
QString InsertDocument(QTextCursor& cursor, const QString& fileName);

// Writes doc as RTF through a temporary file that replaces the old one only when it is complete.
// "" when written, else the reason (the old file unchanged).
QString SaveDocument(const QTextDocument& doc, const QString& fileName);

// --- Pictures ---

// The RTF that "Bild einfügen" inserts for the file, by its upper-cased extension: ".BMP", ".GIF",
// ".JPG", ".ICO" and ".WMF" read into a bitmap; every other kind (".PNG", ".TEE", ".EMF" ...) and
// a file that does not read gives the empty bitmap. The bitmap is written as "{\rtf1 " + a
// device-independent bitmap picture + "}".
QByteArray PictureRtf(const QString& fileName);

// --- Links ---

// The links the control detects in typed text (web, mail, ftp, news, file and the like): start
// and length of each.
struct TextRange {
  int start = 0;
  int length = 0;
  bool operator==(const TextRange&) const = default;
};
QList<TextRange> FindTypedLinks(const QString& text);

struct LinkTarget {
  enum class Kind { Url, File, Refused };
  Kind kind = Kind::Refused;
  QString target;   // the URL as written, or the file's path
  QString message;  // why it is refused
};

// What a click on the link opens. Web, mail, ftp and news links go to the desktop's program as
// written ("www." gets "http://", a bare mail address "mailto:"). Otherwise the text names a file:
// "file:" (any case) dropped; a ".DOC", ".XLS", ".HTM" or ".HTML" name without folder that does
// not exist as written is taken from startPfad; the file must pass the desktop's open check
// (programs, launchers and scripts are refused with its message). Other schemes are refused.
LinkTarget ResolveLink(const QString& link, const QString& startPfad);

// --- Search ---

struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool down = true;  // start after the selection (else at its start)
};

// The next hit of text from the selection of `from` to the end of the document; a null cursor
// when there is none.
QTextCursor FindText(const QTextDocument& doc, const QTextCursor& from, const QString& text,
                     const SearchOptions& options);

// Whether the selection is the search text (exactly, or without regard to case).
bool SelectionMatches(const QTextCursor& selection, const QString& text, bool matchCase);

}  // namespace wktext
