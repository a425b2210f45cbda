// A character on a floor in a frame of play, for the tests of the two move sets: the keys of the
// stock bindings, a record standing still, the sounds and particles a move left, and the height
// a jump reaches.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"
#include "play/map.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/save.h"

class MoveSetTest : public PlayTest {
 protected:
  // The bindings' keys (the stock bindings: Attack X, Jump C, Evade A, Special Z, arrows).
  static constexpr platform::Key kAttack = platform::KEY_X;
  static constexpr platform::Key kJump = platform::KEY_C;
  static constexpr platform::Key kEvade = platform::KEY_A;
  static constexpr platform::Key kSpecial = platform::KEY_Z;
  static constexpr platform::Key kLeft = platform::KEY_LEFT;
  static constexpr platform::Key kRight = platform::KEY_RIGHT;
  static constexpr platform::Key kDown = platform::KEY_DOWN;

  static Player& P() { return Players.PlayerSlots[0]; }

  // P1 standing still at y on a floor whose top is at y 320 (row 10 is solid across the map),
  // with the body box from bodyTop to bodyBottom below y; no key held, the particles and the
  // call log empty.
  static void StandOnFloor(float y, float bodyTop, float bodyBottom) {
    ResetPlayerState();
    ResetEffectState();
    SaveData.keyBindings = kDefaultKeyBindings;
    for (int column = 0; column < 320; ++column) {
      for (int row = 10; row < 24; ++row) SetCellAt(row, column, CellSolid);
    }
    Player& p = P();
    p.inputDevice = INPUT_KEY;
    p.cameraX = 350.0f;
    p.x = 350.0f;
    p.y = y;
    p.vx = p.vy = 0.0f;
    p.hp = p.maxHp = 150.0f;
    p.knockDownTimer = -1.0f;
    p.facing = 0;
    p.airborne = 0;
    p.onGround = 1;
    p.attackBox = NoAttackBox;
    PlaceBodyBox(bodyTop, bodyBottom);
    headless::ReleaseAllKeys();
    ProcessMessage();
    headless::ClearCallLog();
  }

  // The body box where the map collision puts it for the record's x and y.
  static void PlaceBodyBox(float bodyTop, float bodyBottom) {
    Player& p = P();
    const float base = p.x - CameraX;
    p.bodyBox = Box{base + 306.0f, base + 334.0f, p.y + bodyTop, p.y + bodyBottom};
  }

  // Puts P1 in the air at y, with the body box from bodyTop to bodyBottom below it.
  static void LiftTo(float y, float bodyTop, float bodyBottom) {
    Player& p = P();
    p.y = y;
    p.airborne = 1;
    p.onGround = 0;
    PlaceBodyBox(bodyTop, bodyBottom);
  }

  static void Hold(platform::Key key) { HoldKey(key, true); }
  static void Let(platform::Key key) { HoldKey(key, false); }

  // The highest point a jump started now reaches, as a rise above the jump frame's y; `step` runs
  // one frame of the move set. Jump is held for `holdFrames` frames after the jump frame; with
  // `secondJumpFrame` > 0 Jump is let go the frame before and pressed again on that frame (and
  // then held like the first).
  static float JumpRise(void (*step)(), int holdFrames, int secondJumpFrame = 0) {
    Player& p = P();
    Hold(kJump);
    step();
    const float startY = p.y;
    float top = p.y;
    for (int frame = 1; frame < 120; ++frame) {
      const bool second = secondJumpFrame > 0 && frame >= secondJumpFrame;
      const int sinceJump = second ? frame - secondJumpFrame : frame;
      const bool held = (second && sinceJump <= holdFrames) || (!second && frame <= holdFrames);
      const bool releaseForSecond = secondJumpFrame > 0 && frame == secondJumpFrame - 1;
      HoldKey(kJump, held && !releaseForSecond);
      step();
      if (p.y < top) top = p.y;
      if (p.vy > 0.0f && (secondJumpFrame == 0 || frame > secondJumpFrame)) break;
    }
    Let(kJump);
    return startY - top;
  }

};
