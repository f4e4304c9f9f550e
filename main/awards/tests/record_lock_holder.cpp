// Holds the lock of one record as another workstation does: opens the data file, reads the record
// at a physical position with the single-record no-wait lock, prints the status and keeps the lock
// until its standard input closes.
// Usage: awards_record_lock_holder <data file> <position>.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<char, btrieve::kMaxKeyLength> key{};
  const std::string path = argv[1];
  if (path.size() >= key.size()) return 2;
  std::memcpy(key.data(), path.data(), path.size());
  uint8_t none = 0;
  uint16_t length = 0;
  int16_t status =
      BTRV(btrieve::op::kOpen, block.data(), &none, length, key.data(), btrieve::mode::kNormal);
  if (status == 0) {
    std::vector<uint8_t> record(65535);
    const uint32_t position = uint32_t(std::strtoul(argv[2], nullptr, 10));
    std::memcpy(record.data(), &position, sizeof position);
    uint16_t size = uint16_t(record.size());
    status = BTRV(btrieve::op::kGetDirect + btrieve::op::kBiasSingleNoWait, block.data(),
                  record.data(), size, key.data(), 0);
  }
  std::printf("%d\n", status);
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  BTRV(btrieve::op::kClose, block.data(), &none, length, key.data(), 0);
  return 0;
}
