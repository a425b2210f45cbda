// Yome on a floor in a frame of play, driven frame by frame through the move set's three steps in
// the gameplay frame's order, with keys held on the keyboard.
#pragma once

#include <string>
#include <vector>

#include "common/geometry.h"
#include "front/title_menu.h"
#include "move_set_fixture.h"
#include "play/map.h"
#include "players/player.h"
#include "players/yome.h"
#include "pools/effects.h"
#include "pools/shots.h"

class YomeTest : public MoveSetTest {
 protected:
  // Yome standing on a floor whose top is at y 320 (row 10 is solid across the map): y 128, the
  // body's bottom 4 px into the floor.
  static constexpr float kFloorY = 128.0f;

  void SetUp() override {
    PlayTest::SetUp();
    Menu.P1Character = CharacterYome;
    Fresh();
  }

  // Yome standing still on the floor with no key held, the particles, shots and call log empty,
  // and nothing above the floor.
  static void Fresh() {
    StandOnFloor(kFloorY, 105.0f, 196.0f);
    ResetShotState();
    for (int column = 0; column < 320; ++column) {
      for (int row = 0; row < 10; ++row) SetCellAt(row, column, CellEmpty);
    }
  }

  // The body box where the map collision puts it for the record's x and y.
  static void PlaceBodyBox() { MoveSetTest::PlaceBodyBox(105.0f, 196.0f); }

  // Puts Yome in the air, well above the floor.
  static void Lift(float y = 0.0f) { LiftTo(y, 105.0f, 196.0f); }

  // One frame of Yome's move set, in the order the gameplay frame runs it.
  static void Step() {
    UpdateYomeMotion(P(), 0);
    HandleYomeAttacks(P(), 0);
    HandleYomeEvade(P(), 0);
  }
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) Step();
  }

  // The live particles with the effect.png cell (cellX, cellY).
  static std::vector<Particle> ParticlesOfCell(int32_t cellX, int32_t cellY) {
    std::vector<Particle> found;
    for (const Particle& particle : Effects.Particles) {
      if (particle.active != 0 && particle.cellX == cellX && particle.cellY == cellY)
        found.push_back(particle);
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
