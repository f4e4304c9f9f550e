#include "VAccessTestData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"
#include "btrieve_api.h"

namespace fs = std::filesystem;

namespace {

fs::path SchemaFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path() / "schema";
}

}  // namespace

std::optional<DataFileSpec> ReadDataFileSpec(const std::string& path) {
  namespace op = btrieve::op;
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  std::memcpy(key.data(), path.data(), path.size());
  uint8_t none = 0;
  uint16_t length = 0;
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  if (BTRVID(op::kOpen, block.data(), &none, length, key.data(), 0, client) != 0)
    return std::nullopt;
  std::vector<uint8_t> stat(4096);
  length = uint16_t(stat.size());
  BTRVID(op::kStat, block.data(), stat.data(), length, key.data(), -1, client);
  length = 0;
  BTRVID(op::kClose, block.data(), &none, length, key.data(), 0, client);
  auto le16 = [&](size_t at) { return uint16_t(stat[at] | stat[at + 1] << 8); };
  return DataFileSpec{le16(0), le16(2), le16(10), le16(14), uint32_t(le16(6) | le16(8) << 16)};
}

DataFileSpec DataFileSpecOf(const std::string& path) {
  const std::optional<DataFileSpec> spec = ReadDataFileSpec(path);
  if (!spec) ADD_FAILURE() << path << " does not open";
  return spec.value_or(DataFileSpec());
}

VAccessTestDir::VAccessTestDir(const std::vector<std::string>& schemaTexts) {
  // The kit's tests do not check what a crash would leave: commits skip the syncs.
  SetEngineDurableForTesting(false);
  static std::atomic<int> serial{0};
  dir_ = fs::temp_directory_path() /
         ("vaccess_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  tables_ = LoadSchemaDirectory(SchemaFolder().string());
  for (size_t i = 0; i < schemaTexts.size(); ++i)
    tables_.push_back(ParseTableSchema(schemaTexts[i], "test" + std::to_string(i) + ".tbl"));
  // The owner name the kit's dictionary reader opens the files with.
  WriteDictionary(tables_, dir_.string(), TBTRVDatabase::DefaultDDFOwner());
}

VAccessTestDir::~VAccessTestDir() {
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
