// Holds the lock of one record for the catalogue tests, as another workstation does: locks the
// record with that number, prints the status and keeps the lock until its standard input closes.
// Usage: masterdata_lock_holder <dictionary folder> <data file> <number> [<table> <field>
// [<key>]]: the devices' G_KONTO on key 0 unless another table, field and key are named.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "VAccess.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6 && argc != 7) return 2;
  TVAccess view("VA_Holder");
  view.SetTableName(argc > 4 ? argv[4] : "GER_Table");
  view.SetDdfPath(argv[1]);
  view.SetRefreshLocations(false);
  view.SetLocation(argv[2]);
  if (int16_t status = view.Open(); status != 0) {
    std::printf("%d\n", status);
    return 1;
  }
  if (argc == 7) view.SetIndexNumber(std::stoi(argv[6]));
  view.SetFieldValue(argc > 4 ? argv[5] : "G_KONTO", std::string(argv[3]));
  std::printf("%d\n", view.GetEqual(btrieve::op::kBiasSingleNoWait));
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
