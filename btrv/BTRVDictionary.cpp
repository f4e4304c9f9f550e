#include "BTRVDictionary.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVPaths.h"

namespace {

using DT = TBTRVDataType;
using F = TBTIIndexFlag;

// Dictionary types with a meaning of their own in FIELD.DDF.
constexpr int kDDFSkipped = 227;
constexpr int kDDFKeyName = 255;  // the record names the key numbered Xe$Offset
// Xe$Flags bits.
constexpr int kDDFFlagTrueNull = 0x0004;
constexpr int kDDFFlagBinary = 0x1000;  // type 21: a blob, else a memo

void AddField(TBTRVFields& fields, const char* name, DT type, int size = 0) {
  if (size > 0)
    fields.Add(name, type, size);
  else
    fields.Add(name, type);
}

// One key of a built-in layout, one call per segment.
void AddSegment(TBTRVIndexes& indexes, const char* key, int number, TBTIIndexFlags flags,
                const char* field) {
  indexes.Add(key, number, flags, field, 0, 0);
}

void BuildFileLayout(TBTRVTable& t, TDDFVersion version) {
  TBTRVFields& f = t.BTRVFields();
  AddField(f, "Xf$Id", DT::btSmallInt);
  AddField(f, "Xf$Name", DT::btString, 20);
  AddField(f, "Xf$Loc", DT::btString, 64);
  AddField(f, "Xf$Flags", DT::btByte);
  if (version != dvSSQLv301) AddField(f, "Xf$Reserved", DT::btString, 10);
  TBTRVIndexes& k = t.IndexDefs();
  AddSegment(k, "Xf$Id", 0, {F::BExtended}, "Xf$Id");
  AddSegment(k, "Xf$Name", 1, {F::Modifiable, F::BExtended, F::CaseInsensitive}, "Xf$Name");
}

void BuildFieldLayout(TBTRVTable& t) {
  TBTRVFields& f = t.BTRVFields();
  AddField(f, "Xe$Id", DT::btSmallInt);
  AddField(f, "Xe$File", DT::btSmallInt);
  AddField(f, "Xe$Name", DT::btString, 20);
  AddField(f, "Xe$DataType", DT::btByte);
  AddField(f, "Xe$Offset", DT::btSmallInt);
  AddField(f, "Xe$Size", DT::btSmallInt);
  AddField(f, "Xe$Dec", DT::btByte);
  AddField(f, "Xe$Flags", DT::btSmallInt);
  TBTRVIndexes& k = t.IndexDefs();
  AddSegment(k, "Xe$Id", 0, {F::BExtended}, "Xe$Id");
  AddSegment(k, "Xe$File", 1, {F::Duplicates, F::BExtended}, "Xe$File");
  AddSegment(k, "Xe$Name", 2, {F::Duplicates, F::Modifiable, F::BExtended, F::CaseInsensitive},
             "Xe$Name");
  AddSegment(k, "Xe$File1", 3, {F::Modifiable, F::Segmented, F::BExtended}, "Xe$File");
  AddSegment(k, "Xe$File1", 3, {F::Modifiable, F::BExtended, F::CaseInsensitive}, "Xe$Name");
  const TBTIIndexFlags byFile{F::Duplicates, F::Modifiable, F::Segmented, F::BExtended};
  AddSegment(k, "Xe$File2", 4, byFile, "Xe$File");
  AddSegment(k, "Xe$File2", 4, byFile, "Xe$Offset");
  AddSegment(k, "Xe$File2", 4, {F::Duplicates, F::Modifiable, F::BExtended}, "Xe$Dec");
}

void BuildIndexLayout(TBTRVTable& t) {
  TBTRVFields& f = t.BTRVFields();
  for (const char* name : {"Xi$File", "Xi$Field", "Xi$Number", "Xi$Part", "Xi$Flags"})
    AddField(f, name, DT::btSmallInt);
  TBTRVIndexes& k = t.IndexDefs();
  AddSegment(k, "Xi$File", 0, {F::Duplicates, F::BExtended}, "Xi$File");
  AddSegment(k, "Xi$Field", 1, {F::Duplicates, F::BExtended}, "Xi$Field");
  const TBTIIndexFlags segmented{F::Modifiable, F::Segmented, F::BExtended};
  AddSegment(k, "Xi$File1", 2, segmented, "Xi$File");
  AddSegment(k, "Xi$File1", 2, segmented, "Xi$Number");
  AddSegment(k, "Xi$File1", 2, {F::Modifiable, F::BExtended}, "Xi$Part");
}

void BuildFieldExtLayout(TBTRVTable& t) {
  TBTRVFields& f = t.BTRVFields();
  AddField(f, "XX$File", DT::btSmallInt);
  AddField(f, "XX$Field", DT::btSmallInt);
  AddField(f, "XX$DataType", DT::btByte);
  AddField(f, "XX$Dec", DT::btByte);
  TBTRVIndexes& k = t.IndexDefs();
  AddSegment(k, "XX$File1", 0, {F::Segmented, F::BExtended}, "XX$File");
  AddSegment(k, "XX$File1", 0, {F::BExtended}, "XX$Field");
}

int IntOf(TBTRVTable& t, const char* field) {
  return t.FieldByName(field)->AsInteger();
}

std::string TextOf(TBTRVTable& t, const char* field) {
  return t.FieldByName(field)->AsString();
}

void EnsureOpen(TBTRVTable& t) {
  // The database closes its registered tables, the dictionary's among them, when its client
  // changes; the dictionary stays usable all the same.
  if (!t.Active()) t.Open();
}

bool IsAbsoluteLocation(const std::string& location) {
  return location.find(':') != std::string::npos || location.rfind("\\\\", 0) == 0 ||
         location.rfind('/', 0) == 0;
}

// Reads one table's structure; the steps follow the dictionary's own key orders.
class StructReader {
 public:
  StructReader(TBTRVTable& table, TBTRVTable& file, TBTRVTable& field, TBTRVTable* fieldExt,
               TBTRVTable& index)
      : table_(table), file_(file), field_(field), fieldExt_(fieldExt), index_(index) {}

  std::string Read() {
    EnsureOpen(file_);
    EnsureOpen(field_);
    EnsureOpen(index_);
    if (fieldExt_) EnsureOpen(*fieldExt_);
    const std::string location = FindTable();
    table_.BTRVFields().Clear();
    table_.IndexDefs().Clear();
    table_.SetOffsets(TFieldOffsets::foManual);
    if (fieldExt_) ReadFieldTypes();
    ReadFields();
    field_.SetIndexName("Xe$Id");
    ReadKeys();
    NameKeys();
    if (IsAbsoluteLocation(location)) return location;
    return file_.GetDatabase().DatabaseName() + location;
  }

 private:
  // The table's record in FILE.DDF: its id and location.
  std::string FindTable() {
    file_.SetIndexName("Xf$Name");
    for (file_.First(); !file_.Eof(); file_.Next()) {
      // The key compares without regard to case, as the engine does.
      if (!btrv_paths::EqualNoCase(TextOf(file_, "Xf$Name"), table_.TableName())) continue;
      id_ = IntOf(file_, "Xf$Id");
      return TextOf(file_, "Xf$Loc");
    }
    throw std::runtime_error(btrv_msg::CantFindRecordInFileDDF(table_.TableName()) + ".");
  }

  void ReadFieldTypes() {
    fieldExt_->SetIndexName("XX$File1");
    for (fieldExt_->First(); !fieldExt_->Eof(); fieldExt_->Next()) {
      const int file = IntOf(*fieldExt_, "XX$File");
      if (file < id_) continue;
      if (file > id_) break;
      fieldTypes_.emplace(IntOf(*fieldExt_, "XX$Field"), IntOf(*fieldExt_, "XX$DataType"));
    }
  }

  // FIELD.DDF in the order (table id, offset, decimals).
  void ReadFields() {
    field_.SetIndexName("Xe$File2");
    TBTRVFields& fields = table_.BTRVFields();
    for (field_.First(); !field_.Eof(); field_.Next()) {
      const int file = IntOf(field_, "Xe$File");
      if (file < id_) continue;
      if (file > id_) break;
      const int fieldId = IntOf(field_, "Xe$Id");
      const std::string name = TextOf(field_, "Xe$Name");
      names_.emplace(fieldId, name);
      int type = IntOf(field_, "Xe$DataType");
      const int offset = IntOf(field_, "Xe$Offset") & 0xFFFF;
      if (type == kDDFSkipped) continue;
      if (type == kDDFKeyName) {
        table_.IndexDefs().SetIndexNames(offset, name);
        keyNames_.emplace_back(offset, name);
        continue;
      }
      if (auto ext = fieldTypes_.find(fieldId); ext != fieldTypes_.end()) type = ext->second;
      const int size = IntOf(field_, "Xe$Size");
      const int flags = IntOf(field_, "Xe$Flags");
      TBTRVDataType dataType;
      if (!DDFTypeToBTRVType(type, size, flags, &dataType))
        throw EBTRVException(btrv_msg::UnknownDDFDataType(name, type, size));
      const int decimals = IntOf(field_, "Xe$Dec");
      TBTRVField* f = fields.Add();
      f->SetFieldName(name);
      f->SetDataType(dataType);
      f->SetSize(size);
      if (dataType == DT::btBit)
        f->SetOffsetBit(uint8_t(decimals));
      else
        f->SetDecimals(uint8_t(decimals));
      f->SetOffset(uint16_t(offset));
      f->SetTrueNull((flags & kDDFFlagTrueNull) != 0);
    }
  }

  // The name of the FIELD.DDF record with this id, searched on key 0 when it is not one of the
  // table's own; empty when there is none.
  std::string FieldName(int fieldId) {
    if (auto own = names_.find(fieldId); own != names_.end()) return own->second;
    if (!allNamesRead_) {
      allNamesRead_ = true;
      for (field_.First(); !field_.Eof(); field_.Next())
        allNames_.emplace(IntOf(field_, "Xe$Id"), TextOf(field_, "Xe$Name"));
    }
    auto any = allNames_.find(fieldId);
    return any == allNames_.end() ? std::string() : any->second;
  }

  // INDEX.DDF in the order (table id, key number, segment number).
  void ReadKeys() {
    index_.SetIndexName("Xi$File1");
    TBTRVIndexes& indexes = table_.IndexDefs();
    TBTRVIndex* building = nullptr;
    std::vector<TBTRVIndex*> built;
    for (index_.First(); !index_.Eof(); index_.Next()) {
      const int file = IntOf(index_, "Xi$File");
      if (file < id_) continue;
      if (file > id_) break;
      const int number = IntOf(index_, "Xi$Number");
      if (!building || building->Number() != number) {
        building = indexes.Add();
        building->SetNumber(number);
        Guarded([&] { building->SetName(std::to_string(number)); });
        built.push_back(building);
      }
      TBTRVSegment* segment = building->Segments().Add();
      segment->SetField(FieldName(IntOf(index_, "Xi$Field")));
      segment->SetFlags(TBTIIndexFlags::FromBits(uint16_t(IntOf(index_, "Xi$Flags") & 0xFFFF)));
    }
    for (TBTRVIndex* index : built) index->RebuildFields();
  }

  void NameKeys() {
    TBTRVIndexes& indexes = table_.IndexDefs();
    for (const auto& key : keyNames_) {
      // Not a structured binding: clang 14 cannot capture one in the lambda.
      const std::string& name = key.second;
      for (int i = 0; i < indexes.Count(); ++i) {
        if (indexes[i].Name() != std::to_string(key.first)) continue;
        Guarded([&] { indexes[i].SetName(name); });
      }
    }
  }

  // Index names that clash (a dictionary that names two keys alike) end as the layer's error.
  template <typename Action>
  void Guarded(Action action) {
    try {
      action();
    } catch (const EBTRVException&) {
      throw;
    } catch (const std::runtime_error& e) {
      throw EBTRVException(table_.FormatMessage(e.what()));
    }
  }

  TBTRVTable& table_;
  TBTRVTable& file_;
  TBTRVTable& field_;
  TBTRVTable* fieldExt_;
  TBTRVTable& index_;
  int id_ = 0;
  std::map<int, int> fieldTypes_;     // FIELDEXT.DDF: field id -> data type
  std::map<int, std::string> names_;  // the table's FIELD.DDF records: id -> name
  std::map<int, std::string> allNames_;
  bool allNamesRead_ = false;
  std::vector<std::pair<int, std::string>> keyNames_;
};

}  // namespace

const char* DDFFileName(TDDFKind kind) {
  switch (kind) {
    case dkFile:
      return "FILE.DDF";
    case dkField:
      return "FIELD.DDF";
    case dkIndex:
      return "INDEX.DDF";
    case dkFieldExt:
      return "FIELDEXT.DDF";
  }
  return "";
}

void OpenDDFTable(TDDFKind kind, std::unique_ptr<TBTRVTable>& table, const std::string& directory,
                  TDDFVersion version) {
  if (!table) table = std::make_unique<TBTRVTable>();
  table->Close();
  table->BTRVFields().Clear();
  table->IndexDefs().Clear();
  table->SetOffsets(TFieldOffsets::foAuto);
  switch (kind) {
    case dkFile:
      BuildFileLayout(*table, version);
      break;
    case dkField:
      BuildFieldLayout(*table);
      break;
    case dkIndex:
      BuildIndexLayout(*table);
      break;
    case dkFieldExt:
      BuildFieldExtLayout(*table);
      break;
  }
  table->SetTableName(directory + DDFFileName(kind));
}

bool DDFTypeToBTRVType(int ddfType, int size, int flags, TBTRVDataType* type) {
  auto bySize = [&](std::initializer_list<std::pair<int, DT>> sizes) {
    for (const auto& [s, t] : sizes)
      if (s == size) return t;
    return DT::btZString;
  };
  switch (ddfType) {
    case 0:
      *type = DT::btString;
      return true;
    case 1:
      *type =
          bySize({{1, DT::btTinyInt}, {2, DT::btSmallInt}, {4, DT::btInteger}, {8, DT::btInt64}});
      return true;
    case 2:
      *type = bySize({{4, DT::btSingle}, {8, DT::btDouble}});
      return true;
    case 3:
      *type = DT::btDate;
      return true;
    case 4:
      *type = DT::btTime;
      return true;
    case 5:
    case 6:
      *type = DT::btBCD;
      return true;
    case 7:
      *type = bySize({{1, DT::btSmallBool}, {2, DT::btLongBool}});
      return true;
    case 10:
      *type = DT::btLString;
      return true;
    case 11:
      *type = DT::btZString;
      return true;
    case 12:
      *type = DT::btNOTE;
      return true;
    case 13:
      *type = DT::btLVAR;
      return true;
    case 14:
      *type = bySize({{1, DT::btByte}, {2, DT::btWord}, {4, DT::btCardinal}, {8, DT::btInt64}});
      return true;
    case 15:
      *type = size == 2 ? DT::btAutoIncSmall : DT::btAutoInc;
      return true;
    case 16:
      *type = DT::btBit;
      return true;
    case 19:
      *type = DT::btCurrency;
      return true;
    case 20:
      *type = DT::btTimeStamp;
      return true;
    case 21:
      *type = (flags & kDDFFlagBinary) ? DT::btBLOB : DT::btMemo;
      return true;
    case 255:
      *type = DT::btReal48;
      return true;
    default:
      return false;
  }
}

void JoinLongFieldLengthWords(TBTRVFields& fields) {
  for (int i = 1; i < fields.Count(); ++i) {
    TBTRVField& note = fields[i];
    const TBTRVField& word = fields[i - 1];
    if (note.DataType() != DT::btNOTE && note.DataType() != DT::btLVAR) continue;
    if (word.DataType() != DT::btSmallInt && word.DataType() != DT::btWord) continue;
    if (word.Size() != 2 || word.Offset() + 2 != note.Offset() || word.TrueNull()) continue;
    note.SetOffset(uint16_t(note.Offset() - 2));
    note.SetSize(uint16_t(std::min(note.Size() + 4, 0xFFFF)));
    fields.Delete(i - 1);
    --i;
  }
}

std::string ReadStructFromDDF(TBTRVTable& table, TBTRVTable& file, TBTRVTable& field,
                              TBTRVTable* fieldExt, TBTRVTable& index) {
  return StructReader(table, file, field, fieldExt, index).Read();
}

bool TBTRVDictionary::Open(TBTRVDatabase& database, const std::string& ownerName,
                           bool useExtFieldTypes) {
  // The dictionary tables' names are taken as they stand: a directory relative to the current
  // one is made absolute, so that it is not taken in the database's directory a second time.
  std::string directory = database.DatabaseName();
  if (!directory.empty() && !std::filesystem::path(directory).is_absolute())
    directory = (std::filesystem::current_path() / directory).string();
  const TDDFVersion version = database.DDFVersion();
  const std::pair<TDDFKind, std::unique_ptr<TBTRVTable>*> owned[] = {
      {dkFile, &FXFile}, {dkField, &FXField}, {dkIndex, &FXIndex}};
  static const char* const kNames[] = {"XFile", "XField", "XIndex", "XFieldExt"};
  for (const auto& [kind, table] : owned) {
    OpenDDFTable(kind, *table, directory, version);
    (*table)->SetName(kNames[kind]);
    (*table)->SetDatabase(&database);
    (*table)->SetFileOwner(ownerName);
    (*table)->Open();
  }
  if (!useExtFieldTypes) return false;
  OpenDDFTable(dkFieldExt, FXFieldExt, directory, version);
  FXFieldExt->SetName(kNames[dkFieldExt]);
  FXFieldExt->SetDatabase(&database);
  if (!BTRVFileExists(FXFieldExt->TableName())) {
    FXFieldExt.reset();
    return false;
  }
  FXFieldExt->Open();
  return true;
}

std::string TBTRVDictionary::StructFromDDFPath(TBTRVTable& table) {
  if (!FXFile || !FXField || !FXIndex) throw EBTRVException(btrv_msg::kDictionaryNotOpen);
  return ReadStructFromDDF(table, *FXFile, *FXField, FXFieldExt.get(), *FXIndex);
}

namespace btrv_msg {

std::string UnknownDDFDataType(const std::string& fieldName, int ddfType, int size) {
  return "\r\nUnknown data type.\r\nField name   :" + fieldName +
         "\r\nDDF data type:" + std::to_string(ddfType) +
         "\r\nDDF data size:" + std::to_string(size);
}

}  // namespace btrv_msg
