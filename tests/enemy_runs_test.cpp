// Enemies and bosses through the real program: ARCADE with Apil, played by keys from the title,
// on stage 0 and stage 1 tables that hold a few walkers. A small scripted player reads the screen
// as a player would (where the enemies stand, which way Apil faces, whether a swing runs) and
// holds keys; its swings and specials must land, the walkers must die with their score, the boss
// gate of stage 1 must start the battle (walls closed, Battle1 looping, the -7 boss out of its
// spawn cell) and the boss's death must clear the stage. The run is recorded and its replay must
// end in the same state.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "app/assets.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "program_harness.h"
#include "run_menu.h"

namespace {

using platform::Key;
constexpr Key kAttack = platform::KEY_X;
constexpr Key kSpecial = platform::KEY_Z;
constexpr Key kLeft = platform::KEY_LEFT;
constexpr Key kRight = platform::KEY_RIGHT;

// The goals, triggers and boss cells of a shipped 320-column table on bare ground of the test's
// own (a floor of stage blocks across row 13, walls in columns 0 and 319), with cells of the test
// added, handed to the game as the stage's table. The shipped terrain, enemies and items are left
// out: the scripted player only walks, and the test counts the enemies it places itself. Not
// copied: the game keeps a pointer to its cells.
class EditedTable {
 public:
  explicit EditedTable(int32_t stageId) : cells_(kMapRows * kMapColumns, CellEmpty) {
    const StageTable* shipped = FindStageTable(stageId);
    EXPECT_NE(shipped, nullptr);
    for (int column = 0; column < kMapColumns; ++column) Set(13, column, CellStageBlock);
    for (int row = 0; row <= 12; ++row) {
      Set(row, 0, CellSolid);
      Set(row, kMapColumns - 1, CellSolid);
    }
    if (shipped != nullptr && shipped->width == kMapColumns) {
      for (int i = 0; i < kMapRows * kMapColumns; ++i) {
        const int32_t code = shipped->cells[i];
        if (code == CellGoal || code == CellBossGate || code == CellCheckpoint || code == CellBossSpawnMinus6 ||
            code == CellBossSpawnMinus7 || code == CellBossMinion) {
          cells_[static_cast<size_t>(i)] = code;
        }
      }
    }
    table_ = StageTable{stageId, kMapColumns, cells_.data()};
  }
  EditedTable(const EditedTable&) = delete;
  EditedTable& operator=(const EditedTable&) = delete;

  int32_t At(int row, int column) const { return cells_[static_cast<size_t>(row * kMapColumns + column)]; }
  void Set(int row, int column, int32_t code) { cells_[static_cast<size_t>(row * kMapColumns + column)] = code; }
  const StageTable* Table() const { return &table_; }

 private:
  std::vector<int32_t> cells_;
  StageTable table_{};
};

// Stage 0's cells (the 900 spawn that holds enemy index 1, the goals) on bare ground with five
// walkers on the floor between the start and the goal at column 159: four of kind 1 and one of
// kind 2.
constexpr int kStage0GoalRow = 10;
constexpr int kStage0GoalColumn = 159;
void AddStage0Walkers(EditedTable& t) {
  const int kind1Columns[] = {30, 52, 85, 120};
  for (int column : kind1Columns) t.Set(12, column, 6);
  t.Set(12, 100, 7);
}

// Stage 1's cells (the 901 spawn of the -7 boss in row 5, its two 911 minions in row 6, the
// checkpoint and the gate in row 23) on bare ground with four kind-1 walkers placed before the 901 cell in
// row-major order, as the stage tables place every index-consuming cell, so that no binding moves
// when the spawn cell turns into its boss; they drop to the floor in the stage's first frames.
// Boss walls close the arena the gate leaves on screen: the gate fires once the camera has passed
// 8980, so the screen then spans columns 281 to 300.
constexpr int kStage1SpawnRow = 5;
constexpr int kStage1SpawnColumn = 290;
constexpr int kStage1GateColumn = 310;
constexpr int kStage1CheckpointColumn = 209;
constexpr int kBossWallColumns[] = {281, 300};
void AddStage1Walkers(EditedTable& t) {
  const int columns[] = {40, 95, 150, 230};
  for (int column : columns) t.Set(4, column, 6);
  for (int column : kBossWallColumns) {
    for (int row = 0; row <= 12; ++row) t.Set(row, column, CellBossWall);
  }
}

// Plays from the title into ARCADE stage 0 with Apil, one player, by keys alone.
void PlayIntoArcade(ProgramHarness& h) {
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, PlanFor(Mode::Arcade)));
  ASSERT_EQ(Stage.StageId, 0);
}

// What the fight did, frame by frame.
struct FightLog {
  int hitsLanded = 0;        // an enemy lost hit points while it lived
  int kills = 0;             // enemies that died (not fell out)
  int64_t killScore = 0;     // the score values of those enemies
  int scoreShortfalls = 0;   // frames in which RunScore rose by less than the kills of the frame
  int launches = 0;          // an enemy was knocked into the air
  int contactHitsTaken = 0;  // Apil lost hit points to an enemy
  int scoreDrops = 0;        // RunScore fell during a stage
};

// A snapshot of the records, to tell what a frame did to them.
struct RecordView {
  int32_t kind;
  int64_t hp;
  uint8_t dead;
  uint8_t launched;
  float offsetY;
  int32_t scoreValue;
};

std::vector<RecordView> ViewRecords() {
  std::vector<RecordView> view;
  view.reserve(kEnemySlotCount);
  for (const Enemy& e : Enemies.EnemySlots) {
    view.push_back(RecordView{e.kind, e.hp, e.dead, e.launched, e.offsetY, e.scoreValue});
  }
  return view;
}

// Adds what happened between `before` and now to `log`. A record that a stage start reset is not
// counted (its kind went back to 0).
void Account(const std::vector<RecordView>& before, int32_t scoreBefore, float hpBefore, bool sameStage,
             FightLog& log) {
  int64_t frameKills = 0;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    const RecordView& was = before[static_cast<size_t>(i)];
    if (!sameStage || e.kind == 0 || was.kind == 0 || was.dead != 0) continue;
    if (e.hp < was.hp) ++log.hitsLanded;
    if (e.launched != 0 && was.launched == 0) ++log.launches;
    // A death, not a fall out of the map: a fall leaves offsetY at 550.
    if (e.dead != 0 && e.offsetY < 550.0f) {
      ++log.kills;
      log.killScore += e.scoreValue;
      frameKills += e.scoreValue;
    }
  }
  if (sameStage) {
    const int64_t rise = int64_t{Progression.RunScore} - scoreBefore;
    if (rise < 0) ++log.scoreDrops;
    if (rise < frameKills) ++log.scoreShortfalls;
    if (Players.PlayerSlots[0].hp < hpBefore) ++log.contactHitsTaken;
  }
}

// The scripted player: walks right, and fights what stands near it on its way.
class ScriptedApil {
 public:
  explicit ScriptedApil(ProgramHarness& h) : h_(h) {}

  // Sets the keys for the next frame from what the screen shows now.
  void Decide() {
    const Player& p = Players.PlayerSlots[0];
    if (Scenes.CurrentScene != SceneArcade || Progression.StageCleared != 0 || Scenes.ScreenWipe.opening != 0 ||
        p.knockDownTimer > 0.0f) {
      SetKeys(false, false, false, false);
      return;
    }
    const float centre = (p.bodyBox.left + p.bodyBox.right) * 0.5f;
    const Enemy* target = Nearest(p, centre);
    const bool attacking = p.attack1 != 0 || p.attack2 != 0 || p.attack3 != 0;
    if (target == nullptr) {
      // Nothing to fight: on to the right, unless the battle holds the view (then wait).
      SetKeys(false, MapCells.BossBattle == 0, false, false);
      return;
    }
    const float dx = (target->hitbox.left + target->hitbox.right) * 0.5f - centre;
    const int wanted = dx >= 0.0f ? 0 : 1;
    const float distance = dx >= 0.0f ? dx : -dx;
    if (distance > kReach) {
      // Walk up to it.
      SetKeys(wanted == 1, wanted == 0, false, false);
      return;
    }
    if (!attacking && p.facing != wanted) {
      // Turn round first: a step toward it.
      SetKeys(wanted == 1, wanted == 0, false, false);
      return;
    }
    if (!attacking) {
      // A fresh attack: every fourth one the ground special, which launches; else a swing. The
      // key of the last attack is let go for a frame first so that its latch clears.
      if (attackHeld_ || specialHeld_) {
        SetKeys(false, false, false, false);
        return;
      }
      const bool special = p.airborne == 0 && ++attacksStarted_ % 4 == 0;
      SetKeys(false, false, !special, special);
      return;
    }
    if (p.attack1 != 0 && p.comboStep == 0) {
      // The first swing: hold through its first frames, let go, and press again for the combo
      // once its box has had its frames.
      if (p.animTime < 3.0f) {
        SetKeys(false, false, true, false);
      } else {
        SetKeys(false, false, !attackHeld_, false);
      }
      return;
    }
    SetKeys(false, false, false, false);
  }

 private:
  static constexpr float kReach = 60.0f;

  // The nearest living enemy on screen at Apil's height (bosses jump: a wider band above).
  static const Enemy* Nearest(const Player& p, float centre) {
    const Enemy* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      if (e.kind == 0 || e.dead != 0 || e.hitbox.left == 0.0f || e.hitbox.left == -100.0f) continue;
      if (e.hitbox.right < -40.0f || e.hitbox.left > 680.0f) continue;
      if (e.hitbox.bottom < p.bodyBox.top - 160.0f || e.hitbox.top > p.bodyBox.bottom + 10.0f) continue;
      const float dx = (e.hitbox.left + e.hitbox.right) * 0.5f - centre;
      const float distance = dx >= 0.0f ? dx : -dx;
      if (best == nullptr || distance < bestDistance) {
        best = &e;
        bestDistance = distance;
      }
    }
    return best;
  }

  void SetKeys(bool left, bool right, bool attack, bool special) {
    left ? h_.Hold(kLeft) : h_.Release(kLeft);
    right ? h_.Hold(kRight) : h_.Release(kRight);
    attack ? h_.Hold(kAttack) : h_.Release(kAttack);
    special ? h_.Hold(kSpecial) : h_.Release(kSpecial);
    attackHeld_ = attack;
    specialHeld_ = special;
  }

  ProgramHarness& h_;
  bool attackHeld_ = false;
  bool specialHeld_ = false;
  int attacksStarted_ = 0;
};

// Whether the frame's call log holds a looped play of the battle music.
bool BattleMusicStartedLooping() {
  for (const platform::LoggedCall& call : headless::CallLog()) {
    if (call.function == "PlaySoundMem" && call.file.size() >= 11 &&
        call.file.compare(call.file.size() - 11, 11, "Battle1.mp3") == 0 && call.args.size() == 3 &&
        call.args[1] == PLAYTYPE_LOOP) {
      return true;
    }
  }
  return false;
}

// What the stage-1 run saw at its milestones.
struct BossRun {
  int gateFrame = -1;           // the pass in which BossBattle was first set
  int spawnFrame = -1;          // the pass in which the 901 cell became -7
  int clearFrame = -1;          // the pass in which the stage was cleared
  bool musicAtGate = false;     // Battle1 started looping in the gate's pass
  bool wallsClosedAtGate = false;
  float cameraAtGate = 0.0f;
  bool cameraHeld = true;       // the camera stood still from the gate on
  int32_t bossIndex = -1;
  int64_t bossMaxHp = 0;
  bool bossDeadAtClear = false;
  int32_t scoreAtClear = 0;
  float checkpointX = 0.0f;
};

TEST(EnemyRunsTest, ApilFightsThroughStagesZeroAndOneWithItsBossAndAReplayEndsTheSame) {
  EditedTable stage0(0);
  AddStage0Walkers(stage0);
  EditedTable stage1(1);
  AddStage1Walkers(stage1);
  ASSERT_EQ(stage0.At(kStage0GoalRow, kStage0GoalColumn), CellGoal);
  ASSERT_EQ(stage1.At(kStage1SpawnRow, kStage1SpawnColumn), CellBossSpawnMinus7);
  ASSERT_EQ(stage1.At(23, kStage1GateColumn), CellBossGate);
  ASSERT_EQ(stage1.At(23, kStage1CheckpointColumn), CellCheckpoint);

  InputRecording recording;
  std::string digest;
  int switchFrame = -1;  // before this pass the stage-1 table replaced stage 0's
  FightLog stage0Log;
  FightLog stage1Log;
  BossRun boss;
  {
    ProgramHarness h;
    h.SeedRand(4242);
    ASSERT_TRUE(SetStageTableOverride(stage0.Table()));
    ASSERT_EQ(h.Start(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayIntoArcade(h));
    EXPECT_EQ(std::memcmp(Stage.StageMap, stage0.Table()->cells, sizeof(Stage.StageMap)), 0);

    ScriptedApil apil(h);
    // Stage 0: to the goal, through the walkers.
    int frames = 0;
    while (Progression.StageCleared == 0) {
      ASSERT_LT(++frames, 6000) << "stage 0 was not cleared; Apil at x " << Players.PlayerSlots[0].x;
      ASSERT_EQ(Progression.PlayerDown, 0) << "Apil fell in stage 0";
      apil.Decide();
      const std::vector<RecordView> before = ViewRecords();
      const int32_t score = Progression.RunScore;
      const float hp = Players.PlayerSlots[0].hp;
      ASSERT_TRUE(h.RunFrame());
      Account(before, score, hp, Stage.StageId == 0, stage0Log);
    }
    // The goal cleared it, with Apil over the goal cell.
    const Player& p = Players.PlayerSlots[0];
    EXPECT_GT(p.x + 334.0f, kStage0GoalColumn * 32.0f);
    EXPECT_LT(p.x + 306.0f, kStage0GoalColumn * 32.0f + 64.0f);
    // Stage 1 is started from its edited table once the clear has run its course.
    switchFrame = h.Frame() + 1;
    ASSERT_TRUE(SetStageTableOverride(stage1.Table()));
    apil.Decide();
    ASSERT_TRUE(h.RunUntil([] { return Stage.StageId == 1 && Progression.StageCleared == 0; }, 400));
    EXPECT_EQ(std::memcmp(Stage.StageMap, stage1.Table()->cells, sizeof(Stage.StageMap)), 0);
    EXPECT_GE(Progression.RunScore, stage0Log.killScore);

    // Stage 1: on to the gate, then the battle.
    frames = 0;
    headless::ClearCallLog();
    while (Progression.StageCleared == 0) {
      ASSERT_LT(++frames, 12000) << "stage 1 was not cleared; Apil at x " << Players.PlayerSlots[0].x
                                 << ", battle " << int{MapCells.BossBattle};
      ASSERT_EQ(Progression.PlayerDown, 0) << "Apil fell in stage 1";
      apil.Decide();
      const std::vector<RecordView> before = ViewRecords();
      const int32_t score = Progression.RunScore;
      const float hp = Players.PlayerSlots[0].hp;
      const uint8_t battleBefore = MapCells.BossBattle;
      ASSERT_TRUE(h.RunFrame());
      Account(before, score, hp, Stage.StageId == 1, stage1Log);
      if (battleBefore == 0 && MapCells.BossBattle != 0) {
        boss.gateFrame = h.Frame();
        boss.musicAtGate = BattleMusicStartedLooping();
        boss.cameraAtGate = CameraX;
        boss.wallsClosedAtGate = true;
        for (int column : kBossWallColumns) {
          for (int row = 0; row <= 12; ++row) {
            if (Stage.StageMap[row][column] != CellSolid) boss.wallsClosedAtGate = false;
          }
        }
        boss.checkpointX = MapCells.CheckpointX;
      }
      if (boss.gateFrame > 0 && CameraX != boss.cameraAtGate) boss.cameraHeld = false;
      if (boss.spawnFrame < 0 && Stage.StageMap[kStage1SpawnRow][kStage1SpawnColumn] == CellBossMinus7) {
        boss.spawnFrame = h.Frame();
        for (int i = 1; i < kEnemySlotCount; ++i) {
          if (Enemies.EnemySlots[i].kind == EnemyKindMinus7) boss.bossIndex = i;
        }
        if (boss.bossIndex > 0) boss.bossMaxHp = Enemies.EnemySlots[boss.bossIndex].maxHp;
      }
      headless::ClearCallLog();
    }
    boss.clearFrame = h.Frame();
    boss.scoreAtClear = Progression.RunScore;
    if (boss.bossIndex > 0) boss.bossDeadAtClear = Enemies.EnemySlots[boss.bossIndex].dead != 0;

    // The clear leads on to stage 2 behind the wipe.
    ASSERT_TRUE(h.RunUntil([] { return Stage.StageId == 2 && Scenes.ScreenWipe.covered == 0; }, 400));
    EXPECT_EQ(Scenes.CurrentScene, SceneArcade);
    digest = h.StateDigest();
    recording = h.Recording();
  }

  // Stage 0: Apil fought on the way; every kill paid its score in its frame.
  EXPECT_GE(stage0Log.hitsLanded, 8);
  EXPECT_GE(stage0Log.kills, 3);
  EXPECT_GE(stage0Log.launches, 1);
  EXPECT_EQ(stage0Log.scoreShortfalls, 0);
  EXPECT_EQ(stage0Log.scoreDrops, 0);
  EXPECT_GE(stage0Log.killScore, 3 * 60);

  // Stage 1: the checkpoint was passed, the gate fired, the battle began with its music and walls.
  EXPECT_EQ(boss.checkpointX, kStage1CheckpointColumn * 32.0f);
  ASSERT_GT(boss.gateFrame, 0) << "the gate never fired";
  EXPECT_TRUE(boss.musicAtGate);
  EXPECT_TRUE(boss.wallsClosedAtGate);
  EXPECT_GT(boss.cameraAtGate, kStage1GateColumn * 32.0f - 940.0f);
  EXPECT_TRUE(boss.cameraHeld);
  // The spawn cell lies before the gate in row-major order: it turns into the boss one pass later.
  EXPECT_EQ(boss.spawnFrame, boss.gateFrame + 1);
  // The two minions hold indices 1 and 2, the four walkers 3 to 6, the boss the next one.
  EXPECT_EQ(boss.bossIndex, 7);
  EXPECT_EQ(boss.bossMaxHp, 700);
  // The boss was fought down and its death cleared the stage.
  EXPECT_TRUE(boss.bossDeadAtClear);
  EXPECT_GE(stage1Log.kills, 1);
  EXPECT_GE(stage1Log.hitsLanded, 20);
  EXPECT_EQ(stage1Log.scoreShortfalls, 0);
  EXPECT_EQ(stage1Log.scoreDrops, 0);
  EXPECT_GE(boss.scoreAtClear, stage0Log.killScore + stage1Log.killScore);
  std::printf("[ run ] stage 0: %d hits, %d kills (score %lld), %d launches, %d contact hits taken; "
              "stage 1: %d hits, %d kills (score %lld), %d launches, %d contact hits taken; "
              "gate at pass %d, clear at pass %d, RunScore %d\n",
              stage0Log.hitsLanded, stage0Log.kills, static_cast<long long>(stage0Log.killScore),
              stage0Log.launches, stage0Log.contactHitsTaken, stage1Log.hitsLanded, stage1Log.kills,
              static_cast<long long>(stage1Log.killScore), stage1Log.launches, stage1Log.contactHitsTaken,
              boss.gateFrame, boss.clearFrame, boss.scoreAtClear);

  // The replay, with the same tables handed over at the same pass, ends in the same state.
  ProgramHarness replay;
  ASSERT_TRUE(SetStageTableOverride(stage0.Table()));
  replay.At(switchFrame, [&stage1] { SetStageTableOverride(stage1.Table()); });
  ASSERT_TRUE(replay.Replay(recording));
  EXPECT_EQ(replay.StateDigest(), digest);
}

}  // namespace
