// Writes the data dictionary of a set of table schemas: FILE.DDF, FIELD.DDF, INDEX.DDF and
// FIELDEXT.DDF, created from the schemas among the set whose file is one of those (their keys are
// the schemas' keys) and filled with one FILE.DDF record per table, one FIELD.DDF record per field
// and per key (type 255: the key's name), one INDEX.DDF record per key segment and one FIELDEXT.DDF
// record per 6-byte real (type 255, the FIELD.DDF record a 6-byte string). FILE.DDF, FIELD.DDF and
// INDEX.DDF get the owner name (access only with it); FIELDEXT.DDF gets none, as the reader opens
// it without one.
//
// Table ids are given out 1, 2, ... to the four dictionary tables first, then to the others in
// the order of their names; field ids 1, 2, ... across the whole dictionary. Text goes through
// the table layer in code page 1252, as the reader takes it. Failures raise std::runtime_error
// (SchemaError for a set without the dictionary's own tables); files written before the failure
// stay as they are. The records of the four files go in one engine transaction, so a failure
// while they are written leaves the files just created without records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BTRVFields.h"
#include "TableSchema.h"

// How the dictionary keeps a field type: the FIELD.DDF type, the flags it adds to Xe$Flags, and
// the FIELDEXT.DDF type replacing it (0: none).
struct TDDFFieldType {
  int fieldType = 0;
  int flags = 0;
  int extType = 0;
};
TDDFFieldType DictionaryFieldType(TBTRVDataType type);

// `directory` must exist. Existing dictionary files are refused (status 59) unless `replace`.
// `ownerName` is 1 to 8 bytes.
void WriteDictionary(const std::vector<TableSchema>& tables, const std::string& directory,
                     const std::string& ownerName, bool replace = false);
