/*
 * Collects a tender's positions in chain order into plain rows, so that price lines and the
 * take-over can work without holding the table's cursor. The chain walker moves the table, and
 * each field is then read from the record it stands on.
 */
#include "awards/core/TenderWalk.h"

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "awards/core/AwardTables.h"

namespace awards {

namespace {

// A text field as stored, trailing blanks kept off; key parts must match what was written.
QString Raw(const TBTRVTable& t, const char* field) {
  // A missing field and a null one both give an empty string; the stored text itself is passed on
  // untrimmed.
  const TField* f = t.FindField(field);
  return !f || f->IsNull() ? QString() : QString::fromStdString(f->AsString());
}

}  // namespace

TenderWalk WalkTender(TBTRVTable& positions, uint32_t first) {
  TenderWalk walk;
  projects::TableChainSource source(positions);
  projects::ChainWalker walker(source, first);
  while (walker.Next()) {
    const TBTRVTable& t = positions;
    TenderPosition p;
    p.selbst = walker.Current().position;
    p.kz = Text(t, "KZ");
    p.lotKey = TControllKeys::LeftJustify(Text(t, "LosNr"), kLotWidth);
    p.titleKey = TControllKeys::JustifyKey(Text(t, "Titelnr"), kTitleWidth);
    p.posNr = Raw(t, "PosNr");
    p.kommNr = Text(t, "KommNr");
    p.posSelbst = uint32_t(Integer(t, "PosSelbst"));
    p.kennung = Text(t, "Kennung");
    p.posKonto = Text(t, "Pos_Konto");
    p.bez1 = Text(t, "Bez1");
    p.bez2 = Text(t, "Bez2");
    p.einheit = Text(t, "Einheit");
    p.statDr = Integer(t, "StatDr");
    p.menge = Real(t, "Menge");
    p.prozent = Real(t, "Prozent");
    p.gesamt = Real(t, "Gesamt");
    for (size_t k = 0; k < 5; ++k) p.shares[k] = Real(t, kShareFields[k]);
    walk.rows.push_back(std::move(p));
  }
  // Rows read before a stop stay in the result, so a caller must ask Stopped() before it treats
  // them as the whole tender.
  walk.outcome = walker.Outcome();
  walk.status = walker.Status();
  return walk;
}

}  // namespace awards
