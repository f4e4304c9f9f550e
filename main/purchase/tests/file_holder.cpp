// Keeps one data file open (normal mode) as another workstation does, for the conversion tests:
// prints the status of the open and holds the file until its standard input closes.
// Usage: purchase_file_holder <data file>.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "BTRVAPI32.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<char, btrieve::kMaxKeyLength> key{};
  const std::string path = argv[1];
  if (path.size() >= key.size()) return 2;
  std::memcpy(key.data(), path.data(), path.size());
  uint8_t none = 0;
  uint16_t length = 0;
  const int16_t status =
      BTRV(btrieve::op::kOpen, block.data(), &none, length, key.data(), btrieve::mode::kNormal);
  std::printf("%d\n", status);
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  if (status == 0) BTRV(btrieve::op::kClose, block.data(), &none, length, key.data(), 0);
  return 0;
}
