#include "platform/mix_limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/internal.h"

namespace platform {
namespace {

bool InRange(int32_t sample) { return sample >= -32768 && sample <= 32767; }

// The gain one frame needs: 1 while both sides are inside the 16-bit range, else what brings the
// louder side to the ceiling.
double NeededGain(int32_t left, int32_t right) {
  if (InRange(left) && InRange(right)) return 1.0;
  const double peak = std::max(std::fabs(static_cast<double>(left)), std::fabs(static_cast<double>(right)));
  return MixLimiter::kCeiling / peak;
}

// The gain after `frames` frames of release from `gain`.
double Released(double gain, double frames) {
  if (gain >= 1.0) return 1.0;
  const double rest = (1.0 - gain) * std::exp(-frames / (MixLimiter::kReleaseSeconds * kMixRate));
  return rest < MixLimiter::kReleasedWithin ? 1.0 : 1.0 - rest;
}

// Whether every sample of `samples` is inside the 16-bit range (one test each, which the compiler
// can do many at a time).
bool InsideRange(const int32_t* samples, size_t count) {
  uint32_t outside = 0;
  for (size_t i = 0; i < count; ++i) outside |= static_cast<uint32_t>(samples[i]) + 32768u > 65535u;
  return outside == 0;
}

double Energy(const int32_t* samples, size_t count) {
  double e = 0;
  for (size_t i = 0; i < count; ++i) e += static_cast<double>(samples[i]) * samples[i];
  return e;
}

}  // namespace

void MixLimiter::Process(const int32_t* sum, size_t frames, int16_t* out, bool measure) {
  constexpr size_t kAhead = kLookAheadFrames;
  const size_t total = frames + kAhead;
  // Nothing held back and nothing ahead past the range: the block passes as it is.
  if (reading_.gain == 1.0 && InsideRange(sum, total * kMixChannels)) {
    for (size_t i = 0; i < frames * kMixChannels; ++i) out[i] = static_cast<int16_t>(sum[i]);
    if (measure) {
      const double e = Energy(sum, frames * kMixChannels);
      reading_.sumEnergy += e;
      reading_.outputEnergy += e;
    }
    reading_.framesMixed += frames;
    afterHeardFrame_ = true;
    return;
  }
  // Only the frames that pass the range bound the gain: their positions and needed gains.
  peaks_.clear();
  for (size_t i = 0; i < total; ++i) {
    const double need = NeededGain(sum[2 * i], sum[2 * i + 1]);
    if (need < 1.0) peaks_.emplace_back(i, need);
  }
  size_t first = 0;  // the first peak not yet behind the frame being written
  for (size_t n = 0; n < frames; ++n) {
    double gain = Released(reading_.gain, 1.0);
    while (first < peaks_.size() && peaks_[first].first < n) ++first;
    // Each peak within the look-ahead pulls the gain down a straight line that reaches its
    // needed gain at the peak itself.
    for (size_t k = first; k < peaks_.size() && peaks_[k].first < n + kAhead; ++k) {
      const double need = peaks_[k].second;
      const double distance = static_cast<double>(peaks_[k].first - n);
      gain = std::min(gain, need + (1.0 - need) * distance / static_cast<double>(kAhead));
    }
    if (first < peaks_.size() && peaks_[first].first == n) {
      ++reading_.overflowFrames;
      reading_.lastOverflowFrame = static_cast<int64_t>(reading_.framesMixed + n);
    }
    if (measure) {
      reading_.lowestGain = std::min(reading_.lowestGain, gain);
      if (afterHeardFrame_) reading_.largestFall = std::max(reading_.largestFall, reading_.gain - gain);
    }
    afterHeardFrame_ = true;
    reading_.gain = gain;
    for (size_t c = 0; c < 2; ++c) {
      const int32_t s = sum[2 * n + c];
      // At a gain of 1 the sum is inside the range (or the gain would be lower): it passes as is.
      // Below 1 the product is inside it too; the clamp only guards the rounding.
      const int16_t o = gain == 1.0 ? static_cast<int16_t>(s)
                                    : static_cast<int16_t>(std::clamp<long>(std::lrint(s * gain), -32768, 32767));
      out[2 * n + c] = o;
      if (measure) {
        reading_.sumEnergy += static_cast<double>(s) * s;
        reading_.outputEnergy += static_cast<double>(o) * o;
      }
    }
  }
  reading_.framesMixed += frames;
}

void MixLimiter::Skip(size_t frames) {
  reading_.gain = Released(reading_.gain, static_cast<double>(frames));
  afterHeardFrame_ = false;
}

}  // namespace platform
