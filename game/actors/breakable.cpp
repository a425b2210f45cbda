#include "actors/breakable.h"

BreakableState Breakables;

void ResetBreakableState() { Breakables = BreakableState{}; }

void ResetBreakable(Breakable& record) {
  record.type = 0;
  record.spriteRow = 0;
  record.hp = 0;
  record.scoreValue = 0;
  record.offsetX = record.offsetY = 0.0f;
  record.vx = record.vy = 0.0f;
  record.statsApplied = false;
  record.dead = false;
  record.hitByP1 = record.hitByP2 = false;
  record.launchCellFlag = false;
  record.launched = false;
  record.blastTicks = 0;
  record.hitbox = Box{-100.0f, -100.0f, -100.0f, -100.0f};
}

// Not built yet: objects have no stats, do not move and are not drawn.
void ApplyBreakableStats() {}
void UpdateBreakable(Breakable&, int, int) {}
void DrawBreakable(Breakable&) {}
