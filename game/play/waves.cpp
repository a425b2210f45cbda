#include "play/waves.h"

#include <algorithm>

#include "actors/enemy.h"
#include "actors/enemy_combat.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/map_enemy_table.h"
#include "play/progression.h"

int32_t WaveScoreShare() {
  const int64_t share = int64_t{Progression.RunScore} + kWaveScoreStart;
  return ClampToInt32(std::min<int64_t>(share, kWaveScoreCap));
}

void RunWaveCell(int row, int column, int32_t code, int32_t scoreShare) {
  const WaveCellRow* wave = FindWaveCellRow(code);
  if (wave == nullptr || !EnemyRecordsLeft(kWaveRecordCount)) return;
  const bool paused = Gameplay.Paused != 0;
  const int32_t drawRange = ClampToInt32(int64_t{kWaveDrawBase} - scoreShare);
  // All six records of this pass use the code the cell held when the pass reached it, also after
  // a respawn in the pass has advanced the cell.
  for (int part = 0; part < kWaveRecordCount; ++part) {
    Enemy& record = NextEnemyRecord();
    // A live record keeps the kind it came with; a fresh or dead one takes the cell's current one.
    if (record.statsApplied == 0) {
      record.kind = wave->kind;
      ApplyEnemyStats();
    }
    if (!paused) {
      UpdateEnemy(record, row, column);
      ResolveEnemyCombat(record);
    }
    if (record.dead == 0 || paused) continue;
    if (GetRand(drawRange) > kWaveRespawnHighestDraw) continue;
    // Respawns are counted over every wave cell; the one that reaches its threshold advances.
    CountUp(MapEnemies.WaveRespawnCount);
    if (MapEnemies.WaveRespawnCount >= wave->respawnThreshold) {
      SetCellAt(row, column, wave->nextCode);
      MapEnemies.WaveRespawnCount = 0;
    }
    ResetEnemy(record);
    SpawnPopBurst(row, column);
  }
}

void RunWaveReserveCell(int row, int column) {
  if (!EnemyRecordsLeft(kWaveRecordCount)) return;
  // The wave starts empty: each record is first seen when its own respawn draw succeeds.
  for (int part = 0; part < kWaveRecordCount; ++part) NextEnemyRecord().dead = 1;
  SetCellAt(row, column, kWaveFirstCode);
}

void RunHealSpawnerCell(int row, int column) {
  CountUp(MapEnemies.HealSpawnTimer);
  if (MapEnemies.HealSpawnTimer < kHealSpawnPeriod) return;
  // The heal goes into the row below, whatever that cell held; a spawner in the bottom row has
  // no row below, and its heal is lost.
  SetCellAt(row + 1, column, CellBigHeal);
  SpawnPopBurst(row, column);
  MapEnemies.HealSpawnTimer = 0;
}
