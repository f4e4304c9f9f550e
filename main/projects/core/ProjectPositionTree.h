// The project's positions as the tree from which the tender and the project order windows take
// lots, titles and positions: its rows from one walk of the chain, their cells and information
// texts, the selection rule, the loading of a project with its lock, the tender marks and the drag
// data the documents' grids accept.
//
// What a caller may rely on:
// - The rows come from one ChainWalker walk from the project's `ErstePos`; `ID` and `Parent` are
//   computed in memory by the editor tree's rule (editor::TreeParents) and never written into the
//   chain records.
// - A chain that leads back to a record already passed (itself included) loads nothing: the load
//   ends with kBrokenChain and print::kBrokenChainMessage, and no record is changed.
// - Only a project that is truly missing (status 4) asks whether to delete the tender; any other
//   failure of the look-up names its status and the load fails.
// - The differences between the two windows are PositionTreeOptions; everything else is shared.
// Window-free; one thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/PositionTreeRows.h"

class QWidget;
class TVAccess;

namespace projects {

// ---- The rows

struct ProjectTreeRow {
  int id = 0;
  int parent = 0;
  uint32_t selbst = 0;  // where the record was read
  QChar kz;
  QChar kennung;
  QString kommNr;
  QString losNr, titelNr, posNr;  // trimmed
  QString posBez1, posBez2;       // trimmed
  QString em;                     // the unit, trimmed
  QString quantityText;           // `Menge01` as stored, trimmed (the information panel)
  int statDr = 0;
  // `Menge01`, `EPreis`, `Gesamt`; empty when the field holds no number.
  std::optional<double> quantity, unitPrice, total;
  int ausgeschrieben = 0;  // `Ausgeschrieben`: in a tender
  int ausNrId = 0;         // `AusNrID`: an award was taken over into it
  // A lot's `L_Bez1`/`L_Bez2` or a title's `T_Bez1`/`T_Bez2`, trimmed; groupFound is false when
  // that record could not be read.
  QString groupText1, groupText2;
  bool groupFound = true;

  bool IsSubtotal() const { return kz == u'P' && kennung == u'Z'; }
  bool IsPosition() const { return kz == u'P' && !IsSubtotal(); }
};

struct ProjectPositionTree {
  std::vector<ProjectTreeRow> rows;  // chain order: rows[i].id == i + 1
  ChainOutcome outcome = ChainOutcome::kEnd;
  int16_t status = 0;  // of a failed read

  // The walk met a record twice.
  bool Broken() const {
    return outcome == ChainOutcome::kLinkBack || outcome == ChainOutcome::kSelfLink;
  }
  // The row of that `ID`, null when there is none.
  const ProjectTreeRow* Row(int id) const {
    return id >= 1 && id <= int(rows.size()) ? &rows[size_t(id - 1)] : nullptr;
  }
};

// The rows of the chain that starts at first. chain is a view of the chain file (the position
// view); lots and titles are views of the same file through which the descriptions of a lot or
// title are read at the record's position.
ProjectPositionTree ReadProjectPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles,
                                            uint32_t first);

// ---- What differs between the tender and the project order window

struct PositionTreeOptions {
  // Tender window: grey text for tendered records, the awarded background, the project's mark
  // set on loading.
  bool tenderMarks = true;
  int infoTipExtraWidth = 50;  // added to the widest line of the information panel
  QString hint;                // the tree's own hint
  QString addAllQuestion;      // Ctrl+F5
  // The held-project message names the project and the tender window's create mode; else the
  // order window's message.
  bool tenderMessages = true;

  static PositionTreeOptions Tender();
  static PositionTreeOptions Order();
};

// ---- Cells

enum class PositionTreeColumn {
  kPosNr,      // "Pos.-Nr."
  kQuantity,   // "Menge"
  kShortText,  // "Kurztext"
  kUnit,       // "Einh."
  kUnitPrice,  // "Einzelpreis"
  kTotal,      // "Gesamt"
};
inline constexpr int kPositionTreeColumns = 6;
QString PositionTreeColumnTitle(PositionTreeColumn column);

// The picture of the focused row instead of the row's own one.
inline constexpr int kImageFocused = 3;

struct PositionTreeCell {
  QString text;
  editor::TreeRowStyle style = editor::TreeRowStyle::Regular;
  bool blue = false;             // the text kinds
  bool grey = false;             // tender window: a tendered position or position text
  bool awardedShade = false;     // tender window: $EEEEEE behind an awarded position, unselected
  int image = editor::kNoImage;  // "Pos.-Nr." only
};

// A cell of the row; focused gives the "Pos.-Nr." cell the focused picture (not while dragging:
// the caller passes false then).
PositionTreeCell DrawPositionTreeCell(const ProjectTreeRow& row, PositionTreeColumn column,
                                      const PositionTreeOptions& options, bool focused = false);

// ---- The information panel

// The panel's text for the row: empty for the kinds that show none ("X", "A", "V", "B", "Z" and
// an empty `KZ`).
QString PositionTreeInfoText(const ProjectTreeRow& row);

// Where the panel stands: wanted moved up or left so that it stays inside a parent of that size
// above its lower toolbar, 5 pixels off the edge.
QRect KeepInfoTipInside(const QRect& wanted, const QSize& parent, int toolbarHeight);

// ---- Selection

// The `ID`s selected with the given ones: each one's children and their children, its parent and
// the parent's parent. Sorted, without doubles.
std::vector<int> PositionTreeSelection(const ProjectPositionTree& tree,
                                       const std::vector<int>& selected);

// ---- Loading a project

struct PositionTreeViews {
  TVAccess* project = nullptr;  // FKT; looked up by index "6" (`KEY`)
  TVAccess* chain = nullptr;    // LTP positions
  TVAccess* lots = nullptr;     // LTP lots
  TVAccess* titles = nullptr;   // LTP titles
  bool useLocks = true;         // record locks are in use
};

enum class ProjectTreeOutcome {
  kLoaded,
  kNoNumber,     // an empty number: nothing changed
  kHeld,         // another workstation holds the project record (81, 84)
  kMissing,      // the project record is not there (4)
  kFailed,       // any other status of the look-up, or of the project's update
  kBrokenChain,  // the chain leads back to a record passed before
};

struct ProjectTreeLoad {
  ProjectTreeOutcome outcome = ProjectTreeOutcome::kNoNumber;
  int16_t status = 0;
  ProjectPositionTree tree;  // empty unless loaded
  int calcLevel = 1;         // `AufEbene`, 1 when empty
  // The project's mark was 0: the tender window set `Ausgeschrieben` 1 and `ShowExpImp` 0 in the
  // project view's buffer, stored with its next update.
  bool projectMarkPending = false;
};

// Loads projects into the tree and holds the lock on the one loaded.
class ProjectTreeLoader {
 public:
  ProjectTreeLoader(PositionTreeViews views, PositionTreeOptions options);

  // Releases the lock on the project loaded before, then looks the number up (trimmed, made a key
  // of 10 characters), locks it single-record without wait and walks its chain.
  ProjectTreeLoad Load(const QString& number);
  // Releases the project record (posting a pending mark first); the tree stays as it was.
  int16_t Release();

  const QString& CurrentProject() const { return currentProject_; }
  bool ProjectLocked() const { return projectLocked_; }

 private:
  PositionTreeViews views_;
  PositionTreeOptions options_;
  QString currentProject_;
  bool projectLocked_ = false;
  bool markPending_ = false;
  uint32_t projectPosition_ = 0;
};

// The messages of a failed load. tenderNumber is the open tender's number (tender window).
QString ProjectHeldMessage(const QString& number, const PositionTreeOptions& options);
QString ProjectMissingQuestion(const QString& tenderNumber, const QString& number);
QString ProjectMissingMessage();  // the order window's
QString ProjectLookupFailedMessage(const QString& number, int16_t status);
extern const QString kEmptyProjectWarning;

// ---- Tender marks

struct TenderMarkHooks {
  // Whether a position of any tender refers to the chain record (project number, `SELBST`); the
  // awards core fills it (tender positions by key 2). Absent: every record counts as tendered, so
  // nothing is cleared.
  std::function<bool(const QString& project, uint32_t selbst)> IsTendered;
};

struct TenderMarkRefresh {
  bool projectFound = false;
  int recordsCleared = 0;
  bool projectCleared = false;
  // "Fehler bei Initialisierung der Projektdaten!" with the status and the record's `PosNr`, or
  // print::kBrokenChainMessage; empty when the walk ran to its end.
  QString error;
};

// Clears `Ausgeschrieben` on every chain record of the project no tender position refers to any
// longer, and on the project (with `ShowExpImp`) when no record stays marked and the walk reached
// the chain's end. project is FKT (its key index is set here; pass the view that holds the
// project's lock, if one does: an update through another one meets the lock), chain a view of
// LTP.
TenderMarkRefresh RefreshTenderMarks(TVAccess& project, TVAccess& chain, const QString& number,
                                     const TenderMarkHooks& hooks);

// ---- The tree in a window above the projects

// The tree pane as a window that may not link the project windows sees it (made by
// MakePositionTreeHandle in the project windows' library).
struct PositionTreeHandle {
  QWidget* widget = nullptr;
  // Shows the rows under "Projekt: " + project; an empty project empties the tree.
  std::function<void(ProjectPositionTree tree, const QString& project)> Show;
  // Shows the project's rows read anew (their marks changed), keeping the focused and the top
  // row, nothing selected.
  std::function<void(ProjectPositionTree tree)> Refresh;
  // The selected rows' `SELBST` in chain order.
  std::function<std::vector<uint32_t>()> Selected;
  std::function<void()> ClearSelection;
  std::function<void(bool on)> SetDragEnabled;
  // The tree's information panel for the document's grid: text at the top-left corner (in the
  // window's coordinates, its size measured from the text, kept inside); hidden again.
  std::function<void(const QString& text, const QPoint& topLeft)> ShowInfo;
  std::function<void()> HideInfo;
};

// ---- Drag data

// What the tree hands to a document's grid by drag and drop: the project and the `SELBST` of the
// selected rows in chain order.
inline constexpr const char* kProjectPositionsMime = "application/x-werkora-project-positions";

struct DraggedPositions {
  QString project;
  std::vector<uint32_t> selbst;
};

QByteArray EncodeDraggedPositions(const DraggedPositions& positions);
// Empty for data that is not whole and well formed.
std::optional<DraggedPositions> DecodeDraggedPositions(const QByteArray& data);

}  // namespace projects
