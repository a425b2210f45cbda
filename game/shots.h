// Yome's shots, the enemies' shots and the drop items: fixed pools of plain records. A record is
// live while its first field is nonzero; freeing one clears only that field.
#pragma once

#include <cstdint>

struct YomeShot {
  int32_t active = 0;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float ay = 0.0f;
  int32_t life = 0;
  int32_t cellX = 0;  // source corner in item.png
  int32_t cellY = 0;
  float animTime = 0.0f;
  float spawnCameraX = 0.0f;
  uint8_t locked = 0;
  int32_t target = 0;  // index in EnemySlots
};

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

struct DropItem {
  int32_t active = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t landingY = 0;
  int32_t vx = 0;
  int32_t vy = 0;
  int32_t gravity = 0;
  int32_t life = 0;
  int32_t cellX = 0;  // source corner in the map sheet
  int32_t cellY = 0;
  float spawnCameraX = 0.0f;
};

constexpr int kYomeShotCount = 60;
constexpr int kEnemyShotCount = 300;
constexpr int kDropItemCount = 10;

struct ShotState {
  YomeShot YomeShots[kYomeShotCount];
  EnemyShot EnemyShots[kEnemyShotCount];
  DropItem DropItems[kDropItemCount];
};
extern ShotState Shots;
void ResetShotState();

// One step of every live record (nothing while paused), and the drawing of the live ones.
void UpdateYomeShots();
void DrawYomeShots();
void UpdateEnemyShots();
void DrawEnemyShots();
void UpdateDropItems();
void DrawDropItems();
