// Holds the lock of one record for the parts-list tests, as another workstation does: reads the
// record at that physical position with a lock, prints the status and keeps the lock until its
// standard input closes. Usage: calc_lock_holder <dictionary folder> <data file> <table>
// <record position>.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "VAccess.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  TVAccess view("VA_Holder");
  view.SetTableName(argv[3]);
  view.SetDdfPath(argv[1]);
  view.SetRefreshLocations(false);
  view.SetLocation(argv[2]);
  if (int16_t status = view.Open(); status != 0) {
    std::printf("%d\n", status);
    return 1;
  }
  view.SetPosition(uint32_t(std::stoul(argv[4])));
  std::printf("%d\n", view.GetDirect(btrieve::op::kBiasSingleNoWait));
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  return 0;
}
