// The players driven through the devices the game gives them, and a watch of whether they acted.
//
// The game chooses each player's device at every stage start (Player.inputDevice): P1 plays on pad
// 1 when a pad is connected and on the keyboard otherwise; P2 on the keyboard with one pad and on
// pad 2 with two. A test that drives a player asks the game which device that is rather than
// assuming one, and checks that the player acted, so that input sent where the player does not
// read it fails the test instead of leaving the player standing.
//
//   PlayerHands hands(h);
//   ActionWatch watch;
//   hands.Hold(1, PAD_INPUT_RIGHT | PAD_INPUT_2);  // P2 walks right and attacks, wherever it plays
//   h.RunFrame();
//   watch.Look();
//   EXPECT_EQ(watch.Idle(), "");
#pragma once

#include <cstdint>
#include <string>

#include "program_harness.h"

class PlayerHands {
 public:
  explicit PlayerHands(ProgramHarness& h) : h_(h) {}

  // Holds exactly `bits` for player `index` (0: P1, 1: P2) from the next pass on: bits of the pad
  // state word (PAD_INPUT_LEFT ... for the directions, PAD_INPUT_1 ... for buttons 1 ..., which
  // the bindings name), put on the device the player's record reads now: the keyboard's keys by
  // its fixed table, or the directions and buttons of pad 1 or 2. What the player held before is
  // let go, on whatever device it was. A record that reads no device fails the test (once).
  void Hold(int index, uint32_t bits);
  // Lets go of what both players hold.
  void ReleaseAll();

 private:
  void Put(int index, int32_t device, uint32_t bits);

  ProgramHarness& h_;
  int32_t device_[2] = {0, 0};  // the device each player's input was last put on
  uint32_t held_[2] = {0, 0};
  bool toldNoDevice_[2] = {false, false};
};

// Whether the players present in the frames of play looked at acted: moved (x changed from one
// frame of a stage to the next) and entered an attack state (an attack or special under way:
// attack1, attack2 or attack3 set) at least once each.
class ActionWatch {
 public:
  // Forgets what was seen, for a new stage or run to be checked on its own.
  void Reset() { *this = ActionWatch{}; }
  // Looks at the players after a pass of the frame loop; passes outside play are passed over.
  void Look();
  // Frames of play looked at since the last Reset.
  long Frames() const { return frames_; }
  // "" when every player present in those frames moved and attacked; else who did not, as
  // "P2 never moved, never attacked".
  std::string Idle() const;

 private:
  long frames_ = 0;
  bool present_[2] = {false, false};
  bool moved_[2] = {false, false};
  bool attacked_[2] = {false, false};
  bool havePrevious_ = false;
  float previousX_[2] = {0.0f, 0.0f};
};
