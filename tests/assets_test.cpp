// Start-up loading and the music rules.
#include <iterator>
#include <set>

#include "app/assets.h"
#include "app/game_state.h"
#include "app/startup.h"
#include "call_log.h"
#include "front/scenes.h"
#include "game_fixture.h"
#include "platform/platform.h"
#include "play/music.h"
#include "play/stage.h"
#include "players/player.h"
#include "recording_table.h"

namespace {

using platform::LoggedCall;

// Inserts "_a" before the last dot, so "data/image/Title.png" becomes "data/image/Title_a.png",
// the companion file that each picture load opens right after its own file. Every path passed here
// has an extension, so a dot is found.
std::string WithAlphaSuffix(const std::string& path) {
  size_t dot = path.rfind('.');
  return path.substr(0, dot) + "_a" + path.substr(dot);
}

// LoadWithData is the set-up most tests share: write the data files, start the platform, then load
// everything. An ASSERT inside a helper returns only from that helper, so after a failed start-up
// LoadAll is skipped while the calling test goes on.
class AssetsTest : public GameTest {
 protected:
  void LoadWithData() {
    WriteDataTree();
    ASSERT_EQ(PlatformInit(), 0);
    LoadAll();
  }
};

// The load order, written out here rather than taken from the program's own path table, with the
// handle each file's load fills.
struct Load {
  // Index into Assets.PictureHandles or Assets.SoundHandles, depending on which table the row sits
  // in.
  int slot;
  // Path as the recorder sees it opened, and also what platform::HandleFile gives back for the
  // handle that the load stored.
  const char* path;
};

// Pictures in the exact order they must be opened. Rows are compared position by position, so
// swapping two rows fails the test. map.png appears twice, once for PicMap and once for
// PicMapSecond.
const Load kPictureLoads[] = {
    {PicTitle, "data/image/Title.png"},
    {PicTitleSelect, "data/image/Title_Select.png"},
    {PicGameClear, "data/image/Game_Clear.png"},
    {PicPause, "data/image/pause.png"},
    {PicBlueBack, "data/image/blue_back.jpg"},
    {PicBlackBack, "data/image/black_back.jpg"},
    {PicDarkBack, "data/image/dark_back.jpg"},
    {PicCaveBack, "data/image/cave_back.jpg"},
    {PicShiroBack, "data/image/shiro_back.jpg"},
    {PicTitleInfo, "data/image/title_info.png"},
    {PicMap, "data/image/map.png"},
    {PicBackEffect, "data/image/back_effect.png"},
    {PicBigMap, "data/image/big_map.png"},
    {PicApil, "data/image/apil.png"},
    {PicYome, "data/image/yome.png"},
    {PicPlayer2, "data/image/player2.png"},
    {PicItem, "data/image/item.png"},
    {PicHpSp, "data/image/hp_sp.png"},
    {PicEffect, "data/image/effect.png"},
    {PicMarkSign, "data/image/mark_sign.png"},
    {PicApilCut, "data/image/Apil_Cut.png"},
    {PicYomeCut, "data/image/Yome_Cut.png"},
    {PicEnemy, "data/image/enemy.png"},
    {PicEnemyDark, "data/image/enemy_dark.png"},
    {PicMapSecond, "data/image/map.png"},
    {PicMapDark, "data/image/map_dark.png"},
    {PicEnd1, "data/image/end/end1.jpg"},
    {PicEnd2, "data/image/end/end2.jpg"},
    {PicEnd3, "data/image/end/end3.jpg"},
    {PicEnd4, "data/image/end/end4.jpg"},
    {PicEnd5, "data/image/end/end5.jpg"},
    {PicSelectApil, "data/image/Chara_Select/Select_Apil.png"},
    {PicSelectYome, "data/image/Chara_Select/Select_Yome.png"},
    {PicNoSelectApil, "data/image/Chara_Select/No_Select_Apil.png"},
    {PicNoSelectYome, "data/image/Chara_Select/No_Select_Yome.png"},
    {PicCharacterSelect, "data/image/Chara_Select/CharacterSelect.png"},
    {PicStageLogo0, "data/image/StageLogo/Stage0.png"},
    {PicStageLogo1, "data/image/StageLogo/Stage1.png"},
    {PicStageLogo2, "data/image/StageLogo/Stage2.png"},
    {PicStageLogo3, "data/image/StageLogo/Stage3.png"},
    {PicStageLogo4, "data/image/StageLogo/Stage4.png"},
    {PicStageLogo5, "data/image/StageLogo/Stage5.png"},
    {PicStageLogoEx, "data/image/StageLogo/StageEx.png"},
    {PicHelp1, "data/Help/Help1.png"},
    {PicHelp2, "data/Help/Help2.png"},
    {PicHelp3, "data/Help/Help3.png"},
    {PicHelp4, "data/Help/Help4.png"},
    {PicHelp5, "data/Help/Help5.png"},
    {PicHelp6, "data/Help/Help6.png"},
    {PicThankYou, "data/image/thank_you.png"},
};

// Sounds come after the pictures: effects, then voices, then music. Unlike pictures, each is
// opened without an "_a" companion.
const Load kSoundLoads[] = {
    {SeNoHit1, "data/se/NoHit1.wav"},
    {SeNoHit2, "data/se/NoHit2.wav"},
    {SeHit1, "data/se/Hit1.wav"},
    {SeBadHit1, "data/se/BadHit1.wav"},
    {SeItem1, "data/se/Item1.wav"},
    {SeSelect, "data/se/Select.wav"},
    {SeDead1, "data/se/Dead1.wav"},
    {SeSuperAction, "data/se/SuperAction.wav"},
    {VoYo01, "data/voice/yo_01.wav"},
    {VoAttack01, "data/voice/attack_01.wav"},
    {VoAttack02, "data/voice/attack_02.wav"},
    {VoAttack03, "data/voice/attack_03.wav"},
    {VoYo02, "data/voice/yo_02.wav"},
    {VoDamage01, "data/voice/damage_01.wav"},
    {VoAttack04, "data/voice/attack_04.wav"},
    {VoDamage02, "data/voice/damage_02.wav"},
    {VoDamage03, "data/voice/damage_03.wav"},
    {VoOraora, "data/voice/ORAORA.wav"},
    {VoYomeDead, "data/voice/yome_dead.wav"},
    {VoYomeAtk2, "data/voice/yome_atk2.wav"},
    {VoYomeAtk3, "data/voice/yome_atk3.wav"},
    {VoYomeAtk4, "data/voice/yome_atk4.wav"},
    {VoYomeAtk5, "data/voice/yome_atk5.wav"},
    {VoYomeDamage1, "data/voice/yome_damage1.wav"},
    {VoYomeDamage2, "data/voice/yome_damage2.wav"},
    {VoYomeJump, "data/voice/yome_jump.wav"},
    {VoYomeShot1, "data/voice/yome_shot1.wav"},
    {BgmBattle1, "data/bgm/Battle1.mp3"},
    {BgmSurvival, "data/bgm/Survival.mp3"},
    {BgmApil, "data/bgm/Apil.mp3"},
    {BgmClear, "data/bgm/Clear.mp3"},
    {BgmExStage, "data/bgm/ex_stage.mp3"},
};

// With N pictures and M sounds, the expected open list has 2 + 2N + M entries: the credit pair,
// then each picture followed by its "_a" file, then each sound once.
TEST_F(AssetsTest, LoadsTheCreditThenEveryPictureThenEverySoundInOrder) {
  // Ties both tables to the slot counts at compile time, so adding a slot without a row here stops
  // the build instead of silently leaving a file unchecked.
  static_assert(std::size(kPictureLoads) == PictureCount && std::size(kSoundLoads) == SoundCount);
  WriteDataTree();
  ASSERT_EQ(PlatformInit(), 0);
  std::vector<std::string> opens;
  {
    // The recorder watches only while it lives, so the paths are copied inside this block and the
    // checks below see only what LoadAll opened.
    RecordingFileTable recorder;
    LoadAll();
    opens = recorder.openedPaths();
  }
  std::vector<std::string> expected = {"data/credit.png", "data/credit_a.png"};
  for (const Load& load : kPictureLoads) {
    expected.push_back(load.path);
    expected.push_back(WithAlphaSuffix(load.path));
  }
  for (const Load& load : kSoundLoads) expected.push_back(load.path);
  EXPECT_EQ(opens, expected);
  // Each handle is the one its own file's load returned.
  for (const Load& load : kPictureLoads) EXPECT_EQ(platform::HandleFile(Assets.PictureHandles[load.slot]), load.path);
  // HandleFile maps a handle back to the path it was loaded from, so a slot filled from the wrong
  // row shows up here.
  for (const Load& load : kSoundLoads) EXPECT_EQ(platform::HandleFile(Assets.SoundHandles[load.slot]), load.path);
  // Loading map.png twice must give two handles, not reuse the first.
  EXPECT_NE(Assets.PictureHandles[PicMap], Assets.PictureHandles[PicMapSecond]);
  // The credit picture is shown at once, before anything else loads.
  std::vector<LoggedCall> calls = CallsOf({"LoadGraph", "DrawGraph", "ScreenFlip", "LoadSoundMem"});
  // CallsOf keeps the logged calls of the named functions in their order; at least three are
  // needed before indexing. The credit picture is drawn and flipped before any other LoadGraph or
  // any LoadSoundMem.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].function, "LoadGraph");
  EXPECT_EQ(calls[1].function, "DrawGraph");
  EXPECT_EQ(calls[1].file, "data/credit.png");
  EXPECT_EQ(calls[2].function, "ScreenFlip");
}

// Every handle must be positive, and collecting them all in a set shows that no two slots share
// one: the set's size equals PictureCount + SoundCount only when all handles differ.
TEST_F(AssetsTest, EveryFileGetsItsOwnHandle) {
  LoadWithData();
  std::set<int> handles;
  for (int h : Assets.PictureHandles) {
    EXPECT_GT(h, 0);
    handles.insert(h);
  }
  for (int h : Assets.SoundHandles) {
    EXPECT_GT(h, 0);
    handles.insert(h);
  }
  EXPECT_EQ(handles.size(), static_cast<size_t>(PictureCount) + SoundCount);
  // map.png is loaded twice, into two handles; the first is the tile sheet to start with.
  EXPECT_NE(Assets.PictureHandles[PicMap], Assets.PictureHandles[PicMapSecond]);
  EXPECT_EQ(Assets.MapSheet, Assets.PictureHandles[PicMap]);
}

// WriteDataTree is not called, so no file exists and every load returns -1. WinMain runs the whole
// program; RequestCloseAfterFlips(30) closes the window after the thirtieth flip, so a return of 0
// with exactly 30 flips shows that the frame loop keeps running on -1 handles.
TEST_F(AssetsTest, WithoutDataEveryHandleIsMinusOneAndTheGameRuns) {
  headless::RequestCloseAfterFlips(30);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  for (int h : Assets.PictureHandles) EXPECT_EQ(h, -1);
  for (int h : Assets.SoundHandles) EXPECT_EQ(h, -1);
  EXPECT_EQ(headless::FlipCount(), 30);
}

// One row per stage id: the file LoadStageBgm must open, or null when that id has no music.
struct StageMusicCase {
  int stageId;
  const char* path;  // null: no music for this stage
};

// Ids 0 to 6 and 10 have music; 7, 11 and ids far past them (99, 100, 120) load nothing. Rows run
// in order on one loaded game, so each row starts with the previous row's music still held.
TEST_F(AssetsTest, LoadStageBgmLoadsTheMusicOfTheStage) {
  const StageMusicCase cases[] = {
      {0, "data/bgm/Stage0.mp3"},  {1, "data/bgm/Stage1.mp3"}, {2, "data/bgm/Stage2.mp3"},
      {3, "data/bgm/Stage3.mp3"},  {4, "data/bgm/Stage4.mp3"}, {5, "data/bgm/Stage5.mp3"},
      {6, "data/bgm/Chicken_Rock.mp3"}, {10, "data/bgm/Dark_Master.mp3"}, {7, nullptr},
      {11, nullptr}, {99, nullptr}, {100, nullptr}, {120, nullptr},
  };
  LoadWithData();
  for (const StageMusicCase& c : cases) {
    SCOPED_TRACE(c.stageId);
    Stage.StageId = c.stageId;
    // Cleared so each row takes the loading path; the call must set it back to 1 whether or not a
    // file was opened.
    Assets.StageBgmLoaded = 0;
    // For the first row this is the value LoadAll left. For later rows it is the handle the row
    // before stored, which is -1 after a row without music.
    const int previous = Assets.StageBgm;
    // Leaves only the calls of this one LoadStageBgm in the log.
    headless::ClearCallLog();
    LoadStageBgm();
    EXPECT_EQ(Assets.StageBgmLoaded, 1);
    std::vector<LoggedCall> loads = CallsOf({"LoadSoundMem"});
    if (c.path != nullptr) {
      ASSERT_EQ(loads.size(), 1u);
      EXPECT_EQ(loads[0].text, c.path);
      EXPECT_GT(Assets.StageBgm, 0);
      EXPECT_EQ(platform::HandleFile(Assets.StageBgm), c.path);
    } else {
      EXPECT_TRUE(loads.empty());
      EXPECT_EQ(Assets.StageBgm, -1);
    }
    // The previous music is freed first; "no handle" frees nothing.
    std::vector<LoggedCall> deletes = CallsOf({"DeleteSoundMem"});
    // Exactly one DeleteSoundMem is made, even when previous is -1.
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].args[0], previous);
    // A freed handle reads back -1 from CheckSoundMem; the check is skipped for -1, which never
    // was a sound.
    if (previous > 0) {
      EXPECT_EQ(CheckSoundMem(previous), -1);
    }
    // Then all four looping pieces are stopped.
    std::vector<LoggedCall> stops = CallsOf({"StopSoundMem"});
    // Four stops: first the stage handle just stored (-1 in rows without music), then three pieces
    // named by file.
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_EQ(stops[0].args[0], Assets.StageBgm);
    EXPECT_EQ(stops[1].file, "data/bgm/Battle1.mp3");
    EXPECT_EQ(stops[2].file, "data/bgm/Survival.mp3");
    EXPECT_EQ(stops[3].file, "data/bgm/ex_stage.mp3");
  }
}

// Before any stage music loads, StageBgm is -1. With every sound looping, a LoadStageBgm for an id
// without music still deletes and stops through -1, and that must not reach a real sound.
TEST_F(AssetsTest, NoRealSoundIsStoppedOrDeletedThroughTheStageMusicBeforeItsFirstLoad) {
  LoadWithData();
  EXPECT_EQ(Assets.StageBgm, -1);
  // Every loaded sound is set looping so that any wrong stop or delete shows as a silent handle.
  for (int h : Assets.SoundHandles) PlaySoundMem(h, PLAYTYPE_LOOP, TRUE);
  StopAllBgm();
  Stage.StageId = 99;
  LoadStageBgm();
  // Every sound but the three looping pieces that StopAllBgm stops by name still plays.
  for (int i = 0; i < SoundCount; ++i) {
    // Only these three may be silent. CheckSoundMem gives 1 while a sound plays and 0 once it is
    // stopped, and a failure message names the file.
    bool stopped = i == BgmBattle1 || i == BgmSurvival || i == BgmExStage;
    EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[i]), stopped ? 0 : 1) << kSoundPaths[i];
  }
}

// Each row sets the scene, P1's hit points and the wipe flags, then checks which of the three
// pieces plays. Only DARK MODE, SURVIVAL and plain ARCADE play start music; a closing or covering
// wipe, P1 at 10 hit points, the title and the menu start none.
TEST_F(AssetsTest, TheMusicWatchdogKeepsTheModesMusicPlaying) {
  LoadWithData();
  // Stage 2 has music, so Assets.StageBgm is a real handle in the ARCADE rows.
  Stage.StageId = 2;
  LoadStageBgm();
  const int exStage = Assets.SoundHandles[BgmExStage];
  const int survival = Assets.SoundHandles[BgmSurvival];
  struct Case {
    const char* name;
    int scene;
    float p1Hp;
    uint8_t closing, covered;
    int playing;  // the handle that must then play, 0 for none
  } cases[] = {
      {"DARK MODE", SceneDarkMode, 100, 0, 0, exStage},
      {"SURVIVAL", SceneSurvival, 100, 0, 0, survival},
      {"ARCADE", SceneArcade, 100, 0, 0, Assets.StageBgm},
      {"ARCADE while the wipe closes", SceneArcade, 100, 1, 0, 0},
      {"ARCADE while the wipe covers", SceneArcade, 100, 0, 1, 0},
      {"ARCADE with P1 down", SceneArcade, 10, 0, 0, 0},
      {"title", SceneTitle, 100, 0, 0, 0},
      {"menu", SceneMenu, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is set up afresh on the same loaded game, starting from StopAllBgm.
    StopAllBgm();
    Scenes.CurrentScene = c.scene;
    Players.PlayerSlots[0].hp = c.p1Hp;
    Scenes.ScreenWipe.closing = c.closing;
    Scenes.ScreenWipe.covered = c.covered;
    KeepBgmPlaying();
    // Exactly the row's piece plays, and the other two are silent.
    for (int h : {exStage, survival, Assets.StageBgm}) EXPECT_EQ(CheckSoundMem(h), h == c.playing ? 1 : 0);
    // A piece that already plays is left alone, not restarted.
    headless::ClearCallLog();
    KeepBgmPlaying();
    // A second call in the same state must make no PlaySoundMem at all.
    EXPECT_TRUE(CallsOf({"PlaySoundMem"}).empty());
  }
  // P1 falling in ARCADE stops the music in that very frame.
  Scenes.CurrentScene = SceneArcade;
  // The music starts playing at 100 hit points, so the drop to 5 is the only change between the
  // two calls.
  Players.PlayerSlots[0].hp = 100;
  KeepBgmPlaying();
  ASSERT_EQ(CheckSoundMem(Assets.StageBgm), 1);
  Players.PlayerSlots[0].hp = 5;
  KeepBgmPlaying();
  EXPECT_EQ(CheckSoundMem(Assets.StageBgm), 0);
}

// BgmApil and BgmClear are not among the pieces StopAllBgm stops, so they keep playing while the
// three looping pieces stop.
TEST_F(AssetsTest, StopAllBgmLeavesTheJingleAndTheEndingMusicPlaying) {
  LoadWithData();
  for (int i : {BgmBattle1, BgmSurvival, BgmExStage, BgmApil, BgmClear}) {
    PlaySoundMem(Assets.SoundHandles[i], PLAYTYPE_LOOP, TRUE);
  }
  StopAllBgm();
  EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[BgmBattle1]), 0);
  EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[BgmSurvival]), 0);
  EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[BgmExStage]), 0);
  EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[BgmApil]), 1);
  EXPECT_EQ(CheckSoundMem(Assets.SoundHandles[BgmClear]), 1);
}

}  // namespace
