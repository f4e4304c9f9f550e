// Keeps one data file open as another workstation does: prints the status of the open and holds
// the file until its standard input closes. A second word holds more:
//   exclusive  the file is opened exclusively;
//   lockfirst  the first record by key 0 is read under the single-record no-wait lock (firm
//              record 1 of the firm file), and that status is printed on a second line.
// Usage: purchase_file_holder <data file> [exclusive | lockfirst].
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "btrieve_api.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  const std::string extra = argc == 3 ? argv[2] : "";
  if (!extra.empty() && extra != "exclusive" && extra != "lockfirst") return 2;
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<char, btrieve::kMaxKeyLength> key{};
  const std::string path = argv[1];
  if (path.size() >= key.size()) return 2;
  std::memcpy(key.data(), path.data(), path.size());
  uint8_t none = 0;
  uint16_t length = 0;
  const int8_t mode = extra == "exclusive" ? btrieve::mode::kExclusive : btrieve::mode::kNormal;
  const int16_t status = BTRV(btrieve::op::kOpen, block.data(), &none, length, key.data(), mode);
  std::printf("%d\n", status);
  if (status == 0 && extra == "lockfirst") {
    std::vector<uint8_t> record(65535);
    uint16_t size = uint16_t(record.size());
    const int16_t read = BTRV(btrieve::op::kGetFirst + btrieve::op::kBiasSingleNoWait, block.data(),
                              record.data(), size, key.data(), 0);
    std::printf("%d\n", read);
  }
  std::fflush(stdout);
  char c;
  while (::read(0, &c, 1) > 0) {
  }
  if (status == 0) BTRV(btrieve::op::kClose, block.data(), &none, length, key.data(), 0);
  return 0;
}
