/*
 * Picks the strike an attacker's box belongs to from its first set live-hit flag, and draws the
 * damage on that strike's attack power.
 */
#include "actors/player_hits.h"

#include "common/numbers.h"
#include "platform/platform.h"

int FirstLiveHit(const Player& player) {
  const uint8_t flags[] = {player.liveHit1, player.liveHit2, player.liveHit3, player.liveHit4, player.liveHit5};
  // sizeof gives the flag count here because each flag is one byte.
  for (int i = 0; i < static_cast<int>(sizeof(flags)); ++i) {
    if (flags[i] != 0) return i;
  }
  return -1;
}

int64_t DrawHitDamage(HitPower power, int32_t drawRange, const Player& player) {
  switch (power) {
    case HitPower::A:
      return SaturatingAdd(GetRand(drawRange), player.attackPowerA);
    case HitPower::B:
      return SaturatingAdd(GetRand(drawRange), player.attackPowerB);
    case HitPower::HalfA:
      return player.attackPowerA / 2;
  }
  return 0;
}
