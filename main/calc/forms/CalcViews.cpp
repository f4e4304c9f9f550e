/*
 * Creates a named view, gives it the table name of its definition where one exists, and hands it
 * to the service object to open.
 */
#include "calc/forms/CalcViews.h"

#include "Controll.h"
#include "ControllTables.h"
#include "VAccess.h"

namespace calc {

std::unique_ptr<TVAccess> OpenTableView(TForm_Controll* controll, TableId number,
                                        const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(number)) view->SetTableName(def->DdfTable);
  if (controll) controll->OpenTable(number, *view);
  return view;
}

}  // namespace calc
