// The sounds make_sounds writes: exactly the files the game opens at start-up and for each
// stage's music, each of which loads through the platform and is heard.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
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
#include "platform/internal.h"
#include "platform/platform.h"
#include "play/music.h"
#include "play/stage.h"
#include "testdata.h"

namespace {

namespace fs = std::filesystem;

// Runs make_sounds with the given arguments; its exit status, or -1 when it did not exit.
int RunMakeSounds(const std::string& arguments) {
  const int status =
      std::system((std::string(MAKE_SOUNDS_TOOL) + " " + arguments + " 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
};

// Plays a sound once from the top and measures the whole of it as the mixer gives it.
Loudness Measure(int handle) {
  const int frames = platform::SoundLengthFrames(handle);
  Loudness l;
  if (frames <= 0 || PlaySoundMem(handle, PLAYTYPE_BACK, TRUE) != 0) return l;
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  platform::MixSound(out.data(), frames);
  StopSoundMem(handle);
  double sum = 0;
  for (int16_t s : out) {
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  l.rms = std::sqrt(sum / static_cast<double>(out.size()));
  return l;
}

class GameSoundsTest : public GameTest {
 protected:
  // One generated set for all the tests of a run, written on first use: it takes a few seconds.
  static const TempDir& Generated() {
    if (generated_ == nullptr) {
      generated_ = std::make_unique<TempDir>();
      status_ = RunMakeSounds("'" + (*generated_ / "data") + "'");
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

TEST_F(GameSoundsTest, TheSetIsEverySoundTheGameOpensAndEachLoadsAndIsHeard) {
  LinkGeneratedData();
  ASSERT_EQ(PlatformInit(), 0);
  LoadAll();
  std::set<std::string> opened;
  std::vector<std::pair<std::string, int>> handles;  // each sound file and the handle it got
  std::vector<platform::LoggedCall> loads = CallsOf("LoadSoundMem");
  ASSERT_EQ(loads.size(), static_cast<size_t>(SoundCount));
  for (int i = 0; i < SoundCount; ++i) {
    EXPECT_EQ(loads[static_cast<size_t>(i)].text, kSoundPaths[i]);
    opened.insert(kSoundPaths[i]);
    handles.emplace_back(kSoundPaths[i], Assets.SoundHandles[i]);
  }
  // Every StageId there is: the ones with music load it now, from beside the program.
  int stagePieces = 0;
  for (int id = 0; id <= StageDarkFullFinal; ++id) {
    Stage.StageId = id;
    headless::ClearCallLog();
    LoadStageBgm();
    const auto stageLoads = CallsOf("LoadSoundMem");
    if (stageLoads.empty()) continue;
    ASSERT_EQ(stageLoads.size(), 1u) << id;
    ++stagePieces;
    opened.insert(stageLoads[0].text);
    SCOPED_TRACE(stageLoads[0].text);
    // Measured now: the next stage's load deletes it.
    EXPECT_NE(Assets.StageBgm, -1);
    const Loudness l = Measure(Assets.StageBgm);
    EXPECT_GT(l.peak, 16000);
    EXPECT_GT(l.rms, 1000);
  }
  EXPECT_EQ(stagePieces, 8);

  for (const auto& [path, handle] : handles) {
    SCOPED_TRACE(path);
    ASSERT_NE(handle, -1);
    const Loudness l = Measure(handle);
    EXPECT_GT(l.peak, 16000);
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

TEST_F(GameSoundsTest, EveryRunWritesTheSameBytes) {
  const auto first = FilesUnder(Generated() / "data");
  TempDir again;
  ASSERT_EQ(RunMakeSounds("'" + (again / "data") + "'"), 0);
  const auto second = FilesUnder(again / "data");
  ASSERT_EQ(first.size(), 40u);
  EXPECT_TRUE(first == second);
}

TEST_F(GameSoundsTest, AMissingOrUnwritableFolderIsReported) {
  EXPECT_EQ(RunMakeSounds(""), 2);
  // A plain file where the folder should be.
  ASSERT_TRUE(testdata::WriteFile(dir / "plain", {1, 2, 3}));
  EXPECT_EQ(RunMakeSounds("'" + (dir / "plain") + "'"), 1);
}

}  // namespace
