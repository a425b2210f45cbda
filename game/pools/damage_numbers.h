// Damage numbers: the floating figures of DARK MODE, in a pool of 500, which also count the
// Dark Power total.
#pragma once

#include <cstdint>

struct DamageNumber {
  int32_t active = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t landingY = 0;
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t gravity = 0;
  int32_t value = 0;
  int32_t alpha = 0;
  float spawnCameraX = 0.0f;
};

constexpr int kDamageNumberCount = 500;

// One floating damage number at screen pixel (x, y); a positive damage is also added to the
// Dark Power total. The damage is 64-bit so that a drop of any size counts in full; the number
// shown is clamped to its 32-bit field. Dropped, with its addition, when the pool is full.
void SpawnDamageNumber(int64_t value, int32_t x, int32_t y);
void UpdateDamageNumbers();
void DrawDamageNumbers();

