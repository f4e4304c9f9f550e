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

// Adds to the existing dictionary in `directory` the tables of `tables` whose names FILE.DDF does
// not hold (compared without regard to case), in the order WriteDictionary gives out ids, with
// table and field ids after the highest ones there; answers their names. Nothing there changes:
// a table of the set whose layout differs from its entry keeps the entry. FILE.DDF, FIELD.DDF and
// INDEX.DDF are opened with `ownerName`; a missing FIELDEXT.DDF is created. All records go in one
// engine transaction. A workstation adding at the same time makes the transaction fail on
// FILE.DDF's unique keys or its write lock and roll back; it is then tried again from the
// reading of FILE.DDF (three times in all), so that the tables are never listed twice and the
// second workstation finds them added.
std::vector<std::string> AddToDictionary(const std::vector<TableSchema>& tables,
                                         const std::string& directory,
                                         const std::string& ownerName);
