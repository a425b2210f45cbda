/*
 * Explores which standing spots P1 can reach in a stage by replaying a fixed set of held-key moves
 * through only the player's part of the frame: camera, boss gates, goal cells, P1's own motion and
 * items. Each spot where P1 comes to rest becomes a graph node, keyed by a bucketed x and a
 * rounded y. A breadth-first search builds this graph from the stage start and from each
 * checkpoint restart. CheckStageReach lays out each start in turn, reads the map once from the
 * first layout, explores every start and then calls Judge. Judge walks the edges backwards to find
 * spots that reach neither the end nor a fall, items never touched, and starts cut off from the
 * end. ReachReport::Describe and Picture turn these findings into text and column sketches.
 */
#include "stage_reach.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_map>
#include <utility>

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
#include "players/apil.h"
#include "players/camera.h"
#include "players/player.h"
#include "players/yome.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "play_state.h"
#include "stage_finish.h"
#include "world/save.h"

namespace {

// An item or goal counts only while its column's x (column × 32) lies in [CameraX - 320, CameraX +
// 640).
constexpr float kWindowLeft = 320.0f;   // items and goals: CameraX - 320 <= x < CameraX + 640
constexpr float kWindowRight = 640.0f;
// Gates are tested against the wider window, which ends at CameraX + 940.
constexpr float kWideRight = 940.0f;    // gates: the wide window reaches to CameraX + 940
// Past this many airborne frames, Settle returns with `landed` still false, so the move leads to
// no node.
constexpr int kAirLimit = 400;          // frames a move may spend off the ground before it is dropped
// Past this many grounded frames, Settle likewise gives up without a landing.
constexpr int kSlideLimit = 90;         // frames of sliding to a stop after landing

// The keys a move holds.
enum : uint32_t { KLeft = 1, KRight = 2, KDown = 4, KJump = 8 };

// Holds `keys` for `frames` frames in a row.
struct Segment {
  uint32_t keys;
  int frames;
};
// The segments play in order. After them, `airKeys` are held only until the first key-free frame
// on the ground.
struct Move {
  std::vector<Segment> segments;
  uint32_t airKeys;  // held after the segments while the player is still off the ground
};

// Walks of a few lengths, jumps from a standstill and from a run-up, tapped or held, with and
// without a second jump early, at the top and late, short hops, straight up, and a drop through
// a platform.
const std::vector<Move>& Moves() {
  // Built once, on the first call. Each direction gets 4 walks, 6 jumps for each of the 2 run-ups
  // and 2 hops, which is 18; with both directions and the 3 neutral moves that makes 39 moves
  // tried from every node.
  static const std::vector<Move> moves = [] {
    std::vector<Move> m;
    const uint32_t J = KJump;
    for (const uint32_t d : {KRight, KLeft}) {
      m.push_back({{{d, 3}}, 0});
      m.push_back({{{d, 10}}, 0});
      m.push_back({{{d, 30}}, 0});
      // The airKeys keep P1 pressing the same way if this walk runs off an edge.
      m.push_back({{{d, 60}}, d});  // and on over an edge, still pressing
      // The jumps start either from a standstill or after 12 frames of walking.
      for (const int runUp : {0, 12}) {
        std::vector<Segment> start;
        if (runUp > 0) start.push_back({d, runUp});
        // Puts the run-up, if any, in front of the jump's own segments.
        auto with = [&](std::initializer_list<Segment> rest) {
          std::vector<Segment> s = start;
          s.insert(s.end(), rest);
          return s;
        };
        // Jump is held for one frame only, a tap rather than a held jump.
        m.push_back({with({{d | J, 1}, {d, 1}}), d});                         // tap
        m.push_back({with({{d | J, 1}, {d, 6}, {d | J, 6}}), d});             // tap, then a second
        m.push_back({with({{d | J, 6}}), d});                                 // held
        m.push_back({with({{d | J, 6}, {d, 3}, {d | J, 6}}), d});             // second jump early
        m.push_back({with({{d | J, 6}, {d, 8}, {d | J, 6}}), d});             // at the top
        m.push_back({with({{d | J, 6}, {d, 18}, {d | J, 6}}), d});            // late
      }
      // The hops have no airKeys, so nothing is pressed once the segments end.
      m.push_back({{{d | J, 6}, {d, 4}}, 0});                                 // hop
      m.push_back({{{d | J, 6}, {d, 8}, {d | J, 6}, {d, 4}}, 0});            // double hop
    }
    m.push_back({{{J, 6}}, 0});                                               // straight up
    m.push_back({{{J, 6}, {0, 8}, {J, 6}}, 0});                               // and again
    // Holds down for 12 frames with nothing else pressed.
    m.push_back({{{KDown, 12}}, 0});                                          // through a platform
    return m;
  }();
  return moves;
}

// Used only for report text. Any code other than the three item cells reads as "item".
const char* ItemName(int32_t code) {
  switch (code) {
    case CellSpOrb: return "SP orb";
    case CellSmallHeal: return "small heal";
    case CellBigHeal: return "big heal";
    default: return "item";
  }
}

// These three cell codes are the items tracked in itemsByColumn_ and checked through Frame.
bool IsItemCode(int32_t code) {
  return code == CellSpOrb || code == CellSmallHeal || code == CellBigHeal;
}

// What one move from a standing spot came to.
struct Outcome {
  // This flag is sticky: once any frame of the move sets it, it stays true.
  bool finish = false;   // the end was reached on the way
  bool death = false;    // P1 fell out of the map
  // Set only when Settle ends by standing still, never after a death or when a limit runs out.
  bool landed = false;   // P1 stands still again (the new spot is in Players.PlayerSlots[0])
  // The indices refer to report_->items. An item touched on several frames appears once per frame.
  std::vector<int> items;  // indices of the items touched
};

// Builds and judges the reach graph for one character. It writes its findings straight into the
// caller's ReachReport through report_.
class Explorer {
 public:
  Explorer(int32_t character, const ReachLimits& limits, ReachReport* report)
      : character_(character), limits_(limits), report_(report) {}

  // Reads the map SetupStage laid out: items, goals and gates.
  void ReadMap(StageEnd end) {
    // The per-column lists let Frame look at only a few columns around P1 instead of scanning the
    // whole map.
    itemsByColumn_.assign(kMapColumns, {});
    goalsByColumn_.assign(kMapColumns, {});
    // Goals are collected only for goal ends and gates only for boss ends. For ArenaBoss and None,
    // neither list is filled, so no move ever sets `finish`.
    const bool goals = end == StageEnd::Goal || end == StageEnd::GoalOrBoss;
    const bool gates = end == StageEnd::Boss || end == StageEnd::GoalOrBoss;
    for (int r = 0; r < kMapRows; ++r) {
      for (int c = 0; c < kMapColumns; ++c) {
        const int32_t code = Stage.StageMap[r][c];
        if (IsItemCode(code)) {
          // The index is taken before the push, so it points at the item about to be added.
          itemsByColumn_[c].push_back(static_cast<int>(report_->items.size()));
          report_->items.push_back({r, c, code});
        } else if (code == CellGoal && goals) {
          goalsByColumn_[c].push_back(r);
        } else if (code == CellBossGate && gates) {
          gates_.push_back({r, c});
        }
      }
    }
    itemReached_.assign(report_->items.size(), false);
  }

  // Skipped when the keys have not changed. Setting heldKeys_ to ~0u forces the next call through,
  // since moves only use bits 0 to 3. Otherwise it releases every key and presses the bound key
  // for each set bit. A binding whose KeyForBinding result is KEY_COUNT is passed over.
  // ProcessMessage then runs so the new key state takes effect.
  void SetKeys(uint32_t keys) {
    if (keys == heldKeys_) return;
    heldKeys_ = keys;
    headless::ReleaseAllKeys();
    const KeyBindingSet& b = SaveData.keyBindings;
    const std::pair<uint32_t, int32_t> bindings[] = {
        {KLeft, b.left}, {KRight, b.right}, {KDown, b.down}, {KJump, b.jump}};
    for (const auto& [bit, mask] : bindings) {
      if ((keys & bit) == 0) continue;
      const int key = KeyForBinding(mask);
      if (key != platform::KEY_COUNT) headless::SetKeyDown(static_cast<platform::Key>(key), true);
    }
    ProcessMessage();
  }

  // One frame of the player's part of play, in the frame's order: the camera, the back layer's
  // gates, the goal cells, P1's motion step, the front layer's items.
  void Frame(uint32_t keys, Outcome* out) {
    SetKeys(keys);
    ++report_->frames;
    Player& p = Players.PlayerSlots[0];
    // The camera follows P1 only outside a boss battle.
    if (MapCells.BossBattle == 0) UpdateCamera(p);
    const float cameraX = CameraX;
    for (const auto& [r, c] : gates_) {
      const float x = static_cast<float>(c * 32);
      // A gate sets `finish` when its column's x lies in the wide window and CameraX is at least
      // 32 × the gate's row.
      if (cameraX - kWindowLeft <= x && x < cameraX + kWideRight && cameraX >= static_cast<float>(r * 32)) {
        out->finish = true;
      }
    }
    // Goal cells are tested in columns from centre - 2 to centre + 1 around P1's pre-motion
    // column, clamped to the map.
    const int centre = static_cast<int>(std::floor((p.x + 320.0f) / kCellSize));
    for (int c = std::max(0, centre - 2); c <= std::min(kMapColumns - 1, centre + 1); ++c) {
      const float x = static_cast<float>(c * 32);
      if (!(cameraX - kWindowLeft <= x && x < cameraX + kWindowRight)) continue;
      for (const int r : goalsByColumn_[c]) {
        // Before each TouchMapCell call, the cell's code is put in MapCells.CellCode. The item
        // loop below does the same.
        MapCells.CellCode = CellGoal;
        if (TouchMapCell(r, c)) out->finish = true;
      }
    }
    // The two motion updates take P1 and slot 0 in opposite argument orders.
    if (character_ == CharacterApil) {
      UpdateApilMotion(0, p);
    } else {
      UpdateYomeMotion(p, 0);
    }
    // Returning here skips the item check, so items touched on the fatal frame are not counted.
    if (p.hp <= kDeadHp) {
      out->death = true;
      return;
    }
    // Items are tested after motion, in the three columns around P1's new column.
    const int after = static_cast<int>(std::floor((p.x + 320.0f) / kCellSize));
    for (int c = std::max(0, after - 1); c <= std::min(kMapColumns - 1, after + 1); ++c) {
      const float x = static_cast<float>(c * 32);
      if (!(cameraX - kWindowLeft <= x && x < cameraX + kWindowRight)) continue;
      for (const int i : itemsByColumn_[c]) {
        const ReachReport::Item& item = report_->items[i];
        MapCells.CellCode = item.code;
        if (TouchMapCell(item.row, item.column)) out->items.push_back(i);
      }
    }
  }

  // Plays a move from the spot now in P1's record until P1 stands still again.
  Outcome Play(const Move& move) {
    // Stops feeding segment frames as soon as a frame reports death. Settle then returns at once.
    Outcome out;
    for (const Segment& s : move.segments) {
      for (int i = 0; i < s.frames && !out.death; ++i) Frame(s.keys, &out);
    }
    Settle(move.airKeys, &out);
    return out;
  }

  // Holds `airKeys` while P1 is off the ground, then lets go until it stands still (at least one
  // frame without keys, so that the next jump is a new press).
  void Settle(uint32_t airKeys, Outcome* out) {
    // While airborne, `airKeys` are held until the first key-free ground frame. After that, 0 is
    // held even if P1 leaves the ground again. Settling ends only after a key-free frame that left
    // x and y unchanged with vx at 0. For example, a landing with speed left slides on key-free
    // frames until it stops, for at most kSlideLimit frames.
    const Player& p = Players.PlayerSlots[0];
    int air = 0;
    int slide = 0;
    bool released = false;
    // A body caught on a wall's corner stands for a frame and is pushed off it the next: only a
    // body that stays where it is stands.
    bool still = false;
    while (!out->death) {
      if (p.onGround == 0) {
        if (++air > kAirLimit) return;
        Frame(released ? 0 : airKeys, out);
        still = false;
        continue;
      }
      // `still` compares positions across the last frame. A body pushed off a corner fails this
      // test and keeps settling.
      if (released && still && p.vx == 0.0f) break;
      if (++slide > kSlideLimit) return;
      const float x = p.x;
      const float y = p.y;
      Frame(0, out);
      released = true;
      still = p.x == x && p.y == y;
    }
    out->landed = !out->death;
  }

  // The x position is bucketed by limits_.bucket and y is rounded. Both are offset by 2^20 so they
  // stay non-negative. While y + 2^20 stays below 2^22, y fits under bx << 22, so the XOR keeps
  // them apart. Two states in the same bucket at the same rounded y share one node.
  long long Key(const Player& p) const {
    const long long bx = static_cast<long long>(std::floor((p.x + 320.0f) / limits_.bucket)) + (1LL << 20);
    const long long y = std::llround(p.y) + (1LL << 20);
    return (bx << 22) ^ y;
  }

  // The first state seen for a key is stored. Later states with the same key return that node's id
  // with `added` false and are not stored.
  int AddNode(const Player& p, bool* added) {
    const long long key = Key(p);
    auto it = index_.find(key);
    if (it != index_.end()) {
      *added = false;
      return it->second;
    }
    *added = true;
    const int id = static_cast<int>(nodes_.size());
    index_.emplace(key, id);
    Node n;
    n.state = p;
    nodes_.push_back(n);
    return id;
  }

  // Adds one start (the stage start, or a restart) and everything reachable from it.
  void Explore(const std::string& startName) {
    Outcome out;
    // Forces SetKeys to apply on the first frame. The state left behind by an earlier start or
    // move is not trusted.
    heldKeys_ = ~0u;
    Settle(0, &out);
    for (const int i : out.items) itemReached_[i] = true;
    // A start that never lands is reported and leaves no root.
    if (!out.landed) {
      std::ostringstream s;
      s << StartLine(startName) << (out.death ? "the player falls to death before first standing"
                                              : "the player never comes to stand");
      report_->startProblems.push_back(s.str());
      return;
    }
    bool added = false;
    // If an earlier start already reached this key, the node is reused and not queued again, but
    // it still counts as this start's root.
    const int root = AddNode(Players.PlayerSlots[0], &added);
    roots_.push_back({root, startName});
    if (out.finish) nodes_[root].finish = true;
    std::deque<int> open;
    if (added) open.push_back(root);
    while (!open.empty()) {
      // When cut off, cutOff_ makes Judge skip the reachability checks for the whole report.
      if (static_cast<int>(nodes_.size()) > limits_.maxSpots) {
        report_->startProblems.push_back(StartLine(startName) + "the search was cut off at " +
                                         std::to_string(limits_.maxSpots) + " spots");
        cutOff_ = true;
        return;
      }
      const int id = open.front();
      open.pop_front();
      for (const Move& move : Moves()) {
        // Only P1's record is put back before each move. The rest of the game state carries over
        // from the previous move.
        Players.PlayerSlots[0] = nodes_[id].state;
        heldKeys_ = ~0u;
        const Outcome o = Play(move);
        for (const int i : o.items) itemReached_[i] = true;
        if (o.finish) nodes_[id].finish = true;
        // A death marks the node but adds no edge to it.
        if (o.death) {
          nodes_[id].death = true;
          continue;
        }
        if (!o.landed) continue;
        const int to = AddNode(Players.PlayerSlots[0], &added);
        // A move that lands back on the same node adds no self-edge.
        if (to != id) nodes_[id].next.push_back(to);
        if (added) open.push_back(to);
      }
    }
  }

  std::string StartLine(const std::string& startName) const {
    std::ostringstream s;
    s << "stage " << report_->stageId << ", " << CharacterName(character_) << ", " << startName
      << ": ";
    return s.str();
  }

  // The nodes from which some node in `targets` can be reached.
  std::vector<bool> Reaching(const std::vector<bool>& targets) const {
    std::vector<std::vector<int>> back(nodes_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
      for (const int j : nodes_[i].next) back[j].push_back(static_cast<int>(i));
    }
    std::vector<bool> reach = targets;
    std::deque<int> open;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (reach[i]) open.push_back(static_cast<int>(i));
    }
    while (!open.empty()) {
      const int j = open.front();
      open.pop_front();
      for (const int i : back[j]) {
        if (!reach[i]) {
          reach[i] = true;
          open.push_back(i);
        }
      }
    }
    return reach;
  }

  // The feet are 196 below y for Yome and 96 below for anyone else. The column uses the same (x +
  // 320) offset as Key.
  static ReachSpot SpotOf(const Player& p) {
    const float feet = p.y + (p.character == CharacterYome ? 196.0f : 96.0f);
    return {static_cast<int>(std::floor(feet / kCellSize)), static_cast<int>(std::floor((p.x + 320.0f) / kCellSize))};
  }

  void Judge() {
    report_->spots = static_cast<int>(nodes_.size());
    std::set<std::pair<int, int>> standing;
    for (const Node& n : nodes_) {
      const ReachSpot s = SpotOf(n.state);
      // Several nodes can stand in one cell. `reached` lists each cell once.
      if (standing.insert({s.row, s.column}).second) report_->reached.push_back(s);
    }
    for (size_t i = 0; i < itemReached_.size(); ++i) {
      if (!itemReached_[i]) report_->unreachedItems.push_back(report_->items[i]);
    }
    // After a cut-off, only `spots`, `reached` and `unreachedItems` are filled.
    if (cutOff_) return;
    std::vector<bool> ends(nodes_.size(), false);
    std::vector<bool> deaths(nodes_.size(), false);
    std::set<long long> homeYs;
    for (const auto& [root, name] : roots_) homeYs.insert(std::llround(nodes_[root].state.y));
    for (size_t i = 0; i < nodes_.size(); ++i) {
      deaths[i] = nodes_[i].death;
      if (deaths[i]) ++report_->fallSpots;
      // In an arena, any node at the same rounded y as a start's first standing spot counts as an
      // end. Elsewhere, a node counts as an end when a move from it touched a goal or gate.
      ends[i] = report_->arena ? homeYs.count(std::llround(nodes_[i].state.y)) > 0 : nodes_[i].finish;
    }
    const std::vector<bool> toEnd = Reaching(ends);
    const std::vector<bool> toDeath = Reaching(deaths);
    std::set<std::pair<int, int>> trapCells, deathCells;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      // Nodes that can reach the end are fine. Of the rest, those that can still fall go to
      // `deathOnly` and the others are traps, each cell listed once.
      if (toEnd[i]) continue;
      const ReachSpot s = SpotOf(nodes_[i].state);
      if (toDeath[i]) {
        if (deathCells.insert({s.row, s.column}).second) report_->deathOnly.push_back(s);
      } else if (trapCells.insert({s.row, s.column}).second) {
        report_->traps.push_back(s);
      }
    }
    // Only non-arena stages report starts cut off from the end. An arena's roots are ends by
    // definition.
    if (!report_->arena) {
      for (const auto& [root, name] : roots_) {
        if (toEnd[root]) continue;
        const ReachSpot s = SpotOf(nodes_[root].state);
        std::ostringstream line;
        line << StartLine(name) << "the end cannot be reached from the first standing spot (row "
             << s.row << ", column " << s.column << ")";
        report_->startProblems.push_back(line.str());
      }
    }
  }

 private:
  // `state` is P1's record at the spot. `next` holds the nodes its moves land on.
  struct Node {
    Player state;
    bool finish = false;
    bool death = false;
    std::vector<int> next;
  };

  int32_t character_;
  ReachLimits limits_;
  ReachReport* report_;
  std::vector<std::vector<int>> itemsByColumn_;
  std::vector<std::vector<int>> goalsByColumn_;
  std::vector<std::pair<int, int>> gates_;
  std::vector<bool> itemReached_;
  std::vector<Node> nodes_;
  std::unordered_map<long long, int> index_;
  std::vector<std::pair<int, std::string>> roots_;
  // ~0u means no known key state, so the next SetKeys always applies.
  uint32_t heldKeys_ = ~0u;
  bool cutOff_ = false;
};

// Lays out the stage for one start, as a new stage or a continue brings it, with one player.
void StartStage(int32_t stageId, int32_t character, float checkpointX) {
  PrepareStageStart(stageId, character, checkpointX);
  SetupStage();
  headless::SetCallsLogged(false);
}

// Spots side by side on one row, as (row, first column, last column), row by row.
std::vector<std::tuple<int, int, int>> Runs(const std::vector<ReachSpot>& spots) {
  std::vector<std::pair<int, int>> cells;
  for (const ReachSpot& spot : spots) cells.push_back({spot.row, spot.column});
  std::sort(cells.begin(), cells.end());
  std::vector<std::tuple<int, int, int>> runs;
  for (size_t i = 0; i < cells.size();) {
    size_t j = i;
    while (j + 1 < cells.size() && cells[j + 1].first == cells[i].first &&
           cells[j + 1].second == cells[j].second + 1) {
      ++j;
    }
    runs.emplace_back(cells[i].first, cells[i].second, cells[j].second);
    i = j + 1;
  }
  return runs;
}

}  // namespace

ReachReport CheckStageReach(int32_t stageId, int32_t character, const StageTable* table,
                            const ReachLimits& limits) {
  const auto started = std::chrono::steady_clock::now();
  ReachReport report;
  report.stageId = stageId;
  report.character = character;
  StartUpPlayState();
  // The checkpoint columns come from this table. The override gets `table` itself, which is null
  // when the stage's own table is used.
  const StageTable* source = table != nullptr ? table : FindStageTable(stageId);
  // When there is no table, or the override fails, the report comes back with `ran` false and the
  // single problem line.
  if (source == nullptr || !SetStageTableOverride(table)) {
    report.startProblems.push_back("stage " + std::to_string(stageId) + ": no table to play");
    return report;
  }
  const StageEnd end = StageEndOf(stageId);
  report.arena = end == StageEnd::None || end == StageEnd::ArenaBoss;
  // Start 0 is the stage start. Each checkpoint column adds a restart at 32 × column. For stage
  // 2's columns 79 and 229, that gives 0, 2528 and 7328.
  std::vector<float> starts{0.0f};
  for (const int c : CheckpointColumns(*source)) starts.push_back(static_cast<float>(c * 32));
  report.starts = static_cast<int>(starts.size());

  Explorer explorer(character, limits, &report);
  for (size_t k = 0; k < starts.size(); ++k) {
    StartStage(stageId, character, starts[k]);
    // The map is read, and copied row-major into report.cells, only from the first start's layout.
    // Later starts reuse those lists.
    if (k == 0) {
      explorer.ReadMap(end);
      report.cells.assign(&Stage.StageMap[0][0], &Stage.StageMap[0][0] + kMapRows * kMapColumns);
    }
    const std::string name = k == 0 ? std::string("from the start")
                                    : "from checkpoint " + std::to_string(k) + " (column " +
                                          std::to_string(static_cast<int>(starts[k]) / 32) + ")";
    explorer.Explore(name);
  }
  explorer.Judge();
  report.ran = true;
  // Clears the table override and restores call logging before the report is returned.
  SetStageTableOverride(nullptr);
  headless::SetCallsLogged(true);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return report;
}

std::string ReachReport::Describe() const {
  std::ostringstream s;
  const std::string who = "stage " + std::to_string(stageId) + ", " + CharacterName(character) + ": ";
  // Start problems come first, then unreachable items, traps and death-only runs, and last the
  // summary line.
  for (const std::string& line : startProblems) s << line << "\n";
  if (!ran) s << who << "not checked\n";
  for (const Item& item : unreachedItems) {
    s << who << ItemName(item.code) << " (" << item.code << ") at row " << item.row << ", column "
      << item.column << " cannot be picked up from any reachable standing spot\n";
  }
  for (const auto& [row, first, last] : Runs(traps)) {
    s << who << "softlock: standing on row " << row << " at column " << first;
    if (last > first) s << " to " << last;
    s << ", the player can reach neither " << (arena ? "the arena floor" : "the stage's end")
      << " nor a fall out of the map\n";
  }
  for (const auto& [row, first, last] : Runs(deathOnly)) {
    s << who << "(allowed) standing on row " << row << " at column " << first;
    if (last > first) s << " to " << last;
    s << ", the only way on is a fall out of the map\n";
  }
  s << who << (Clean() ? "clean" : "NOT clean") << ", " << starts << " start(s), " << spots
    << " standing spots, " << items.size() - unreachedItems.size() << "/" << items.size()
    << " items reached, " << fallSpots << " spot(s) with a fall out of the map, " << deathOnly.size()
    << " whose only way on is that fall, " << frames
    << " frames, " << seconds << " s";
  // At most 3 sketches, each spanning 24 columns either side of a problem column. Columns within
  // 24 of the last one shown are skipped. For problem columns 40, 50 and 100, sketches are drawn
  // at 40 and 100.
  if (!Clean() && !cells.empty()) {
    // The first few problem columns, each with some terrain on both sides.
    std::vector<int> columns;
    for (const Item& item : unreachedItems) columns.push_back(item.column);
    for (const auto& [row, first, last] : Runs(traps)) columns.push_back(first);
    std::sort(columns.begin(), columns.end());
    int shown = 0;
    int lastShown = -1000;
    for (const int c : columns) {
      if (shown == 3) break;
      if (c - lastShown <= 24) continue;
      s << "\n" << Picture(c - 24, c + 24);
      lastShown = c;
      ++shown;
    }
  }
  return s.str();
}

// The range is clamped to the map. The result is an empty string when the saved cells are not a
// full map or the clamped range is empty.
std::string ReachReport::Picture(int first, int last) const {
  first = std::max(first, 0);
  last = std::min(last, kMapColumns - 1);
  if (cells.size() != static_cast<size_t>(kMapRows * kMapColumns) || first > last) return {};
  std::vector<std::string> rows(kMapRows, std::string(static_cast<size_t>(last - first + 1), '.'));
  auto put = [&](int r, int c, char mark) {
    if (r >= 0 && r < kMapRows && c >= first && c <= last) rows[r][c - first] = mark;
  };
  for (int r = 0; r < kMapRows; ++r) {
    for (int c = first; c <= last; ++c) {
      const int32_t code = cells[r * kMapColumns + c];
      // Solid cells are tested before platforms, then goals, gates and items. Anything else stays
      // '.'.
      put(r, c, IsSolidCode(code) ? '#' : IsPlatformCode(code) ? '=' : code == CellGoal ? 'G'
                 : code == CellBossGate ? '^' : IsItemCode(code) ? 'o' : '.');
    }
  }
  // A spot is marked one row above its feet row. Traps are drawn after reached spots and overwrite
  // them with 'X', and unreached items then take '!' on their own cell.
  for (const ReachSpot& spot : reached) put(spot.row - 1, spot.column, '*');
  for (const ReachSpot& spot : traps) put(spot.row - 1, spot.column, 'X');
  for (const Item& item : unreachedItems) put(item.row, item.column, '!');
  std::ostringstream s;
  s << "columns " << first << " to " << last << ":\n";
  for (int r = 0; r < kMapRows; ++r) {
    // Rows under 10 get a leading space so the map columns line up.
    s << (r < 10 ? " " : "") << r << " " << rows[r] << "\n";
  }
  return s.str();
}
