// Drop items: the healing items that defeated enemies and broken objects leave, in a pool of 10.
#pragma once

#include <cstdint>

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

constexpr int kDropItemCount = 10;

// One healing item at screen point (x, y); `index` is the dropping record's, which nothing uses.
void SpawnDropItem(int32_t x, int32_t y, int32_t index);
// One step of every live item, with pick-up (nothing while paused).
void UpdateDropItems();
void DrawDropItems();
