// Commercial rounding: half away from zero at a given number of decimals, the one rounding rule
// for every amount the system shows, books or writes.
//
// The value is first taken at 15 significant digits, the precision a double carries, so that
// 1.005 (stored just below the half) rounds like the decimal it stands for. Values that are already
// integral at that scale, infinities and NaN come back unchanged. Locale-independent.
#pragma once

double RoundCommercial(double value, int decimals = 2);

// The value taken at 15 significant digits, the first step of the rounding above: the double
// nearest to the decimal it stands for, so that 0.1 * 3, computed as 0.30000000000000004, is 0.3.
// Zero, infinities and NaN come back unchanged.
double AtFifteenDigits(double value);
