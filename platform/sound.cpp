// Sound handles, their playback buffers and the mixer.
//
// Every sound is decoded in full at load into the mixer's format. A handle owns up to three
// voices (playback buffers); each play starts one more from the top, and once all are busy the
// one that started longest ago starts over. The play state lives here and moves only through
// MixSound: the audio thread calls it while a device runs, and ScreenFlip calls it otherwise, so
// CheckSoundMem answers the same with or without a device. One mutex guards all of it.
//
// The voices are summed at full volume; the limiter at the end of the mix keeps the sum inside
// the 16-bit range (platform/mix_limiter.h). At every frame it sees its whole look-ahead of what
// will be heard: the voices are summed one look-ahead (3 ms) before they are heard, and what is
// summed is not changed afterwards (g_ahead). So whatever the game asks for (a start, a stop, a
// restart, a delete) is heard 3 ms later, once the limiter has seen it coming, and no peak the
// limiter has seen is taken away. CheckSoundMem tells the voices' state as the game changed it:
// a sound is playing from the moment it is started until its last frame is summed (3 ms before
// that frame is heard) or it is stopped.
#include <algorithm>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio_decode.h"
#include "platform/mix_limiter.h"
#include "platform/internal.h"

namespace platform {
namespace {

struct Voice {
  size_t position = 0;  // next frame to play
  bool loop = false;
  uint64_t startOrder = 0;  // when it last started, to find the oldest
};

struct Sound {
  std::vector<int16_t> samples;  // interleaved stereo at kMixRate
  size_t frames = 0;
  size_t buffers = 3;
  std::vector<Voice> voices;
};

std::mutex g_mutex;
std::map<int, Sound> g_sounds;  // by handle
int g_nextSlot = 1;
uint64_t g_playCounter = 0;
// The voices' sum of the next kLookAheadFrames frames to be heard (interleaved stereo): the voices
// themselves are that far ahead of the ear. While a block is mixed, the block's own sum follows.
constexpr size_t kAhead = MixLimiter::kLookAheadFrames;
std::vector<int32_t> g_ahead(kAhead * kMixChannels, 0);
MixLimiter g_limiter;

constexpr int kMaxBuffers = 3;

// The sound behind a handle, or null for -1, 0, a picture handle, a deleted or an unknown one.
// The caller holds g_mutex.
Sound* FindSound(int handle) {
  if ((handle & kHandleTagMask) != kSoundTag) return nullptr;
  auto it = g_sounds.find(handle);
  return it == g_sounds.end() ? nullptr : &it->second;
}

// A fresh handle, or -1 when every slot is taken. Slots are not reused while fresh ones remain,
// so a deleted handle stays invalid. The caller holds g_mutex.
int NewHandle() {
  if (g_nextSlot <= kHandleSlotMask) return kSoundTag | g_nextSlot++;
  for (int slot = 1; slot <= kHandleSlotMask; ++slot) {
    if (g_sounds.find(kSoundTag | slot) == g_sounds.end()) return kSoundTag | slot;
  }
  return -1;
}

// Advances one voice by `frames`, adding its samples into `mix` when that is not null. Returns
// false once the voice has ended.
bool AdvanceVoice(const Sound& sound, Voice* voice, int32_t* mix, size_t frames) {
  size_t written = 0;
  while (written < frames) {
    const size_t n = std::min(frames - written, sound.frames - voice->position);
    if (mix != nullptr) {
      const int16_t* src = sound.samples.data() + voice->position * kMixChannels;
      int32_t* dst = mix + written * kMixChannels;
      for (size_t i = 0; i < n * kMixChannels; ++i) dst[i] += src[i];
    }
    written += n;
    voice->position += n;
    if (voice->position >= sound.frames) {
      if (!voice->loop) return false;
      voice->position = 0;
    }
  }
  return true;
}

// Advances every voice by `frames`, summing the last `summed` of them (at most `frames`) into
// `mix`; ended voices are let go.
void AdvanceVoices(int32_t* mix, size_t frames, size_t summed) {
  for (auto& entry : g_sounds) {
    const Sound& sound = entry.second;
    auto& voices = entry.second.voices;
    voices.erase(std::remove_if(voices.begin(), voices.end(),
                                [&](Voice& v) {
                                  return !AdvanceVoice(sound, &v, nullptr, frames - summed) ||
                                         !AdvanceVoice(sound, &v, mix, summed);
                                }),
                 voices.end());
  }
}

}  // namespace

void MixSound(int16_t* out, int frames) {
  if (frames <= 0) return;
  const size_t count = static_cast<size_t>(frames);
  std::lock_guard<std::mutex> lock(g_mutex);
  // What will be heard: the sum already made for the next kAhead frames, then the voices' sum
  // for `count` frames more, which is heard after them.
  std::vector<int32_t>& sum = g_ahead;
  sum.resize((kAhead + count) * kMixChannels, 0);
  int32_t* after = sum.data() + kAhead * kMixChannels;
  if (out != nullptr) {
    AdvanceVoices(after, count, count);
    g_limiter.Process(sum.data(), count, out, ActiveBackend().MeasuresMix());
  } else {
    // Unheard: only the frames that stay ahead need their sum.
    const size_t kept = std::min(count, kAhead);
    AdvanceVoices(after + (count - kept) * kMixChannels, count, kept);
    g_limiter.Skip(count);
  }
  std::copy(sum.begin() + static_cast<std::ptrdiff_t>(count * kMixChannels), sum.end(), sum.begin());
  sum.resize(kAhead * kMixChannels);
}

MixLimiterReading MixLimiterNow() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_limiter.Reading();
}

int SoundLengthFrames(int handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const Sound* sound = FindSound(handle);
  return sound == nullptr ? -1 : static_cast<int>(sound->frames);
}

void SoundReset() {
  std::vector<int> handles;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& entry : g_sounds) handles.push_back(entry.first);
    g_sounds.clear();
    g_nextSlot = 1;
    g_playCounter = 0;
    g_ahead.assign(kAhead * kMixChannels, 0);
    g_limiter.Reset();
  }
  for (int handle : handles) ForgetHandleFile(handle);
}

}  // namespace platform

using namespace platform;

int LoadSoundMem(const char* path, int bufferNum, int unionHandle) {
  int handle = -1;
  std::vector<uint8_t> bytes;
  std::vector<int16_t> samples;
  ReadFailure failure;
  const char* why = nullptr;
  if (path != nullptr && !ReadFileThroughTable(path, &bytes, &failure)) {
    ReportLoadFailure("sound", path, failure);
  } else if (path != nullptr && !DecodeSoundFile(bytes.data(), bytes.size(), &samples, &why)) {
    ReportLoadFailure("sound", path, why);
  } else if (path != nullptr) {
    bytes = {};  // the file is not needed once decoded
    Sound sound;
    sound.frames = samples.size() / kMixChannels;
    sound.samples = std::move(samples);
    sound.buffers = static_cast<size_t>(std::clamp(bufferNum, 1, kMaxBuffers));
    std::lock_guard<std::mutex> lock(g_mutex);
    handle = NewHandle();
    if (handle != -1) g_sounds.emplace(handle, std::move(sound));
  }
  if (handle != -1) RememberHandleFile(handle, path);
  LogCall("LoadSoundMem", {bufferNum, unionHandle}, path != nullptr ? path : "",
          handle != -1 ? handle : 0);
  return handle;
}

int PlaySoundMem(int handle, int playType, int topPositionFlag) {
  LogCall("PlaySoundMem", {handle, playType, topPositionFlag}, {}, handle);
  // PLAYTYPE_NORMAL would block until the end; the game never asks for it, so it plays like
  // PLAYTYPE_BACK. Every play starts from the top.
  if (playType != PLAYTYPE_NORMAL && playType != PLAYTYPE_BACK && playType != PLAYTYPE_LOOP) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  Voice fresh;
  fresh.loop = playType == PLAYTYPE_LOOP;
  fresh.startOrder = ++g_playCounter;
  if (sound->voices.size() < sound->buffers) {
    sound->voices.push_back(fresh);
  } else {
    auto oldest = std::min_element(
        sound->voices.begin(), sound->voices.end(),
        [](const Voice& a, const Voice& b) { return a.startOrder < b.startOrder; });
    *oldest = fresh;
  }
  return 0;
}

int StopSoundMem(int handle) {
  LogCall("StopSoundMem", {handle}, {}, handle);
  std::lock_guard<std::mutex> lock(g_mutex);
  Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  sound->voices.clear();
  return 0;
}

int CheckSoundMem(int handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  return sound->voices.empty() ? 0 : 1;
}

int DeleteSoundMem(int handle, int logOutFlag) {
  LogCall("DeleteSoundMem", {handle, logOutFlag}, {}, handle);
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    found = g_sounds.erase(handle) > 0;
  }
  if (!found) return -1;
  ForgetHandleFile(handle);
  return 0;
}
