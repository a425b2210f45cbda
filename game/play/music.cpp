/*
 * Picks and keeps the background music of play. LoadStageBgm swaps in the stage piece for StageId.
 * StopAllBgm silences the stage piece and the three mode pieces. KeepBgmPlaying starts the current
 * mode's loop again whenever it is not sounding.
 */
#include "play/music.h"

#include "platform/platform.h"
#include "play/stage.h"
#include "players/player.h"
#include "world/assets.h"
#include "world/scenes.h"

void StopAllBgm() {
  StopSoundMem(Assets.StageBgm);
  StopSoundMem(Assets.SoundHandles[BgmBattle1]);
  StopSoundMem(Assets.SoundHandles[BgmSurvival]);
  StopSoundMem(Assets.SoundHandles[BgmExStage]);
}

void LoadStageBgm() {
  // The old handle is freed and set to -1 first. A StageId with no music (anything other than 0–6
  // and 10) then leaves no handle behind.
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
  // Loading does not start playback. Every piece is stopped here, and KeepBgmPlaying starts the
  // new one later.
  StopAllBgm();
  Assets.StageBgmLoaded = 1;
}

void KeepBgmPlaying() {
  auto keepLooping = [](int handle) {
    // CheckSoundMem gives 0 when the handle is not playing, so a piece already playing is left
    // alone instead of restarting.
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
      // Stage music starts only while P1 is alive and the wipe is neither closing nor covering.
      // Music already playing during a wipe is not stopped, but once P1 is not alive every piece
      // stops.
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
