// Whole runs through the real program, from the title by keys to the run's end: ARCADE to the
// ending with each character, one and two players, without a continue (through the extra stage
// 10) and with one (no extra stage); SURVIVAL until the player goes down and the score banner is
// confirmed; DARK MODE on Easy from stage 100 to 109, and on Full from 119, played as the arena
// 120 and marked as 119. After each run the program exits and save.ini is read back: best
// scores, clear marks, the ending flag and the Dark Power total.
//
// Every stage is played by input alone: when its opening wipe is done, the finishability search
// looks for a way from that very state (the run's players, score, Dark Power and generator as they
// stand), and its keys are then held frame by frame through the real loop, the second player's
// pad holding the same as the first's. The stage must end on the route's last frame, the way the
// search saw it end; a stage the search cannot finish fails the run. Where the plan asks for a
// continue, the search looks for a way for P1 to go down instead, once.
//
// Each run's input is then written as a recording, read back and played again in a fresh program
// without any search beside it: it must end in the same state and write the same save.ini. With
// ZANDREL_RECORD_RUNS=<folder>, the recordings are kept there (scripts/record-runs.sh keeps them
// in tests/recordings/, where recorded_runs_test replays them in every test run).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actors/enemy.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play/progression.h"
#include "play/stage.h"
#include "play/stage_tables.h"
#include "players/player.h"
#include "player_hands.h"
#include "program_harness.h"
#include "run_menu.h"
#include "run_recording.h"
#include "stage_finish.h"
#include "testdata.h"
#include "world/save.h"

namespace {

using platform::Key;
using platform::KEY_A;
using platform::KEY_C;
using platform::KEY_DOWN;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_X;

// The world x of the middle of a player's body.
float BodyWorldX(const Player& p) { return (p.bodyBox.left + p.bodyBox.right) * 0.5f + CameraX; }

bool LiveEnemy(const Enemy& e) { return e.kind != 0 && e.dead == 0 && e.hp > 0; }

// The world x the bot heads for: the nearest goal cell; on a stage without one, the nearest
// enemy close by (anywhere in an arena), else on to the right, where the bosses wait.
float TargetX(const Player& p, bool* goalAbove) {
  const float me = BodyWorldX(p);
  float best = 1e9f;
  float target = me + 200.0f;
  *goalAbove = false;
  for (int row = 0; row < kMapRows; ++row) {
    for (int column = 0; column < kMapColumns; ++column) {
      if (Stage.StageMap[row][column] != CellGoal) continue;
      const float x = static_cast<float>(column * kCellSize + kCellSize);
      if (std::fabs(x - me) < best) {
        best = std::fabs(x - me);
        target = x;
        *goalAbove = row * kCellSize + 54 < p.bodyBox.top;
      }
    }
  }
  if (best < 1e9f) return target;
  const bool arena = FindStageTable(Stage.StageId) != nullptr && FindStageTable(Stage.StageId)->width != kMapColumns;
  best = arena ? 1e9f : 400.0f;
  for (const Enemy& e : Enemies.EnemySlots) {
    if (!LiveEnemy(e)) continue;
    const float x = (e.hitbox.left + e.hitbox.right) * 0.5f + CameraX;
    if (!arena && x < me - 60.0f) continue;  // what is left behind stays behind
    if (std::fabs(x - me) < best) {
      best = std::fabs(x - me);
      target = x;
    }
  }
  return target;
}

bool EnemyInReach(const Player& p) {
  for (const Enemy& e : Enemies.EnemySlots) {
    if (!LiveEnemy(e)) continue;
    const bool nearX = e.hitbox.right > p.bodyBox.left - 110 && e.hitbox.left < p.bodyBox.right + 110;
    const bool nearY = e.hitbox.bottom > p.bodyBox.top - 60 && e.hitbox.top < p.bodyBox.bottom + 60;
    if (nearX && nearY) return true;
  }
  return false;
}

// Whether the floor ahead (one cell beyond the body, in the walking direction) is missing.
bool PitAhead(const Player& p, int direction) {
  const float aheadX = (direction > 0 ? p.bodyBox.right + 24 : p.bodyBox.left - 24) + CameraX;
  const int column = static_cast<int>(std::floor(aheadX / kCellSize));
  const int feetRow = static_cast<int>(std::floor(p.bodyBox.bottom / kCellSize));
  for (int row = feetRow; row < feetRow + 4; ++row) {
    const int32_t code = CellAt(row, column);
    if (IsStandableCode(code)) return false;
  }
  return true;
}

// What one player holds in a pass.
struct BotInput {
  int walk = 0;  // -1 left, 1 right
  bool jump = false;
  bool attack = false;
};

// One player's bot: a decision per pass from the player's record and the map.
class PlayerBot {
 public:
  BotInput Step(const Player& p, float followX, bool follow) {
    bool goalAbove = false;
    float target = TargetX(p, &goalAbove);
    const float me = BodyWorldX(p);
    // P2 keeps near P1 unless an enemy is close.
    if (follow && std::fabs(followX - me) > 120.0f) target = followX;
    const int direction = target > me + 12 ? 1 : target < me - 12 ? -1 : 0;
    // Stuck in place for a while: try the other way for a moment.
    if (direction != 0 && std::fabs(me - lastX_) < 0.5f) {
      ++still_;
    } else {
      still_ = 0;
    }
    lastX_ = me;
    if (still_ > 90) {
      reverse_ = 40;
      still_ = 0;
    }
    BotInput in;
    in.walk = reverse_ > 0 ? -direction : direction;
    if (reverse_ > 0) --reverse_;

    const bool blocked = (in.walk > 0 && p.blockedRight != 0) || (in.walk < 0 && p.blockedLeft != 0);
    const bool wantJump = blocked || still_ > 20 || (in.walk != 0 && p.onGround != 0 && PitAhead(p, in.walk)) ||
                          (goalAbove && std::fabs(target - me) < 80);
    // A jump is held for a while; a second press in the air is the double jump.
    if (jumpHeld_ > 0) {
      --jumpHeld_;
      in.jump = jumpHeld_ > 0;
      if (jumpHeld_ == 0) jumpRest_ = 3;
    } else if (jumpRest_ > 0) {
      --jumpRest_;
    } else if (wantJump || (p.onGround == 0 && p.vy > 0 && (blocked || goalAbove))) {
      in.jump = true;
      jumpHeld_ = 14;
    }
    in.attack = EnemyInReach(p) && (tick_ % 4) < 2;
    ++tick_;
    return in;
  }

 private:
  int jumpHeld_ = 0;
  int jumpRest_ = 0;
  int still_ = 0;
  int reverse_ = 0;
  int tick_ = 0;
  float lastX_ = 0.0f;
};

// The bot of a run: each player on the device the game gives it (the keyboard for one player,
// pads 1 and 2 for two).
class Bot {
 public:
  explicit Bot(ProgramHarness& h) : hands_(h) {}

  void Step() {
    const Player& p1 = Players.PlayerSlots[0];
    hands_.Hold(0, Bits(p1Bot_.Step(p1, 0.0f, false)));
    if (Menu.PlayerCount == 2) hands_.Hold(1, Bits(p2Bot_.Step(Players.PlayerSlots[1], BodyWorldX(p1), true)));
  }

 private:
  // A decision as the pad state word has it: a direction, attack (button 2) and jump (button 3).
  static uint32_t Bits(const BotInput& in) {
    uint32_t bits = in.walk > 0 ? PAD_INPUT_RIGHT : in.walk < 0 ? PAD_INPUT_LEFT : 0;
    if (in.attack) bits |= PAD_INPUT_2;
    if (in.jump) bits |= PAD_INPUT_3;
    return bits;
  }

  PlayerHands hands_;
  PlayerBot p1Bot_;
  PlayerBot p2Bot_;
};

// The stage-clear and player-down sequences write save.ini at every frame; these runs read it
// back but never pull the plug, so its writes need not wait for the disk.
void NoDiskWaits() { headless::SetFileSync(false); }

// What a run saw.
struct RunLog {
  std::vector<int32_t> stagesPlayed;  // each stage start, continues included
  int32_t bestScoreSeen = 0;          // the highest RunScore of the run
  long long framesSearched = 0;       // frames of play the searches ran
  int frames = 0;
};

constexpr int kStageBudget = 6000;

// The bot is no match for every enemy: like a player picking up heal items, the players' hit
// points are topped up to the full whenever they run below 60 %, so that the speed measure and
// SURVIVAL's waves go on as long as they are meant to.
void KeepAlive() {
  for (Player& p : Players.PlayerSlots) {
    if (IsAlive(p) && p.hp < p.maxHp * 0.6f) p.hp = p.maxHp;
  }
}

// Searches a way from the state of the stage under way (its wipe open) to `goal` and plays it
// through the real loop; fails when there is none or the loop does not end where the search did.
void PlayStageBySearch(ProgramHarness& h, RunLog& log, RouteGoal goal) {
  const RouteResult route = FindRouteFromHere(goal);
  std::printf("[whole run] %s\n", route.Describe().c_str());
  log.framesSearched += route.framesSimulated;
  ASSERT_TRUE(route.finished) << route.Describe();
  for (int f = 0; f < route.frames; ++f) {
    ASSERT_EQ(Progression.StageCleared, 0) << "the stage ended before the route did, at its frame " << f;
    ASSERT_EQ(Progression.PlayerDown, 0) << "P1 went down before the route ended, at its frame " << f;
    HoldRouteKeys(route.KeysAt(f));
    ASSERT_TRUE(h.RunFrame());
    log.bestScoreSeen = std::max(log.bestScoreSeen, Progression.RunScore);
  }
  EXPECT_EQ(RouteEndState(), route.endState) << "the real loop went another way than the search in stage "
                                             << Stage.StageId;
  if (goal == RouteGoal::Fall) {
    ASSERT_NE(Progression.PlayerDown, 0) << "the route to a fall did not end in one in stage " << Stage.StageId;
  } else {
    ASSERT_NE(Progression.StageCleared, 0) << "the route did not end stage " << Stage.StageId;
  }
  h.ReleaseAll();
}

// Runs a whole ARCADE or DARK MODE run (the scene leaves play for the ending or the title), and
// the ending when it comes. Returns when the title screen is back.
void PlayRun(ProgramHarness& h, const RunPlan& plan, RunLog& log) {
  bool fell = false;
  while (Scenes.CurrentScene == SceneArcade || Scenes.CurrentScene == SceneDarkMode) {
    ASSERT_LT(log.stagesPlayed.size(), 40u) << "the run does not come to its end";
    log.stagesPlayed.push_back(Stage.StageId);
    // Under the opening wipe the stage already plays, with nothing held.
    ASSERT_TRUE(h.RunUntil([] { return Scenes.ScreenWipe.opening == 0 && Scenes.ScreenWipe.covered == 0; }, 60));
    const bool fallHere = !fell && plan.fallAtStage == Stage.StageId;
    ASSERT_NO_FATAL_FAILURE(PlayStageBySearch(h, log, fallHere ? RouteGoal::Fall : RouteGoal::Finish));
    fell = fell || fallHere;
    // The sequence runs to its hand-off: a new stage (or the same one again) under the wipe,
    // the ending, or the title. A cleared stage's sequence plays on with P1 in it, who must not
    // go down there (that would cost the run its score and its extra stage).
    const int32_t stage = Stage.StageId;
    bool downInClear = false;
    ASSERT_TRUE(h.RunUntil(
        [&] {
          if (!fallHere && Progression.PlayerDown != 0) downInClear = true;
          return Scenes.CurrentScene == SceneEnding || Scenes.CurrentScene == SceneTitle ||
                 (Progression.StageCleared == 0 && Progression.PlayerDown == 0);
        },
        400));
    EXPECT_FALSE(downInClear) << "P1 went down during the clear sequence of stage " << stage;
    log.bestScoreSeen = std::max(log.bestScoreSeen, Progression.RunScore);
  }
  if (Scenes.CurrentScene == SceneEnding) {
    // Six pictures of 400 frames, each with its wipe, then the title.
    ASSERT_TRUE(h.RunUntil([] { return Scenes.CurrentScene == SceneTitle; }, 6 * 450));
  }
  ASSERT_EQ(Scenes.CurrentScene, SceneTitle);
  log.frames = h.Frame();
}

// save.ini's bytes, read after the exit, as the record they hold.
SaveRecord SaveRecordOf(const std::string& bytes) {
  SaveRecord record{};
  EXPECT_EQ(bytes.size(), sizeof(SaveRecord));
  std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(SaveRecord)));
  return record;
}

std::string Joined(const std::vector<int32_t>& stages) {
  std::string text;
  for (int32_t s : stages) text += (text.empty() ? "" : " ") + std::to_string(s);
  return text;
}

// save.ini as a player's folder holds it before the run: the record a missing file gives, with
// `change` made to it. Only a fresh harness calls it, before its start-up reads the file back.
std::string SaveFileWith(const std::function<void(SaveRecord&)>& change) {
  SetDefaultSaveData();
  change(SaveData);
  return std::string(reinterpret_cast<const char*>(&SaveData), sizeof(SaveRecord));
}

const char* ModeName(Mode mode) {
  return mode == Mode::Arcade ? "ARCADE" : mode == Mode::Survival ? "SURVIVAL" : "DARK MODE";
}

// A played run as a recording: what it is, its input, and the digest and save.ini it ended in.
RecordedRun RecordingOf(const RunPlan& plan, const RunLog& log, const InputRecording& input, const std::string& digest,
                        const std::string& saveAfter) {
  RecordedRun run;
  run.name = plan.name;
  run.about = {{"mode", ModeName(plan.mode)},
               {"players", std::to_string(plan.players)},
               {"character", CharacterName(plan.character)},
               {"devices", plan.players == 1 ? "keyboard" : "pad 1 for P1, pad 2 for P2"}};
  if (plan.mode == Mode::DarkMode) {
    static const char* const kDifficulties[] = {"-", "Easy", "Normal", "Full"};
    run.about.emplace_back("difficulty", kDifficulties[std::clamp(plan.difficulty, 0, 3)]);
    run.about.emplace_back("first-stage", std::to_string(plan.firstStage));
  }
  if (plan.fallAtStage >= 0) run.about.emplace_back("continue-at", std::to_string(plan.fallAtStage));
  run.about.emplace_back("stages", Joined(log.stagesPlayed));
  run.input = input;
  run.outcome.digest = digest;
  run.outcome.saveAfter = saveAfter;
  return run;
}

// The run's input alone, written as a recording, read back and played again in a fresh program
// without any search beside it, ends in the same state and writes the same save.ini. The replay
// takes the recording's checks; with ZANDREL_RECORD_RUNS set, the recording is written there.
void ReplayAndKeep(RecordedRun run) {
  RecordedRun read;
  std::string error;
  ASSERT_TRUE(ParseRecordedRun(FormatRecordedRun(run), &read, &error)) << error;
  const RunOutcome replayed = ReplayRun(read.input);
  run.outcome.checks = replayed.checks;  // the searched run took none
  const std::string difference = CompareOutcomes(run.outcome, replayed);
  ASSERT_TRUE(difference.empty()) << "the replay of " << run.name << " went another way:\n" << difference;
  // Each player of the run acted: the input reached every one of them.
  ASSERT_EQ(replayed.idle, "") << run.name;
  read.outcome = run.outcome;
  ASSERT_EQ(FormatRecordedRun(read), FormatRecordedRun(run)) << "the recording does not read back as written";
  if (const char* folder = std::getenv("ZANDREL_RECORD_RUNS"); folder != nullptr && *folder != '\0') {
    const std::string path = std::string(folder) + "/" + run.name + ".run";
    ASSERT_TRUE(testdata::WriteText(path, FormatRecordedRun(run))) << path;
    std::printf("[whole run] %s recorded in %s\n", run.name.c_str(), path.c_str());
  }
}

void Report(const RunPlan& plan, const RunLog& log, double seconds) {
  std::printf("[whole run] %s: stages %s; %d frames in %.2f s (%lld frames searched); score %d\n", plan.name,
              Joined(log.stagesPlayed).c_str(), log.frames, seconds, log.framesSearched, log.bestScoreSeen);
}

class ArcadeRun : public testing::TestWithParam<RunPlan> {};

TEST_P(ArcadeRun, PlaysToTheEndingAndSavesTheBestScoreAndTheEndingFlag) {
  const RunPlan& plan = GetParam();
  const auto started = std::chrono::steady_clock::now();
  RunLog log;
  std::string digest;
  std::string saveBytes;
  InputRecording recording;
  {
    ProgramHarness h;
    NoDiskWaits();
    h.SeedRand(31 + plan.players * 7 + plan.character);
    ASSERT_EQ(h.Start(), 0);
    ASSERT_EQ(SaveData.gameCleared, 0);
    ASSERT_NO_FATAL_FAILURE(EnterRun(h, plan));
    ASSERT_NO_FATAL_FAILURE(PlayRun(h, plan, log));
    EXPECT_EQ(SaveData.gameCleared, 1);
    digest = h.StateDigest();
    recording = h.Recording();
    ASSERT_EQ(h.End(), 0);
    saveBytes = testdata::ReadText(h.SaveFilePath());
    const SaveRecord saved = SaveRecordOf(saveBytes);
    EXPECT_EQ(saved.gameCleared, 1);
    const int32_t best = plan.players == 1 ? saved.bestArcade1P : saved.bestArcade2P;
    const int32_t other = plan.players == 1 ? saved.bestArcade2P : saved.bestArcade1P;
    EXPECT_EQ(best, log.bestScoreSeen);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(saved.bestSurvival1P, 0);
    EXPECT_EQ(saved.bestSurvival2P, 0);
    // Every blow that showed its damage added to the Dark Power, in ARCADE too.
    EXPECT_GT(saved.totalDamage, 0u);
    EXPECT_EQ(saved.totalDamage, SaveData.totalDamage);
    for (int32_t entry : saved.clearTable) EXPECT_EQ(entry, 0);
  }
  // Stages 0 to 6 in order, the stage of the fall played again, and the extra stage 10 only when
  // no continue was used.
  std::vector<int32_t> expected;
  for (int32_t s = 0; s <= 6; ++s) {
    expected.push_back(s);
    if (s == plan.fallAtStage) expected.push_back(s);
  }
  if (plan.fallAtStage < 0) expected.push_back(StageExtra);
  EXPECT_EQ(Joined(log.stagesPlayed), Joined(expected));
  ASSERT_NO_FATAL_FAILURE(ReplayAndKeep(RecordingOf(plan, log, recording, digest, saveBytes)));
  Report(plan, log, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, ArcadeRun,
    testing::Values(RunPlan{"ApilOnePlayer", Mode::Arcade, 1, CharacterApil, 0, 0, -1},
                    RunPlan{"YomeOnePlayer", Mode::Arcade, 1, CharacterYome, 0, 0, -1},
                    RunPlan{"ApilTwoPlayers", Mode::Arcade, 2, CharacterApil, 0, 0, -1},
                    RunPlan{"YomeTwoPlayers", Mode::Arcade, 2, CharacterYome, 0, 0, -1},
                    RunPlan{"ApilOnePlayerContinuesAtStage3", Mode::Arcade, 1, CharacterApil, 0, 0, 3},
                    RunPlan{"YomeTwoPlayersContinuesAtStage5", Mode::Arcade, 2, CharacterYome, 0, 0, 5}),
    [](const testing::TestParamInfo<RunPlan>& info) { return std::string(info.param.name); });

// SURVIVAL (open once the ending has been seen) until P1 falls: the banner waits for X, the
// title follows, and the score of the run is the best SURVIVAL score of its player count.
TEST(WholeRunsTest, SurvivalPlaysUntilThePlayerFallsAndKeepsTheScore) {
  for (int players : {1, 2}) {
    SCOPED_TRACE(players);
    const RunPlan plan{players == 1 ? "SurvivalOnePlayer" : "SurvivalTwoPlayers", Mode::Survival, players,
                       CharacterYome, 0, 0, -1};
    const auto started = std::chrono::steady_clock::now();
    RunLog log;
    std::string digest;
    std::string saveBytes;
    InputRecording recording;
    {
      ProgramHarness h;
      NoDiskWaits();
      h.SeedRand(77 + players);
      h.PutSaveFile(SaveFileWith([](SaveRecord& r) { r.gameCleared = 1; }));  // the ending has been seen
      ASSERT_EQ(h.Start(), 0);
      ASSERT_EQ(SaveData.gameCleared, 1);
      ASSERT_NO_FATAL_FAILURE(EnterRun(h, plan));
      ASSERT_EQ(Stage.StageId, StageSurvival);
      log.stagesPlayed.push_back(Stage.StageId);
      Bot bot(h);
      // The bot fights the waves for a while; then the search finds the way to go down.
      for (int i = 0; i < kStageBudget && Progression.PlayerDown == 0; ++i) {
        bot.Step();
        ASSERT_TRUE(h.RunFrame());
        log.bestScoreSeen = std::max(log.bestScoreSeen, Progression.RunScore);
      }
      h.ReleaseAll();
      if (Progression.PlayerDown == 0) {
        ASSERT_NO_FATAL_FAILURE(PlayStageBySearch(h, log, RouteGoal::Fall));
      }
      // The banner waits: 100 frames and more, the scene stays until X. (In two-player runs P2 may
      // still score meanwhile; the best score follows the run's score in every frame.)
      ASSERT_TRUE(h.RunFrames(200));
      EXPECT_EQ(Scenes.CurrentScene, SceneSurvival);
      const int32_t scoreAtFall = Progression.RunScore;
      EXPECT_GE(scoreAtFall, log.bestScoreSeen);
      h.PressFor(KEY_X, 1);
      ASSERT_TRUE(h.RunUntil([] { return Scenes.CurrentScene == SceneTitle; }, 60));
      digest = h.StateDigest();
      recording = h.Recording();
      log.frames = h.Frame();
      ASSERT_EQ(h.End(), 0);
      saveBytes = testdata::ReadText(h.SaveFilePath());
      const SaveRecord saved = SaveRecordOf(saveBytes);
      EXPECT_EQ(players == 1 ? saved.bestSurvival1P : saved.bestSurvival2P, scoreAtFall);
      EXPECT_EQ(players == 1 ? saved.bestSurvival2P : saved.bestSurvival1P, 0);
      EXPECT_EQ(saved.bestArcade1P, 0);
      EXPECT_EQ(saved.bestArcade2P, 0);
      EXPECT_EQ(saved.gameCleared, 1);
      EXPECT_EQ(saved.totalDamage, SaveData.totalDamage);
      log.bestScoreSeen = scoreAtFall;
    }
    ASSERT_NO_FATAL_FAILURE(ReplayAndKeep(RecordingOf(plan, log, recording, digest, saveBytes)));
    Report(plan, log, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
}

// DARK MODE on Easy from stage 100: ten stages, each marked cleared on Easy, then the title.
// On Full from stage 119: the arena 120 is played in its place, and its clear marks 119.
struct DarkRunCase {
  RunPlan plan;
  std::vector<int32_t> stages;  // the stages the run plays, in order
  uint64_t darkPower;           // the Dark Power the save holds before the run
};

class DarkModeRun : public testing::TestWithParam<DarkRunCase> {};

TEST_P(DarkModeRun, MarksItsStagesAndGathersDarkPower) {
  const DarkRunCase& c = GetParam();
  const auto started = std::chrono::steady_clock::now();
  RunLog log;
  std::string digest;
  std::string saveBytes;
  InputRecording recording;
  {
    ProgramHarness h;
    NoDiskWaits();
    h.SeedRand(101);
    // The ending has been seen, 119 cleared on Easy and Normal before (Full adds the hundreds),
    // and the Dark Power stands at the case's.
    h.PutSaveFile(SaveFileWith([&c](SaveRecord& r) {
      r.gameCleared = 1;
      r.clearTable[19] = 11;
      r.totalDamage = c.darkPower;
    }));
    ASSERT_EQ(h.Start(), 0);
    ASSERT_EQ(SaveData.totalDamage, c.darkPower);
    ASSERT_NO_FATAL_FAILURE(EnterRun(h, c.plan));
    const uint64_t damageBefore = SaveData.totalDamage;
    ASSERT_NO_FATAL_FAILURE(PlayRun(h, c.plan, log));
    EXPECT_EQ(Joined(log.stagesPlayed), Joined(c.stages));
    digest = h.StateDigest();
    recording = h.Recording();
    ASSERT_EQ(h.End(), 0);
    saveBytes = testdata::ReadText(h.SaveFilePath());
    const SaveRecord saved = SaveRecordOf(saveBytes);
    for (int32_t s = 100; s <= 119; ++s) {
      int32_t expected = 0;
      if (c.plan.difficulty == DifficultyEasy && s <= 109) expected = 1;
      if (s == 119) expected = c.plan.difficulty == DifficultyFull ? 111 : 11;
      EXPECT_EQ(saved.clearTable[s - 100], expected) << "stage " << s;
    }
    // The clears raise the ARCADE best of the player count; DARK MODE has none of its own.
    EXPECT_EQ(c.plan.players == 1 ? saved.bestArcade1P : saved.bestArcade2P, log.bestScoreSeen);
    EXPECT_EQ(saved.bestSurvival1P, 0);
    // The damage dealt on the way was added up.
    EXPECT_EQ(saved.totalDamage, SaveData.totalDamage);
    EXPECT_GT(saved.totalDamage, damageBefore);
  }
  ASSERT_NO_FATAL_FAILURE(ReplayAndKeep(RecordingOf(c.plan, log, recording, digest, saveBytes)));
  Report(c.plan, log, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, DarkModeRun,
    testing::Values(DarkRunCase{{"DarkEasyFrom100", Mode::DarkMode, 1, CharacterApil, DifficultyEasy, 100, -1},
                                {100, 101, 102, 103, 104, 105, 106, 107, 108, 109},
                                0},
                    // On Full the arena's boss holds some 1.65 billion HP: a run there is for a
                    // player whose Dark Power has grown far (here a fifth of its cap), so that the
                    // blows are strong enough.
                    DarkRunCase{{"DarkFullFrom119", Mode::DarkMode, 2, CharacterYome, DifficultyFull, 119, -1},
                                {120},
                                20000000000ull}),
    [](const testing::TestParamInfo<DarkRunCase>& info) { return std::string(info.param.plan.name); });

}  // namespace

namespace {

// A busy stage played for long: two players fighting SURVIVAL's waves in the arena of stage 99
// for 10000 passes, both attacking whatever is in reach, their hit points topped up so that the
// fight goes on. Both players act, the waves keep coming, and the run is still under way at the
// end. (What a busy pass costs is measured by bench/frame_bench, not here.)
TEST(WholeRunsTest, ABusyStagePlaysTenThousandPassesWithBothPlayersFighting) {
  const RunPlan plan{"SurvivalBusy", Mode::Survival, 2, CharacterApil, 0, 0, -1};
  ProgramHarness h;
  NoDiskWaits();
  h.KeepRecording(false);
  h.SeedRand(5);
  ASSERT_EQ(h.Start(), 0);
  SaveData.gameCleared = 1;
  ASSERT_NO_FATAL_FAILURE(EnterRun(h, plan));
  Bot bot(h);
  ASSERT_TRUE(h.RunFrames(600));  // the first waves come in
  constexpr int kPasses = 10000;
  long liveEnemies = 0;
  int peakEnemies = 0;
  ActionWatch watch;
  for (int i = 0; i < kPasses; ++i) {
    KeepAlive();
    bot.Step();
    ASSERT_TRUE(h.RunFrame());
    headless::ClearCallLog();
    watch.Look();
    if (i % 100 == 0) {
      const int live = static_cast<int>(
          std::count_if(std::begin(Enemies.EnemySlots), std::end(Enemies.EnemySlots), LiveEnemy));
      liveEnemies += live;
      peakEnemies = std::max(peakEnemies, live);
    }
  }
  ASSERT_EQ(Scenes.CurrentScene, SceneSurvival);
  ASSERT_EQ(Progression.PlayerDown, 0);
  std::printf("[busy] stage 99, two players attacking: %d passes; %.1f live enemies on average, %d at most; "
              "score %d\n",
              kPasses, liveEnemies / (kPasses / 100.0), peakEnemies, Progression.RunScore);
  EXPECT_EQ(watch.Idle(), "");
  EXPECT_GT(liveEnemies, 0);
  EXPECT_GT(Progression.RunScore, 0);
}

}  // namespace
