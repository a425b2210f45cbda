// The two players' records, their stage-start reset and the camera position.
#pragma once

#include <cstdint>

#include "common/geometry.h"

// An action pressed during hit-stun (Player.bufferedAction), done when the move set runs again;
// starting an action clears it.
enum BufferedAction : int32_t {
  BufferedNone = 0,
  BufferedAttack = 2,
  BufferedJump = 3,
  BufferedEvade = 4,
};

struct Player {
  int32_t burstCount = 0;
  uint8_t onGround = 0;
  int32_t jumpsUsed = 0;
  float jumpHold = 0.0f;
  float y = 0.0f;
  float x = 0.0f;
  float cameraX = 0.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  float halfDistance = 0.0f;
  int32_t character = 0;
  uint8_t liveHit1 = 0;
  uint8_t liveHit2 = 0;
  uint8_t liveHit3 = 0;
  uint8_t liveHit4 = 0;
  uint8_t liveHit5 = 0;
  uint8_t airDodging = 0;
  uint8_t dashing = 0;
  int32_t facing = 0;
  float maxHp = 0.0f;
  float hp = 0.0f;
  float hpBar = 0.0f;
  int32_t overheadBarTimer = 0;
  float sp = 0.0f;
  float spBar = 0.0f;
  float knockDownTimer = 0.0f;
  float hitStun = 0.0f;
  int32_t airDodgeCount = 0;
  int32_t attackPowerA = 0;
  int32_t attackPowerB = 0;
  uint8_t jumpLatch = 0;
  uint8_t airborne = 0;
  uint8_t attack1 = 0;
  uint8_t comboStep = 0;
  uint8_t attack2 = 0;
  uint8_t attack3 = 0;
  uint8_t attackLatch = 0;
  uint8_t specialLatch = 0;
  uint8_t evadeLatch = 0;
  uint8_t airDodgeLatch = 0;
  int32_t bufferedAction = 0;  // a BufferedAction
  uint8_t blockedRight = 0;
  uint8_t blockedLeft = 0;
  uint8_t superActive = 0;
  uint8_t superLatch = 0;
  // A record that has never been used shows no cut-in band: the band is drawn from 0 up.
  int32_t cutInTimer = -1;
  int32_t superTicks = 0;
  int32_t superSteps = 0;
  int32_t animRow = 0;
  int32_t animColumn = 0;
  float animTime = 0.0f;
  int32_t blinkTimer = 0;
  // 0 names no device, so a record that was never given one reads no input.
  int32_t inputDevice = 0;
  Box bodyBox;
  Box attackBox;
};

// A player is alive while its hp lies above kDeadHp and dead at kDeadHp or less; the status
// step never lets hp fall below it.
constexpr float kDeadHp = 10.0f;
inline bool IsAlive(const Player& record) { return record.hp > kDeadHp; }

// The attack box when nothing can hit.
constexpr Box NoAttackBox{-10000.0f, -10000.0f, 0.0f, 0.0f};

constexpr int kPlayerSlotCount = 2;

struct PlayerState {
  Player PlayerSlots[kPlayerSlotCount];  // P1 at index 0, P2 at index 1
};
extern PlayerState Players;
void ResetPlayerState();

// The camera position is P1's cameraX.
inline float& CameraX = Players.PlayerSlots[0].cameraX;

// The stage-start reset of one player record.
void InitPlayer(int index, Player& record);
