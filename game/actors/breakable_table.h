// The numbers of breakable objects: each type's start values and rewards, and what each kind of
// player attack does to an object and to the attacker.
#pragma once

#include <cstdint>

#include "actors/enemy_combat_table.h"

// One row per BreakableType, type 1 first.
struct BreakableTypeRow {
  int32_t type;
  int32_t cell;         // the map cell code that drives it
  int32_t startHp;
  int32_t score;        // added to the run's score when it breaks
  int32_t contactPad;   // widens the body contact test
  float gravity;
  int32_t spriteRow;    // 64-pixel row in item.png
  int32_t burstCount;   // particles written when it breaks
  int32_t burstSource;  // the particle style whose cell the burst shows
  bool bomb;            // breaks into an explosion area
};

constexpr int kBreakableTypeCount = 4;
extern const BreakableTypeRow kBreakableTypes[kBreakableTypeCount];

// The row of `type`, or null for a type that has none (a free record).
const BreakableTypeRow* FindBreakableType(int32_t type);

// What a hit does to the object's flight.
enum class BreakableLaunch : int32_t {
  Ends,       // the flight is over at once
  Sideways,   // flies (one step more; the top step in P1's super) at the step's launch speed
  Smash,      // flies (one step more) and its next landing is an impact
  Unchanged,  // the flight stays as it was
};

// One row per live-hit flag of the attacker, liveHit1 first: the first flag that is set chooses
// the row.
struct BreakableHitRule {
  int32_t drawRange;  // GetRand(n) added to the power; unused for HalfA
  HitPower power;
  BreakableLaunch launch;
  float vy;
  float vyDuringSuper;  // while P1's super runs
  bool hasVx;           // vx becomes vx away from the attacker; Sideways takes its own speed
  float vx;
  float spGain;  // added to the attacker's sp
  float attackerHitStun;
  bool bouncesAttacker;  // the attacker's vy becomes attackerVy
  float attackerVy;
};

constexpr int kBreakableHitRuleCount = 5;
extern const BreakableHitRule kBreakableHitRules[kBreakableHitRuleCount];

// The sideways speed of a Sideways launch by its new launch step 1 to 4; the object is also moved
// kBreakableLaunchNudge pixels the same way.
extern const float kBreakableLaunchSpeeds[kMaxLaunchStep];
constexpr float kBreakableLaunchNudge = 2.0f;
