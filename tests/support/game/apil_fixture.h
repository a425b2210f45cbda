// Apil on a floor in a frame of play, driven frame by frame through the move set's three steps in
// the gameplay frame's order, with keys held on the keyboard.
#pragma once

#include <string>
#include <vector>

#include "app/save.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play_fixture.h"
#include "players/apil.h"
#include "players/player.h"
#include "pools/effects.h"

class ApilTest : public PlayTest {
 protected:
  // The bindings' keys (the stock bindings: Attack X, Jump C, Evade A, Special Z, arrows).
  static constexpr platform::Key kAttack = platform::KEY_X;
  static constexpr platform::Key kJump = platform::KEY_C;
  static constexpr platform::Key kEvade = platform::KEY_A;
  static constexpr platform::Key kSpecial = platform::KEY_Z;
  static constexpr platform::Key kLeft = platform::KEY_LEFT;
  static constexpr platform::Key kRight = platform::KEY_RIGHT;
  static constexpr platform::Key kDown = platform::KEY_DOWN;

  // Apil standing on a floor whose top is at y 320 (row 10 is solid across the map): y 224.
  static constexpr float kFloorY = 224.0f;

  void SetUp() override {
    PlayTest::SetUp();
    Fresh();
  }

  // Apil standing still on the floor with no key held, the particles and the call log empty.
  static void Fresh() {
    ResetPlayerState();
    ResetEffectState();
    SaveData.keyBindings = KeyBindingSet{0x20, 0x40, 0x80, 0x10, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
    for (int column = 0; column < 320; ++column) {
      for (int row = 10; row < 24; ++row) SetCellAt(row, column, CellSolid);
    }
    Player& p = P();
    p.inputDevice = INPUT_KEY;
    p.cameraX = 350.0f;
    p.x = 350.0f;
    p.y = kFloorY;
    p.vx = p.vy = 0.0f;
    p.hp = p.maxHp = 150.0f;
    p.knockDownTimer = -1.0f;
    p.facing = 0;
    p.airborne = 0;
    p.onGround = 1;
    p.attackBox = NoAttackBox;
    PlaceBodyBox();
    headless::ReleaseAllKeys();
    ProcessMessage();
    headless::ClearCallLog();
  }

  static Player& P() { return Players.PlayerSlots[0]; }

  // The body box where the map collision puts it for the record's x and y.
  static void PlaceBodyBox() {
    Player& p = P();
    const float base = p.x - CameraX;
    p.bodyBox = Box{base + 306.0f, base + 334.0f, p.y + 25.0f, p.y + 96.0f};
  }

  // Puts Apil in the air, well above the floor.
  static void Lift(float y = 60.0f) {
    Player& p = P();
    p.y = y;
    p.airborne = 1;
    p.onGround = 0;
    PlaceBodyBox();
  }

  // One frame of Apil's move set, in the order the gameplay frame runs it.
  static void Step() {
    UpdateApilMotion(0, P());
    HandleApilAttacks(P(), 0);
    HandleApilEvade(P());
  }
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }

  static void Hold(platform::Key key) { HoldKey(key, true); }
  static void Let(platform::Key key) { HoldKey(key, false); }

  // The sounds played since the call log was last cleared, by file name.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const PlayCall& call : LoggedCalls({"PlaySoundMem"})) names.push_back(call.what);
    return names;
  }
  // The slash sprites drawn since the call log was last cleared.
  static std::vector<PlayCall> EffectDraws() {
    std::vector<PlayCall> draws;
    for (const PlayCall& call : LoggedCalls({"DrawRectGraph"})) {
      if (call.what == "effect.png") draws.push_back(call);
    }
    return draws;
  }
  static int LiveParticles() {
    int live = 0;
    for (const Particle& particle : Effects.Particles) live += particle.active != 0;
    return live;
  }
};
