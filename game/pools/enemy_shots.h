// The enemies' shots, in a pool of 300.
#pragma once

#include <cstdint>

struct EnemyShot {
  int32_t active = 0;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float gravity = 0.0f;
  int32_t life = 0;
  int32_t cellX = 0;  // source corner in item.png
  int32_t cellY = 0;
  float animTime = 0.0f;
  float spawnCameraX = 0.0f;
};

constexpr int kEnemyShotCount = 300;

// One shot from screen point (x, y). `owner` is the index of the firing enemy, aimed by its
// facing, or 69 for the final boss's spray: 69 always sprays, whatever record 69 holds. A full
// pool drops the shot.
void SpawnEnemyShot(int32_t owner, int32_t x, int32_t y);
// One step of every live shot with its hits on the players (nothing while paused).
void UpdateEnemyShots();
void DrawEnemyShots();
