// Particles, damage numbers with the Dark Power total, and background effects.
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "app/assets.h"
#include "play/gameplay.h"
#include "play_fixture.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/save.h"

namespace {

class EffectsTest : public PlayTest {
 protected:
  // As these tests use them, each scripted pair gives the range a GetRand call should ask for and
  // the value it returns; the check fails if any call asked another range or any pair was left
  // unused.
  void ExpectScriptUsedUp() {
    EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches().front();
    EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  }
};

// Counts updates up to and including the one that clears active, capped at 1000 so a record that
// never frees still ends the loop.
int UpdatesUntilFreed(const Particle& particle) {
  int updates = 0;
  while (particle.active != 0 && updates < 1000) {
    UpdateParticles();
    ++updates;
  }
  return updates;
}

// ---------------------------------------------------------------------------------------------
// Particles

TEST_F(EffectsTest, ParticlesLiveAsLongAsTheirStyleFades) {
  struct Case {
    int32_t source;
    int updates;
  };
  // Standard particles fade by 1 until 229, then by 13; dust 8 more per frame; a shot trail
  // starts at 200.
  for (const Case& c : {Case{ParticleSourceDeathBurst, 38}, Case{ParticleSourcePop, 38},
                        Case{ParticleSourceDust, 14}, Case{ParticleSourceShotTrail, 16}}) {
    ResetEffectState();
    // Positions are kept in hundredths of a pixel: the spawn point (10, 10) is stored as (1000,
    // 1000).
    SpawnHitParticle(c.source, 10, 10);
    EXPECT_EQ(UpdatesUntilFreed(Effects.Particles[0]), c.updates) << "source " << c.source;
  }
}

TEST_F(EffectsTest, AParticleMovesFallsAndFadesEachUpdate) {
  Particle& p = Effects.Particles[0];
  // Fields in order: active, x, y, vx, vy, gravity, alpha, cellX, cellY, spawnCameraX. Each update
  // adds vx and vy to the position, then gravity to vy: 2000 - 50 = 1950, then vy -50 + 4 = -46;
  // alpha 250 drops by 1.
  p = Particle{1, 1000, 2000, 30, -50, 4, 250, 0, 260, 0.0f};
  UpdateParticles();
  EXPECT_EQ(p.x, 1030);
  EXPECT_EQ(p.y, 1950);
  EXPECT_EQ(p.vy, -46);
  EXPECT_EQ(p.alpha, 249);
  UpdateParticles();
  EXPECT_EQ(p.x, 1060);
  EXPECT_EQ(p.y, 1904);
  EXPECT_EQ(p.vy, -42);

  // Any nonzero active is live for the update.
  Particle& other = Effects.Particles[1];
  // Alpha 100 lies below 229, so it drops by 13 to 87; active 2 moves like 1.
  other = Particle{2, 0, 0, 5, 0, 0, 100, 0, 0, 0.0f};
  UpdateParticles();
  EXPECT_EQ(other.x, 5);
  EXPECT_EQ(other.alpha, 87);
}

TEST_F(EffectsTest, PausedParticlesHoldStill) {
  SpawnHitParticle(ParticleSourcePop, 10, 10);
  const Particle before = Effects.Particles[0];
  // While paused no particle moves, falls or fades, and none is freed.
  Gameplay.Paused = 1;
  for (int i = 0; i < 100; ++i) UpdateParticles();
  EXPECT_EQ(Effects.Particles[0].active, 1);
  EXPECT_EQ(Effects.Particles[0].x, before.x);
  EXPECT_EQ(Effects.Particles[0].y, before.y);
  EXPECT_EQ(Effects.Particles[0].alpha, before.alpha);
}

TEST_F(EffectsTest, EachStyleTakesItsRow) {
  struct Case {
    int32_t source;
    int cellX, cellY, vxRange;
  };
  const Case cases[] = {
      {ParticleSourceDeathBurst, 390, 260, 400}, {ParticleSourceExplosion, 0, 520, 400},
      {ParticleSourceBombTrail, 390, 390, 400},  {ParticleSourceShotTrail, 260, 390, 400},
      {ParticleSourceDebrisA, 0, 650, 600},      {ParticleSourceDebrisB, 130, 650, 600},
      {ParticleSourceTitle, 260, 260, 1000},     {ParticleSourceDust, 520, 260, 300},
      {ParticleSourceYomeSpecial, 650, 260, 300}, {ParticleSourcePop, 780, 260, 300},
      {ParticleSourceYomeSpark, 900, 260, 300},
  };
  // The camera at spawn is stored in spawnCameraX; the point (12, -3) becomes (1200, -300).
  CameraX = 777.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ResetEffectState();
    const bool debris = c.source == ParticleSourceDebrisA || c.source == ParticleSourceDebrisB;
    const bool trail = c.source == ParticleSourceShotTrail;
    // vy, vx, gravity; the debris styles then draw gravity and vy again.
    std::vector<std::pair<int, int>> draws = {{300, 123}, {c.vxRange, 7}, {10, 4}};
    // Style codes draw vy first: vy = -123 from 123, vx = 7 - range / 2 centres the draw on 0,
    // gravity = 4 + 1 = 5. Debris then redraws gravity and vy, giving 16 and -150 here; a shot
    // trail ends with vy and gravity 0 and alpha 200.
    if (debris) draws.insert(draws.end(), {{10, 6}, {300, 50}});
    headless::ScriptRand(draws);
    SpawnHitParticle(c.source, 12, -3);
    ExpectScriptUsedUp();

    const Particle& p = Effects.Particles[0];
    EXPECT_EQ(p.active, 1);
    EXPECT_EQ(p.x, 1200);
    EXPECT_EQ(p.y, -300);
    EXPECT_EQ(p.vx, 7 - c.vxRange / 2);
    EXPECT_EQ(p.vy, trail ? 0 : debris ? -150 : -123);
    EXPECT_EQ(p.gravity, trail ? 0 : debris ? 16 : 5);
    EXPECT_EQ(p.alpha, trail ? 200 : 250);
    EXPECT_EQ(p.cellX, c.cellX);
    EXPECT_EQ(p.cellY, c.cellY);
    EXPECT_EQ(p.spawnCameraX, 777.5f);
  }
}

TEST_F(EffectsTest, AnObjectIndexTakesSpeedAndCellFromTheRecordsOfThatIndex) {
  struct Case {
    const char* name;
    bool launched;
    float enemyVx;
    int enemyStep;
    bool breakableFlag;
    int breakableStep;
    std::vector<std::pair<int, int>> draws;
    int vx, cellX, cellY;
  };
  // Record 0 of the pool held vx 777 and cell (11, 22) from an earlier life.
  const std::vector<Case> cases = {
      {"standing enemy", false, 3.0f, 2, false, 0, {{300, 10}, {300, 5}, {10, 3}}, -140, 0, 260},
      {"flying right", true, 2.5f, 1, false, 0, {{400, 37}, {300, 5}, {10, 3}}, -37, 0, 390},
      {"flying left", true, -2.5f, 2, false, 0, {{400, 37}, {300, 5}, {10, 3}}, 37, 130, 390},
      {"step 3", true, 1.0f, 3, false, 0, {{400, 0}, {300, 5}, {10, 3}}, 0, 260, 390},
      {"step 4", true, 1.0f, 4, false, 0, {{400, 400}, {300, 5}, {10, 3}}, -400, 390, 390},
      {"standing launch, step 0", true, 0.0f, 0, false, 0, {{300, 5}, {10, 3}}, 777, 11, 22},
      {"step 5", true, -1.0f, 5, false, 0, {{400, 1}, {300, 5}, {10, 3}}, 1, 11, 22},
      {"flying breakable", false, 0.0f, 0, true, 3, {{300, 150}, {300, 5}, {10, 3}}, 0, 260, 390},
      {"breakable flag, step 0", false, 0.0f, 0, true, 0, {{300, 150}, {300, 5}, {10, 3}}, 0, 0, 260},
      {"breakable step without flag", false, 0.0f, 0, false, 2, {{300, 150}, {300, 5}, {10, 3}}, 0, 0, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEffectState();
    // Record 0 is seeded with vx 777 and cell (11, 22) so the cases that write neither field show
    // it.
    Effects.Particles[0] = Particle{0, 0, 0, 777, 0, 0, 0, 11, 22, 0.0f};
    Enemy& enemy = Enemies.EnemySlots[42];
    enemy.launched = c.launched ? 1 : 0;
    enemy.vx = c.enemyVx;
    enemy.launchStep = c.enemyStep;
    Breakable& breakable = Breakables.BreakableSlots[42];
    breakable.launchCellFlag = c.breakableFlag;
    breakable.launchStep = c.breakableStep;
    headless::ScriptRand(c.draws);
    // An object index draws vx first, then vy (-5) and gravity (3 + 1 = 4). A launched enemy at
    // steps 1 to 4 takes cell ((step - 1) x 130, 390) and vx of the draw from 400 turned against
    // the enemy's vx sign (2.5 with draw 37 gives -37); at step 0 or 5 nothing is drawn for vx and
    // vx and cell stay. Otherwise a breakable with the flag set and a nonzero step takes the same
    // cells with vx = draw - 150, and anything else gets cell (0, 260) with vx = draw - 150.
    SpawnHitParticle(42, 5, 6);
    ExpectScriptUsedUp();
    const Particle& p = Effects.Particles[0];
    EXPECT_EQ(p.vx, c.vx);
    EXPECT_EQ(p.vy, -5);
    EXPECT_EQ(p.gravity, 4);
    EXPECT_EQ(p.alpha, 250);
    EXPECT_EQ(p.cellX, c.cellX);
    EXPECT_EQ(p.cellY, c.cellY);
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(p.y, 600);
  }
}

TEST_F(EffectsTest, APlayerIndexReadsTheEnemyRecordOfTheSameIndex) {
  // A parry spark of P2 (index 1) takes its speed and cell from enemy record 1.
  Enemies.EnemySlots[1].launched = 1;
  Enemies.EnemySlots[1].vx = -4.0f;
  Enemies.EnemySlots[1].launchStep = 4;
  headless::ScriptRand({{400, 99}, {300, 0}, {10, 0}});
  SpawnHitParticle(1, 0, 0);
  ExpectScriptUsedUp();
  EXPECT_EQ(Effects.Particles[0].vx, 99);
  EXPECT_EQ(Effects.Particles[0].cellX, 390);
  EXPECT_EQ(Effects.Particles[0].cellY, 390);
}

TEST_F(EffectsTest, ACodeWithoutARowKeepsSpeedAndCell) {
  // 60003 has no row, and a negative value is no object index: neither reads a record.
  for (int32_t source : {60003, 400, -1, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(source);
    ResetEffectState();
    Effects.Particles[0] = Particle{0, 0, 0, 31, 0, 0, 0, 11, 22, 0.0f};
    // Only vy and gravity are drawn: vy = -8 and gravity 1 + 1 = 2; vx and cell keep the old
    // record's values.
    headless::ScriptRand({{300, 8}, {10, 1}});
    SpawnHitParticle(source, 1, 1);
    ExpectScriptUsedUp();
    EXPECT_EQ(Effects.Particles[0].active, 1);
    EXPECT_EQ(Effects.Particles[0].vx, 31);
    EXPECT_EQ(Effects.Particles[0].vy, -8);
    EXPECT_EQ(Effects.Particles[0].cellX, 11);
    EXPECT_EQ(Effects.Particles[0].cellY, 22);
  }
}

TEST_F(EffectsTest, AFullParticlePoolDropsTheSpawnAndAFreedRecordIsReused) {
  // With every record live, the spawn returns before any draw, so the one scripted pair is left
  // over.
  for (Particle& p : Effects.Particles) p.active = 1;
  headless::ScriptRand({{300, 1}});
  SpawnHitParticle(ParticleSourcePop, 3, 3);
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);  // nothing was drawn for it
  EXPECT_EQ(FindFreeParticle(), nullptr);

  // Freeing clears only active; the next spawn takes the lowest free index.
  Effects.Particles[200] = Particle{0, 9, 9, 9, 9, 9, 9, 9, 9, 9.0f};
  Effects.Particles[57] = Particle{0, 8, 8, 8, 8, 8, 8, 8, 8, 8.0f};
  // Freeing only clears active: records 57 and 200 keep their old fields, and the search returns
  // the lowest free index.
  EXPECT_EQ(FindFreeParticle(), &Effects.Particles[57]);
  headless::ScriptRand({{300, 0}, {300, 0}, {10, 0}});
  SpawnHitParticle(ParticleSourcePop, 3, 3);
  EXPECT_EQ(Effects.Particles[57].active, 1);
  EXPECT_EQ(Effects.Particles[57].cellX, 780);
  EXPECT_EQ(Effects.Particles[200].active, 0);
  EXPECT_EQ(Effects.Particles[200].x, 9);
}

TEST_F(EffectsTest, ParticlesAreDrawnAtTheirCameraShiftedPositionWhenActiveIsOne) {
  headless::ClearCallLog();
  // Screen x is trunc(spawnCameraX - CameraX) + x / 100 and y is y / 100, each cell 130 x 130 and
  // blended by the particle's alpha.
  Effects.Particles[3] = Particle{1, 12345, 6789, 0, 0, 0, 100, 260, 390, 500.0f};
  Effects.Particles[4] = Particle{2, 0, 0, 0, 0, 0, 100, 0, 0, 0.0f};  // live, but not drawn
  // Integer division truncates toward zero: -250 / 100 is -2, not -3.
  Effects.Particles[5] = Particle{1, -250, 0, 0, 0, 0, 60, 0, 260, 400.0f};
  CameraX = 450.25f;
  DrawParticles();
  const auto draws = LoggedCalls({"DrawRectGraph"});
  ASSERT_EQ(draws.size(), 2u);
  // trunc(500 - 450.25) + 12345 / 100 = 49 + 123; 6789 / 100 = 67.
  EXPECT_EQ(draws[0].what, "effect.png");
  EXPECT_EQ(draws[0].args, (std::vector<long long>{172, 67, 260, 390, 130, 130,
                                                   Assets.PictureHandles[PicEffect], TRUE, FALSE}));
  EXPECT_EQ(draws[0].blendMode, BLENDMODE_ALPHA);
  EXPECT_EQ(draws[0].blendParam, 100);
  // trunc(400 - 450.25) = -50; -250 / 100 truncates to -2.
  EXPECT_EQ(draws[1].args[0], -52);
  EXPECT_EQ(draws[1].blendParam, 60);
  // The last blend call sets no blending again, so drawing after the particles is not translucent.
  const auto blends = LoggedCalls({"SetDrawBlendMode"});
  ASSERT_EQ(blends.size(), 4u);
  EXPECT_EQ(blends.back().args, (std::vector<long long>{BLENDMODE_NOBLEND, 0}));
}

// ---------------------------------------------------------------------------------------------
// Damage numbers

TEST_F(EffectsTest, ADamageNumberSpawnsAboveItsPointAndLandsSomewhatLower) {
  CameraX = 640.0f;
  headless::ScriptRand({{4, 3}, {6, 2}, {5, 4}});
  SpawnDamageNumber(250, 100, 200);
  ExpectScriptUsedUp();
  const DamageNumber& d = Effects.DamageNumbers[0];
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.x, 100);
  EXPECT_EQ(d.y, 168);
  EXPECT_EQ(d.vx, 1);
  EXPECT_EQ(d.vy, -5);
  EXPECT_EQ(d.gravity, 1);
  EXPECT_EQ(d.alpha, 255);
  EXPECT_EQ(d.value, 250);
  EXPECT_EQ(d.landingY, 177);
  EXPECT_EQ(d.spawnCameraX, 640.0f);

  // It jumps, falls back, stops on the first update that reaches the landing line (y 181 after
  // 13 updates) and fades there.
  const int expectedY[] = {163, 159, 156, 154, 153, 153, 154, 156, 159, 163, 168, 174, 181, 181, 181};
  for (int i = 0; i < 15; ++i) {
    UpdateDamageNumbers();
    EXPECT_EQ(d.y, expectedY[i]) << "update " << i + 1;
  }
  // x moves by vx only until the number lands: 100 + 13 = 113. Alpha falls by 3 on every update,
  // moving or landed: 15 x 3 = 45.
  EXPECT_EQ(d.x, 113);
  EXPECT_EQ(d.alpha, 255 - 45);
}

TEST_F(EffectsTest, ADamageNumberIsFreedInItsEightySixthUpdateAndHoldsWhilePaused) {
  // At 3 a frame alpha reaches 0 after 85 updates (255 / 3); the number is freed on the next, and
  // paused updates leave alpha alone.
  SpawnDamageNumber(5, 0, 0);
  const DamageNumber& d = Effects.DamageNumbers[0];
  Gameplay.Paused = 1;
  for (int i = 0; i < 10; ++i) UpdateDamageNumbers();
  EXPECT_EQ(d.alpha, 255);
  Gameplay.Paused = 0;
  for (int i = 0; i < 85; ++i) UpdateDamageNumbers();
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.alpha, 0);
  UpdateDamageNumbers();
  EXPECT_EQ(d.active, 0);
}

TEST_F(EffectsTest, TheTotalGrowsByEachPositiveDamageAndStopsAtItsCap) {
  struct Case {
    uint64_t before;
    int64_t value;
    uint64_t after;
  };
  // Only a positive value adds to the total, which saturates at the cap; a total already above the
  // cap comes down to it even when 0 is added.
  const uint64_t cap = 99999999999ull;
  const Case cases[] = {
      {0, 250, 250},
      {1000, 0, 1000},
      {1000, -300, 1000},  // a rise of hit points never lowers the total
      {1000, std::numeric_limits<int64_t>::min(), 1000},
      {0, 5000000000ll, 5000000000ull},  // a drop beyond 32 bits counts in full
      {cap - 10, 100, cap},
      {cap, 1, cap},
      {0, std::numeric_limits<int64_t>::max(), cap},
      {std::numeric_limits<uint64_t>::max(), 0, cap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ResetEffectState();
    // The total is kept in SaveData, so every spawned number, even one that is never drawn, counts
    // toward it.
    SaveData.totalDamage = c.before;
    SpawnDamageNumber(c.value, 0, 0);
    EXPECT_EQ(SaveData.totalDamage, c.after);
    EXPECT_EQ(Effects.DamageNumbers[0].active, 1);
  }
}

TEST_F(EffectsTest, TheShownValueIsClampedToItsField) {
  // The stored value is clamped to the int32 range; values within it are kept as given.
  SpawnDamageNumber(5000000000ll, 0, 0);
  SpawnDamageNumber(-5000000000ll, 0, 0);
  SpawnDamageNumber(-12, 0, 0);
  EXPECT_EQ(Effects.DamageNumbers[0].value, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Effects.DamageNumbers[1].value, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(Effects.DamageNumbers[2].value, -12);
}

TEST_F(EffectsTest, AFullDamageNumberPoolShowsNothingAndAddsNothing) {
  // Outside DARK MODE nothing moves the numbers, so 500 spawns fill the pool for the stage.
  SaveData.totalDamage = 0;
  // 500 spawns of 10 fill the pool and add 5000; the next finds no record, adds nothing and draws
  // nothing, leaving its scripted pair.
  for (int i = 0; i < 500; ++i) SpawnDamageNumber(10, 0, 0);
  EXPECT_EQ(SaveData.totalDamage, 5000u);
  headless::ScriptRand({{4, 0}});
  SpawnDamageNumber(10, 0, 0);
  EXPECT_EQ(SaveData.totalDamage, 5000u);
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);

  Effects.DamageNumbers[321].active = 0;
  headless::ScriptRand({});
  SpawnDamageNumber(7, 0, 0);
  EXPECT_EQ(Effects.DamageNumbers[321].active, 1);
  EXPECT_EQ(Effects.DamageNumbers[321].value, 7);
  EXPECT_EQ(SaveData.totalDamage, 5007u);
}

TEST_F(EffectsTest, DamageNumbersAboveTenThousandShowInUnitsOfMan) {
  headless::ClearCallLog();
  struct Case {
    int64_t value;
    std::string text;
  };
  // Values above 10000 show as value / 10000 followed by a space and this unit; 10000 itself shows
  // in full, and 5000000000, stored as 2147483647, shows 214748.
  const std::string man = "\x96\x9C";  // 万 in code page 932
  const Case cases[] = {{25000, "2 " + man},   {10000, "10000"}, {10001, "1 " + man},
                        {9, "9"},              {-40, "-40"},     {5000000000ll, "214748 " + man}};
  CameraX = 100.0f;
  int index = 0;
  // Each number is spawned one pixel further right, at x 50 to 55, all at y 100.
  for (const Case& c : cases) SpawnDamageNumber(c.value, 50 + index++, 100);
  Effects.DamageNumbers[0].spawnCameraX = 130.5f;
  Effects.DamageNumbers[1].alpha = 90;
  DrawDamageNumbers();
  const auto texts = LoggedCalls({"DrawFormatString"});
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].what, cases[i].text) << i;
  // At trunc(130.5 - 100) + x, y - 32, in a grey as light as the alpha.
  EXPECT_EQ(texts[0].args, (std::vector<long long>{80, 68, GetColor(255, 255, 255)}));
  // The text colour is a grey with each channel equal to the alpha, here 90, and the text is
  // alpha-blended by the same value.
  EXPECT_EQ(texts[1].args[2], static_cast<long long>(GetColor(90, 90, 90)));
  EXPECT_EQ(texts[1].blendMode, BLENDMODE_ALPHA);
  EXPECT_EQ(texts[1].blendParam, 90);
}

// ---------------------------------------------------------------------------------------------
// Background effects

TEST_F(EffectsTest, ABackEffectSpawnsAtTheGivenXAndTheSetHeight) {
  CameraX = 1000.0f;
  // y comes from Gameplay.BackEffectY, not from the caller; vx is fixed at -0.2 and the two draws,
  // from 20 and from 50, become shrinkX and shrinkY.
  Gameplay.BackEffectY = 123;
  headless::ScriptRand({{20, 7}, {50, 30}});
  SpawnBackEffect(1600);
  ExpectScriptUsedUp();
  const BackEffect& e = Effects.BackEffects[0];
  EXPECT_EQ(e.active, 1);
  EXPECT_EQ(e.x, 1600.0f);
  EXPECT_EQ(e.y, 123.0f);
  EXPECT_EQ(e.vx, -0.2f);
  EXPECT_EQ(e.spawnCameraX, 1000.0f);
  EXPECT_EQ(e.shrinkX, 7);
  EXPECT_EQ(e.shrinkY, 30);
}

TEST_F(EffectsTest, BackEffectsDriftWithoutEndAndTheThirtyFirstIsDropped) {
  // The pool holds 30 back effects; the 31st spawn is dropped before it draws anything.
  for (int i = 0; i < 30; ++i) SpawnBackEffect(i);
  headless::ScriptRand({{20, 0}});
  SpawnBackEffect(99);
  EXPECT_EQ(headless::ScriptedRandLeft(), 1);

  // Each move adds vx to x; the expected value adds -0.2 the same way so the float results match
  // exactly.
  float x = Effects.BackEffects[5].x;
  for (int i = 0; i < 3; ++i) {
    MoveBackEffects();
    x += -0.2f;
  }
  EXPECT_EQ(Effects.BackEffects[5].x, x);
  Gameplay.Paused = 1;
  MoveBackEffects();
  EXPECT_EQ(Effects.BackEffects[5].x, x);
  Gameplay.Paused = 0;
  // Back effects are never freed: 100000 moves of 0.2 carry x about 20000 pixels to the left, and
  // all 30 stay live.
  for (int i = 0; i < 100000; ++i) MoveBackEffects();
  for (const BackEffect& e : Effects.BackEffects) EXPECT_EQ(e.active, 1);
  EXPECT_LT(Effects.BackEffects[5].x, -19000.0f);
}

TEST_F(EffectsTest, ABackEffectIsDrawnSqueezedAndTranslucent) {
  headless::ClearCallLog();
  Effects.BackEffects[2] = BackEffect{1, 950.7f, 80.9f, -0.2f, 350.0f, 7, 30};
  Effects.BackEffects[3] = BackEffect{2, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0};  // not drawn
  CameraX = 420.5f;
  DrawBackEffects();
  // The source is the 256 x 128 sheet, drawn 7 narrower and 30 lower than that: 256 - 7 = 249 and
  // 128 - 30 = 98. x and y are truncated to 950 and 80 before the camera shift, and the blend is a
  // fixed 190 rather than a per-effect alpha; active 2 is not drawn.
  const auto draws = LoggedCalls({"DrawRectExtendGraph"});
  ASSERT_EQ(draws.size(), 1u);
  // X = 950 + trunc(350 - 420.5) = 950 - 70.
  EXPECT_EQ(draws[0].what, "back_effect.png");
  EXPECT_EQ(draws[0].args, (std::vector<long long>{880, 80, 880 + 249, 80 + 98, 0, 0, 256, 128,
                                                   Assets.PictureHandles[PicBackEffect], TRUE}));
  EXPECT_EQ(draws[0].blendMode, BLENDMODE_ALPHA);
  EXPECT_EQ(draws[0].blendParam, 190);
}

}  // namespace
