// The mixer's output as a device would take it, for the tests that listen to it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mix_limiter.h"

namespace mix_frames {

// What the game asks for (a play, a stop) is heard this many frames later.
constexpr int kDelay = platform::MixLimiter::kLookAheadFrames;

// The next `frames` frames of the mix (interleaved stereo).
std::vector<int16_t> Mix(int frames);
// The next `frames` frames from one look-ahead on (the frames before are mixed and dropped): what
// was asked for just now is heard from the first of them.
std::vector<int16_t> Heard(int frames);

}  // namespace mix_frames
