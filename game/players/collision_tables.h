// What tells the two characters' bodies apart against the map: the body box, the rows the walls
// are felt at, how a landing snaps the sprite, the pit voice and where P2 comes back from a pit.
#pragma once

#include <cstdint>

// A wall probe's row: an offset from the body box's top or from its bottom.
struct WallProbeRow {
  bool fromBottom;
  float offset;
};

// Where P2 is put back after falling into a pit.
enum PitReturn : int32_t {
  PitReturnBesideP1,  // x = P1.x + 10, y = P1.y
  PitReturnOnP1Head,  // x = P1.x, the body's bottom at P1's sprite top
};

struct CollisionProfile {
  // Body box from x - CameraX (left, right) and from y (top, bottom).
  float bodyLeft;
  float bodyRight;
  float bodyTop;
  float bodyBottom;
  WallProbeRow wallRows[4];
  int wallRowCount;
  // Landing on solid ground: y = 32 * ((bottom - floorSnap) / 32).
  int32_t floorSnap;
  // Landing on a platform: y = 32 * ((bottom - k) / 32), k = platformSnap when the body's
  // bottom is greater than platformBottomLimit, else platformSnapNearTop (rows 0 to 3 of the map).
  float platformBottomLimit;
  int32_t platformSnap;
  int32_t platformSnapNearTop;
  int pitVoice;  // a Sound
  PitReturn pitReturn;
};

constexpr int kCollisionProfileCount = 2;
// Apil at index 0, Yome at index 1.
extern const CollisionProfile kCollisionProfiles[kCollisionProfileCount];
inline const CollisionProfile& ApilCollision() { return kCollisionProfiles[0]; }
inline const CollisionProfile& YomeCollision() { return kCollisionProfiles[1]; }
