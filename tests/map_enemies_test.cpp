// The walk that binds enemies, breakables and bosses to their map cells: binding by position,
// the record limits, the run windows, respawns, the boss cells, the final boss, the minions and
// the goal.
#include "play/map_enemies.h"

#include <cstring>
#include <map>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/assets.h"
#include "common/pool.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "map_walk_fixture.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"

namespace {

using MapEnemiesTest = MapWalkTest;

// Every record fresh again, so that the next frame shows which cells bind which records.
void ClearKinds() {
  for (Enemy& enemy : Enemies.EnemySlots) ResetEnemy(enemy);
  for (Breakable& breakable : Breakables.BreakableSlots) ResetBreakable(breakable);
}

// ---------------------------------------------------------------------------------------------
// Binding

TEST_F(MapEnemiesTest, RecordsAreBoundByRowMajorPositionFirstWalkFirstNeverIndexZero) {
  // First walk: the two minions and the boss spawn hold 1, 2 and 3 in row-major order.
  Put(20, 2, CellBossMinion);
  Put(22, 1, CellBossMinion);
  Put(23, 5, CellBossSpawnMinus6);
  // Second walk, in row-major order.
  Put(0, 100, 6);    // enemy 4
  Put(1, 0, 80);     // wave: enemies 5 to 10
  Put(1, 5, 55);     // enemy 11
  Put(2, 3, 70);     // breakable 1
  Put(10, 0, 73);    // breakable 2
  Put(23, 319, 63);  // enemy 12
  EnemyAt(0).kind = 77;
  BreakableAt(0).type = 77;

  for (int frame = 0; frame < 3; ++frame) {
    ClearKinds();
    EnemyAt(0).kind = 77;
    BreakableAt(0).type = 77;
    Frame();
    const std::vector<int32_t> expected = {77, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 55, 63, 0};
    for (size_t index = 0; index < expected.size(); ++index) {
      EXPECT_EQ(EnemyAt(static_cast<int>(index)).kind, expected[index])
          << "frame " << frame << " index " << index;
    }
    EXPECT_EQ(BreakableAt(0).type, 77);
    EXPECT_EQ(BreakableAt(1).type, BreakableType1);
    EXPECT_EQ(BreakableAt(2).type, BreakableType4);
    EXPECT_EQ(BreakableAt(3).type, 0);
    // Between frames both cursors and the death count are 0.
    EXPECT_EQ(MapEnemies.CurrentEnemyIndex, 0);
    EXPECT_EQ(MapEnemies.CurrentBreakableIndex, 0);
    EXPECT_EQ(MapEnemies.BossDeathCount, 0);
  }
}

TEST_F(MapEnemiesTest, ABossSpawnBeforeTheOtherCellsMovesTheirBindingsTheFrameAfterItConverts) {
  Put(23, 0, CellBossSpawnMinus6);
  Put(23, 10, 6);
  Put(23, 20, CellBossSpawnMinus7);

  Frame();
  EXPECT_EQ(EnemyAt(1).kind, 0);  // reserved by the spawn cell
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(3).kind, 0);  // the -7 spawn takes no index before its change
  EXPECT_EQ(At(23, 0), CellBossSpawnMinus6);
  EXPECT_EQ(PopParticles(), 0);

  // The battle begins: both spawns convert in the first walk, each with its pop burst. The 900
  // cell still reserves index 1, and the new -6 cell takes one more at its place.
  MapCells.BossBattle = 1;
  ClearKinds();
  Frame();
  EXPECT_EQ(At(23, 0), CellBossMinus6);
  EXPECT_EQ(At(23, 20), CellBossMinus7);
  EXPECT_EQ(PopParticles(), 20);
  EXPECT_EQ(EnemyAt(1).kind, 0);
  EXPECT_EQ(EnemyAt(2).kind, EnemyKindMinus6);
  EXPECT_EQ(EnemyAt(3).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(4).kind, EnemyKindMinus7);

  // From the next frame on only the -6 cell takes an index: the cells after it move down.
  ClearKinds();
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, EnemyKindMinus6);
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(3).kind, EnemyKindMinus7);
  EXPECT_EQ(EnemyAt(4).kind, 0);
}

TEST_F(MapEnemiesTest, AFinalBossSpawnAfterEveryOtherCellMovesNoBinding) {
  Put(5, 7, CellBossMinion);
  Put(6, 0, 7);
  Put(6, 1, 80);
  Put(23, 300, CellFinalBossSpawn);
  Frame();
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind2);
  EXPECT_EQ(EnemyAt(8).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(9).kind, 0);

  MapCells.BossBattle = 1;
  ClearKinds();
  Frame();
  EXPECT_EQ(At(23, 300), CellFinalBoss);
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind1);  // the minion now runs
  EXPECT_EQ(EnemyAt(2).kind, EnemyKind2);
  for (int index = 3; index <= 8; ++index) EXPECT_EQ(EnemyAt(index).kind, EnemyKind1) << index;
  // The final boss's first eight parts follow all of them.
  for (int index = 9; index <= 12; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus7) << index;
  for (int index = 13; index <= 16; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus6) << index;
  EXPECT_EQ(EnemyAt(17).kind, 0);
}

// ---------------------------------------------------------------------------------------------
// Record limits

// Fills the map in row-major order with `count` cells of `code`, from cell `first` on.
void FillCells(int first, int count, int32_t code) {
  for (int cell = first; cell < first + count; ++cell) {
    Stage.StageMap[cell / kMapColumns][cell % kMapColumns] = code;
  }
}

TEST_F(MapEnemiesTest, NoMoreThan399EnemyRecordsAreBoundInOneFrameAcrossBothWalks) {
  Put(0, 0, CellBossMinion);  // first walk: index 1
  FillCells(1, 500, 6);       // the first 398 of them take 2 to 399
  EnemyAt(0).kind = 77;
  Frame();
  EXPECT_EQ(EnemyAt(0).kind, 77);
  EXPECT_EQ(EnemyAt(1).kind, 0);
  for (int index = 2; index < kEnemySlotCount; ++index)
    ASSERT_EQ(EnemyAt(index).kind, EnemyKind1) << index;
  EXPECT_EQ(MapEnemies.CurrentEnemyIndex, 0);

  // The cells past the limit do nothing at all, also a respawning one.
  ClearKinds();
  headless::ScriptRand({{50, 1}});
  Put(3, 0, 9);
  Frame();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(PopParticles(), 0);
}

TEST_F(MapEnemiesTest, ACellThatNeedsMoreRecordsThanAreLeftTakesNone) {
  FillCells(0, 394, 6);        // 1 to 394
  Put(2, 0, CellWaveReserve);  // would need 395 to 400
  Put(2, 1, 7);                // still fits: 395
  Put(2, 2, CellFinalBoss);    // needs 15, for all its parts
  Put(2, 3, 8);                // 396
  Frame();
  EXPECT_EQ(At(2, 0), CellWaveReserve);
  EXPECT_EQ(EnemyAt(394).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(395).kind, EnemyKind2);
  EXPECT_EQ(EnemyAt(395).dead, 0);
  EXPECT_EQ(EnemyAt(396).kind, EnemyKind3);
  for (int index = 397; index < kEnemySlotCount; ++index) {
    EXPECT_EQ(EnemyAt(index).kind, 0) << index;
    EXPECT_EQ(EnemyAt(index).dead, 0) << index;
  }
}

TEST_F(MapEnemiesTest, NoMoreThan399BreakableRecordsAreBoundInOneFrame) {
  FillCells(0, 450, 70);
  FillCells(450, 1, 72);
  BreakableAt(0).hitbox = Box{7.0f, 7.0f, 7.0f, 7.0f};
  Frame();
  for (int index = 1; index < kBreakableSlotCount; ++index)
    ASSERT_EQ(BreakableAt(index).type, BreakableType1) << index;
  EXPECT_EQ(BreakableAt(0).type, 0);

  // Out of their windows the bound ones hide their hitboxes; index 0 and the cells past the
  // limit (the bomb would mark its record dead) touch nothing. The first frame placed every
  // object at its cell, so the camera moves far past them all.
  MapEnemies.StageFrame = 500;
  CameraX = 20000.0f;
  Frame();
  for (int index = 1; index < kBreakableSlotCount; ++index) {
    ASSERT_EQ(BreakableAt(index).hitbox.left, -100.0f) << index;
    ASSERT_FALSE(BreakableAt(index).dead) << index;
  }
  EXPECT_EQ(BreakableAt(0).hitbox.left, 7.0f);
  EXPECT_EQ(MapEnemies.CurrentBreakableIndex, 0);
}

// ---------------------------------------------------------------------------------------------
// Run windows

struct WindowCase {
  int32_t code;
  float cellX;
  float offsetX;
  float camera;
  int32_t stageFrame;  // the frame being played
  bool runs;
};

TEST_F(MapEnemiesTest, EnemyCellsRunInTheirWindowOrDuringTheStartAllowance) {
  const WindowCase cases[] = {
      // Standard window: CameraX - 300 < x < CameraX + 940, or frames 1 to 100.
      {6, 700.0f, 0.0f, 1000.0f, 101, false},
      {6, 700.0f, 0.5f, 1000.0f, 101, true},
      {6, 600.0f, 101.0f, 1000.0f, 101, true},
      {6, 1939.0f, 0.0f, 1000.0f, 101, true},
      {6, 1940.0f, 0.0f, 1000.0f, 101, false},
      {6, 1900.0f, 40.0f, 1000.0f, 101, false},
      {6, 9000.0f, 0.0f, 1000.0f, 100, true},
      {6, -5000.0f, 0.0f, 1000.0f, 1, true},
      {69, 9000.0f, 0.0f, 1000.0f, 101, false},
      {999, 9000.0f, 0.0f, 1000.0f, 100, true},
      {999, 699.0f, 0.0f, 1000.0f, 101, false},
      {62, 1500.0f, 0.0f, 1000.0f, 5000, true},
      // Wide window of 63: CameraX - 2000 < x < CameraX + 740, or frames 1 to 3.
      {63, 1000.0f, 0.0f, 3000.0f, 4, false},
      {63, 1001.0f, 0.0f, 3000.0f, 4, true},
      {63, 3739.0f, 0.0f, 3000.0f, 4, true},
      {63, 3740.0f, 0.0f, 3000.0f, 4, false},
      {63, 3800.0f, 0.0f, 3000.0f, 3, true},
      {63, 3800.0f, 0.0f, 3000.0f, 4, false},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " x " << c.cellX << "+" << c.offsetX
                                    << " camera " << c.camera << " frame " << c.stageFrame);
    Put(5, 5, c.code);
    ResetEnemy(EnemyAt(1));
    EnemyAt(1).cellX = c.cellX;
    EnemyAt(1).offsetX = c.offsetX;
    CameraX = c.camera;
    MapEnemies.StageFrame = c.stageFrame - 1;
    Frame();
    EXPECT_EQ(EnemyAt(1).kind != 0, c.runs);
    // A record not run stands where it was.
    if (!c.runs) {
      EXPECT_EQ(EnemyAt(1).offsetX, c.offsetX);
    }
  }
}

TEST_F(MapEnemiesTest, BreakableCellsRunInTheirWindowsAndHideTheirHitboxOutsideThem) {
  const WindowCase cases[] = {
      // 70 and 71: CameraX - 300 < x < CameraX + 940, frames 1 to 100.
      {70, 700.0f, 0.0f, 1000.0f, 101, false},
      {70, 701.0f, 0.0f, 1000.0f, 101, true},
      {70, 1939.0f, 0.0f, 1000.0f, 101, true},
      {71, 1940.0f, 0.0f, 1000.0f, 101, false},
      {71, 5000.0f, 0.0f, 1000.0f, 100, true},
      // 72: CameraX - 300 < x < CameraX + 1240, frames 1 to 100.
      {72, 700.0f, 0.0f, 1000.0f, 101, false},
      {72, 2239.0f, 0.0f, 1000.0f, 101, true},
      {72, 2240.0f, 0.0f, 1000.0f, 101, false},
      {72, 2000.0f, 240.0f, 1000.0f, 100, true},
      // 73: CameraX - 400 < x < CameraX + 640, frames 1 to 3.
      {73, 600.0f, 0.0f, 1000.0f, 4, false},
      {73, 601.0f, 0.0f, 1000.0f, 4, true},
      {73, 1639.0f, 0.0f, 1000.0f, 4, true},
      {73, 1640.0f, 0.0f, 1000.0f, 4, false},
      {73, 1640.0f, 0.0f, 1000.0f, 3, true},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " x " << c.cellX << "+" << c.offsetX
                                    << " camera " << c.camera << " frame " << c.stageFrame);
    Put(5, 5, c.code);
    Breakable& record = BreakableAt(1);
    ResetBreakable(record);
    record.hitbox = Box{11.0f, 12.0f, 13.0f, 14.0f};
    record.cellX = c.cellX;
    record.offsetX = c.offsetX;
    CameraX = c.camera;
    MapEnemies.StageFrame = c.stageFrame - 1;
    Frame();
    if (c.runs) {
      EXPECT_EQ(record.type, c.code - 69);
      continue;
    }
    EXPECT_EQ(record.type, 0);
    // 70 and 71 hide at -100; the bombs at 0, and a 72 bomb is marked dead.
    const float hidden = c.code <= 71 ? -100.0f : 0.0f;
    EXPECT_EQ(record.hitbox.left, hidden);
    EXPECT_EQ(record.hitbox.right, hidden);
    EXPECT_EQ(record.hitbox.top, hidden);
    EXPECT_EQ(record.hitbox.bottom, hidden);
    EXPECT_EQ(record.dead, c.code == 72);
  }
}

TEST_F(MapEnemiesTest, AFallingBombOutOfItsWindowKeepsItsDeadMarkAsItWas) {
  Put(0, 5, 73);
  BreakableAt(1).cellX = 9000.0f;
  BreakableAt(1).dead = true;
  MapEnemies.StageFrame = 10;
  Frame();
  EXPECT_TRUE(BreakableAt(1).dead);
  EXPECT_EQ(BreakableAt(1).hitbox.left, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Respawns

struct RespawnCase {
  int32_t code;
  int range;
  int draw;
  bool paused;
  bool back;
};

TEST_F(MapEnemiesTest, RespawningEnemiesComeBackOnlyOnADrawOfOne) {
  const RespawnCase cases[] = {
      {9, 50, 0, false, false},    {9, 50, 1, false, true},      {9, 50, 2, false, false},
      {9, 50, 50, false, false},   {9, 50, 1, true, true},       {999, 100, 1, false, true},
      {999, 100, 0, false, false}, {999, 100, 100, true, false},
  };
  for (const RespawnCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "code " << c.code << " draw " << c.draw << " paused " << c.paused);
    FreeAll(Effects.Particles);
    Put(4, 20, c.code);
    CameraX = 350.7f;
    ResetEnemy(EnemyAt(1));
    EnemyAt(1).dead = 1;
    Gameplay.Paused = c.paused ? 1 : 0;
    headless::ScriptRand({{c.range, c.draw}});
    Frame();
    ExpectScriptUsedUp();
    EXPECT_EQ(EnemyAt(1).dead == 0, c.back);
    // The reset record has no kind until its cell runs it again.
    EXPECT_EQ(EnemyAt(1).kind, c.back ? 0 : c.code == 9 ? EnemyKind4 : EnemyKind59);
    EXPECT_EQ(PopParticles(), c.back ? 10 : 0);
    if (c.back) {
      // The pop burst stands at the cell's screen position.
      EXPECT_EQ(Effects.Particles[0].x, (20 * 32 - 350) * 100);
      EXPECT_EQ(Effects.Particles[0].y, 4 * 32 * 100);
    }
  }
}

TEST_F(MapEnemiesTest, OtherEnemiesStayDeadAndLiveOnesDrawNothing) {
  Put(4, 20, 6);
  Put(4, 21, 69);
  Put(4, 22, 9);
  EnemyAt(1).dead = 1;
  EnemyAt(2).dead = 1;
  headless::ScriptRand({{50, 1}});
  Frame();  // the live code-9 record makes no draw
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(EnemyAt(1).dead, 1);
  EXPECT_EQ(EnemyAt(2).dead, 1);
  EXPECT_EQ(PopParticles(), 0);

  // A dead code-9 record out of its window is not run, and makes no draw either.
  EnemyAt(3).dead = 1;
  EnemyAt(3).cellX = 9000.0f;
  MapEnemies.StageFrame = 200;
  Frame();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(EnemyAt(3).dead, 1);
}

struct BombRespawnCase {
  int32_t code;
  int32_t blastTicks;
  int range;
  int draw;
  bool paused;
  bool back;
};

TEST_F(MapEnemiesTest, DeadBombsComeBackOnADrawOfZeroOnceTheirBlastHasRunLongEnough) {
  // The limits are checked while paused, where no update moves the blast clock first.
  const BombRespawnCase cases[] = {
      {72, 100, 30, 0, true, true},   {72, 99, 30, 0, true, false},  {72, 300, 30, 0, false, true},
      {72, 300, 30, 1, false, false}, {73, 520, 5, 0, true, true},   {73, 519, 5, 0, true, false},
      {73, 900, 5, 0, false, true},   {73, 900, 5, 5, false, false},
  };
  for (const BombRespawnCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "code " << c.code << " blastTicks " << c.blastTicks << " draw " << c.draw);
    FreeAll(Effects.Particles);
    Put(1, 20, c.code);
    Breakable& record = BreakableAt(1);
    ResetBreakable(record);
    record.dead = true;
    record.blastTicks = c.blastTicks;
    Gameplay.Paused = c.paused ? 1 : 0;
    headless::ScriptRand({{c.range, c.draw}});
    Frame();
    // The draw is made in every frame the bomb lies dead, whatever its blast clock holds.
    ExpectScriptUsedUp();
    EXPECT_EQ(!record.dead, c.back);
    if (c.back) {
      EXPECT_EQ(record.type, 0);
      EXPECT_EQ(record.blastTicks, 0);
    }
    // Only the 72 bomb comes back with a pop.
    EXPECT_EQ(PopParticles(), c.back && c.code == 72 ? 10 : 0);
  }
}

TEST_F(MapEnemiesTest, DestroyedObjectsNeverComeBack) {
  Put(1, 20, 70);
  Put(1, 21, 71);
  BreakableAt(1).dead = true;
  BreakableAt(2).dead = true;
  headless::ScriptRand({{30, 0}});
  for (int frame = 0; frame < 5; ++frame) Frame();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_TRUE(BreakableAt(1).dead);
  EXPECT_TRUE(BreakableAt(2).dead);
}

TEST_F(MapEnemiesTest, WhilePausedKindsAndTypesAreStillWritten) {
  Put(3, 3, 57);
  Put(3, 4, 71);
  Gameplay.Paused = 1;
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind57);
  EXPECT_EQ(BreakableAt(1).type, BreakableType2);
}

// ---------------------------------------------------------------------------------------------
// Boss cells

struct BossCase {
  int32_t code;
  bool battle;
  bool paused;
};

TEST_F(MapEnemiesTest, BossCellsHaveTheirKindFromTheFirstFrameAndADeadBossClearsTheStage) {
  const BossCase cases[] = {
      {CellBossMinus55, false, false}, {CellBossMinus55, true, true},
      {CellBossMinus6, false, true},   {CellBossMinus6, true, false},
      {CellBossMinus7, false, false},  {CellBossMinus7, false, true},
  };
  for (const BossCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "code " << c.code << " battle " << c.battle << " paused " << c.paused);
    Put(23, 40, c.code);
    ResetEnemy(EnemyAt(1));
    MapCells.BossBattle = c.battle ? 1 : 0;
    Gameplay.Paused = c.paused ? 1 : 0;
    Progression.StageCleared = 0;
    CameraX = 50000.0f;  // boss cells have no window
    MapEnemies.StageFrame = 1000;
    Frame();
    EXPECT_EQ(EnemyAt(1).kind, c.code);
    EXPECT_EQ(Progression.StageCleared, 0);
    EnemyAt(1).dead = 1;
    Frame();
    EXPECT_EQ(Progression.StageCleared, 1);
  }
}

TEST_F(MapEnemiesTest, TheFinalBossBindsItsPartsInPhasesAsTheyDie) {
  Put(20, 50, CellFinalBoss);
  Frame();
  for (int index = 1; index <= 4; ++index) EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus7) << index;
  for (int index = 5; index <= 8; ++index) EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus6) << index;
  EXPECT_EQ(EnemyAt(9).kind, 0);

  // Seven dead parts are not enough.
  for (int index = 1; index <= 7; ++index) EnemyAt(index).dead = 1;
  Frame();
  EXPECT_EQ(EnemyAt(9).kind, 0);

  // All eight dead: six -55 parts join.
  EnemyAt(8).dead = 1;
  Frame();
  for (int index = 9; index <= 14; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus55) << index;
  EXPECT_EQ(EnemyAt(15).kind, 0);
  EXPECT_EQ(MapEnemies.BossDeathCount, 0);  // counted anew in every walk

  // Three of them dead: not yet; the fourth brings the last part.
  for (int index = 9; index <= 11; ++index) EnemyAt(index).dead = 1;
  Frame();
  EXPECT_EQ(EnemyAt(15).kind, 0);
  EnemyAt(14).dead = 1;
  Frame();
  EXPECT_EQ(EnemyAt(15).kind, EnemyKind69);
  // Neither the cell nor its dead parts clear the stage.
  EXPECT_EQ(Progression.StageCleared, 0);
}

TEST_F(MapEnemiesTest, FinalBossCellsOfOneWalkShareTheirDeathCount) {
  Put(20, 50, CellFinalBoss);
  Put(20, 60, CellFinalBoss);
  for (int index = 1; index <= 8; ++index) EnemyAt(index).dead = 1;
  Frame();
  // The first cell's eight dead parts count for the second cell too: its -55 parts join while
  // its own first parts live.
  for (int index = 9; index <= 14; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus55) << index;
  for (int index = 15; index <= 18; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus7) << index;
  for (int index = 23; index <= 28; ++index)
    EXPECT_EQ(EnemyAt(index).kind, EnemyKindMinus55) << index;
  EXPECT_EQ(EnemyAt(29).kind, 0);
}

// ---------------------------------------------------------------------------------------------
// Minions

TEST_F(MapEnemiesTest, MinionsRunDuringTheBattleUntilTheStageIsCleared) {
  Put(10, 10, CellBossMinion);
  EnemyAt(1).kind = 33;
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, 33);  // before the battle the record is not touched

  MapCells.BossBattle = 1;
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind1);

  // Dead, and not yet 400 updates since its last spawn: it stays dead. (Paused, so that no
  // update moves the timer before the test.)
  Gameplay.Paused = 1;
  EnemyAt(1).dead = 1;
  EnemyAt(1).respawnTimer = -399;
  Frame();
  EXPECT_EQ(EnemyAt(1).dead, 1);
  EXPECT_EQ(PopParticles(), 0);

  // At -400 it comes back with a pop, also while paused.
  EnemyAt(1).respawnTimer = -400;
  Frame();
  EXPECT_EQ(EnemyAt(1).dead, 0);
  EXPECT_EQ(EnemyAt(1).respawnTimer, 0);
  EXPECT_EQ(PopParticles(), 10);

  // Once the stage is cleared the minion freezes as it is.
  Gameplay.Paused = 0;
  Progression.StageCleared = 1;
  EnemyAt(1).kind = 33;
  EnemyAt(1).dead = 1;
  EnemyAt(1).respawnTimer = -900;
  Frame();
  EXPECT_EQ(EnemyAt(1).kind, 33);
  EXPECT_EQ(EnemyAt(1).dead, 1);
  EXPECT_EQ(EnemyAt(1).respawnTimer, -900);
}

// Through the real updates: a minion killed 100 updates after its spawn returns 300 updates
// after its death; one killed 500 updates after its (re)spawn returns in the frame it dies.
TEST_F(MapEnemiesTest, AMinionComesBack400UpdatesAfterItsLastSpawnAtTheEarliest) {
  ASSERT_TRUE(EnemyUpdatesObservable());
  for (int column = 0; column < 60; ++column) Put(11, column, CellSolid);  // a floor to stand on
  Put(10, 30, CellBossMinion);
  MapCells.BossBattle = 1;
  CameraX = 500.0f;
  Enemy& minion = EnemyAt(1);
  for (int frame = 1; frame <= 100; ++frame) Frame();
  ASSERT_EQ(minion.kind, EnemyKind1);
  ASSERT_EQ(minion.dead, 0);
  EXPECT_EQ(minion.respawnTimer, -100);
  minion.hp = 0;
  Frame();  // update 101: it dies
  ASSERT_EQ(minion.dead, 1);
  int back = 0;
  for (int frame = 102; frame <= 500 && back == 0; ++frame) {
    Frame();
    if (minion.dead == 0) back = frame;
  }
  EXPECT_EQ(back, 400);
  EXPECT_EQ(minion.respawnTimer, 0);

  // 500 updates after this return it dies, and is back within the same frame.
  for (int frame = 1; frame < 500; ++frame) Frame();
  ASSERT_EQ(minion.dead, 0);
  ASSERT_EQ(minion.kind, EnemyKind1);
  minion.hp = 0;
  const int pops = PopParticles();
  Frame();
  EXPECT_EQ(minion.dead, 0);
  EXPECT_EQ(minion.kind, 0);  // fresh: its kind comes with its next turn
  EXPECT_EQ(minion.respawnTimer, 0);
  EXPECT_GT(PopParticles(), pops);
}

TEST_F(MapEnemiesTest, SpawnCellsBeforeTheBattleStayAndConvertOnlyOnce) {
  Put(0, 0, CellBossSpawnMinus7);
  Put(0, 1, CellFinalBossSpawn);
  Put(0, 2, CellBossSpawnMinus6);
  Gameplay.Paused = 1;
  Frame();
  EXPECT_EQ(At(0, 0), CellBossSpawnMinus7);
  EXPECT_EQ(At(0, 1), CellFinalBossSpawn);
  EXPECT_EQ(At(0, 2), CellBossSpawnMinus6);
  EXPECT_EQ(PopParticles(), 0);
  // Conversion happens also while paused, each with a pop burst at the spawn cell itself.
  MapCells.BossBattle = 1;
  CameraX = 0.0f;
  Frame();
  EXPECT_EQ(At(0, 0), CellBossMinus7);
  EXPECT_EQ(At(0, 1), CellFinalBoss);
  EXPECT_EQ(At(0, 2), CellBossMinus6);
  EXPECT_EQ(PopParticles(), 30);
  EXPECT_EQ(Effects.Particles[10].x, 32 * 100);
  EXPECT_EQ(Effects.Particles[20].x, 64 * 100);
  Frame();
  EXPECT_EQ(PopParticles(), 30);
}

// ---------------------------------------------------------------------------------------------
// Goal

TEST_F(MapEnemiesTest, TheGoalIsDrawnFromTheTileSheetWhileNearTheScreen) {
  struct Case {
    int column;
    bool drawn;
  };
  // CameraX 352.9: drawn while CameraX - 320 <= column * 32 < CameraX + 640, compared as floats.
  for (const Case& c : {Case{1, false}, Case{2, true}, Case{31, true}, Case{32, false}}) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    Put(7, c.column, CellGoal);
    CameraX = 352.9f;
    MapCells.TileAnimPhase = 2.7f;
    Gameplay.Paused = 1;  // drawn while paused too
    headless::ClearCallLog();
    Frame();
    const std::vector<PlayCall> draws = LoggedCalls({"DrawRectGraph"});
    if (!c.drawn) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].what, "map.png");
    EXPECT_EQ(draws[0].args, (std::vector<long long>{c.column * 32 - 352, 7 * 32, 128, 128, 64, 64,
                                                     Assets.MapSheet, 1, 0}));
  }
}

TEST_F(MapEnemiesTest, TouchingTheGoalClearsTheStageAlsoWhilePaused) {
  // The touch test itself belongs to the map cells; it must be there for this test to mean
  // anything.
  Player& p1 = Players.PlayerSlots[0];
  CameraX = 0.0f;
  p1.bodyBox = Box{300.0f, 340.0f, 200.0f, 260.0f};  // holds the goal's probe point (330, 234)
  MapCells.CellCode = CellGoal;
  ASSERT_TRUE(TouchMapCell(7, 10)) << "the goal's touch test must see P1";

  Put(7, 10, CellGoal);
  MapCells.CellCode = 0;
  Gameplay.Paused = 1;
  Frame();
  EXPECT_EQ(Progression.StageCleared, 1);

  Progression.StageCleared = 0;
  p1.bodyBox = Box{0.0f, 40.0f, 0.0f, 40.0f};
  Frame();
  EXPECT_EQ(Progression.StageCleared, 0);
}

TEST_F(MapEnemiesTest, TheWalkTellsTheTouchTestEachCellsCode) {
  // TouchMapCell reads the code from CellCode: the walk stores each cell's code before handling
  // it, and leaves the last cell's code there.
  Put(23, 319, CellGoal);
  MapCells.CellCode = 5;
  Frame();
  EXPECT_EQ(MapCells.CellCode, CellGoal);
  Put(23, 319, 0);
  Frame();
  EXPECT_EQ(MapCells.CellCode, 0);
}

// ---------------------------------------------------------------------------------------------
// The updates themselves (observable once the record operations are built)

TEST_F(MapEnemiesTest, EnemiesAreUpdatedOnlyWhenRunAndNotPaused) {
  ASSERT_TRUE(EnemyUpdatesObservable());
  // Dead records: their updates only count their respawn timer down.
  Put(5, 5, 6);
  Put(5, 6, 80);
  Put(23, 7, CellBossMinus55);
  Put(23, 8, CellBossMinus7);
  for (int index = 1; index <= 9; ++index) EnemyAt(index).dead = 1;
  headless::ScriptRand({{9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}});
  Frame();
  ExpectScriptUsedUp();
  for (int index = 1; index <= 7; ++index) EXPECT_EQ(EnemyAt(index).respawnTimer, -1) << index;
  EXPECT_EQ(EnemyAt(8).respawnTimer, 0);  // -55 waits for the battle
  EXPECT_EQ(EnemyAt(9).respawnTimer, -1);

  // Out of its window after frame 100 the enemy stands still; the wave and the -7 run on.
  EnemyAt(1).cellX = 9000.0f;
  MapEnemies.StageFrame = 150;
  headless::ScriptRand({{9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}, {9000, 9}});
  Frame();
  EXPECT_EQ(EnemyAt(1).respawnTimer, -1);
  EXPECT_EQ(EnemyAt(2).respawnTimer, -2);
  EXPECT_EQ(EnemyAt(9).respawnTimer, -2);

  // Paused: nothing is updated, and the wave makes no draws.
  Gameplay.Paused = 1;
  headless::ScriptRand({{9000, 9}});
  Frame();
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);
  EXPECT_EQ(EnemyAt(2).respawnTimer, -2);
  EXPECT_EQ(EnemyAt(9).respawnTimer, -2);
}

TEST_F(MapEnemiesTest, BossesRunAboveTheirCells) {
  ASSERT_TRUE(EnemyUpdatesObservable());
  Put(23, 40, CellBossMinus55);
  Put(23, 41, CellBossMinus6);
  Put(20, 42, CellBossMinus7);
  Put(22, 43, CellBossMinion);
  MapCells.BossBattle = 1;
  Frame();
  // Live records take the row they run at as their cell position. The minion holds index 1
  // from the first walk; the boss cells follow in row-major order.
  EXPECT_EQ(EnemyAt(1).cellY, 22 * 32.0f);
  EXPECT_EQ(EnemyAt(1).cellX, 43 * 32.0f);
  EXPECT_EQ(EnemyAt(2).cellY, 20 * 32.0f);
  EXPECT_EQ(EnemyAt(3).cellY, (23 - 13) * 32.0f);
  EXPECT_EQ(EnemyAt(3).cellX, 40 * 32.0f);
  EXPECT_EQ(EnemyAt(4).cellY, (23 - 15) * 32.0f);
  EXPECT_EQ(EnemyAt(4).cellX, 41 * 32.0f);
}

TEST_F(MapEnemiesTest, TheFinalBossPartsStandAboveTheCellAndDeadPartsMoveTheLaterOnesLeft) {
  ASSERT_TRUE(EnemyUpdatesObservable());
  Put(20, 50, CellFinalBoss);
  Frame();
  for (int index = 1; index <= 8; ++index) {
    EXPECT_EQ(EnemyAt(index).cellX, 50 * 32.0f) << index;
    EXPECT_EQ(EnemyAt(index).cellY, 7 * 32.0f) << index;
  }
  for (int index = 1; index <= 8; ++index) EnemyAt(index).dead = 1;
  Frame();
  // While none of them is dead all six -55 parts stand at column - 3.
  for (int index = 9; index <= 14; ++index) {
    EXPECT_EQ(EnemyAt(index).cellX, 47 * 32.0f) << index;
    EXPECT_EQ(EnemyAt(index).cellY, 7 * 32.0f) << index;
  }
  // The first of them dead: the five handled after it stand one column further left.
  EnemyAt(9).dead = 1;
  Frame();
  for (int index = 10; index <= 14; ++index) EXPECT_EQ(EnemyAt(index).cellX, 46 * 32.0f) << index;
  // Four dead: the last part stands at the cell's own column.
  EnemyAt(10).dead = 1;
  EnemyAt(12).dead = 1;
  EnemyAt(14).dead = 1;
  Frame();
  EXPECT_EQ(EnemyAt(11).cellX, 45 * 32.0f);  // handled with 10 parts dead
  EXPECT_EQ(EnemyAt(13).cellX, 44 * 32.0f);  // handled with 11 parts dead
  EXPECT_EQ(EnemyAt(15).kind, EnemyKind69);
  EXPECT_EQ(EnemyAt(15).cellX, 50 * 32.0f);
  EXPECT_EQ(EnemyAt(15).cellY, 7 * 32.0f);
}

TEST_F(MapEnemiesTest, TheBackLayerHandsItsSpawnCellsToTheFirstWalk) {
  // Through the real back layer, once it counts the stage's frames.
  UpdateMapBackLayer();
  ASSERT_EQ(MapEnemies.StageFrame, 1);
  Put(0, 0, CellBossMinion);
  Put(1, 0, CellBossSpawnMinus6);
  Put(2, 0, 6);
  Put(3, 0, CellBossSpawnMinus7);
  UpdateMapBackLayer();
  UpdateMapEnemies();
  EXPECT_EQ(MapEnemies.StageFrame, 2);
  EXPECT_EQ(EnemyAt(1).kind, 0);
  EXPECT_EQ(EnemyAt(2).kind, 0);
  EXPECT_EQ(EnemyAt(3).kind, EnemyKind1);
  EXPECT_EQ(MapEnemies.CurrentEnemyIndex, 0);

  MapCells.BossBattle = 1;
  ClearKinds();
  UpdateMapBackLayer();
  UpdateMapEnemies();
  EXPECT_EQ(At(1, 0), CellBossMinus6);
  EXPECT_EQ(At(3, 0), CellBossMinus7);
  EXPECT_EQ(EnemyAt(1).kind, EnemyKind1);  // the minion runs
  EXPECT_EQ(EnemyAt(3).kind, EnemyKindMinus6);
  EXPECT_EQ(EnemyAt(4).kind, EnemyKind1);
  EXPECT_EQ(EnemyAt(5).kind, EnemyKindMinus7);
}

// Every shipped stage, started through SetupStage and played for one frame through the real back
// layer and walk: the records take the kinds that the hand-out of indices gives them, worked out
// here from the map alone. In the first frame every windowed cell runs, so every bound record
// shows its cell's kind; the 900 and 911 cells only hold their index before the battle, and a
// wave-reserve cell marks its six records dead without a kind.
TEST_F(MapEnemiesTest, EveryShippedStageBindsItsRecordsInTheOrderOfItsCells) {
  struct StageRun {
    int32_t id;
    int scene;
  };
  std::vector<StageRun> stages;
  for (int32_t id : {0, 1, 2, 3, 4, 5, 6, 10}) stages.push_back({id, SceneArcade});
  stages.push_back({StageSurvival, SceneSurvival});
  for (int32_t id = StageDarkFirst; id <= StageDarkFullFinal; ++id) stages.push_back({id, SceneDarkMode});
  const std::map<int32_t, int32_t> enemyKinds = {
      {6, 1},   {7, 2},   {8, 3},   {9, 4},   {10, 5},  {55, 55}, {56, 56}, {57, 57}, {58, 58},
      {59, 59}, {60, 60}, {61, 61}, {62, 62}, {63, 63}, {69, 69}, {999, 59}, {-55, -55}, {-6, -6},
      {-7, -7}};
  const std::map<int32_t, int32_t> waveKinds = {{80, 1},  {81, 2},  {82, 3},  {83, 56},
                                                {84, 55}, {85, 57}, {86, 5},  {87, 58},
                                                {88, 59}, {89, 60}, {91, 61}, {92, 62}};
  for (const StageRun& stage : stages) {
    SCOPED_TRACE(testing::Message() << "stage " << stage.id);
    Scenes.CurrentScene = stage.scene;
    Menu.DarkDifficulty = stage.id == StageDarkFullFinal ? DifficultyFull : DifficultyNormal;
    Stage.StageId = stage.id == StageDarkFullFinal ? StageDarkLast : stage.id;
    Gameplay.Paused = 0;
    SetupStage();
    ASSERT_EQ(Stage.StageId, stage.id);
    // The expected kind of every enemy record (0 for one that is only reserved), and the number
    // of breakable records, from the map in row-major order: the first walk's cells first.
    std::vector<int32_t> kinds = {0};
    std::vector<uint8_t> dead = {0};
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < kMapColumns; ++column) {
        const int32_t code = At(row, column);
        if (code == CellBossSpawnMinus6 || code == CellBossMinion) {
          kinds.push_back(0);
          dead.push_back(0);
        }
      }
    }
    int breakables = 0;
    for (int row = 0; row < kMapRows; ++row) {
      for (int column = 0; column < kMapColumns; ++column) {
        const int32_t code = At(row, column);
        if (enemyKinds.count(code) != 0) {
          kinds.push_back(enemyKinds.at(code));
          dead.push_back(0);
        } else if (waveKinds.count(code) != 0) {
          for (int part = 0; part < 6; ++part) {
            kinds.push_back(waveKinds.at(code));
            dead.push_back(0);
          }
        } else if (code == CellWaveReserve) {
          for (int part = 0; part < 6; ++part) {
            kinds.push_back(0);
            dead.push_back(1);
          }
        } else if (code >= 70 && code <= 73) {
          ++breakables;
        }
      }
    }
    // Far below the limits of the record tables.
    ASSERT_LE(kinds.size() - 1, 133u);
    ASSERT_LE(breakables, 46);

    UpdateMapBackLayer();
    UpdateMapEnemies();
    for (size_t index = 0; index < kinds.size(); ++index) {
      EXPECT_EQ(EnemyAt(static_cast<int>(index)).kind, kinds[index]) << "index " << index;
      EXPECT_EQ(EnemyAt(static_cast<int>(index)).dead, dead[index]) << "index " << index;
    }
    // Nothing beyond them is bound.
    for (int index = static_cast<int>(kinds.size()); index < kEnemySlotCount; ++index) {
      ASSERT_EQ(EnemyAt(index).kind, 0) << "index " << index;
    }
    EXPECT_EQ(BreakableAt(0).type, 0);
    for (int index = 1; index <= breakables; ++index) EXPECT_NE(BreakableAt(index).type, 0) << index;
    for (int index = breakables + 1; index < kBreakableSlotCount; ++index) {
      ASSERT_EQ(BreakableAt(index).type, 0) << index;
    }
  }
}

// The gate sets the battle during the back layer's own walk: a spawn cell after it in row-major
// order converts in that same frame, one before it a frame later; the 900 cell still holds its
// index in the frame of its change.
TEST_F(MapEnemiesTest, SpawnCellsConvertInTheGatesFrameOnlyWhenTheyComeAfterIt) {
  Put(5, 10, CellBossSpawnMinus7);   // before the gate
  Put(23, 40, CellBossGate);         // fires at once: in the wide window, camera at 736
  Put(23, 50, CellBossSpawnMinus6);  // after the gate
  CameraX = 736.0f;
  UpdateMapBackLayer();
  UpdateMapEnemies();
  EXPECT_EQ(MapCells.BossBattle, 1);
  EXPECT_EQ(At(23, 40), CellEmpty);
  EXPECT_EQ(At(5, 10), CellBossSpawnMinus7);
  EXPECT_EQ(At(23, 50), CellBossMinus6);
  EXPECT_EQ(PopParticles(), 10);
  EXPECT_EQ(EnemyAt(1).kind, 0);  // reserved by the 900 cell in the frame of its change
  EXPECT_EQ(EnemyAt(2).kind, EnemyKindMinus6);

  ClearKinds();
  UpdateMapBackLayer();
  UpdateMapEnemies();
  EXPECT_EQ(At(5, 10), CellBossMinus7);
  EXPECT_EQ(PopParticles(), 20);
  EXPECT_EQ(EnemyAt(1).kind, EnemyKindMinus7);
  EXPECT_EQ(EnemyAt(2).kind, EnemyKindMinus6);
  EXPECT_EQ(EnemyAt(3).kind, 0);
}

TEST_F(MapEnemiesTest, BombsKeepTheirBlastClockRunningWhileDead) {
  ASSERT_TRUE(BreakableUpdatesObservable());
  Put(1, 20, 72);
  Put(1, 21, 70);
  BreakableAt(1).dead = true;
  BreakableAt(1).blastTicks = 10;
  BreakableAt(2).dead = true;
  BreakableAt(2).blastTicks = 10;
  headless::ScriptRand({{30, 0}});
  Frame();
  EXPECT_EQ(BreakableAt(1).blastTicks, 15);
  EXPECT_EQ(BreakableAt(2).blastTicks, 10);  // a destroyed object is not updated
  // Paused: the clock stands, the draw goes on.
  Gameplay.Paused = 1;
  headless::ScriptRand({{30, 0}});
  Frame();
  ExpectScriptUsedUp();
  EXPECT_EQ(BreakableAt(1).blastTicks, 15);
}

}  // namespace
