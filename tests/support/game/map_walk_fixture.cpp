/*
 * Sets up an empty map with reset enemy and breakable slots and no particles, then runs the two
 * map walks one frame at a time. Accessors read and write the shared Stage, Enemies and Breakables
 * records directly. Helpers count particles at one fixed cell and build expected draw scripts for
 * the headless random source. Two probes each run one update on the last slot, check that its
 * counter moved, then restore the slot and the current index.
 */
#include "map_walk_fixture.h"

#include <cstring>

#include "common/pool.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/stage.h"
#include "pools/effects.h"

void MapWalkTest::SetUp() {
  PlayTest::SetUp();
  // Zeroing the whole map clears every cell code, so only the cells a test puts there are walked.
  std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
  for (Enemy& enemy : Enemies.EnemySlots) ResetEnemy(enemy);
  for (Breakable& breakable : Breakables.BreakableSlots) ResetBreakable(breakable);
  FreeAll(Effects.Particles);
  // StageFrame starts at zero, so each test's frame counting begins from the same point.
  MapEnemies.StageFrame = 0;
}

void MapWalkTest::Frame() {
  UpdateMapBackLayer();
  UpdateMapEnemies();
}

void MapWalkTest::Put(int row, int column, int32_t code) { Stage.StageMap[row][column] = code; }
int32_t MapWalkTest::At(int row, int column) { return Stage.StageMap[row][column]; }
Enemy& MapWalkTest::EnemyAt(int index) { return Enemies.EnemySlots[index]; }
Breakable& MapWalkTest::BreakableAt(int index) { return Breakables.BreakableSlots[index]; }

int MapWalkTest::PopParticles() {
  int count = 0;
  for (const Particle& particle : Effects.Particles) {
    // Only active particles whose cell is exactly (780, 260) count.
    if (particle.active != 0 && particle.cellX == 780 && particle.cellY == 260) ++count;
  }
  return count;
}

std::vector<std::pair<int, int>> MapWalkTest::PopBurstDraws() {
  std::vector<std::pair<int, int>> draws;
  // Each of the ten particles adds three pairs, two speeds then gravity, so a burst is 30 pairs.
  for (int particle = 0; particle < 10; ++particle) {
    draws.insert(draws.end(), {{300, 100}, {300, 150}, {10, 3}});
  }
  return draws;
}

std::vector<std::pair<int, int>> MapWalkTest::Draws(
    std::initializer_list<std::vector<std::pair<int, int>>> parts) {
  std::vector<std::pair<int, int>> draws;
  for (const auto& part : parts) draws.insert(draws.end(), part.begin(), part.end());
  return draws;
}

void MapWalkTest::ExpectScriptUsedUp() {
  const std::vector<std::string> mismatches = headless::RandMismatches();
  // The message after << is built only when the expectation fails, so front() is read only from a
  // non-empty list.
  EXPECT_TRUE(mismatches.empty()) << mismatches.front();
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
}

bool MapWalkTest::EnemyUpdatesObservable() {
  // The last slot serves as a probe; its record and the current index are saved and put back
  // afterwards, so the probe leaves no trace.
  Enemy& probe = Enemies.EnemySlots[kEnemySlotCount - 1];
  const Enemy saved = probe;
  const int32_t savedIndex = MapEnemies.CurrentEnemyIndex;
  // CurrentEnemyIndex names the probe's slot during the update and is restored afterwards.
  MapEnemies.CurrentEnemyIndex = kEnemySlotCount - 1;
  probe.dead = 1;
  probe.respawnTimer = 5;
  UpdateEnemy(probe, 0, 0);
  // A dead record with respawn timer 5 reads 4 after one update when the countdown runs; any other
  // value reads as not observable.
  const bool counted = probe.respawnTimer == 4;
  probe = saved;
  MapEnemies.CurrentEnemyIndex = savedIndex;
  return counted;
}

bool MapWalkTest::BreakableUpdatesObservable() {
  Breakable& probe = Breakables.BreakableSlots[kBreakableSlotCount - 1];
  const Breakable saved = probe;
  const int32_t savedIndex = MapEnemies.CurrentBreakableIndex;
  MapEnemies.CurrentBreakableIndex = kBreakableSlotCount - 1;
  probe.type = BreakableType3;
  probe.dead = true;
  probe.blastTicks = 200;
  UpdateBreakable(probe, 0, 0);
  // The dead BreakableType3 record's blastTicks goes from 200 to 205 when the update advances it;
  // any other value reads as not observable.
  const bool counted = probe.blastTicks == 205;
  probe = saved;
  MapEnemies.CurrentBreakableIndex = savedIndex;
  return counted;
}
