// The record views of an exchange window, opened by catalogue number in the window's order; the
// title view's buffer is cleared after opening. The views close when the object is destroyed.
#pragma once

#include "VAccess.h"

class QTextDocument;

class TForm_Controll;

namespace gaeb {

struct TGaebTables {
  TGaebTables();
  TGaebTables(const TGaebTables&) = delete;
  TGaebTables& operator=(const TGaebTables&) = delete;

  // False, after the catalogue's message, when one of them does not open.
  bool Open(TForm_Controll& controll);

  TVAccess fkt{"FKT_Gaeb"};    // the project being read or written
  TVAccess los{"LOS_GAEB"};    // chain, lot view
  TVAccess ttl{"TTL_GAEB"};    // chain, title view
  TVAccess pos{"POS_GAEB"};    // chain, position view: positions and text records
  TVAccess ptx{"PTX_GAEB"};    // plain texts
  TVAccess ptxn{"PTXN_GAEB"};  // rich texts
  TVAccess temp{"Temp_Gaeb"};  // chain, second cursor: neighbours, tree clicks
  TVAccess pma{"PMA_GAEB"};    // position parts lists
  TVAccess mat{"MAT_GAEB"};    // materials
  TVAccess dtx{"DTX_Gaeb"};    // Datanorm texts
  TVAccess gae{"GAE_GAEB"};    // GAEB data
};

// The long text of the position in tables.pos's buffer into doc: its rich text, the plain one
// failing that (imports of rich formats store no plain text). False, doc empty, when it has none.
bool LoadPositionText(TGaebTables& tables, QTextDocument& doc);

}  // namespace gaeb
