// Drawing a number from a counter: what the number field receives and what the counter keeps.
#include <gtest/gtest.h>

#include "projectdata/core/DocumentNumbers.h"

namespace {

TEST(NextCounterValue, CountsUpTheDigitsAfterTheLastNonDigit) {
  struct Case {
    const char* value;
    const char* emptyBase;
    const char* result;
    const char* counter;
  };
  const Case cases[] = {
      {"00/0000", "00/0000", "00/0001", "00/0001"},
      {"03/0099", "00/0000", "03/0100", "03/0100"},
      {"2024-0999", "99/0000", "2024-1000", "2024-1000"},
      {"99", "00/0000", "100", "100"},
      {"0099", "00/0000", "0100", "0100"},
      {"A99", "99/0000", "A100", "A100"},
      {"  41 ", "00/0000", "42", "42"},
      // Ends with a non-digit: not raised, the number field gets the base.
      {"R-", "00/0000", "00/0000", "R-"},
      {"R-", "99/0000", "99/0000", "R-"},
      // Empty counts as the base of the caller.
      {"", "00/0000", "00/0001", "00/0001"},
      {"   ", "99/0000", "99/0001", "99/0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " / " + c.emptyBase);
    const auto drawn = projects::NextCounterValue(c.value, c.emptyBase);
    EXPECT_EQ(drawn.result, c.result);
    EXPECT_EQ(drawn.counter, c.counter);
  }
}

}  // namespace
