// The price reconciliation of a whole document without a window: the project chain walked once
// from `ErstePos`, every position (subtotal lines too) brought in line with the catalogues and
// recalculated on the levels 1, 2 and 3, stored and handed to the caller for its layout record.
//
// What a caller may rely on:
// - The walk goes through the projects' ChainWalker on the position view: it ends at `Naechst` 0,
//   at a record that cannot be read and at a link to a record passed before (a `Naechst` that
//   points to its own record ends after that record).
// - A first record that cannot be addressed (status 43) is looked up once more by key 4
//   (`KommNr`, `Selbst`) with the first position as `Selbst`; that read takes the single no-wait
//   lock, which is released when the walk ends.
// - A position that cannot be stored ends the walk; the positions stored before keep their prices.
// - The project's record is read once for the walk: the hooks must not change it. The levels of
//   one position read each catalogue record once; the next position reads it again.
// - Catalogue records that are missing are only collected. Engine errors (a field that is no
//   number, a catalogue view absent) raise; the views are left as they stand.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "projectdata/core/ChainWalker.h"

class TVAccess;
class TPos_Kalk;

namespace editor {

// The views of a run; the engine needs the catalogue views of the positions' kinds only.
struct TReconcileViews {
  TVAccess* fkt = nullptr;
  TVAccess* pos = nullptr;
  TVAccess* pma = nullptr;
  TVAccess* lha = nullptr;
  TVAccess* frm = nullptr;
  TVAccess* ger = nullptr;
  TVAccess* lei = nullptr;
  TVAccess* mat = nullptr;
};

struct TReconcileHooks {
  // After each chain record (progress, the application's messages).
  std::function<void()> step;
  // A position stored; the position view stands on it (its layout record is refreshed there).
  std::function<void(TVAccess& pos)> stored;
};

struct TReconcileResult {
  // How the walk ended; kWalking when a store ended it (storeFailed).
  projects::ChainOutcome outcome = projects::ChainOutcome::kEnd;
  // The status of the read that failed (kReadFailed) or of the store that failed.
  int16_t status = 0;
  bool storeFailed = false;
  QString failedPosNr;   // the number of the position not stored (trimmed)
  size_t records = 0;    // chain records walked
  size_t positions = 0;  // positions recalculated and stored
  QStringList missing;   // the engine's lines for missing catalogue records
};

// Walks the chain of the project projectNo from firstPosition (0: nothing happens). level is the
// project's calculation level (1 to 3): its total and cost price are the ones stored in `Gesamt`
// and `EPreis`, as every band stores them.
TReconcileResult ReconcileDocument(TPos_Kalk& kalk, const TReconcileViews& views,
                                   const QString& projectNo, uint32_t firstPosition, int level,
                                   const TReconcileHooks& hooks = {});

}  // namespace editor
