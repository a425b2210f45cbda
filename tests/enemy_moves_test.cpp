// One enemy stepped on its own: animation, gravity, timers, walking, every kind's own moves and
// the speed limits, over frames from a small setup.
#include <cstdint>

#include "call_log.h"
#include "common/numbers.h"
#include "enemy_fixture.h"
#include "front/title_menu.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"

namespace {

class EnemyMovesTest : public EnemyTest {
 protected:
  // P1's body lies to the right of every enemy, P2's to the left, both high above.
  void SetUp() override {
    EnemyTest::SetUp();
    Players.PlayerSlots[0].bodyBox = Box{5000.0f, 5040.0f, 10.0f, 60.0f};
    Players.PlayerSlots[1].bodyBox = Box{-5000.0f, -4960.0f, 10.0f, 60.0f};
  }
};

TEST_F(EnemyMovesTest, AWalkerStandsUntilAge100ThenWalksOnInItsFacing) {
  Enemy& e = Make(EnemyKind1);
  StepOnFloor(e, 99, 5, 10);
  EXPECT_EQ(e.age, 99);
  EXPECT_EQ(e.vx, 0.0f);
  EXPECT_EQ(e.offsetX, 0.0f);
  EXPECT_EQ(e.cellX, 320.0f);
  EXPECT_EQ(e.cellY, 160.0f);

  const float expected[] = {-0.2f, -0.4f, -0.6f, -0.7f, -0.7f, -0.7f};
  float offset = 0.0f;
  for (float vx : expected) {
    StepOnFloor(e);
    offset += vx;
    EXPECT_NEAR(e.vx, vx, 1e-5);
    EXPECT_NEAR(e.offsetX, offset, 1e-4);
  }
  EXPECT_EQ(e.facing, 1);
}

TEST_F(EnemyMovesTest, AnEngagedWalkerTurnsTowardThePlayerAndWalksFaster) {
  Enemy& e = Make(EnemyKind1);
  e.age = 100;
  e.hitbox = Box{100.0f, 134.0f, 150.0f, 182.0f};
  e.engagedP1 = 1;
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 0);
  EXPECT_NEAR(e.vx, 0.2f, 1e-6);
  StepOnFloor(e, 10);
  EXPECT_EQ(e.vx, 1.4f);

  // P1's body left edge at or left of the hitbox's turns it left.
  Players.PlayerSlots[0].bodyBox.left = 100.0f;
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 1);
  EXPECT_NEAR(e.vx, 1.2f, 1e-5);

  // P2 counts only in a two-player game, and only when P1 does not engage.
  e.engagedP1 = 0;
  e.engagedP2 = 1;
  e.facing = 0;
  Menu.PlayerCount = 1;
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 0);
  Menu.PlayerCount = 2;
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 1);
}

TEST_F(EnemyMovesTest, AStunnedEnemyNeitherWalksNorTurnsNorIsHeldToItsSpeed) {
  Enemy& e = Make(EnemyKind1);
  e.age = 100;
  e.engagedP1 = 1;
  e.hitStun = 3;
  e.vx = -6.0f;
  StepOnFloor(e);
  EXPECT_EQ(e.hitStun, 2);
  EXPECT_EQ(e.vx, -6.0f);
  EXPECT_EQ(e.facing, 1);
  EXPECT_EQ(e.offsetX, -6.0f);
  StepOnFloor(e, 2);
  // The step in which the stun reaches 0 walks and limits again.
  EXPECT_EQ(e.hitStun, 0);
  EXPECT_EQ(e.facing, 0);
  EXPECT_EQ(e.vx, -1.4f);
}

struct KindBehaviour {
  int kind;
  int ageStep;
  int stunDecay;
  int idleRow;
};

TEST_F(EnemyMovesTest, EachKindAgesRecoversAndShowsItsIdleRow) {
  const KindBehaviour kinds[] = {
      {1, 1, 1, 0},   {2, 1, 1, 2},   {3, 1, 1, 6},   {4, 1, 1, 0},    {5, 1, 1, 12},
      {55, 1, 3, 4},  {56, 1, 1, 8},  {57, 3, 1, 10}, {58, 3, 1, 13},  {59, 3, 1, 15},
      {60, 3, 1, 21}, {61, 3, 1, 23}, {62, 3, 1, 25}, {63, 3, 1, 26},  {69, 3, 2, 17},
      {-6, 1, 3, 1},  {-7, 1, 2, 8},  {-55, 1, 3, 28}};
  for (const KindBehaviour& k : kinds) {
    SCOPED_TRACE(k.kind);
    Enemy& e = Make(k.kind);
    e.spriteRow = 40;
    StepOnFloor(e);
    EXPECT_EQ(e.age, k.ageStep);
    EXPECT_EQ(e.spriteRow, k.idleRow);
    e.hitStun = 30;
    StepOnFloor(e);
    EXPECT_EQ(e.hitStun, 30 - k.stunDecay);
    EXPECT_EQ(e.age, 2 * k.ageStep);
  }
}

TEST_F(EnemyMovesTest, FastAgingKindsStartWalkingAtStep34) {
  Enemy& e = Make(EnemyKind57);
  StepOnFloor(e, 33);
  EXPECT_EQ(e.age, 99);
  EXPECT_EQ(e.vx, 0.0f);
  StepOnFloor(e);
  EXPECT_EQ(e.age, 102);
  EXPECT_NEAR(e.vx, -0.2f, 1e-6);
}

TEST_F(EnemyMovesTest, EngagedRowsAndTheAnimationClock) {
  Enemy& two = Make(EnemyKind2, 1);
  StepOnFloor(two);
  EXPECT_EQ(two.spriteRow, 2);
  two.engagedP1 = 1;
  StepOnFloor(two);
  EXPECT_EQ(two.spriteRow, 3);

  // Kind 3 keeps the row it shows.
  Enemy& three = Make(EnemyKind3, 2);
  StepOnFloor(three);
  three.engagedP2 = 1;
  StepOnFloor(three);
  EXPECT_EQ(three.spriteRow, 6);

  Enemy& e = Make(EnemyKind1, 3);
  StepOnFloor(e, 14);
  EXPECT_EQ(e.frame, 0);
  StepOnFloor(e);
  EXPECT_EQ(e.frame, 1);
  StepOnFloor(e, 42);
  EXPECT_EQ(e.frame, 3);
  StepOnFloor(e);
  EXPECT_EQ(e.frame, 0);
  EXPECT_EQ(e.animClock, 0.0f);

  // An idle kind 60 shows one picture: its clock starts over when the frame reaches 1.
  Enemy& sixty = Make(EnemyKind60, 4);
  StepOnFloor(sixty, 14);
  EXPECT_EQ(sixty.frame, 0);
  EXPECT_NEAR(sixty.animClock, 0.98f, 1e-4);
  StepOnFloor(sixty);
  EXPECT_EQ(sixty.frame, 0);
  EXPECT_EQ(sixty.animClock, 0.0f);
  EXPECT_EQ(sixty.spriteRow, 21);
}

TEST_F(EnemyMovesTest, ADeadRecordAnimatesOnlyWhileEngaged) {
  Enemy& e = Make(EnemyKind2);
  StepOnFloor(e, 5);
  e.dead = 1;
  const float clock = e.animClock;
  StepOnFloor(e, 3);
  EXPECT_EQ(e.animClock, clock);
  EXPECT_EQ(e.spriteRow, 2);
  e.engagedP1 = 1;
  StepOnFloor(e);
  EXPECT_GT(e.animClock, clock);
  EXPECT_EQ(e.spriteRow, 3);
}

TEST_F(EnemyMovesTest, Kind60InATwoPlayerGameEngagedByP2OnlyAnimatesButStandsStill) {
  Menu.PlayerCount = 2;
  Enemy& e = Make(EnemyKind60);
  e.engagedP2 = 1;
  StepOnFloor(e, 15);
  EXPECT_EQ(e.spriteRow, 19);
  EXPECT_EQ(e.frame, 1);
  StepOnFloor(e, 30);
  EXPECT_EQ(e.frame, 3);
  EXPECT_GE(e.age, 100);
  EXPECT_EQ(e.vx, 0.0f);
  EXPECT_EQ(e.offsetX, 0.0f);

  // Engaged by P1 it walks.
  e.engagedP1 = 1;
  StepOnFloor(e);
  EXPECT_NEAR(e.vx, 0.2f, 1e-6);
}

TEST_F(EnemyMovesTest, Kind55IsSlowedWalkingRightAndHeldAtTheLimitWalkingLeft) {
  Enemy& right = Make(EnemyKind55, 1);
  right.age = 100;
  right.facing = 0;
  for (float vx : {0.2f, 0.4f, 0.6f, 0.35f, 0.55f, 0.35f, 0.55f}) {
    StepOnFloor(right);
    EXPECT_FLOAT_EQ(right.vx, vx);
  }
  Enemy& left = Make(EnemyKind55, 2);
  left.age = 100;
  for (float vx : {-0.2f, -0.4f, -0.6f, -0.7f, -0.7f, -0.7f}) {
    StepOnFloor(left);
    EXPECT_FLOAT_EQ(left.vx, vx);
  }
}

TEST_F(EnemyMovesTest, Kind4NeverWalksAndBouncesEveryUnstunnedStep) {
  Enemy& e = Make(EnemyKind4);
  e.age = 500;
  for (int i = 0; i < 5; ++i) {
    e.offsetY = 0.0f;
    e.vy = 0.0f;
    Step(e);
    EXPECT_EQ(e.vx, 0.0f);
    EXPECT_EQ(e.vy, -3.0f);
  }
  // In the air it falls on.
  Step(e);
  EXPECT_FLOAT_EQ(e.vy, -2.9f);
  // Stunned it does not bounce.
  e.offsetY = 0.0f;
  e.vy = 0.0f;
  e.hitStun = 5;
  Step(e);
  EXPECT_FLOAT_EQ(e.vy, 0.1f);
}

TEST_F(EnemyMovesTest, Kind62TurnsEvery100StepsWhileP1DoesNotEngageIt) {
  Enemy& e = Make(EnemyKind62);
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 0);
  EXPECT_EQ(e.actionTimer, 100);
  StepOnFloor(e, 99);
  EXPECT_EQ(e.facing, 0);
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 1);
  StepOnFloor(e, 99);
  EXPECT_EQ(e.facing, 1);
  StepOnFloor(e);
  EXPECT_EQ(e.facing, 0);

  // Engaged by P1 it faces P1 and does not turn about; the timer runs out and waits.
  e.engagedP1 = 1;
  Players.PlayerSlots[0].bodyBox.left = -5000.0f;
  StepOnFloor(e, 150);
  EXPECT_EQ(e.facing, 1);
  EXPECT_LE(e.actionTimer, 0);
}

TEST_F(EnemyMovesTest, Kind62HopsAndRisesTowardP1) {
  Enemy& e = Make(EnemyKind62);
  Step(e, 1, 5, 10);
  EXPECT_EQ(e.vy, -1.0f);  // not engaged: hops off the ground

  // Engaged, below P1's feet and above y 400: rises, no hop.
  Players.PlayerSlots[0].bodyBox.bottom = 100.0f;
  e.engagedP1 = 1;
  e.offsetY = 0.0f;
  e.vy = 0.0f;
  Step(e, 1, 5, 10);
  EXPECT_FLOAT_EQ(e.vy, 0.15f - 0.4f);

  // Above P1's feet it only falls.
  Players.PlayerSlots[0].bodyBox.bottom = 500.0f;
  e.offsetY = -50.0f;
  e.vy = 0.0f;
  Step(e, 1, 5, 10);
  EXPECT_FLOAT_EQ(e.vy, 0.15f);

  // At y 400 or lower it hops even while engaged.
  Players.PlayerSlots[0].bodyBox.bottom = 100.0f;
  e.offsetY = 0.0f;
  e.vy = 0.0f;
  Step(e, 1, 13, 10);
  EXPECT_EQ(e.vy, -1.0f);
}

TEST_F(EnemyMovesTest, Kind63LeapsFromBelowInItsTenthStepAndRunsAt5Point6) {
  Enemy& e = Make(EnemyKind63);
  StepOnFloor(e, 9);
  EXPECT_EQ(e.offsetX, 0.0f);
  Step(e);
  EXPECT_EQ(e.lungeTimer, -10);
  EXPECT_EQ(e.offsetX, -200.0f);
  EXPECT_FLOAT_EQ(e.offsetY, 480.25f);
  EXPECT_EQ(e.vy, -10.0f);

  StepOnFloor(e, 23);  // step 33: age 99
  EXPECT_EQ(e.vx, 0.0f);
  const float expected[] = {-0.8f, -1.6f, -2.4f, -3.2f, -4.0f, -5.6f, -5.6f};
  for (float vx : expected) {
    StepOnFloor(e);
    EXPECT_NEAR(e.vx, vx, 1e-5);
  }
  // The leap comes once.
  EXPECT_NEAR(e.offsetX, -200.0f - 0.8f - 1.6f - 2.4f - 3.2f - 4.0f - 5.6f - 5.6f, 1e-3);
}

TEST_F(EnemyMovesTest, Kind58ShootsEvery100StepsWhileP1EngagesIt) {
  Enemy& e = Make(EnemyKind58);
  // Not engaged: the timer runs out and the shot waits.
  StepOnFloor(e, 5);
  EXPECT_EQ(e.actionTimer, -5);

  // A shot resets the timer to 100.
  e.engagedP1 = 1;
  StepOnFloor(e);
  EXPECT_EQ(e.actionTimer, 100);
  StepOnFloor(e, 99);
  EXPECT_EQ(e.actionTimer, 1);
  StepOnFloor(e);
  EXPECT_EQ(e.actionTimer, 100);

  // Stunned, it holds its fire until the first step without stun.
  e.hitStun = 103;
  StepOnFloor(e, 102);
  EXPECT_EQ(e.hitStun, 1);
  EXPECT_EQ(e.actionTimer, -2);
  StepOnFloor(e);
  EXPECT_EQ(e.hitStun, 0);
  EXPECT_EQ(e.actionTimer, 100);

  // Once the stage is cleared it no longer shoots.
  Progression.StageCleared = 1;
  StepOnFloor(e, 110);
  EXPECT_EQ(e.actionTimer, -10);
}

TEST_F(EnemyMovesTest, Kind58sShotLeavesItsHitboxTowardP1) {
  struct Case {
    float p1Left;
    float vx;
  };
  // The engaged shooter turns to P1 and lobs the shot that way, from its hitbox's left and top.
  for (const Case& c : {Case{5000.0f, 4.0f}, Case{-300.0f, -4.0f}}) {
    SCOPED_TRACE(c.p1Left);
    ResetShotState();
    Players.PlayerSlots[0].bodyBox.left = c.p1Left;
    Enemy& e = Make(EnemyKind58, 7);
    e.hitbox = Box{200.7f, 235.0f, 100.2f, 150.0f};
    e.engagedP1 = 1;
    headless::ScriptRand({{10, 2}, {10, 5}});
    StepOnFloor(e);
    ExpectScriptUsedUp();
    const EnemyShot& shot = Shots.EnemyShots[0];
    EXPECT_EQ(shot.active, 1);
    EXPECT_EQ(shot.x, 200.0f);
    EXPECT_EQ(shot.y, 68.0f);
    EXPECT_EQ(shot.vx, c.vx);
    EXPECT_FLOAT_EQ(shot.vy, -3.7f);
    EXPECT_FLOAT_EQ(shot.gravity, 0.1f);
    EXPECT_EQ(shot.life, 500);
    EXPECT_EQ(shot.cellY, 128);
    EXPECT_EQ(Shots.EnemyShots[1].active, 0);

    // One shot per 100 steps.
    StepOnFloor(e, 99);
    EXPECT_EQ(Shots.EnemyShots[1].active, 0);
    StepOnFloor(e);
    EXPECT_EQ(Shots.EnemyShots[1].active, 1);
  }
}

TEST_F(EnemyMovesTest, AShooterInRecord69FiresSprayShots) {
  Enemy& e = Make(EnemyKind58, 69);
  e.hitbox = Box{50.0f, 80.0f, 90.0f, 150.0f};
  e.engagedP1 = 1;
  headless::ScriptRand({{6, 1}, {6, 2}, {10, 3}});
  StepOnFloor(e);
  ExpectScriptUsedUp();
  const EnemyShot& shot = Shots.EnemyShots[0];
  EXPECT_EQ(shot.active, 1);
  EXPECT_EQ(shot.vx, -5.0f);
  EXPECT_EQ(shot.vy, -4.0f);
  EXPECT_EQ(shot.life, 50);
  EXPECT_EQ(shot.cellY, 320);
}

TEST_F(EnemyMovesTest, TheFinalBossesSpraysArriveInTheShotPool) {
  struct Case {
    int32_t stageId;
    int steps;
    int shots;
    int32_t life;
  };
  // Away from the last stage: the first spray at step 300, then one every 20 steps. On the last
  // stage the extra spray adds one at step 150 and every 3 steps after, all of the long-lived
  // last-stage form.
  for (const Case& c : {Case{6, 299, 0, 50}, Case{6, 300, 1, 50}, Case{6, 340, 3, 50}, Case{120, 149, 0, 500},
                        Case{120, 150, 1, 500}, Case{120, 156, 3, 500}}) {
    SCOPED_TRACE(testing::Message() << c.stageId << " step " << c.steps);
    ResetShotState();
    Stage.StageId = c.stageId;
    Enemy& e = Make(EnemyKind69);
    e.hitbox = Box{400.0f, 528.0f, 200.0f, 328.0f};
    StepOnFloor(e, c.steps);
    int shots = 0;
    for (const EnemyShot& shot : Shots.EnemyShots) {
      if (shot.active == 0) continue;
      ++shots;
      EXPECT_EQ(shot.x, 400.0f);
      EXPECT_EQ(shot.y, 168.0f);
      EXPECT_EQ(shot.cellY, 320);
      EXPECT_EQ(shot.life, c.life);
    }
    EXPECT_EQ(shots, c.shots);
  }
}

TEST_F(EnemyMovesTest, BossMinus6JumpsEvery110StepsAndLungesEvery30) {
  Enemy& e = Make(EnemyKindMinus6);
  Step(e);
  EXPECT_EQ(e.actionTimer, 110);
  EXPECT_EQ(e.vy, -10.0f);
  EXPECT_EQ(e.lungeTimer, 30);
  EXPECT_FLOAT_EQ(e.vx, -5.6f);  // a lunge of 5 snaps to 5.6
  EXPECT_FLOAT_EQ(e.offsetX, -5.6f);

  StepOnFloor(e, 28);
  e.vx = 0.0f;
  e.facing = 0;
  StepOnFloor(e);  // step 30
  EXPECT_EQ(e.vx, 0.0f);
  StepOnFloor(e);  // step 31
  EXPECT_EQ(e.lungeTimer, 30);
  EXPECT_FLOAT_EQ(e.vx, 5.6f);

  StepOnFloor(e, 79);  // step 110
  EXPECT_EQ(e.actionTimer, 1);
  Step(e);  // step 111
  EXPECT_EQ(e.actionTimer, 110);
  EXPECT_EQ(e.vy, -10.0f);

  // A stun holds both back.
  e.hitStun = 300;
  StepOnFloor(e, 99);
  EXPECT_LT(e.lungeTimer, 0);
  EXPECT_EQ(e.actionTimer, 11);
}

TEST_F(EnemyMovesTest, BossMinus7JumpsEvery90Steps) {
  Enemy& e = Make(EnemyKindMinus7);
  Step(e);
  EXPECT_EQ(e.vy, -8.0f);
  EXPECT_EQ(e.actionTimer, 90);
  StepOnFloor(e, 89);
  EXPECT_EQ(e.actionTimer, 1);
  Step(e);
  EXPECT_EQ(e.vy, -8.0f);
  EXPECT_EQ(e.actionTimer, 90);
}

TEST_F(EnemyMovesTest, BossMinus55FallsTwiceAsFastAndLeapsAfter100ThenEvery150Steps) {
  Enemy& e = Make(EnemyKindMinus55);
  Step(e);
  EXPECT_FLOAT_EQ(e.vy, 1.2f);
  e.vy = 10.0f;
  Step(e);
  EXPECT_FLOAT_EQ(e.vy, 10.6f);
  e.vy = 15.0f;
  Step(e);
  EXPECT_FLOAT_EQ(e.vy, 15.0f);

  StepOnFloor(e, 96);  // step 99
  EXPECT_EQ(e.actionTimer, -99);
  Step(e);
  EXPECT_EQ(e.vy, -24.0f);
  EXPECT_EQ(e.actionTimer, 50);
  StepOnFloor(e, 149);
  EXPECT_EQ(e.actionTimer, -99);
  Step(e);
  EXPECT_EQ(e.vy, -24.0f);
  EXPECT_EQ(e.actionTimer, 50);
}

TEST_F(EnemyMovesTest, FinalBossJumpsAndSprays) {
  Stage.StageId = 6;
  Enemy& e = Make(EnemyKind69);
  Step(e);
  EXPECT_EQ(e.vy, -8.0f);
  EXPECT_EQ(e.actionTimer, 120);
  StepOnFloor(e, 119);
  Step(e);  // step 121
  EXPECT_EQ(e.vy, -8.0f);
  EXPECT_EQ(e.actionTimer, 120);

  StepOnFloor(e, 178);  // step 299
  EXPECT_EQ(e.lungeTimer, -299);
  EXPECT_EQ(e.extraSprayTimer, -299);  // no extra spray away from the last stage
  StepOnFloor(e);
  EXPECT_EQ(e.lungeTimer, -280);
  StepOnFloor(e, 19);
  EXPECT_EQ(e.lungeTimer, -299);
  StepOnFloor(e);
  EXPECT_EQ(e.lungeTimer, -280);
}

TEST_F(EnemyMovesTest, OnTheLastStageTheFinalBossSpraysEvery3StepsEvenWhileStunned) {
  Stage.StageId = 120;
  Enemy& e = Make(EnemyKind69);
  StepOnFloor(e, 149);
  EXPECT_EQ(e.extraSprayTimer, -149);
  StepOnFloor(e);
  EXPECT_EQ(e.extraSprayTimer, -147);
  StepOnFloor(e, 3);  // step 153
  EXPECT_EQ(e.extraSprayTimer, -147);

  // A long stun from step 153 on: the extra spray goes on, the regular spray waits.
  e.hitStun = 400;
  for (int step = 154; step <= 352; ++step) {
    StepOnFloor(e);
    ASSERT_GE(e.extraSprayTimer, -149) << step;
    ASSERT_EQ((step - 153) % 3 == 0, e.extraSprayTimer == -147) << step;
  }
  EXPECT_EQ(e.hitStun, 2);
  EXPECT_EQ(e.lungeTimer, -352);
  StepOnFloor(e);  // step 353: the stun is over
  EXPECT_EQ(e.hitStun, 0);
  EXPECT_EQ(e.lungeTimer, -280);
}

TEST_F(EnemyMovesTest, APartRunsAtTheRowItIsGivenEvenAboveTheMap) {
  Enemy& e = Make(EnemyKindMinus6);
  Step(e, 1, 23 - 13 - 15, 296);
  EXPECT_EQ(e.cellX, 296.0f * 32);
  EXPECT_EQ(e.cellY, -5.0f * 32);
}

TEST_F(EnemyMovesTest, AnEnemyBelow550HasFallenOutWithoutReward) {
  Progression.RunScore = 0;
  Enemy& e = Make(EnemyKind1);
  StepOnFloor(e, 3);
  const float sp = Players.PlayerSlots[0].sp;
  headless::ClearCallLog();
  e.offsetY = 549.0f;
  e.vy = 1.8f;
  Step(e);
  EXPECT_EQ(e.dead, 1);
  EXPECT_EQ(e.offsetY, 550.0f);
  EXPECT_EQ(e.age, 3);  // nothing after the timers
  EXPECT_EQ(e.statsApplied, 1);
  EXPECT_EQ(Progression.RunScore, 0);
  EXPECT_EQ(Players.PlayerSlots[0].sp, sp);
  EXPECT_EQ(LiveParticles(), 0);
  EXPECT_TRUE(CallsOf("PlaySoundMem").empty());

  // Dead, it still falls and counts its timers, held at 550.
  const int32_t respawn = e.respawnTimer;
  Step(e, 5, 9, 30);
  EXPECT_EQ(e.offsetY, 550.0f);
  EXPECT_EQ(e.respawnTimer, respawn - 5);
  EXPECT_EQ(e.cellX, 320.0f);
  EXPECT_GT(e.vy, 1.8f);
}

TEST_F(EnemyMovesTest, ALaunchedEnemyTrailsParticlesUntilItsStunRunsOut) {
  Enemy& e = Make(EnemyKind1, 12);
  e.hitbox = Box{200.0f, 240.0f, 100.0f, 140.0f};
  e.launched = 1;
  e.launchStep = 2;
  e.hitStun = 3;
  e.vx = 6.0f;
  Step(e);
  ASSERT_EQ(LiveParticles(), 1);
  // An enemy-index particle of a launch at step 2, at the hitbox corner.
  EXPECT_EQ(Effects.Particles[0].x, 20000);
  EXPECT_EQ(Effects.Particles[0].y, 10000);
  EXPECT_EQ(Effects.Particles[0].cellX, 130);
  EXPECT_EQ(Effects.Particles[0].cellY, 390);
  Step(e);
  EXPECT_EQ(LiveParticles(), 2);
  Step(e);
  EXPECT_EQ(e.hitStun, 0);
  EXPECT_EQ(e.launched, 0);
  EXPECT_EQ(e.launchStep, 0);
  EXPECT_EQ(LiveParticles(), 2);
}

TEST_F(EnemyMovesTest, AnEnemyOutOfHpWhileLaunchedDiesTheStepAfterItsLaunchEnds) {
  Progression.RunScore = 0;
  Enemy& e = Make(EnemyKind1);
  e.hp = 0;
  e.launched = 1;
  e.hitStun = 2;
  StepOnFloor(e);
  EXPECT_EQ(e.dead, 0);
  StepOnFloor(e);  // the stun reaches 0 and ends the launch, after the death test
  EXPECT_EQ(e.dead, 0);
  EXPECT_EQ(e.launched, 0);
  StepOnFloor(e);
  EXPECT_EQ(e.dead, 1);
  EXPECT_EQ(Progression.RunScore, 60);
}

TEST_F(EnemyMovesTest, AnEnemyOutOfHpDuringP1sSuperDiesInTheFirstStepAfterIt) {
  Enemy& e = Make(EnemyKind2);
  e.hp = -40;
  Players.PlayerSlots[0].superActive = 1;
  StepOnFloor(e, 20);
  EXPECT_EQ(e.dead, 0);
  Players.PlayerSlots[0].superActive = 0;
  StepOnFloor(e);
  EXPECT_EQ(e.dead, 1);
  // The step goes on after the death: the record has aged.
  EXPECT_EQ(e.age, 21);
}

TEST_F(EnemyMovesTest, TimersAndAgeStopAtTheirLimits) {
  Enemy& e = Make(EnemyKind57);
  e.age = kCounterLimit - 1;
  e.hitStun = -kCounterLimit + 1;
  e.actionTimer = e.lungeTimer = e.extraSprayTimer = e.respawnTimer = -kCounterLimit;
  StepOnFloor(e, 3);
  EXPECT_EQ(e.age, kCounterLimit);
  EXPECT_EQ(e.hitStun, -kCounterLimit);
  EXPECT_EQ(e.actionTimer, -kCounterLimit);
  EXPECT_EQ(e.lungeTimer, -kCounterLimit);
  EXPECT_EQ(e.extraSprayTimer, -kCounterLimit);
  EXPECT_EQ(e.respawnTimer, -kCounterLimit);
}

}  // namespace
