// The window's one rounding rule: to the nearest whole number, halves to even
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the layout sums are stored.
#pragma once
#include <cmath>
#include <cstdint>

inline int32_t RoundHalfEven(double value) {
    const double down = std::floor(value);
    const double rest = value - down;
    double result = rest < 0.5 ? down : down + 1.0;
    if (rest == 0.5 && std::fmod(down, 2.0) == 0.0) result = down;
    return int32_t(result);
}
