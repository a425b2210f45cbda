// The limiter at the end of the mix: the voices are summed at full volume, and where their sum
// would pass the 16-bit range the limiter turns the whole mix down for that moment instead of
// clamping it. While the sum stays inside the range the gain is exactly 1, so a sound alone comes
// out sample for sample as decoded.
//
// The mixer sums the voices one look-ahead before they are heard (platform/sound.cpp): every
// sound the game starts, stops or restarts is heard that much later, so the limiter always sees
// the next kLookAheadFrames frames as they will be played, and the gain starts falling before
// every peak, the first moment of a new sound included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/internal.h"

namespace platform {

class MixLimiter {
 public:
  // 3 ms: the gain falls along a straight line over at most this many frames before a peak, long
  // enough for the fall to be no click, short enough not to duck the sound ahead of the peak.
  static constexpr int kLookAheadFrames = 132;
  // The release's time constant (50 ms): after a peak the gain climbs back toward 1 along an
  // exponential, slow enough not to pump with the beat of a fight, quick enough that the next
  // quiet moment is heard at full level again.
  static constexpr double kReleaseSeconds = 0.05;
  // Once the gain is this close to 1 it is 1 again (no sample inside the 16-bit range would come
  // out more than half a step away). With the release above, even a gain of 0.01 (a hundred
  // full-scale voices at once) is back to exactly 1 within 0.56 s of its peak.
  static constexpr double kReleasedWithin = 1.0 / 65536;
  // Where a peak the limiter catches ends: -0.3 dBFS, clear of full scale.
  static constexpr double kCeiling = 31656.0;

  // Writes `frames` frames of `sum` (interleaved stereo) to `out`. `sum` holds `frames` +
  // kLookAheadFrames frames: the block, then what will be played after it. `measure`: keep the
  // figures of the reading that only tests read (the energies, the largest fall).
  void Process(const int32_t* sum, size_t frames, int16_t* out, bool measure);
  // `frames` frames passed unheard (no output was asked for): the release goes on.
  void Skip(size_t frames);
  void Reset() { *this = MixLimiter(); }

  // Its gain now, the frames it has written, the overflows among them and what it measured.
  const MixLimiterReading& Reading() const { return reading_; }

 private:
  // The frames that pass the range, with the gain each needs (kept to spare an allocation).
  std::vector<std::pair<size_t, double>> peaks_;
  // Whether the frame before the next was heard (a gain that falls across frames skipped unheard
  // is no fall anyone hears).
  bool afterHeardFrame_ = false;
  MixLimiterReading reading_{1.0, 0, 0, -1, 0.0, 0.0, 1.0, 0.0};
};

}  // namespace platform
