// Data for the record list's tests: a fresh temporary folder with a dictionary of the schemas
// (schema/, copied next to the test binary) that the test names, data files made from them by
// the real engine, and record-access controls on them as the table catalogue leaves them
// (location set, file open, RequireOpen on). Records are written field by field through the kit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TableSchema.h"
#include "VAccess.h"

namespace reclist_test {

using Fields = std::vector<std::pair<std::string, std::string>>;

class ListData {
 public:
  // The dictionary holds these tables (and its own four).
  explicit ListData(const std::vector<std::string>& tables);
  ~ListData();
  ListData(const ListData&) = delete;
  ListData& operator=(const ListData&) = delete;

  const std::string& Path() const { return path_; }
  // An open control on the table's data file, created when it is missing.
  std::unique_ptr<TVAccess> Open(const std::string& table, const std::string& name = {});
  // Inserts the record (fields as texts into a cleared buffer); answers its position. A failed
  // insert throws.
  static uint32_t Insert(TVAccess& access, const Fields& fields);

  // Address number n of kind "D", "K" or "P": account "10000" + n for D, "70000" + n for K,
  // "90000" + n for P; search key "KEY" + 4 digits; name "Name <kind> <n>"; street, town;
  // staff with MArt "M" on every odd number.
  static Fields Address(char kind, int n);

 private:
  std::string path_;
  std::vector<TableSchema> tables_;
  std::vector<std::string> created_;
};

// A number with leading zeros.
std::string Digits(int n, int width);

}  // namespace reclist_test
