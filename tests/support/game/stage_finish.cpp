#include "stage_finish.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "actors/breakable.h"
#include "actors/enemy.h"
#include "front/options.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/map.h"
#include "play/map_cells.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "play_state.h"
#include "world/save.h"

namespace {

constexpr float kEnemyFallOutY = 550.0f;  // offsetY at which an enemy has fallen out
constexpr int kPitTopRow = 12;            // a pit column is open from this row down

using Snapshot = PlayState;

// The pad bits of the bindings a RouteKey set holds.
uint32_t BindingBits(uint32_t keys) {
  const KeyBindingSet& b = SaveData.keyBindings;
  const std::pair<uint32_t, int32_t> bindings[] = {
      {RouteLeft, b.left},     {RouteRight, b.right},   {RouteUp, b.up},
      {RouteDown, b.down},     {RouteJump, b.jump},     {RouteAttack, b.attack},
      {RouteEvade, b.evade},   {RouteSpecial, b.special},
  };
  uint32_t bits = 0;
  for (const auto& [bit, mask] : bindings) {
    if ((keys & bit) != 0) bits |= static_cast<uint32_t>(mask);
  }
  return bits;
}

// Holds `keys` on the device a player reads: keys of the keyboard, or a pad's directions and
// buttons (button n gives the bit 0x10 << (n - 1)).
void HoldOnDevice(int32_t device, uint32_t keys, std::vector<platform::PadDevice>& pads) {
  const uint32_t bits = BindingBits(keys);
  if ((device & INPUT_KEYBOARD_BIT) != 0) {
    for (uint32_t bit = 1; bit != 0 && bit <= bits; bit <<= 1) {
      if ((bits & bit) == 0) continue;
      const int key = KeyForBinding(static_cast<int32_t>(bit));
      if (key != platform::KEY_COUNT) headless::SetKeyDown(static_cast<platform::Key>(key), true);
    }
  }
  const int pad = device & ~INPUT_KEYBOARD_BIT;
  if (pad >= 1 && static_cast<size_t>(pad) <= pads.size()) {
    constexpr uint32_t kDirections = PAD_INPUT_DOWN | PAD_INPUT_LEFT | PAD_INPUT_RIGHT | PAD_INPUT_UP;
    pads[static_cast<size_t>(pad - 1)].directions |= bits & kDirections;
    pads[static_cast<size_t>(pad - 1)].buttons |= (bits & ~kDirections) >> 4;
  }
}

bool IsBossKind(int32_t kind) { return kind == -55 || kind == -6 || kind == -7 || kind == 69; }

// What one frame of play ended in.
enum class FrameEnd { Running, Cleared, Down };

struct Target {
  StageEnd end = StageEnd::None;
  std::vector<std::pair<int, int>> goals;  // (row, column)
  int gateColumn = -1;                     // leftmost gate
  std::vector<int> pitColumns;             // columns open from the floor row to the map's bottom
};

Target FindTarget(int32_t stageId) {
  Target t;
  t.end = StageEndOf(stageId);
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < kMapColumns; ++c) {
      const int32_t code = Stage.StageMap[r][c];
      if (code == CellGoal) t.goals.push_back({r, c});
      if (code == CellBossGate && (t.gateColumn < 0 || c < t.gateColumn)) t.gateColumn = c;
    }
  }
  for (int c = 0; c < kMapColumns; ++c) {
    bool open = true;
    for (int r = kPitTopRow; r < kMapRows && open; ++r) {
      const int32_t code = Stage.StageMap[r][c];
      open = !IsSolidCode(code) && !IsPlatformCode(code);
    }
    if (open) t.pitColumns.push_back(c);
  }
  return t;
}

std::string Spot(float worldX, float feetY) {
  std::ostringstream s;
  s << "column " << static_cast<int>(std::floor(worldX / 32.0f)) << ", row "
    << static_cast<int>(std::floor(feetY / 32.0f));
  return s.str();
}

// The records that died by falling out of the map, as the frames of play saw them happen: alive
// before a frame, dead after it and stopped at the fall limit. The limit alone would not tell:
// the corpses of the final boss sequence keep falling after their death and come to rest there
// too.
using FellOutSet = std::bitset<kEnemySlotCount>;

// The boss records of the moment: how many died in the fight, how many fell out of the map, and
// the damage dealt to the living.
struct BossCount {
  int killed = 0;
  int fellOut = 0;
  long long damage = 0;
};

BossCount CountBosses(const FellOutSet& fellOut) {
  BossCount n;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    if (!IsBossKind(e.kind)) continue;
    if (e.dead != 0) {
      if (fellOut[i]) ++n.fellOut; else ++n.killed;
    } else if (e.statsApplied != 0) {
      n.damage += std::max<long long>(0, e.maxHp - e.hp);
    }
  }
  return n;
}

// Every enemy put down by the players since the start, and the damage on the living ones: the
// measure of progress in a fight.
long long FightProgress(const FellOutSet& fellOut) {
  long long p = 0;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    if (e.kind == 0) continue;
    if (e.dead != 0 && !fellOut[i]) {
      p += IsBossKind(e.kind) ? 10 * e.maxHp + 20000 : 300;
    } else if (e.statsApplied != 0 && e.dead == 0 && e.maxHp > 0) {
      const long long damage = std::clamp<long long>(e.maxHp - e.hp, 0, e.maxHp);
      p += IsBossKind(e.kind) ? 10 * damage : damage * 100 / e.maxHp;
    }
  }
  return p;
}

// World x of the closest living, bound enemy to P1's centre (boss kinds first), or NAN.
float NearestFoeX(float centre) {
  float best = NAN;
  bool bestBoss = false;
  for (int i = 1; i < kEnemySlotCount; ++i) {
    const Enemy& e = Enemies.EnemySlots[i];
    if (e.kind == 0 || e.dead != 0 || e.statsApplied == 0) continue;
    const float x = e.cellX + e.offsetX + 16.0f;
    const bool boss = IsBossKind(e.kind);
    if (std::isnan(best) || (boss && !bestBoss) ||
        (boss == bestBoss && std::fabs(x - centre) < std::fabs(best - centre))) {
      best = x;
      bestBoss = boss;
    }
  }
  return best;
}

class Searcher {
 public:
  Searcher(int32_t stageId, int32_t character, float checkpointX, const StageTable* table,
           uint64_t seed)
      : stageId_(stageId), character_(character), checkpointX_(checkpointX), table_(table),
        seed_(seed) {}
  // A search from a state of play taken earlier, `here`, with its own players and generator.
  Searcher(std::shared_ptr<const Snapshot> here, RouteGoal goal)
      : stageId_(here->stage.StageId), character_(here->players.PlayerSlots[0].character),
        checkpointX_(here->mapCells.CheckpointX), table_(nullptr), seed_(0), here_(std::move(here)),
        goal_(goal) {}

  // A fresh start of the stage as a new stage or a continue brings it; or the state the search
  // was given.
  bool StartStage(std::string* why) {
    if (here_ != nullptr) {
      here_->Put();
      target_ = FindTarget(stageId_);
      Quiet();
      frame_ = 0;
      return true;
    }
    PrepareStageStart(stageId_, character_, checkpointX_);
    if (!SetStageTableOverride(table_)) {
      *why = "the table was refused";
      return false;
    }
    Progression.StageCleared = 0;
    Progression.PlayerDown = 0;
    Scenes.ScreenWipe = ScreenWipeState{};
    Scenes.ScreenWipe.covered = 1;
    Scenes.ScreenWipe.position = 680;
    // As the frame loop brings a stage: set up in a frame that ends with the wipe's step, then
    // frames of play under the opening wipe with nothing held.
    SetupStage();
    UpdateScreenWipe();
    for (int frame = 0; frame < 40 && Scenes.ScreenWipe.covered != 0; ++frame) {
      HoldRouteKeys(0);
      ProcessMessage();
      RunGameplay();
      UpdateScreenWipe();
    }
    target_ = FindTarget(stageId_);
    headless::SeedRand(seed_);
    Quiet();
    frame_ = 0;
    return true;
  }

  FrameEnd Step(uint32_t keys) {
    HoldRouteKeys(keys);
    ProcessMessage();
    const uint8_t battleBefore = MapCells.BossBattle;
    FellOutSet aliveBefore;
    for (int i = 1; i < kEnemySlotCount; ++i) aliveBefore[i] = Enemies.EnemySlots[i].dead == 0;
    RunGameplay();
    for (int i = 1; i < kEnemySlotCount; ++i) {
      const Enemy& e = Enemies.EnemySlots[i];
      if (e.dead == 0) {
        fellOut_[i] = false;
      } else if (aliveBefore[i] && e.offsetY >= kEnemyFallOutY) {
        fellOut_[i] = true;
      }
    }
    ++frame_;
    ++simulated_;
    if (battleBefore == 0 && MapCells.BossBattle != 0) battleFrame_ = frame_;
    if (Progression.StageCleared != 0) return FrameEnd::Cleared;
    if (Progression.PlayerDown != 0 || Players.PlayerSlots[0].hp <= 0.0f) return FrameEnd::Down;
    return FrameEnd::Running;
  }

  // Whether a clear that has just happened is the one the stage is meant to end with.
  bool ClearIsSound(std::string* how, std::string* why) const {
    const BossCount bosses = CountBosses(fellOut_);
    const Target& t = target_;
    bool touchedGoal = false;
    if (t.end == StageEnd::Goal || t.end == StageEnd::GoalOrBoss) {
      for (const auto& [r, c] : t.goals) {
        MapCells.CellCode = CellGoal;
        if (TouchMapCell(r, c)) {
          touchedGoal = true;
          std::ostringstream s;
          s << "goal at row " << r << ", column " << c;
          *how = s.str();
        }
      }
    }
    if (touchedGoal && MapCells.BossBattle == 0) return true;
    if (bosses.fellOut > 0) {
      std::ostringstream s;
      s << "the stage cleared because " << bosses.fellOut
        << " boss record(s) fell out of the map, not by the fight";
      if (MapCells.BossBattle != 0) s << " (" << frame_ - battleFrame_ << " frames after the gate)";
      *why = s.str();
      return false;
    }
    if (touchedGoal) return true;
    if (bosses.killed > 0) {
      *how = t.end == StageEnd::ArenaBoss ? "arena boss killed" : "boss killed in the fight";
      return true;
    }
    *why = "the stage cleared with neither a goal touched nor a boss killed";
    return false;
  }

  RouteResult Run(const RouteLimits& limits, RouteResult result) {
    const auto started = std::chrono::steady_clock::now();
    std::string why;
    if (!StartStage(&why)) {
      result.why = why;
      return result;
    }
    Node root;
    root.state = std::make_shared<Snapshot>();
    root.state->Take();
    root.score = Score();
    UpdateBest();
    open_.insert({root.score, 0, order_++, std::make_shared<Node>(std::move(root))});
    bool found = false;
    std::string failure;
    int expansions = 0;       // macros tried on the way to the end
    int fightExpansions = 0;  // and in fights, which take many more
    auto spent = [&] {
      return expansions >= limits.maxExpansions || fightExpansions >= limits.maxFightExpansions ||
             expansions - bestAt_ >= limits.maxStalledExpansions;
    };
    // A boss that falls out of the map breaks a stage that has no other end: searching on would
    // only show how the broken fight plays out.
    auto broken = [&] {
      return (gateSpoilt_ || !fellOutNote_.empty()) && target_.end != StageEnd::GoalOrBoss;
    };
    while (!open_.empty() && !spent() && !found && !broken()) {
      auto it = open_.begin();
      std::shared_ptr<Node> node = std::get<3>(*it);
      open_.erase(it);
      node->state->Put();
      const bool fight = Fighting();
      for (const Macro& macro : Macros(fight)) {
        if (spent()) break;
        ++(fight ? fightExpansions : expansions);
        node->state->Put();
        frame_ = node->frame;
        battleFrame_ = node->battleFrame;
        fellOut_ = node->fellOut;
        std::vector<std::pair<int, uint32_t>> inputs = node->inputs;
        const FrameEnd end = Play(macro, &inputs, limits.maxFrames);
        if (end == FrameEnd::Down && goal_ == RouteGoal::Fall) {
          result.how = "P1 went down at " + Spot(CentreX(), FeetY());
          result.inputs = inputs;
          result.frames = frame_;
          found = true;
          break;
        }
        if (end == FrameEnd::Cleared && goal_ == RouteGoal::Fall) continue;
        if (end == FrameEnd::Cleared) {
          std::string how, bad;
          if (ClearIsSound(&how, &bad)) {
            // A clear after which P1 still goes down (a fall that was already under way, a
            // blow in the sequence) costs the run its score and its extra stage: no finish.
            if (!SurvivesClear()) continue;
            result.how = how;
            result.inputs = inputs;
            result.frames = frame_;
            found = true;
            break;
          }
          // Such a clear is the stage's fault, not a way through: it is reported, and the search
          // goes on toward any other end the stage has.
          if (failure.empty()) failure = bad;
          gateSpoilt_ = true;
          if (target_.end != StageEnd::GoalOrBoss) break;  // the stage has no other end
          continue;
        }
        if (end == FrameEnd::Down || frame_ >= limits.maxFrames) continue;
        // A crowd or a climb can hold the search for thousands of macros before it gets past;
        // only a search that stops getting anywhere gives up early.
        if (UpdateBest() && !fight) bestAt_ = expansions;
        if (!visited_.insert(Key()).second) continue;
        auto child = std::make_shared<Node>();
        child->state = std::make_shared<Snapshot>();
        child->state->Take();
        child->frame = frame_;
        child->battleFrame = battleFrame_;
        child->fellOut = fellOut_;
        child->inputs = std::move(inputs);
        child->score = Score();
        open_.insert({child->score, frame_, order_++, child});
        while (open_.size() > kOpenLimit) open_.erase(std::prev(open_.end()));
      }
    }
    result.framesSimulated = simulated_;
    result.bestColumn = static_cast<int>(std::floor(bestX_ / 32.0f));
    result.bestRow = static_cast<int>(std::floor(bestFeet_ / 32.0f));
    result.broken = !failure.empty() ? failure : fellOutNote_;
    if (found) {
      std::string replayWhy;
      result.finished = Replay(result, &replayWhy, &result.endState);
      if (!result.finished) result.why = "the route found did not replay: " + replayWhy;
    } else {
      std::ostringstream s;
      {
        s << (broken() ? "the boss fight cannot be fought to its end"
              : open_.empty() ? "every way from the start ends in a dead end or a fall"
                              : "no route within the search's limit");
        if (reachedFight_) {
          s << "; the fight began, " << bossesKilled_ << " boss record(s) killed at most";
          if (bossesFellOut_ > 0) s << ", " << bossesFellOut_ << " fell out of the map";
          if (bossHpLeft_ >= 0) s << ", the boss kept at least " << bossHpLeft_ << " of " << bossHpMax_ << " HP";
        }
        s << "; furthest toward the end: " << Spot(bestX_, bestFeet_);
        if (target_.end == StageEnd::Goal && target_.goals.empty()) s << "; the map holds no goal";
        if (goal_ == RouteGoal::Fall && target_.pitColumns.empty()) s << "; the map holds no pit";
      }
      result.why = s.str();
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (here_ != nullptr) here_->Put();  // the caller plays on from where it asked
    Unquiet();
    return result;
  }

  // Plays `route` from a fresh start (or from the state the search was given) and tells whether
  // it ends the way the search said it would; `endState`, when given, receives RouteEndState()
  // at the route's last frame.
  bool Replay(const RouteResult& route, std::string* why, std::string* endState = nullptr) {
    if (!StartStage(why)) return false;
    fellOut_.reset();
    const FrameEnd end = PlayInputs(route);
    if (endState != nullptr) *endState = RouteEndState();
    bool ended = false;
    if (goal_ == RouteGoal::Fall) {
      ended = end == FrameEnd::Down;
      if (!ended) *why = "P1 did not go down";
    } else if (end != FrameEnd::Cleared) {
      *why = end == FrameEnd::Down ? "P1 went down" : "the stage did not clear";
    } else {
      std::string how;
      ended = ClearIsSound(&how, why);
      if (ended && !SurvivesClear()) {
        *why = "P1 went down during the stage-clear sequence";
        ended = false;
      }
    }
    if (here_ != nullptr) here_->Put();
    Unquiet();
    return ended;
  }

  // Plays a route's inputs from a fresh start; the end of the last frame.
  FrameEnd PlayInputs(const RouteResult& route) {
    for (int f = 0; f < route.frames; ++f) {
      const FrameEnd end = Step(route.KeysAt(f));
      if (end != FrameEnd::Running) return end;
    }
    return FrameEnd::Running;
  }

  int frame() const { return frame_; }

  // A search plays many frames nobody looks at: no call log, no pixels, and the save file that
  // the sequences write at every frame not waited for on the disk.
  void Quiet() {
    headless::SetCallsLogged(false);
    headless::SetPixelsDrawn(false);
    headless::SetFileSync(false);
  }
  void Unquiet() {
    headless::SetCallsLogged(logCallsBefore_);
    headless::SetPixelsDrawn(pixelsBefore_);
    headless::SetFileSync(fileSyncBefore_);
  }

  // Whether P1, holding nothing, stays up through the stage-clear sequence that a clear has just
  // started, to the frame in which its wipe has covered the screen (the frames of play go on
  // meanwhile: enemies still strike, a fall still ends in a pit).
  bool SurvivesClear() {
    for (int i = 0; i < kClearSequenceFrames; ++i) {
      HoldRouteKeys(0);
      ProcessMessage();
      RunGameplay();
      ++simulated_;
      if (Progression.PlayerDown != 0) return false;
    }
    return true;
  }

 private:
  struct Segment {
    uint32_t keys;
    int frames;
  };
  struct Macro {
    std::vector<Segment> segments;
    uint32_t settleKeys;  // held after the segments until P1 stands again
  };
  struct Node {
    std::shared_ptr<Snapshot> state;
    int frame = 0;
    int battleFrame = 0;
    FellOutSet fellOut;
    long long score = 0;
    std::vector<std::pair<int, uint32_t>> inputs;
  };
  static constexpr size_t kOpenLimit = 160;
  // The stage-clear sequence's frames before its wipe starts to close, and the wipe's own.
  static constexpr int kClearSequenceFrames = 170 + 17;

  // Placeholders for the direction toward the nearest foe and away from it, settled when a
  // macro starts.
  static constexpr uint32_t kToward = 1u << 30;
  static constexpr uint32_t kAway = 1u << 29;

  static const std::vector<Macro>& Macros(bool fight) {
    static const std::vector<Macro> travel = [] {
      std::vector<Macro> m;
      const uint32_t J = RouteJump, A = RouteAttack;
      for (const uint32_t dir : {RouteRight, RouteLeft}) {
        m.push_back({{{dir, 16}}, 0});
        m.push_back({{{dir, 40}}, 0});
        m.push_back({{{dir | J, 6}}, dir});                                   // held jump
        m.push_back({{{dir | J, 6}, {dir, 8}, {dir | J, 6}}, dir});           // double at the apex
        m.push_back({{{dir | J, 6}, {dir, 16}, {dir | J, 6}}, dir});          // late double
        m.push_back({{{dir | J, 1}, {dir, 1}}, dir});                         // tap jump
        m.push_back({{{dir, 1}, {A, 2}, {0, 6}, {A, 2}, {0, 6}, {A, 2}, {0, 6}, {A, 2}, {0, 12}},
                     0});                                                     // attack burst
      }
      m.push_back({{{J, 6}, {0, 8}, {J, 6}}, 0});   // straight up, double
      m.push_back({{{RouteDown, 12}}, 0});          // down through a platform
      m.push_back({{{0, 30}}, 0});                  // wait
      return m;
    }();
    static const std::vector<Macro> fighting = [] {
      std::vector<Macro> m;
      const uint32_t J = RouteJump, A = RouteAttack, T = kToward, W = kAway;
      m.push_back({{{T, 8}}, 0});
      m.push_back({{{T, 24}}, 0});
      m.push_back({{{W, 16}}, 0});
      m.push_back({{{T, 1}, {A, 2}, {0, 5}, {A, 2}, {0, 5}, {A, 2}, {0, 5}, {A, 2}, {0, 5}, {A, 2}, {0, 10}},
                   0});                                                        // combo
      m.push_back({{{T, 1}, {A, 2}, {0, 5}, {A, 2}, {0, 5}, {RouteSpecial, 2}, {0, 20}}, 0});
      m.push_back({{{T, 1}, {RouteSpecial, 2}, {0, 24}}, 0});                 // special
      m.push_back({{{T | J, 6}, {T, 4}, {T | A, 2}, {T, 6}, {T | A, 2}}, T});  // jump in and strike
      m.push_back({{{W | J, 6}, {W, 8}, {W | J, 6}}, W});                     // leap away
      m.push_back({{{T | J, 6}, {T, 8}, {T | J, 6}}, T});                     // leap over
      m.push_back({{{W, 1}, {W | RouteEvade, 2}, {W, 18}}, 0});               // dash away
      m.push_back({{{T, 1}, {T | RouteEvade, 2}, {T, 18}}, 0});               // dash in
      m.push_back({{{0, 12}}, 0});                                            // wait
      return m;
    }();
    return fight ? fighting : travel;
  }

  FrameEnd Play(const Macro& macro, std::vector<std::pair<int, uint32_t>>* inputs, int maxFrames) {
    const float foe = NearestFoeX(CentreX());
    const uint32_t toward = std::isnan(foe) || foe >= CentreX() ? RouteRight : RouteLeft;
    const uint32_t away = toward == RouteRight ? RouteLeft : RouteRight;
    auto hold = [&](uint32_t keys) {
      if ((keys & kToward) != 0) keys = (keys & ~kToward) | toward;
      if ((keys & kAway) != 0) keys = (keys & ~kAway) | away;
      if (inputs->empty() || inputs->back().second != keys) {
        if (!inputs->empty() && inputs->back().first == frame_) {
          inputs->back().second = keys;
        } else {
          inputs->push_back({frame_, keys});
        }
      }
      return Step(keys);
    };
    for (const Segment& s : macro.segments) {
      for (int i = 0; i < s.frames; ++i) {
        const FrameEnd end = hold(s.keys);
        if (end != FrameEnd::Running || frame_ >= maxFrames) return end;
      }
    }
    // Settle: until P1 stands, is hurt out of control, or a limit.
    for (int i = 0; i < 150 && Players.PlayerSlots[0].onGround == 0; ++i) {
      const FrameEnd end = hold(macro.settleKeys);
      if (end != FrameEnd::Running || frame_ >= maxFrames) return end;
    }
    hold(0);  // release everything for a frame so that the next jump is a new press
    return Progression.StageCleared != 0  ? FrameEnd::Cleared
           : Progression.PlayerDown != 0 ? FrameEnd::Down
                                         : FrameEnd::Running;
  }

  float CentreX() const { return Players.PlayerSlots[0].x + 320.0f; }
  float FeetY() const {
    const Player& p = Players.PlayerSlots[0];
    return p.y + (p.character == CharacterYome ? 196.0f : 96.0f);
  }

  bool Fighting() const {
    return goal_ != RouteGoal::Fall && (MapCells.BossBattle != 0 || target_.end == StageEnd::ArenaBoss);
  }

  // Smaller is better: the distance still to go, less the fight's progress.
  long long Score() const {
    const float cx = CentreX();
    const float fy = FeetY();
    double distance = 1e9;
    const Target& t = target_;
    const bool fight = Fighting();
    if (goal_ == RouteGoal::Fall) {
      for (const int c : t.pitColumns) distance = std::min(distance, std::fabs(c * 32.0 + 16.0 - cx));
      if (t.pitColumns.empty()) {
        // No pit to fall into: into the enemies' blows, then, until the last hit point goes.
        const float foe = NearestFoeX(cx);
        distance = (std::isnan(foe) ? 0.0 : std::fabs(foe - cx)) + 100.0 * Players.PlayerSlots[0].hp;
      }
      return static_cast<long long>(distance) + 1000000;
    }
    if (!fight) {
      if (t.end == StageEnd::Goal || t.end == StageEnd::GoalOrBoss) {
        for (const auto& [r, c] : t.goals) {
          distance = std::min(distance, std::fabs(c * 32.0 + 32.0 - cx) +
                                            2.0 * std::fabs(r * 32.0 + 64.0 - fy));
        }
      }
      if ((t.end == StageEnd::Boss || t.end == StageEnd::GoalOrBoss) && t.gateColumn >= 0 &&
          !(gateSpoilt_ && t.end == StageEnd::GoalOrBoss)) {
        // The gate fires once P1's centre passes about 32g - 620.
        distance = std::min(distance, std::max(0.0, t.gateColumn * 32.0 - 600.0 - cx));
      }
      return static_cast<long long>(distance) + 1000000;
    }
    const float foe = NearestFoeX(cx);
    const double approach = std::isnan(foe) ? 0.0 : std::fabs(foe - cx);
    const Player& p = Players.PlayerSlots[0];
    const double hpLost = std::max(0.0f, p.maxHp - p.hp);
    return static_cast<long long>(approach * 0.2 + hpLost * 30.0) - FightProgress(fellOut_);
  }

  std::tuple<int, int, int, int, long long> Key() const {
    const Player& p = Players.PlayerSlots[0];
    return {static_cast<int>(std::floor(CentreX() / 16.0f)),
            static_cast<int>(std::floor(FeetY() / 16.0f)),
            p.onGround + 2 * MapCells.BossBattle + 4 * p.facing,
            static_cast<int>(p.hp / 15.0f), FightProgress(fellOut_) / 50};
  }

  // Whether P1 has come closer to the end than ever before.
  bool UpdateBest() {
    if (Fighting()) {
      reachedFight_ = true;
      const BossCount bosses = CountBosses(fellOut_);
      bossesKilled_ = std::max(bossesKilled_, bosses.killed);
      bossesFellOut_ = std::max(bossesFellOut_, bosses.fellOut);
      if (bosses.fellOut > 0 && fellOutNote_.empty()) {
        std::ostringstream s;
        s << bosses.fellOut << " boss record(s) fell out of the map during the fight ("
          << frame_ - battleFrame_ << " frames after the gate), P1 at " << Spot(CentreX(), FeetY());
        fellOutNote_ = s.str();
      }
      for (int i = 1; i < kEnemySlotCount; ++i) {
        const Enemy& e = Enemies.EnemySlots[i];
        if (!IsBossKind(e.kind) || e.dead != 0 || e.statsApplied == 0) continue;
        if (bossHpLeft_ < 0 || e.hp < bossHpLeft_) {
          bossHpLeft_ = e.hp;
          bossHpMax_ = e.maxHp;
        }
      }
    }
    const long long s = Score();
    if (s < bestScore_) {
      bestScore_ = s;
      bestX_ = CentreX();
      bestFeet_ = FeetY();
      return true;
    }
    return false;
  }

  int32_t stageId_;
  int32_t character_;
  float checkpointX_;
  const StageTable* table_;
  uint64_t seed_;
  std::shared_ptr<const Snapshot> here_;  // the state to search from, when not a fresh start
  RouteGoal goal_ = RouteGoal::Finish;
  // The platform's call log and pixels as the caller had them.
  bool logCallsBefore_ = headless::CallsLogged();
  bool pixelsBefore_ = headless::PixelsDrawn();
  bool fileSyncBefore_ = headless::FileSync();
  Target target_;
  int frame_ = 0;
  int battleFrame_ = 0;
  FellOutSet fellOut_;
  long long simulated_ = 0;
  long long bestScore_ = 1LL << 60;
  float bestX_ = 0.0f;
  float bestFeet_ = 0.0f;
  long long order_ = 0;
  int bestAt_ = 0;  // the count of travel expansions when P1 last came closer to the end
  bool reachedFight_ = false;
  int bossesKilled_ = 0;
  int bossesFellOut_ = 0;
  std::string fellOutNote_;  // the first fall of a boss record out of the map
  bool gateSpoilt_ = false;  // the fight has been seen to end without being fought
  long long bossHpLeft_ = -1;
  long long bossHpMax_ = 0;
  std::set<std::tuple<long long, int, long long, std::shared_ptr<Node>>> open_;
  std::set<std::tuple<int, int, int, int, long long>> visited_;
};

}  // namespace

const char* CharacterName(int32_t character) {
  return character == CharacterApil ? "Apil" : character == CharacterYome ? "Yome" : "?";
}

StageEnd StageEndOf(int32_t stageId) {
  switch (stageId) {
    case StageSurvival:
      return StageEnd::None;
    case 1: case 2: case 4: case 10: case 105: case 106: case 118:
      return StageEnd::Boss;
    case StageArcadeFinal: case 108: case StageDarkFullFinal:
      return StageEnd::ArenaBoss;
    case 114: case 115:
      return StageEnd::GoalOrBoss;
    default:
      return StageEnd::Goal;
  }
}

std::vector<int> CheckpointColumns(const StageTable& table) {
  std::set<int> columns;
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = 0; c < table.width; ++c) {
      if (table.cells[r * table.width + c] == CellCheckpoint) columns.insert(c);
    }
  }
  return {columns.begin(), columns.end()};
}

uint32_t RouteResult::KeysAt(int frame) const {
  const auto after = std::upper_bound(inputs.begin(), inputs.end(), frame,
                                      [](int f, const std::pair<int, uint32_t>& entry) { return f < entry.first; });
  return after == inputs.begin() ? 0 : std::prev(after)->second;
}

std::string RouteResult::Describe() const {
  std::ostringstream s;
  s << "stage " << stageId << ", " << CharacterName(character) << ", "
    << (fromHere ? std::string("from where the run stood")
        : startCheckpoint == 0 ? std::string("from the start")
                             : "from checkpoint " + std::to_string(startCheckpoint) + " (x " +
                                   std::to_string(static_cast<int>(checkpointX)) + ")")
    << ": " << (finished ? "finished, " + how + " after " + std::to_string(frames) + " frames"
                         : "NOT finished: " + why)
    << (broken.empty() ? std::string() : "; BROKEN: " + broken) << " [" << framesSimulated
    << " frames searched, " << seconds << " s]";
  return s.str();
}

RouteResult FindRoute(int32_t stageId, int32_t character, int startCheckpoint,
                      const StageTable* table, const RouteLimits& limits) {
  RouteResult result;
  result.stageId = stageId;
  result.character = character;
  result.startCheckpoint = startCheckpoint;
  if (StageEndOf(stageId) == StageEnd::None) {
    result.why = "this stage never ends";
    return result;
  }
  StartUpPlayState();
  const StageTable* source = table != nullptr ? table : FindStageTable(stageId);
  if (source == nullptr) {
    result.why = "the stage has no table";
    return result;
  }
  if (startCheckpoint > 0) {
    const std::vector<int> columns = CheckpointColumns(*source);
    if (startCheckpoint > static_cast<int>(columns.size())) {
      result.why = "the stage has no such checkpoint";
      return result;
    }
    result.checkpointX = columns[startCheckpoint - 1] * 32.0f;
  }
  Searcher searcher(stageId, character, result.checkpointX, table, result.randSeed);
  return searcher.Run(limits, result);
}

bool ReplayRoute(const RouteResult& route, const StageTable* table, std::string* why) {
  StartUpPlayState();
  Searcher searcher(route.stageId, route.character, route.checkpointX, table, route.randSeed);
  return searcher.Replay(route, why);
}

std::string RouteEndState() {
  std::ostringstream s;
  s << "stage " << Stage.StageId << ", frame " << MapEnemies.StageFrame << ", score " << Progression.RunScore
    << ", cleared " << int{Progression.StageCleared} << ", down " << int{Progression.PlayerDown};
  for (int i = 0; i < (Menu.PlayerCount == 2 ? 2 : 1); ++i) {
    const Player& p = Players.PlayerSlots[i];
    s << "; P" << i + 1 << " at " << p.x << ", " << p.y << " hp " << p.hp << " sp " << p.sp;
  }
  long long hp = 0;
  int live = 0;
  for (const Enemy& e : Enemies.EnemySlots) {
    if (e.kind == 0 || e.dead != 0) continue;
    ++live;
    hp += e.hp;
  }
  s << "; " << live << " enemies alive with " << hp << " hp; Dark Power " << SaveData.totalDamage;
  const std::array<uint64_t, 4> rand = headless::RandState();
  s << "; generator " << std::hex << (rand[0] ^ rand[1] ^ rand[2] ^ rand[3]);
  return s.str();
}

void HoldRouteKeys(uint32_t keys) {
  headless::ReleaseAllKeys();
  std::vector<platform::PadDevice> pads(static_cast<size_t>(std::clamp(GetJoypadNum(), 0, 2)));
  // Every present player holds the same keys: a second player keeps up with the first.
  const int present = Menu.PlayerCount == 2 ? 2 : 1;
  for (int i = 0; i < present; ++i) HoldOnDevice(Players.PlayerSlots[i].inputDevice, keys, pads);
  headless::SetPads(pads);
}

RouteResult FindRouteFromHere(RouteGoal goal, const RouteLimits& limits) {
  RouteResult result;
  auto here = std::make_shared<Snapshot>();
  here->Take();
  result.stageId = Stage.StageId;
  result.character = Players.PlayerSlots[0].character;
  result.checkpointX = MapCells.CheckpointX;
  result.fromHere = true;
  if (goal == RouteGoal::Finish && StageEndOf(Stage.StageId) == StageEnd::None) {
    result.why = "this stage never ends";
    return result;
  }
  Searcher searcher(std::move(here), goal);
  return searcher.Run(limits, result);
}
