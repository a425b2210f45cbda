#include "play/stage.h"

#include <cstring>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/menu.h"
#include "world/scenes.h"

StageState Stage;

namespace {
const StageTable* g_stageTableOverride = nullptr;
}  // namespace

void ResetStageState() {
  Stage = StageState{};
  g_stageTableOverride = nullptr;
}

bool SetStageTableOverride(const StageTable* table) {
  if (table != nullptr) {
    const bool knownWidth = table->width == kMapColumns || table->width == kArenaColumns;
    if (table->cells == nullptr || !knownWidth) return false;
  }
  g_stageTableOverride = table;
  return true;
}

const StageTable* FindStageTable(int32_t stageId) {
  if (g_stageTableOverride != nullptr && g_stageTableOverride->stageId == stageId) {
    return g_stageTableOverride;
  }
  for (int i = 0; i < kStageTableCount; ++i) {
    if (kStageTables[i].stageId == stageId) return &kStageTables[i];
  }
  return nullptr;
}

namespace {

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

  FreeAll(Effects.Particles);
  FreeAll(Effects.DamageNumbers);
  FreeAll(Shots.DropItems);
  FreeAll(Shots.EnemyShots);
  FreeAll(Effects.BackEffects);
  FreeAll(Shots.YomeShots);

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
