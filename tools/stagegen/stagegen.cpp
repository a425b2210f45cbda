// stagegen: writes every level file stages/stage_NNN.txt from the stage inventory (what each
// stage holds, stages/format/stage_inventory.cpp) and the stage descriptions of recipes.cpp (how
// its terrain is shaped). It is run by hand, never by the build; its output is committed, and
// stagegen_test runs it into a scratch folder to check that the committed files are still exactly
// its output.
//   stagegen <legend.txt> <stage folder>
// The same descriptions always give the same files: all chance comes from a generator of its own,
// seeded with the stage number. Before writing, each table is checked against its inventory and
// the level rules; a table that breaks one is not written and the run fails.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cell_codes.h"
#include "recipes.h"
#include "stage_format.h"
#include "stage_inventory.h"

namespace stagegen {
namespace {

constexpr int kRows = 24;
constexpr int kFloorRow = 13;     // the lowest surface row; nothing standable lies below it
constexpr int kHighestRow = 6;    // the highest row a surface may have
constexpr int kPit = -1;          // a column with no ground at all
constexpr int kMaxFall = 17;      // rows an actor may fall before it counts as fallen out

// An enemy cell's code is its kind, a breakable's 69 + its type. These few the layout places
// with care of their own.
constexpr int32_t kLeaper = 63;                      // leaps down onto the floor from far up
constexpr int32_t kArenaBoss = 69;                   // the arenas' boss
constexpr int32_t kFallingBomb = CellBreakableLast;  // falls from the sky and bursts on landing
constexpr int32_t kInert = 50;                       // a code no rule names: it does nothing

bool IsWalker(int32_t code) { return (code >= CellEnemy && code <= CellEnemyLast) || (code >= 55 && code < kLeaper); }
bool IsStandingBreakable(int32_t code) { return code >= CellBreakable && code < kFallingBomb; }
// Kinds whose hitbox reaches 7 px past the cell on each side: their floor probes lie in the
// columns beside the cell.
bool HasWidePads(int32_t code) { return code >= 55 && code <= kArenaBoss; }
// Goals and help signs are pictures two cells tall that stand on something.
bool StandsOnSomething(int32_t code) { return code == CellGoal || (code >= CellHelpSign && code <= CellHelpSignLast); }

// The stage's counted cells by code, in code order.
std::map<int32_t, int> CountsByCode(const StageInventory& inventory) {
  std::map<int32_t, int> counts;
  for (const InventoryCount& counted : inventory.counted) counts[counted.code] += counted.count;
  return counts;
}

// The wall at the map's right end: the stage's last used column.
int LastColumn(const StageInventory& inventory) {
  return inventory.lastColumn >= 0 ? inventory.lastColumn : stagefmt::kFullWidth - 1;
}

// splitmix64: small, fast and the same on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Range(int low, int high) { return low + Below(high - low + 1); }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<size_t>(Below(static_cast<int>(i)))]);
  }

 private:
  uint64_t state_;
};

struct Spot {
  int row;
  int column;
};

struct Platform {
  int row;
  int first;
  int last;
};

class Builder {
 public:
  Builder(const Recipe& recipe, const StageInventory& inventory, std::vector<std::string>* problems)
      : recipe_(recipe), inventory_(inventory), counts_(CountsByCode(inventory)),
        random_(0x5A4E4452454Cull * 1000003ull + static_cast<uint64_t>(recipe.stageId)), problems_(problems),
        width_(inventory.width), cells_(static_cast<size_t>(kRows * inventory.width), 0) {}

  std::vector<int32_t> Build() {
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.code == CellBossGate && gate_ < 0) gate_ = cell.column;
      if (cell.code == CellCheckpoint &&
          std::find(checkpoints_.begin(), checkpoints_.end(), cell.column) == checkpoints_.end()) {
        checkpoints_.push_back(cell.column);
      }
    }
    if (width_ == 30) {
      BuildArenaStage();
    } else {
      BuildRoad();
    }
    PlaceCounted();
    return cells_;
  }

 private:
  int32_t Get(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= width_) return 0;
    return cells_[static_cast<size_t>(row * width_ + column)];
  }
  void Set(int row, int column, int32_t code) {
    if (row < 0 || row >= kRows || column < 0 || column >= width_) return;
    cells_[static_cast<size_t>(row * width_ + column)] = code;
  }
  void Problem(const std::string& text) {
    problems_->push_back("stage " + std::to_string(inventory_.stageId) + ": " + text);
  }

  bool ActorFree(int column) const {
    for (auto [first, last] : noActors_) {
      if (column >= first && column <= last) return false;
    }
    return true;
  }

  // ---------------------------------------------------------------------------------------------
  // Terrain of a 320-column stage

  void Lock(int first, int last, int row) {
    for (int c = std::max(0, first); c <= std::min(rightWall_ - 1, last); ++c) {
      if (locked_[c] && surface_[c] != row) {
        Problem("two reserved zones want column " + std::to_string(c) + " at rows " + std::to_string(surface_[c]) +
                " and " + std::to_string(row));
      }
      surface_[c] = row;
      locked_[c] = true;
    }
  }

  void BuildRoad() {
    rightWall_ = gate_ >= 0 ? gate_ - 10 : LastColumn(inventory_);
    surface_.assign(static_cast<size_t>(width_), kPit);
    locked_.assign(static_cast<size_t>(width_), false);

    // The start: flat ground under the columns where the players drop in, and room around them.
    // Stage 0 keeps its first 76 columns flat: the tutorial's first lessons are walking and
    // jumping on even ground.
    const int startEnd = inventory_.stageId == 0 ? 75 : 27;
    Lock(0, startEnd, kFloorRow);
    noActors_.push_back({0, inventory_.stageId == 0 ? 75 : 30});
    // A restart from a checkpoint at column c puts the players at columns c+18..c+21.
    for (int c : checkpoints_) {
      Lock(c + 14, c + 26, kFloorRow);
      noActors_.push_back({c + 12, c + 30});
    }
    if (gate_ >= 0) {
      Lock(gate_ - 31, rightWall_ - 1, kFloorRow);
      noActors_.push_back({gate_ - 31, width_ - 1});
    }
    for (const InventoryCell& cell : inventory_.fixed) {
      if (StandsOnSomething(cell.code) && cell.stand == Stand::Ground) {
        Lock(cell.column - 2, cell.column + 3, cell.row + 2);
      } else if (StandsOnSomething(cell.code) && cell.stand == Stand::Platform) {
        // Clear of higher ground on both sides, so the way below passes under it.
        Lock(cell.column - 6, cell.column + 7, kFloorRow);
      }
      if (cell.code == CellPlatformJoint) Lock(cell.column - 5, cell.column + 5, kFloorRow);
    }
    for (const InventoryCell& cell : inventory_.fixed) {
      if (StandsOnSomething(cell.code) && cell.stand != Stand::None) continue;
      if (cell.row <= kFloorRow && cell.column < rightWall_) {
        // A trigger or boss cell in the air needs air in its column.
        for (int c = cell.column - 1; c <= cell.column + 1; ++c) {
          if (c >= 0 && c < rightWall_ && !locked_[c]) Lock(c, c, kFloorRow);
        }
      }
    }

    // The leaper needs a long even floor left of its cell to come down on.
    const auto leapers = counts_.find(kLeaper);
    for (int i = 0; leapers != counts_.end() && i < leapers->second; ++i) {
      for (int attempt = 0; attempt < 400; ++attempt) {
        const int column = random_.Range(60, rightWall_ - 40);
        bool free = ActorFree(column);
        for (int c = column - 13; c <= column + 3 && free; ++c) free = !locked_[c];
        if (free) {
          Lock(column - 11, column + 2, kFloorRow);
          break;
        }
      }
    }

    // Free terrain between the reserved zones.
    int column = 1;
    while (column < rightWall_) {
      if (locked_[column]) {
        ++column;
        continue;
      }
      int last = column;
      while (last + 1 < rightWall_ && !locked_[last + 1]) ++last;
      FillSpan(column, last);
      column = last + 1;
    }
    SmoothSteps();

    // Cells: each surface with its fill down to the floor row; nothing below (pits stay open).
    for (int c = 0; c < rightWall_; ++c) {
      if (surface_[c] == kPit) continue;
      Set(surface_[c], c, recipe_.surface);
      for (int row = surface_[c] + 1; row <= kFloorRow; ++row) Set(row, c, recipe_.fill);
    }
    for (int row = 0; row <= kFloorRow; ++row) Set(row, 0, CellSolid);
    // The right end: a full-height wall, and behind a boss arena solid rock up to the map's end.
    for (int c = rightWall_; c <= (gate_ >= 0 ? width_ - 1 : rightWall_); ++c) {
      for (int row = 0; row <= kFloorRow; ++row) Set(row, c, CellGroundTile);
    }
    if (gate_ >= 0) BuildBossArena();

    AddPlatforms();
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.stand != Stand::Platform) continue;
      Platform stand{cell.row + 2, std::max(1, cell.column - 1), cell.column + 2};
      // A stand next to a boss arena stops short of its closing wall, which must reach the floor.
      while (stand.last > cell.column + 1 && Get(stand.row, stand.last) == CellBossWall) --stand.last;
      for (int c = stand.first; c <= stand.last; ++c) Set(stand.row, c, recipe_.platform);
      platforms_.push_back(stand);
    }
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.code != CellPlatformJoint) continue;
      // The joint makes the platform strip on both sides of it look whole.
      for (int c = cell.column - 3; c <= cell.column + 3; ++c) Set(cell.row, c, CellPlatformStrip);
      platforms_.push_back({cell.row, cell.column - 3, cell.column - 1});
      platforms_.push_back({cell.row, cell.column + 1, cell.column + 3});
    }
    if (inventory_.caveCeiling) {
      for (int c = 0; c < width_; ++c) Set(0, c, CellGroundStrip);
    }
    for (const InventoryCell& cell : inventory_.fixed) Set(cell.row, cell.column, cell.code);
  }

  // Free terrain, left to right: flat runs, steps of one or two rows and a few pits that a
  // double jump of either character clears, ending at the height the next reserved zone needs.
  void FillSpan(int first, int last) {
    const int leftHeight = surface_[first - 1] == kPit ? kFloorRow : surface_[first - 1];
    const int rightHeight = (last + 1 < rightWall_ && surface_[last + 1] != kPit) ? surface_[last + 1] : -1;
    int height = leftHeight;
    int target = height;
    int c = first;
    auto flat = [&](int length) {
      for (int i = 0; i < length && c <= last; ++i) surface_[c++] = height;
    };
    while (c <= last) {
      const int remaining = last - c + 1;
      if (rightHeight >= 0) {
        const int climb = std::abs(rightHeight - height);
        if (remaining <= (climb + 1) / 2 * 3 + 4) {
          if (height != rightHeight) height += std::clamp(rightHeight - height, -2, 2);
          flat(std::min(3, remaining));
          continue;
        }
      }
      // The ground wanders between hills and hollows: now and then a new height to head for.
      if (random_.Below(100) < 30) target = random_.Range(recipe_.highestRow, kFloorRow);
      const int roll = random_.Below(100);
      if (roll < recipe_.pitPercent && remaining > 16 && c - first >= 3) {
        const int width = random_.Range(2, 4);
        for (int i = 0; i < width; ++i) surface_[c++] = kPit;
        height = std::clamp(height + random_.Range(-1, 1), recipe_.highestRow, kFloorRow);
        flat(random_.Range(3, 6));
      } else if (height != target && roll < recipe_.pitPercent + 65) {
        const int step = std::min(std::abs(target - height), random_.Range(1, 2));
        height += target > height ? step : -step;
        flat(random_.Range(3, 7));
      } else {
        flat(random_.Range(3, 9));
      }
    }
  }

  // No step between neighbouring columns is higher than two rows, and the two sides of a pit
  // differ by a row at most: both characters climb that, Yome with a double jump.
  void SmoothSteps() {
    for (int pass = 0; pass < 40; ++pass) {
      bool changed = false;
      for (int c = 1; c + 1 < rightWall_; ++c) {
        if (surface_[c] == kPit) continue;
        for (int direction : {-1, 1}) {
          int other = c + direction;
          int limit = 2;
          while (other > 0 && other < rightWall_ && surface_[other] == kPit) {
            other += direction;
            limit = 1;
          }
          if (other <= 0 || other >= rightWall_ || surface_[other] == kPit) continue;
          const int low = surface_[other] - limit;
          const int high = surface_[other] + limit;
          if (surface_[c] >= low && surface_[c] <= high) continue;
          if (locked_[c]) continue;  // the neighbour moves instead
          surface_[c] = std::clamp(surface_[c], low, high);
          changed = true;
        }
      }
      if (!changed) return;
    }
  }

  // Floating platforms over flat runs of free terrain, two or three rows up: orbs and enemies
  // find room there, and the way over them is a single jump.
  void AddPlatforms() {
    int c = 1;
    while (c < rightWall_) {
      if (locked_[c] || surface_[c] == kPit) {
        ++c;
        continue;
      }
      int end = c;
      while (end + 1 < rightWall_ && !locked_[end + 1] && surface_[end + 1] == surface_[c]) ++end;
      const int length = end - c + 1;
      if (length >= 5 && random_.Below(100) < recipe_.platformPercent) {
        const int row = surface_[c] - random_.Range(2, 3);
        const int size = random_.Range(3, std::min(6, length - 2));
        const int first = c + random_.Range(1, length - size - 1);
        if (row >= kHighestRow) {
          bool clear = true;
          for (int x = first; x < first + size; ++x) clear = clear && Get(row, x) == 0;
          if (clear) {
            for (int x = first; x < first + size; ++x) Set(row, x, recipe_.platform);
            platforms_.push_back({row, first, first + size - 1});
            // Sometimes a second one higher up and to one side: a short climb with orbs on top.
            const int upper = row - random_.Range(2, 3);
            const int shift = random_.Range(2, 4) * (random_.Below(2) == 0 ? -1 : 1);
            const int upperFirst = first + shift;
            const int upperLast = upperFirst + 2;
            bool room = upper >= kHighestRow && random_.Below(100) < 40 && upperFirst > c && upperLast < end;
            for (int x = upperFirst; x <= upperLast && room; ++x) room = Get(upper, x) == 0;
            if (room) {
              for (int x = upperFirst; x <= upperLast; ++x) Set(upper, x, recipe_.platform);
              platforms_.push_back({upper, upperFirst, upperLast});
            }
          }
        }
      }
      c = end + 1;
    }
  }

  // The boss arena behind the gate: the frozen view spans columns gate-29.4 to gate-9.4. A boss
  // wall at its left closes when the battle begins; the right wall stands at gate-10.
  void BuildBossArena() {
    const int left = gate_ - 30;
    for (int row = 0; row < kFloorRow; ++row) Set(row, left, CellBossWall);
    if (recipe_.arena != ArenaKind::Tiered) return;
    // Eight -55 bosses drop in at column 297 from up to 11 rows above the map. Each falls out
    // (and so dies and ends the stage) once it is more than 550 px below the row it runs from,
    // so those from rows 2, 3 and 6 must land on row 6 at the lowest. A platform tier across the
    // arena at row 6 catches every boss that starts above it; the bosses from rows 20 and 23
    // start below it and land on the floor. Enemies never drop through platforms, and the tier
    // ends at the walls, so no boss ever falls further. A ceiling in row 0 keeps their leaps
    // inside the arena, save for the shaft at columns 296..298 through which they enter.
    const int bossColumn = 297;
    for (int c = left + 1; c < rightWall_; ++c) {
      if (c < bossColumn - 1 || c > bossColumn + 1) Set(0, c, CellGroundTile);
      Set(6, c, recipe_.platform);
    }
    platforms_.push_back({6, left + 1, bossColumn - 1});
    platforms_.push_back({6, bossColumn + 1, rightWall_ - 1});
    // Steps up from the floor to the tier: 3 rows, 2 rows, then 2 rows through the tier.
    const Platform steps[] = {{10, left + 3, left + 6}, {8, left + 9, left + 11}};
    for (const Platform& step : steps) {
      for (int c = step.first; c <= step.last; ++c) Set(step.row, c, recipe_.platform);
      platforms_.push_back(step);
    }
  }

  // ---------------------------------------------------------------------------------------------
  // A 30-column arena: walls in columns 0 and 29, a floor of stage blocks across row 13.

  void BuildArenaStage() {
    rightWall_ = 29;
    surface_.assign(30, kFloorRow);
    surface_[0] = kPit;
    surface_[29] = kPit;
    for (int row = 0; row < kFloorRow; ++row) {
      Set(row, 0, CellSolid);
      Set(row, 29, CellSolid);
    }
    for (int c = 0; c < 30; ++c) Set(kFloorRow, c, CellStageBlock);
    // Stage 6 and SURVIVAL place the players at columns 14..16, the DARK MODE arenas at 18..21;
    // no platform hangs over them.
    const bool darkArena = inventory_.stageId >= 100;
    std::vector<Platform> arena;
    if (inventory_.stageId == 99) {
      arena = {{10, 2, 6}, {10, 24, 27}, {7, 7, 10}, {7, 19, 22}};
    } else if (darkArena) {
      arena = {{10, 2, 6}, {10, 24, 27}, {7, 7, 11}, {7, 23, 25}};
    } else {
      arena = {{10, 2, 6}, {10, 23, 27}, {7, 7, 10}, {7, 19, 22}};
    }
    for (const Platform& p : arena) {
      for (int c = p.first; c <= p.last; ++c) Set(p.row, c, CellPlatform);
      platforms_.push_back(p);
    }
    noActors_.push_back(darkArena ? std::pair{16, 23} : std::pair{12, 18});
    for (const InventoryCell& cell : inventory_.fixed) Set(cell.row, cell.column, cell.code);
  }

  // ---------------------------------------------------------------------------------------------
  // The counted cells of the inventory

  bool PlatformUnder(int row, int column) const {
    for (const Platform& p : platforms_) {
      if (p.row == row && column >= p.first && column <= p.last) return true;
    }
    return false;
  }

  // Picks `count` spots spread along the stage: as far apart as the candidates allow.
  std::vector<Spot> Spread(std::vector<Spot> candidates, int count, int widest) {
    std::vector<Spot> chosen;
    if (count == 0) return chosen;
    random_.Shuffle(candidates);
    for (int spacing = widest; spacing >= 0; --spacing) {
      chosen.clear();
      std::vector<int> taken(static_cast<size_t>(width_), 0);
      for (const Spot& spot : candidates) {
        if (Get(spot.row, spot.column) != 0) continue;
        bool free = true;
        for (const Spot& other : chosen) {
          if (std::abs(other.column - spot.column) < spacing ||
              (other.column == spot.column && other.row == spot.row)) {
            free = false;
            break;
          }
        }
        if (free) chosen.push_back(spot);
      }
      if (static_cast<int>(chosen.size()) >= count) {
        chosen.resize(static_cast<size_t>(count));
        return chosen;
      }
    }
    Problem("room for only " + std::to_string(chosen.size()) + " of " + std::to_string(count) + " cells");
    return chosen;
  }

  // Standing spots: above flat ground three columns wide (the probes of any kind find it, and
  // the spot is no ledge), or above the middle of a platform.
  std::vector<Spot> StandingSpots(bool withPlatforms) const {
    std::vector<Spot> spots;
    for (int c = 2; c + 2 < rightWall_; ++c) {
      if (!ActorFree(c)) continue;
      if (surface_[c] != kPit && surface_[c - 1] == surface_[c] && surface_[c + 1] == surface_[c]) {
        spots.push_back({surface_[c] - 1, c});
      }
    }
    if (withPlatforms) {
      for (const Platform& p : platforms_) {
        for (int c = p.first + 1; c < p.last; ++c) {
          if (ActorFree(c)) spots.push_back({p.row - 1, c});
        }
      }
    }
    return spots;
  }

  void PlaceCounted() {
    std::map<int32_t, int>& counts = counts_;

    // The leaper comes from far up: 200 px left and 15 rows down of its cell, then up and onto the
    // first floor under it. Its cell goes in row 0 (row 1 under a cave ceiling) over ten columns
    // of even floor at row 12 or 13 with open air above.
    if (counts.count(kLeaper)) {
      std::vector<Spot> spots;
      const int row = inventory_.caveCeiling ? 1 : 0;
      // It comes down about seven columns left of its cell: not among the players at the start.
      for (int c = 45; c + 2 < rightWall_; ++c) {
        bool good = ActorFree(c) && ActorFree(c - 7);
        for (int x = c - 10; x <= c + 1 && good; ++x) {
          good = surface_[x] >= 12 && surface_[x] == surface_[c];
          for (int y = row + 1; y < kFloorRow && good; ++y) good = Get(y, x) == 0;
        }
        if (good) spots.push_back({row, c});
      }
      for (const Spot& spot : Spread(spots, counts[kLeaper], 12)) Set(spot.row, spot.column, kLeaper);
    }

    // Falling bombs start in row 1, fall and drift about four columns left, and burst where they
    // land: over even ground, never over a pit.
    if (counts.count(kFallingBomb)) {
      std::vector<Spot> spots;
      for (int c = 8; c + 1 < rightWall_; ++c) {
        bool good = ActorFree(c) && ActorFree(c - 6);
        for (int x = c - 6; x <= c && good; ++x) good = surface_[x] != kPit && surface_[x] == surface_[c];
        if (good) spots.push_back({1, c});
      }
      for (const Spot& spot : Spread(spots, counts[kFallingBomb], 5)) Set(spot.row, spot.column, kFallingBomb);
    }

    // Enemies: spread over ground and platforms, kinds mixed.
    std::vector<int32_t> enemies;
    for (auto [code, number] : counts) {
      if (IsWalker(code) || code == kArenaBoss) enemies.insert(enemies.end(), static_cast<size_t>(number), code);
    }
    random_.Shuffle(enemies);
    std::vector<Spot> enemySpots = StandingSpots(true);
    for (Spot& spot : enemySpots) spot.row = std::min(spot.row, recipe_.enemyLowestRow);
    const std::vector<Spot> chosenEnemies = Spread(enemySpots, static_cast<int>(enemies.size()), 5);
    for (size_t i = 0; i < chosenEnemies.size(); ++i) Set(chosenEnemies[i].row, chosenEnemies[i].column, enemies[i]);

    // Breakable objects stand on the ground or on platforms.
    std::vector<int32_t> breakables;
    for (int32_t code = CellBreakable; IsStandingBreakable(code); ++code) {
      if (counts.count(code)) breakables.insert(breakables.end(), static_cast<size_t>(counts[code]), code);
    }
    random_.Shuffle(breakables);
    const std::vector<Spot> chosenBreakables = Spread(StandingSpots(true), static_cast<int>(breakables.size()), 4);
    for (size_t i = 0; i < chosenBreakables.size(); ++i) {
      Set(chosenBreakables[i].row, chosenBreakables[i].column, breakables[i]);
    }

    // The inert cells lie in their row, in open air.
    if (counts.count(kInert)) {
      std::vector<Spot> spots;
      const int row = inventory_.inertRow;
      for (int c = 2; c + 1 < rightWall_; ++c) {
        if (surface_[c] != kPit && surface_[c] > row) spots.push_back({row, c});
      }
      for (const Spot& spot : Spread(spots, counts[kInert], 30)) Set(spot.row, spot.column, kInert);
    }

    PlaceItems(counts);
    PlaceDecorations();
  }

  // Now and then a tuft or a stone on the ground (decorations are passable and do nothing), never
  // where the players drop in.
  void PlaceDecorations() {
    if (width_ == 30) return;
    for (int c = 2; c + 1 < rightWall_; ++c) {
      if (surface_[c] == kPit || (c >= 14 && c <= 25) || random_.Below(100) >= 8) continue;
      const int row = surface_[c] - 1;
      if (Get(row, c) != 0) continue;
      const int32_t code = random_.Below(4) == 0 ? CellAnimatedDecoration + random_.Below(4)
                                                 : CellStaticDecoration + random_.Below(6);
      Set(row, c, code);
    }
  }

  // The surface an item in this column hangs over: a platform or the ground.
  int BaseRow(int column, bool preferPlatform) const {
    if (preferPlatform) {
      for (const Platform& p : platforms_) {
        if (column >= p.first && column <= p.last) return p.row;
      }
    }
    return surface_[column];
  }

  // Items in arcs one to four rows over a surface, within a single jump of both characters.
  void PlaceItems(const std::map<int32_t, int>& counts) {
    std::vector<int32_t> items;
    for (int32_t code : {CellSpOrb, CellSmallHeal, CellBigHeal}) {
      auto found = counts.find(code);
      if (found != counts.end()) items.insert(items.end(), static_cast<size_t>(found->second), code);
    }
    random_.Shuffle(items);
    size_t next = 0;
    const int topRow = inventory_.caveCeiling ? 2 : 1;
    auto usable = [&](int row, int column, int base) {
      return row >= topRow && row < base && Get(row, column) == 0;
    };
    for (int attempt = 0; attempt < 4000 && next < items.size(); ++attempt) {
      const int length = random_.Range(3, 7);
      const int start = random_.Range(1, rightWall_ - length);
      const int peak = random_.Range(1, 4);
      const bool onPlatform = random_.Below(2) == 0;
      for (int i = 0; i < length && next < items.size(); ++i) {
        const int column = start + i;
        if (surface_[column] == kPit && !onPlatform) continue;
        const int base = BaseRow(column, onPlatform);
        if (base == kPit) continue;
        const int lift = std::min(peak, std::min(i, length - 1 - i) + 1);
        const int row = base - std::min(lift, base == surface_[column] ? 4 : 3);
        if (usable(row, column, base)) Set(row, column, items[next++]);
      }
    }
    if (next < items.size()) {
      Problem("room for only " + std::to_string(next) + " of " + std::to_string(items.size()) + " items");
    }
  }

  const Recipe& recipe_;
  const StageInventory& inventory_;
  std::map<int32_t, int> counts_;
  Random random_;
  std::vector<std::string>* problems_;
  int width_;
  std::vector<int32_t> cells_;
  std::vector<int> surface_;
  std::vector<bool> locked_;
  std::vector<Platform> platforms_;
  std::vector<std::pair<int, int>> noActors_;
  int gate_ = -1;
  std::vector<int> checkpoints_;
  int rightWall_ = 0;
};

// -------------------------------------------------------------------------------------------------
// The checks a written table must pass

class Checker {
 public:
  Checker(const StageInventory& inventory, const std::vector<int32_t>& cells, std::vector<std::string>* problems)
      : inventory_(inventory), cells_(cells), width_(inventory.width), problems_(problems) {}

  void Run() {
    CheckCounts();
    CheckOrderAndPlaces();
    CheckEnds();
    CheckStarts();
    CheckTerrain();
    CheckActorsLand();
    CheckStands();
  }

 private:
  int32_t Get(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= width_) return 0;
    return cells_[static_cast<size_t>(row * width_ + column)];
  }
  void Problem(const std::string& text) {
    problems_->push_back("stage " + std::to_string(inventory_.stageId) + ": " + text);
  }
  static std::string At(int row, int column) { return "(" + std::to_string(row) + ", " + std::to_string(column) + ")"; }

  // Surface row of a column: the top of its ground, or -1 when the column has none.
  int SurfaceOf(int column) const {
    for (int row = 1; row <= kFloorRow; ++row) {
      if (IsSolidCode(Get(row, column)) && !IsSolidCode(Get(row - 1, column))) return row;
    }
    return -1;
  }

  void CheckCounts() {
    std::map<int32_t, int> actual;
    for (int32_t code : cells_) ++actual[code];
    for (int32_t code : InventoryCodes()) {
      const int expected = ExpectedCount(inventory_, code);
      if (actual[code] != expected) {
        Problem("code " + std::to_string(code) + " appears " + std::to_string(actual[code]) + " times, not " +
                std::to_string(expected));
      }
    }
    static const std::set<int32_t> kNever = {-3, -4, 13, 14, 15, 16, 17, 18, 19, 20, 80, 81, 82, 83, 84, 85, 86,
                                             87, 88, 89, 91, 92, 999, -7, -10};
    for (int32_t code : cells_) {
      if (kNever.count(code)) Problem("code " + std::to_string(code) + " has no place in a table");
    }
    for (const InventoryCell& cell : inventory_.fixed) {
      if (Get(cell.row, cell.column) != cell.code) Problem("fixed cell " + At(cell.row, cell.column) + " lost");
    }
  }

  void CheckOrderAndPlaces() {
    int lastConsumer = -1;
    int firstSpawn = 1 << 30;
    int enemyIndices = 0;
    int breakableIndices = 0;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      const int32_t code = cells_[static_cast<size_t>(i)];
      const int row = i / width_;
      const int column = i % width_;
      const bool consumer = IsWalker(code) || code == kLeaper || code == kArenaBoss || code == CellWaveReserve ||
                            code == CellBossMinus55 || code == CellBossMinus6;
      if (consumer) lastConsumer = i;
      if (code == CellBossSpawnMinus7 || code == CellFinalBossSpawn) firstSpawn = std::min(firstSpawn, i);
      if (consumer || code == CellBossSpawnMinus6 || code == CellBossSpawnMinus7 || code == CellBossMinion) {
        enemyIndices += code == CellWaveReserve ? 6 : 1;
      }
      if (code == CellFinalBossSpawn) enemyIndices += 15;
      if (code >= CellBreakable && code <= CellBreakableLast) ++breakableIndices;
      if (code == kFallingBomb && row > 1) Problem("falling bomb at " + At(row, column) + " below row 1");
      if (code == CellHealSpawner && row == kRows - 1) Problem("heal spawner in the bottom row");
      if (code == kInert && row != inventory_.inertRow) Problem("code 50 at " + At(row, column));
      if (code == CellPlatformJoint && !IsFixedAt(row, column)) Problem("code 22 at " + At(row, column));
    }
    if (firstSpawn < lastConsumer) Problem("a boss spawn cell comes before an enemy cell in row-major order");
    if (enemyIndices > 399 || breakableIndices > 399) Problem("more records than the pools hold");
    if (inventory_.caveCeiling) {
      for (int c = 0; c < width_; ++c) {
        if (Get(0, c) != CellGroundStrip) Problem("cave ceiling broken at column " + std::to_string(c));
      }
    }
  }

  void CheckEnds() {
    if (width_ == 30) {
      for (int row = 0; row <= 12; ++row) {
        if (Get(row, 0) <= 0 || !IsSolidCode(Get(row, 0)) || Get(row, 29) <= 0 || !IsSolidCode(Get(row, 29))) {
          Problem("arena wall open at row " + std::to_string(row));
        }
      }
      for (int c = 0; c < 30; ++c) {
        if (Get(kFloorRow, c) != CellStageBlock) Problem("arena floor open at column " + std::to_string(c));
        for (int row = 14; row < kRows; ++row) {
          if (Get(row, c) != 0) Problem("arena cell below the floor at " + At(row, c));
        }
      }
      return;
    }
    int last = -1;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
      if (cells_[static_cast<size_t>(i)] != 0) last = std::max(last, i % width_);
    }
    if (last != LastColumn(inventory_)) Problem("last used column " + std::to_string(last));
    for (int row = 0; row <= kFloorRow; ++row) {
      if (!IsSolidCode(Get(row, 0))) Problem("left end open at row " + std::to_string(row));
      if (!IsSolidCode(Get(row, RightEnd()))) Problem("right end open at row " + std::to_string(row));
    }
  }

  // Where the players drop in: no solid ground over them, a floor at row 11..13 under them.
  void CheckDropZone(int first, int last, const std::string& what) {
    for (int c = first; c <= last; ++c) {
      const int floor = SurfaceOf(c);
      if (floor < 11 || floor > kFloorRow) {
        Problem(what + ": no floor at rows 11..13 in column " + std::to_string(c));
        continue;
      }
      for (int row = 5; row < floor; ++row) {
        if (IsStandableCode(Get(row, c))) Problem(what + ": something at " + At(row, c) + " over the players");
      }
    }
    for (int c = std::max(1, first - 4); c <= std::min(width_ - 1, last + 4); ++c) {
      if (SurfaceOf(c) < 0) Problem(what + ": pit beside it at column " + std::to_string(c));
    }
  }

  void CheckStarts() {
    if (inventory_.stageId == 6 || inventory_.stageId == 99) {
      CheckDropZone(14, 16, "start");
    } else {
      CheckDropZone(18, 21, "start");
    }
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.code == CellCheckpoint && cell.row == kRows - 1) {
        CheckDropZone(cell.column + 18, cell.column + 21, "restart");
      }
    }
  }

  // Steps of two rows at most, pits at most four columns wide with sides a row apart at most,
  // open to the bottom of the map; no platform or ground below row 13.
  void CheckTerrain() {
    if (width_ == 30) return;
    const int end = RightEnd();
    int previous = SurfaceOf(1);
    int pitWidth = 0;
    for (int c = 2; c < end; ++c) {
      const int here = SurfaceOf(c);
      if (here < 0) {
        ++pitWidth;
        for (int row = 1; row < kRows; ++row) {
          if (IsStandableCode(Get(row, c)) && row >= kHighestRow) Problem("pit column " + std::to_string(c) + " not open");
        }
        continue;
      }
      if (here < kHighestRow) Problem("surface above row 6 at column " + std::to_string(c));
      const int limit = pitWidth > 0 ? 1 : 2;
      if (previous >= 0 && std::abs(here - previous) > limit) {
        Problem("step of " + std::to_string(here - previous) + " rows at column " + std::to_string(c));
      }
      if (pitWidth > 4) Problem("pit of " + std::to_string(pitWidth) + " columns before column " + std::to_string(c));
      pitWidth = 0;
      previous = here;
    }
    for (int row = 14; row < kRows; ++row) {
      for (int c = 0; c < width_; ++c) {
        if (IsStandableCode(Get(row, c))) Problem("ground below the floor row at " + At(row, c));
      }
    }
    for (int row = 0; row < kHighestRow; ++row) {
      for (int c = 0; c < width_; ++c) {
        if (IsPlatformCode(Get(row, c))) Problem("platform above row 6 at " + At(row, c));
      }
    }
  }

  int RightEnd() const {
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.code == CellBossGate) return cell.column - 10;
    }
    return LastColumn(inventory_);
  }

  // Every enemy and standing object falls onto something within its fall-out limit.
  void CheckActorsLand() {
    for (int row = 0; row < kRows; ++row) {
      for (int c = 0; c < width_; ++c) {
        const int32_t code = Get(row, c);
        if (!(IsWalker(code) || code == kArenaBoss || IsStandingBreakable(code))) continue;
        std::vector<int> probes = HasWidePads(code) ? std::vector<int>{c - 1, c + 1} : std::vector<int>{c};
        bool lands = false;
        for (int x : probes) {
          for (int y = row + 1; y <= std::min(kFloorRow, row + kMaxFall); ++y) {
            if (IsStandableCode(Get(y, x))) {
              lands = true;
              break;
            }
          }
        }
        if (!lands) Problem("code " + std::to_string(code) + " at " + At(row, c) + " has nothing to land on");
      }
    }
  }

  void CheckStands() {
    for (const InventoryCell& cell : inventory_.fixed) {
      if (!StandsOnSomething(cell.code) || cell.stand == Stand::None) continue;
      for (int c = cell.column; c <= cell.column + 1; ++c) {
        const int32_t under = Get(cell.row + 2, c);
        if (cell.stand == Stand::Ground ? !IsSolidCode(under) : !IsPlatformCode(under)) {
          Problem("nothing under the goal or sign at " + At(cell.row, cell.column));
        }
        if (IsStandableCode(Get(cell.row, c)) || IsStandableCode(Get(cell.row + 1, c))) {
          Problem("ground inside the picture at " + At(cell.row, cell.column));
        }
      }
    }
  }

  bool IsFixedAt(int row, int column) const {
    for (const InventoryCell& cell : inventory_.fixed) {
      if (cell.row == row && cell.column == column) return true;
    }
    return false;
  }

  const StageInventory& inventory_;
  const std::vector<int32_t>& cells_;
  int width_;
  std::vector<std::string>* problems_;
};

// -------------------------------------------------------------------------------------------------
// Writing

std::string Ruler(int width, bool tens) {
  std::string line(static_cast<size_t>(width), ' ');
  for (int c = 0; c < width; ++c) {
    if (!tens) {
      line[static_cast<size_t>(c)] = static_cast<char>('0' + c % 10);
    } else if (c % 10 == 0) {
      const std::string label = std::to_string(c);
      for (size_t i = 0; i < label.size() && c + static_cast<int>(i) < width; ++i) line[static_cast<size_t>(c) + i] = label[i];
    }
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return "// " + line + "\n";
}

std::string Render(const Recipe& recipe, const StageInventory& inventory, const std::vector<int32_t>& cells,
                   const std::map<int32_t, char>& chars, std::vector<std::string>* problems) {
  const int width = inventory.width;
  std::ostringstream out;
  char name[16];
  std::snprintf(name, sizeof(name), "%d", recipe.stageId);
  out << "// Stage " << name << ": " << recipe.title << ".\n";
  if (inventory.sameAs >= 0) {
    out << "@stage " << recipe.stageId << "\n@same-as " << inventory.sameAs << "\n";
    return out.str();
  }
  out << "// Written by tools/stagegen from its description of the stage: change that and run it again\n"
         "// (stagegen_test holds this file to its output).\n";
  out << "@stage " << recipe.stageId << "\n@width " << width << "\n";
  out << Ruler(width, true) << Ruler(width, false);
  for (int row = 0; row < kRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof(label), "%02d ", row);
    out << label;
    for (int c = 0; c < width; ++c) {
      const int32_t code = cells[static_cast<size_t>(row * width + c)];
      auto found = chars.find(code);
      if (found == chars.end()) {
        problems->push_back("stage " + std::to_string(recipe.stageId) + ": code " + std::to_string(code) +
                            " has no character in the legend");
        out << '.';
      } else {
        out << found->second;
      }
    }
    out << "\n";
  }
  return out.str();
}

bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

int Main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: stagegen <legend.txt> <stage folder>\n";
    return 2;
  }
  std::string legendText;
  if (!ReadText(argv[1], &legendText)) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  stagefmt::Legend legend;
  std::vector<stagefmt::Diagnostic> errors;
  if (!stagefmt::ParseLegend(legendText, argv[1], &legend, &errors)) {
    for (const auto& error : errors) std::cerr << error.ToString() << "\n";
    return 1;
  }
  std::map<int32_t, char> chars;
  for (const auto& [character, entry] : legend.entries) chars.emplace(entry.code, character);

  std::vector<std::string> problems;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < kStageInventoryCount; ++i) {
    const StageInventory& inventory = kStageInventory[i];
    const Recipe* recipe = FindRecipe(inventory.stageId);
    if (recipe == nullptr) {
      problems.push_back("stage " + std::to_string(inventory.stageId) + ": no description");
      continue;
    }
    std::vector<int32_t> cells;
    if (inventory.sameAs < 0) {
      Builder builder(*recipe, inventory, &problems);
      cells = builder.Build();
      Checker(inventory, cells, &problems).Run();
    }
    const std::string text = Render(*recipe, inventory, cells, chars, &problems);
    char fileName[32];
    std::snprintf(fileName, sizeof(fileName), "stage_%03d.txt", inventory.stageId);
    const std::string path = std::string(argv[2]) + "/" + fileName;
    // The text must read back as the same table.
    stagefmt::StageFile parsed;
    if (!stagefmt::ParseStageFile(text, path, legend, &parsed, &errors)) {
      for (const auto& error : errors) problems.push_back(error.ToString());
      errors.clear();
    } else if (inventory.sameAs < 0 && parsed.cells != cells) {
      problems.push_back(path + ": does not read back as the table built");
    }
    files.emplace_back(path, text);
  }
  if (!problems.empty()) {
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    std::cerr << problems.size() << " problem(s); nothing written\n";
    return 1;
  }
  for (const auto& [path, text] : files) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
      std::cerr << path << ": cannot be written\n";
      return 1;
    }
  }
  std::cout << files.size() << " level files written\n";
  return 0;
}

}  // namespace
}  // namespace stagegen

int main(int argc, char** argv) { return stagegen::Main(argc, argv); }
