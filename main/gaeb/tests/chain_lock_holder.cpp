// Holds the lock of one record of a data file as another workstation does: reads the record at
// that physical position with the single-record no-wait lock, prints the status and keeps the
// lock until its standard input closes.
// Usage: gaeb_chain_lock_holder <dictionary folder> <table> <data file> <position>.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "VAccess.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  TVAccess view("VA_ChainHolder");
  view.SetTableName(argv[2]);
  view.SetDdfPath(argv[1]);
  view.SetRefreshLocations(false);
  view.SetLocation(argv[3]);
  if (int16_t status = view.Open(); status != 0) {
    std::printf("%d\n", status);
    return 1;
  }
  view.SetPosition(uint32_t(std::strtoul(argv[4], nullptr, 10)));
  std::printf("%d\n", view.GetDirect(btrieve::op::kBiasSingleNoWait));
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
