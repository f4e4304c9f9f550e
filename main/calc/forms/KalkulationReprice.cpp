/*
 * Recalculates the position records of one project's chain inside a single transaction and puts
 * together the list of levels to run. RepriceLevels fixes the order, and RepricePositions follows
 * it for each position, so the values of the last level are the ones left in fields shared by the
 * levels.
 */
#include "calc/forms/KalkulationReprice.h"

#include "VAccess.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"

namespace calc {

RepriceResult RepricePositions(TPos_Kalk& engine, TVAccess& fkt, TVAccess& pos, uint32_t first,
                               const QString& projectKey, const std::vector<int>& levels) {
  RepriceResult result;
  const QString key = projectKey.trimmed();
  const ReadOnceViewFields project(fkt);
  IndexedViewFields position(pos);
  // All positions or none: a failed update undoes the ones before it.
  TVAccessTransaction transaction;
  if (const int16_t status = transaction.Begin(); status != 0) {
    result.status = status;
    return result;
  }
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    // The first record of another project ends the walk without an error; what was updated before
    // it is still committed.
    if (QStringView(position.Text("KOMMNR")).trimmed() != key) break;
    if (!position.Text("KZ").startsWith(u'P')) continue;
    for (int level : levels) CalcPosTotal(engine, project, position, level);
    // One write per position, after the last level, so the levels build on each other in the
    // record buffer.
    const int16_t status = pos.Update();
    if (status != 0) {
      result.status = status;
      result.failedPosition = walker.Current().position;
      result.failedPosNr = QString::fromStdString(pos.FieldText("POSNR")).trimmed();
      transaction.Abort();
      result.updated = 0;
      return result;
    }
    ++result.updated;
  }
  if (const int16_t status = transaction.Commit(); status != 0) {
    result.status = status;
    result.updated = 0;
  }
  return result;
}

std::vector<int> RepriceLevels(const bool multipliersChanged[4], bool levelKept, int projectLevel) {
  std::vector<int> levels;
  // Example: levels 1 and 3 changed, project level 2 kept after a change: the result is 3, 1, 2.
  // Entry 0 of the array isn't read.
  for (int l = 3; l >= 1; --l)
    if (multipliersChanged[l] && l != projectLevel) levels.push_back(l);
  // The project's own level comes last: the level-independent fields (EPreis, Gesamt) are then
  // those of the level the project works on.
  if (projectLevel >= 1 && projectLevel <= 3 && (levelKept || multipliersChanged[projectLevel]))
    levels.push_back(projectLevel);
  return levels;
}

}  // namespace calc
