// Breakable records stepped by hand, outside the map walk: a frame of play in ARCADE stage 1 on an
// empty map, with the players far away and every enemy gone, and helpers that make an object of a
// type and run its operations.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "actors/breakable.h"
#include "actors/breakable_combat.h"
#include "actors/enemy.h"
#include "common/geometry.h"
#include "front/title_menu.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/stage.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"

class BreakableTest : public PlayTest {
 protected:
  using Draws = std::vector<std::pair<int, int>>;

  // With the camera at 320.5 (truncated to 320) an object resting in cell (10, 20) has the
  // hitbox left 325, right 347, top 320, bottom 352.
  static constexpr float kCamera = 320.5f;
  static constexpr int kRow = 10;
  static constexpr int kColumn = 20;
  static constexpr Box kFarAway{-5000.0f, -4972.0f, -5000.0f, -4900.0f};
  static constexpr int32_t kPowerA = 20;
  static constexpr int32_t kPowerB = 25;

  void SetUp() override {
    PlayTest::SetUp();
    std::memset(Stage.StageMap, 0, sizeof(Stage.StageMap));
    CameraX = kCamera;
    for (int i = 0; i < kPlayerSlotCount; ++i) {
      Player& p = Players.PlayerSlots[i];
      p.hp = p.maxHp = 150.0f;
      p.sp = 50.0f;
      p.knockDownTimer = -1.0f;
      p.hitStun = 0.0f;
      p.attackPowerA = kPowerA;
      p.attackPowerB = kPowerB;
      p.bodyBox = kFarAway;
      p.attackBox = NoAttackBox;
    }
    for (Enemy& e : Enemies.EnemySlots) {
      e = Enemy{};
      e.dead = 1;
    }
    for (Breakable& b : Breakables.BreakableSlots) ResetBreakable(b);
    ResetEffectState();
    MapEnemies.CurrentBreakableIndex = 1;
    headless::ClearCallLog();
  }

  // A fresh object of `type` at `index` with its type's start values, bound to the cell
  // (row, column) as its first update leaves it, its hitbox placed; CurrentBreakableIndex names it.
  static Breakable& Make(int32_t type, int index = 1, int row = kRow, int column = kColumn) {
    Breakable& b = Breakables.BreakableSlots[index];
    ResetBreakable(b);
    b.type = type;
    MapEnemies.CurrentBreakableIndex = index;
    ApplyBreakableStats();
    b.cellX = static_cast<float>(column * 32);
    b.cellY = static_cast<float>(row * 32);
    b.launchTimer = 0;
    b.launchStep = 0;
    PlaceHitbox(b);
    return b;
  }

  // The hitbox as the combat step places it.
  static void PlaceHitbox(Breakable& b) {
    const int x = static_cast<int>(b.offsetX) + static_cast<int>(b.cellX) - static_cast<int>(CameraX);
    const int top = static_cast<int>(b.offsetY) + static_cast<int>(b.cellY);
    b.hitbox = Box{static_cast<float>(x + 5), static_cast<float>(x + 27), static_cast<float>(top),
                   static_cast<float>(top + 32)};
  }

  static void Update(Breakable& b, int row = kRow, int column = kColumn) { UpdateBreakable(b, row, column); }
  static void Resolve(int index = 1) {
    MapEnemies.CurrentBreakableIndex = index;
    ResolveBreakableCombat(Breakables.BreakableSlots[index]);
  }

  // A living, unstunned enemy with the hitbox given.
  static Enemy& PlaceEnemy(int index, const Box& hitbox, int64_t hp = 1000) {
    Enemy& e = Enemies.EnemySlots[index];
    e = Enemy{};
    e.kind = EnemyKind1;
    e.hp = e.shownHp = e.maxHp = hp;
    e.hitbox = hitbox;
    return e;
  }

  // The files of the sounds played, in order.

  // The draws of `count` particles of an object source whose enemy record is not launched, or of
  // a style: speed across, speed up, gravity.
  static void AddParticleDraws(Draws& draws, int count, int across = 300) {
    for (int i = 0; i < count; ++i) draws.insert(draws.end(), {{across, 7}, {300, 8}, {10, 3}});
  }

  static void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};
