// Tables and data files built from a table schema, for fixtures, tools and the dictionary writer.
//
// DefineTable gives a TBTRVTable the schema's field list (offsets as written, Offsets foManual;
// a note with a length field of its own (length=) as the table layer keeps long fields: at the
// length word's offset, 4 bytes larger, and the length field itself left out), its keys (every
// segment with the extended type, the key flags on each segment) and its page size; the table's
// name, file and everything else stay as they were. CreateDataFile makes the data file itself
// through the engine with the Create buffer the table layer builds for such a table. Engine
// failures raise std::runtime_error with the status.
#pragma once

#include <string>

#include "BTRVIndexes.h"
#include "BTRVTables.h"
#include "TableSchema.h"

// The key flags of segment `segment` of `key` as the table layer and INDEX.DDF carry them.
TBTIIndexFlags SchemaSegmentFlags(const SchemaKey& key, size_t segment);

// The table must be inactive.
void DefineTable(const TableSchema& schema, TBTRVTable& table);

// Creates the data file at `path` (a name the engine resolves, at most 254 bytes). An existing
// file is refused unless `replace` is set.
void CreateDataFile(const TableSchema& schema, const std::string& path, bool replace = false);
