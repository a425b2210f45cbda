// What the parts of the platform layer share among themselves and with the backends. Nothing in
// the game includes this.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Settings made before PlatformInit.
struct Settings {
  int iconId = 0;
  bool logEnabled = true;  // whether the log was on when the platform started
  bool windowed = true;
  std::string title;
};
const Settings& CurrentSettings();

// ---------------------------------------------------------------------------------------------
// The frame buffer: 640 x 480 pixels of 0x00RRGGBB, row-major, top row first.
uint32_t* FrameBuffer();
void ClearFrameBuffer();

// ---------------------------------------------------------------------------------------------
// Input. Keys are physical positions, numbered as USB HID keyboard usages (the numbering SDL's
// scancodes use too).
enum Key : int {
  KEY_A = 4, KEY_C = 6, KEY_D = 7, KEY_Q = 20, KEY_S = 22, KEY_W = 26, KEY_X = 27, KEY_Z = 29,
  KEY_ESCAPE = 41, KEY_SPACE = 44, KEY_CAPSLOCK = 57,
  KEY_RIGHT = 79, KEY_LEFT = 80, KEY_DOWN = 81, KEY_UP = 82,
  KEY_KP_2 = 90, KEY_KP_4 = 92, KEY_KP_6 = 94, KEY_KP_8 = 96,
  KEY_INTERNATIONAL2 = 136,  // Katakana/Hiragana (Kana)
  KEY_LANG3 = 146, KEY_LANG4 = 147,  // Katakana, Hiragana
  KEY_LANG5 = 148,                   // Zenkaku/Hankaku (Kanji)
  KEY_LCTRL = 224,
};
constexpr int KEY_COUNT = 512;

// One joypad as the backend sees it. buttons: bit n-1 is button n. directions: PAD_INPUT_DOWN,
// LEFT, RIGHT and UP bits from hats and d-pads. Sticks as -1..1 per axis.
struct PadDevice {
  uint32_t buttons = 0;
  uint32_t directions = 0;
  float stickX = 0.0f;
  float stickY = 0.0f;  // positive is down
};

struct InputSnapshot {
  std::bitset<KEY_COUNT> keys;
  bool mouseButton = false;
  std::vector<PadDevice> pads;  // pad 1 first, in order of connection
};

// The state GetJoypadInputState and friends answer from until the next snapshot.
void SetInputSnapshot(const InputSnapshot& input);
const InputSnapshot& CurrentInput();
// Pure mappings, shared by every backend.
uint32_t KeyboardBits(const std::bitset<KEY_COUNT>& keys);
uint32_t PadBits(const PadDevice& pad);

// ---------------------------------------------------------------------------------------------
// Sound: the mixer output format is fixed, and every sound is converted to it at load.
constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// Advances every playing voice by `frames` sample frames and, when `out` is not null, writes the
// next `frames` frames of the mix to `out` (interleaved stereo, `frames` * 2 samples; silence
// where nothing plays). A voice is heard one look-ahead of the limiter (3 ms) after the game
// started it, and a stop is heard that much after it was asked for (platform/sound.cpp).
// Thread-safe: the audio thread calls it.
void MixSound(int16_t* out, int frames);
// The decoded length of a loaded sound in mixer frames; -1 for a handle that is not a sound.
int SoundLengthFrames(int handle);
// The limiter at the end of the mix, as it stands: its gain at the last frame mixed (1 when
// nothing is held back), the frames mixed into an output so far, how many of them had a sum past
// the 16-bit range and the index of the last of those (-1: none). While the backend asks for the
// mix to be measured (Backend::MeasuresMix) it also sums the energy (sum of squared samples) of
// the voices' sum and of the output over those frames, and keeps the lowest gain and the largest
// fall of the gain from one frame heard to the next; otherwise these stay as they were.
struct MixLimiterReading {
  double gain;
  uint64_t framesMixed;
  uint64_t overflowFrames;
  int64_t lastOverflowFrame;
  double sumEnergy;
  double outputEnergy;
  double lowestGain;
  double largestFall;
};
MixLimiterReading MixLimiterNow();

// ---------------------------------------------------------------------------------------------
// Module lifecycles, called by the core in PlatformInit and PlatformEnd.
void GraphicsReset();  // frees every picture, blend mode back to no blending
void TextReset();      // font size and thickness back to their defaults, glyph cache emptied
void SoundReset();     // frees every sound
void InputReset();

// ---------------------------------------------------------------------------------------------
// The call log: what the game asked of the platform, for tests (kept by the headless backend).
struct LoggedCall {
  std::string function;
  std::vector<long long> args;
  std::string text;  // the formatted text of DrawFormatString, the path of a load
  std::string file;  // the file behind the handle argument, when there is one
  int blendMode = 0;
  int blendParam = 0;
};
// Hands the call to the backend when it keeps a log (Backend::RecordsCalls).
void LogCall(const char* function, std::vector<long long> args, std::string text = {},
             int handle = 0);
// Remembers which file a handle was loaded from, for the log.
void RememberHandleFile(int handle, const std::string& path);
void ForgetHandleFile(int handle);
std::string HandleFile(int handle);
// Current blend state (kept by graphics, read for the log).
void CurrentBlend(int* mode, int* param);

// ---------------------------------------------------------------------------------------------
// Handles: a kind tag in the high bits and a slot number, so no handle is 0 and a picture handle
// never equals a sound handle.
constexpr int kGraphTag = 0x10000000;
constexpr int kSoundTag = 0x20000000;
constexpr int kHandleSlotMask = 0x00FFFFFF;
constexpr int kHandleTagMask = 0x7F000000;

// Why a file could not be read, in words for the player. When an archive as a whole is at fault
// (it does not open, it is cut short), `archive` is its absolute path and `why` speaks of it:
// then one line tells it for every file it should have given.
struct ReadFailure {
  std::string why;
  std::string archive;
};
constexpr const char* kNotFound = "not found";

// Reads a whole file through the file-access table (the way every loader does). Returns false
// when the file cannot be opened, is empty, or reads short, and then fills `failure` (when given)
// with the reason: "not found", "not in <archive>", ...
bool ReadFileThroughTable(const char* path, std::vector<uint8_t>* bytes, ReadFailure* failure = nullptr);

// Problems told to the player (ReportProblem). A failed load is reported as "could not load
// <kind> <absolute path>: <why>", or, when an archive as a whole is at fault, once as "could not
// load pictures and sounds from <archive>: <why>"; a file that is not found below a folder told
// missing (ReportMissingFolder) is not reported. Forgetting what was told lets the next report
// print again.
void ReportLoadFailure(const char* kind, const char* path, const ReadFailure& failure);
void ReportLoadFailure(const char* kind, const char* path, const char* why);
void ResetProblemReports();
// `path` made absolute against the current directory.
std::string AbsolutePath(const char* path);
// The text with every byte a terminal would act on made visible and harmless: control bytes as
// \n, \r, \t or \xNN (the C1 controls and bytes that are not UTF-8 too), the rest as it is.
std::string PrintableText(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Backends. Exactly one is linked into a program: headless (tests) or desktop (SDL2).
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window (or not) and the audio output. 0, or -1 on failure.
  virtual int Init(const Settings& settings) = 0;
  virtual void Shutdown() = 0;
  // Handles pending events and fills the input. Returns true once a close was requested. While
  // the window is inactive it waits here.
  virtual bool PumpEvents(InputSnapshot* input) = 0;
  // Shows the frame buffer and paces the game to 60 steps a second.
  virtual void Present(const uint32_t* pixels) = 0;
  // Sleeps for `ms` milliseconds while keeping the window responsive.
  virtual void Wait(int ms) = 0;
  virtual uint64_t NowMs() = 0;
  // True when an audio device pulls the mixer; otherwise the core advances it by one frame's
  // worth of samples at every ScreenFlip.
  virtual bool AudioDeviceRunning() = 0;
  // The seed of the generator behind GetRand, asked for at every PlatformInit. Unless a backend
  // says otherwise, one from the system's entropy (EntropySeed), so no two runs draw alike.
  virtual uint64_t StartSeed();

  // What the platform asks its backend as it works. The answers given here are a program's; the
  // headless backend gives others where its tests ask it to.
  // Whether the back buffer can be chosen as the draw screen (SetDrawScreen) and cleared
  // (ClearDrawScreen): it always can, being the platform's own memory.
  virtual bool CanSelectDrawScreen() { return true; }
  virtual bool CanClearDrawScreen() { return true; }
  // Whether drawing calls write their pixels into the frame buffer (they check their arguments
  // and are logged either way).
  virtual bool DrawsPixels() { return true; }
  // Whether a replaced file (save.ini) waits for the disk before it takes the old one's place.
  virtual bool SyncsReplacedFiles() { return true; }
  // GetRand(max): 0 to max from the generator seeded at PlatformInit (0 when max <= 0).
  virtual int Rand(int max);
  // The running program's path, as GetModuleFileNameA reports it; empty when it cannot be found.
  virtual std::string ProgramPath();
  // Whether the platform's calls are recorded (the call log), and the record of one.
  virtual bool RecordsCalls() { return false; }
  virtual void RecordCall(LoggedCall) {}
  // Without an audio device the core mixes each frame's 1/60 s of sound at ScreenFlip only to
  // advance the voices; a backend that keeps what a device would have played is handed it
  // (interleaved stereo at the mixer's rate).
  virtual bool KeepsMixedSound() { return false; }
  virtual void KeepMixedSound(const int16_t*, size_t) {}
  // Whether the limiter measures what it does (the energies and the largest fall of its reading):
  // those figures cost more than the mix itself, and only tests read them.
  virtual bool MeasuresMix() { return false; }
};
Backend& ActiveBackend();
// Which backend the platform runs on; a program installs one before PlatformInit.
void SetBackend(Backend* backend);
// Defined by each backend library: installs that backend (the programs' entry calls it; the
// desktop backend's public header platform/desktop.h declares it for them).
void InstallProgramBackend();

// The generator behind GetRand.
void SeedRandom(uint64_t seed);
// The generator's whole position, to be put back later: a search that branches the game's state
// branches its random numbers with it.
std::array<uint64_t, 4> RandomState();
void SetRandomState(const std::array<uint64_t, 4>& state);
// 64 bits from the system's entropy source (getrandom), or from std::random_device and the clock
// where that is not available.
uint64_t EntropySeed();

// Everything the core keeps back to its start values (settings, init flag, generator).
void ResetCore();

}  // namespace platform
