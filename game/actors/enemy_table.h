// The enemy kinds as data: the stats each kind starts with and how each kind animates, ages,
// recovers from a hit, is held to its top speed and times its own moves; the DARK MODE scaling
// and the HP bar steps.
#pragma once

#include <cstdint>

// The DARK MODE scaling of one difficulty: the HP gained per HP the record holds, and the
// factor of the attack power.
struct EnemyDarkScale {
  int32_t difficulty;
  int64_t hpGain;
  int32_t attackFactor;
};

// One step of the HP bar: the length shown while the HP is at least this share of the maximum.
struct EnemyHpBarStep {
  double share;
  int32_t length;
};

// The stats a kind starts with.
struct EnemyStats {
  int32_t kind;
  int64_t hp;
  int32_t attackPower;
  int32_t sightRange;
  int32_t scoreValue;
  int32_t hitboxPadX;
  int32_t hitboxPadTop;
  float gravity;
  uint8_t large;  // drawn from 128 x 128 sheet cells instead of 64 x 64
};

// How a kind's top speed is held while it is not stunned.
enum EnemySpeedRule : int32_t {
  SpeedWalk,        // 0.7 while nobody engages it, 1.4 while a player does
  SpeedWalkSlowed,  // as SpeedWalk, then slowed to 0.35 from 0.7 up
  SpeedSnap,        // from 4.2 up it snaps to 5.6
};

// The row that keeps whatever row the record shows.
constexpr int32_t kKeepRow = -1;

struct EnemyBehaviour {
  int32_t kind;
  int32_t idleRow;     // sheet row, in 64-pixel units, while no player engages it
  int32_t engagedRow;  // row while engaged; kKeepRow keeps the row it had
  int32_t idleFrames;  // animation columns while not engaged (always 4 while engaged)
  int32_t ageStep;     // added to the age every step
  int32_t stunDecay;   // taken off the hit-stun every step
  EnemySpeedRule speedRule;
  // The timers of the kind's own moves; each timer counts down by 1 every step, and a move runs
  // once its timer is down to `due` (at or below it) and sets the timer to `reset`. The columns of
  // a move the kind does not have are 0.
  int32_t actionDue;    // action timer: a shot (58), a turn (62) or a jump (-6, -7, -55, 69)
  int32_t actionReset;
  float jumpSpeed;      // vy of that jump, and of kind 63's leap from below
  int32_t lungeDue;     // lunge timer: a lunge (-6) or a spray shot (69); kind 63 leaps when
  int32_t lungeReset;   // the timer has just reached lungeDue
  int32_t extraDue;     // extra spray timer: kind 69's second spray on the last stage
  int32_t extraReset;
};

// The rows, in kind order; each definition checks its row count.
constexpr int kEnemyStatsCount = 18;
extern const EnemyStats kEnemyStats[];
constexpr int kEnemyBehaviourCount = 18;
extern const EnemyBehaviour kEnemyBehaviours[];

constexpr int kEnemyDarkScaleCount = 3;
extern const EnemyDarkScale kEnemyDarkScales[];
// From a full bar down; below the last share the bar is kEnemyHpBarEmptyLength long.
constexpr int kEnemyHpBarStepCount = 9;
extern const EnemyHpBarStep kEnemyHpBarSteps[];
constexpr int32_t kEnemyHpBarEmptyLength = 6;

// The row of a kind (or difficulty), or null when there is none.
const EnemyStats* FindEnemyStats(int32_t kind);
const EnemyBehaviour* FindEnemyBehaviour(int32_t kind);
const EnemyDarkScale* FindEnemyDarkScale(int32_t difficulty);
