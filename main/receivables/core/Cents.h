// Sums of money in whole cents, so that letters and lists add up to what they print.
#pragma once
#include <cmath>
#include <cstdint>

namespace receivables {

// Whole cents of an amount, rounded half away from zero.
inline int64_t Cents(double amount) {
  return int64_t(std::llround(amount * 100.0));
}

}  // namespace receivables
