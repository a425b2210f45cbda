// Frame counters that the rules let run on without end stop here, far beyond any value they are
// compared with, so that a scene left running for years never overflows them.
#pragma once

#include <cstdint>
#include <limits>

constexpr int32_t kCounterLimit = 1000000000;

inline void CountUp(int32_t& counter, int32_t step = 1) {
  counter = counter < kCounterLimit - step ? counter + step : kCounterLimit;
}

inline void CountDown(int32_t& counter, int32_t step = 1) {
  counter = counter > -kCounterLimit + step ? counter - step : -kCounterLimit;
}

inline int32_t ClampToInt32(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
