// Decoding of whole sound files into the mixer's format (kMixRate, stereo, interleaved int16).
// Private to the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/internal.h"

namespace platform {

// The longest sound we agree to hold: twenty minutes of mixer frames. A header that claims more
// (or a tiny sample rate that would blow up on conversion) fails the load instead of eating memory.
constexpr size_t kMaxSoundFrames = static_cast<size_t>(kMixRate) * 60 * 20;

// Decodes a whole WAV or MP3 file held in memory. The kind is told by the content: a RIFF/WAVE
// header means WAV, anything else is tried as an MPEG audio stream. Returns false (and leaves
// `out` empty) for damaged, truncated, empty or unknown data and for a sound without any frame,
// and then sets `why` (when given) to the reason in words for the player.
bool DecodeSoundFile(const uint8_t* data, size_t size, std::vector<int16_t>* out,
                     const char** why = nullptr);

bool DecodeWav(const uint8_t* data, size_t size, std::vector<int16_t>* out,
               const char** why = nullptr);
bool DecodeMp3(const uint8_t* data, size_t size, std::vector<int16_t>* out,
               const char** why = nullptr);

// Appends `frames` frames of interleaved int16 audio with `channels` (1 or 2) channels at `rate`
// to `out`, converted to the mixer's format: mono is copied to both sides, a kMixRate input
// passes unchanged, and any other rate is resampled band-limited to exactly
// frames * kMixRate / rate frames (at least one). Returns false when the result would pass
// kMaxSoundFrames or the rate is too far from kMixRate to convert.
bool AppendAsMixFormat(const int16_t* in, size_t frames, int channels, int rate,
                       std::vector<int16_t>* out);

}  // namespace platform
