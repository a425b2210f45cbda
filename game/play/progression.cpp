#include "play/progression.h"

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map_cells.h"
#include "play/music.h"
#include "play/stage.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/save.h"
#include "world/scenes.h"

ProgressionState Progression;

void ResetProgressionState() { Progression = ProgressionState{}; }

namespace {

// The clear sequence shows its picture this long before the wipe closes, the down sequence waits
// this long; the jingle starts at this timer value.
constexpr int32_t kClearFrames = 170;
constexpr int32_t kDownFrames = 100;
constexpr int32_t kJingleFrame = 30;

void RaiseBest(int32_t& best) {
  if (Progression.RunScore > best) best = Progression.RunScore;
}

// The ARCADE best of the run's player count (a DARK MODE clear raises it as well).
void RaiseArcadeBest() {
  if (Menu.PlayerCount == 1) RaiseBest(SaveData.bestArcade1P);
  if (Menu.PlayerCount == 2) RaiseBest(SaveData.bestArcade2P);
}

void RaiseSurvivalBest() {
  if (Menu.PlayerCount == 1) RaiseBest(SaveData.bestSurvival1P);
  if (Menu.PlayerCount == 2) RaiseBest(SaveData.bestSurvival2P);
}

void StartClosingWipe() { Scenes.ScreenWipe.closing = 1; }

// The DARK MODE clear mark of the stage just cleared; stage 120 counts as stage 119 on Full.
void MarkDarkClear() {
  int32_t place = 0;
  switch (Menu.DarkDifficulty) {
    case DifficultyEasy: place = 1; break;
    case DifficultyNormal: place = 10; break;
    case DifficultyFull: place = 100; break;
    default: break;
  }
  if (Stage.StageId == StageDarkFullFinal && Menu.DarkDifficulty == DifficultyFull) {
    Stage.StageId = StageDarkLast;
  }
  const int32_t id = Stage.StageId;
  if (place == 0 || id < StageDarkFirst || id > StageDarkLast) return;
  int32_t& entry = SaveData.clearTable[id - StageDarkFirst];
  entry = MarkClearDigit(entry, place);
}

}  // namespace

int32_t MarkClearDigit(int32_t entry, int32_t place) {
  // The game never writes a negative entry; one from a damaged or foreign save file holds no
  // marks, so it is taken as 0. Keeping its magnitude would turn digits into marks of
  // difficulties never cleared.
  int64_t value = entry < 0 ? 0 : int64_t{entry};
  const int64_t digit = (value / place) % 10;
  value += (1 - digit) * place;
  return ClampToInt32(value);
}

bool RunStageClear() {
  WriteSaveFile();
  if (Scenes.CurrentScene == SceneDarkMode) MarkDarkClear();
  StopAllBgm();
  if (Progression.ScreenTimer == kJingleFrame) {
    PlaySoundMem(Assets.SoundHandles[BgmClear], PLAYTYPE_BACK, TRUE);
  }
  DrawGraph(0, 0, Assets.PictureHandles[PicGameClear], TRUE);

  CountUp(Progression.ScreenTimer);
  if (Progression.ScreenTimer >= kClearFrames) {
    MapCells.CheckpointX = 0.0f;
    StartClosingWipe();
    Progression.ScreenTimer = 0;
    RaiseArcadeBest();
  }

  if (Scenes.ScreenWipe.covered == 0) return false;
  if (Stage.StageId >= StageDarkLast ||
      (Stage.StageId >= StageDarkEasyLast && Menu.DarkDifficulty == DifficultyEasy)) {
    Scenes.CurrentScene = SceneTitle;
    return false;
  }
  Stage.StageId += 1;
  if (Stage.StageId == StageArcadeEnd && Progression.ExEligible != 0) Stage.StageId = StageExtra;
  LoadStageBgm();
  return true;
}

bool RunPlayerDown() {
  WriteSaveFile();
  StopAllBgm();
  switch (Scenes.CurrentScene) {
    case SceneArcade:
    case SceneDarkMode: {
      const bool arcade = Scenes.CurrentScene == SceneArcade;
      CountUp(Progression.ScreenTimer);
      if (Progression.ScreenTimer >= kDownFrames) {
        StartClosingWipe();
        Progression.ScreenTimer = 0;
        Progression.RunScore = 0;
        Progression.ExEligible = 0;
      }
      // The score at the fall has counted before the reset; a DARK MODE fall counts for nothing.
      if (arcade) RaiseArcadeBest();
      if (Scenes.ScreenWipe.covered == 0) return false;
      Progression.RunScore = 0;
      return true;
    }
    case SceneSurvival:
      CountUp(Progression.ScreenTimer);
      if (Progression.ScreenTimer >= kDownFrames) {
        DrawBox(0, 250, 640, 290, GetColor(0, 0, 0), TRUE);
        DrawFormatString(200, 260, GetColor(255, 255, 255), "Score : %05d", Progression.RunScore);
        if ((GetJoypadInputState(INPUT_KEY_PAD1) & PAD_INPUT_2) != 0) {
          StartClosingWipe();
          Progression.ScreenTimer = 0;
          Progression.RunScore = 0;
        }
      }
      RaiseSurvivalBest();
      if (Scenes.ScreenWipe.covered != 0) Scenes.CurrentScene = SceneTitle;
      return false;
    default:
      return false;
  }
}
