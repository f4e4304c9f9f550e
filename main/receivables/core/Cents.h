// Sums of money in whole cents, so that letters, lists and booking lines add up to what they print.
#pragma once
#include <cmath>
#include <cstdint>

#include "CommercialRound.h"

namespace receivables {

// Whole cents of an amount, rounded commercially (half away from zero, the amount taken at the
// digits it stands for, so 1.005 gives 101).
inline int64_t Cents(double amount) {
  return int64_t(std::llround(RoundCommercial(amount) * 100.0));
}

}  // namespace receivables
