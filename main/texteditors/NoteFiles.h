// The note files of the notes editor: RTF or plain text (Windows-1252, lines ending in CR LF), a
// file without extension (a data-directory file) always plain; and the file filter of its dialogs
// with the caller's extra filter.
#pragma once

#include <QString>

class QTextDocument;

namespace notefiles {

// The current file name of a text that has none yet.
inline const QString kUnknown = QStringLiteral("Unbekannt");

// The dialogs' filter: rich text, text and all files, then extraFilter (which begins with "|").
QString DialogFilter(const QString& extraFilter);
// The extension named by the last pattern of extraFilter ("|Kundeninfo(*.TXD)|*.TXD" gives
// "TXD"); "" when it names none ("*.", "*.*", "*", no filter).
QString DefaultSuffix(const QString& extraFilter);
bool IsPlainTextFile(const QString& path);
// The file as it exists on the host ("\\" or "/" as separators, a name that differs only in case
// found too); "" when there is none.
QString FindExistingFile(const QString& path);

// Replaces doc's content with the file: as rich text unless plain (data that is no RTF is taken
// as text). False with the reason in error, doc unchanged, when the file cannot be read.
bool Load(const QString& path, bool plain, QTextDocument& doc, QString& error);
// Writes doc to the file, replacing it only once it is written whole. False with the reason.
bool Save(const QString& path, bool plain, const QTextDocument& doc, QString& error);

}  // namespace notefiles
