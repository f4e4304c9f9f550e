// Commercial rounding: half away from zero at a given number of decimals, the one rounding rule
// for every amount the system shows, books or writes.
//
// The value is first taken at 15 significant digits, the precision a double carries, so that
// 1.005 (stored just below the half) rounds like the decimal it stands for. Values that are already
// integral at that scale, infinities and NaN come back unchanged. Locale-independent.
#pragma once

double RoundCommercial(double value, int decimals = 2);
