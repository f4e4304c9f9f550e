/*
 * Turns a set of table schemas into Btrieve data dictionary files, or adds the schemas that an
 * existing dictionary lacks. The two public functions check the owner name and the directory, then
 * hand the work to a Writer made for that one run. The Writer finds the dictionary's own four
 * tables in the set, orders the tables for their ids and opens the four files through the table
 * layer. It then writes the table, field, key and segment records in one transaction. Field ids
 * come from one counter shared by fields and key names, so records must be written in the order
 * the ids are drawn.
 */
#include "DictionaryWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>

#include "BTRVAPI32.h"
#include "BTRVDictionary.h"
#include "BTRVPaths.h"
#include "BTRVTables.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace {

using DT = TBTRVDataType;

constexpr int kDDFKeyName = 255;
constexpr int kDDFReal48 = 255;
constexpr int kDDFFlagTrueNull = 0x0004;
constexpr int kDDFFlagBinary = 0x1000;
constexpr size_t kMaxOwnerName = 8;
constexpr int kMaxId = 0x7FFF;  // ids are small integers
// Set Owner's access mode: no access at all without the name.
constexpr int8_t kOwnerRequiredForAll = 0;

// The stored form of a 16-bit number in a small-integer field.
int Small(uint16_t value) {
  // Values above 0x7FFF wrap to negative ones with the same 16 bits: a size of 40000 is stored as
  // -25536, and a reader taking the field as unsigned gets 40000 again.
  return int(int16_t(value));
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/' || directory.back() == '\\')
    return directory + name;
  return directory + "/" + name;
}

void Check(int16_t status, const std::string& what) {
  if (status != btrieve::status::kSuccess)
    throw std::runtime_error(what + ": status " + std::to_string(status));
}

// Opens the file by itself with no owner name, so it suits only files that have none yet. The
// caller must have limited the owner to kMaxOwnerName bytes, because the copies below are sized
// for that.
void SetOwner(const std::string& path, const std::string& owner) {
  namespace op = btrieve::op;
  std::array<uint8_t, 128> block{};
  std::array<uint8_t, 256> key{};
  // Copying at most 255 bytes into the zeroed 256-byte buffer keeps the terminating zero.
  std::memcpy(key.data(), path.data(), std::min(path.size(), key.size() - 1));
  uint8_t none = 0;
  uint16_t length = 1;
  Check(BTRV(op::kOpen, block.data(), &none, length, key.data(), btrieve::mode::kNormal),
        "open " + path);
  std::array<uint8_t, kMaxOwnerName + 1> name{};
  std::memcpy(name.data(), owner.data(), owner.size());
  // The key buffer still holds the path; it is cleared so that only the owner name and zeros
  // remain. The name is passed in both the data and the key buffer.
  key.fill(0);
  std::memcpy(key.data(), owner.data(), owner.size());
  // The length counts the terminating zero: an 8-byte name gives 9, the whole of the array.
  length = uint16_t(owner.size() + 1);
  // The status is kept rather than checked here, so that the file is closed before a failure is
  // raised.
  const int16_t status =
      BTRV(op::kSetOwner, block.data(), name.data(), length, key.data(), kOwnerRequiredForAll);
  key.fill(0);
  name.fill(0);
  length = 0;
  BTRV(op::kClose, block.data(), &none, length, key.data(), 0);
  Check(status, "set the owner name of " + path);
}

// The dictionary's own tables, found among the set by their files.
struct DictionarySchemas {
  // Indexed by TDDFKind. The pointers lead into the caller's vector, which must stay alive and
  // unchanged while they are used.
  const TableSchema* of[4] = {};
};

// Matches by file name without regard to case, not by table name. The inner loop runs on after a
// match, so of two schemas with the same location the later one is taken.
DictionarySchemas FindDictionarySchemas(const std::vector<TableSchema>& tables) {
  DictionarySchemas found;
  for (int kind = dkFile; kind <= dkFieldExt; ++kind) {
    for (const TableSchema& t : tables)
      if (btrv_paths::EqualNoCase(t.location, DDFFileName(TDDFKind(kind)))) found.of[kind] = &t;
    if (!found.of[kind])
      throw SchemaError(
          tables.empty() ? std::string("schema") : tables.front().source, 0,
          std::string("no table of the set is kept in ") + DDFFileName(TDDFKind(kind)));
  }
  return found;
}

// Table names fold as FILE.DDF's name key folds them: ASCII letters only.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The tables in the order their ids are given out.
std::vector<const TableSchema*> IdOrder(const std::vector<TableSchema>& tables,
                                        const DictionarySchemas& dictionary) {
  // The dictionary tables come first, in TDDFKind order, which gives them ids 1 to 4 in a new
  // dictionary. The search below compares addresses, so both arguments must refer to the same
  // vector.
  std::vector<const TableSchema*> order(std::begin(dictionary.of), std::end(dictionary.of));
  std::vector<const TableSchema*> rest;
  for (const TableSchema& t : tables)
    if (std::find(order.begin(), order.end(), &t) == order.end()) rest.push_back(&t);
  // A stable sort keeps names that differ only in case in the order of the set, so the same set
  // gets the same ids each time.
  std::stable_sort(rest.begin(), rest.end(), [&](const TableSchema* a, const TableSchema* b) {
    return Lower(a->tableName) < Lower(b->tableName);
  });
  order.insert(order.end(), rest.begin(), rest.end());
  return order;
}

// One open dictionary file being filled.
class DictionaryFile {
 public:
  DictionaryFile(const TableSchema& schema, const std::string& path,
                 const std::string& owner = std::string()) {
    // The definition has to come before Open, as DefineTable refuses an active table.
    DefineTable(schema, table_);
    table_.SetName(schema.tableName);
    table_.SetTableName(path);
    table_.SetFileOwner(owner);
    table_.Open();
  }
  TBTRVTable& Table() { return table_; }
  void Begin() { table_.Append(); }
  void Set(const char* field, int value) { table_.FieldByName(field)->SetAsInteger(value); }
  void Set(const char* field, const std::string& value) {
    table_.FieldByName(field)->SetAsString(value);
  }
  bool Has(const char* field) const { return table_.FindField(field) != nullptr; }
  void Post() { table_.Post(); }
  void Close() { table_.Close(); }

 private:
  TBTRVTable table_;
};

class Writer {
 public:
  Writer(const std::vector<TableSchema>& tables, std::string directory)
      : tables_(tables), directory_(std::move(directory)) {}

  // The files are created, opened without an owner, filled and closed; only then do the first
  // three get the owner name, through SetOwner's own open. Putting the owner on earlier would make
  // the plain opens here fail.
  void Write(const std::string& owner, bool replace) {
    const DictionarySchemas dictionary = FindDictionarySchemas(tables_);
    const auto order = IdOrder(tables_, dictionary);
    if (int(order.size()) > kMaxId) throw std::runtime_error("too many tables for a dictionary");
    for (const TableSchema* schema : dictionary.of)
      CreateDataFile(*schema, Join(directory_, schema->location), replace);
    for (int kind = dkFile; kind <= dkFieldExt; ++kind)
      files_[kind] = std::make_unique<DictionaryFile>(
          *dictionary.of[kind], Join(directory_, dictionary.of[kind]->location));
    WriteTables(order, 1);
    for (auto& file : files_) file->Close();
    for (int kind = dkFile; kind <= dkIndex; ++kind)
      SetOwner(Join(directory_, dictionary.of[kind]->location), owner);
  }

  // Reads the names and highest ids already there, then writes only the tables that are missing.
  // With nothing missing it starts no transaction and answers an empty list.
  std::vector<std::string> Add(const std::string& owner) {
    const DictionarySchemas dictionary = FindDictionarySchemas(tables_);
    // The reader takes FIELDEXT.DDF as optional, so a dictionary may lack it; the tables added
    // may need it.
    const std::string extPath = Join(directory_, dictionary.of[dkFieldExt]->location);
    if (!BTRVFileExists(extPath)) CreateDataFile(*dictionary.of[dkFieldExt], extPath);
    for (int kind = dkFile; kind <= dkFieldExt; ++kind)
      files_[kind] = std::make_unique<DictionaryFile>(
          *dictionary.of[kind], Join(directory_, dictionary.of[kind]->location),
          kind == dkFieldExt ? std::string() : owner);

    std::set<std::string> held;
    int lastTableId = 0;
    TBTRVTable& file = files_[dkFile]->Table();
    for (file.First(); !file.Eof(); file.Next()) {
      held.insert(Lower(file.FieldByName("Xf$Name")->AsString()));
      lastTableId = std::max(lastTableId, file.FieldByName("Xf$Id")->AsInteger());
    }
    std::vector<const TableSchema*> missing;
    for (const TableSchema* t : IdOrder(tables_, dictionary))
      if (!held.count(Lower(t->tableName))) missing.push_back(t);
    std::vector<std::string> added;
    if (!missing.empty()) {
      // Checked before anything is written: with 32760 as the last id, 7 more tables end at 32767
      // and pass, while 8 are refused.
      if (lastTableId + int(missing.size()) > kMaxId)
        throw std::runtime_error("too many tables for a dictionary");
      // Key name records count too, since they draw from the same ids. If the highest Xe$Id is 40,
      // the next one given out is 41; an empty file leaves the counter at 1.
      TBTRVTable& field = files_[dkField]->Table();
      for (field.First(); !field.Eof(); field.Next())
        nextFieldId_ = std::max(nextFieldId_, field.FieldByName("Xe$Id")->AsInteger() + 1);
      // The ids were read before the transaction began, so another writer may have taken them
      // meanwhile; the retry in AddToDictionary answers that case.
      WriteTables(missing, lastTableId + 1);
      for (const TableSchema* t : missing) added.push_back(t->tableName);
    }
    for (auto& f : files_) f->Close();
    return added;
  }

 private:
  void WriteTables(const std::vector<const TableSchema*>& tables, int firstId) {
    // All records in one transaction of the client the dictionary tables write under: each file
    // commits once rather than once a record, and a failure leaves none of them behind.
    TVAccessTransaction transaction;
    Check(transaction.Begin(), "begin a transaction");
    for (size_t i = 0; i < tables.size(); ++i) WriteTable(*tables[i], firstId + int(i));
    Check(transaction.Commit(), "commit the dictionary");
  }

  // The limit is tested before the id is handed out, so 32767 is still given and the call after it
  // throws.
  int NextFieldId() {
    if (nextFieldId_ > kMaxId) throw std::runtime_error("too many fields for a dictionary");
    return nextFieldId_++;
  }

  // Writes the table's record, then its fields, then its keys. The fields must precede the keys
  // because segments refer to the ids collected in fieldIds. A table with 3 fields and 2 keys uses
  // 5 field ids.
  void WriteTable(const TableSchema& t, int id) {
    DictionaryFile& file = *files_[dkFile];
    file.Begin();
    file.Set("Xf$Id", id);
    file.Set("Xf$Name", t.tableName);
    file.Set("Xf$Loc", t.location);
    file.Set("Xf$Flags", 0);
    if (file.Has("Xf$Reserved")) file.Set("Xf$Reserved", std::string());
    file.Post();

    std::vector<int> fieldIds;
    for (const SchemaField& f : t.fields) {
      const TDDFFieldType stored = DictionaryFieldType(f.type);
      // The flags of the type and of the field are combined: a btBLOB with trueNull gives 0x1000 |
      // 0x0004 = 0x1004.
      const int flags = stored.flags | (f.trueNull ? kDDFFlagTrueNull : 0);
      TBTRVDataType back;
      // Proves that a reader would get the same type back before the field is written. Size and
      // flags take part because several types share a code: btByte, btWord and btCardinal are all
      // 14. A mismatch throws inside the transaction, so the records of earlier tables are not
      // committed either.
      const int read = stored.extType ? stored.extType : stored.fieldType;
      if (!DDFTypeToBTRVType(read, f.size, flags, &back) || back != f.type)
        throw SchemaError(t.source, f.line, "the dictionary cannot keep this field's type");
      const int fieldId = NextFieldId();
      fieldIds.push_back(fieldId);
      WriteField(fieldId, id, f.name, stored.fieldType, f.offset, f.size, f.decimals, flags);
      if (stored.extType) WriteFieldType(id, fieldId, stored.extType, f.decimals);
    }
    for (const SchemaKey& key : t.keys) {
      // In a key's name record the offset field carries the key number, and size, decimals and
      // flags are 0.
      WriteField(NextFieldId(), id, key.name, kDDFKeyName, uint16_t(key.number), 0, 0, 0);
      for (size_t s = 0; s < key.segments.size(); ++s) {
        const SchemaField* field = t.FindField(key.segments[s].field);
        // FindField points into t.fields, so the pointer difference is the field's position, and
        // fieldIds has one entry per field in that order. A segment on the third field takes
        // fieldIds[2].
        const int fieldId = fieldIds[size_t(field - t.fields.data())];
        WriteSegment(id, fieldId, key.number, int(s), SchemaSegmentFlags(key, s).Bits());
      }
    }
  }

  void WriteField(int fieldId, int tableId, const std::string& name, int type, uint16_t offset,
                  uint16_t size, uint8_t decimals, int flags) {
    DictionaryFile& file = *files_[dkField];
    file.Begin();
    file.Set("Xe$Id", fieldId);
    file.Set("Xe$File", tableId);
    file.Set("Xe$Name", name);
    file.Set("Xe$DataType", type);
    file.Set("Xe$Offset", Small(offset));
    file.Set("Xe$Size", Small(size));
    file.Set("Xe$Dec", decimals);
    file.Set("Xe$Flags", Small(uint16_t(flags)));
    file.Post();
  }

  void WriteFieldType(int tableId, int fieldId, int type, uint8_t decimals) {
    DictionaryFile& file = *files_[dkFieldExt];
    file.Begin();
    file.Set("XX$File", tableId);
    file.Set("XX$Field", fieldId);
    file.Set("XX$DataType", type);
    file.Set("XX$Dec", decimals);
    file.Post();
  }

  void WriteSegment(int tableId, int fieldId, int number, int part, uint16_t flags) {
    DictionaryFile& file = *files_[dkIndex];
    file.Begin();
    file.Set("Xi$File", tableId);
    file.Set("Xi$Field", fieldId);
    file.Set("Xi$Number", number);
    file.Set("Xi$Part", part);
    file.Set("Xi$Flags", Small(flags));
    file.Post();
  }

  const std::vector<TableSchema>& tables_;
  std::string directory_;
  // Indexed by TDDFKind, like DictionarySchemas::of.
  std::unique_ptr<DictionaryFile> files_[4];
  int nextFieldId_ = 1;
};

}  // namespace

// Several types map to one code, so the code alone does not give the type back; WriteTable checks
// the pair with the size. Members left out of the braces are 0, meaning no extra flags and no
// FIELDEXT.DDF record.
TDDFFieldType DictionaryFieldType(TBTRVDataType type) {
  switch (type) {
    case DT::btString:
      return {0};
    case DT::btTinyInt:
    case DT::btSmallInt:
    case DT::btInteger:
    case DT::btInt64:
      return {1};
    case DT::btSingle:
    case DT::btDouble:
      return {2};
    case DT::btDate:
      return {3};
    case DT::btTime:
      return {4};
    case DT::btBCD:
      return {5};
    case DT::btSmallBool:
    case DT::btLongBool:
      return {7};
    case DT::btLString:
      return {10};
    case DT::btZString:
      return {11};
    case DT::btNOTE:
      return {12};
    case DT::btLVAR:
      return {13};
    case DT::btByte:
    case DT::btWord:
    case DT::btCardinal:
      return {14};
    case DT::btAutoInc:
    case DT::btAutoIncSmall:
      return {15};
    case DT::btBit:
      return {16};
    case DT::btCurrency:
      return {19};
    case DT::btTimeStamp:
      return {20};
    case DT::btMemo:
      return {21};
    case DT::btBLOB:
      return {21, kDDFFlagBinary};
    case DT::btReal48:
      // The dictionary has no 6-byte real: a 6-byte string there, the real in FIELDEXT.DDF.
      return {0, 0, kDDFReal48};
  }
  return {0};
}

void WriteDictionary(const std::vector<TableSchema>& tables, const std::string& directory,
                     const std::string& ownerName, bool replace) {
  // Both limits are checked before a file is touched; the upper one is also what SetOwner's fixed
  // buffers rely on.
  if (ownerName.empty() || ownerName.size() > kMaxOwnerName)
    throw std::runtime_error("an owner name is 1 to 8 bytes long");
  // The error_code overload does not throw, so a path that cannot be examined is reported as a
  // missing directory.
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec))
    throw std::runtime_error("no such directory: " + directory);
  Writer(tables, directory).Write(ownerName, replace);
}

std::vector<std::string> AddToDictionary(const std::vector<TableSchema>& tables,
                                         const std::string& directory,
                                         const std::string& ownerName) {
  if (ownerName.empty() || ownerName.size() > kMaxOwnerName)
    throw std::runtime_error("an owner name is 1 to 8 bytes long");
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec))
    throw std::runtime_error("no such directory: " + directory);
  if (!BTRVFileExists(Join(directory, DDFFileName(dkFile))))
    throw std::runtime_error("no dictionary in " + directory);
  // Another workstation adding at the same time makes one of the two fail on FILE.DDF's unique
  // keys (or on its write lock) and roll back; the one that failed then reads again and finds
  // the tables there.
  constexpr int kAttempts = 3;
  // Each attempt builds a new Writer, so the names, the last table id and the field id counter are
  // all read afresh.
  for (int attempt = 1;; ++attempt) {
    try {
      return Writer(tables, directory).Add(ownerName);
    } catch (const SchemaError&) {
      // A fault in the schemas would be the same on each attempt, so it is passed on at once. This
      // handler must stand before the general one, which would otherwise catch it and try again.
      throw;
    } catch (const std::exception&) {
      // Other failures lead straight to the next attempt without a wait; the third one reaches the
      // caller.
      if (attempt == kAttempts) throw;
    }
  }
}
