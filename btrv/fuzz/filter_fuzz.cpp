// Fuzz target of the filter texts. The input is a dataset's Filter text over a small table of the
// real engine (texts with umlauts, empty and negative values, a 6-byte real, a TrueNull field).
// The text is walked with the client filter alone and again with the extended filter the table
// derives from it, under three option and key choices: both walks must end in an error or give the
// same records, since the engine's share may narrow nothing the client filter accepts. The
// extended filter also parses the text as one of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BTRVExtFilter.h"
#include "BTRVFilter.h"
#include "BTRVTables.h"

namespace {

namespace fs = std::filesystem;
using T = TBTRVDataType;

void Define(TBTRVTable& table, const std::string& path) {
  table.SetName("Probe");
  table.SetTableName(path);
  TBTRVFields& f = table.BTRVFields();
  f.Add("Nr", T::btInteger);
  f.Add("Name", T::btString, 12);
  f.Add("Grp", T::btSmallInt);
  f.Add("Day", T::btDate);
  f.Add("Price", T::btDouble);
  f.Add("Ok", T::btSmallBool);
  f.Add("Code", T::btZString, 6);
  f.Add("Amount", T::btReal48);
  f.Add("Qty", T::btInteger)->SetTrueNull(true);
  const TBTIIndexFlags extended = TBTIIndexFlags().With(TBTIIndexFlag::BExtended);
  table.IndexDefs().Add("ByNr", 0, extended, "Nr", 0, 0);
  table.IndexDefs().Add("ByName", 1, extended.With(TBTIIndexFlag::Duplicates), "Name", 0, 0);
}

struct Row {
  int nr;
  const char* name;
  int grp;
  double day;
  double price;
  bool ok;
  const char* code;
  double amount;
  int qty;  // -1: null
};

const Row kRows[] = {
    {1, "Meier", 3, 45306, 1.5, true, "A", 10, 4},
    {2, "M", -2, 45323, 2.5, false, "AB", 0, -1},
    {3, "", 0, 0, 0, false, "", 0, 0},
    {4, "Mf", 5, 45291, -1, true, "C1", 25.5, 7},
    {5, "meier", 3, 45306, 0.5, false, "c1", -2, -1},
    {6, "Müller", 1, 45352, 0, false, "ZZ", 200, 2},
    {7, "M*", 1, 45352, 3, true, "?B", 0.5, 0},
    {8, "O'Neil", -4, 45352, -0.75, false, "B", 1, 1},
    {9, "Öztürk", 2, 45000, 1.25, true, "ABCDEF", 3, -1},
    {10, "A B", 2, 2, 100000, false, "A", 0, 9},
};

// The data file, made once in a folder of its own that goes with the process.
const std::string& DataFile() {
  static const std::string path = [] {
    std::string folder = (fs::temp_directory_path() / "filter_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) abort();
    static const std::string kept = folder;
    std::atexit([] { fs::remove_all(kept); });
    const std::string file = folder + "/PROBE.BTR";
    TBTRVTable table;
    Define(table, file);
    if (!table.CreateTable()) abort();
    table.Open();
    for (const Row& r : kRows) {
      table.Append();
      table.FieldByName("Nr")->SetAsInteger(r.nr);
      table.FieldByName("Name")->SetAsString(r.name);
      table.FieldByName("Grp")->SetAsInteger(r.grp);
      if (r.day != 0) table.FieldByName("Day")->SetAsDateTime(r.day);
      table.FieldByName("Price")->SetAsFloat(r.price);
      table.FieldByName("Ok")->SetAsBoolean(r.ok);
      table.FieldByName("Code")->SetAsString(r.code);
      table.FieldByName("Amount")->SetAsFloat(r.amount);
      if (r.qty >= 0) table.FieldByName("Qty")->SetAsInteger(r.qty);
      table.Post();
    }
    return file;
  }();
  return path;
}

// The tables, open for the whole run: opening them for each input would cost most of its time.
struct Tables {
  TBTRVTable client, extended, own;
  Tables() {
    for (TBTRVTable* table : {&client, &extended, &own}) {
      Define(*table, DataFile());
      table->Open();
    }
  }
};

// The records a walk with `text` reaches, or false when it ended in an error. Everything the
// walk sets is set again by the next one.
bool Walk(TBTRVTable& table, const std::string& text, TFilterOptions options, const char* index,
          bool clientOnly, std::vector<int>& nrs) {
  try {
    table.SetFiltered(false);
    table.SetIndexName(index);
    table.SetFilterOptions(options);
    table.SetFilter(text);
    if (clientOnly) table.SetExtendedFilter("");
    table.SetFiltered(true);
    for (table.First(); !table.Eof(); table.Next())
      nrs.push_back(int(table.FieldByName("Nr")->AsInteger()));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tables tables;
  const std::string text(reinterpret_cast<const char*>(data), size);
  struct Choice {
    TFilterOptions options;
    const char* index;
  } const choices[] = {
      {{}, ""},
      {TFilterOptions{TFilterOption::foCaseInsensitive}, "ByName"},
      {TFilterOptions{TFilterOption::foNoPartialCompare}, "ByNr"},
  };
  for (const Choice& choice : choices) {
    std::vector<int> expected, actual;
    const bool clientWalked =
        Walk(tables.client, text, choice.options, choice.index, true, expected);
    const bool extendedWalked =
        Walk(tables.extended, text, choice.options, choice.index, false, actual);
    if (clientWalked && extendedWalked && actual != expected) abort();
  }

  TExtendedFilter own(&tables.own);
  try {
    own.SetFilter(text);
    own.GetFilterBuffer();
    own.GetFirstStrings("Name");
    own.FilterOver("Name");
  } catch (const std::exception&) {
    // A text the extended filter does not take.
  }
  return 0;
}
