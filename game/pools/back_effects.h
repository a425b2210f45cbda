// Background effects: the slow shapes behind the map on some stages, in a pool of 30.
#pragma once

#include <cstdint>

struct BackEffect {
  int32_t active = 0;
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;
  float spawnCameraX = 0.0f;
  int32_t shrinkX = 0;
  int32_t shrinkY = 0;
};

constexpr int kBackEffectCount = 30;

// One background effect at screen x, at the height in Gameplay.BackEffectY.
void SpawnBackEffect(int32_t x);
void MoveBackEffects();
void DrawBackEffects();
