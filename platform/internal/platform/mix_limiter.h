// The limiter at the end of the mix: the voices are summed at full volume, and where their sum
// would pass the 16-bit range the limiter turns the whole mix down for that moment instead of
// clamping it. While the sum stays inside the range the gain is exactly 1, so a sound alone comes
// out sample for sample as decoded.
//
// Every sound is decoded in full at load, so the mixer knows what the voices playing now will add
// next and hands that to the limiter as its look-ahead: the gain starts falling before a peak
// arrives, with no delay added to the output. Only a voice started at the very start of a block
// can catch it with less warning, as its first frames were not known before.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class MixLimiter {
 public:
  // 3 ms: the gain falls along a straight line over at most this many frames before a peak,
  // short enough to stay ahead of the quickest attack of a hit, long enough to be no click.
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
  // kLookAheadFrames frames: the block, then what the voices playing now will add after it.
  void Process(const int32_t* sum, size_t frames, int16_t* out);
  // `frames` frames passed unheard (no output was asked for): the release goes on.
  void Skip(size_t frames);
  void Reset() { *this = MixLimiter(); }

  // The gain at the last frame written (1: nothing held back).
  double Gain() const { return gain_; }
  // Frames written so far, those whose sum passed the 16-bit range, and the index of the last of
  // them (-1: none yet).
  uint64_t FramesWritten() const { return written_; }
  uint64_t OverflowFrames() const { return overflows_; }
  int64_t LastOverflowFrame() const { return lastOverflow_; }
  // The energy (sum of squared samples) of the voices' sum and of the output, over every frame
  // written: how much loudness the limiter has taken.
  double SumEnergy() const { return sumEnergy_; }
  double OutputEnergy() const { return outputEnergy_; }

 private:
  double gain_ = 1.0;
  uint64_t written_ = 0;
  uint64_t overflows_ = 0;
  int64_t lastOverflow_ = -1;
  double sumEnergy_ = 0;
  double outputEnergy_ = 0;
};

}  // namespace platform
