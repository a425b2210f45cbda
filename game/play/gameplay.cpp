#include "play/gameplay.h"

#include <limits>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/music.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/apil.h"
#include "players/camera.h"
#include "players/player.h"
#include "players/status.h"
#include "players/yome.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/save.h"
#include "world/scenes.h"

GameplayState Gameplay;

void ResetGameplayState() { Gameplay = GameplayState{}; }

namespace {

// The stage background, drawn first. Returns without drawing on a stage that has none.
void DrawBackground() {
  const int32_t id = Stage.StageId;
  int picture = -1;
  bool blended = false;
  if (id == 0 || id == 1 || id == StageExtra) {
    picture = PicBlueBack;
    blended = true;
  } else if (id == 2) {
    picture = PicCaveBack;
    blended = true;
  } else if (id == 3 || id == StageSurvival) {
    picture = PicBlueBack;
  } else if (id >= 4 && id <= StageArcadeFinal) {
    picture = PicDarkBack;
  } else if (id >= StageDarkFirst && id <= StageDarkFullFinal) {
    picture = PicBlackBack;
    blended = true;
  } else {
    return;
  }
  const int handle = Assets.PictureHandles[picture];
  if (!blended) {
    DrawGraph(0, 0, handle, FALSE);
    return;
  }
  // A boss battle darkens the background to 99 over 52 frames.
  if (MapCells.BossBattle != 0 && Gameplay.BackgroundAlpha >= 100) Gameplay.BackgroundAlpha -= 3;
  SetDrawBlendMode(BLENDMODE_ALPHA, Gameplay.BackgroundAlpha);
  DrawGraph(0, 0, handle, FALSE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
}

// Background effects, spawned as the camera moves on, at least 70 frames apart.
void UpdateBackEffectCadence() {
  const int32_t id = Stage.StageId;
  if (id == 1 || id == 3 || id == 4 || id == 5) {
    const float cameraX = Players.PlayerSlots[0].cameraX;
    if (Gameplay.BackEffectCooldown <= 0 && cameraX > Gameplay.LastBackEffectCameraX + 200.0f) {
      Gameplay.LastBackEffectCameraX = cameraX;
      Gameplay.BackEffectY = GetRand(200);
      SpawnBackEffect(ClampToInt32(int64_t{TruncToInt32(cameraX)} + 600));
      Gameplay.BackEffectCooldown = 70;
    }
  }
  CountDown(Gameplay.BackEffectCooldown, 1);
}

// The character a player index plays: P1 the chosen one, P2 the other.
int32_t CharacterOf(int index) {
  const int32_t p1 = Menu.P1Character;
  if (index == 0) return p1;
  if (p1 == CharacterApil) return CharacterYome;
  if (p1 == CharacterYome) return CharacterApil;
  return 0;
}

// The number of player records the frame runs: PlayerCount, within the two records.
int PresentPlayers() {
  const int32_t count = Menu.PlayerCount;
  if (count < 0) return 0;
  return count < kPlayerSlotCount ? count : kPlayerSlotCount;
}

// Each player's move set while it may act, then its status step; P1 before P2.
void RunPlayers() {
  for (int i = 0; i < PresentPlayers(); ++i) {
    Player& record = Players.PlayerSlots[i];
    const int32_t character = CharacterOf(i);
    const bool mayAct = Progression.StageCleared == 0 && record.hitStun <= 0.0f &&
                        IsAlive(record) && Progression.PlayerDown == 0 && Gameplay.Paused == 0;
    if (character == CharacterApil) {
      if (mayAct) {
        UpdateApilMotion(i, record);
        HandleApilAttacks(record, i);
        HandleApilEvade(record);
      }
      UpdateApilStatus(record, i);
    } else if (character == CharacterYome) {
      if (mayAct) {
        UpdateYomeMotion(record, i);
        HandleYomeAttacks(record, i);
        HandleYomeEvade(record, i);
      }
      UpdateYomeStatus(record, i);
    }
  }
}

bool InDrawingRange(float x) { return x > CameraX - 300.0f && x < CameraX + 940.0f; }

// Enemies and breakables near the screen that a cell has run since the stage start.
void DrawActors() {
  for (Enemy& enemy : Enemies.EnemySlots) {
    if (InDrawingRange(enemy.cellX + enemy.offsetX) && enemy.dead == 0 && enemy.hitbox.left != 0.0f) {
      DrawEnemy(enemy);
    }
  }
  for (Breakable& breakable : Breakables.BreakableSlots) {
    if (InDrawingRange(breakable.cellX + breakable.offsetX) && !breakable.dead &&
        breakable.hitbox.left != 0.0f && breakable.type != 0) {
      DrawBreakable(breakable);
    }
  }
}

// The pools; damage numbers move and show in DARK MODE only.
void RunPools() {
  UpdateParticles();
  DrawParticles();
  if (Scenes.CurrentScene == SceneDarkMode) {
    UpdateDamageNumbers();
    DrawDamageNumbers();
  }
  UpdateDropItems();
  DrawDropItems();
  UpdateEnemyShots();
  DrawEnemyShots();
  UpdateYomeShots();
  DrawYomeShots();
}

void LeaveToTitle() {
  Stage.StageId = StageDarkFirst;
  Scenes.CurrentScene = SceneTitle;
}

// Pause on the start binding, and from the pause the quit to the title.
void HandlePauseAndQuit() {
  ScreenWipeState& wipe = Scenes.ScreenWipe;
  const int pad = GetJoypadInputState(INPUT_KEY_PAD1);
  if ((pad & SaveData.keyBindings.start) != 0 && Progression.StageCleared == 0 &&
      Progression.PlayerDown == 0 && wipe.closing == 0 && wipe.opening == 0) {
    if (Gameplay.PauseLatch == 0) {
      Gameplay.Paused = Gameplay.Paused == 0 ? 1 : 0;
      Gameplay.PauseLatch = 1;
      PlaySoundMem(Assets.SoundHandles[SeSelect], PLAYTYPE_BACK, TRUE);
    }
  } else {
    Gameplay.PauseLatch = 0;
  }

  if (Gameplay.Paused != 0 && (GetJoypadInputState(INPUT_KEY_PAD1) & SaveData.keyBindings.select) != 0) {
    Gameplay.QuitToTitle = 1;
    if (wipe.covered == 0) {
      wipe.closing = 1;
    } else {
      LeaveToTitle();
    }
  } else if (wipe.covered != 0 && Gameplay.QuitToTitle != 0) {
    LeaveToTitle();
  }

  if (Gameplay.Paused != 0) DrawGraph(0, 0, Assets.PictureHandles[PicPause], TRUE);
}

// The HUD texts: score, Dark Power and best score.
void DrawHudTexts(unsigned white) {
  const int32_t scene = Scenes.CurrentScene;
  if (scene == SceneArcade || scene == SceneSurvival) {
    DrawFormatString(480, 6, white, "Score : %06d", Progression.RunScore);
  }
  if (scene == SceneDarkMode) {
    // Large totals are shown in units of 億 (10^8) or 万 (10^4); every value passed is an int.
    const uint64_t total = SaveData.totalDamage;
    const uint64_t intMax = static_cast<uint64_t>(std::numeric_limits<int>::max());
    if (total >= 100000000ull) {
      const uint64_t units = total / 100000000ull;
      DrawFormatString(10, 460, white, "Dark Power : %d \x89\xAD", static_cast<int>(units < intMax ? units : intMax));
    } else if (total >= 1000000ull) {
      DrawFormatString(10, 460, white, "Dark Power : %d \x96\x9C", static_cast<int>(total / 10000ull));
    } else {
      DrawFormatString(10, 460, white, "Dark Power : %d", static_cast<int>(total));
    }
  }
  const int32_t players = Menu.PlayerCount;
  const int32_t* best = nullptr;
  if (scene == SceneArcade) {
    best = players == 1 ? &SaveData.bestArcade1P : players == 2 ? &SaveData.bestArcade2P : nullptr;
  } else if (scene == SceneSurvival) {
    best = players == 1 ? &SaveData.bestSurvival1P : players == 2 ? &SaveData.bestSurvival2P : nullptr;
  }
  if (best != nullptr) DrawFormatString(270, 6, white, "High Score : %06d", *best);
}

// The hand-over to the stage-clear and player-down sequences.
void RunSequences() {
  if (Progression.StageCleared != 0 && RunStageClear()) {
    const int32_t id = Stage.StageId;
    if (Scenes.ScreenWipe.covered != 0 && (id == StageArcadeEnd || id == StageExtraEnd)) {
      PlaySoundMem(Assets.SoundHandles[BgmApil], PLAYTYPE_BACK, TRUE);
      Scenes.EndingPage = 1;
      Scenes.EndingFrame = 0;
      Scenes.CurrentScene = SceneEnding;
    } else {
      SetupStage();
    }
  }
  if (Progression.PlayerDown != 0 && RunPlayerDown()) SetupStage();
}

// The super-attack cut-in band. P1's record carries the cut-in state that others read,
// so it takes P2's timer while P1 is not in a super of its own.
void DrawCutInBands() {
  Player& p1 = Players.PlayerSlots[0];
  for (int i = 0; i < PresentPlayers(); ++i) {
    if (i == 1 && p1.superActive == 0) p1.cutInTimer = Players.PlayerSlots[1].cutInTimer;
    const Player& record = Players.PlayerSlots[i];
    if (record.cutInTimer < 0) continue;
    int picture = -1;
    if (record.character == CharacterApil) picture = PicApilCut;
    if (record.character == CharacterYome) picture = PicYomeCut;
    if (picture < 0) continue;
    const int64_t row = int64_t{record.cutInTimer / 3} * 120;
    const int sourceY = row < std::numeric_limits<int>::max() ? static_cast<int>(row) : std::numeric_limits<int>::max();
    DrawRectGraph(0, 200, 0, sourceY, 640, 120, Assets.PictureHandles[picture], TRUE, FALSE);
  }
}

// The stage logo fades in, holds and fades out; on DARK MODE stages it runs every frame.
void UpdateStageLogo() {
  const int32_t id = Stage.StageId;
  int picture = -1;
  if (id >= 1 && id <= 5 && Gameplay.StageLogoAlpha > 0) {
    picture = PicStageLogo1 + (id - 1);
  } else if (id >= StageDarkFirst && id <= StageDarkFullFinal) {
    picture = PicStageLogoEx;
  } else {
    return;
  }
  if (Gameplay.StageLogoHold == 0) CountUp(Gameplay.StageLogoAlpha, 8);
  if (Gameplay.StageLogoFading != 0) CountDown(Gameplay.StageLogoAlpha, 5);
  if (Gameplay.StageLogoAlpha > 230) CountUp(Gameplay.StageLogoHold, 1);
  if (Gameplay.StageLogoHold > 90) Gameplay.StageLogoFading = 1;
  SetDrawBlendMode(BLENDMODE_ALPHA, Gameplay.StageLogoAlpha);
  DrawGraph(0, 0, Assets.PictureHandles[picture], TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
}

}  // namespace

void RunGameplay() {
  const unsigned white = GetColor(255, 255, 255);
  DrawBackground();
  if (MapCells.BossBattle == 0) UpdateCamera(Players.PlayerSlots[0]);
  UpdateBackEffectCadence();
  MoveBackEffects();
  DrawBackEffects();
  UpdateMapBackLayer();
  UpdateMapEnemies();
  RunPlayers();
  DrawActors();
  UpdateMapFrontLayer();
  const ScreenWipeState& wipe = Scenes.ScreenWipe;
  if (wipe.closing == 0 && wipe.opening == 0 && MapCells.BossBattle == 0) KeepBgmPlaying();
  RunPools();
  HandlePauseAndQuit();
  DrawHudTexts(white);
  RunSequences();
  DrawCutInBands();
  UpdateStageLogo();
}
