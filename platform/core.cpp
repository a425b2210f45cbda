// Lifecycle, frame stepping, timing, random numbers, the call log and the operating-system
// services of the game.
#include <limits.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "archive/file_access.h"
#include "os/services.h"
#include "platform/internal.h"

namespace platform {
namespace {

Settings g_settings;
bool g_initialised = false;
char g_startDirectory[256] = {};
Backend* g_backend = nullptr;
std::map<int, std::string> g_handleFiles;

// xoshiro256** seeded through splitmix64: fast, good, and the same on every machine. It starts
// seeded (an all-zero state would give 0 for ever); PlatformInit seeds it afresh.
struct Random {
  Random() { Seed(1); }
  uint64_t s[4] = {};
  void Seed(uint64_t seed) {
    for (auto& word : s) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    uint64_t result = Rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
  // Uniform in [0, bound) without modulo bias.
  uint64_t Below(uint64_t bound) {
    uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t v;
    do v = Next();
    while (v >= limit);
    return v % bound;
  }
} g_random;

}  // namespace

const Settings& CurrentSettings() { return g_settings; }
void SetBackend(Backend* backend) { g_backend = backend; }
Backend& ActiveBackend() {
  if (g_backend == nullptr) {
    std::fprintf(stderr, "no platform backend installed\n");
    std::abort();
  }
  return *g_backend;
}
void SeedRandom(uint64_t seed) { g_random.Seed(seed); }

std::array<uint64_t, 4> RandomState() {
  return {g_random.s[0], g_random.s[1], g_random.s[2], g_random.s[3]};
}

void SetRandomState(const std::array<uint64_t, 4>& state) {
  for (size_t i = 0; i < state.size(); ++i) g_random.s[i] = state[i];
}

uint64_t EntropySeed() {
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof(seed), GRND_NONBLOCK) == static_cast<ssize_t>(sizeof(seed))) return seed;
  // The kernel's pool not ready yet (or no getrandom): the C++ library's source, and failing
  // that the clock, the process number and where the stack lies.
  try {
    std::random_device device;
    seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  } catch (...) {
    seed = 0;
  }
  uint64_t clock = static_cast<uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  uintptr_t stack = reinterpret_cast<uintptr_t>(&seed);
  return seed ^ clock ^ (static_cast<uint64_t>(getpid()) << 40) ^ (static_cast<uint64_t>(stack) << 12);
}

uint64_t Backend::StartSeed() { return EntropySeed(); }

int Backend::Rand(int max) {
  if (max <= 0) return 0;
  return static_cast<int>(g_random.Below(static_cast<uint64_t>(max) + 1));
}

std::string Backend::ProgramPath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

void ResetCore() {
  g_settings = Settings{};
  g_initialised = false;
  g_startDirectory[0] = '\0';
  g_handleFiles.clear();
  ResetProblemReports();
  g_random.Seed(1);
  SetPlatformLogEnabled(TRUE);
}

void LogCall(const char* function, std::vector<long long> args, std::string text, int handle) {
  if (!ActiveBackend().RecordsCalls()) return;
  LoggedCall call;
  call.function = function;
  call.args = std::move(args);
  call.text = std::move(text);
  if (handle != 0) call.file = HandleFile(handle);
  CurrentBlend(&call.blendMode, &call.blendParam);
  ActiveBackend().RecordCall(std::move(call));
}

void RememberHandleFile(int handle, const std::string& path) { g_handleFiles[handle] = path; }
void ForgetHandleFile(int handle) { g_handleFiles.erase(handle); }
std::string HandleFile(int handle) {
  auto it = g_handleFiles.find(handle);
  return it == g_handleFiles.end() ? std::string() : it->second;
}

namespace {

// Why a failed open failed, from what the archive reader says of it and the plain open's errno.
ReadFailure OpenFailure(int openErrno) {
  ReadFailure failure;
  const ArchiveOpenFailure archive = ArchiveLastOpenFailure();
  const std::string where = archive.archivePath;
  switch (archive.trouble) {
    case ArchiveTrouble::None:
      failure.why = openErrno == EACCES || openErrno == EPERM ? "no permission to read it" : kNotFound;
      return failure;
    // What one file met inside an archive that serves its folder.
    case ArchiveTrouble::NotInArchive:
      failure.why = "not in " + where;
      return failure;
    case ArchiveTrouble::EntryDamaged:
      failure.why = "its entry in " + where + " is damaged";
      return failure;
    // What the archive as a whole met: told once for all its files.
    case ArchiveTrouble::Unreadable:
      failure.why = access(where.c_str(), R_OK) != 0 && errno == EACCES ? "no permission to read it"
                                                                        : "it cannot be read";
      break;
    case ArchiveTrouble::NotAnArchive: failure.why = "it is not an archive"; break;
    case ArchiveTrouble::NewerVersion: failure.why = "it is an archive of a later version than the game reads"; break;
    case ArchiveTrouble::CutShort: failure.why = "it is cut short"; break;
    case ArchiveTrouble::TablesDamaged: failure.why = "its tables are damaged"; break;
    case ArchiveTrouble::NoMemory: failure.why = "there is not enough memory to read it"; break;
    case ArchiveTrouble::TooManyArchives: failure.why = "too many archives are open"; break;
    case ArchiveTrouble::Changed: failure.why = "it was changed or replaced while the game ran"; break;
  }
  failure.archive = where;
  return failure;
}

}  // namespace

bool ReadFileThroughTable(const char* path, std::vector<uint8_t>* bytes, ReadFailure* failure) {
  bytes->clear();
  ReadFailure reason;
  bool read = false;
  errno = 0;
  int h = FileAccessOpen(path, 0, 1, 0);
  if (h == 0) {
    reason = OpenFailure(errno);
  } else {
    reason.why = "could not be read";
    if (FileAccessSeek(h, 0, 2) == 0) {
      long long size = FileAccessTell(h);
      // An empty file is not a picture or a sound; never ask for a read of size 0.
      if (size == 0) reason.why = "the file is empty";
      if (size > 0 && size < (1ll << 31) && FileAccessSeek(h, 0, 0) == 0) {
        bytes->resize(static_cast<size_t>(size));
        read = FileAccessRead(bytes->data(), bytes->size(), 1, h) == 1;
      }
    }
    FileAccessClose(h);
  }
  if (!read) bytes->clear();
  if (!read && failure != nullptr) *failure = std::move(reason);
  return read;
}

}  // namespace platform

using namespace platform;

int SetWindowIconID(int id) {
  g_settings.iconId = id;
  return 0;
}
int SetOutApplicationLogValidFlag(int flag) {
  // The flag lives with the log itself, which the archive reader writes to as well.
  SetPlatformLogEnabled(flag);
  return 0;
}
int ChangeWindowMode(int windowed) {
  g_settings.windowed = windowed != 0;
  return 0;
}
int SetMainWindowText(const char* text) {
  g_settings.title = text ? text : "";
  return 0;
}

int PlatformInit() {
  if (g_initialised) return 0;
  ClearFrameBuffer();
  g_settings.logEnabled = PlatformLogEnabled() != 0;
  if (ActiveBackend().Init(g_settings) != 0) return -1;
  // Every run draws its own random numbers, unless the backend fixes the seed (as the tests'
  // backend does, so that their draws repeat).
  g_random.Seed(ActiveBackend().StartSeed());
  ArchiveModuleInit();
  InstallFileAccessTable(nullptr);
  FileAccessGetCurrentDir(g_startDirectory);
  g_initialised = true;
  InputSnapshot input;
  ActiveBackend().PumpEvents(&input);
  SetInputSnapshot(input);
  return 0;
}

int PlatformEnd() {
  if (!g_initialised) return -1;
  FileAccessSetCurrentDir(g_startDirectory);
  ArchiveModuleEnd();
  SoundReset();
  GraphicsReset();
  TextReset();
  InputReset();
  ActiveBackend().Shutdown();
  g_initialised = false;
  return 0;
}

int SetDrawScreen(int screen) {
  if (!ActiveBackend().CanSelectDrawScreen()) return -1;
  return screen == SCREEN_BACK || screen == SCREEN_FRONT ? 0 : -1;
}

int ProcessMessage() {
  if (!g_initialised) return -1;
  InputSnapshot input;
  bool closing = ActiveBackend().PumpEvents(&input);
  SetInputSnapshot(input);
  return closing ? -1 : 0;
}

int ClearDrawScreen(const void*) {
  if (!ActiveBackend().CanClearDrawScreen()) return -1;
  if (ActiveBackend().DrawsPixels()) ClearFrameBuffer();
  return 0;
}

int ScreenFlip() {
  if (!g_initialised) return -1;
  LogCall("ScreenFlip", {});
  if (!ActiveBackend().AudioDeviceRunning()) {
    constexpr int kFrames = kMixRate / 60;
    if (ActiveBackend().KeepsMixedSound()) {
      int16_t mixed[kFrames * kMixChannels];
      MixSound(mixed, kFrames);
      ActiveBackend().KeepMixedSound(mixed, kFrames * kMixChannels);
    } else {
      MixSound(nullptr, kFrames);
    }
  }
  ActiveBackend().Present(FrameBuffer());
  return 0;
}

int WaitTimer(int milliseconds) {
  LogCall("WaitTimer", {milliseconds});
  if (milliseconds > 0) ActiveBackend().Wait(milliseconds);
  return 0;
}

int GetNowCount() { return static_cast<int>(ActiveBackend().NowMs() & 0x7FFFFFFF); }

int GetRand(int max) { return ActiveBackend().Rand(max); }

unsigned GetModuleFileNameA(void*, char* buffer, unsigned size) {
  if (buffer == nullptr || size == 0) return 0;
  const std::string path = ActiveBackend().ProgramPath();
  const size_t n = std::min<size_t>(path.size(), PATH_MAX - 1);
  if (n == 0) {
    buffer[0] = '\0';
    return 0;
  }
  size_t copied = std::min<size_t>(n, size - 1);
  std::memcpy(buffer, path.data(), copied);
  buffer[copied] = '\0';
  // Like the Windows call: a path that did not fit gives the buffer's size.
  return copied < n ? size : static_cast<unsigned>(copied);
}

