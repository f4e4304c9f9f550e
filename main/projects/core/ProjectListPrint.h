// The project list print's rules: which projects a selection lets through, the walk of the
// project file in the chosen order (one report row per passing project), the customer of each row
// and the two computed values, the project's total and the running total over the printed rows.
//
// What a caller may rely on:
// - FirstProject() is the report's start: the project view on its first passing record in the
//   order of the chosen sort, the customer view on its customer; false when none passes. Then
//   NextProject() per row: the first call stays on the project FirstProject() found, every later
//   one moves on to the next passing record; false once the project file has ended.
// - Every row totals its project once (SumProject); the running total is the sum over the rows
//   so far, the row's own project included. ResetTotals() starts it again at 0.
// - A project's total is the sum of its priced positions (print status 0, 2, 4, 5 or 6, not a
//   supplement) as the position engine computes them on the project's level; percentage positions
//   are priced from their range first. The chain walk stops at a record it has passed already.
// - Nothing is written: the engine changes the position view's buffer only.
// - The views and the engine are borrowed; all of it belongs to one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TPos_Kalk;
class TVAccess;

namespace projects {

// The entries of "Sortierung nach:" in their order.
const QStringList& ProjectListSortNames();
inline constexpr int kSortByOffer = 1;
inline constexpr int kSortByOrder = 2;
// The project file's key of a sort entry (0 to 5); the project number's key for any other.
int ProjectListKey(int sortIndex);

struct ProjectListSelection {
  int sort = 0;
  // "nur Angebote" (sort by offer number) or "nur Aufträge" (sort by order number) ticked.
  bool restricted = false;
  // Day numbers counted from 30.12.1899; 0: no bound.
  int32_t dateFrom = 0;
  int32_t dateTo = 0;
  // Inclusive bounds of the trimmed customer and project numbers; empty: no bound.
  QString customerFrom, customerTo;
  QString projectFrom, projectTo;
};

// The creation date `Datum` as a day number: read as "dd.mm.yy" with 8 characters and as
// "dd.mm.yyyy" with 10; 0 (no date) for any other length and for a text that is no date.
int32_t ProjectCreationDay(const QString& datum);

// Whether the project in the view's buffer passes the selection. A project without a creation
// date fails every date bound that is set.
bool PassesSelection(const TVAccess& project, const ProjectListSelection& selection);

struct ProjectListViews {
  TVAccess* projects = nullptr;   // FKT_PList: walked in the sort's key order
  TVAccess* customers = nullptr;  // DEB_PList: the customer of the current project
  TVAccess* positions = nullptr;  // POS_PList: the chains
};

class ProjectListRun {
 public:
  ProjectListRun(const ProjectListViews& views, TPos_Kalk& engine);

  const ProjectListSelection& Selection() const { return selection_; }
  void SetSelection(const ProjectListSelection& selection) { selection_ = selection; }

  void ResetTotals();
  // The report's start: true when a project passes.
  bool FirstProject();
  // The report's request for a row. moreData comes as the engine offers it and leaves as the
  // answer; the answer is true with the row's project current, its customer positioned and the
  // two totals computed.
  void NextProject(bool& moreData);

  // The project in the view's buffer totalled and added to the running total.
  double SumProject();
  // The customer of the project in the view's buffer into the customer view.
  void PositionCustomer();

  double ProjectTotal() const { return projectTotal_; }
  double RunningTotal() const { return runningTotal_; }

 private:
  // Reads on from the current project record (or from the first) to the next that passes.
  bool Advance(bool first);

  ProjectListViews views_;
  TPos_Kalk& engine_;
  ProjectListSelection selection_;
  int16_t lastStatus_ = 0;
  bool firstRow_ = false;
  double projectTotal_ = 0;
  double runningTotal_ = 0;
};

}  // namespace projects
