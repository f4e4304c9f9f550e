// A table definition as the schema files under schema/ write it, and the parser of those files.
// One file ("NAME.tbl") describes one dictionary table: its name in FILE.DDF, its data file, its
// fields and its keys. The format, one statement a line, "#" starting a comment:
//
//   table NAME                     the dictionary table name (Xf$Name), at most 20 bytes
//   file LOCATION                  the data file (Xf$Loc), at most 64 bytes; a relative one is
//                                  taken in the data directory
//   page SIZE                      optional: the page size (512 to 16384, a multiple of 512);
//                                  without it the layer's page-size analysis chooses
//   field NAME TYPE OFFSET SIZE [DECIMALS] [truenull] [length=FIELD]
//                                  TYPE a field type of the layer without "bt" (string, smallint,
//                                  real48, ...); OFFSET counts from 0; a btBit field's DECIMALS is
//                                  its bit mask; truenull: a null indicator byte at OFFSET - 1;
//                                  length=FIELD (note and lvar only): the 2-byte integer field
//                                  defined before it and ending at OFFSET is its length word
//   key NUMBER NAME [dup] [mod] [nullall=BYTE | nullany=BYTE]: FIELD [desc] [nocase], FIELD ...
//                                  keys numbered 0, 1, 2... in order; NAME names the key in the
//                                  dictionary (it may be the name of a field)
//
// A note or lvar field whose length word is a field of its own (length=) keeps its content at its
// offset, where the record-access kit reads it: the fixed part of the record ends there, and the
// table layer, which takes a long field's offset as the place of its length word, is given the
// field at the length word's offset (DefineTable).
//
// Names and locations are UTF-8 and must have a place in code page 1252, the code page of the
// dictionary's text; they hold no blanks or "#", names no "," or ":" either. Field and key names
// compare without regard to case.
// The parser takes the file as outside input: anything it does not accept raises SchemaError
// naming the file and the line, nothing else happens to it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BTRVFields.h"

// A fault of a schema file: "FILE:LINE: text" (line 0: the file as a whole).
class SchemaError : public std::runtime_error {
 public:
  SchemaError(const std::string& file, int line, const std::string& text);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Text() const { return text_; }

 private:
  std::string file_;
  int line_;
  std::string text_;
};

struct SchemaField {
  std::string name;
  TBTRVDataType type = TBTRVDataType::btString;
  uint16_t offset = 0;
  uint16_t size = 0;
  uint8_t decimals = 0;  // btBit: the bit mask
  bool trueNull = false;
  std::string lengthField;  // length=: the field that is this note's length word
  int line = 0;
};

struct SchemaSegment {
  std::string field;  // as the field list spells it
  bool descending = false;
  bool caseInsensitive = false;
};

struct SchemaKey {
  int number = 0;
  std::string name;
  bool duplicates = false;
  bool modifiable = false;
  bool nullAll = false;  // nullall=BYTE
  bool nullAny = false;  // nullany=BYTE
  uint8_t nullValue = 0;
  std::vector<SchemaSegment> segments;
  int line = 0;
};

struct TableSchema {
  std::string source;  // the file it was read from
  std::string tableName;
  std::string location;
  uint16_t pageSize = 0;  // 0: chosen by the page-size analysis
  std::vector<SchemaField> fields;
  std::vector<SchemaKey> keys;

  // The record length of the data file: the largest field end (a btLVAR or btNOTE field counts
  // its 2-byte length word, nothing when that word is a field of its own).
  uint16_t RecordLength() const;
  // The field of that name (without regard to case), or nullptr.
  const SchemaField* FindField(std::string_view name) const;
};

// "string", "smallint", "real48", ... : the type's name in schema files.
std::string SchemaTypeName(TBTRVDataType type);

// Parses the text of one schema file; `source` names it in errors.
TableSchema ParseTableSchema(std::string_view text, const std::string& source);

// Reads and parses one file (at most 1 MiB).
TableSchema LoadTableSchema(const std::string& path);

// Every "*.tbl" file of the folder, in the order of their file names. Two files that define the
// same table name raise SchemaError.
std::vector<TableSchema> LoadSchemaDirectory(const std::string& folder);

// The table named so in the dictionary (without regard to case), else the one read from a file of
// that stem ("FILE" for "FILE.tbl"); nullptr when there is none.
const TableSchema* FindTableSchema(const std::vector<TableSchema>& tables, std::string_view name);

// The schema written out again in the format above, with aligned columns and its record length
// in a comment; parsing it gives the same schema.
std::string DescribeTableSchema(const TableSchema& schema);
