#include "platform/mix_limiter.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

}  // namespace

void MixLimiter::Process(const int32_t* sum, size_t frames, int16_t* out) {
  constexpr size_t kAhead = kLookAheadFrames;
  const size_t total = frames + kAhead;
  // Only the frames that pass the range bound the gain: their positions and needed gains.
  std::vector<std::pair<size_t, double>> peaks;
  for (size_t i = 0; i < total; ++i) {
    const double need = NeededGain(sum[2 * i], sum[2 * i + 1]);
    if (need < 1.0) peaks.emplace_back(i, need);
  }
  size_t first = 0;  // the first peak not yet behind the frame being written
  for (size_t n = 0; n < frames; ++n) {
    double gain = Released(reading_.gain, 1.0);
    while (first < peaks.size() && peaks[first].first < n) ++first;
    // Each peak within the look-ahead pulls the gain down a straight line that reaches its
    // needed gain at the peak itself.
    for (size_t k = first; k < peaks.size() && peaks[k].first < n + kAhead; ++k) {
      const double need = peaks[k].second;
      const double distance = static_cast<double>(peaks[k].first - n);
      gain = std::min(gain, need + (1.0 - need) * distance / static_cast<double>(kAhead));
    }
    if (first < peaks.size() && peaks[first].first == n) {
      ++reading_.overflowFrames;
      reading_.lastOverflowFrame = static_cast<int64_t>(reading_.framesMixed + n);
    }
    reading_.gain = gain;
    for (size_t c = 0; c < 2; ++c) {
      const int32_t s = sum[2 * n + c];
      // At a gain of 1 the sum is inside the range (or the gain would be lower): it passes as is.
      // Below 1 the product is inside it too; the clamp only guards the rounding.
      const int16_t o = gain == 1.0 ? static_cast<int16_t>(s)
                                    : static_cast<int16_t>(std::clamp<long>(std::lrint(s * gain), -32768, 32767));
      out[2 * n + c] = o;
      reading_.sumEnergy += static_cast<double>(s) * s;
      reading_.outputEnergy += static_cast<double>(o) * o;
    }
  }
  reading_.framesMixed += frames;
}

void MixLimiter::Skip(size_t frames) { reading_.gain = Released(reading_.gain, static_cast<double>(frames)); }

}  // namespace platform
