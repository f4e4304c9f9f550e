#include "calc/forms/KalkulationReprice.h"

#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projects/core/ChainWalker.h"

namespace calc {

RepriceResult RepricePositions(TPos_Kalk& engine, TVAccess& fkt, TVAccess& pos, uint32_t first,
                               const QString& projectKey, const std::vector<int>& levels) {
  RepriceResult result;
  const QString key = projectKey.trimmed();
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    if (QString::fromStdString(pos.FieldText("KOMMNR")).trimmed() != key) break;
    if (!QString::fromStdString(pos.FieldText("KZ")).startsWith(u'P')) continue;
    for (int level : levels) engine.CalcPosTotal(fkt, pos, level);
    const int16_t status = pos.Update();
    if (status != 0) {
      result.status = status;
      result.failedPosition = walker.Current().position;
      result.failedPosNr = QString::fromStdString(pos.FieldText("POSNR")).trimmed();
      break;
    }
    ++result.updated;
  }
  return result;
}

std::vector<int> RepriceLevels(const bool multipliersChanged[4], bool levelKept, int projectLevel) {
  std::vector<int> levels;
  for (int l = 3; l >= 1; --l)
    if (multipliersChanged[l] && l != projectLevel) levels.push_back(l);
  // The project's own level comes last: the level-independent fields (EPreis, Gesamt) are then
  // those of the level the project works on.
  if (projectLevel >= 1 && projectLevel <= 3 && (levelKept || multipliersChanged[projectLevel]))
    levels.push_back(projectLevel);
  return levels;
}

}  // namespace calc
