/*
 * Loads every picture and sound into the global Assets through two path tables indexed by picture
 * and sound number, then creates the first records, sets the start values and reads the save file.
 * LoadStageBgm swaps the single stage-music handle for each stage. On each call, KeepBgmPlaying
 * restarts the track the current scene wants once that track has stopped.
 */
#include "app/assets.h"

#include "app/game_state.h"
#include "app/save.h"
#include "front/scenes.h"
#include "platform/platform.h"
#include "play/stage.h"
#include "players/player.h"

AssetState Assets;

// Entry i is the file of picture number i, so this order must follow the numbering that PicMap and
// the other picture indices use.
const char* const kPicturePaths[PictureCount] = {
    "data/image/Title.png", "data/image/Title_Select.png", "data/image/Game_Clear.png",
    "data/image/pause.png", "data/image/blue_back.jpg", "data/image/black_back.jpg",
    "data/image/dark_back.jpg", "data/image/cave_back.jpg", "data/image/shiro_back.jpg",
    "data/image/title_info.png", "data/image/map.png", "data/image/back_effect.png",
    "data/image/big_map.png", "data/image/apil.png", "data/image/yome.png",
    "data/image/player2.png", "data/image/item.png", "data/image/hp_sp.png",
    "data/image/effect.png", "data/image/mark_sign.png", "data/image/Apil_Cut.png",
    "data/image/Yome_Cut.png", "data/image/enemy.png", "data/image/enemy_dark.png",
    "data/image/map.png", "data/image/map_dark.png", "data/image/end/end1.jpg",
    "data/image/end/end2.jpg", "data/image/end/end3.jpg", "data/image/end/end4.jpg",
    "data/image/end/end5.jpg", "data/image/Chara_Select/Select_Apil.png",
    "data/image/Chara_Select/Select_Yome.png", "data/image/Chara_Select/No_Select_Apil.png",
    "data/image/Chara_Select/No_Select_Yome.png", "data/image/Chara_Select/CharacterSelect.png",
    "data/image/StageLogo/Stage0.png", "data/image/StageLogo/Stage1.png",
    "data/image/StageLogo/Stage2.png", "data/image/StageLogo/Stage3.png",
    "data/image/StageLogo/Stage4.png", "data/image/StageLogo/Stage5.png",
    "data/image/StageLogo/StageEx.png", "data/Help/Help1.png", "data/Help/Help2.png",
    "data/Help/Help3.png", "data/Help/Help4.png", "data/Help/Help5.png", "data/Help/Help6.png",
    "data/image/thank_you.png",
};

// Entry i is the file of sound number i; effects, voices and music share one numbering, as SeDead1
// and BgmSurvival do.
const char* const kSoundPaths[SoundCount] = {
    "data/se/NoHit1.wav", "data/se/NoHit2.wav", "data/se/Hit1.wav", "data/se/BadHit1.wav",
    "data/se/Item1.wav", "data/se/Select.wav", "data/se/Dead1.wav", "data/se/SuperAction.wav",
    "data/voice/yo_01.wav", "data/voice/attack_01.wav", "data/voice/attack_02.wav",
    "data/voice/attack_03.wav", "data/voice/yo_02.wav", "data/voice/damage_01.wav",
    "data/voice/attack_04.wav", "data/voice/damage_02.wav", "data/voice/damage_03.wav",
    "data/voice/ORAORA.wav", "data/voice/yome_dead.wav", "data/voice/yome_atk2.wav",
    "data/voice/yome_atk3.wav", "data/voice/yome_atk4.wav", "data/voice/yome_atk5.wav",
    "data/voice/yome_damage1.wav", "data/voice/yome_damage2.wav", "data/voice/yome_jump.wav",
    "data/voice/yome_shot1.wav", "data/bgm/Battle1.mp3", "data/bgm/Survival.mp3",
    "data/bgm/Apil.mp3", "data/bgm/Clear.mp3", "data/bgm/ex_stage.mp3",
};

void ResetAssetState() { Assets = AssetState{}; }

void LoadAll() {
  // The credit picture stays on screen while everything else loads.
  int credit = LoadGraph("data/credit.png", FALSE);
  DrawGraph(0, 0, credit, FALSE);
  // ScreenFlip shows the drawn picture at once; without it the credit would only appear after the
  // loads below had finished.
  ScreenFlip();

  for (int i = 0; i < PictureCount; ++i) Assets.PictureHandles[i] = LoadGraph(kPicturePaths[i], FALSE);
  for (int i = 0; i < SoundCount; ++i) Assets.SoundHandles[i] = LoadSoundMem(kSoundPaths[i], 3, -1);
  // The map sheet is the same handle as its picture entry, not a second load.
  Assets.MapSheet = Assets.PictureHandles[PicMap];

  CreateFirstRecords();
  SetStartValues();
  // From here on the current directory is the program's folder.
  ReadSaveFile();
}

void StopAllBgm() {
  StopSoundMem(Assets.StageBgm);
  StopSoundMem(Assets.SoundHandles[BgmBattle1]);
  StopSoundMem(Assets.SoundHandles[BgmSurvival]);
  StopSoundMem(Assets.SoundHandles[BgmExStage]);
}

void LoadStageBgm() {
  // The previous stage track is deleted first, and -1 marks no track. A stage with no music, such
  // as stage 7, leaves StageBgm at -1, while stage 3 loads Stage3.mp3 from the six-entry table.
  DeleteSoundMem(Assets.StageBgm, FALSE);
  Assets.StageBgm = -1;
  const char* path = nullptr;
  if (Stage.StageId >= 0 && Stage.StageId <= 5) {
    static const char* const kStageMusic[6] = {"data/bgm/Stage0.mp3", "data/bgm/Stage1.mp3",
                                               "data/bgm/Stage2.mp3", "data/bgm/Stage3.mp3",
                                               "data/bgm/Stage4.mp3", "data/bgm/Stage5.mp3"};
    path = kStageMusic[Stage.StageId];
  } else if (Stage.StageId == 6) {
    path = "data/bgm/Chicken_Rock.mp3";
  } else if (Stage.StageId == 10) {
    path = "data/bgm/Dark_Master.mp3";
  }
  if (path != nullptr) Assets.StageBgm = LoadSoundMem(path, 3, -1);
  // Every looping track is stopped here, the new stage track included, so the new track begins
  // only when KeepBgmPlaying finds it stopped. The loaded flag is set even when there is no track.
  StopAllBgm();
  Assets.StageBgmLoaded = 1;
}

void KeepBgmPlaying() {
  auto keepLooping = [](int handle) {
    // CheckSoundMem gives 0 for a sound that is not playing, so a track that is already playing is
    // left alone rather than restarted.
    if (CheckSoundMem(handle) == 0) PlaySoundMem(handle, PLAYTYPE_LOOP, TRUE);
  };
  switch (Scenes.CurrentScene) {
    case SceneDarkMode:
      keepLooping(Assets.SoundHandles[BgmExStage]);
      break;
    case SceneSurvival:
      keepLooping(Assets.SoundHandles[BgmSurvival]);
      break;
    case SceneArcade:
      // Arcade music plays only while P1 lives and no screen wipe is closing or covering; once P1
      // is dead, every track is stopped on each call.
      if (IsAlive(Players.PlayerSlots[0])) {
        if (Scenes.ScreenWipe.closing == 0 && Scenes.ScreenWipe.covered == 0) keepLooping(Assets.StageBgm);
      } else {
        StopAllBgm();
      }
      break;
    default:
      break;
  }
}
