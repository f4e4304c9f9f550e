// Data for the kit's tests: a fresh temporary folder holding a data dictionary written from the
// dictionary's own schemas (the copies the build puts next to the test binary) and the tables of
// the test, and the data files made from those schemas by the real engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TableSchema.h"

// Articles: two keys, a real, a date, a flag and a true-null text.
inline constexpr char kArtikelSchema[] = R"(
table Artikel
file ARTIKEL.DAT
field Nr     integer   0  4
field Name   string    4  30
field Preis  real48    34 6 2
field Datum  date      40 4
field Aktiv  smallbool 44 1
field Notiz  zstring   46 20 0 truenull
key 0 ArtNr: Nr
key 1 NameNr dup mod: Name nocase, Nr
)";

// Long texts in chunks: the note field runs into the variable part of the records, T_Len before
// it is its length word.
inline constexpr char kLangTextSchema[] = R"(
table LangText
file LTXNEU.DAT
field Kennung   string   0  1
field Pos_Konto string   1  15
field Naechst   smallint 16 2
field T_Len     smallint 18 2
field Text      note     20 3900 length=T_Len
key 0 TextKey: Kennung, Pos_Konto, Naechst
)";

// A data file's specification as the engine's Stat answers it, read past the kit and any other
// control.
struct DataFileSpec {
  uint16_t recordLength = 0, pageSize = 0, flags = 0, allocation = 0;
  uint32_t records = 0;
};
// Nothing when the file does not open.
std::optional<DataFileSpec> ReadDataFileSpec(const std::string& path);
// For a file that must open: one that does not is a test failure and gives zeros.
DataFileSpec DataFileSpecOf(const std::string& path);

class VAccessTestDir {
 public:
  explicit VAccessTestDir(const std::vector<std::string>& schemaTexts);
  ~VAccessTestDir();
  VAccessTestDir(const VAccessTestDir&) = delete;
  VAccessTestDir& operator=(const VAccessTestDir&) = delete;

  // The folder, with a trailing "/".
  std::string Path() const { return dir_.string() + "/"; }
  const TableSchema& Schema(const std::string& table) const;
  // The data file of the table at its location in the folder.
  void CreateDataFile(const std::string& table) const;

 private:
  std::filesystem::path dir_;
  std::vector<TableSchema> tables_;
};
