/*
 * Connects the body writer to the record views: plain values are read from the project record, and
 * the services become callbacks that read the tables while the export runs.
 */
#include "gaeb/core/word/LvRtfViews.h"

#include "ControllSettings.h"
#include "VAccess.h"
#include "calc/core/MaterialPrices.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::word {

namespace f = projects::fields;

LvRtfProject ReadLvRtfProject(const TVAccess& fkt) {
  const gaeb90::ProjectValues values = gaeb90::ReadProjectValues(fkt);
  LvRtfProject p;
  p.betr = values.betr;
  p.mwst = values.mwst;
  return p;
}

// Values are trimmed, so a name line of blanks counts as empty and the export leaves out the
// second or third.
LvRtfRecipient ReadLvRtfRecipient(const TVAccess& fkt) {
  LvRtfRecipient r;
  r.name1 = f::Trimmed(fkt, "ANREDE");
  r.name2 = f::Trimmed(fkt, "BEZEICHN");
  r.name3 = f::Trimmed(fkt, "BRANCHE");
  r.strasse = f::Trimmed(fkt, "STRASSE");
  r.ort = f::Trimmed(fkt, "ORT");
  r.projectNo = f::Trimmed(fkt, "KEY");
  r.date = f::Trimmed(fkt, "DATUM");
  return r;
}

int ProjectLevel(const TVAccess& fkt) {
  const int level = int(f::Whole(fkt, "AUFEBENE"));
  // A stored 0 or 4 gives 1, not the nearest level.
  return level >= 1 && level <= 3 ? level : 1;
}

// The callbacks keep a reference to tables and the firm pointer, so both must outlive the returned
// services.
LvRtfServices ViewLvRtfServices(TGaebTables& tables, TPos_Kalk* kalk,
                                const TControllFirmSettings* firm) {
  const gaeb90::WriterServices views = gaeb90::ViewServices(tables, {kalk, nullptr});
  LvRtfServices s;
  s.chain = gaeb90::ViewChainWalk(tables, gaeb90::FirstChainPosition(tables.fkt));
  s.Recalculate = views.Recalculate;
  s.ProjectText = views.LeadingText;
  // The expanding reader is copied into the callback because views ends with this function.
  s.LongText = [&tables, expanded = views.LongText](const gaeb90::ChainItem& item, bool expand) {
    if (expand) return expanded(item);
    return gaeb90::ReadText(tables.ptxn, tables.ptx, item.kennung.trimmed(), item);
  };
  if (firm != nullptr) {
    s.Copper = [&tables, firm](const gaeb90::ChainItem&, int level, double quote) {
      // The item is not used: the values come from the tables as they stand at the call.
      CopperPerUnit copper;
      if (firm->Kupferinkl.value_or(false)) return copper;
      calc::PositionCopperValue(*firm, tables.temp, tables.mat, tables.pma, level, quote,
                                copper.surcharge, copper.weight);
      return copper;
    };
  }
  return s;
}

}  // namespace gaeb::word
