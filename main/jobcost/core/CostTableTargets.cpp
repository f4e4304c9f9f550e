/*
 * Computes what a project should cost and how long it should take from its calculation chain, and
 * how long it has taken from the journal. CalcProjectTargets finds the project, walks its
 * positions with the engine's net values, then adds up the booked hours. The targets table passed
 * in is filled on the way, and a call for a project it already holds leaves it unchanged.
 */
#include "ControllKeys.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/CostFilters.h"
#include "jobcost/core/CostTable.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace fields = projects::fields;

int16_t CalcProjectTargets(const QString& projectNr, TVAccess& project, TVAccess& chain,
                           TPos_Kalk& engine, TBTRVTable& journal, const std::string& filter,
                           TTargetTable& targets, TProjectTargets* out) {
  *out = {};
  const QString key = TControllKeys::LeftJustify(projectNr.trimmed(), 10);
  project.Clear();
  project.SetIndexNumber(6);
  project.SetFieldValue("KEY", key.toStdString());
  if (const int16_t s = project.GetEqual(); s != 0) return s;
  // Asked once before the walk: the rows added below make the table hold the project, so a later
  // check would stop the collecting halfway.
  const bool collect = !targets.HoldsProject(projectNr);
  const uint32_t first = uint32_t(fields::Whole(project, "ERSTEPOS"));
  int level = int(fields::Whole(project, "AUFEBENE"));
  // A level outside 1 to 3, such as 0, falls back to 1.
  if (level < 1 || level > 3) level = 1;
  if (first != 0) {
    chain.SetPosition(first);
    if (const int16_t s = chain.GetDirect(); s != 0) return s;
    const int zeit = chain.FieldIndex("ZEIT1" + std::to_string(level));
    projects::VAccessChainSource source(chain);
    projects::ChainWalker walker(source, first);
    while (walker.Next()) {
      if (walker.Current().head.kz != 'P') continue;
      const double q = fields::Real(chain, "MENGE01");
      if (collect)
        targets.AddTarget(
            TargetKey(fields::Trimmed(chain, "KOMMNR"), fields::Trimmed(chain, "KENNUNG"),
                      fields::Trimmed(chain, "POS_KONTO")),
            q);
      engine.CalcPosTotal(project, chain, level);
      // Rounded per position before summing, so 1.333 x 2 adds 2.67; ErgNetto counts from 1, value
      // from 0.
      for (int k = 1; k <= kCostKinds; ++k)
        out->value[size_t(k - 1)] += TControllKeys::Round2(engine.ErgNetto[k] * q);
      double minutes = 0;
      if (zeit >= 0) {
        const TFieldValue v = chain.FieldValue(zeit);
        if (const double* d = std::get_if<double>(&v)) minutes = *d;
      }
      out->targetMinutes += TControllKeys::Round2(minutes * q);
    }
  }
  double hours = 0;
  for (const TCostRow& b : ReadCostRows(journal, WithProject(filter, projectNr))) {
    if (collect) targets.AddBooked(TargetKey(projectNr, b.Kennung, b.KontoNr), b.Menge);
    hours += b.Zeit;
  }
  out->bookedMinutes = hours * 60;
  return 0;
}

}  // namespace jobcost
