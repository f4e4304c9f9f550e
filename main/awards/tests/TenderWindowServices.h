// The tender window's services as its tests and pictures give them: the award tables through the
// data module with the tests' schemas, and the project windows' position tree.
#pragma once

#include <string>
#include <vector>

#include "DM_Btrieve.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "awards/forms/Vergabe.h"
#include "projects/forms/PositionTreePane.h"

namespace awards_test {

inline TVergabeServices TenderWindowServices(TForm_Controll& controll, TDM_Btrieve& dm) {
  static const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  TVergabeServices s;
  s.Controll = &controll;
  s.OpenTable = [&dm](int number, const std::string& schema, TBTRVTable& table) {
    if (const TableSchema* found = FindTableSchema(schemas, schema)) DefineTable(*found, table);
    table.SetConvertStrings(TConvertStrings::csConvertOEM);
    return dm.OpenTable(number, table);
  };
  s.ProjectTree = [](QWidget* window, std::function<void()> addSelected,
                     std::function<int()> toolbarHeight) {
    return projects::MakePositionTreeHandle(projects::PositionTreeOptions::Tender(), window,
                                            QStringLiteral("Ausschreibung"), std::move(addSelected),
                                            std::move(toolbarHeight));
  };
  return s;
}

}  // namespace awards_test
