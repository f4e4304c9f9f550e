/*
 * Builds a throwaway database folder for a test and hands out open controls on it. The constructor
 * picks the schemas and writes the dictionary, Open makes a data file when a table is first asked
 * for, Insert fills it, and the destructor removes the folder. Controls should therefore be gone
 * before the ListData they came from.
 */
#include "ListFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"

namespace fs = std::filesystem;

namespace reclist_test {

std::string Digits(int n, int width) {
  std::string s = std::to_string(n);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), '0');
  return s;
}

ListData::ListData(const std::vector<std::string>& tables) {
  // The list's tests do not check what a crash would leave: commits skip the syncs.
  SetEngineDurableForTesting(false);
  // Process id and serial number keep the folders apart when test processes run side by side or
  // one process makes several ListData.
  static std::atomic<int> serial{0};
  const fs::path dir = fs::temp_directory_path() /
                       ("reclist_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  path_ = dir.string() + "/";
  const fs::path schemas = fs::read_symlink("/proc/self/exe").parent_path() / "schema";
  for (TableSchema& t : LoadSchemaDirectory(schemas.string())) {
    // Tables stored in .DDF files are kept unasked, since WriteDictionary gets only what tables_
    // holds.
    const bool dictionary = t.location.ends_with(".DDF");
    const bool wanted = std::any_of(tables.begin(), tables.end(), [&](const std::string& name) {
      return BTRVSameText(name, t.tableName);
    });
    if (dictionary || wanted) tables_.push_back(std::move(t));
  }
  WriteDictionary(tables_, dir.string(), TBTRVDatabase::DefaultDDFOwner());
}

ListData::~ListData() {
  // The error code form keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::unique_ptr<TVAccess> ListData::Open(const std::string& table, const std::string& name) {
  const TableSchema* schema = FindTableSchema(tables_, table);
  if (!schema) throw std::runtime_error("no schema " + table + " in the test's dictionary");
  // The file is made once per location, so a second control on the table opens the same file and
  // finds the records already inserted.
  if (std::find(created_.begin(), created_.end(), schema->location) == created_.end()) {
    CreateDataFile(*schema, path_ + schema->location);
    created_.push_back(schema->location);
  }
  auto access = std::make_unique<TVAccess>(name.empty() ? table : name);
  access->SetTableName(table);
  access->SetDdfPath(path_);
  access->SetLocation(path_ + schema->location);
  access->SetRefreshLocations(false);
  access->SetRequireOpen(true);
  if (const int16_t status = access->Open(); status != 0)
    throw std::runtime_error("cannot open " + table + ": status " + std::to_string(status));
  return access;
}

uint32_t ListData::Insert(TVAccess& access, const Fields& fields) {
  // Clearing keeps values of the previous record out of the fields that are not named.
  access.Clear();
  for (const auto& [field, value] : fields) access.SetFieldValue(field, value);
  if (const int16_t status = access.Insert(); status != 0)
    throw std::runtime_error("insert into " + access.TableName() + ": status " +
                             std::to_string(status));
  return access.Position();
}

Fields ListData::Address(char kind, int n) {
  // Address('P', 31) gives Konto 90031, Key KEY0031, Strasse 31, the town "10001 Ort" and MArt
  // "M". Streets repeat after 50 numbers and towns after 30, so larger sets hold duplicates in
  // both.
  const int base = kind == 'D' ? 10000 : kind == 'K' ? 70000 : 90000;
  Fields f = {{"KZ", std::string(1, kind)},
              {"Konto", std::to_string(base + n)},
              {kind == 'K' ? "key" : "Key", "KEY" + Digits(n, 4)},
              {"Bezeichn", std::string("Name ") + kind + " " + Digits(n, 4)},
              {"Anrede", std::string("Anrede ") + kind + " " + Digits(n, 4)},
              {"Strasse", "Strasse " + Digits(n % 50, 2)},
              {"Ort", Digits(10000 + n % 30, 5) + " Ort"}};
  if (kind == 'P') f.push_back({"MArt", n % 2 ? "M" : "A"});
  return f;
}

}  // namespace reclist_test
