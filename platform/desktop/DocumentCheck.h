// Whether a document may be opened with the desktop's program for its type. Programs, launchers
// and scripts are refused: opening one through the desktop would run it.
#pragma once

#include <QString>

namespace desktop {

enum class DocumentOpening { Open, Missing, Refused };

struct DocumentOpenCheck {
  DocumentOpening decision = DocumentOpening::Missing;
  QString fileName;
  QString message;  // empty for Open
};

// An existing file that is not executable, has no program or launcher extension and does not
// start with "#!" is opened; a missing one (or a folder) gives "Datei "..." existiert nicht!".
DocumentOpenCheck CheckDocumentToOpen(const QString& fileName);

// Whether the extension (without its dot, any case) names a program, launcher or script.
bool IsProgramExtension(const QString& suffix);

}  // namespace desktop
