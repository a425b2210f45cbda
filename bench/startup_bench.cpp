// The program's start-up on the game's own generated data set, pictures and sounds: StartProgram
// as the program runs it (the platform started, the credit picture shown, every picture and sound
// loaded, the start values set, save.ini read), from a data/ folder and from the data.dat that the
// packing tool makes of it. The set is written once by make_pictures and make_sounds into a
// temporary folder; every measured start-up starts from a fresh platform and game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "run_program.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Two folders laid out as the game is played: plain/ with data/, packed/ with data.dat alone.
struct GeneratedSet {
  TempDir dir;
  std::string error;  // why the set could not be made; empty when it was

  GeneratedSet() {
    const std::string data = dir / "plain/data";
    const std::vector<std::string> commands[] = {
        {MAKE_PICTURES_TOOL, data},
        {MAKE_SOUNDS_TOOL, data},
        {PACK_ARCHIVE_TOOL, data, dir / "packed/data.dat"},
    };
    fs::create_directories(dir / "packed");
    for (const std::vector<std::string>& command : commands) {
      if (RunProgram(command, Unheard::Output) != 0) {
        error = "failed: " + ShellCommand(command);
        return;
      }
    }
  }

  std::string Folder(bool archive) const { return dir / (archive ? "packed" : "plain"); }
};

const GeneratedSet& TheSet() {
  static const GeneratedSet set;
  return set;
}

// Whether the start-up loaded every picture and sound.
bool EverythingLoaded() {
  for (int handle : Assets.PictureHandles) {
    if (handle == -1) return false;
  }
  for (int handle : Assets.SoundHandles) {
    if (handle == -1) return false;
  }
  return true;
}

void StartUp(benchmark::State& state) {
  const GeneratedSet& set = TheSet();
  if (!set.error.empty()) {
    state.SkipWithError(set.error.c_str());
    return;
  }
  const std::string folder = set.Folder(state.range(0) != 0);
  fs::create_directories(folder + "/bin");
  char cwd[4096];
  const std::string home = getcwd(cwd, sizeof(cwd)) ? cwd : "/";
  for (auto _ : state) {
    state.PauseTiming();
    // The start-up reads save.ini from the program's folder: none there, as on a first start.
    fs::remove(folder + "/bin/save.ini");
    headless::ResetPlatform();
    headless::SetCallsLogged(false);  // as in the game: nobody reads a log
    ResetGameState();
    headless::SetModulePath(folder + "/bin/Zandrel");
    if (chdir(folder.c_str()) != 0) {
      state.SkipWithError("cannot enter the set's folder");
      break;
    }
    state.ResumeTiming();
    const int code = StartProgram(nullptr);
    state.PauseTiming();
    const bool loaded = code == 0 && EverythingLoaded();
    if (code == 0) PlatformEnd();
    if (chdir(home.c_str()) != 0 || !loaded) {
      state.SkipWithError(loaded ? "cannot go back to the starting folder" : "not everything loaded");
      break;
    }
    state.ResumeTiming();
  }
}
// Each start-up takes about a second: a few of them give a steady figure.
BENCHMARK(StartUp)->ArgName("archive")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
