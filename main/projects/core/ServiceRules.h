// The rules of the project service window that need no window: the kind of a project as its list
// shows it, the list's date display and the selection by date, the confirmation of a selection,
// the directory fields' exit checks and the checks before a copy, export or import run.
//
// Directory texts are taken in Windows or host spelling (MapWinPath resolves them); the exit
// checks and the run checks look at the file system but change nothing on it, except that
// CreateTargetDirectory makes the directory it is asked to. Main thread or any; no state.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "projects/core/ProjectTransfer.h"

namespace projects {

// The fields of a project record the kind is computed from (trimmed texts).
struct ProjectKindFields {
  QString kennz, rechnNr, auftragsNr, angebotsNr, gutschrNr, datum;
};

// The kind of a project, first match wins: "W.-Rechnung", "W.-" + date, "Rep.-Rechn.",
// "Rechnung", "Auftrag", "Angebot", "Gutschrift", "Tagelohn"; otherwise the list shows the
// project date (the displayed date) and the kind label "Projekt".
QString ProjectKindColumn(const ProjectKindFields& fields);
QString ProjectKindLabel(const ProjectKindFields& fields);

// The list's date: "dd.mm.yyyy" and "dd.mm.yy" become "yyyy-mm-dd" (a two-digit year through
// the system's one window, ExpandTwoDigitYear); any other text, and a text that forms no date,
// stays as it is.
QString ServiceDateDisplay(const QString& datum);

// A row of the list as the selection by date sees it.
struct ServiceListRow {
  QString number;     // trimmed KEY
  QString dateShown;  // ServiceDateDisplay of DATUM
};

// The selection by date: an input of 4, 7 or 10 characters ("JJJJ", "JJJJ-MM", "JJJJ-MM-TT")
// appends to selection, in row order, every row's number whose shown date begins with the
// input and which is not selected yet; the number added. -1 for any other length (nothing
// done, nothing to tell).
int SelectByDate(const QString& input, const std::vector<ServiceListRow>& rows,
                 QStringList& selection);
// The information after a selection by date that was done.
QString DateSelectionMessage(int added);

// The verb of a run's confirmation.
QString ServiceVerb(int mode);  // 1 copy, 2 export, 3 import, 4 delete

// The error for an empty selection.
QString EmptySelectionMessage();
// The confirmation of a non-empty selection (CR LF between lines): one project by its number,
// up to 75 listed, more counted.
QString SelectionConfirmation(const QString& verb, const QStringList& numbers);

// The outcome of leaving a directory field.
struct DirectoryExit {
  enum class Verdict { Ok, Blank, Missing, AskCreate };
  Verdict verdict = Verdict::Ok;
  QString text;     // the field's text afterwards (empty after a blank refusal)
  QString message;  // the error, or the question for AskCreate
};

// Leaving "von Laufwerk:" (source) or "nach Laufwerk:" (target): a text that does not end in a
// separator gets one and is checked: a blank gives the error and an empty field; a directory
// that does not exist the error (source) or the question whether to create it (target). A text
// already ending in a separator, and an empty text, are taken unchanged.
DirectoryExit LeaveDirectoryField(const QString& text, bool target);
// Creates the target directory after Yes; the error when it could not, else empty.
QString CreateTargetDirectory(const QString& text);

// The project file of a directory: dir + "WR_FKT_" + firm + ".DAT" (old data kind: "PHWFKT" +
// firm + ".DAT"), as a host path; empty for an empty directory.
QString ProjectFileOf(const QString& dir, const QString& firm, bool newDataFormat);
// Whether that file exists (letter case ignored).
bool ProjectFileExists(const QString& dir, const QString& firm, bool newDataFormat);

// The checks before a run, in the order of the window's table.
struct RunCheck {
  QString warning;             // empty: the run may start
  bool tickNewNumber = false;  // a copy into its source: tick "neue Projektnummer"
};
RunCheck CheckBeforeRun(TransferMode mode, const QString& source, const QString& target,
                        const QString& newNumber, const QString& firm, bool newDataFormat);

}  // namespace projects
