// The deletion of whole projects from the current data set, the delete mode of the project
// service without its window. Entering the mode opens the record views of the project file, the
// chain file and its companion tables through the table catalogue (Open); a run (Run) opens the
// payments file through the data module, asks the window to confirm the selection and deletes
// each selected project: its entry in the list of the last opened projects, every record of the
// project in the chain, measurement, parts-list, text, price-enquiry, GAEB, payment-terms,
// extended-address and payments files, and last the project record itself.
//
// Every lookup of a project's records is an exact comparison of the trimmed project number with
// the trimmed stored one, reached through a key that begins with the number; nothing is matched
// as a pattern, so a number holding "*" or "?" reaches no other project, and "10" none of "100".
// A companion record that cannot be deleted ends that table's loop with a log line; the other
// tables are still cleared, but the project record stays and the project is not counted, so that
// a later run finishes it. Only the project record is locked (single-record no-wait lock).
//
// The run writes its log and progress through the sink and asks through the questions interface;
// it shows no message itself. The object keeps its views open until it is destroyed; it borrows
// the service object and the data module, which must outlive it. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;
class TVAccess;

namespace projects {

// What a deletion run asks its window.
class ProjectDeletionQuestions {
 public:
  virtual ~ProjectDeletionQuestions() = default;
  // The confirmation of the selection with the verb "löschen" (the window words it, and says
  // itself when the selection is empty); true only for Yes.
  virtual bool ConfirmSelection(const QStringList& numbers) = 0;
};

// Where a run reports; each member may be unset.
struct ProjectDeletionSink {
  std::function<void()> ClearLog;
  std::function<void(const QString& line)> Log;
  // The action label of the progress panel.
  std::function<void(const QString& text)> Action;
  // The progress bar: value of maximum (the number of selected projects).
  std::function<void(int value, int maximum)> Progress;
  // Processes pending window messages; called after every record deleted.
  std::function<void()> ProcessEvents;
};

struct ProjectDeletionResult {
  int deleted = 0;  // projects whose every record is gone
  // count + " Projekt(e) gelöscht.", or "Es wurden keine Projekte gelöscht." for none: the
  // information the window shows before the log.
  QString summary;
};

// The list of the last opened projects, the user's registry values "D1" to "D4" under
// "WRDOC\Documents": removes every entry whose first 10 characters, trimmed, are the trimmed
// number; the later entries move up and the free places at the end hold "...". The four values
// are written back; false when the store could not be written.
bool RemoveRecentProject(const QString& number);

class ProjectDeletion {
 public:
  // Gives a table of the table layer its fields and keys (by dictionary table name).
  using DefineTable = std::function<void(const std::string& table, TBTRVTable& view)>;

  ProjectDeletion(TForm_Controll& controll, TDM_Btrieve& dataModule, DefineTable defineTable);
  ~ProjectDeletion();
  ProjectDeletion(const ProjectDeletion&) = delete;
  ProjectDeletion& operator=(const ProjectDeletion&) = delete;

  // Opens the record views of the current data set (missing files are created by the catalogue);
  // false, after the catalogue's message, when one does not open. A run treats a view that is
  // not open as a table whose records cannot be deleted.
  bool Open();

  // The deletion run over the selection (trimmed project numbers, in selection order); the
  // window disables its toolbar meanwhile and shows the log modally afterwards. A cancelled
  // confirmation deletes nothing and still ends the log and gives the summary.
  ProjectDeletionResult Run(const QStringList& selection, ProjectDeletionQuestions& questions);

  ProjectDeletionSink sink;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace projects
