// What the DA 2000 reader and the XML take-over share when they store a bill into a new project:
// the stores in batches (TStoreBatch), the lots and titles with their tree nodes, the text
// records, and the end of the run, which keeps the project or removes everything it wrote.
//
// What a take-over may rely on:
// - Fail and Stored keep the status of the first failing store; Stored commits a batch when due.
// - A lot or title whose OZ came before is updated in place, not stored twice.
// - FinishStores with done stores the project head and commits; a failure, or done false, gives
//   the batch up, deletes the GAE record and the project written and reports the run failed.
// Main thread only.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/StoreBatch.h"

class TVAccess;

namespace gaeb {

struct TGaebState;
struct TGaebTables;

class TChainTakeOver {
 public:
  inline static const QString kDone = QStringLiteral("Übernahme beendet.");
  inline static const QString kAborted = QStringLiteral("Übernahme abgebrochen.");

  // The status line at the end: kDone or kAborted.
  const QString& Status() const { return status_; }
  // The status of the store that stopped the run; 0 when none did.
  int16_t FailedStatus() const { return failedStatus_; }

 protected:
  TChainTakeOver(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                 std::function<bool(const QString&)> removeProject);
  ~TChainTakeOver();

  void BeginBatch();
  bool Stored(int16_t status);
  bool CommitBatch();
  bool Fail(int16_t status);

  // The project record of state_.ProjectNo inserted from the buffer of tables_.fkt, its GAE record
  // with the OZ mask and the levels levels fills, and the tree's root; a refused insert is
  // reported ("Projekt konnte nicht angelegt werden (Status n).") and stops the run.
  bool InsertProject(bool dots, const QString& mask, const std::function<void(TVAccess&)>& levels);
  // The lot (lotOz_) or title (titleOz_) with its designation, its node under the lot or the root.
  // resumeAtExisting: a lot or title met again becomes the chain's current record.
  bool StoreLotOrTitle(bool lot, const QString& first, const QString& rest, bool resumeAtExisting);
  // A text record (kind "T") appended under the current lot and title; its text is the caller's.
  bool AppendTextRecord(const QString& today);
  // The end of the run; true when the project was kept.
  bool FinishStores(bool done);

  TGaebState& state_;
  TGaebTables& tables_;
  TGaebSurface& surface_;
  std::function<bool(const QString&)> removeProject_;
  TStoreBatch batch_;

  QString status_;
  int16_t failedStatus_ = 0;
  bool projectCreated_ = false, gaeInserted_ = false;
  QString lotOz_, titleOz_;
  NodeId root_ = 0, lotNode_ = 0, titleNode_ = 0;
  std::vector<NodeId> branches_;            // the root, lot and title nodes, expanded at the end
  QHash<QString, uint32_t> lots_, titles_;  // records of the OZ read, by trimmed OZ
};

}  // namespace gaeb
