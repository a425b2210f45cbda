// MP3 encoding of synthesised music through LAME.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

// Encodes 16-bit PCM (interleaved when stereo) as a constant-bit-rate MPEG-1 Layer III stream.
// The first frame is LAME's info frame, which records the encoder delay and the padding added to
// the last frame, so a gapless decoder gives back exactly `samples.size() / channels` frames.
// Returns an empty vector when the encoder refuses the settings.
std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& samples, int channels, int rate,
                               int kbps = 128);

}  // namespace soundgen
