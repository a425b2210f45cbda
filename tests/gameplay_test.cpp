// One frame of play: its order, the background, background effects, pause and quit, the HUD,
// the hand-over to the sequences, the cut-in band and the stage logo.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/assets.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/music.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/save.h"

namespace {

// Fixture for one-frame gameplay checks. Each test sets the shared globals (Gameplay, Stage,
// Scenes, Effects, Players, Progression), runs RunGameplay a frame at a time and then reads those
// globals or the headless call log.
class GameplayTest : public PlayTest {
 protected:
  // Both characters alive at full HP, as a stage start leaves them, so that the status step does
  // not end the stage.
  void SetUp() override {
    // The base setup runs first, so it cannot overwrite the HP written below.
    PlayTest::SetUp();
    // A chained assignment puts 150 in both fields of every slot, whether or not a second player
    // is playing.
    for (Player& record : Players.PlayerSlots) record.maxHp = record.hpBar = 150.0f;
  }

  // Runs count frames back to back with no input change between them; a count of zero or less runs
  // none.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) RunGameplay();
  }
  // The scene a stage is played in.
  static int SceneOf(int stageId) {
    if (stageId == StageSurvival) return SceneSurvival;
    return stageId >= StageDarkFirst ? SceneDarkMode : SceneArcade;
  }
};

const std::string kMan = "\x96\x9C";  // 万
const std::string kOku = "\x89\xAD";  // 億

// ---------------------------------------------------------------------------------------------
// Order and background

TEST_F(GameplayTest, AFrameDrawsItsStepsInTheirFixedOrder) {
  // Drops what the fixture's setup logged; each case clears the log again just before its checked
  // frame.
  headless::ClearCallLog();
  struct Case {
    int scene;
    int stageId;
    std::vector<std::pair<std::string, std::string>> order;
  };
  // Each scene is checked over one frame. The damage number "50" is only in the DARK MODE list,
  // because the HUD test finds exactly the two score texts among an arcade frame's
  // DrawFormatString calls. The HUD text comes after pause.png in both orders.
  const std::vector<Case> cases = {
      {SceneDarkMode,
       100,
       {{"DrawGraph", "black_back.jpg"},
        {"DrawRectExtendGraph", "back_effect.png"},
        {"DrawRectGraph", "effect.png"},
        {"DrawFormatString", "50"},
        {"DrawGraph", "pause.png"},
        {"DrawFormatString", "Dark Power : 0"},
        {"DrawGraph", "Game_Clear.png"},
        {"DrawRectGraph", "Apil_Cut.png"},
        {"DrawGraph", "StageEx.png"}}},
      {SceneArcade,
       1,
       {{"DrawGraph", "blue_back.jpg"},
        {"DrawRectExtendGraph", "back_effect.png"},
        {"DrawRectGraph", "effect.png"},
        {"DrawGraph", "pause.png"},
        {"DrawFormatString", "Score : 000123"},
        {"DrawFormatString", "High Score : 000000"},
        {"DrawGraph", "Game_Clear.png"},
        {"DrawRectGraph", "Apil_Cut.png"},
        {"DrawGraph", "Stage1.png"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageId);
    // Frees the previous case's pool records, which would otherwise be drawn too and break the
    // one-draw-per-step count below.
    ResetEffectState();
    StartStage(c.scene, c.stageId);
    // One live back effect, so back_effect.png is drawn once.
    Effects.BackEffects[0] = BackEffect{1, 100.0f, 50.0f, -0.2f, 350.0f, 0, 0};
    // One live particle, which gives the single effect.png draw.
    Effects.Particles[0] = Particle{1, 10000, 10000, 0, 0, 0, 250, 0, 260, 350.0f};
    SpawnDamageNumber(50, 200, 200);
    // A total of zero is shown in full as "Dark Power : 0".
    SaveData.totalDamage = 0;
    // 123 is printed zero-padded to six digits: "Score : 000123".
    Progression.RunScore = 123;
    // Paused and cleared at once, so the pause picture and Game_Clear.png are both drawn in the
    // same frame.
    Gameplay.Paused = 1;
    Progression.StageCleared = 1;
    Players.PlayerSlots[0].character = CharacterApil;
    // A running cut-in timer on an Apil record draws the Apil_Cut.png band.
    Players.PlayerSlots[0].cutInTimer = 10;
    // Cleared after the setup, so the log holds only this case's frame.
    headless::ClearCallLog();
    RunGameplay();
    const auto draws = DrawCalls();
    EXPECT_TRUE(AppearInOrder(draws, c.order));
    // The full draw list goes into the trace, so a failure shows what was drawn and in which
    // order.
    std::string seen;
    for (const PlayCall& d : draws) seen += d.function + " " + d.what + "\n";
    SCOPED_TRACE(seen);
    // Each step draws once: nothing of the list is drawn twice.
    for (const auto& [function, what] : c.order) {
      int count = 0;
      // The bool adds as 0 or 1, counting exact matches of both function and file.
      for (const PlayCall& d : draws) count += d.function == function && d.what == what;
      EXPECT_EQ(count, 1) << function << " " << what;
    }
  }
}

// One row of the background table, shared by the darkening test and the drawing test.
struct BackgroundCase {
  int stageId;
  const char* file;  // nullptr: no background
  // True for backgrounds drawn with alpha blending, which are the ones a boss battle darkens.
  bool blended;
};
// blue_back.jpg is blended on stages 0, 1 and 10 but drawn opaque on 3 and 99. Stages 7 and 11
// draw no background at all.
const BackgroundCase kBackgrounds[] = {
    {0, "blue_back.jpg", true},    {1, "blue_back.jpg", true},   {10, "blue_back.jpg", true},
    {2, "cave_back.jpg", true},    {3, "blue_back.jpg", false},  {99, "blue_back.jpg", false},
    {4, "dark_back.jpg", false},   {5, "dark_back.jpg", false},  {6, "dark_back.jpg", false},
    {100, "black_back.jpg", true}, {113, "black_back.jpg", true}, {120, "black_back.jpg", true},
    {7, nullptr, false},           {11, nullptr, false},
};

TEST_F(GameplayTest, ABossBattleDarkensOnlyTheBlendedBackgrounds) {
  for (const BackgroundCase& c : kBackgrounds) {
    SCOPED_TRACE(c.stageId);
    StartStage(SceneOf(c.stageId), c.stageId);
    Frames(10);
    // Ten frames without a boss battle leave the alpha at the full 255.
    EXPECT_EQ(Gameplay.BackgroundAlpha, 255);
    MapCells.BossBattle = 1;
    Frames(51);
    // The alpha falls by 3 per frame: 255 − 3 × 51 = 102.
    EXPECT_EQ(Gameplay.BackgroundAlpha, c.blended ? 102 : 255);
    Frames(1);
    // 102 − 3 = 99 is the lowest value, and the 30 frames that follow leave it there.
    EXPECT_EQ(Gameplay.BackgroundAlpha, c.blended ? 99 : 255);
    Frames(30);
    EXPECT_EQ(Gameplay.BackgroundAlpha, c.blended ? 99 : 255);
  }
}

TEST_F(GameplayTest, TheBackgroundFollowsTheStageTable) {
  headless::ClearCallLog();
  for (const BackgroundCase& c : kBackgrounds) {
    SCOPED_TRACE(c.stageId);
    StartStage(SceneOf(c.stageId), c.stageId);
    // The boss battle is on from the checked frame itself, so a blended background is drawn at 255
    // − 3 = 252.
    MapCells.BossBattle = 1;
    headless::ClearCallLog();
    RunGameplay();
    const auto draws = DrawCalls();
    if (c.file == nullptr) {
      // Stages without a background draw no picture whose name contains "_back.jpg".
      for (const PlayCall& d : draws) EXPECT_EQ(d.what.find("_back.jpg"), std::string::npos);
      continue;
    }
    // Stops the case before draws[0] is read from an empty list.
    ASSERT_FALSE(draws.empty());
    // The background is the frame's first draw, placed at the origin with DrawGraph's transparency
    // flag off.
    EXPECT_EQ(draws[0].function, "DrawGraph");
    EXPECT_EQ(draws[0].what, c.file);
    EXPECT_EQ(draws[0].args[0], 0);
    EXPECT_EQ(draws[0].args[1], 0);
    EXPECT_EQ(draws[0].args[3], FALSE);
    // Unblended backgrounds are drawn with NOBLEND, so their blend parameter is not checked.
    EXPECT_EQ(draws[0].blendMode, c.blended ? BLENDMODE_ALPHA : BLENDMODE_NOBLEND);
    if (c.blended) {
      EXPECT_EQ(draws[0].blendParam, 252);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Background effects

int LiveBackEffects() {
  // Counts records whose active flag is nonzero, wherever they sit in the pool.
  int live = 0;
  for (const BackEffect& e : Effects.BackEffects) live += e.active != 0;
  return live;
}

TEST_F(GameplayTest, BackEffectsSpawnAsTheCameraMovesOnAtLeastSeventyFramesApart) {
  Player& p1 = Players.PlayerSlots[0];
  // The cooldown has already run out and the last spawn was at camera 350, so a spawn needs a
  // camera beyond 350 + 200 = 550.
  Gameplay.BackEffectCooldown = 0;
  Gameplay.LastBackEffectCameraX = 350.0f;
  p1.x = 550.0f;  // the camera follows P1: not beyond 350 + 200
  RunGameplay();
  EXPECT_EQ(LiveBackEffects(), 0);
  // The cooldown counts down even on frames that spawn nothing: 0 becomes -1.
  EXPECT_EQ(Gameplay.BackEffectCooldown, -1);

  // 550.5 > 550, so the distance test now passes.
  p1.x = 550.5f;
  // Scripts the three random draws by range: 77 out of 200 for the height, then 3 out of 20 and 4
  // out of 50 for the two shrink values.
  headless::ScriptRand({{200, 77}, {20, 3}, {50, 4}});
  RunGameplay();
  // No draw was requested with a different range or in a different order than scripted.
  EXPECT_TRUE(headless::RandMismatches().empty());
  ASSERT_EQ(LiveBackEffects(), 1);
  EXPECT_EQ(Gameplay.LastBackEffectCameraX, 550.5f);
  EXPECT_EQ(Gameplay.BackEffectY, 77);
  // 69 after the spawn frame; the loop below finds the second spawn on its 70th frame.
  EXPECT_EQ(Gameplay.BackEffectCooldown, 69);
  // Spawned at trunc(550.5) + 600, and moved once by the same frame's step that follows.
  EXPECT_EQ(Effects.BackEffects[0].x, 1150.0f - 0.2f);
  EXPECT_EQ(Effects.BackEffects[0].y, 77.0f);
  EXPECT_EQ(Effects.BackEffects[0].shrinkX, 3);
  EXPECT_EQ(Effects.BackEffects[0].shrinkY, 4);

  // The camera runs far ahead every frame; the next spawn waits for the cooldown.
  int frame = 0;
  // The camera moves 500 each frame, so distance never holds the next spawn back. The cap of 200
  // ends the loop if nothing spawns.
  while (LiveBackEffects() == 1 && frame < 200) {
    p1.x += 500.0f;
    RunGameplay();
    ++frame;
  }
  // Seventy frames pass between spawns, even though the camera was far enough ahead right after
  // the first.
  EXPECT_EQ(frame, 70);
  EXPECT_EQ(LiveBackEffects(), 2);
}

TEST_F(GameplayTest, ABackEffectFromACameraBeyondIntsRangeSpawnsAtTheRangesEnd) {
  // Only a camera set from outside can lie so far: a boss battle keeps it where it was put.
  MapCells.BossBattle = 1;
  // 3.0e9 is above 2147483647, the largest int32, so trunc(camera) + 600 lies beyond int range.
  CameraX = 3.0e9f;
  Gameplay.BackEffectCooldown = 0;
  // The last spawn was at 0, so the distance test passes at once.
  Gameplay.LastBackEffectCameraX = 0.0f;
  RunGameplay();
  ASSERT_EQ(LiveBackEffects(), 1);
  // Near 2^31, float values are 256 apart, so the same frame's −0.2 move leaves x exactly at the
  // clamped value.
  EXPECT_EQ(Effects.BackEffects[0].x, static_cast<float>(std::numeric_limits<int32_t>::max()));
}

TEST_F(GameplayTest, BackEffectsSpawnOnStagesOneThreeFourAndFiveOnly) {
  for (int stageId : {0, 1, 2, 3, 4, 5, 6, 10, 99, 100, 119}) {
    SCOPED_TRACE(stageId);
    // Pools are freed between cases, so a back effect from an earlier stage is not counted.
    ResetEffectState();
    StartStage(SceneOf(stageId), stageId);
    Gameplay.BackEffectCooldown = 3;
    // Puts the camera far past the last spawn point, so only the stage and the cooldown decide.
    Players.PlayerSlots[0].x = 5000.0f;  // the camera follows P1
    Frames(2);
    // 3 − 2 = 1 on every stage, whether it spawns or not.
    EXPECT_EQ(Gameplay.BackEffectCooldown, 1);  // counted down on every stage
    Frames(2);
    // Two more frames run the cooldown out; after that, only these four stages hold one live back
    // effect.
    const bool spawns = stageId == 1 || stageId == 3 || stageId == 4 || stageId == 5;
    EXPECT_EQ(LiveBackEffects(), spawns ? 1 : 0);
  }
}

TEST_F(GameplayTest, CountersWithoutEndStopInsteadOfOverflowing) {
  // DARK MODE stages never spawn back effects and show their logo every frame.
  StartStage(SceneDarkMode, 104);
  // One above int32's minimum, so three frames of counting down would reach past it unless the
  // count stops.
  Gameplay.BackEffectCooldown = std::numeric_limits<int32_t>::min() + 1;
  // Two above the minimum, while the fade takes 5 per frame, so a single frame would already go
  // past it.
  Gameplay.StageLogoAlpha = std::numeric_limits<int32_t>::min() + 2;
  Gameplay.StageLogoHold = 91;
  Gameplay.StageLogoFading = 1;
  Frames(3);
  EXPECT_LT(Gameplay.BackEffectCooldown, -1000000);
  EXPECT_LT(Gameplay.StageLogoAlpha, -1000000);
  // The hold count does not move once fading has begun.
  EXPECT_EQ(Gameplay.StageLogoHold, 91);

  // A long-running DARK MODE stage: the logo keeps fading below zero but stays a plain negative.
  StartStage(SceneDarkMode, 104);
  Frames(300);
  // The fade starts at frame 120 and takes 5 per frame from 233: 233 − 5 × 181 = −672 after 300
  // frames.
  EXPECT_EQ(Gameplay.StageLogoAlpha, 233 - 5 * (300 - 119));
}

// ---------------------------------------------------------------------------------------------
// Pause and quit

TEST_F(GameplayTest, StartPausesOncePerPress) {
  // Held from the first frame: the press pauses the game and sets the latch.
  HoldKey(platform::KEY_ESCAPE, true);
  RunGameplay();
  EXPECT_EQ(Gameplay.Paused, 1);
  EXPECT_EQ(Gameplay.PauseLatch, 1);
  // Holding keeps the latch set, so twenty more frames do not toggle the pause.
  Frames(20);
  EXPECT_EQ(Gameplay.Paused, 1);
  HoldKey(platform::KEY_ESCAPE, false);
  // Releasing drops the latch but keeps the pause.
  RunGameplay();
  EXPECT_EQ(Gameplay.PauseLatch, 0);
  EXPECT_EQ(Gameplay.Paused, 1);
  HoldKey(platform::KEY_ESCAPE, true);
  // A fresh press with the latch down unpauses.
  RunGameplay();
  EXPECT_EQ(Gameplay.Paused, 0);
}

TEST_F(GameplayTest, StartIsIgnoredDuringTheSequencesAndTheWipe) {
  struct Case {
    const char* name;
    // Points at the global whose nonzero value blocks Start in that case.
    uint8_t* flag;
  };
  const Case cases[] = {{"stage clear", &Progression.StageCleared},
                        {"player down", &Progression.PlayerDown},
                        {"wipe closing", &Scenes.ScreenWipe.closing},
                        {"wipe opening", &Scenes.ScreenWipe.opening}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStage(SceneArcade, 1);
    // A default wipe state clears any wipe left by the previous case before the one flag is set.
    Scenes.ScreenWipe = ScreenWipeState{};
    Gameplay.Paused = 0;
    Gameplay.PauseLatch = 1;  // pressed before: the latch is dropped while the press is ignored
    *c.flag = 1;
    HoldKey(platform::KEY_ESCAPE, true);
    Frames(3);
    // Three frames with Start held neither pause the game nor keep the old latch.
    EXPECT_EQ(Gameplay.Paused, 0);
    EXPECT_EQ(Gameplay.PauseLatch, 0);
    // Once it is over, the held key pauses at once: no release is needed.
    *c.flag = 0;
    // The covered flag and the shared timer are put back to rest too, so the checked frame runs
    // with nothing of the sequences left set.
    Scenes.ScreenWipe.covered = 0;
    Progression.ScreenTimer = 0;
    RunGameplay();
    // The latch was dropped while Start was blocked, so the still-held key counts as a new press.
    EXPECT_EQ(Gameplay.Paused, 1);
    HoldKey(platform::KEY_ESCAPE, false);
  }
}

TEST_F(GameplayTest, SelectWhilePausedQuitsToTheTitleBehindTheWipe) {
  // A nonzero score, so the final check shows it is not taken as a best.
  Progression.RunScore = 4000;
  HoldKey(platform::KEY_SPACE, true);
  RunGameplay();  // not paused: select does nothing
  EXPECT_EQ(Gameplay.QuitToTitle, 0);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 0);

  Gameplay.Paused = 1;
  RunGameplay();
  // The quit is only requested here: the wipe starts closing and the scene stays arcade.
  EXPECT_EQ(Gameplay.QuitToTitle, 1);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 1);
  EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
  HoldKey(platform::KEY_SPACE, false);

  // The wipe has covered the screen (17 frames later).
  Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680};
  // With closing 0, covered 1 and opening 0, the requested quit is carried out in this frame.
  RunGameplay();
  // Leaving for the title puts the stage id at 100 in every quit path tested here.
  EXPECT_EQ(Stage.StageId, 100);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
  EXPECT_EQ(Gameplay.Paused, 1);  // kept until the title is left
  EXPECT_EQ(SaveData.bestArcade1P, 0);  // a quit run's score is never a best score
}

TEST_F(GameplayTest, SelectWhilePausedUnderACoveredScreenLeavesAtOnce) {
  Gameplay.Paused = 1;
  Scenes.ScreenWipe = ScreenWipeState{0, 1, 1, 640};  // covered, opening at a stage start
  HoldKey(platform::KEY_SPACE, true);
  // With the screen already covered, the request and the leaving happen in one frame; there is no
  // closing wipe to wait for.
  RunGameplay();
  EXPECT_EQ(Gameplay.QuitToTitle, 1);
  EXPECT_EQ(Stage.StageId, 100);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);
}

TEST_F(GameplayTest, AQuitRequestedEarlierLeavesOnceTheScreenIsCovered) {
  Gameplay.QuitToTitle = 1;
  // The screen is uncovered, so the request waits and the scene stays arcade.
  RunGameplay();
  EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
  Scenes.ScreenWipe.covered = 1;
  RunGameplay();
  EXPECT_EQ(Stage.StageId, 100);
  EXPECT_EQ(Scenes.CurrentScene, SceneTitle);

  // A covered screen alone leaves nothing.
  StartStage(SceneArcade, 2);
  Scenes.ScreenWipe.covered = 1;
  RunGameplay();
  EXPECT_EQ(Stage.StageId, 2);
  EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
}

TEST_F(GameplayTest, PausingPlaysTheSelectSoundAndShowsThePausePicture) {
  headless::ClearCallLog();
  HoldKey(platform::KEY_ESCAPE, true);
  // Three frames with Escape held, of which only the first is a new press.
  Frames(3);
  const auto sounds = LoggedCalls({"PlaySoundMem"});
  int selects = 0;
  for (const PlayCall& s : sounds) {
    if (s.what == "Select.wav") {
      ++selects;
      // Played in the background (PLAYTYPE_BACK) from its start (top-position flag TRUE).
      EXPECT_EQ(s.args[1], PLAYTYPE_BACK);
      EXPECT_EQ(s.args[2], TRUE);
    }
  }
  // One select sound for one press, even though the key is held for three frames.
  EXPECT_EQ(selects, 1);
  int pauses = 0;
  for (const PlayCall& d : DrawCalls()) {
    if (d.what == "pause.png") {
      ++pauses;
      // Full screen at the origin with transparency on, using the loaded pause picture's handle.
      EXPECT_EQ(d.args, (std::vector<long long>{0, 0, Assets.PictureHandles[PicPause], TRUE}));
    }
  }
  // Drawn in each of the three paused frames.
  EXPECT_EQ(pauses, 3);
}

TEST_F(GameplayTest, TheMusicIsKeptPlayingOnlyWhileTheWipeRestsAndNoBossFights) {
  headless::ClearCallLog();
  struct Case {
    const char* name;
    uint8_t closing, opening, boss;
    bool kept;
  };
  const Case cases[] = {{"idle", 0, 0, 0, true},
                        {"wipe closing", 1, 0, 0, false},
                        {"wipe opening", 0, 1, 0, false},
                        {"boss battle", 0, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartStage(SceneDarkMode, 107);  // DARK MODE keeps ex_stage.mp3 looping
    Scenes.ScreenWipe = ScreenWipeState{c.closing, 0, c.opening, 0};
    MapCells.BossBattle = c.boss;
    // Stops all music after the stage start, so the only loop play counted is one the checked
    // frame makes.
    StopAllBgm();
    headless::ClearCallLog();
    RunGameplay();
    int loops = 0;
    for (const PlayCall& s : LoggedCalls({"PlaySoundMem"})) {
      loops += s.what == "ex_stage.mp3" && s.args[1] == PLAYTYPE_LOOP;
    }
    // A closing or opening wipe, or a boss battle, keeps the frame from starting the loop.
    EXPECT_EQ(loops, c.kept ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Pools

TEST_F(GameplayTest, DamageNumbersMoveInDarkModeOnlyAndEverythingHoldsWhilePaused) {
  // A stage start frees every pool, so the same records are played under each scene's step by
  // switching the scene alone.
  StartStage(SceneArcade, 2);
  // Spawns the text "10" at alpha 255.
  SpawnDamageNumber(10, 100, 100);
  SpawnHitParticle(ParticleSourcePop, 10, 10);
  Effects.BackEffects[0] = BackEffect{1, 100.0f, 0.0f, -0.2f, 350.0f, 0, 0};
  // Only the scene and stage id change between frames; the records stay as spawned.
  auto frameIn = [](int scene, int stageId) {
    Scenes.CurrentScene = scene;
    Stage.StageId = stageId;
    RunGameplay();
  };
  frameIn(SceneArcade, 2);
  // After one arcade frame and one survival frame, the damage number is still at 255 while the
  // particle has faded twice, to 248.
  frameIn(SceneSurvival, 99);
  EXPECT_EQ(Effects.DamageNumbers[0].alpha, 255);
  EXPECT_EQ(Effects.Particles[0].alpha, 248);
  frameIn(SceneDarkMode, 101);
  // The DARK MODE frame takes 3 off the number (255 → 252) and 1 off the particle (248 → 247).
  EXPECT_EQ(Effects.DamageNumbers[0].alpha, 252);
  EXPECT_EQ(Effects.Particles[0].alpha, 247);

  // Taken before pausing, to compare after five paused frames.
  const float x = Effects.BackEffects[0].x;
  Gameplay.Paused = 1;
  headless::ClearCallLog();
  Frames(5);
  EXPECT_EQ(Effects.DamageNumbers[0].alpha, 252);
  EXPECT_EQ(Effects.Particles[0].alpha, 247);
  EXPECT_EQ(Effects.BackEffects[0].x, x);

  // Frozen, but drawn in every paused frame, in the same place and with the same alpha.
  struct Drawn {
    const char* function;
    const char* what;
    int alpha;
  };
  // Expected alpha for each kind: the particle and the number at the values frozen above, and 190
  // for the back effect as drawn.
  for (const Drawn& d : {Drawn{"DrawRectExtendGraph", "back_effect.png", 190},
                         Drawn{"DrawRectGraph", "effect.png", 247}, Drawn{"DrawFormatString", "10", 252}}) {
    SCOPED_TRACE(d.what);
    std::vector<PlayCall> calls;
    for (const PlayCall& call : DrawCalls()) {
      if (call.function == d.function && call.what == d.what) calls.push_back(call);
    }
    // One call per paused frame; identical args show that each record sits still.
    ASSERT_EQ(calls.size(), 5u);
    for (const PlayCall& call : calls) {
      EXPECT_EQ(call.args, calls[0].args);
      EXPECT_EQ(call.blendMode, BLENDMODE_ALPHA);
      EXPECT_EQ(call.blendParam, d.alpha);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// HUD

TEST_F(GameplayTest, TheHudShowsScoreAndBestOfTheSceneAndPlayerCount) {
  headless::ClearCallLog();
  // Four distinct bests, so the value shown tells which one the scene and player count picked.
  SaveData.bestArcade1P = 4567;
  SaveData.bestArcade2P = 8910;
  SaveData.bestSurvival1P = 111;
  SaveData.bestSurvival2P = 222222;
  // 42 is below a million, so DARK MODE shows it in full.
  SaveData.totalDamage = 42;
  Progression.RunScore = 123;
  struct Case {
    int scene, stageId, players;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {SceneArcade, 2, 1, {"Score : 000123", "High Score : 004567"}},
      {SceneArcade, 2, 2, {"Score : 000123", "High Score : 008910"}},
      {SceneSurvival, 99, 1, {"Score : 000123", "High Score : 000111"}},
      {SceneSurvival, 99, 2, {"Score : 000123", "High Score : 222222"}},
      {SceneDarkMode, 102, 1, {"Dark Power : 42"}},
      {SceneDarkMode, 102, 2, {"Dark Power : 42"}},
  };
  for (const Case& c : cases) {
    // Scene times 10 plus player count gives a different trace for each row.
    SCOPED_TRACE(c.scene * 10 + c.players);
    StartStage(c.scene, c.stageId);
    // Set after the stage start, just before the frame that draws the HUD.
    Menu.PlayerCount = c.players;
    headless::ClearCallLog();
    RunGameplay();
    const auto texts = LoggedCalls({"DrawFormatString"});
    // Exactly the listed texts: DARK MODE draws no score, and arcade or survival draws no dark
    // power.
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].what, c.texts[i]);
      EXPECT_EQ(texts[i].args[2], static_cast<long long>(GetColor(255, 255, 255)));
    }
    if (c.scene == SceneDarkMode) {
      // DARK MODE's single line sits at (10, 460); otherwise the score is at (480, 6) and the best
      // at (270, 6).
      EXPECT_EQ(texts[0].args[0], 10);
      EXPECT_EQ(texts[0].args[1], 460);
    } else {
      EXPECT_EQ(texts[0].args[0], 480);
      EXPECT_EQ(texts[0].args[1], 6);
      EXPECT_EQ(texts[1].args[0], 270);
      EXPECT_EQ(texts[1].args[1], 6);
    }
  }
}

TEST_F(GameplayTest, DarkPowerIsShownInFullOrInUnitsOfManAndOku) {
  headless::ClearCallLog();
  struct Case {
    uint64_t total;
    std::string text;
  };
  // Below 1,000,000 the total is shown in full. Up to 99,999,999 it is shown in units of 10,000
  // (1,009,999 → 100). From 100,000,000 it is shown in units of 10^8 (99,999,999,999 → 999). The
  // uint64 maximum would give 184,467,440,737 units, so it stops at 2147483647.
  const Case cases[] = {
      {0, "Dark Power : 0"},
      {999999, "Dark Power : 999999"},
      {1000000, "Dark Power : 100 " + kMan},
      {1009999, "Dark Power : 100 " + kMan},
      {99999999, "Dark Power : 9999 " + kMan},
      {100000000, "Dark Power : 1 " + kOku},
      {99999999999ull, "Dark Power : 999 " + kOku},
      {std::numeric_limits<uint64_t>::max(), "Dark Power : 2147483647 " + kOku},
  };
  // One stage for all cases; each frame shows the total set just before it.
  StartStage(SceneDarkMode, 110);
  for (const Case& c : cases) {
    SaveData.totalDamage = c.total;
    headless::ClearCallLog();
    RunGameplay();
    const auto texts = LoggedCalls({"DrawFormatString"});
    // One text per frame, because DARK MODE draws no score lines.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].what, c.text) << c.total;
  }
}

// ---------------------------------------------------------------------------------------------
// Stage logo and cut-in band

TEST_F(GameplayTest, TheStageLogoRisesForTwentyNineFramesHoldsNinetyAndFadesInFortySeven) {
  for (int stageId : {1, 5, 100, 120}) {
    SCOPED_TRACE(stageId);
    StartStage(SceneOf(stageId), stageId);
    std::vector<int> alpha;
    // 171 frames, five past the end of the fade.
    for (int i = 0; i < 166 + 5; ++i) {
      RunGameplay();
      alpha.push_back(Gameplay.StageLogoAlpha);
    }
    // Starting from 1, the logo gains 8 per frame: 1 + 8 = 9 after frame one, and 1 + 8 × 28 = 225
    // after frame 28.
    EXPECT_EQ(alpha[0], 9);
    EXPECT_EQ(alpha[27], 225);
    EXPECT_EQ(alpha[28], 233);  // frame 29
    // Held at 233 for 90 frames.
    for (int frame = 29; frame <= 118; ++frame) EXPECT_EQ(alpha[frame], 233) << frame;
    EXPECT_EQ(alpha[119], 228);  // frame 120: the fade begins
    // 233 − 5 × 46 = 3.
    EXPECT_EQ(alpha[164], 3);    // frame 165
    EXPECT_EQ(alpha[165], -2);   // frame 166: 47 frames of fading, gone
    // Stages 1 to 5 stop there; DARK MODE stages go on every frame.
    const bool dark = stageId >= 100;
    // Five more frames in DARK MODE: 233 − 5 × 52 = −27.
    EXPECT_EQ(alpha[170], dark ? -27 : -2);
    // Both kinds end with the hold count at 91 and the fading flag set.
    EXPECT_EQ(Gameplay.StageLogoHold, 91);
    EXPECT_EQ(Gameplay.StageLogoFading, 1);
  }
}

TEST_F(GameplayTest, StagesZeroSixTenAndNinetyNineShowNoLogo) {
  for (int stageId : {0, 6, 10, 99}) {
    SCOPED_TRACE(stageId);
    StartStage(SceneOf(stageId), stageId);
    headless::ClearCallLog();
    Frames(40);
    // The alpha stays at its start value of 1, and the hold never counts.
    EXPECT_EQ(Gameplay.StageLogoAlpha, 1);
    EXPECT_EQ(Gameplay.StageLogoHold, 0);
    // No draw whose name contains "Stage", which covers Stage1.png to Stage5.png and StageEx.png.
    for (const PlayCall& d : DrawCalls()) EXPECT_EQ(d.what.find("Stage"), std::string::npos);
  }
}

TEST_F(GameplayTest, TheLogoOfEachStageIsDrawnWithItsAlpha) {
  headless::ClearCallLog();
  struct Case {
    int stageId;
    const char* file;
  };
  // Stages 1 to 5 each have their own logo; the DARK MODE stages here all use StageEx.png.
  for (const Case& c : {Case{1, "Stage1.png"}, Case{2, "Stage2.png"}, Case{3, "Stage3.png"},
                        Case{4, "Stage4.png"}, Case{5, "Stage5.png"}, Case{100, "StageEx.png"},
                        Case{116, "StageEx.png"}, Case{120, "StageEx.png"}}) {
    SCOPED_TRACE(c.stageId);
    StartStage(SceneOf(c.stageId), c.stageId);
    // Two frames before the checked one, so the checked frame draws at 1 + 8 × 3 = 25.
    Frames(2);
    headless::ClearCallLog();
    RunGameplay();
    const auto draws = DrawCalls();
    ASSERT_FALSE(draws.empty());
    // The logo is the frame's last draw.
    const PlayCall& logo = draws.back();
    EXPECT_EQ(logo.what, c.file);
    EXPECT_EQ(logo.args[3], TRUE);
    EXPECT_EQ(logo.blendMode, BLENDMODE_ALPHA);
    EXPECT_EQ(logo.blendParam, 25);
    const auto blends = LoggedCalls({"SetDrawBlendMode"});
    // The frame's last blend call resets to NOBLEND with parameter 0, so the blending does not
    // carry over to later draws.
    EXPECT_EQ(blends.back().args, (std::vector<long long>{BLENDMODE_NOBLEND, 0}));
  }
}

TEST_F(GameplayTest, TheCutInBandStepsThroughItsRowsAsTheTimerRunsDown) {
  headless::ClearCallLog();
  Player& p1 = Players.PlayerSlots[0];
  p1.character = CharacterApil;
  std::vector<long long> rows;
  // 51 frames, with the timer going from 49 down to -1 after each count-down.
  for (int timer = 49; timer >= -1; --timer) {
    p1.cutInTimer = timer + 1;  // the status step counts it down before the band is drawn
    headless::ClearCallLog();
    RunGameplay();
    for (const PlayCall& d : LoggedCalls({"DrawRectGraph"})) {
      if (d.what != "Apil_Cut.png") continue;
      // The band sits at (0, 200), 640 × 120, cut from column 0 of the sheet at the row's y,
      // transparent and not flipped.
      EXPECT_EQ(d.args, (std::vector<long long>{0, 200, 0, d.args[3], 640, 120,
                                               Assets.PictureHandles[PicApilCut], TRUE, FALSE}));
      // Row index from the source y: a timer of 49 gives 49 / 3 = 16, so y is 1920.
      rows.push_back(d.args[3] / 120);
      EXPECT_EQ(d.args[3] % 120, 0);
    }
  }
  std::vector<long long> expected;
  // Integer division gives three frames per row, with timers 0 to 2 showing row 0. A timer of -1
  // draws nothing, so there are 50 rows for 51 frames.
  for (int timer = 49; timer >= 0; --timer) expected.push_back(timer / 3);
  EXPECT_EQ(rows, expected);  // rows 16 down to 0, none at -1
}

TEST_F(GameplayTest, PlayerOneCarriesPlayerTwosCutInUnlessInASuperOfItsOwn) {
  Menu.PlayerCount = 2;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  // Each status step counts its record's timer down by 1 before the bands.
  p1.cutInTimer = -1;
  p2.cutInTimer = 30;
  RunGameplay();
  // P1's idle record took P2's 30 and then counted down to 29.
  EXPECT_EQ(p1.cutInTimer, 29);

  p1.superActive = 1;
  p1.cutInTimer = 40;
  p2.cutInTimer = 12;
  RunGameplay();
  // In its own super, P1 keeps its own timer (40 → 39) and does not take P2's 12.
  EXPECT_EQ(p1.cutInTimer, 39);

  // One player: P2's record is not read.
  Menu.PlayerCount = 1;
  p1.superActive = 0;
  RunGameplay();
  // With one player, P2 is ignored: 39 → 38.
  EXPECT_EQ(p1.cutInTimer, 38);
}

TEST_F(GameplayTest, PlayerOnesBandIsDrawnUnderPlayerTwos) {
  headless::ClearCallLog();
  Menu.PlayerCount = 2;
  Menu.P1Character = CharacterYome;
  Player& p1 = Players.PlayerSlots[0];
  Player& p2 = Players.PlayerSlots[1];
  p1.character = CharacterYome;
  p2.character = CharacterApil;
  p1.cutInTimer = -1;
  p2.cutInTimer = 30;
  RunGameplay();  // P2 starts a super: P1's record takes the timer (29 after the status step)
  p2.cutInTimer = 26;
  headless::ClearCallLog();
  RunGameplay();  // both count down: P1 28, P2 25
  std::vector<PlayCall> bands;
  for (const PlayCall& d : LoggedCalls({"DrawRectGraph"})) {
    if (d.what == "Yome_Cut.png" || d.what == "Apil_Cut.png") bands.push_back(d);
  }
  // Both bands are drawn this frame, P1's first.
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].what, "Yome_Cut.png");
  // 28 / 3 = 9 and 25 / 3 = 8, each times the 120-pixel row height.
  EXPECT_EQ(bands[0].args[3], 9 * 120);
  EXPECT_EQ(bands[1].what, "Apil_Cut.png");
  EXPECT_EQ(bands[1].args[3], 8 * 120);
}

// ---------------------------------------------------------------------------------------------
// Hand-over to the sequences

TEST_F(GameplayTest, TheLastClearOfAnArcadeRunStartsTheEnding) {
  struct Case {
    int stageId;
    uint8_t exEligible;
    int nextStage;
    int scene;
  };
  // Stage 6 without EX goes to the ending (next id 7), while stage 6 with EX goes on to 10.
  // Clearing 10 also goes to the ending (next id 11), and stage 3 simply goes on to 4.
  for (const Case& c : {Case{6, 0, 7, SceneEnding}, Case{10, 1, 11, SceneEnding},
                        Case{6, 1, 10, SceneArcade}, Case{3, 1, 4, SceneArcade}}) {
    SCOPED_TRACE(c.stageId);
    StartStage(SceneArcade, c.stageId);
    Progression.ExEligible = c.exEligible;
    Progression.StageCleared = 1;
    Scenes.EndingPage = 5;
    // Nonzero values, so the ending's reset can be seen.
    Scenes.EndingFrame = 123;
    // Cleared, so the check below shows the hand-over sets it back to 1.
    Assets.StageBgmLoaded = 0;
    RunGameplay();
    EXPECT_EQ(Scenes.CurrentScene, SceneArcade);  // the screen is not covered yet
    // The screen is covered, so the hand-over happens in the next frame.
    Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680};
    RunGameplay();
    EXPECT_EQ(Stage.StageId, c.nextStage);
    EXPECT_EQ(Scenes.CurrentScene, c.scene);
    EXPECT_EQ(Assets.StageBgmLoaded, 1);
    if (c.scene == SceneEnding) {
      // The ending starts from page 1, frame 0.
      EXPECT_EQ(Scenes.EndingPage, 1);
      EXPECT_EQ(Scenes.EndingFrame, 0);
    }
    // Put back to rest, so the next case's first frame does not run under a covered screen.
    Scenes.ScreenWipe = ScreenWipeState{};
  }
}

TEST_F(GameplayTest, TheEndingStartsWithItsMusic) {
  headless::ClearCallLog();
  StartStage(SceneArcade, 10);
  // Clearing stage 10 is one of the clears that start the ending.
  Progression.StageCleared = 1;
  Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680};
  headless::ClearCallLog();
  RunGameplay();
  ASSERT_EQ(Scenes.CurrentScene, SceneEnding);
  int plays = 0;
  for (const PlayCall& s : LoggedCalls({"PlaySoundMem"})) {
    if (s.what != "Apil.mp3") continue;
    ++plays;
    EXPECT_EQ(s.args[1], PLAYTYPE_BACK);
    EXPECT_EQ(s.args[2], TRUE);
  }
  // Played once, on the hand-over frame.
  EXPECT_EQ(plays, 1);
}

TEST_F(GameplayTest, BothSequencesRunInTheSameFrameClearFirst) {
  Progression.StageCleared = 1;
  Progression.PlayerDown = 1;
  Progression.ScreenTimer = 0;
  Frames(3);
  // 3 frames × 2 counts = 6.
  EXPECT_EQ(Progression.ScreenTimer, 6);  // both count the shared timer

  // The clear counts 99 up to 100, then the fall reaches 101, starts the wipe and resets the
  // timer. Were the fall first, the clear would count the reset timer up to 1.
  Progression.ScreenTimer = 99;
  RunGameplay();
  // The fall reached its end in this frame: the wipe closes and the timer is 0, not 1.
  EXPECT_EQ(Scenes.ScreenWipe.closing, 1);
  EXPECT_EQ(Progression.ScreenTimer, 0);
}

TEST_F(GameplayTest, AStartedStageEndsBothSequences) {
  // The clear starts the next stage: the player-down sequence of the same frame stops.
  StartStage(SceneArcade, 2);
  Progression.StageCleared = 1;
  Progression.PlayerDown = 1;
  // Mid-sequence timer, with a covered wipe below so the clear completes in this frame.
  Progression.ScreenTimer = 40;
  Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680};
  RunGameplay();
  // The clear moves stage 2 on to 3.
  EXPECT_EQ(Stage.StageId, 3);
  EXPECT_EQ(Progression.StageCleared, 0);
  EXPECT_EQ(Progression.PlayerDown, 0);
  // 40 + 1 from the clear's count; the stage start leaves it as it is, and the stopped fall adds
  // nothing.
  EXPECT_EQ(Progression.ScreenTimer, 41);
  // The new stage starts the wipe opening.
  EXPECT_EQ(Scenes.ScreenWipe.opening, 1);

  // A continue restarts the same stage.
  StartStage(SceneArcade, 4);
  Progression.PlayerDown = 1;
  Scenes.ScreenWipe = ScreenWipeState{0, 1, 0, 680};
  RunGameplay();
  // Stage 4 is started again.
  EXPECT_EQ(Stage.StageId, 4);
  EXPECT_EQ(Progression.PlayerDown, 0);
  EXPECT_EQ(Scenes.ScreenWipe.opening, 1);
}

}  // namespace
