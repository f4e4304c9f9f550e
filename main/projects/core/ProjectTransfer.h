// The transfer of whole projects from a source data directory into a target directory, the copy,
// export and import runs of the project service without its window. Each selected project goes
// with its chain of lots, titles and positions (written anew and relinked, since the links are
// physical positions of the file they were written in), the texts, parts lists and measurement
// lines of its positions, its payment terms and GAEB record and, unless the numbers are reset,
// its payment lines, payments received and down-payment markers.
//
// What a caller may rely on:
// - A run opens its tables in the two directories before the first project (a target file that
//   is missing is created) and closes them when it ends, however it ends. A target table that
//   does not open ends the run before any project with two log lines.
// - Source and target count as one directory after the Windows spelling is mapped and links, ".."
//   and letter case are resolved. An export or import into the source directory is refused, and
//   so is a copy into it without a new project number.
// - Only the source project record is locked (single-record no-wait), while it is processed; a
//   project another workstation holds is logged and left.
// - A project's records are found by an exact comparison of the trimmed project number, and a
//   position's companion records by the whole range of their key, gaps in the numbering
//   included.
// - Every failure of a project sets that project's error flag; an export marks the source project
//   as moved out only when its own flag stayed clear. Nothing is undone after a failure.
// - The project record is the first record written of a project, in every run: when the target
//   refuses it, nothing of the project is written there. Every record the target refuses later is
//   logged with its file and the engine's status.
// - The recalculation against the master data, the euro conversion and the preset explorer need
//   the calculation engine and the project explorer: their options act only through the hooks of
//   ProjectTransferServices, and while a hook is unset the option does nothing.
//
// The run reports through the sink and asks through the questions interface; it shows no message
// itself. It borrows the service object, which must outlive it. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TForm_Controll;
class TVAccess;

namespace projects {

enum class TransferMode { Copy = 1, Export = 2, Import = 3 };

// The word that heads the run's log lines ("Kopie  ", "Export ", "Import ").
QString TransferKindWord(TransferMode mode);

// The options of the service window's settings page. An export switches all of them off.
struct ProjectTransferOptions {
  bool newNumber = false;       // "neue Projektnummer": the copy gets newNumberText
  QString newNumberText;        // DocNr
  bool copyQuantities = true;   // "Massen kopieren"
  bool unitMultiplier = false;  // "Endpreismultiplikator auf "1" setzen"
  bool resetNumbers = false;    // "Angebot, Auftrag, Rechnung zurücksetzen"
  bool euroConversion = false;  // "EURO Konvertierung" (with the firm setting EuroKonv)
  bool newPresets = false;      // "neue Voreinstellungen"
  bool reconcile = false;       // "Abgleich mit Stammdaten"
};

// What a run asks its window.
class ProjectTransferQuestions {
 public:
  virtual ~ProjectTransferQuestions() = default;
  // The warning about an offer, order or invoice number present in the target (text holds its
  // lines separated by CR); true for Yes: reset the numbers for this and every later project of
  // the run. No ends the run at once.
  virtual bool ResetNumbers(const QString& text) = 0;
};

// Where a run reports; each member may be unset.
struct ProjectTransferSink {
  std::function<void()> ClearLog;
  std::function<void(const QString& line)> Log;
  // The action label of the progress panel.
  std::function<void(const QString& text)> Action;
  // The progress bar: value of maximum (the number of selected projects).
  std::function<void(int value, int maximum)> Progress;
  // An error the window shows at once (a companion record that could not be written).
  std::function<void(const QString& text)> Error;
  std::function<void()> ProcessEvents;
};

// Which recalculation a ReconcilePosition call asks for.
enum class Recalculation {
  // "Abgleich mit Stammdaten": the inserted target position and its parts list (copied before)
  // take the current catalogue prices on the project's calculation level.
  MasterData,
  // "neue Voreinstellungen": the target position, not yet inserted, takes the target project's
  // settings on one level with its prices kept.
  Presets,
};

// The calculation engine and the project explorer as the transfer calls them; unset: the option
// that needs the hook does nothing.
struct ProjectTransferServices {
  // Recalculates position (a target chain record, copied from sourcePosition) for level 1 to 3;
  // partsList is the target parts list, project the target project record. The lines come into
  // the run's log (catalogue records that were not found, a failure of the calculation).
  std::function<QStringList(Recalculation kind, TVAccess& position, TVAccess& sourcePosition,
                            int level, TVAccess& partsList, TVAccess& project)>
      ReconcilePosition;
  // Recalculates the position's total for a calculation level of the target project; the lines
  // come into the run's log.
  std::function<QStringList(TVAccess& position, int level, TVAccess& project)> CalcPosTotal;
  // Shows the project explorer modally on the target project record in project (editable, the
  // wage overhead fields unlocked); true when the calculation values were changed.
  std::function<bool(TVAccess& project)> ShowExplorer;
};

struct ProjectTransferResult {
  // The warning that refused the run before it began (the window shows it); empty otherwise.
  QString refusal;
  bool started = false;  // the tables opened and the projects were processed
  bool aborted = false;  // the number-collision question was answered No
  // The projects written without any failure, in selection order.
  QStringList transferred;
};

// The refusal of a run between these directories, or empty: an export or import into the source
// directory, a copy into it without a new number.
QString CheckTransferDirectories(TransferMode mode, const QString& source, const QString& target,
                                 const ProjectTransferOptions& options);

// Whether two directory texts (Windows or host spelling) name one directory.
bool SameDirectory(const QString& a, const QString& b);

// A value of the old currency in euro: 0 stays 0, any other value is divided by rate and rounded
// to two decimals; a rate of 0 leaves the value as it is. An empty text (or one that is no
// number, in the C or the German spelling) gives 0.
double EuroValue(double value, double rate);
double EuroValue(const QString& text, double rate);

class ProjectTransfer {
 public:
  explicit ProjectTransfer(TForm_Controll& controll);
  ~ProjectTransfer();
  ProjectTransfer(const ProjectTransfer&) = delete;
  ProjectTransfer& operator=(const ProjectTransfer&) = delete;

  // The run over the selection (project numbers, in selection order) from the directory source
  // into target, after the window's checks and confirmation.
  ProjectTransferResult Run(TransferMode mode, const QString& source, const QString& target,
                            const QStringList& selection, const ProjectTransferOptions& options,
                            ProjectTransferQuestions& questions);

  ProjectTransferSink sink;
  ProjectTransferServices services;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace projects
