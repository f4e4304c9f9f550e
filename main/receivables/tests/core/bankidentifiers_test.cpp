// IBAN and BIC: the registry's examples pass in any spacing and case; a changed digit, two
// swapped digits, a wrong length or a malformed BIC fail.

#include <gtest/gtest.h>

#include "receivables/core/BankIdentifiers.h"

namespace {

using receivables::IsValidBic;
using receivables::IsValidIban;

TEST(BankIdentifiersTest, Ibans) {
  struct Case {
    const char* iban;
    bool valid;
  };
  const Case cases[] = {
      {"DE89 3704 0044 0532 0130 00", true},
      {"de89370400440532013000", true},
      {"GB29 NWBK 6016 1331 9268 19", true},
      {"AT61 1904 3002 3457 3201", true},
      {"NL91 ABNA 0417 1643 00", true},
      {"BE68 5390 0754 7034", true},
      {"DE89 3704 0044 0532 0130 01", false},   // a changed digit
      {"DE89 3704 0044 0532 0131 00", false},   // another
      {"DE89 3704 0044 0523 0130 00", false},   // two digits swapped
      {"DE89 3704 0044 0532 0130 0", false},    // one short for the country
      {"DE89 3704 0044 0532 0130 000", false},  // one long
      {"BE68 5390 0754 70", false},
      {"8968 3704 0044 0532 0130 00", false},  // no country
      {"DE8X 3704 0044 0532 0130 00", false},  // check digits not digits
      {"DE89 3704 0044 0532 0130 0_", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIban(c.iban), c.valid) << c.iban;
  EXPECT_EQ(receivables::NormalIban(" de89 3704 0044 0532 0130 00 "), "DE89370400440532013000");
}

TEST(BankIdentifiersTest, Bics) {
  struct Case {
    const char* bic;
    bool valid;
  };
  const Case cases[] = {
      {"COBADEFFXXX", true},    {"COBADEFF", true},  {"cobadeff", true},
      {"DEUT DE DB BER", true}, {"COBADEF", false},  {"COBADEFFXX", false},
      {"COBADEFFXXXX", false},  {"C0BADEFF", false}, {"COBADE1F", false},
      {"COBADEFO", false},      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidBic(c.bic), c.valid) << c.bic;
}

}  // namespace
