#include "play/map_enemies.h"

#include "actors/breakable.h"
#include "actors/breakable_combat.h"
#include "actors/enemy_combat.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/map_enemy_table.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/waves.h"
#include "players/player.h"
#include "pools/particles.h"
#include "world/assets.h"

MapEnemyState MapEnemies;

void ResetMapEnemyState() { MapEnemies = MapEnemyState{}; }

namespace {

// The last index either table can bind; index 0 is never bound.
constexpr int32_t kLastEnemyIndex = kEnemySlotCount - 1;
constexpr int32_t kLastBreakableIndex = kBreakableSlotCount - 1;
// The goal: a 64 x 64 picture, four frames side by side in row 128 of the tile sheet, drawn
// while its left edge is within 320 pixels left of the screen and short of its right edge.
constexpr int kGoalSize = 64;
constexpr int kGoalSheetY = 128;
constexpr float kGoalDrawLeft = 320.0f;
constexpr float kGoalDrawRight = 640.0f;

bool Paused() { return Gameplay.Paused != 0; }

// Whether a record at x runs: inside its window around the camera, or at the start of the stage.
bool RunsAt(float x, const RunWindow& window) {
  if (MapEnemies.StageFrame <= window.startAllowance) return true;
  const float left = CameraX - window.left;
  const float right = CameraX + window.right;
  return left < x && x < right;
}

bool BreakableRecordsLeft() { return MapEnemies.CurrentBreakableIndex < kLastBreakableIndex; }

Breakable& NextBreakableRecord() {
  ++MapEnemies.CurrentBreakableIndex;
  return Breakables.BreakableSlots[MapEnemies.CurrentBreakableIndex];
}

// One step of an enemy record bound to a cell, with its kind written and its stats applied; the
// update takes the row the record stands on, which for bosses lies above their cell.
void RunEnemyRecord(Enemy& record, EnemyKind kind, int row, int column, bool runs) {
  record.kind = kind;
  ApplyEnemyStats();
  if (runs && !Paused()) {
    UpdateEnemy(record, row, column);
    ResolveEnemyCombat(record);
  }
}

void RunEnemyCell(int row, int column, const EnemyCellRow& cell) {
  if (!EnemyRecordsLeft(1)) return;
  Enemy& record = NextEnemyRecord();
  if (!RunsAt(record.cellX + record.offsetX, cell.window)) return;
  RunEnemyRecord(record, cell.kind, row, column, true);
  // Respawning kinds come back now and then, also while paused.
  if (cell.respawnRange > 0 && record.dead != 0 && GetRand(cell.respawnRange) == cell.respawnDraw) {
    ResetEnemy(record);
    SpawnPopBurst(row, column);
  }
}

void RunBreakableCell(int row, int column, const BreakableCellRow& cell) {
  if (!BreakableRecordsLeft()) return;
  Breakable& record = NextBreakableRecord();
  if (!RunsAt(record.cellX + record.offsetX, cell.window)) {
    // Out of range, the record touches nothing: its hitbox is emptied.
    if (cell.hiddenMarksDead) record.dead = true;
    record.hitbox = Box{cell.hiddenHitbox, cell.hiddenHitbox, cell.hiddenHitbox, cell.hiddenHitbox};
    return;
  }
  record.type = cell.type;
  ApplyBreakableStats();
  if (!Paused()) {
    if (cell.updatedWhileDead) {
      // A bomb's blast runs on after its death; it fights only while it stands.
      UpdateBreakable(record, row, column);
      if (!record.dead) ResolveBreakableCombat(record);
    } else if (!record.dead) {
      UpdateBreakable(record, row, column);
      ResolveBreakableCombat(record);
    }
  }
  // A bomb comes back some time after its blast, also while paused; the draw is made in every
  // frame it lies dead, whatever its blast clock holds.
  if (cell.respawnRange > 0 && record.dead) {
    const bool drawn = GetRand(cell.respawnRange) == cell.respawnDraw;
    if (drawn && record.blastTicks >= cell.respawnBlastTicks) {
      ResetBreakable(record);
      if (cell.respawnPops) SpawnPopBurst(row, column);
    }
  }
}

void RunBossCell(int row, int column, const BossCellRow& cell) {
  if (!EnemyRecordsLeft(1)) return;
  Enemy& record = NextEnemyRecord();
  const bool runs = !cell.runsOnlyInBattle || MapCells.BossBattle != 0;
  RunEnemyRecord(record, cell.kind, row - cell.rowsAbove, column, runs);
  // Any boss's death ends the stage, whether it died now or earlier.
  if (record.dead != 0) Progression.StageCleared = 1;
}

// The final boss's parts join in phases as the earlier ones die; each phase's parts are counted
// again in every walk, so the phases only move forward. The cell runs only where the records of
// all its parts are left, so no phase finds its records taken.
void RunFinalBossCell(int row, int column) {
  if (!EnemyRecordsLeft(kFinalBossPartCount)) return;
  for (int g = 0; g < kFinalBossGroupCount; ++g) {
    const FinalBossGroup& group = kFinalBossGroups[g];
    if (MapEnemies.BossDeathCount < group.joinAt) continue;
    for (int part = 0; part < group.count; ++part) {
      Enemy& record = NextEnemyRecord();
      const int partColumn = group.shiftsWithDeaths
                                 ? column + kFinalBossShiftBase - MapEnemies.BossDeathCount
                                 : column;
      RunEnemyRecord(record, group.kind, row - kFinalBossRowsAbove, partColumn, true);
      if (record.dead != 0) CountUp(MapEnemies.BossDeathCount);
    }
  }
}

void RunGoalCell(int row, int column) {
  if (TouchMapCell(row, column)) Progression.StageCleared = 1;
  const float x = static_cast<float>(column * kCellSize);
  if (CameraX - kGoalDrawLeft <= x && x < CameraX + kGoalDrawRight) {
    const int frame = TruncToInt32(MapCells.TileAnimPhase);
    const int screenX = ClampToInt32(int64_t{column} * kCellSize - TruncToInt32(CameraX));
    DrawRectGraph(screenX, row * kCellSize, kGoalSize * frame, kGoalSheetY, kGoalSize, kGoalSize,
                  Assets.MapSheet, TRUE, FALSE);
  }
}

// The minion of the first walk: it fights while the boss battle runs and the stage is not yet
// cleared, and comes back 400 updates after its last (re)spawn at the earliest.
void RunMinionCell(int row, int column) {
  if (!EnemyRecordsLeft(1)) return;
  Enemy& record = NextEnemyRecord();
  if (MapCells.BossBattle == 0 || Progression.StageCleared != 0) return;
  RunEnemyRecord(record, kMinionKind, row, column, true);
  if (record.dead != 0 && record.respawnTimer <= kMinionRespawnTimer) {
    record.respawnTimer = 0;
    ResetEnemy(record);
    SpawnPopBurst(row, column);
  }
}

// A spawn cell turns into its boss cell once the battle has begun.
void ConvertSpawnCell(int row, int column, int32_t bossCode) {
  if (MapCells.BossBattle == 0) return;
  SpawnPopBurst(row, column);
  SetCellAt(row, column, bossCode);
}

void RunCell(int row, int column, int32_t code, int32_t waveScoreShare) {
  switch (code) {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 55:
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 69:
    case CellRespawningEnemy59:
      if (const EnemyCellRow* enemy = FindEnemyCellRow(code)) RunEnemyCell(row, column, *enemy);
      break;
    case 70:
    case 71:
    case 72:
    case 73:
      if (const BreakableCellRow* breakable = FindBreakableCellRow(code)) {
        RunBreakableCell(row, column, *breakable);
      }
      break;
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
    case 91:
    case 92:
      RunWaveCell(row, column, code, waveScoreShare);
      break;
    case CellBossMinus55:
    case CellBossMinus6:
    case CellBossMinus7:
      if (const BossCellRow* boss = FindBossCellRow(code)) RunBossCell(row, column, *boss);
      break;
    case CellFinalBoss:
      RunFinalBossCell(row, column);
      break;
    case CellWaveReserve:
      RunWaveReserveCell(row, column);
      break;
    case CellHealSpawner:
      RunHealSpawnerCell(row, column);
      break;
    case CellGoal:
      RunGoalCell(row, column);
      break;
    default:
      break;
  }
}

}  // namespace

bool EnemyRecordsLeft(int count) {
  return count >= 0 && MapEnemies.CurrentEnemyIndex >= 0 &&
         MapEnemies.CurrentEnemyIndex <= kLastEnemyIndex - count;
}

Enemy& NextEnemyRecord() {
  ++MapEnemies.CurrentEnemyIndex;
  return Enemies.EnemySlots[MapEnemies.CurrentEnemyIndex];
}

void SpawnPopBurst(int row, int column) {
  const int32_t x = ClampToInt32(int64_t{column} * kCellSize - TruncToInt32(CameraX));
  const int32_t y = ClampToInt32(int64_t{row} * kCellSize);
  for (int i = 0; i < kPopBurstParticles; ++i) SpawnHitParticle(ParticleSourcePop, x, y);
}

void UpdateMapEnemies() {
  CountUp(MapEnemies.HealSpawnTimer);
  const int32_t waveScoreShare = WaveScoreShare();
  WalkMapCells([waveScoreShare](int row, int column, int32_t code) { RunCell(row, column, code, waveScoreShare); });
  MapEnemies.CurrentEnemyIndex = 0;
  MapEnemies.CurrentBreakableIndex = 0;
  MapEnemies.BossDeathCount = 0;
}

void RunBossSpawnCell(int row, int column) {
  switch (CellAt(row, column)) {
    case CellBossSpawnMinus6:
      // Reserves its index every frame, also before and in the frame of its change.
      if (EnemyRecordsLeft(1)) ++MapEnemies.CurrentEnemyIndex;
      ConvertSpawnCell(row, column, CellBossMinus6);
      break;
    case CellBossSpawnMinus7:
      ConvertSpawnCell(row, column, CellBossMinus7);
      break;
    case CellFinalBossSpawn:
      ConvertSpawnCell(row, column, CellFinalBoss);
      break;
    case CellBossMinion:
      RunMinionCell(row, column);
      break;
    default:
      break;
  }
}
