// A frame of play reduced to the two walks over the map that bind and run its actor cells, on an
// empty map that each test fills with the cells it needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "play_fixture.h"

class MapWalkTest : public PlayTest {
 protected:
  void SetUp() override;

  // One frame of the walks as play runs them: the back layer's frame count and its boss-spawn
  // and minion cells in row-major order, then the walk of the actor cells.
  static void Frame();

  static void Put(int row, int column, int32_t code);
  static int32_t At(int row, int column);
  static Enemy& EnemyAt(int index);
  static Breakable& BreakableAt(int index);

  // Live particles of the pop style.
  static int PopParticles();
  // The draws of one pop burst, in the order its ten particles make them (speeds, then gravity).
  static std::vector<std::pair<int, int>> PopBurstDraws();
  // Joins scripts of draws.
  static std::vector<std::pair<int, int>> Draws(
      std::initializer_list<std::vector<std::pair<int, int>>> parts);
  // Every scripted draw was made, with the range the script expected.
  static void ExpectScriptUsedUp();

  // Whether the record operations this walk calls are built yet in this tree: each update
  // counts down a record's respawn timer (enemies) or a dead bomb's blast clock (breakables).
  // Tests that observe the updates themselves wait for them.
  static bool EnemyUpdatesObservable();
  static bool BreakableUpdatesObservable();
};
