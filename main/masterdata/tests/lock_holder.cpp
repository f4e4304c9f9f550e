// Holds the lock of one record for the catalogue tests, as another workstation does: locks the
// record with that number on key 0, prints the status and keeps the lock until its standard input
// closes. Usage: masterdata_lock_holder <dictionary folder> <data file> <number>.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "VAccess.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  TVAccess view("VA_Holder");
  view.SetTableName("GER_Table");
  view.SetDdfPath(argv[1]);
  view.SetRefreshLocations(false);
  view.SetLocation(argv[2]);
  if (int16_t status = view.Open(); status != 0) {
    std::printf("%d\n", status);
    return 1;
  }
  view.SetFieldValue("G_KONTO", std::string(argv[3]));
  std::printf("%d\n", view.GetEqual(btrieve::op::kBiasSingleNoWait));
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
