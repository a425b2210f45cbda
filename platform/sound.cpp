// Sound handles, playback buffers and the mixer. (Placeholder until the mixer lands.)
#include "platform/internal.h"

namespace platform {
void SoundReset() {}
void MixSound(int16_t*, int) {}
}  // namespace platform

int LoadSoundMem(const char*, int, int) { return -1; }
int PlaySoundMem(int, int, int) { return -1; }
int StopSoundMem(int) { return -1; }
int CheckSoundMem(int) { return -1; }
int DeleteSoundMem(int, int) { return -1; }
