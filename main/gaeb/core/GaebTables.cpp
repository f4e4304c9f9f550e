/*
 * Ties eleven record views to their tables and opens them in a fixed order, stopping at the first
 * that fails. The views pos and temp work on the same table through separate cursors.
 * LoadPositionText takes its five key fields from the record that pos holds at the moment, so the
 * caller must have read the position first.
 */
#include "gaeb/core/GaebTables.h"

#include <QTextDocument>

#include "Controll.h"
#include "TableIds.h"
#include "TextStore.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb {

TGaebTables::TGaebTables() {
  fkt.SetTableName("FKT_Table");
  los.SetTableName("LOS_Table");
  ttl.SetTableName("Titel_Table");
  pos.SetTableName("POS_Table");
  ptx.SetTableName("PTX_Table");
  ptxn.SetTableName("PTX_Neu_Table");
  temp.SetTableName("POS_Table");
  pma.SetTableName("PMA_Table");
  mat.SetTableName("MAT_Table");
  dtx.SetTableName("DTX_Table");
  gae.SetTableName("GAE_Table");
}

bool TGaebTables::Open(TForm_Controll& controll) {
  const std::pair<TableId, TVAccess*> order[] = {
      {kTableProject, &fkt},      {kTableLot, &los},           {kTableTitle, &ttl},
      {kTablePosition, &pos},     {kTablePositionText, &ptx},  {kTablePositionTextRich, &ptxn},
      {kTablePosition, &temp},    {kTablePositionParts, &pma}, {kTableMaterial, &mat},
      {kTableDatanormText, &dtx}, {kTableGaeb, &gae},
  };
  // Views already active are passed over, so a repeated call opens only those still closed. After
  // a failure the views opened before it stay open.
  for (const auto& [id, view] : order)
    if (!view->Active() && !controll.OpenTable(id, *view)) return false;
  ttl.Clear();
  return true;
}

bool LoadPositionText(TGaebTables& tables, QTextDocument& doc) {
  using projects::fields::Text;
  const TVAccess& pos = tables.pos;
  const QString kind = Text(pos, "KENNUNG"), los = Text(pos, "LOSNR"), titel = Text(pos, "TITELNR"),
                no = Text(pos, "POSNR"), komm = Text(pos, "KOMMNR");
  const TextStore store;
  if (store.LoadRTFText(tables.ptxn, kind, los, titel, no, komm, doc)) return true;
  store.LoadPlainText(tables.ptx, kind, los, titel, no, komm, doc);
  // The answer goes by what the document holds, not by a result of the plain load.
  return !doc.isEmpty();
}

}  // namespace gaeb
