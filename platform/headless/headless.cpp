// The headless backend: no window, no audio device, no sleeping. Time is virtual: each
// ScreenFlip is 1/60 s and each WaitTimer adds its milliseconds.
#include "platform/headless.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace headless {
namespace {

struct State {
  platform::InputSnapshot input;
  int flips = 0;
  int closeAfterFlips = -1;  // -1: no close requested
  uint64_t virtualMicros = 0;
  std::vector<uint32_t> flipped = std::vector<uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  platform::Settings settingsAtInit;
  uint64_t seed = 1;  // what PlatformInit seeds the generator with
  // Injected failures.
  bool failInit = false;
  bool failSetDrawScreen = false;
  bool failClear = false;
  // Drawing calls check their arguments and are logged as ever, but leave the frame buffer alone:
  // for searches that play many frames and never look at them.
  bool drawPixels = true;
  // Replaced files wait for the disk, unless turned off for tests and searches that write the
  // save file at every frame of a sequence and never pull the plug.
  bool syncFiles = true;
  std::vector<std::pair<int, int>> randScript;  // (n, value), served from the front
  size_t randScriptPos = 0;
  std::vector<std::string> randMismatches;
  bool logCalls = true;
  std::vector<platform::LoggedCall> log;
  std::vector<int> waitCalls;
  std::string modulePath;  // when set, the program's path that GetModuleFileNameA reports
  // Whether each ScreenFlip's mixed sound is kept, and what has been kept.
  bool captureMix = false;
  std::vector<int16_t> capturedMix;
  // Whether the limiter measures what it does (the figures of its reading only tests read).
  bool measureMix = false;
};
State g_state;

class HeadlessBackend : public platform::Backend {
 public:
  int Init(const platform::Settings& settings) override {
    if (g_state.failInit) return -1;
    g_state.settingsAtInit = settings;
    return 0;
  }
  void Shutdown() override {}
  bool PumpEvents(platform::InputSnapshot* input) override {
    *input = g_state.input;
    return g_state.closeAfterFlips == 0;
  }
  void Present(const uint32_t* pixels) override {
    // With the pixels off nothing was drawn: the last frame shown stays.
    if (g_state.drawPixels) {
      std::memcpy(g_state.flipped.data(), pixels, g_state.flipped.size() * sizeof(uint32_t));
    }
    ++g_state.flips;
    g_state.virtualMicros += 1000000 / 60;
    if (g_state.closeAfterFlips > 0) --g_state.closeAfterFlips;
  }
  void Wait(int ms) override { g_state.virtualMicros += static_cast<uint64_t>(ms) * 1000; }
  uint64_t NowMs() override { return g_state.virtualMicros / 1000; }
  bool AudioDeviceRunning() override { return false; }
  // Tests draw the same numbers every run: the fixed seed, never the system's entropy.
  uint64_t StartSeed() override { return g_state.seed; }

  bool CanSelectDrawScreen() override { return !g_state.failSetDrawScreen; }
  bool CanClearDrawScreen() override { return !g_state.failClear; }
  bool DrawsPixels() override { return g_state.drawPixels; }
  bool SyncsReplacedFiles() override { return g_state.syncFiles; }
  // The script first, then the generator.
  int Rand(int max) override {
    if (g_state.randScriptPos >= g_state.randScript.size()) return Backend::Rand(max);
    auto [n, value] = g_state.randScript[g_state.randScriptPos++];
    if (n != max) {
      g_state.randMismatches.push_back("draw " + std::to_string(g_state.randScriptPos) + ": expected GetRand(" +
                                       std::to_string(n) + "), got GetRand(" + std::to_string(max) + ")");
    }
    return value;
  }
  std::string ProgramPath() override {
    return g_state.modulePath.empty() ? Backend::ProgramPath() : g_state.modulePath;
  }
  bool KeepsMixedSound() override { return g_state.captureMix; }
  void KeepMixedSound(const int16_t* samples, size_t count) override {
    g_state.capturedMix.insert(g_state.capturedMix.end(), samples, samples + count);
  }
  bool MeasuresMix() override { return g_state.measureMix; }
  bool RecordsCalls() override { return g_state.logCalls; }
  void RecordCall(platform::LoggedCall call) override {
    if (call.function == "WaitTimer" && !call.args.empty()) {
      g_state.waitCalls.push_back(static_cast<int>(call.args[0]));
    }
    g_state.log.push_back(std::move(call));
  }
};

HeadlessBackend g_backend;

}  // namespace

void ResetPlatform() {
  // Free what a previous test left behind, then start over.
  platform::SoundReset();
  platform::GraphicsReset();
  platform::TextReset();
  platform::InputReset();
  platform::ResetCore();
  platform::SetBackend(&g_backend);
  g_state = State{};
  platform::ClearFrameBuffer();
}

void SetKeyDown(platform::Key key, bool down) {
  if (key >= 0 && key < platform::KEY_COUNT) g_state.input.keys.set(key, down);
}
void ReleaseAllKeys() { g_state.input.keys.reset(); }
void SetMouseButton(bool down) { g_state.input.mouseButton = down; }
void SetPads(const std::vector<platform::PadDevice>& pads) { g_state.input.pads = pads; }

void SetModulePath(const std::string& path) { g_state.modulePath = path; }

void FailPlatformInit(bool fail) { g_state.failInit = fail; }
void FailSetDrawScreen(bool fail) { g_state.failSetDrawScreen = fail; }
void FailClearDrawScreen(bool fail) { g_state.failClear = fail; }
void RequestCloseAfterFlips(int flips) { g_state.closeAfterFlips = flips < 0 ? 0 : flips; }

void CaptureMix(bool capture) { g_state.captureMix = capture; }

std::vector<int16_t> TakeCapturedMix() { return std::exchange(g_state.capturedMix, {}); }

void MeasureMix(bool measure) { g_state.measureMix = measure; }

void SeedRand(uint64_t seed) {
  g_state.seed = seed;
  platform::SeedRandom(seed);
}
void ScriptRand(const std::vector<std::pair<int, int>>& draws) {
  g_state.randScript = draws;
  g_state.randScriptPos = 0;
  g_state.randMismatches.clear();
}
void SetPixelsDrawn(bool drawn) { g_state.drawPixels = drawn; }
bool PixelsDrawn() { return g_state.drawPixels; }
void SetFileSync(bool sync) { g_state.syncFiles = sync; }
bool FileSync() { return g_state.syncFiles; }
void SetCallsLogged(bool logged) { g_state.logCalls = logged; }
bool CallsLogged() { return g_state.logCalls; }

std::array<uint64_t, 4> RandState() { return platform::RandomState(); }
void SetRandState(const std::array<uint64_t, 4>& state) { platform::SetRandomState(state); }
std::vector<std::string> RandMismatches() { return g_state.randMismatches; }
int ScriptedRandLeft() { return static_cast<int>(g_state.randScript.size() - g_state.randScriptPos); }

int FlipCount() { return g_state.flips; }
const platform::Settings& SettingsAtInit() { return g_state.settingsAtInit; }
uint64_t VirtualMs() { return g_state.virtualMicros / 1000; }
const std::vector<int>& WaitTimerCalls() { return g_state.waitCalls; }
const std::vector<platform::LoggedCall>& CallLog() { return g_state.log; }
void ClearCallLog() { g_state.log.clear(); }

uint32_t Pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return 0;
  return platform::FrameBuffer()[y * SCREEN_WIDTH + x];
}
uint32_t FlippedPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return 0;
  return g_state.flipped[y * SCREEN_WIDTH + x];
}

bool WriteFrameBufferPng(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, SCREEN_WIDTH, SCREEN_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(SCREEN_WIDTH * 3);
  const uint32_t* fb = platform::FrameBuffer();
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      uint32_t p = fb[y * SCREEN_WIDTH + x];
      row[x * 3] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace headless

void platform::InstallProgramBackend() { platform::SetBackend(&headless::g_backend); }
