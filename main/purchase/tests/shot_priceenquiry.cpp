// Fills the data directory given as the first argument (the main program's, ending in "/") with a
// sample project for the pictures of the price enquiries in the running program: project 4711
// with four positions, two suppliers assigned to three of them.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"

namespace {

using Fields = std::vector<std::pair<const char*, std::string>>;

// Opens the table in dir, adds one record and closes it again, so each call stands alone. False
// means that opening or inserting failed; only a failed insert prints its status. A menge of 0
// means "no quantity" and leaves Menge01 alone, which lets the same function serve the calls that
// pass none.
bool Insert(const std::string& dir, const char* table, const Fields& fields, double menge = 0) {
  TVAccess view(table);
  // Folder and table name have to be set before Open().
  view.SetDdfPath(dir);
  view.SetTableName(table);
  if (view.Open() != 0) return false;
  view.Clear();
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
  if (menge != 0) view.SetFieldValue("Menge01", menge);
  // Set as a number, which the text pairs in fields cannot express.
  if (std::string(table) == "KRE_Table") view.SetFieldValue("Extension", int64_t(0));
  const int16_t status = view.Insert();
  // Closing before the status is looked at covers the failed insert as well.
  view.Close();
  if (status != 0) std::fprintf(stderr, "%s: Status %d\n", table, status);
  return status == 0;
}

// Project numbers go through this with the same width in the project, position and assignment
// records, so that their keys match byte for byte.
std::string Left(const char* text, int n) {
  return TControllKeys::LeftJustify(QString::fromUtf8(text), n).toStdString();
}
// The same holds for title and position numbers, at a fixed width of 10.
std::string Right(const char* text) {
  return TControllKeys::JustifyKey(QString::fromUtf8(text), 10).toStdString();
}

}  // namespace

// Returns 2 without a folder argument, 1 when an insert failed and 0 otherwise. The steps are
// joined with &=, so the remaining records are still written after a failure and each failed
// insert reports itself.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = argv[1];
  bool ok = Insert(dir, "FKT_Table",
                   {{"KEY", Left("4711", 10)},
                    {"Konto", "10001"},
                    {"Bezeichn", "Neubau Lagerhalle Süd"},
                    {"Strasse", "Industriestr. 4"},
                    {"Ort", "48155 Münster"}});
  // The third column is the quantity; it is turned into a number, "24" into 24.0, and reaches
  // Insert as menge.
  const char* const positions[][3] = {{"1", "Kantholz KVH 60x80", "24"},
                                      {"2", "Holzschrauben 6x120", "500"},
                                      {"3", "Stahlträger HEB 200", "6"},
                                      {"4", "Dachlatten 30x50", "120"}};
  for (const auto& p : positions)
    ok &= Insert(dir, "POS_Table",
                 {{"KZ", "P"},
                  {"Art", "0"},
                  {"KommNr", Left("4711", 10)},
                  {"LosNr", "01"},
                  {"TitelNr", Right("1")},
                  {"PosNr", Right(p[0])},
                  {"Posbez1", p[1]},
                  {"EM", "Stk"}},
                 std::stod(p[2]));
  ok &= Insert(dir, "KRE_Table",
               {{"KZ", "K"},
                {"Konto", "70001"},
                {"Anrede", "Firma"},
                {"Bezeichn", "Holzhandel Brandt GmbH"},
                {"Strasse", "Am Hafen 12"},
                {"Ort", "49074 Osnabrück"}});
  ok &= Insert(dir, "KRE_Table",
               {{"KZ", "K"},
                {"Konto", "70002"},
                {"Bezeichn", "Stahlbau Sommer"},
                {"Strasse", "Werkstr. 3"},
                {"Ort", "44135 Dortmund"}});
  // Position number, supplier account and name. The accounts must be those of the two suppliers
  // inserted above; position 2 stays without a supplier.
  const char* const assignments[][3] = {{"1", "70001", "Holzhandel Brandt"},
                                        {"4", "70001", "Holzhandel Brandt"},
                                        {"3", "70002", "Stahlbau Sommer"}};
  for (const auto& a : assignments)
    ok &= Insert(dir, "PAF_Table",
                 {{"ProjektNr", Left("4711", 10)},
                  {"LosNr", "01"},
                  {"TitelNr", Right("1")},
                  {"PositionsNr", Right(a[0])},
                  {"LieferantNr", a[1]},
                  {"LiefName", a[2]}});
  return ok ? 0 : 1;
}
