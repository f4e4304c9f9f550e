// The file helpers of the libraries' document management: fields of the file-type table, the
// table itself (MIME types and their default programs), document names below the document
// directory, default extensions, new files from the templates folder and the properties of a file.
//
// Document names keep their letter case, take "\" and "/" as separators (settings written on
// Windows) and come back with "/"; a leading directory is compared without regard to case, and a
// file is found whatever the case of its name on disk.
#pragma once

#include <QString>
#include <QStringList>

class MessageService;
class TFileManager;

namespace desktop {

// The extensions the document management offers, each between bars.
extern const char* const kDocumentExtensions;
// Extensions never taken into the file-type table, even when named in the include list.
extern const char* const kExcludedExtensions;
// The value of a lookup that finds nothing.
extern const char* const kUnknownApplication;

// The n-th field (from 1) of text split at separator; empty when there are fewer fields.
QString ExtractField(const QString& text, QChar separator, int n);
// The same rule, for the parts of dialog filter texts.
QString ExtractPart(const QString& text, QChar separator, int n);

// The file-type table: one line "extension?entry id?type description?Exec" per extension of
// include ("|.doc|.pdf|", in that order, each once) that is not in exclude, whose MIME type has a
// default program with a command line; an extension without one adds no line.
QStringList BuildFileTypeList(const QString& include, const QString& exclude);

// Columns of the table for the two routines below: 1 extension, 2 Exec, 3 description, 4 entry id.
// Appends every non-empty field of that column of the source lines.
void CopyFileTypeColumn(const QStringList& source, QStringList& target, int column);
// The value column of the first line whose key column equals key (without regard to case);
// kUnknownApplication when none does.
QString LookupFileType(const QStringList& list, int keyColumn, int valueColumn, const QString& key);

// name without a leading document directory pfad5 (compared without regard to case); an empty
// pfad5 removes nothing.
QString StripDocFileName(const QString& name, const QString& pfad5);
// name below the document directory: an absolute name as it stands; else below pfad5 (relative to
// rootDir unless absolute), or below rootDir + "DATA/DOC/" when pfad5 is empty.
QString ExpandDocFileName(const QString& name, const QString& rootDir, const QString& pfad5);
// name with ".doc" appended when its last component has no extension or one longer than six
// characters with the dot.
QString AddDefaultExt(const QString& name);

// The user's templates folder (XDG_TEMPLATES_DIR of user-dirs.dirs) with a trailing "/"; empty
// when none is set apart from the home folder.
QString TemplatesFolder();
// Creates file from the first template of its extension in the templates folder, else empty. An
// existing file is never overwritten: then, and when the file cannot be written,
// "Datei konnte nicht angelegt werden!" with the name is shown and false returned.
bool CreateEmptyFile(const QString& file, MessageService& messages);

// The file manager's properties of an existing file; false when it is missing or not shown.
bool ShowFileProperties(const QString& file, TFileManager& files);

}  // namespace desktop
