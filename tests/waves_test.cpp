// SURVIVAL's map cells: the waves that bring enemies back one at a time and cycle through their
// kinds, the cell that starts a wave, and the timed big heal.
#include <cstring>
#include <vector>

#include "actors/enemy.h"
#include "common/numbers.h"
#include "common/pool.h"
#include "front/scenes.h"
#include "map_walk_fixture.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"

namespace {

using WavesTest = MapWalkTest;

// Scripts `count` draws of GetRand(range) that all give `value`.
void ScriptSameDraws(int count, int range, int value) {
  headless::ScriptRand(
      std::vector<std::pair<int, int>>(static_cast<size_t>(count), {range, value}));
}

TEST_F(WavesTest, TheArenaStartsWithEveryWaveEmptyAndFillsOneEnemyAtATime) {
  Scenes.CurrentScene = SceneSurvival;
  Stage.StageId = StageSurvival;
  SetupStage();
  std::vector<std::pair<int, int>> reserves;
  for (int row = 0; row < kMapRows; ++row) {
    for (int column = 0; column < kMapColumns; ++column) {
      if (At(row, column) == CellWaveReserve) reserves.push_back({row, column});
    }
  }
  ASSERT_EQ(reserves.size(), 7u);

  Frame();
  // Each reserve cell became a wave cell 80 and marked its six records dead, running nothing.
  for (const auto& [row, column] : reserves) EXPECT_EQ(At(row, column), 80);
  for (int index = 1; index <= 42; ++index) {
    EXPECT_EQ(EnemyAt(index).dead, 1) << index;
    EXPECT_EQ(EnemyAt(index).kind, 0) << index;
  }
  EXPECT_EQ(EnemyAt(43).dead, 0);
  EXPECT_EQ(EnemyAt(0).dead, 0);
  EXPECT_EQ(PopParticles(), 0);

  // From the next frame on every dead record makes its respawn draw, in index order.
  ScriptSameDraws(42, 9000, 2);
  Frame();
  ExpectScriptUsedUp();
  for (int index = 1; index <= 42; ++index) {
    EXPECT_EQ(EnemyAt(index).dead, 1) << index;
    EXPECT_EQ(EnemyAt(index).kind, EnemyKind1) << index;
  }

  // The first record whose draw succeeds comes back alone.
  // The pop burst's own draws come right after the successful one.
  const std::vector<std::pair<int, int>> misses(9, {9000, 2});
  headless::ScriptRand(Draws(
      {misses, {{9000, 0}}, PopBurstDraws(), std::vector<std::pair<int, int>>(32, {9000, 2})}));
  Frame();
  ExpectScriptUsedUp();
  for (int index = 1; index <= 42; ++index)
    EXPECT_EQ(EnemyAt(index).dead, index == 10 ? 0 : 1) << index;
  EXPECT_EQ(PopParticles(), 10);
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 1);
}

struct AdvanceCase {
  int32_t code;
  int32_t countBefore;
  int32_t countAfter;
  int32_t codeAfter;
};

TEST_F(WavesTest, ARespawnAdvancesItsCellOnceTheSharedCountReachesTheThreshold) {
  const AdvanceCase cases[] = {
      {80, 0, 1, 80}, {80, 1, 0, 81}, {81, 1, 0, 82}, {82, 1, 0, 83}, {83, 1, 0, 84},
      {84, 1, 0, 85}, {85, 1, 0, 86}, {86, 1, 0, 87}, {87, 1, 2, 87}, {87, 2, 0, 88},
      {88, 1, 0, 89}, {89, 1, 0, 91}, {91, 1, 0, 92}, {92, 1, 0, 80}, {92, 0, 1, 92},
  };
  for (const AdvanceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " count " << c.countBefore);
    FreeAll(Effects.Particles);
    Put(6, 9, c.code);
    for (int index = 1; index <= 6; ++index) ResetEnemy(EnemyAt(index));
    EnemyAt(3).dead = 1;
    MapEnemies.WaveRespawnCount = c.countBefore;
    CameraX = 100.0f;
    headless::ScriptRand({{9000, 1}});
    Frame();
    ExpectScriptUsedUp();
    EXPECT_EQ(At(6, 9), c.codeAfter);
    EXPECT_EQ(MapEnemies.WaveRespawnCount, c.countAfter);
    EXPECT_EQ(EnemyAt(3).dead, 0);
    EXPECT_EQ(EnemyAt(3).kind, 0);  // reset: it takes its kind in its cell's next pass
    ASSERT_EQ(PopParticles(), 10);
    EXPECT_EQ(Effects.Particles[0].x, (9 * 32 - 100) * 100);
    EXPECT_EQ(Effects.Particles[0].y, 6 * 32 * 100);
  }
}

TEST_F(WavesTest, TheRecordsOfAWaveTakeTheKindOfTheCellsCodeUntilTheirStatsAreApplied) {
  struct KindCase {
    int32_t code;
    int32_t kind;
  };
  const KindCase cases[] = {{80, 1}, {81, 2},  {82, 3},  {83, 56}, {84, 55}, {85, 57},
                            {86, 5}, {87, 58}, {88, 59}, {89, 60}, {91, 61}, {92, 62}};
  for (const KindCase& c : cases) {
    Put(0, 0, c.code);
    for (int index = 1; index <= 6; ++index) ResetEnemy(EnemyAt(index));
    Frame();
    for (int index = 1; index <= 6; ++index)
      EXPECT_EQ(EnemyAt(index).kind, c.kind) << c.code << " " << index;
    EXPECT_EQ(EnemyAt(7).kind, 0);
  }
  // A record whose stats are applied keeps the kind it came with.
  for (int index = 1; index <= 6; ++index) ResetEnemy(EnemyAt(index));
  EnemyAt(2).statsApplied = 1;
  EnemyAt(2).kind = EnemyKind1;
  Put(0, 0, 85);
  Frame();
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind57);
}

TEST_F(WavesTest, OnePassUsesTheCodeItFoundEvenAfterARespawnAdvancedTheCell) {
  Put(6, 9, 80);
  EnemyAt(1).dead = 1;
  EnemyAt(2).dead = 1;
  MapEnemies.WaveRespawnCount = 1;
  headless::ScriptRand(Draws({{{9000, 1}}, PopBurstDraws(), {{9000, 0}}, PopBurstDraws()}));
  Frame();
  ExpectScriptUsedUp();
  // The first respawn advanced the cell to 81; the second counts toward code 80's threshold and
  // writes nothing yet.
  EXPECT_EQ(At(6, 9), 81);
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 1);
  EXPECT_EQ(EnemyAt(1).dead, 0);
  EXPECT_EQ(EnemyAt(2).dead, 0);
  // Their next pass gives them the new kind.
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind2);
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind2);
}

TEST_F(WavesTest, RespawnsAtAnyWaveCellCountAndTheCellThatReachesTheThresholdAdvances) {
  Put(3, 3, 87);
  Put(3, 4, 80);
  EnemyAt(1).dead = 1;  // the 87 cell's first record
  EnemyAt(7).dead = 1;  // the 80 cell's first record
  MapEnemies.WaveRespawnCount = 1;
  headless::ScriptRand(Draws({{{9000, 0}}, PopBurstDraws(), {{9000, 0}}, PopBurstDraws()}));
  Frame();
  ExpectScriptUsedUp();
  // The 87 cell raised the count to 2, below its threshold of 3; the 80 cell's respawn then
  // found the count at its own threshold of 2 or more.
  EXPECT_EQ(At(3, 3), 87);
  EXPECT_EQ(At(3, 4), 81);
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 0);
}

TEST_F(WavesTest, TheRespawnChanceRisesWithTheScore) {
  struct ScoreCase {
    int32_t score;
    int range;
    int draw;
    bool back;
  };
  const ScoreCase cases[] = {
      {0, 9000, 0, true},     {0, 9000, 1, true},          {0, 9000, 2, false},
      {2500, 6500, 1, true},  {6999, 2001, 1, true},       {7000, 2000, 1, true},
      {7000, 2000, 2, false}, {2147483647, 2000, 0, true}, {50000, 2000, 2000, false},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score << " draw " << c.draw);
    Put(2, 2, 84);
    ResetEnemy(EnemyAt(1));
    EnemyAt(1).dead = 1;
    MapEnemies.WaveRespawnCount = 0;
    Progression.RunScore = c.score;
    headless::ScriptRand({{c.range, c.draw}});
    Frame();
    ExpectScriptUsedUp();
    EXPECT_EQ(EnemyAt(1).dead == 0, c.back);
  }
}

TEST_F(WavesTest, WhilePausedWavesMakeNoDraws) {
  Put(2, 2, 80);
  EnemyAt(1).dead = 1;
  Gameplay.Paused = 1;
  headless::ScriptRand({{9000, 0}});
  Frame();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(EnemyAt(1).dead, 1);
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind1);  // its kind is still written
}

TEST_F(WavesTest, TheWaveCountAndTheHealTimerCarryOverToTheNextStageAndRun) {
  MapEnemies.WaveRespawnCount = 1;
  MapEnemies.HealSpawnTimer = 1234;
  Scenes.CurrentScene = SceneSurvival;
  Stage.StageId = StageSurvival;
  SetupStage();
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 1);
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 1234);
  EXPECT_EQ(MapEnemies.StageFrame, 0);
}

// ---------------------------------------------------------------------------------------------
// Heal spawner

TEST_F(WavesTest, ASpawnerPutsABigHealBelowItselfEvery10000Frames) {
  Put(8, 14, CellHealSpawner);
  Put(9, 14, CellGroundTile);  // whatever the cell below holds is replaced
  CameraX = 0.0f;
  for (int frame = 1; frame < 10000; ++frame) {
    UpdateMapEnemies();
    ASSERT_EQ(At(9, 14), CellGroundTile) << frame;
  }
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 19998);
  EXPECT_EQ(PopParticles(), 0);
  UpdateMapEnemies();
  EXPECT_EQ(At(9, 14), CellBigHeal);
  EXPECT_EQ(At(8, 14), CellHealSpawner);
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 0);
  ASSERT_EQ(PopParticles(), 10);
  EXPECT_EQ(Effects.Particles[0].x, 14 * 32 * 100);
  EXPECT_EQ(Effects.Particles[0].y, 8 * 32 * 100);
}

TEST_F(WavesTest, TheHealTimerCountsEveryWalkAndEverySpawnerCell) {
  UpdateMapEnemies();
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 1);
  Put(0, 0, CellHealSpawner);
  Put(0, 1, CellHealSpawner);
  Gameplay.Paused = 1;  // it counts while paused too
  UpdateMapEnemies();
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 4);

  // Time gathered before shortens the first wait: the walk's own count reaches 19999 and the
  // first spawner fires; the second starts the next wait.
  MapEnemies.HealSpawnTimer = 19998;
  UpdateMapEnemies();
  EXPECT_EQ(At(1, 0), CellBigHeal);
  EXPECT_EQ(At(1, 1), CellEmpty);
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 1);
}

TEST_F(WavesTest, ASpawnerInTheBottomRowFiresWithoutWritingAnything) {
  Put(23, 5, CellHealSpawner);
  int32_t before[kMapRows][kMapColumns];
  std::memcpy(before, Stage.StageMap, sizeof(before));
  MapEnemies.HealSpawnTimer = 19998;
  UpdateMapEnemies();
  EXPECT_EQ(std::memcmp(before, Stage.StageMap, sizeof(before)), 0);
  EXPECT_EQ(MapEnemies.HealSpawnTimer, 0);
}

TEST_F(WavesTest, TheHealTimerSaturatesInsteadOfOverflowing) {
  MapEnemies.HealSpawnTimer = 2147483647 - 1;
  UpdateMapEnemies();
  UpdateMapEnemies();
  EXPECT_EQ(MapEnemies.HealSpawnTimer, kCounterLimit);
  MapEnemies.WaveRespawnCount = 2147483647;
  Put(0, 0, 80);
  EnemyAt(1).dead = 1;
  headless::ScriptRand({{9000, 0}});
  Frame();
  EXPECT_EQ(At(0, 0), 81);
  EXPECT_EQ(MapEnemies.WaveRespawnCount, 0);
}

}  // namespace
