#include "editor/core/PriceReconcile.h"

#include <algorithm>
#include <array>

#include "ControllKeys.h"
#include "ControllTrim.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

// The engine's status for a position that holds no record.
constexpr int16_t kInvalidPosition = 43;

using projects::fields::LowTrimmed;

// The first record by key 4 (`KommNr`, `Selbst`): a chain whose first record moved still has it
// under its own `Selbst`. 0, or the status of the read.
int16_t LookUpBySelbst(TVAccess& pos, const QString& projectNo, uint32_t first) {
  pos.Clear();
  pos.SetIndexNumber(4);
  pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(projectNo, 10).toStdString());
  pos.SetFieldValue("SELBST", int64_t(first));
  return pos.GetEqual(btrieve::op::kBiasSingleNoWait);
}

}  // namespace

TReconcileResult ReconcileDocument(TPos_Kalk& kalk, const TReconcileViews& views,
                                   const QString& projectNo, uint32_t firstPosition, int level,
                                   const TReconcileHooks& hooks) {
  TReconcileResult result;
  if (firstPosition == 0) return result;
  TVAccess& pos = *views.pos;
  TVAccess& fkt = *views.fkt;
  calc::ReconcileViews engineViews;
  engineViews.fkt = views.fkt;
  engineViews.sourcePos = views.pos;
  engineViews.pos = views.pos;
  engineViews.mat = views.mat;
  engineViews.lei = views.lei;
  engineViews.ger = views.ger;
  engineViews.frm = views.frm;
  engineViews.lha = views.lha;
  engineViews.pma = views.pma;

  // Each level leaves its total and cost price in `Gesamt` and `EPreis`: the document's own level
  // goes last. The levels touch only their own fields otherwise.
  std::array<int, 3> levels{1, 2, 3};
  if (level >= 1 && level < 3)
    std::rotate(levels.begin() + level - 1, levels.begin() + level, levels.end());
  const int index = pos.IndexNumber();
  pos.Clear();
  projects::VAccessChainSource source(pos);
  uint32_t start = firstPosition;
  bool locked = false;
  pos.SetPosition(firstPosition);
  if (pos.GetDirect() == kInvalidPosition) {
    const int16_t status = LookUpBySelbst(pos, projectNo, firstPosition);
    pos.SetIndexNumber(index);
    if (status != 0) {
      result.outcome = projects::ChainOutcome::kReadFailed;
      result.status = status;
      return result;
    }
    locked = true;
    start = pos.Position();
  }
  // The walk reads the first record again: the look-up above only found where it is.
  projects::ChainWalker walker(source, start);
  struct Release {
    TVAccess& pos;
    bool locked;
    ~Release() {
      if (locked) pos.Unlock();
    }
  } release{pos, locked};
  // The walk's field access: the project is only read, the position's fields are looked up once.
  const calc::ReadOnceViewFields project(fkt);
  calc::IndexedViewFields position(pos);

  while (walker.Next()) {
    ++result.records;
    if (walker.Current().head.kz == 'P') {
      const QString kommNr = LowTrimmed(pos, "KOMMNR");
      const QString losNr = LowTrimmed(pos, "LOSNR");
      const QString titelNr = LowTrimmed(pos, "TITELNR");
      const QString posNr = LowTrimmed(pos, "POSNR");
      // The levels share the catalogue records: one read per record and position.
      calc::CatalogueReads reads;
      engineViews.reads = &reads;
      for (const int l : levels) {
        kalk.ReconcilePosition(kommNr, losNr, titelNr, posNr, engineViews, l, true, true,
                               result.missing);
        calc::CalcPosTotal(kalk, project, position, l);
      }
      engineViews.reads = nullptr;
      if (const int16_t status = pos.Update(); status != 0) {
        result.storeFailed = true;
        result.status = status;
        result.failedPosNr = posNr;
        result.outcome = walker.Outcome();
        return result;
      }
      ++result.positions;
      if (hooks.stored) hooks.stored(pos);
    }
    if (hooks.step) hooks.step();
  }
  result.outcome = walker.Outcome();
  result.status = walker.Status();
  return result;
}

}  // namespace editor
