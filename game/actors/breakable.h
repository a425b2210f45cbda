// Breakable objects and bombs, each driven by a map cell.
#pragma once

#include <cstdint>

#include "common/geometry.h"

enum BreakableType : int32_t {
  BreakableType1 = 1,
  BreakableType2 = 2,
  BreakableType3 = 3,  // bomb
  BreakableType4 = 4,  // falling bomb
};

struct Breakable {
  int32_t type = 0;  // 0 while the record is free
  int32_t spriteRow = 0;
  int32_t hp = 0;
  int32_t scoreValue = 0;
  int32_t contactPad = 0;
  float gravity = 0.0f;
  bool dead = false;
  bool statsApplied = false;
  bool hitByP1 = false;
  bool hitByP2 = false;
  bool launchCellFlag = false;  // launched flight
  int32_t launchStep = 0;
  bool launched = false;  // smash: the next floor contact is a landing impact
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float cellX = 0.0f;  // column * kCellSize of the driving cell
  float cellY = 0.0f;  // row * kCellSize of the driving cell
  Box hitbox;          // screen coordinates
  int32_t launchTimer = 0;
  int32_t burstCount = 0;
  int32_t blastTicks = 0;
};

constexpr int kBreakableSlotCount = 400;

struct BreakableState {
  // Index 0 is never bound to a map cell.
  Breakable BreakableSlots[kBreakableSlotCount];
};
extern BreakableState Breakables;
void ResetBreakableState();

// Frees a record for a new life; contactPad, gravity, the cell position, launchStep,
// launchTimer and burstCount keep their values.
void ResetBreakable(Breakable& record);

// Applies the stats of the type of BreakableSlots[CurrentBreakableIndex] once.
void ApplyBreakableStats();
// One update step of the record driven by the cell at (row, column).
void UpdateBreakable(Breakable& record, int row, int column);
// Draws the object.
void DrawBreakable(Breakable& record);
