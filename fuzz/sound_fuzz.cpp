// Fuzz target of the sound decoder, built twice: as wav_fuzz (ZANDREL_FUZZ_WAV) it takes only
// inputs with a RIFF/WAVE header, as mp3_fuzz only the others, so each run stays on its own
// decoder; the bytes go whole to DecodeSoundFile, the entry LoadSoundMem decodes its file's
// bytes with. A result is either some whole stereo frames within the length limit or nothing
// at all, and the same bytes decode to the same samples every time.
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio_decode.h"
#include "fuzz_check.h"

namespace {

bool OwnKind(const uint8_t* data, size_t size) {
  const bool wav = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
#if defined(ZANDREL_FUZZ_WAV)
  return wav;
#else
  return !wav;
#endif
}

void CheckResult(bool ok, const std::vector<int16_t>& samples) {
  if (!ok) {
    FUZZ_CHECK(samples.empty());
    return;
  }
  FUZZ_CHECK(!samples.empty() && samples.size() % 2 == 0);
  FUZZ_CHECK(samples.size() / 2 <= platform::kMaxSoundFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!OwnKind(data, size)) return 0;
  // Whatever the buffer held before must not survive a decode.
  std::vector<int16_t> samples = {1, 2, 3};
  const bool ok = platform::DecodeSoundFile(data, size, &samples);
  CheckResult(ok, samples);
  size_t sounding = 0;
  for (int16_t s : samples) sounding += s != 0;
  fuzz_outcome::Note(ok | fuzz_outcome::SizeClass(samples.size()) << 1 |
                     fuzz_outcome::SizeClass(sounding) << 7);
  // Short sounds are decoded again: nothing of the first decode may leak into the second.
  if (samples.size() <= (1u << 20)) {
    std::vector<int16_t> again;
    FUZZ_CHECK(platform::DecodeSoundFile(data, size, &again) == ok);
    FUZZ_CHECK(again == samples);
  }
  return 0;
}
