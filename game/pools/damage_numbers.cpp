/*
 * Spawns, moves and draws the floating damage numbers in Effects.DamageNumbers, and adds each
 * spawned positive damage to SaveData.totalDamage up to kMaxTotalDamage. A number flies while
 * above its landing line, loses 3 alpha a frame and is freed once alpha drops below 0. The draw
 * uses that alpha for both the blend and the grey level.
 */
#include "pools/damage_numbers.h"

#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/save.h"

void SpawnDamageNumber(int64_t value, int32_t x, int32_t y) {
  DamageNumber* found = TakeFreeRecord(Effects.DamageNumbers);
  // A full pool shows nothing and adds nothing to the total.
  if (found == nullptr) return;
  DamageNumber& d = *found;
  d.x = x;
  d.y = ClampToInt32(int64_t{y} - 32);
  d.vx = GetRand(4) - 2;
  d.vy = -3 - GetRand(6);
  d.gravity = 1;
  d.alpha = 255;
  d.active = 1;
  d.value = ClampToInt32(value);
  d.landingY = ClampToInt32(int64_t{d.y} + 5 + GetRand(5));
  d.spawnCameraX = CameraX;

  // The total only grows, and stops at its cap.
  uint64_t& total = SaveData.totalDamage;
  if (total >= kMaxTotalDamage) {
    total = kMaxTotalDamage;
  } else if (value > 0) {
    // Adding only the room left keeps the total from wrapping: with the total 5 under the cap and
    // a value of 9, it adds 5.
    const uint64_t room = kMaxTotalDamage - total;
    total += static_cast<uint64_t>(value) < room ? static_cast<uint64_t>(value) : room;
  }
}

void UpdateDamageNumbers() {
  if (Gameplay.Paused != 0) return;
  for (DamageNumber& d : Effects.DamageNumbers) {
    if (d.active == 0) continue;
    if (d.y < d.landingY) {
      d.x += d.vx;
      d.y += d.vy;
    }
    d.vy += d.gravity;
    d.alpha -= 3;
    if (d.alpha < 0) d.active = 0;
  }
}

void DrawDamageNumbers() {
  for (const DamageNumber& d : Effects.DamageNumbers) {
    if (d.active != 1) continue;
    SetDrawBlendMode(BLENDMODE_ALPHA, d.alpha);
    const unsigned colour = GetColor(d.alpha, d.alpha, d.alpha);
    const int x = TruncToInt32(d.spawnCameraX - CameraX) + d.x;
    // Above 10000 the figure shows in tens of thousands, truncated: 25000 shows 2.
    if (d.value > 10000) {
      DrawFormatString(x, d.y, colour, "%d \x96\x9C", d.value / 10000);  // "万": tens of thousands
    } else {
      DrawFormatString(x, d.y, colour, "%d", d.value);
    }
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}

