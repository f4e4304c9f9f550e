/*
 * Gives a test its own temporary folder with a data dictionary built from the schema folder beside
 * the executable plus schemas passed as text; data files are added on request, and the destructor
 * deletes the folder.
 */
#include "VAccessTestData.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "BTRVDatabase.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"

namespace fs = std::filesystem;

namespace {

fs::path SchemaFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "schema";
}

}  // namespace

VAccessTestDir::VAccessTestDir(const std::vector<std::string>& schemaTexts) {
  static std::atomic<int> serial{0};
  // The process id separates concurrent test programs and the serial separates instances within
  // one: process 812 gets vaccess_812_0, then vaccess_812_1.
  dir_ = fs::temp_directory_path() /
         ("vaccess_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  // Process ids recur, so a killed run may have left this folder behind.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  tables_ = LoadSchemaDirectory(SchemaFolder().string());
  for (size_t i = 0; i < schemaTexts.size(); ++i)
    tables_.push_back(ParseTableSchema(schemaTexts[i], "test" + std::to_string(i) + ".tbl"));
  // The owner name the kit's dictionary reader opens the files with.
  WriteDictionary(tables_, dir_.string(), TBTRVDatabase::DefaultDDFOwner());
}

VAccessTestDir::~VAccessTestDir() {
  // With an error code remove_all reports failures without throwing filesystem_error, which would
  // terminate the program if it left a destructor.
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

const TableSchema& VAccessTestDir::Schema(const std::string& table) const {
  const TableSchema* schema = FindTableSchema(tables_, table);
  if (!schema) throw std::runtime_error("no schema " + table);
  return *schema;
}

void VAccessTestDir::CreateDataFile(const std::string& table) const {
  const TableSchema& schema = Schema(table);
  ::CreateDataFile(schema, Path() + schema.location);
}
