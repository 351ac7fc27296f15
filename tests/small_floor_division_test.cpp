// The table's floor division against the processor's, over every dividend
// the table serves and the divisors around its bound.
#include "numeric/small_floor_division.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallFloorDivision, EqualsFloorDivisionOverTheWholeTable)
{
    constexpr int most = 1 << small_dividend_bits;
    for (int d = 1; d < small_divisors + 3; ++d) {
        for (int n = -most - 2; n <= most + 2; ++n) {
            const floored fast = floor_divide_small(n, d);
            const floored plain = floor_divide(static_cast<long long>(n), static_cast<long long>(d));
            if (fast.quotient != plain.quotient || fast.remainder != plain.remainder)
                FAIL() << n << " / " << d << ": " << fast.quotient << " r " << fast.remainder << ", not "
                       << plain.quotient << " r " << plain.remainder;
        }
    }
}

}  // namespace
