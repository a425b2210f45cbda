// An enemy's death and its rewards: spirit, sound, score, the burst, the drop chance and the
// stage clear of the final boss.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "call_log.h"
#include "enemy_fixture.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "play/progression.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"

namespace {

// Fixture for death tests. It builds a record that is out of hit points and scripts the random
// draws that a death consumes.
class EnemyDeathTest : public EnemyTest {
 protected:
  // A kind 56 record at index 9, out of hit points, with its hitbox where combat left it.
  Enemy& Doomed(int kind = EnemyKind56) {
    // Index 9 keeps the record clear of the special record indexes that the other tests use.
    Enemy& e = Make(kind, 9);
    // The fractional left and top edges check truncation. The drop-item test expects x 200 from
    // 200.7 and y 68 from 100.2 minus 32.
    e.hitbox = Box{200.7f, 260.0f, 100.2f, 150.0f};
    // Zero hit points already counts as dead. A negative value such as -3 dies the same way.
    e.hp = 0;
    // Both flags start set so the test can show that a death clears them.
    e.engagedP1 = e.engagedP2 = 1;
    return e;
  }

  // The draws of a burst of `particles` particles, then the drop draw when `drop` is at least 0.
  static std::vector<std::pair<int, int>> BurstDraws(int particles, int drop) {
    // Each particle takes three draws with bounds 400, 300 and 10. For i = 3 they return 30, 60
    // and 3, and the test expects vx -170, vy -60 and gravity 4.
    std::vector<std::pair<int, int>> draws;
    for (int i = 0; i < particles; ++i) {
      draws.push_back({400, 10 * i});
      draws.push_back({300, 20 * i});
      draws.push_back({10, i});
    }
    // The drop chance is one draw under bound 10. A negative drop scripts no such draw, for scenes
    // that never roll it.
    if (drop >= 0) draws.push_back({10, drop});
    return draws;
  }
};

TEST_F(EnemyDeathTest, ADeathPaysSpiritScoreAndABurst) {
  // Kind 56 adds 200 to the score, so 1000 becomes 1200.
  Progression.RunScore = 1000;
  Players.PlayerSlots[0].sp = 10.0f;
  Players.PlayerSlots[1].sp = 10.0f;
  // Each particle records the camera at its spawn as spawnCameraX.
  CameraX = 420.0f;
  Enemy& e = Doomed();
  headless::ScriptRand(BurstDraws(10, 4));
  StepOnFloor(e);
  // The script holds exactly 31 draws, so a skipped or extra draw fails here.
  ExpectScriptUsedUp();

  EXPECT_EQ(e.dead, 1);
  EXPECT_EQ(e.statsApplied, 0);
  EXPECT_EQ(e.engagedP1 + e.engagedP2, 0);
  EXPECT_EQ(e.burstCount, 10);
  EXPECT_EQ(Progression.RunScore, 1200);
  EXPECT_EQ(Players.PlayerSlots[0].sp, 15.0f);
  EXPECT_EQ(Players.PlayerSlots[1].sp, 10.0f);  // one player
  EXPECT_EQ(Progression.StageCleared, 0);

  const auto sounds = CallsOf("PlaySoundMem");
  ASSERT_EQ(sounds.size(), 1u);
  // Only the file name at the end of the sound's path is compared.
  EXPECT_EQ(sounds[0].file.substr(sounds[0].file.size() - 9), "Dead1.wav");
  EXPECT_EQ(sounds[0].args[1], PLAYTYPE_BACK);
  EXPECT_EQ(sounds[0].args[2], TRUE);

  ASSERT_EQ(LiveParticles(), 10);
  for (int i = 0; i < 10; ++i) {
    const Particle& p = Effects.Particles[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.active, 1);
    // All ten particles share one start point, alpha and sheet cell. Only their speeds and gravity
    // follow the draws.
    EXPECT_EQ(p.x, 17000);
    EXPECT_EQ(p.y, 7000);
    EXPECT_EQ(p.vx, 10 * i - 200);
    EXPECT_EQ(p.vy, -20 * i);
    EXPECT_EQ(p.gravity, i + 1);
    EXPECT_EQ(p.alpha, 250);
    EXPECT_EQ(p.cellX, 390);
    EXPECT_EQ(p.cellY, 260);
    EXPECT_EQ(p.spawnCameraX, 420.0f);
  }

  // A dead record dies no more.
  StepOnFloor(e, 3);
  // A second death would pay another 200.
  EXPECT_EQ(Progression.RunScore, 1200);
}

TEST_F(EnemyDeathTest, BothPlayersGainSpiritInATwoPlayerGame) {
  // With two players, both players' spirit rises by 5, not only player 1's.
  Menu.PlayerCount = 2;
  Players.PlayerSlots[0].sp = 0.0f;
  Players.PlayerSlots[1].sp = 7.0f;
  Enemy& e = Doomed(EnemyKind1);
  StepOnFloor(e);
  EXPECT_EQ(Players.PlayerSlots[0].sp, 5.0f);
  EXPECT_EQ(Players.PlayerSlots[1].sp, 12.0f);
}

TEST_F(EnemyDeathTest, OnlyArcadeDrawsTheDropChance) {
  struct Case {
    int scene;
    bool draws;
  };
  for (const Case& c : {Case{SceneArcade, true}, Case{SceneSurvival, false},
                        Case{SceneDarkMode, false}}) {
    SCOPED_TRACE(c.scene);
    Scenes.CurrentScene = c.scene;
    ResetEffectState();
    Enemy& e = Doomed();
    // Only the arcade script carries the drop draw (0 here), so the used-up check also shows the
    // other scenes roll nothing.
    headless::ScriptRand(BurstDraws(10, c.draws ? 0 : -1));
    StepOnFloor(e);
    EXPECT_EQ(e.dead, 1);
    ExpectScriptUsedUp();
  }
}

TEST_F(EnemyDeathTest, ALuckyArcadeDeathLeavesAHealingItemAtTheHitbox) {
  struct Case {
    int scene;
    int drop;  // the chance's draw; -1 when it is not drawn
    bool item;
  };
  // Only a draw of 0 out of 10 leaves an item. A draw of 1 or of the bound 10 does not.
  for (const Case& c : {Case{SceneArcade, 0, true}, Case{SceneArcade, 1, false}, Case{SceneArcade, 10, false},
                        Case{SceneSurvival, -1, false}, Case{SceneDarkMode, -1, false}}) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << " draw " << c.drop);
    Scenes.CurrentScene = c.scene;
    ResetEffectState();
    ResetShotState();
    // The camera at the death is stored in the item's spawnCameraX.
    CameraX = 64.5f;
    Enemy& e = Doomed();
    headless::ScriptRand(BurstDraws(10, c.drop));
    StepOnFloor(e);
    ExpectScriptUsedUp();
    const DropItem& item = Shots.DropItems[0];
    EXPECT_EQ(item.active, c.item ? 1 : 0);
    if (c.item) {
      EXPECT_EQ(item.x, 200);
      EXPECT_EQ(item.y, 68);
      // The landing height lies 10 below the item's spawn y of 68.
      EXPECT_EQ(item.landingY, 78);
      EXPECT_EQ(item.spawnCameraX, 64.5f);
    }
    // One death fills at most the first item slot.
    EXPECT_EQ(Shots.DropItems[1].active, 0);
  }
}

TEST_F(EnemyDeathTest, TheFinalBossClearsTheStage) {
  // Kind 69 is the final boss: its death sets StageCleared and awards 6900.
  Enemy& e = Doomed(EnemyKind69);
  StepOnFloor(e);
  EXPECT_EQ(e.dead, 1);
  EXPECT_EQ(Progression.StageCleared, 1);
  EXPECT_EQ(Progression.RunScore, 6900);

  // The flag is cleared so each other kind is checked on its own.
  Progression.StageCleared = 0;
  for (int kind : {EnemyKindMinus6, EnemyKindMinus7, EnemyKindMinus55, EnemyKind63}) {
    Enemy& boss = Doomed(kind);
    StepOnFloor(boss);
    EXPECT_EQ(boss.dead, 1) << kind;
    EXPECT_EQ(Progression.StageCleared, 0) << kind;
  }
}

TEST_F(EnemyDeathTest, TheBurstTakesOnlyFreeParticles) {
  // This leaves exactly four particle slots free.
  for (int i = 0; i < kParticleCount - 4; ++i) Effects.Particles[i].active = 1;
  Enemy& e = Doomed();
  headless::ScriptRand(BurstDraws(4, 7));
  StepOnFloor(e);
  ExpectScriptUsedUp();
  // The four free slots are taken, which fills the pool.
  EXPECT_EQ(LiveParticles(), kParticleCount);

  // A full pool drops the whole burst; the drop chance is still drawn.
  Enemy& other = Make(EnemyKind1, 10);
  other.hp = -3;
  // A full pool consumes no particle draws, only the drop draw.
  headless::ScriptRand(BurstDraws(0, 5));
  StepOnFloor(other);
  ExpectScriptUsedUp();
  EXPECT_EQ(other.dead, 1);
  // burstCount reaches 10 even though no particle could be placed.
  EXPECT_EQ(other.burstCount, 10);
}

TEST_F(EnemyDeathTest, TheScoreStopsAtTheTopOfItsRange) {
  // Adding kind 69's 6900 would pass the int32 maximum, so the score is held at the maximum
  // instead of wrapping.
  Progression.RunScore = std::numeric_limits<int32_t>::max() - 100;
  Enemy& e = Doomed(EnemyKind69);
  StepOnFloor(e);
  EXPECT_EQ(Progression.RunScore, std::numeric_limits<int32_t>::max());
}

}  // namespace
