// Apil on a floor in a frame of play, driven frame by frame through the move set's three steps in
// the gameplay frame's order, with keys held on the keyboard.
#pragma once

#include <string>
#include <vector>

#include "move_set_fixture.h"
#include "platform/platform.h"
#include "players/apil.h"
#include "players/player.h"
#include "pools/effects.h"

class ApilTest : public MoveSetTest {
 protected:
  // Apil standing on a floor whose top is at y 320 (row 10 is solid across the map): y 224.
  static constexpr float kFloorY = 224.0f;

  void SetUp() override {
    PlayTest::SetUp();
    Fresh();
  }

  // Apil standing still on the floor with no key held, the particles and the call log empty.
  static void Fresh() { StandOnFloor(kFloorY, 25.0f, 96.0f); }

  // The body box where the map collision puts it for the record's x and y.
  static void PlaceBodyBox() { MoveSetTest::PlaceBodyBox(25.0f, 96.0f); }

  // Puts Apil in the air, well above the floor.
  static void Lift(float y = 60.0f) { LiftTo(y, 25.0f, 96.0f); }

  // One frame of Apil's move set, in the order the gameplay frame runs it.
  static void Step() {
    UpdateApilMotion(0, P());
    HandleApilAttacks(P(), 0);
    HandleApilEvade(P());
  }
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }

  // The slash sprites drawn since the call log was last cleared.
  static std::vector<PlayCall> EffectDraws() {
    std::vector<PlayCall> draws;
    for (const PlayCall& call : LoggedCalls({"DrawRectGraph"})) {
      if (call.what == "effect.png") draws.push_back(call);
    }
    return draws;
  }
};
