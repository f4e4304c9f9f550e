#include "TestSchemas.h"

#include "BTRVFields.h"

namespace controll_test {

namespace {

// Catalogue tables whose schemas other folders own: what the creation tests need of them. A schema
// of the same name in the schema folder takes precedence.
constexpr const char* kCatalogueSchemas[] = {
    R"(table FVK_Table
file WR_FVK_1.DAT
field Nr string 0 10
key 0 Nr: Nr)",
};

std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace

std::vector<TableSchema> TestSchemas(const std::vector<std::string>& without) {
  std::vector<TableSchema> tables = LoadSchemaDirectory((ProgramFolder() / "schema").string());
  for (size_t i = 0; i < std::size(kCatalogueSchemas); ++i) {
    TableSchema extra =
        ParseTableSchema(kCatalogueSchemas[i], "catalogue" + std::to_string(i) + ".tbl");
    if (!FindTableSchema(tables, extra.tableName)) tables.push_back(std::move(extra));
  }
  std::erase_if(tables, [&](const TableSchema& t) {
    for (const std::string& name : without)
      if (BTRVSameText(t.tableName, name)) return true;
    return false;
  });
  return tables;
}

std::filesystem::path DictionaryTemplateFolder() {
  return ProgramFolder() / "testdata" / "dictionary";
}

}  // namespace controll_test
