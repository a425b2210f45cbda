// Shared pieces of the fuzz targets.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>

// A failed check stops the run with the input saved as a crash.
#define FUZZ_CHECK(condition)                                                    \
  do {                                                                           \
    if (!(condition)) {                                                          \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
      __builtin_trap();                                                          \
    }                                                                            \
  } while (0)

// The decoders' libraries (libpng, libjpeg, mpg123) are the system's, built without coverage,
// so the fuzzer cannot see which of their paths an input takes. The targets tell it the shape of
// each result instead (refused or not, size classes, silence or sound) through libFuzzer's extra
// counters, so an input that reaches a new kind of result is kept and mutated further.
namespace fuzz_outcome {

inline constexpr uint32_t kSlots = 4096;
__attribute__((used, section("__libfuzzer_extra_counters"))) inline uint8_t counters[kSlots];

// 0 for 0, else the number of bits of `n`: a size class.
inline uint32_t SizeClass(uint64_t n) { return static_cast<uint32_t>(std::bit_width(n)); }

inline void Note(uint32_t key) {
  key *= 2654435761u;
  uint8_t& slot = counters[(key >> 20) % kSlots];
  if (slot != 255) ++slot;
}

}  // namespace fuzz_outcome
