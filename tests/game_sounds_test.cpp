// The sounds make_sounds writes: exactly the files the game opens at start-up and for each
// stage's music, each of which loads through the platform and is heard.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/assets.h"
#include "call_log.h"
#include "game_fixture.h"
#include "mix_frames.h"
#include "platform/internal.h"
#include "platform/platform.h"
#include "play/music.h"
#include "play/stage.h"
#include "run_program.h"
#include "testdata.h"

namespace {

namespace fs = std::filesystem;

// Runs make_sounds with the given arguments; its exit status, or -1 when it did not exit.
int RunMakeSounds(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{MAKE_SOUNDS_TOOL};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(command, Unheard::Errors);
}

// Every file under root, by its path relative to root.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::string& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = testdata::ReadFile(entry.path().string());
    }
  }
  return files;
}

struct Loudness {
  int peak = 0;
  double rms = 0;
  double loudest = 0;  // RMS of the loudest 100 ms
};

double Dbfs(double level) { return 20 * std::log10(level / 32768); }

// Plays a sound once from the top and measures the whole of it as the mixer gives it.
Loudness Measure(int handle) {
  const int frames = platform::SoundLengthFrames(handle);
  Loudness l;
  if (frames <= 0 || PlaySoundMem(handle, PLAYTYPE_BACK, TRUE) != 0) return l;
  const std::vector<int16_t> out = mix_frames::Heard(frames);
  StopSoundMem(handle);
  double sum = 0;
  for (int16_t s : out) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  l.rms = std::sqrt(sum / static_cast<double>(out.size()));
  // The loudest 100 ms (the whole sound when it is shorter), in steps of 1 ms.
  const size_t window = std::min<size_t>(platform::kMixRate / 10, static_cast<size_t>(frames)) * 2;
  for (size_t start = 0; start + window <= out.size(); start += platform::kMixRate / 1000 * 2) {
    double e = 0;
    for (size_t i = start; i < start + window; ++i) e += static_cast<double>(out[i]) * out[i];
    l.loudest = std::max(l.loudest, std::sqrt(e / static_cast<double>(window)));
  }
  return l;
}

class GameSoundsTest : public GameTest {
 protected:
  // One generated set for all the tests of a run, written on first use: it takes a few seconds.
  static const TempDir& Generated() {
    if (generated_ == nullptr) {
      generated_ = std::make_unique<TempDir>();
      status_ = RunMakeSounds({*generated_ / "data"});
    }
    EXPECT_EQ(status_, 0);
    return *generated_;
  }
  static void TearDownTestSuite() { generated_.reset(); }

  // Puts the generated data/ where the game looks: in the start-up directory and beside the
  // program (the stage music is read from there).
  void LinkGeneratedData() {
    const TempDir& generated = Generated();
    fs::create_directory_symlink(generated / "data", dir / "data");
    fs::create_directory_symlink(generated / "data", ExeFolder() + "/data");
  }

 private:
  static std::unique_ptr<TempDir> generated_;
  static int status_;
};

std::unique_ptr<TempDir> GameSoundsTest::generated_;
int GameSoundsTest::status_ = -1;

// Loads every sound the game opens, as the game loads it: the start-up set, then each stage's
// music. Every file opened and how each is heard, by its path.
std::map<std::string, Loudness> LoadAndMeasureEverySound() {
  std::map<std::string, Loudness> heard;
  if (PlatformInit() != 0) return heard;
  LoadAll();
  const std::vector<platform::LoggedCall> loads = CallsOf("LoadSoundMem");
  EXPECT_EQ(loads.size(), static_cast<size_t>(SoundCount));
  for (int i = 0; i < SoundCount && static_cast<size_t>(i) < loads.size(); ++i) {
    EXPECT_EQ(loads[static_cast<size_t>(i)].text, kSoundPaths[i]);
    EXPECT_NE(Assets.SoundHandles[i], -1) << kSoundPaths[i];
    heard[kSoundPaths[i]] = Measure(Assets.SoundHandles[i]);
  }
  // Every StageId there is: the ones with music load it now, from beside the program.
  int stagePieces = 0;
  for (int id = 0; id <= StageDarkFullFinal; ++id) {
    Stage.StageId = id;
    headless::ClearCallLog();
    LoadStageBgm();
    const auto stageLoads = CallsOf("LoadSoundMem");
    if (stageLoads.empty()) continue;
    EXPECT_EQ(stageLoads.size(), 1u) << id;
    ++stagePieces;
    // Measured now: the next stage's load deletes it.
    EXPECT_NE(Assets.StageBgm, -1) << stageLoads[0].text;
    heard[stageLoads[0].text] = Measure(Assets.StageBgm);
  }
  EXPECT_EQ(stagePieces, 8);
  return heard;
}

TEST_F(GameSoundsTest, TheSetIsEverySoundTheGameOpensAndEachLoadsAndIsHeard) {
  LinkGeneratedData();
  const std::map<std::string, Loudness> heard = LoadAndMeasureEverySound();
  std::set<std::string> opened;
  for (const auto& [path, l] : heard) {
    SCOPED_TRACE(path);
    opened.insert(path);
    EXPECT_GT(l.peak, 6000);
    EXPECT_GT(l.rms, 1000);
  }

  // The set holds these files and no other; no two of them are alike.
  const auto files = FilesUnder(Generated() / "data");
  std::set<std::string> written;
  std::set<std::vector<uint8_t>> contents;
  for (const auto& [path, bytes] : files) {
    written.insert("data/" + path);
    contents.insert(bytes);
  }
  EXPECT_EQ(written, opened);
  EXPECT_EQ(contents.size(), files.size());
}

// The game plays every sound at full volume and several at once: each effect and voice keeps
// 6 dB of headroom and they are heard alike (the loudest 100 ms of each within 2 dB of the rest),
// and the music sits at least 4 dB below the quietest of them, so that a fight's effects are
// heard over it.
TEST_F(GameSoundsTest, TheSetIsMasteredWithHeadroomAndEvenLoudness) {
  LinkGeneratedData();
  struct Class {
    const char* folder;
    double highestPeakDb;   // no sound of the class peaks above this
    double loudestLowDb;    // the loudest 100 ms of each lie between these
    double loudestHighDb;
  };
  const Class classes[] = {
      {"data/se/", -5.9, -18.0, -15.9},
      {"data/voice/", -5.9, -18.0, -15.9},
      {"data/bgm/", -9.9, -24.0, -21.9},
  };
  const std::map<std::string, Loudness> heard = LoadAndMeasureEverySound();
  ASSERT_EQ(heard.size(), 40u);
  double quietestShort = 0, loudestMusic = -100;
  for (const auto& [path, l] : heard) {
    if (path.rfind("data/bgm/", 0) == 0) {
      loudestMusic = std::max(loudestMusic, Dbfs(l.loudest));
    } else {
      quietestShort = std::min(quietestShort, Dbfs(l.loudest));
    }
  }
  EXPECT_LE(loudestMusic, quietestShort - 4.0);
  for (const Class& c : classes) {
    SCOPED_TRACE(c.folder);
    int members = 0;
    double lowestPeak = 0, highestPeak = -100, quietest = 0, loudest = -100;
    for (const auto& [path, l] : heard) {
      if (path.rfind(c.folder, 0) != 0) continue;
      SCOPED_TRACE(path);
      ++members;
      EXPECT_LE(Dbfs(l.peak), c.highestPeakDb);
      EXPECT_GE(Dbfs(l.loudest), c.loudestLowDb);
      EXPECT_LE(Dbfs(l.loudest), c.loudestHighDb);
      lowestPeak = std::min(lowestPeak, Dbfs(l.peak));
      highestPeak = std::max(highestPeak, Dbfs(l.peak));
      quietest = std::min(quietest, Dbfs(l.loudest));
      loudest = std::max(loudest, Dbfs(l.loudest));
      std::printf("%-28s peak %6.1f dBFS, RMS %6.1f dBFS, loudest 100 ms %6.1f dBFS\n", path.c_str(),
                  Dbfs(l.peak), Dbfs(l.rms), Dbfs(l.loudest));
    }
    EXPECT_GT(members, 0);
    std::printf("%s: peaks %.1f to %.1f dBFS, loudest 100 ms %.1f to %.1f dBFS\n", c.folder, lowestPeak,
                highestPeak, quietest, loudest);
  }
}

TEST_F(GameSoundsTest, EveryRunWritesTheSameBytes) {
  const auto first = FilesUnder(Generated() / "data");
  TempDir again;
  ASSERT_EQ(RunMakeSounds({again / "data"}), 0);
  const auto second = FilesUnder(again / "data");
  ASSERT_EQ(first.size(), 40u);
  EXPECT_TRUE(first == second);
}

TEST_F(GameSoundsTest, AMissingOrUnwritableFolderIsReported) {
  EXPECT_EQ(RunMakeSounds({}), 2);
  // A plain file where the folder should be.
  ASSERT_TRUE(testdata::WriteFile(dir / "plain", {1, 2, 3}));
  EXPECT_EQ(RunMakeSounds({dir / "plain"}), 1);
}

}  // namespace
