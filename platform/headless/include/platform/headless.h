// Control of the headless backend: no window, no audio device, no sleeping. Tests step frames,
// inject input and failures, script random numbers, and read back pixels and the call log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal.h"

namespace headless {

// Everything back to a fresh process: settings, handles, input, injected failures, logs, the
// virtual clock and the random generator (seed 1). Does not touch the file-access table.
void ResetPlatform();

// Input, as held from now on (until changed).
void SetKeyDown(platform::Key key, bool down);
void ReleaseAllKeys();
void SetMouseButton(bool down);
// The connected joypads; pad 1 is pads[0].
void SetPads(const std::vector<platform::PadDevice>& pads);

// The program's path as GetModuleFileNameA reports it (empty: the real one).
void SetModulePath(const std::string& path);

// Failure injection.
void FailPlatformInit(bool fail);
void FailSetDrawScreen(bool fail);
void FailClearDrawScreen(bool fail);
// ProcessMessage reports a close once `flips` more ScreenFlips have happened (0: at its next call).
void RequestCloseAfterFlips(int flips);

// Random numbers: a seed, or a script of (n, value) pairs that GetRand serves in order; a draw
// that asks for another n than the script expects is recorded as a mismatch. The seed (1 unless
// set) is also what every PlatformInit starts the generator from: tests never draw from the
// system's entropy.
void SeedRand(uint64_t seed);
void ScriptRand(const std::vector<std::pair<int, int>>& draws);
std::vector<std::string> RandMismatches();
int ScriptedRandLeft();
// Whether drawing calls touch the frame buffer (they do unless turned off): a search that plays
// many frames it never looks at turns the pixels off; arguments, handles and the call log are
// checked and kept as ever. Off, ClearDrawScreen leaves the frame buffer too, and a flip keeps
// the frame shown before.
void SetPixelsDrawn(bool drawn);
bool PixelsDrawn();

// Whether a replaced file (save.ini) waits for the disk before it takes the old one's place (it
// does unless turned off): runs that write it at every frame of a sequence may turn that off.
void SetFileSync(bool sync);
bool FileSync();

// Whether each ScreenFlip keeps the 1/60 s of sound it mixes (it only advances the voices unless
// turned on), and what it has kept since, taken out: interleaved stereo at the mixer's rate, as a
// device would have played it.
void CaptureMix(bool capture);
std::vector<int16_t> TakeCapturedMix();
// Whether the limiter keeps the figures of its reading that cost it most (the energies of the
// voices' sum and of the output, the largest fall of its gain; platform::MixLimiterNow): off
// unless turned on, as in a program.
void MeasureMix(bool measure);

// Whether the platform's calls go into the call log (they do unless turned off): runs that never
// read the log turn it off, as a program has none.
void SetCallsLogged(bool logged);
bool CallsLogged();

// The generator's position, and putting one back (not the script's).
std::array<uint64_t, 4> RandState();
void SetRandState(const std::array<uint64_t, 4>& state);

// Observations.
int FlipCount();
// The settings the backend was initialised with (what a window would be made from).
const platform::Settings& SettingsAtInit();
uint64_t VirtualMs();                 // advances 1000/60 ms per flip and by every WaitTimer
const std::vector<int>& WaitTimerCalls();
const std::vector<platform::LoggedCall>& CallLog();
void ClearCallLog();
uint32_t Pixel(int x, int y);          // 0x00RRGGBB of the frame buffer
// The frame buffer as it was at the last ScreenFlip.
uint32_t FlippedPixel(int x, int y);
bool WriteFrameBufferPng(const std::string& path);

}  // namespace headless
