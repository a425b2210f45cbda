// Enemy records stepped by hand, outside the map walk: a frame of play in ARCADE stage 1 with
// the enemy sheet chosen, and helpers that make a record of a kind and step it.
#pragma once

#include "actors/enemy.h"
#include "app/assets.h"
#include "play/map_enemies.h"
#include "play_fixture.h"

class EnemyTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Assets.EnemySheet = Assets.PictureHandles[PicEnemy];
  }

  // A fresh record of `kind` at `index`, its stats applied; CurrentEnemyIndex names it.
  static Enemy& Make(int kind, int index = 1) {
    Enemy& record = Enemies.EnemySlots[index];
    ResetEnemy(record);
    record.kind = kind;
    MapEnemies.CurrentEnemyIndex = index;
    ApplyEnemyStats();
    return record;
  }

  // `steps` steps of the record driven by the cell at (row, column).
  static void Step(Enemy& record, int steps = 1, int row = 5, int column = 10) {
    for (int i = 0; i < steps; ++i) UpdateEnemy(record, row, column);
  }

  // Steps on a floor: after each step the record is set back onto its cell row with no vertical
  // speed, as landing on the ground would leave it.
  static void StepOnFloor(Enemy& record, int steps = 1, int row = 5, int column = 10) {
    for (int i = 0; i < steps; ++i) {
      UpdateEnemy(record, row, column);
      record.offsetY = 0.0f;
      record.vy = 0.0f;
    }
  }

  static void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};
