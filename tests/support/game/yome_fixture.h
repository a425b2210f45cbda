// Yome on a floor in a frame of play, driven frame by frame through the move set's three steps in
// the gameplay frame's order, with keys held on the keyboard.
#pragma once

#include <string>
#include <vector>

#include "app/save.h"
#include "common/geometry.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play_fixture.h"
#include "players/player.h"
#include "players/yome.h"
#include "pools/effects.h"
#include "pools/shots.h"

class YomeTest : public PlayTest {
 protected:
  // The bindings' keys (the stock bindings: Attack X, Jump C, Evade A, Special Z, arrows).
  static constexpr platform::Key kAttack = platform::KEY_X;
  static constexpr platform::Key kJump = platform::KEY_C;
  static constexpr platform::Key kEvade = platform::KEY_A;
  static constexpr platform::Key kSpecial = platform::KEY_Z;
  static constexpr platform::Key kLeft = platform::KEY_LEFT;
  static constexpr platform::Key kRight = platform::KEY_RIGHT;
  static constexpr platform::Key kDown = platform::KEY_DOWN;

  // Yome standing on a floor whose top is at y 320 (row 10 is solid across the map): y 128, the
  // body's bottom 4 px into the floor.
  static constexpr float kFloorY = 128.0f;

  void SetUp() override {
    PlayTest::SetUp();
    Menu.P1Character = CharacterYome;
    Fresh();
  }

  // Yome standing still on the floor with no key held, the particles, shots and call log empty.
  static void Fresh() {
    ResetPlayerState();
    ResetEffectState();
    ResetShotState();
    SaveData.keyBindings = KeyBindingSet{0x20, 0x40, 0x80, 0x10, 0x08, 0x01, 0x02, 0x04, 0x1000, 0x2000};
    for (int column = 0; column < 320; ++column) {
      for (int row = 0; row < 24; ++row) SetCellAt(row, column, row >= 10 ? CellSolid : CellEmpty);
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
    p.bodyBox = Box{base + 306.0f, base + 334.0f, p.y + 105.0f, p.y + 196.0f};
  }

  // Puts Yome in the air, well above the floor.
  static void Lift(float y = 0.0f) {
    Player& p = P();
    p.y = y;
    p.airborne = 1;
    p.onGround = 0;
    PlaceBodyBox();
  }

  // One frame of Yome's move set, in the order the gameplay frame runs it.
  static void Step() {
    UpdateYomeMotion(P(), 0);
    HandleYomeAttacks(P(), 0);
    HandleYomeEvade(P(), 0);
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
  static int LiveParticles() {
    int live = 0;
    for (const Particle& particle : Effects.Particles) live += particle.active != 0;
    return live;
  }
  // The live particles with the effect.png cell (cellX, cellY).
  static std::vector<Particle> ParticlesOfCell(int32_t cellX, int32_t cellY) {
    std::vector<Particle> found;
    for (const Particle& particle : Effects.Particles) {
      if (particle.active != 0 && particle.cellX == cellX && particle.cellY == cellY) found.push_back(particle);
    }
    return found;
  }
  static int LiveShots() {
    int live = 0;
    for (const YomeShot& shot : Shots.YomeShots) live += shot.active != 0;
    return live;
  }
  // Whether the shots' own code places a shot in the pool: a direct spawn is tried and undone.
  static bool ShotsAreSpawned() {
    SpawnYomeShot(0, 0, 0);
    const bool spawned = LiveShots() > 0;
    ResetShotState();
    ResetEffectState();
    return spawned;
  }

  // A box relative to Yome (facing right) placed on the screen for the record's x and y.
  static Box Relative(float left, float right, float top, float bottom) {
    const Player& p = P();
    const float base = p.x - CameraX;
    return Box{base + left, base + right, p.y + top, p.y + bottom};
  }
};

inline bool SameBox(const Box& a, const Box& b) {
  return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
}
