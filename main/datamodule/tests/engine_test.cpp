// The direct engine call of the main program: the splash window's version request reaches the
// engine the tables use.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "BTRVI.h"
#include "btrieve_api.h"

namespace {

TEST(DirectEngineCall, TheVersionRequestAnswersFromOurEngine) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, 15> data{};
  std::array<uint8_t, 256> key{};
  std::array<uint8_t, btrieve::kClientIdSize> client{};
  client[12] = 'M';
  client[13] = 'T';
  client[15] = 50;
  uint16_t length = uint16_t(data.size());
  ASSERT_EQ(BTRVID(btrieve::op::kVersion, block.data(), data.data(), length, key.data(), 0,
                   client.data()),
            0);
  ASSERT_EQ(length, 15);
  int bestMajor = 0;
  for (int i = 0; i < 3; ++i) {
    int16_t major = 0, minor = 0;
    std::memcpy(&major, &data[size_t(5 * i)], 2);
    std::memcpy(&minor, &data[size_t(5 * i + 2)], 2);
    const char product = char(data[size_t(5 * i + 4)]);
    SCOPED_TRACE(i);
    EXPECT_GE(minor, 0);
    EXPECT_TRUE(product >= 'A' && product <= 'Z') << int(product);
    bestMajor = std::max<int>(bestMajor, major);
  }
  // The start-up refuses data that needs the server engine below major version 7.
  EXPECT_GE(bestMajor, 7);
  length = uint16_t(data.size());
  EXPECT_EQ(
      BTRVID(btrieve::op::kStop, block.data(), data.data(), length, key.data(), 0, client.data()),
      0);
}

}  // namespace
