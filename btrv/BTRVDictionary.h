// The data dictionary reader. The engine keeps no field names; a table whose StructFromDDF is set
// takes its field list, its index names and segments and its file path from the dictionary files
// of its database's directory: FILE.DDF (tables), FIELD.DDF (fields, and records that name keys),
// INDEX.DDF (key segments) and, optionally, FIELDEXT.DDF (field types that replace those of
// FIELD.DDF, used for the 6-byte real the dictionary has no type for).
//
// OpenDDFTable builds the record layouts the layer reads the dictionary files with. TBTRVDictionary
// is the open dictionary of one database (made and owned by TBTRVDatabase): it owns the four
// dictionary tables, bound to that database, and reads a table's structure from them. The
// dictionary files are outside input: every value read from them is taken as it comes and checked
// where it is used; a dictionary that makes no sense gives an exception, never a crash.
#pragma once

#include <memory>
#include <string>

#include "BTRVDatabase.h"
#include "BTRVFields.h"
#include "BTRVTables.h"

// The dictionary files, in the order of their numbers.
enum TDDFKind { dkFile = 0, dkField = 1, dkIndex = 2, dkFieldExt = 3 };

// "FILE.DDF", "FIELD.DDF", "INDEX.DDF", "FIELDEXT.DDF".
const char* DDFFileName(TDDFKind kind);

// Creates `table` when it is null, replaces its field and index lists with the layout of `kind`
// (fields placed one behind the other) and sets its table name to `directory` followed by the
// file name. `version` matters only for FILE.DDF: dvSSQLv301 has no Xf$Reserved. The table is not
// opened.
void OpenDDFTable(TDDFKind kind, std::unique_ptr<TBTRVTable>& table, const std::string& directory,
                  TDDFVersion version);

// The layer's type of a dictionary data type with the field's Xe$Size and Xe$Flags; false for a
// dictionary type that has none.
bool DDFTypeToBTRVType(int ddfType, int size, int flags, TBTRVDataType* type);

// Fills `table`'s BTRVFields and IndexDefs (index names and segments; the open rebuilds the keys
// from the file) from the dictionary tables and answers the table's file path: Xf$Loc unchanged
// when it is absolute (a drive colon, "\\" in front, or a host path beginning with "/"), else the
// FILE table's DatabaseName followed by it. `fieldExt` may be null. A dictionary table that is not
// open is opened first. Raises std::runtime_error "Can't find record for <TableName> in
// File.ddf." when FILE.DDF has no such table, EBTRVException for an unknown dictionary type and
// for index names that clash.
std::string ReadStructFromDDF(TBTRVTable& table, TBTRVTable& file, TBTRVTable& field,
                              TBTRVTable* fieldExt, TBTRVTable& index);

// The dictionary lists a long field's length word as a field of its own where one precedes it
// (T_Len before Text in the long-text tables: a 2-byte integer ending at the note or lvar field's
// offset). A table of the layer keeps that word as the long field's own first bytes, as tables
// defined from the schemas do: the pair becomes one long field 2 bytes earlier and 4 bytes
// larger. The record-access kit reads the fields as listed and does not call this.
void JoinLongFieldLengthWords(TBTRVFields& fields);

// The open dictionary of one database.
class TBTRVDictionary : public IBTRVDictionary {
 public:
  TBTRVDictionary() = default;
  ~TBTRVDictionary() override = default;

  bool Open(TBTRVDatabase& database, const std::string& ownerName, bool useExtFieldTypes) override;
  void StructFromDDF(TBTRVTable& table) override { StructFromDDFPath(table); }
  std::string StructFromDDFPath(TBTRVTable& table) override;
  TBTRVTable* XFile() override { return FXFile.get(); }
  TBTRVTable* XField() override { return FXField.get(); }
  TBTRVTable* XIndex() override { return FXIndex.get(); }
  TBTRVTable* XFieldExt() override { return FXFieldExt.get(); }

 private:
  std::unique_ptr<TBTRVTable> FXFile;
  std::unique_ptr<TBTRVTable> FXField;
  std::unique_ptr<TBTRVTable> FXIndex;
  std::unique_ptr<TBTRVTable> FXFieldExt;
};

// The dictionary's own message (raised as EBTRVException, the line breaks as CR LF).
namespace btrv_msg {

// "\r\nUnknown data type.\r\nField name   :<name>\r\nDDF data type:<type>\r\nDDF data size:<size>"
std::string UnknownDDFDataType(const std::string& fieldName, int ddfType, int size);

}  // namespace btrv_msg
