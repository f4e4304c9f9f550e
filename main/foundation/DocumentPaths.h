// Names of the document files that project document management stores in its records: shortened
// to a name below the document directory for storage and expanded again for use.
//
// The document directory is the firm path Pfad5: empty (then RootDir + "DATA/DOC/"), absolute, or
// relative to the program's root folder RootDir. Both come from settings written on Windows as
// well, so "\" and "/" are both taken as separators; results use "/". Letter case is kept, and an
// existing file is found whatever the case of its name on disk (data copied from elsewhere).
#pragma once

#include <QString>

// name without a leading document directory (Pfad5, compared without regard to case and separator
// kind); the rest keeps its case. An empty Pfad5 removes nothing.
QString StripDocumentPath(const QString& name, const QString& pfad5);

// name with the document directory in front, joined by a separator; an absolute name ("/...",
// "\\server...", "X:...") is taken as it stands. When the file exists under a name that differs
// only in case, that name is the result.
QString ExpandDocumentPath(const QString& name, const QString& rootDir, const QString& pfad5);

// name with ".doc" appended when its last component has no extension.
QString AddDocExtension(const QString& name);
