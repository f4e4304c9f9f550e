// Fuzz target of the dictionary reader. The dictionary files are data files of the record engine,
// so an input is what they hold: a run of records, each a kind byte (taken modulo 4: FILE.DDF,
// FIELD.DDF, INDEX.DDF, FIELDEXT.DDF) followed by the record's bytes as the file keeps them, a
// record cut short by the end of the input filled up with zeros. The records go as they come into
// empty dictionary files of a work folder (those the engine's keys refuse are left out); then the
// structure of every table FILE.DDF names is read and analysed as for creating its file. Whatever
// the records say, the reader must answer a structure or an exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVCreate.h"
#include "BTRVDictionary.h"
#include "BTRVMessages.h"
#include "BTRVTables.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;

// The dictionary tables' schemas, in the order of TDDFKind, and the work folder.
struct Dictionary {
  std::vector<TableSchema> schemas;
  fs::path folder;
};

Dictionary& TheDictionary() {
  static Dictionary dictionary = [] {
    Dictionary d;
    // Corrected sizes are shown; nobody reads them here.
    BTRVMessageHook = [](TBTRVMessageKind, const std::string&, const std::string&) {};
    // The build copies the schemas into the folder "schema" beside the programs.
    const fs::path schemas = fs::read_symlink("/proc/self/exe").parent_path() / "schema";
    for (const char* name : {"FILE.tbl", "FIELD.tbl", "INDEX.tbl", "FIELDEXT.tbl"})
      d.schemas.push_back(LoadTableSchema((schemas / name).string()));
    std::string folder = (fs::temp_directory_path() / "dictionary_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) abort();
    d.folder = folder;
    std::atexit([] { fs::remove_all(TheDictionary().folder); });
    return d;
  }();
  return dictionary;
}

// Inserts `records` into the empty data file `path` through the engine, each as it is.
void Insert(const std::string& path, const std::vector<std::string>& records) {
  uint8_t position[128] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  char name[256] = {};
  std::memcpy(name, path.data(), std::min(path.size(), sizeof name - 1));
  char none[1] = {};
  uint16_t length = 0;
  if (BTRV(btrieve::op::kOpen, position, none, length, name, btrieve::mode::kNormal) != 0) abort();
  for (const std::string& record : records) {
    std::string data = record;
    length = uint16_t(data.size());
    BTRV(btrieve::op::kInsert, position, data.data(), length, key, 0);
  }
  length = 0;
  BTRV(btrieve::op::kClose, position, none, length, key, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Dictionary& dictionary = TheDictionary();
  const std::string folder = dictionary.folder.string() + "/";

  std::vector<std::string> records[4];
  for (size_t at = 0; at < size;) {
    const int kind = data[at++] % 4;
    const size_t length = dictionary.schemas[kind].RecordLength();
    std::string record(length, '\0');
    const size_t taken = std::min(length, size - at);
    std::memcpy(record.data(), data + at, taken);
    at += taken;
    records[kind].push_back(std::move(record));
  }
  for (int kind = 0; kind < 4; ++kind) {
    const std::string path = folder + DDFFileName(TDDFKind(kind));
    CreateDataFile(dictionary.schemas[kind], path, true);
    Insert(path, records[kind]);
  }

  std::unique_ptr<TBTRVTable> tables[4];
  for (int kind = 0; kind < 4; ++kind) {
    OpenDDFTable(TDDFKind(kind), tables[kind], folder, dvPSQLv2000);
    tables[kind]->Open();
  }
  std::vector<std::string> names;
  TBTRVTable& file = *tables[dkFile];
  try {
    for (file.First(); !file.Eof() && names.size() < 8; file.Next())
      names.push_back(file.FieldByName("Xf$Name")->AsString());
  } catch (const std::exception&) {
    // A name the layer cannot read; the reader meets it too.
  }
  for (const std::string& name : names) {
    for (TBTRVTable* fieldExt : {tables[dkFieldExt].get(), static_cast<TBTRVTable*>(nullptr)}) {
      TBTRVTable table;
      try {
        table.SetName("Probe");
        table.SetTableName(name);
        ReadStructFromDDF(table, file, *tables[dkField], fieldExt, *tables[dkIndex]);
        JoinLongFieldLengthWords(table.BTRVFields());
        AnalyzeStructure(table.BTRVFields(), table.IndexDefs(), 0);
      } catch (const std::exception&) {
        // A dictionary that makes no sense: the reader said so.
      }
    }
  }
  return 0;
}
