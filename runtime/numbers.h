// Number conversions and arithmetic with a defined result for every input.
// Values read from data files can be anything a modder typed, so the places
// that turn them into whole numbers or add them up use these instead of a
// bare cast or `+`, which are undefined outside the Int range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/gc.h"

/// Int(v): truncation toward zero. Values beyond the Int range saturate to
/// the nearest end (so +inf gives 2147483647 and -inf -2147483648), and NaN
/// gives 0, where a plain cast would be undefined.
inline Int FloatToInt(Float v) {
    if (std::isnan(v)) return 0;
    // 2^31 is exact in Float; every Float below it truncates into range.
    if (v >= 2147483648.0f) return std::numeric_limits<Int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

/// The same for a double, which some callers compute in.
inline Int DoubleToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<Int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<Int>::min();
    return static_cast<Int>(v);
}

/// a + b, held at the ends of the Int range instead of wrapping.
inline Int SaturatingAdd(Int a, Int b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    if (sum < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    return static_cast<Int>(sum);
}

/// a - b, held at the ends of the Int range instead of wrapping.
inline Int SaturatingSub(Int a, Int b) {
    std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    if (difference < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    return static_cast<Int>(difference);
}

/// [v] limited to [lo, hi].
inline Int ClampInt(Int v, Int lo, Int hi) { return v < lo ? lo : v > hi ? hi : v; }
