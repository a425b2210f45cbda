/*
 * Owns the global two-slot player state and the stage-start reset of one record: spawn position
 * and camera by scene and stage, the input device by pad count, base stats, DARK MODE scaling from
 * the saved total damage, and every action flag cleared.
 */
#include "players/player.h"

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map_cells.h"
#include "play/stage.h"
#include "world/save.h"
#include "world/scenes.h"

PlayerState Players;

// Value-initializes both slots from the member defaults, so cutInTimer goes back to -1 and
// inputDevice to 0.
void ResetPlayerState() { Players = PlayerState{}; }

void InitPlayer(int index, Player& record) {
  const bool survival = Scenes.CurrentScene == SceneSurvival;
  // UpdateCamera recomputes cameraX from the positions on the next camera step.
  record.cameraX = survival ? 150.0f : 350.0f;
  record.y = 160.0f;

  if (survival || Stage.StageId == StageArcadeFinal) {
    record.x = index == 0 ? 150.0f : 190.0f;
  } else {
    // Other stages spawn relative to the checkpoint, P2 50 to the left of P1.
    record.x = MapCells.CheckpointX + (index == 0 ? 350.0f : 300.0f);
  }

  // With no pads or more than two, P2 keeps whatever device it already had.
  const int pads = GetJoypadNum();
  if (index == 0) {
    record.inputDevice = pads != 0 ? INPUT_PAD1 : INPUT_KEY;
  } else if (pads == 1) {
    record.inputDevice = INPUT_KEY;
  } else if (pads == 2) {
    record.inputDevice = INPUT_PAD2;
  }

  record.attackPowerA = 20;
  record.attackPowerB = 25;
  record.maxHp = record.hp = record.hpBar = 150.0f;
  record.sp = record.spBar = 0.0f;

  if (Scenes.CurrentScene == SceneDarkMode) {
    const double total = static_cast<double>(SaveData.totalDamage);
    // Example: a total damage of 200,000,000 gives 350 HP and attack powers of 200,020 and
    // 200,025; HP reaches the 600 cap at 450,000,000.
    double hp = 150.0 + total * 0.000001;
    if (hp >= 600.0) hp = 600.0;
    record.maxHp = record.hp = record.hpBar = static_cast<float>(hp);
    // The attack powers grow without a cap; a value beyond int32 saturates instead of wrapping.
    record.attackPowerA = TruncToInt32(20.0 + total * 0.001);
    record.attackPowerB = TruncToInt32(25.0 + total * 0.001);
  }

  record.vx = record.vy = 0.0f;
  record.halfDistance = 0.0f;
  record.bodyBox = Box{};
  record.attackBox = Box{};
  record.animTime = 0.0f;
  record.animColumn = 0;
  record.animRow = 0;
  record.jumpHold = 0.0f;
  record.hitStun = 0.0f;
  record.facing = 0;
  record.jumpsUsed = 0;
  record.knockDownTimer = 0.0f;
  record.bufferedAction = BufferedNone;
  record.overheadBarTimer = 0;
  record.airDodgeCount = 0;
  record.blinkTimer = 0;
  record.superTicks = 0;
  record.superSteps = 0;
  record.onGround = record.airborne = record.jumpLatch = 0;
  record.attack1 = record.comboStep = record.attack2 = record.attack3 = 0;
  record.attackLatch = record.specialLatch = record.evadeLatch = record.airDodgeLatch = 0;
  record.dashing = record.airDodging = 0;
  record.superActive = record.superLatch = 0;
  record.blockedRight = record.blockedLeft = 0;
  record.liveHit1 = record.liveHit2 = record.liveHit3 = record.liveHit4 = record.liveHit5 = 0;
  // burstCount is set before every use, character by the next motion step, and cutInTimer keeps
  // counting down across the stage start.
}
