// The numbers of enemy combat: what each kind of player attack does to an enemy and to the
// attacker, how fast launches fly, and what launched enemies lose when they crash.
#pragma once

#include <cstdint>

// The attack power a player hit's damage is built on.
enum class HitPower : int32_t {
  A,      // attackPowerA plus a draw
  B,      // attackPowerB plus a draw
  HalfA,  // attackPowerA / 2, truncated toward zero, with no draw
};

// What a hit does to the enemy's launch.
enum class HitLaunch : int32_t {
  Ends,       // the launch is over
  Sideways,   // launched (one step more) and thrown by the launch speed of the new step
  Spike,      // launched (one step more) and spiked down: its landing bounces and hurts
  Unchanged,  // the launch stays as it was
};

// One row per live-hit flag of the attacker, liveHit1 first: the first flag that is set chooses
// the row.
struct PlayerHitRule {
  int32_t drawRange;            // GetRand(n) added to the power; unused for HalfA
  HitPower power;
  float attackerHitStun;        // the attacker's hit-stop
  float attackerHitStunKind55;  // the hit-stop against a kind 55
  float spGain;                 // added to the attacker's sp unless its own super runs
  bool bouncesAttacker;         // the attacker's vy becomes attackerVy
  float attackerVy;
  bool hasEnemyVx;              // the enemy's vx becomes enemyVx away from the attacker
  float enemyVx;                // Sideways launches take theirs from kLaunchSpeeds instead
  float enemyVy;
  float enemyVyDuringSuper;     // while P1's super runs
  HitLaunch launch;
  int32_t enemyHitStun;
};

constexpr int kPlayerHitRuleCount = 5;
extern const PlayerHitRule kPlayerHitRules[kPlayerHitRuleCount];

// The highest launch step; a hit in P1's super launches at this step at once.
constexpr int32_t kMaxLaunchStep = 4;

// The sideways speed of a Sideways launch by its new launch step 1 to 4; the enemy is also moved
// kLaunchNudge pixels the same way.
extern const float kLaunchSpeeds[kMaxLaunchStep];
constexpr float kLaunchNudge = 2.0f;

// A loss of hit points: GetRand(drawRange) + P1's attackPowerB * multiplier / divisor.
struct PowerLoss {
  int32_t drawRange;
  int32_t multiplier;
  int32_t divisor;
};

// By launch step 1 to 4 (a launch at step 0 loses nothing).
extern const PowerLoss kWallImpactLosses[kMaxLaunchStep];
extern const PowerLoss kSpikeLandingLosses[kMaxLaunchStep];
// A kind 55 loses this much more at every wall impact and spiked landing.
extern const PowerLoss kKind55ImpactLoss;

// A launched enemy crashing into another, by its launch step 1 to 4: what the struck enemy and
// what the launched one lose.
struct ChainHitLoss {
  PowerLoss struck;
  PowerLoss launched;
};
extern const ChainHitLoss kChainHitLosses[kMaxLaunchStep];
