// Yome's shots: homing shots from item.png, in a pool of 60.
#pragma once

#include <cstdint>

struct YomeShot {
  int32_t active = 0;
  float x = 0.0f;  // left edge of the 64 x 64 picture, in the screen of the spawn frame
  float y = 0.0f;  // top edge
  float vx = 0.0f;
  float vy = 0.0f;
  float ay = 0.0f;  // added to vy every frame
  int32_t life = 0;
  int32_t cellX = 0;  // source corner in item.png
  int32_t cellY = 0;
  float animTime = 0.0f;
  float spawnCameraX = 0.0f;
  uint8_t locked = 0;  // the homing target is chosen
  int32_t target = 0;  // index in EnemySlots
};

constexpr int kYomeShotCount = 60;

// One shot from screen pixel (x, y), flying the way player `index` faces.
void SpawnYomeShot(int32_t x, int32_t y, int index);
// Moves, animates, trails, homes and hits (nothing while paused).
void UpdateYomeShots();
// Draws the live shots, also while paused.
void DrawYomeShots();
