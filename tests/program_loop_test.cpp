// The real program driven through its own frame loop: the start values its start-up sets, the
// order of one pass (the scene, then the wipe over it), a run from the title into the first
// stage by keys alone and its replay, where the stage music is found, save.ini written in the
// stage-clear and player-down sequences only when it does not hold the record, and the save write
// at the exit during a stage clear.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/assets.h"
#include "app/startup.h"
#include "archive_writer.h"
#include "front/options.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "play/map.h"
#include "play_fixture.h"
#include "program_harness.h"
#include "run_menu.h"
#include "testdata.h"
#include "world/save.h"

namespace {

namespace fs = std::filesystem;
using platform::KEY_X;

// Plays from the title into ARCADE stage 0 as a player would, by keys alone, with Apil; the wipe
// closes, the stage starts behind it and the wipe opens. Stops in the first frame in which the
// wipe is no longer covering, with nothing held.
void PlayIntoStageZero(ProgramHarness& h) {
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Arcade)));
  ASSERT_EQ(Stage.StageId, 0);
  ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.covered == 0; }, 30));
}

SaveRecord SaveFileRecord(const std::string& path) {
  SaveRecord record{};
  const std::vector<uint8_t> bytes = testdata::ReadFile(path);
  EXPECT_EQ(bytes.size(), sizeof(SaveRecord)) << path;
  if (bytes.size() == sizeof(SaveRecord)) std::memcpy(&record, bytes.data(), sizeof(record));
  return record;
}

void WriteSaveFile(const std::string& path, const SaveRecord& record) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  ASSERT_TRUE(testdata::WriteFile(path, std::vector<uint8_t>(bytes, bytes + sizeof(record))));
}

// The 21 bars of the wipe at `position` are the last drawing calls of the frame, after everything
// the scene drew; `drawn` is the frame's drawing calls in order.
void ExpectBarsDrawnLast(const std::vector<platform::LoggedCall>& drawn, int position) {
  constexpr int kBars = 21;
  ASSERT_GT(drawn.size(), static_cast<size_t>(kBars));
  const size_t first = drawn.size() - kBars;
  const long long black = GetColor(0, 0, 0);
  for (int k = 0; k < kBars; ++k) {
    const platform::LoggedCall& bar = drawn[first + static_cast<size_t>(k)];
    SCOPED_TRACE("bar " + std::to_string(k));
    ASSERT_EQ(bar.function, "DrawBox");
    const std::vector<long long> expected =
        k % 2 == 0 ? std::vector<long long>{0, 24 * k, position, 24 * k + 24, black, TRUE}
                   : std::vector<long long>{640, 24 * k, 640 - position, 24 * k + 24, black, TRUE};
    EXPECT_EQ(bar.args, expected);
  }
  // The scene drew pictures in the same frame, all of them before the bars.
  size_t pictures = 0;
  for (size_t i = 0; i < first; ++i) {
    if (drawn[i].function != "DrawBox" && drawn[i].function != "DrawFormatString") ++pictures;
  }
  EXPECT_GT(pictures, 0u);
}

// Starts the program on a save.ini with the default bindings and this best ARCADE score, and
// plays into stage 0.
void StartWithBestScoreAndPlayIntoStageZero(ProgramHarness& h, int32_t best) {
  SaveRecord before{};
  before.bestArcade1P = best;
  before.keyBindings = kDefaultKeyBindings;
  WriteSaveFile(h.SaveFilePath(), before);
  ASSERT_EQ(h.Start(), 0);
  ASSERT_EQ(SaveData.bestArcade1P, best);
  ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));
}

std::vector<platform::LoggedCall> FrameDrawing() {
  std::vector<platform::LoggedCall> drawn;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    const std::string& f = call.function;
    if (f == "DrawGraph" || f == "DrawRectGraph" || f == "DrawRectExtendGraph" || f == "DrawBox" ||
        f == "DrawFormatString") {
      drawn.push_back(call);
    }
  }
  return drawn;
}

// ---------------------------------------------------------------------------------------------
// Start-up

TEST(ProgramLoopTest, StartUpSetsTheStartValues) {
  ProgramHarness h;
  // Left-overs that start-up must put right.
  Scenes.EndingPage = 5;
  Scenes.EndingFrame = 44;
  Progression.RunScore = 900;
  Stage.StageId = 42;
  Menu.PlayerCount = 2;
  Gameplay.LastBackEffectCameraX = 12.0f;
  Gameplay.Paused = 1;
  MapCells.CheckpointX = 640.0f;
  Gameplay.BackEffectCooldown = 9;
  Gameplay.BackEffectY = 17;
  Menu.TitleFade = 3;
  Options.OptionBgAlpha = 4;
  Players.PlayerSlots[0].hp = 99.0f;
  Enemies.EnemySlots[0].kind = 58;
  Breakables.BreakableSlots[0].type = 3;

  ASSERT_EQ(h.Start(), 0);
  EXPECT_EQ(Scenes.EndingPage, 1);
  EXPECT_EQ(Scenes.EndingFrame, 0);
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(Stage.StageId, 1);
  EXPECT_EQ(Menu.PlayerCount, 1);
  EXPECT_EQ(Gameplay.LastBackEffectCameraX, 0.0f);
  EXPECT_EQ(Gameplay.Paused, 0);
  EXPECT_EQ(MapCells.CheckpointX, 0.0f);
  EXPECT_EQ(Gameplay.BackEffectCooldown, 0);
  EXPECT_EQ(Gameplay.BackEffectY, 0);
  EXPECT_EQ(Menu.TitleFade, 255);
  EXPECT_EQ(Options.OptionBgAlpha, 255);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
  // The first record of each slot table is a new one.
  EXPECT_EQ(Players.PlayerSlots[0].hp, 0.0f);
  EXPECT_EQ(Enemies.EnemySlots[0].kind, 0);
  EXPECT_EQ(Breakables.BreakableSlots[0].type, 0);
  // The tile sheet starts as the first load of map.png, and the save record has its defaults.
  EXPECT_GT(Assets.PictureHandles[PicMap], 0);
  EXPECT_EQ(Assets.MapSheet, Assets.PictureHandles[PicMap]);
  EXPECT_EQ(SaveData.keyBindings.attack, 0x20);
  EXPECT_EQ(SaveData.keyBindings.select, 0x2000);
  // The credit picture was shown; no pass of the loop has run yet.
  EXPECT_EQ(headless::FlipCount(), 1);
  EXPECT_EQ(h.Frame(), 0);
}

// ---------------------------------------------------------------------------------------------
// One pass of the loop

TEST(ProgramLoopTest, TheWipeIsDrawnOverWhatTheSceneDrew) {
  ProgramHarness h;
  ASSERT_EQ(h.Start(), 0);
  // Into the character select, up to the frame before Apil is chosen.
  ASSERT_NO_FATAL_FAILURE(EnterCharacterSelect(h, PlanFor(Mode::Arcade)));
  const uint32_t scenePixel = headless::FlippedPixel(40, 10);
  ASSERT_NE(scenePixel, 0u);
  h.PressFor(KEY_X, 1);  // Apil: the wipe starts closing in this frame, at 40

  // The second closing frame: the select page is drawn, then the bars at 80 over it.
  headless::ClearCallLog();
  ASSERT_TRUE(h.RunFrame());
  ASSERT_EQ(Scenes.CurrentScene, SceneMenu);
  ExpectBarsDrawnLast(FrameDrawing(), 80);
  // What was shown: black under the bars (bar 0 from the left, bar 1 from the right), the scene
  // beside them.
  EXPECT_EQ(headless::FlippedPixel(40, 10), 0u);
  EXPECT_EQ(headless::FlippedPixel(600, 10), scenePixel);
  EXPECT_EQ(headless::FlippedPixel(600, 30), 0u);
  EXPECT_EQ(headless::FlippedPixel(40, 30), scenePixel);

  // The stage starts under the closed wipe, which opens over the first frames of play.
  ASSERT_TRUE(h.RunUntil([] { return Scenes.CurrentScene == SceneArcade; }, 30));
  headless::ClearCallLog();
  ASSERT_TRUE(h.RunFrame());
  ASSERT_EQ(Scenes.ScreenWipe.opening, 1);
  const std::vector<platform::LoggedCall> drawn = FrameDrawing();
  ExpectBarsDrawnLast(drawn, Scenes.ScreenWipe.position);
  // The stage's background came first of all.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front().function, "DrawGraph");
  EXPECT_EQ(fs::path(drawn.front().file).filename(), "blue_back.jpg");
}

// ---------------------------------------------------------------------------------------------
// From the title into play, and its replay

TEST(ProgramLoopTest, KeysAloneLeadFromTheTitleIntoStageZeroAndAReplayEndsTheSame) {
  ProgramHarness h;
  ASSERT_EQ(h.Start(), 0);
  ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));

  // Stage 0 started from its table, with both players at the stage's start and its music loaded.
  const StageTable* table = FindStageTable(0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(std::memcmp(Stage.StageMap, table->cells, sizeof(Stage.StageMap)), 0);
  EXPECT_EQ(Players.PlayerSlots[0].x, 350.0f);
  EXPECT_EQ(Players.PlayerSlots[0].hp, 150.0f);
  EXPECT_GT(Assets.StageBgm, 0);
  EXPECT_EQ(headless::RandMismatches().size(), 0u);

  // RunGameplay runs once per pass: the background-effect cooldown falls by one each time.
  const int32_t cooldown = Gameplay.BackEffectCooldown;
  ASSERT_TRUE(h.RunFrames(10));
  EXPECT_EQ(Gameplay.BackEffectCooldown, cooldown - 10);

  // Escape (the start binding) reaches play through the loop: it pauses, and again resumes.
  h.PressFor(platform::KEY_ESCAPE, 1);
  EXPECT_EQ(Gameplay.Paused, 1);
  ASSERT_TRUE(h.RunFrames(5));
  h.PressFor(platform::KEY_ESCAPE, 1);
  EXPECT_EQ(Gameplay.Paused, 0);
  // Released for a frame and then held on, it pauses once.
  ASSERT_TRUE(h.RunFrame());
  h.PressFor(platform::KEY_ESCAPE, 3);
  EXPECT_EQ(Gameplay.Paused, 1);
  ASSERT_TRUE(h.RunFrames(20));
  EXPECT_EQ(Gameplay.Paused, 1);
  EXPECT_EQ(Scenes.CurrentScene, SceneArcade);

  const std::string digest = h.StateDigest();
  const InputRecording recording = h.Recording();
  EXPECT_EQ(recording.frames.size(), static_cast<size_t>(h.Frame()));

  ProgramHarness replay;
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(replay.StateDigest(), digest);
  EXPECT_EQ(replay.Frame(), static_cast<int>(recording.frames.size()));
}

TEST(ProgramLoopTest, TheDigestTellsRunsWithOtherInputOrOtherRandomNumbersApart) {
  InputRecording recording;
  std::string digest;
  {
    ProgramHarness h;
    h.SeedRand(7);
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));
    h.PressFor(platform::KEY_ESCAPE, 1);
    ASSERT_TRUE(h.RunFrames(30));
    ASSERT_EQ(Gameplay.Paused, 1);
    digest = h.StateDigest();
    recording = h.Recording();
  }
  EXPECT_EQ(recording.randSeed, 7u);
  {
    ProgramHarness same;
    ASSERT_TRUE(same.Replay(recording));
    EXPECT_EQ(same.StateDigest(), digest);
  }
  {
    // Without the press of Escape in play, the stage is not paused.
    InputRecording unpaused = recording;
    const size_t pressFrame = unpaused.frames.size() - 31;  // the frame Escape was held in
    ASSERT_TRUE(unpaused.frames[pressFrame].keys.test(platform::KEY_ESCAPE));
    unpaused.frames[pressFrame].keys.reset(platform::KEY_ESCAPE);
    ProgramHarness other;
    ASSERT_TRUE(other.Replay(unpaused));
    const std::string changed = other.StateDigest();
    EXPECT_NE(changed, digest);
    EXPECT_EQ(Gameplay.Paused, 0);
  }
  {
    // Another seed: the title snow fell elsewhere.
    InputRecording reseeded = recording;
    reseeded.randSeed = 8;
    ProgramHarness other;
    ASSERT_TRUE(other.Replay(reseeded));
    EXPECT_NE(other.StateDigest(), digest);
  }
}

TEST(ProgramLoopTest, EveryRandomDrawCanBeScripted) {
  ProgramHarness h;
  // The title's first frame places its three snow emitters: x from GetRand(640), y from
  // GetRand(2000) - 3000 each.
  h.ScriptRand({{640, 5}, {2000, 100}, {640, 6}, {2000, 200}, {640, 7}, {2000, 300}});
  ASSERT_EQ(h.Start(), 0);
  ASSERT_TRUE(h.RunFrame());
  EXPECT_EQ(headless::RandMismatches().size(), 0u);
  // Each emitter then drifted by its first snow step, drawn from the generator.
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  const int placedX[3] = {5, 6, 7};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(Menu.TitleEmitters[i].x, placedX[i] - 30) << i;
    EXPECT_LE(Menu.TitleEmitters[i].x, placedX[i] + 30) << i;
  }
  EXPECT_EQ(h.Recording().randScript.size(), 6u);
}

TEST(ProgramLoopTest, PadButtonsReachTheGameAndAreReplayed) {
  InputRecording recording;
  {
    ProgramHarness h;
    ASSERT_EQ(h.Start(), 0);
    ASSERT_TRUE(h.RunFrame());
    h.HoldPadButton(1, 2);  // button 2 is the menus' confirm
    ASSERT_TRUE(h.RunFrame());
    h.ReleasePadButton(1, 2);
    EXPECT_EQ(Scenes.CurrentScene, SceneMenu);
    // Once the menu's background has faded, down on the pad moves the cursor from ARCADE.
    ASSERT_TRUE(h.RunFrames(15));
    h.HoldPadDirections(1, PAD_INPUT_DOWN);
    ASSERT_TRUE(h.RunFrame());
    h.HoldPadDirections(1, 0);
    EXPECT_EQ(Menu.MenuCursor, 1);
    ASSERT_TRUE(h.RunFrame());
    recording = h.Recording();
  }
  ASSERT_EQ(recording.frames.size(), 19u);
  ASSERT_EQ(recording.frames[1].pads.size(), 1u);
  EXPECT_EQ(recording.frames[1].pads[0].buttons, 0x2u);
  EXPECT_EQ(recording.frames[17].pads[0].directions, static_cast<uint32_t>(PAD_INPUT_DOWN));
  ProgramHarness replay;
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(Scenes.CurrentScene, SceneMenu);
  EXPECT_EQ(Menu.MenuCursor, 1);
}

TEST(ProgramLoopTest, KeysHeldAndReleasedAtGivenFrames) {
  ProgramHarness h;
  ASSERT_EQ(h.Start(), 0);
  int sceneBeforePassFour = -1;
  h.HoldAt(3, KEY_X);
  h.At(4, [&] { sceneBeforePassFour = Scenes.CurrentScene; });
  h.ReleaseAt(4, KEY_X);
  ASSERT_TRUE(h.RunFrames(6));
  const InputRecording& recording = h.Recording();
  ASSERT_EQ(recording.frames.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(recording.frames[i].keys.test(KEY_X), i == 2) << "pass " << i + 1;
  // The title was left in pass 3, with X held.
  EXPECT_EQ(sceneBeforePassFour, SceneMenu);
  EXPECT_EQ(Scenes.CurrentScene, SceneMenu);
}

TEST(ProgramLoopTest, AHarnessThatIsNoLongerLiveRefusesToReadState) {
  ProgramHarness first;
  ASSERT_EQ(first.Start(), 0);
  ProgramHarness second;
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    EXPECT_EQ(first.StateDigest(), "not live");
    EXPECT_FALSE(first.RunFrame());
  }
  EXPECT_EQ(failures.size(), 2);
}

// ---------------------------------------------------------------------------------------------
// Where the data is found

TEST(ProgramLoopTest, StartedFromItsOwnFolderTheProgramFindsItsStageMusicInDataDat) {
  // Only a packed data.dat beside the program: the start-up loads and the stage music, looked
  // for once the current directory is the program's folder, come from the same archive.
  ProgramHarness h(/*withDataTree=*/false);
  testdata::WriteGameDataTree("packing");
  std::string error;
  ASSERT_TRUE(testdata::PackFolder("packing/data", "data.dat", testdata::ArchiveOptions{}, &error)) << error;
  fs::remove_all("packing");
  ASSERT_FALSE(fs::exists("data"));
  ASSERT_EQ(h.Start(), 0);
  EXPECT_GT(Assets.PictureHandles[PicTitle], 0);
  ASSERT_NO_FATAL_FAILURE(PlayIntoStageZero(h));
  EXPECT_GT(Assets.StageBgm, 0);
  bool loaded = false;
  for (const platform::LoggedCall& call : headless::CallLog()) {
    if (call.function == "LoadSoundMem" && call.text == "data/bgm/Stage0.mp3") loaded = true;
  }
  EXPECT_TRUE(loaded);
}

// ---------------------------------------------------------------------------------------------
// save.ini in the stage-clear and player-down sequences

// The writes that reach save.ini in a folder, as the folder sees them: a file renamed onto
// save.ini (a replacement), or save.ini written to and closed (a rewrite in place).
class SaveIniWrites {
 public:
  explicit SaveIniWrites(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0) << folder;
  }
  ~SaveIniWrites() { close(fd_); }
  SaveIniWrites(const SaveIniWrites&) = delete;
  SaveIniWrites& operator=(const SaveIniWrites&) = delete;
  // The writes since the last call.
  int Take() {
    int writes = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof(buffer))) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name) == "save.ini") ++writes;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return writes;
  }

 private:
  int fd_;
};

std::string RecordText() { return std::string(reinterpret_cast<const char*>(&SaveData), sizeof(SaveData)); }

TEST(ProgramLoopTest, TheSequencesWriteSaveIniOnlyWhenItDoesNotHoldTheRecord) {
  struct Case {
    const char* name;
    uint8_t ProgressionState::*sequence;
    bool changeBeforeExit;
  };
  const Case cases[] = {{"stage clear", &ProgressionState::StageCleared, true},
                        {"player down", &ProgressionState::PlayerDown, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramHarness h;
    ASSERT_NO_FATAL_FAILURE(StartWithBestScoreAndPlayIntoStageZero(h, 1234));
    const std::string path = h.SaveFilePath();
    SaveIniWrites writes(h.Folder());
    // Frames of the sequence, and the writes they make.
    auto frames = [&h, &writes](int count) {
      EXPECT_TRUE(h.RunFrames(count));
      return writes.Take();
    };

    // The sequence starts with save.ini deleted: its first frame writes it, the next ones, with
    // the record as it was, write nothing.
    fs::remove(path);
    ASSERT_EQ(writes.Take(), 0);
    Progression.*c.sequence = 1;
    EXPECT_EQ(frames(1), 1);
    EXPECT_EQ(testdata::ReadText(path), RecordText());
    EXPECT_EQ(frames(20), 0);

    // A change of the record reaches the file at the next frame, once.
    SaveData.totalDamage += 5000;
    EXPECT_EQ(frames(1), 1);
    EXPECT_EQ(testdata::ReadText(path), RecordText());
    EXPECT_EQ(frames(5), 0);

    // save.ini changed behind the program's back is written again at the next frame.
    struct Meddling {
      const char* name;
      std::function<void()> meddle;
    };
    const Meddling meddlings[] = {
        {"deleted by the player", [&] { fs::remove(path); }},
        {"replaced by the other program sharing the folder",
         [] {
           std::fflush(nullptr);
           const pid_t other = fork();
           if (other == 0) {
             SaveData.bestArcade1P = 99999;
             ::WriteSaveFile();
             _exit(0);
           }
           int status = 0;
           EXPECT_EQ(waitpid(other, &status, 0), other);
         }},
        {"rewritten in place with as many bytes",
         [&] {
           std::string other = RecordText();
           other[0] ^= 0x55;
           FILE* file = std::fopen(path.c_str(), "r+b");
           ASSERT_NE(file, nullptr);
           EXPECT_EQ(std::fwrite(other.data(), 1, other.size(), file), other.size());
           std::fclose(file);
         }},
        // The edges of holding the record: its last byte, and a byte after it.
        {"its last byte changed",
         [&] {
           std::string other = RecordText();
           other.back() ^= 0x55;
           ASSERT_TRUE(testdata::WriteFile(path, std::vector<uint8_t>(other.begin(), other.end())));
         }},
        {"a byte added after the record",
         [&] {
           const std::string longer = RecordText() + '\0';
           ASSERT_TRUE(testdata::WriteFile(path, std::vector<uint8_t>(longer.begin(), longer.end())));
         }},
    };
    for (const Meddling& m : meddlings) {
      SCOPED_TRACE(m.name);
      m.meddle();
      ASSERT_NE(testdata::ReadText(path), RecordText());
      writes.Take();
      EXPECT_EQ(frames(1), 1);
      EXPECT_EQ(testdata::ReadText(path), RecordText());
      EXPECT_EQ(frames(3), 0);
    }

    // The exit writes the record when the file does not hold it.
    if (c.changeBeforeExit) SaveData.bestArcade1P = 4321;
    h.Close();
    EXPECT_FALSE(h.RunFrame());
    EXPECT_EQ(h.End(), 0);
    EXPECT_EQ(writes.Take(), c.changeBeforeExit ? 1 : 0);
    EXPECT_EQ(testdata::ReadText(path), RecordText());
    EXPECT_EQ(SaveFileRecord(path).bestArcade1P, c.changeBeforeExit ? 4321 : 1234);
  }
}

// ---------------------------------------------------------------------------------------------
// The exit

TEST(ProgramLoopTest, ClosingTheWindowDuringTheStageClearKeepsTheRaisedBestScore) {
  ProgramHarness h;
  ASSERT_NO_FATAL_FAILURE(StartWithBestScoreAndPlayIntoStageZero(h, 1234));

  // The stage is cleared with a score above the best; the sequence raises the best when its
  // wipe starts, after that frame's write of save.ini.
  Progression.StageCleared = 1;
  Progression.RunScore = 5000;
  ASSERT_TRUE(h.RunFrame());
  EXPECT_EQ(SaveFileRecord(h.SaveFilePath()).bestArcade1P, 1234);
  ASSERT_TRUE(h.RunUntil([] { return SaveData.bestArcade1P == 5000; }, 200));
  EXPECT_EQ(Scenes.ScreenWipe.closing, 1);
  EXPECT_EQ(SaveFileRecord(h.SaveFilePath()).bestArcade1P, 1234);

  // The window is closed before the next frame: the loop ends at once and the exit writes the
  // record as it stands.
  h.Close();
  EXPECT_FALSE(h.RunFrame());
  EXPECT_EQ(h.End(), 0);
  const SaveRecord after = SaveFileRecord(h.SaveFilePath());
  EXPECT_EQ(after.bestArcade1P, 5000);
  EXPECT_EQ(after.keyBindings.attack, 0x20);
}

// ---------------------------------------------------------------------------------------------
// The play fixture starts its stages through SetupStage

class PlayFixtureTest : public PlayTest {};

TEST_F(PlayFixtureTest, StagesStartThroughSetupStageOnTheirOwnTableOrOneTheTestGives) {
  // The fixture's stage 1 as SetupStage left it: its table, the players at its start, the wipe open.
  EXPECT_EQ(std::memcmp(Stage.StageMap, FindStageTable(1)->cells, sizeof(Stage.StageMap)), 0);
  EXPECT_EQ(Players.PlayerSlots[0].x, 350.0f);
  EXPECT_EQ(Players.PlayerSlots[1].x, 300.0f);
  EXPECT_EQ(Gameplay.StageLogoAlpha, 1);
  EXPECT_EQ(Scenes.ScreenWipe.position, 0);

  ASSERT_EQ(FindStageTable(99)->cells[3 * kArenaColumns + 9], 888);  // the shipped arena's wave cell
  std::vector<int32_t> cells(kMapRows * kArenaColumns, CellEmpty);
  for (int column = 0; column < kArenaColumns; ++column) cells[13 * kArenaColumns + column] = CellStageBlock;
  const StageTable table{99, kArenaColumns, cells.data()};
  StartStage(SceneSurvival, 99, &table);
  EXPECT_EQ(Stage.StageMap[13][0], CellStageBlock);
  EXPECT_EQ(Stage.StageMap[13][29], CellStageBlock);
  EXPECT_EQ(Stage.StageMap[3][9], CellEmpty);
  EXPECT_EQ(FindStageTable(99), &table);
  EXPECT_EQ(Players.PlayerSlots[0].x, 150.0f);  // SURVIVAL's start
}

}  // namespace
