#include "stage.h"

#include <cstring>

#include "breakables.h"
#include "effects.h"
#include "enemies.h"
#include "gameplay.h"
#include "map_cells.h"
#include "map_enemies.h"
#include "menu.h"
#include "platform/platform.h"
#include "players.h"
#include "progression.h"
#include "scenes.h"
#include "shots.h"
#include "stage_tables.h"

StageState Stage;

void ResetStageState() { Stage = StageState{}; }

const StageTable* FindStageTable(int32_t stageId) {
  for (int i = 0; i < kStageTableCount; ++i) {
    if (kStageTables[i].stageId == stageId) return &kStageTables[i];
  }
  return nullptr;
}

namespace {

// Frees every record of a pool: only the first field is cleared, the rest keep their values
// until the record is spawned again.
template <typename Record, int Count>
void FreePool(Record (&pool)[Count]) {
  for (Record& record : pool) record.active = 0;
}

void CopyStageTable(const StageTable& table) {
  if (table.width == kMapColumns) {
    std::memcpy(Stage.StageMap, table.cells, sizeof(Stage.StageMap));
    return;
  }
  // An arena fills the first 30 columns. The rest of the map is emptied first: every cell there
  // would be bound and run like any other, so nothing of the previous stage may stay live.
  std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
  for (int row = 0; row < kMapRows; ++row) {
    std::memcpy(Stage.StageMap[row], table.cells + row * table.width, sizeof(int32_t) * table.width);
  }
}

}  // namespace

void SetupStage() {
  // The default font of everything drawn during play.
  SetFontSize(18);
  SetFontThickness(6);

  for (Enemy& enemy : Enemies.EnemySlots) ResetEnemy(enemy);
  for (Breakable& breakable : Breakables.BreakableSlots) ResetBreakable(breakable);
  for (int index = 0; index < kPlayerSlotCount; ++index) InitPlayer(index, Players.PlayerSlots[index]);

  FreePool(Effects.Particles);
  FreePool(Effects.DamageNumbers);
  FreePool(Shots.DropItems);
  FreePool(Shots.EnemyShots);
  FreePool(Effects.BackEffects);
  FreePool(Shots.YomeShots);

  if (Stage.StageId == StageDarkLast && Menu.DarkDifficulty == DifficultyFull) {
    Stage.StageId = StageDarkFullFinal;
  }
  // A stage without a table (none is ever started) leaves the map as it is.
  if (const StageTable* table = FindStageTable(Stage.StageId)) CopyStageTable(*table);

  Gameplay.LastBackEffectCameraX = Players.PlayerSlots[0].cameraX;

  MapCells.BossBattle = 0;
  Progression.StageCleared = 0;
  Progression.PlayerDown = 0;
  Gameplay.QuitToTitle = 0;
  MapEnemies.StageFrame = 0;
  Gameplay.StageLogoFading = 0;
  Gameplay.StageLogoHold = 0;
  Scenes.ScreenWipe.opening = 1;
  Gameplay.BackgroundAlpha = 255;
  Gameplay.StageLogoAlpha = 1;
}
