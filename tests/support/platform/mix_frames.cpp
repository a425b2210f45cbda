#include "mix_frames.h"

#include "platform/internal.h"

namespace mix_frames {

std::vector<int16_t> Mix(int frames) {
  // Filled beforehand, so that a frame left unwritten is not silence by chance.
  std::vector<int16_t> out(static_cast<size_t>(frames) * platform::kMixChannels, 12345);
  platform::MixSound(out.data(), frames);
  return out;
}

std::vector<int16_t> Heard(int frames) {
  Mix(kDelay);
  return Mix(frames);
}

}  // namespace mix_frames
