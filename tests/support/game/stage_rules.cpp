// The static level rules over one stage table.
#include "stage_rules.h"

#include <algorithm>
#include <utility>
#include <set>
#include <sstream>

#include "cell_codes.h"

namespace {

constexpr int kRows = 24;
constexpr int kLowestSurfaceRow = 13;  // the lowest row the screen shows whole
constexpr int kHighestSurfaceRow = 6;  // Yome sinks through solid ground above this row
// An actor that falls more than 550 px below the row that drives it falls out of the map and
// dies. Resting on a surface at row F its box lies in row F - 1; with one step of the fastest
// fall (about 15 px, the -55 boss) to spare, it may start at most 17 rows above the surface.
constexpr int kMostRowsAboveLanding = 17;

int32_t At(const StageTable& t, int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= t.width) return 0;
  return t.cells[row * t.width + column];
}

// Solid cells that nothing in play breaks.
bool FirmSolid(int32_t code) { return code >= 1 && code <= 4; }

bool EnemyCell(int32_t code) {
  return (code >= 6 && code <= 10) || (code >= 55 && code <= 63) || code == 69 || code == 999;
}
bool BreakableCell(int32_t code) { return code >= 70 && code <= 73; }
bool WaveCell(int32_t code) { return (code >= 80 && code <= 89) || code == 91 || code == 92 || code == 888; }
// Kinds whose floor probes lie one column left and right of their cell.
bool WidePadKind(int32_t code) { return (code >= 55 && code <= 63) || code == 69; }

// Cells that take enemy indices in the walk of the actor cells, after the boss spawn cells.
bool SecondWalkEnemyIndex(int32_t code) {
  return EnemyCell(code) || WaveCell(code) || code == -55 || code == -6 || code == -7 || code == -10;
}

int EnemyIndexCost(int32_t code) {
  if (EnemyCell(code) || code == 900 || code == 901 || code == 911 || code == -55 || code == -6 || code == -7) return 1;
  if (WaveCell(code)) return 6;
  if (code == 910 || code == -10) return 15;
  return 0;
}

bool FreeCode(int32_t code) {
  if (code >= -2 && code <= 4) return true;  // empty, soft and hard blocks, solid terrain
  if (code == 11 || code == 12 || code == 90) return true;
  if (code >= 30 && code <= 39) return true;
  if ((code >= 400 && code <= 403) || (code >= 410 && code <= 412)) return true;
  if (code == 430 || code == 450 || code == 451 || code == 452 || (code >= 454 && code <= 457) || code == 460)
    return true;
  return false;
}

// The first row from `from` down to the bottom whose cell in `column` holds a floor, or -1.
int FirstStandable(const StageTable& t, int column, int from, int to = kRows - 1) {
  for (int row = std::max(from, 0); row <= to; ++row) {
    if (IsStandableCode(At(t, row, column))) return row;
  }
  return -1;
}

// A column without a floor on screen, where a player falls.
bool PitColumn(const StageTable& t, int column) {
  return FirstStandable(t, column, kHighestSurfaceRow, kLowestSurfaceRow) < 0;
}

std::vector<int> ColumnsOf(const StageTable& t, int32_t code) {
  std::set<int> columns;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t.width; ++column) {
      if (At(t, row, column) == code) columns.insert(column);
    }
  }
  return {columns.begin(), columns.end()};
}

class Checker {
 public:
  Checker(StageRule rule, const StageTable& t, const StageInventory& inv) : rule_(rule), t_(t), inv_(inv) {}

  std::vector<RuleViolation> Run();

 private:
  std::ostringstream& Fault(int row, int column) {
    pending_.push_back({t_.stageId, row, column, RuleInfo(rule_).id + std::string(" ") + RuleInfo(rule_).name, ""});
    text_.emplace_back();
    return text_.back();
  }

  void CodeAlphabet();
  void ExactCounts();
  void FixedCells();
  void LastColumn();
  void ArenaFrame();
  void FallingBombRows();
  void BindingOrder();
  void SoloBossSpawn();
  void IndexBudget();
  void HealSpawnerRow();
  void InertAndJoint();
  void CaveCeiling();
  void DropZone(int first, int last, bool wholeStage, const char* what);
  void StartZone();
  void RestartZones();
  void SealedLeftEnd();
  void SealedRightEnd();
  void BossArena();
  void BossLands(int row, int column, int runRow, std::vector<int> probes, const char* boss);
  void SurfaceRows();
  void OpenPits();
  void ActorsLand();
  void Lands(int row, int column, int32_t code, const std::vector<int>& probes);
  void GoalsOnSurfaces();

  // The column where the reachable part of the stage ends on the right: the stage's last column,
  // the right wall of its boss arena, or the map's last column.
  int RightEnd() const;
  bool Arena() const { return t_.width == 30; }
  bool HasGate() const { return !ColumnsOf(t_, 550).empty(); }
  // The floor row of the arena of the gate in column `gate`: the first solid ground in rows 6 to
  // 13 under the middle of the frozen view (platforms above it do not count), or -1.
  int ArenaFloor(int gate) const;
  // The right wall of the arena of the gate in column `gate` for a floor at `floor`, or -1.
  int ArenaRightWall(int gate, int floor) const;

  StageRule rule_;
  const StageTable& t_;
  const StageInventory& inv_;
  std::vector<RuleViolation> pending_;
  std::vector<std::ostringstream> text_;
};

std::vector<RuleViolation> Checker::Run() {
  using Check = void (Checker::*)();
  static const std::pair<StageRule, Check> kChecks[] = {
      {StageRule::CodeAlphabet, &Checker::CodeAlphabet},     {StageRule::ExactCounts, &Checker::ExactCounts},
      {StageRule::FixedCells, &Checker::FixedCells},         {StageRule::LastColumn, &Checker::LastColumn},
      {StageRule::ArenaFrame, &Checker::ArenaFrame},         {StageRule::FallingBombRows, &Checker::FallingBombRows},
      {StageRule::BindingOrder, &Checker::BindingOrder},     {StageRule::SoloBossSpawn, &Checker::SoloBossSpawn},
      {StageRule::IndexBudget, &Checker::IndexBudget},       {StageRule::HealSpawnerRow, &Checker::HealSpawnerRow},
      {StageRule::InertAndJoint, &Checker::InertAndJoint},   {StageRule::CaveCeiling, &Checker::CaveCeiling},
      {StageRule::StartZone, &Checker::StartZone},           {StageRule::RestartZones, &Checker::RestartZones},
      {StageRule::SealedLeftEnd, &Checker::SealedLeftEnd},   {StageRule::SealedRightEnd, &Checker::SealedRightEnd},
      {StageRule::BossArena, &Checker::BossArena},           {StageRule::SurfaceRows, &Checker::SurfaceRows},
      {StageRule::OpenPits, &Checker::OpenPits},             {StageRule::ActorsLand, &Checker::ActorsLand},
      {StageRule::GoalsOnSurfaces, &Checker::GoalsOnSurfaces},
  };
  for (const auto& [rule, check] : kChecks) {
    if (rule == rule_) (this->*check)();
  }
  for (size_t i = 0; i < pending_.size(); ++i) pending_[i].message = text_[i].str();
  return pending_;
}

void Checker::CodeAlphabet() {
  const std::vector<int32_t>& inventory = InventoryCodes();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      int32_t code = At(t_, row, column);
      if (!FreeCode(code) && std::find(inventory.begin(), inventory.end(), code) == inventory.end()) {
        Fault(row, column) << "code " << code << " is neither terrain, decoration nor a code of the inventory";
      }
    }
  }
}

void Checker::ExactCounts() {
  for (int32_t code : InventoryCodes()) {
    int count = 0;
    int firstRow = -1;
    int firstColumn = -1;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < t_.width; ++column) {
        if (At(t_, row, column) != code) continue;
        if (count++ == 0) {
          firstRow = row;
          firstColumn = column;
        }
      }
    }
    int expected = ExpectedCount(inv_, code);
    if (count != expected) {
      Fault(-1, -1) << "holds " << count << " cells of code " << code << ", the inventory " << expected
                    << (count > 0
                            ? " (the first at (" + std::to_string(firstRow) + ", " + std::to_string(firstColumn) + "))"
                            : std::string());
    }
  }
}

void Checker::FixedCells() {
  for (const InventoryCell& cell : inv_.fixed) {
    int32_t code = At(t_, cell.row, cell.column);
    if (cell.column >= t_.width || code != cell.code) {
      Fault(cell.row, cell.column) << "holds " << code << ", the inventory places " << cell.code << " here";
    }
  }
}

void Checker::LastColumn() {
  if (inv_.lastColumn < 0) return;
  int last = -1;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      if (At(t_, row, column) == 0) continue;
      if (column > inv_.lastColumn) {
        Fault(row, column) << "holds " << At(t_, row, column) << " right of the last column " << inv_.lastColumn;
      }
      last = std::max(last, column);
    }
  }
  if (last < inv_.lastColumn) {
    Fault(-1, inv_.lastColumn) << "the last column holding anything is " << last << ", not " << inv_.lastColumn;
  }
}

void Checker::ArenaFrame() {
  if (!Arena()) return;
  for (int row = 0; row <= 12; ++row) {
    for (int column : {0, 29}) {
      if (!FirmSolid(At(t_, row, column))) {
        Fault(row, column) << "the arena wall holds " << At(t_, row, column) << ", not an unbreakable solid";
      }
    }
  }
  for (int column = 0; column < 30; ++column) {
    if (At(t_, 13, column) != 3) Fault(13, column) << "the arena floor holds " << At(t_, 13, column) << ", not 3";
  }
}

void Checker::FallingBombRows() {
  for (int row = 2; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      if (At(t_, row, column) == 73) Fault(row, column) << "a falling bomb outside rows 0 and 1";
    }
  }
}

void Checker::BindingOrder() {
  int firstSpawn = -1;
  for (int i = 0; i < kRows * t_.width; ++i) {
    if (t_.cells[i] == 901 || t_.cells[i] == 910) {
      firstSpawn = i;
      break;
    }
  }
  if (firstSpawn < 0) return;
  for (int i = firstSpawn + 1; i < kRows * t_.width; ++i) {
    if (SecondWalkEnemyIndex(t_.cells[i])) {
      Fault(i / t_.width, i % t_.width) << "code " << t_.cells[i] << " takes an enemy index after the boss spawn cell "
                                        << t_.cells[firstSpawn] << " at (" << firstSpawn / t_.width << ", "
                                        << firstSpawn % t_.width << "): its binding moves when the boss appears";
    }
  }
}

void Checker::SoloBossSpawn() {
  if (!HasGate()) return;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      if (At(t_, row, column) == 900) Fault(row, column) << "a 900 spawn cell in a table with a boss gate";
    }
  }
}

void Checker::IndexBudget() {
  int enemies = 0;
  int breakables = 0;
  for (int i = 0; i < kRows * t_.width; ++i) {
    enemies += EnemyIndexCost(t_.cells[i]);
    breakables += BreakableCell(t_.cells[i]) ? 1 : 0;
  }
  if (enemies > 399) Fault(-1, -1) << "takes " << enemies << " enemy indices a frame, more than the 399 records";
  if (breakables > 399)
    Fault(-1, -1) << "takes " << breakables << " breakable indices a frame, more than the 399 records";
}

void Checker::HealSpawnerRow() {
  for (int column = 0; column < t_.width; ++column) {
    if (At(t_, kRows - 1, column) == 928)
      Fault(kRows - 1, column) << "a heal spawner in the bottom row has no cell below";
  }
}

void Checker::InertAndJoint() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      int32_t code = At(t_, row, column);
      if (code == 50 && inv_.inertRow >= 0 && row != inv_.inertRow) {
        Fault(row, column) << "code 50 outside row " << inv_.inertRow;
      }
      if (code == 22) {
        bool placed = std::any_of(inv_.fixed.begin(), inv_.fixed.end(), [&](const InventoryCell& cell) {
          return cell.code == 22 && cell.row == row && cell.column == column;
        });
        if (!placed) Fault(row, column) << "a platform joint where the inventory places none";
      }
    }
  }
}

void Checker::CaveCeiling() {
  if (!inv_.caveCeiling) return;
  for (int column = 0; column < t_.width; ++column) {
    if (At(t_, 0, column) != 4) Fault(0, column) << "the cave ceiling holds " << At(t_, 0, column) << ", not 4";
  }
}

// Players drop from a sprite top at y 160: Apil's body spans rows 5 to 8, Yome's 8 to 11. Each
// column under them needs clear air from row 5 down to a floor in rows 11 to 13 (a higher floor
// holds Yome inside the ground). On the long stages nothing may wait for them there: no pit within
// four columns, no enemy or breakable within six columns left and nine right of the zone.
void Checker::DropZone(int first, int last, bool wholeStage, const char* what) {
  for (int column = first; column <= last && column < t_.width; ++column) {
    int floor = FirstStandable(t_, column, 5);
    if (floor < 11 || floor > kLowestSurfaceRow) {
      Fault(floor < 0 ? -1 : floor, column)
          << what << ": the first floor below row 5 is "
          << (floor < 0 ? std::string("missing") : "in row " + std::to_string(floor)) << ", not in rows 11 to 13";
    }
  }
  if (!wholeStage) return;
  for (int column = std::max(first - 4, 1); column <= last + 4 && column < t_.width; ++column) {
    if (PitColumn(t_, column)) Fault(-1, column) << what << ": a pit within four columns of where the players drop";
  }
  for (int column = std::max(first - 6, 0); column <= last + 9 && column < t_.width; ++column) {
    for (int row = 0; row < kRows; ++row) {
      int32_t code = At(t_, row, column);
      if (EnemyCell(code) || BreakableCell(code))
        Fault(row, column) << what << ": code " << code << " beside where the players drop";
    }
  }
}

void Checker::StartZone() {
  // SURVIVAL and the ARCADE arena place the players by fixed x; everywhere else 350 px right of
  // the checkpoint, 0 at a fresh stage.
  if (t_.stageId == 6 || t_.stageId == 99) {
    DropZone(14, 16, false, "start");
  } else {
    DropZone(18, 21, !Arena(), "start");
  }
}

void Checker::RestartZones() {
  if (Arena()) return;
  for (int column : ColumnsOf(t_, 1111)) {
    DropZone(column + 18, column + 21, true,
             ("restart after the checkpoint in column " + std::to_string(column)).c_str());
  }
}

void Checker::SealedLeftEnd() {
  if (Arena()) return;
  // The floor that players walk on beside the wall (a cave ceiling in row 0 is none).
  int floor = FirstStandable(t_, 1, kHighestSurfaceRow, kLowestSurfaceRow);
  if (floor < 0) floor = kLowestSurfaceRow;
  for (int row = 0; row <= floor; ++row) {
    if (!FirmSolid(At(t_, row, 0)))
      Fault(row, 0) << "the left end is open: " << At(t_, row, 0) << " above the floor of row " << floor;
  }
}

int Checker::ArenaFloor(int gate) const {
  for (int row = kHighestSurfaceRow; row <= kLowestSurfaceRow; ++row) {
    if (IsSolidCode(At(t_, row, gate - 20))) return row;
  }
  return -1;
}

int Checker::ArenaRightWall(int gate, int floor) const {
  for (int column = gate - 12; column <= gate - 7; ++column) {
    bool wall = floor > 0;
    for (int row = 0; row < floor && wall; ++row) wall = FirmSolid(At(t_, row, column));
    if (wall) return column;
  }
  return -1;
}

int Checker::RightEnd() const {
  if (inv_.lastColumn >= 0) return inv_.lastColumn;
  std::vector<int> gates = ColumnsOf(t_, 550);
  if (!gates.empty()) {
    int wall = ArenaRightWall(gates.front(), ArenaFloor(gates.front()));
    return wall >= 0 ? wall : gates.front() - 9;
  }
  return t_.width - 1;
}

void Checker::SealedRightEnd() {
  // The arenas have their frame; a boss arena's right wall is the boss arena's rule.
  if (Arena() || (inv_.lastColumn < 0 && HasGate())) return;
  int end = RightEnd();
  int floor = FirstStandable(t_, end - 1, kHighestSurfaceRow, kLowestSurfaceRow);
  if (floor < 0) floor = kLowestSurfaceRow;
  for (int row = 0; row <= floor; ++row) {
    if (!FirmSolid(At(t_, row, end))) {
      Fault(row, end) << "the right end is open: " << At(t_, row, end) << " above the floor of row " << floor;
    }
  }
}

// A boss that runs `runRow` in the probe columns falls from there to the first floor below; it
// must meet one on screen before it falls out, or its death by falling clears the stage.
void Checker::BossLands(int row, int column, int runRow, std::vector<int> probes, const char* boss) {
  if (runRow >= 0 && IsSolidCode(At(t_, runRow, column))) {
    Fault(row, column) << boss << " runs in row " << runRow << ", inside the ground";
    return;
  }
  int landing = -1;
  for (int probe : probes) {
    int floor = FirstStandable(t_, probe, runRow + 1);
    if (floor >= 0 && (landing < 0 || floor < landing)) landing = floor;
  }
  if (landing < 0 || landing > kLowestSurfaceRow) {
    Fault(row, column) << boss << " runs in row " << runRow << " and finds no floor on screen below it";
  } else if (landing - runRow > kMostRowsAboveLanding) {
    Fault(row, column) << boss << " runs in row " << runRow << ", " << (landing - 1 - runRow) * 32
                       << " px above its resting place on the floor of row " << landing
                       << ": it falls out of the map and its death clears the stage";
  }
}

void Checker::BossArena() {
  for (int gate : ColumnsOf(t_, 550)) {
    int middle = gate - 20;
    int floor = ArenaFloor(gate);
    if (floor < 0) {
      Fault(-1, middle) << "no floor in rows 6 to 13 under the middle of the arena of the gate in column " << gate;
      continue;
    }
    int right = ArenaRightWall(gate, floor);
    if (right < 0) Fault(-1, gate - 9) << "no unbreakable wall from row 0 to the floor near column " << gate - 9;
    int left = -1;
    for (int column = gate - 28; column >= gate - 34 && left < 0; --column) {
      bool wall = true;
      for (int row = 0; row < floor && wall; ++row) {
        int32_t code = At(t_, row, column);
        wall = code == 90 || FirmSolid(code);
      }
      if (wall) left = column;
    }
    if (left < 0) Fault(-1, gate - 30) << "no boss wall from row 0 to the floor near column " << gate - 30;
    int from = left >= 0 ? left + 1 : gate - 29;
    int to = right >= 0 ? right - 1 : gate - 10;
    for (int column = from; column <= to; ++column) {
      if (!FirmSolid(At(t_, floor, column)) || IsSolidCode(At(t_, floor - 1, column))) {
        Fault(floor, column) << "the arena floor is not flat unbreakable ground in row " << floor << " here ("
                             << At(t_, floor - 1, column) << " over " << At(t_, floor, column) << ")";
      }
    }
  }
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      switch (At(t_, row, column)) {
        case -55:
          BossLands(row, column, row - 13, {column - 1, column + 1}, "the -55 boss");
          break;
        case -6:
          BossLands(row, column, row - 15, {column}, "the -6 boss");
          break;
        case 901:
          BossLands(row, column, row, {column - 1, column + 1}, "the -7 boss");
          break;
        case 910:
          BossLands(row, column, row - 13, {column - 1, column, column + 1}, "the final sequence");
          BossLands(row, column, row - 13, {column - 4, column - 2}, "the final sequence's -55 parts");
          break;
        default:
          break;
      }
    }
  }
}

void Checker::SurfaceRows() {
  int end = std::min(RightEnd(), t_.width - 1);
  for (int column = 1; column < end; ++column) {
    for (int row = 1; row < kHighestSurfaceRow; ++row) {
      if (IsStandableCode(At(t_, row, column)) && !IsStandableCode(At(t_, row - 1, column))) {
        Fault(row, column) << "a surface in row " << row << ", above row 6";
      }
    }
    for (int row = kLowestSurfaceRow + 1; row < kRows; ++row) {
      int32_t code = At(t_, row, column);
      if (IsPlatformCode(code)) Fault(row, column) << "a platform below the screen";
      if (IsSolidCode(code) && !IsSolidCode(At(t_, row - 1, column))) {
        Fault(row, column) << "solid ground below the screen that is no fill under a surface";
      }
    }
  }
}

void Checker::OpenPits() {
  int end = std::min(RightEnd(), t_.width - 1);
  for (int column = 1; column < end; ++column) {
    if (!PitColumn(t_, column)) continue;
    for (int row = kLowestSurfaceRow + 1; row < kRows; ++row) {
      if (IsStandableCode(At(t_, row, column))) Fault(row, column) << "the pit catches a falling player below the screen";
    }
    int floor = -1;
    for (int side = 1; side < t_.width && floor < 0; ++side) {
      for (int neighbour : {column - side, column + side}) {
        if (floor < 0 && neighbour > 0 && neighbour < end && !PitColumn(t_, neighbour)) {
          floor = FirstStandable(t_, neighbour, kHighestSurfaceRow, kLowestSurfaceRow);
        }
      }
    }
    if (floor >= 0 && At(t_, floor, column) != 0) {
      Fault(floor, column) << "the pit holds " << At(t_, floor, column)
                           << " in the floor's row, which walkers take for ground";
    }
  }
}

void Checker::ActorsLand() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      int32_t code = At(t_, row, column);
      if (code == 63) {
        // It leaps from 200 px left and 480 px below its cell up to about row + 9 and lands on
        // the first floor it meets there.
        if (row > 2) Fault(row, column) << "the leaper 63 outside rows 0 to 2";
        for (int probe : {column - 7, column - 6}) {
          int floor = FirstStandable(t_, probe, row + 1, kLowestSurfaceRow);
          if (floor < row + 9) {
            Fault(row, column) << "the leaper 63 finds "
                               << (floor < 0 ? std::string("no floor") : "a floor in row " + std::to_string(floor))
                               << " in column " << probe << ", not in rows " << row + 9 << " to 13";
          }
        }
      } else if (code == 73) {
        // It falls drifting left, about four columns down to the floor, and blasts where it lands.
        for (int probe = column - 4; probe <= column; ++probe) {
          int floor = FirstStandable(t_, probe, row + 1, kLowestSurfaceRow);
          if (floor < 0) {
            Fault(row, column) << "the falling bomb's path meets no floor on screen in column " << probe;
          } else if (At(t_, floor, probe) == -1 || At(t_, floor, probe) == -2) {
            Fault(row, column) << "the falling bomb lands on breakable ground at (" << floor << ", " << probe << ")";
          }
        }
      } else if ((EnemyCell(code) && code != 999) || (code >= 70 && code <= 72) || code == 911) {
        // The boss minions (911) are enemies of kind 1 at their own cell.
        Lands(row, column, code,
              WidePadKind(code) ? std::vector<int>{column - 1, column + 1} : std::vector<int>{column});
      } else if (code == 888) {
        // A wave cell's records take every kind in turn, narrow and wide.
        Lands(row, column, code, {column});
        Lands(row, column, code, {column - 1, column + 1});
      }
    }
  }
}

// An actor driven from (row, column) falls from its cell until one of its floor probes meets a floor.
void Checker::Lands(int row, int column, int32_t code, const std::vector<int>& probes) {
  int landing = -1;
  for (int probe : probes) {
    int floor = FirstStandable(t_, probe, row + 1);
    if (floor >= 0 && (landing < 0 || floor < landing)) landing = floor;
  }
  if (landing < 0 || landing > kLowestSurfaceRow) {
    Fault(row, column) << "code " << code << " finds no floor on screen below it";
  } else if (landing - row > kMostRowsAboveLanding) {
    Fault(row, column) << "code " << code << " falls " << landing - row << " rows and out of the map";
  }
}

void Checker::GoalsOnSurfaces() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < t_.width; ++column) {
      int32_t code = At(t_, row, column);
      if (code != 99 && !(code >= 501 && code <= 506)) continue;
      // A help sign is read by a body standing under it: both characters' bodies still reach its
      // probes from a floor three rows below, so a sign may hang one row above its stand.
      const bool sign = code != 99;
      for (int part : {column, column + 1}) {
        const bool floorBelow = IsStandableCode(At(t_, row + 2, part)) ||
                                (sign && !IsSolidCode(At(t_, row + 2, part)) && IsStandableCode(At(t_, row + 3, part)));
        if (!floorBelow) {
          Fault(row, column) << "code " << code << " has no floor two rows below it, at (" << row + 2 << ", " << part
                             << ")";
        }
        if (IsSolidCode(At(t_, row + 1, part)) || (part != column && IsSolidCode(At(t_, row, part)))) {
          Fault(row, column) << "code " << code << "'s picture overlaps the ground in column " << part;
        }
      }
    }
  }
}

}  // namespace

const std::vector<StageRuleInfo>& AllStageRules() {
  static const std::vector<StageRuleInfo> rules = {
      {StageRule::CodeAlphabet, "S2", "CodeAlphabet"},
      {StageRule::ExactCounts, "S3", "ExactCounts"},
      {StageRule::FixedCells, "S4", "FixedCells"},
      {StageRule::LastColumn, "S6", "LastColumn"},
      {StageRule::ArenaFrame, "S7", "ArenaFrame"},
      {StageRule::FallingBombRows, "S8", "FallingBombRows"},
      {StageRule::BindingOrder, "S9", "BindingOrder"},
      {StageRule::SoloBossSpawn, "S10", "SoloBossSpawn"},
      {StageRule::IndexBudget, "S11", "IndexBudget"},
      {StageRule::HealSpawnerRow, "S12", "HealSpawnerRow"},
      {StageRule::InertAndJoint, "S13", "InertAndJoint"},
      {StageRule::CaveCeiling, "S14", "CaveCeiling"},
      {StageRule::StartZone, "D1", "StartZone"},
      {StageRule::RestartZones, "D2", "RestartZones"},
      {StageRule::SealedLeftEnd, "D3", "SealedLeftEnd"},
      {StageRule::SealedRightEnd, "D4", "SealedRightEnd"},
      {StageRule::BossArena, "D5", "BossArena"},
      {StageRule::SurfaceRows, "D6", "SurfaceRows"},
      {StageRule::OpenPits, "D7", "OpenPits"},
      {StageRule::ActorsLand, "D8", "ActorsLand"},
      {StageRule::GoalsOnSurfaces, "D11", "GoalsOnSurfaces"},
  };
  return rules;
}

const StageRuleInfo& RuleInfo(StageRule rule) {
  for (const StageRuleInfo& info : AllStageRules()) {
    if (info.rule == rule) return info;
  }
  return AllStageRules().front();
}

std::string RuleViolation::ToString() const {
  std::ostringstream out;
  out << "stage " << stageId;
  if (row >= 0 && column >= 0) {
    out << ", cell (" << row << ", " << column << ")";
  } else if (column >= 0) {
    out << ", column " << column;
  }
  out << ", " << rule << ": " << message;
  return out.str();
}

std::vector<RuleViolation> CheckStageRule(StageRule rule, const StageTable& table, const StageInventory& inventory) {
  return Checker(rule, table, inventory).Run();
}

std::string DescribeViolations(const std::vector<RuleViolation>& violations, size_t limit) {
  std::ostringstream out;
  for (size_t i = 0; i < violations.size() && i < limit; ++i) out << violations[i].ToString() << "\n";
  if (violations.size() > limit) out << "... and " << violations.size() - limit << " more\n";
  return out.str();
}
