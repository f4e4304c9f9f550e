// What the benchmarks on suite tables share: the data dictionary written from the schemas that the
// build copies beside the programs, a data file created from one of them, and a record-access view
// of that file. Include after bench_common.h.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "VAccess.h"

namespace bench {

// Writes the dictionary of every schema into dir and creates the data file of each table named
// in files (dictionary name, file path).
inline void WriteSchemaFiles(
    const std::filesystem::path& dir,
    const std::vector<std::pair<std::string, std::filesystem::path>>& files) {
  const std::string schemas =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema").string();
  const std::vector<TableSchema> tables = LoadSchemaDirectory(schemas);
  WriteDictionary(tables, dir.string(), TBTRVDatabase::DefaultDDFOwner());
  for (const auto& [name, file] : files) {
    const TableSchema* table = FindTableSchema(tables, name);
    if (!table) Fail("no schema " + name + " in " + schemas);
    CreateDataFile(*table, file.string());
  }
}

// An open view of the dictionary table `table` (dictionary in dir) on file.
inline std::unique_ptr<TVAccess> OpenSchemaView(const std::string& name, const std::string& table,
                                                const std::filesystem::path& dir,
                                                const std::filesystem::path& file) {
  auto access = std::make_unique<TVAccess>(name);
  access->SetTableName(table);
  access->SetDdfPath(dir.string() + "/");
  access->SetLocation(file.string());
  access->SetRefreshLocations(false);
  access->SetRequireOpen(true);
  if (access->Open() != 0) Fail("cannot open " + file.string());
  return access;
}

// An open table of the table layer on path, defined by the schema named schema.
inline std::unique_ptr<TBTRVTable> OpenSchemaTable(const std::vector<TableSchema>& schemas,
                                                   const char* schema, const std::string& path) {
  auto table = std::make_unique<TBTRVTable>();
  DefineTable(*FindTableSchema(schemas, schema), *table);
  table->SetTableName(path);
  table->Open();
  return table;
}

// A chain record's texts by its kind: a lot's or a title's two lines, a position's number and
// its two lines.
inline void PutChainTexts(TVAccess& view, char kz, const std::string& posNr,
                          const std::string& bez1, const std::string& bez2) {
  if (kz == 'L') {
    view.SetFieldValue("L_BEZ1", bez1);
    view.SetFieldValue("L_BEZ2", bez2);
  } else if (kz == 'T') {
    view.SetFieldValue("T_BEZ1", bez1);
    view.SetFieldValue("T_BEZ2", bez2);
  } else {
    view.SetFieldValue("POSNR", posNr);
    view.SetFieldValue("POSBEZ1", bez1);
    view.SetFieldValue("POSBEZ2", bez2);
  }
}

}  // namespace bench
