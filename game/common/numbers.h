// Saturating and clamping arithmetic. Frame counters that the rules let run on without end stop
// far beyond any value they are compared with, and a value that becomes an int is held at the
// int's range first, so that no long run or large Dark Power total ever overflows a field.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

constexpr int32_t kCounterLimit = 1000000000;

inline void CountUp(int32_t& counter, int32_t step = 1) {
  counter = counter < kCounterLimit - step ? counter + step : kCounterLimit;
}

inline void CountDown(int32_t& counter, int32_t step = 1) {
  counter = counter > -kCounterLimit + step ? counter - step : -kCounterLimit;
}

// A 64-bit value held within int32's range.
inline int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Truncation toward zero of a float or double, held within int32's range (NaN gives 0).
inline int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (!(value < 2147483648.0)) return std::numeric_limits<int32_t>::max();
  if (!(value > -2147483649.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Truncation toward zero of a double into int64's range (NaN gives 0).
inline int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  if (!(value < 9223372036854775808.0)) return std::numeric_limits<int64_t>::max();
  if (!(value > -9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

// Sums and differences of 64-bit hit points and damage that stop at the ends of the range.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}
inline int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_sub_overflow(a, b, &out)) {
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}
inline int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t out;
  if (__builtin_mul_overflow(a, b, &out)) {
    return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return out;
}

// A value held within [low, high].
template <typename T>
constexpr T Clamp(T value, T low, T high) {
  return value < low ? low : (value > high ? high : value);
}
