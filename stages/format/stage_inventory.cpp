// The inventory of the stage tables, row by row in stage order. Enemy cells are counted by their
// code, which is their kind; breakables by theirs (70 to 73).
#include "stage_inventory.h"

#include "cell_codes.h"

namespace {

// Short names for the Stand values in the fixed-cell lists below.
constexpr Stand kGround = Stand::Ground;
constexpr Stand kPlatform = Stand::Platform;

// Stages 114 and 115 repeat their gate, checkpoint and boss cells down one column, in eight rows.
std::vector<InventoryCell> InEightRows(int column, int32_t code, std::vector<InventoryCell> cells = {}) {
  // Appends one cell of `code` at `column` for each listed row and returns the list, so calls
  // nest: InEightRows(310, a, InEightRows(229, b)) gives 16 cells, the column-229 ones first.
  for (int row : {2, 3, 6, 9, 12, 15, 20, 23}) cells.push_back({row, column, code});
  return cells;
}

// The rows of `a`, then those of `b`.
template <typename Row>
std::vector<Row> Join(std::vector<Row> a, const std::vector<Row>& b) {
  // `a` is taken by value, so the caller's shared list is not changed when per-stage rows are
  // added to it.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared rows of the stages that hold another stage's cells.
const std::vector<InventoryCount> kStage2Counts = {{6, 13}, {7, 5},  {8, 2},  {10, 2}, {58, 1},         {59, 1},
                                                   {62, 3}, {63, 1}, {72, 4}, {CellSpOrb, 183}, {CellBigHeal, 4}};
// Fixed cells of stages 2 and 106, which also share kStage2Counts and both set caveCeiling.
const std::vector<InventoryCell> kStage2Cells = {
    {23, 310, CellBossGate}, {23, 79, CellCheckpoint}, {23, 229, CellCheckpoint}, {23, 297, CellBossMinus55}};
// Shared by stages 4 and 105; both rows set inertRow to 11, and 105 names 4 as the stage whose
// table it is.
const std::vector<InventoryCount> kStage4Counts = {{8, 9},  {9, 1},   {10, 5},  {56, 1},         {57, 7},
                                                   {61, 9}, {62, 7},  {70, 12}, {71, 13},        {CellSpOrb, 161},
                                                   {CellBigHeal, 3},  {50, 7}};
const std::vector<InventoryCell> kStage4Cells = {
    {23, 314, CellBossGate}, {23, 222, CellCheckpoint}, {23, 299, CellBossMinus6}};
const std::vector<InventoryCount> kStage5Counts = {{10, 3},  {58, 25},        {59, 19},       {60, 15},
                                                   {62, 16}, {CellSpOrb, 16}, {CellBigHeal, 1}};
// Shared by stages 5 and 107; 107 names 5 in its sameAs.
const std::vector<InventoryCell> kStage5Cells = {{6, 310, CellGoal, kGround}, {23, 182, CellCheckpoint}};
const std::vector<InventoryCount> kStage10Enemies = {{6, 10}, {7, 13}, {8, 5},   {9, 1},  {55, 2}, {56, 6},
                                                     {57, 4}, {58, 9}, {59, 12}, {60, 8}, {61, 2}, {62, 7}};
// Used by stages 10 and 118, which share kStage10Enemies but add different counts of code 73: 14
// and 22.
const std::vector<InventoryCell> kStage10Cells = {
    {23, 310, CellBossGate}, {23, 262, CellCheckpoint}, {11, 298, CellFinalBossSpawn}};
// The arenas' boss, kind 69, in the top row of column 15.
const std::vector<InventoryCell> kArenaBoss = {{0, 15, 69}};

}  // namespace

// Values fill the fields in StageInventory's order, so trailing numbers are lastColumn, sameAs,
// caveCeiling and inertRow. {100, 320, ..., 158} fixes the last column at 158, and {4, ..., -1,
// -1, false, 11} sets only inertRow. Omitted fields keep their defaults.
const StageInventory kStageInventory[] = {
    {0, 320, {{6, 16}, {63, 1}, {70, 3}, {71, 1}, {72, 1}, {CellSpOrb, 27}, {CellBigHeal, 3}},
     {{5, 314, CellGoal, kGround},
      {8, 3, CellGoal, kPlatform},
      {10, 159, CellGoal, kGround},
      {5, 167, CellBossSpawnMinus6},
      {10, 20, CellHelpSign},
      {10, 32, CellHelpSign + 1, kPlatform},
      {10, 48, CellHelpSign + 2, kPlatform},
      {7, 67, CellHelpSign + 3, kPlatform},
      {10, 87, CellHelpSign + 4, kGround},
      {10, 104, CellHelpSign + 5, kGround}}},
    {1, 320, {{6, 26}, {63, 1}, {70, 2}, {72, 1}, {73, 7}, {CellSpOrb, 81}, {CellBigHeal, 3}},
     {{23, 310, CellBossGate},
      {23, 209, CellCheckpoint},
      {5, 290, CellBossSpawnMinus7},
      {6, 286, CellBossMinion},
      {6, 294, CellBossMinion}}},
    {2, 320, kStage2Counts, kStage2Cells, -1, -1, true},
    {3, 320, {{6, 7}, {7, 9}, {73, 8}, {CellSpOrb, 46}}, {{9, 220, CellGoal, kGround}, {23, 150, CellCheckpoint}}},
    {4, 320, kStage4Counts, kStage4Cells, -1, -1, false, 11},
    {5, 320, kStage5Counts, kStage5Cells},
    {6, 30, {{CellSpOrb, 22}}, kArenaBoss},
    {10, 320, Join(kStage10Enemies, {{73, 14}, {CellSpOrb, 28}}), kStage10Cells},
    {99, 30, {},
     {{3, 9, CellWaveReserve}, {3, 14, CellWaveReserve}, {3, 16, CellWaveReserve}, {3, 21, CellWaveReserve},
      {8, 4, CellWaveReserve}, {8, 26, CellWaveReserve}, {10, 15, CellWaveReserve}, {8, 15, CellHealSpawner}}},
    {100, 320, {{6, 17}, {7, 3}, {56, 36}}, {{8, 154, CellGoal, kGround}}, 158},
    {101, 320, {{6, 3}, {7, 2}, {10, 6}, {55, 5}, {57, 9}, {59, 9}, {61, 2}, {62, 7}},
     {{8, 124, CellGoal, kGround}}, 144},
    {102, 320, {{6, 1}, {9, 4}, {62, 24}}, {{5, 118, CellGoal, kGround}}, 144},
    {103, 320, {{6, 1}, {10, 7}, {58, 34}, {59, 5}}, {{7, 125, CellGoal, kGround}}, 144},
    {104, 320, {{6, 7}, {8, 8}, {58, 17}, {60, 9}, {62, 6}}, {{8, 163, CellGoal, kGround}}, 165},
    {105, 320, kStage4Counts, kStage4Cells, -1, 4, false, 11},
    {106, 320, kStage2Counts, kStage2Cells, -1, -1, true},
    {107, 320, kStage5Counts, kStage5Cells, -1, 5},
    {108, 30, {{57, 10}, {58, 10}, {CellSpOrb, 22}}, kArenaBoss},
    {109, 320,
     {{6, 9}, {8, 14}, {10, 28}, {55, 5}, {56, 4}, {62, 9}, {70, 20}, {71, 26}, {CellSpOrb, 197}, {CellBigHeal, 8}},
     {{5, 313, CellGoal, kGround}}, -1, -1, true},
    {110, 320,
     {{6, 23}, {56, 1}, {63, 2}, {70, 14}, {71, 17}, {CellSpOrb, 152}, {CellSmallHeal, 54}, {CellBigHeal, 6}},
     {{5, 314, CellGoal, kGround}, {12, 40, CellPlatformJoint}}},
    {111, 320, {{6, 11}, {7, 1}, {CellSpOrb, 134}}, {{8, 201, CellGoal, kGround}}, 218},
    {112, 320, {{6, 1}, {9, 23}}, {{9, 112, CellGoal, kGround}}, 144},
    {113, 320, {{6, 7}, {7, 9}, {56, 6}, {73, 28}, {CellSpOrb, 2}},
     {{9, 315, CellGoal, kGround}, {23, 150, CellCheckpoint}}},
    {114, 320, {{60, 25}},
     Join({{8, 185, CellGoal, kPlatform}},
          InEightRows(310, CellBossGate, InEightRows(229, CellCheckpoint, InEightRows(297, CellBossMinus55))))},
    {115, 320, {{8, 17}, {10, 9}, {56, 24}, {57, 22}, {58, 13}, {60, 23}, {61, 7}, {62, 10}},
     Join({{8, 278, CellGoal, kPlatform}}, InEightRows(310, CellBossGate, InEightRows(297, CellBossMinus55)))},
    {116, 320, {{6, 8}, {57, 6}, {61, 7}, {62, 23}}, {{9, 120, CellGoal, kGround}}, 144},
    {117, 320, {{6, 1}, {72, 1}, {73, 27}}, {{9, 153, CellGoal, kGround}}, 156},
    {118, 320, Join(kStage10Enemies, {{73, 22}, {CellSpOrb, 28}}), kStage10Cells},
    {119, 320, {{6, 1}, {9, 42}, {62, 9}}, {{7, 192, CellGoal, kGround}}, 195},
    {120, 30, {{CellSpOrb, 22}}, kArenaBoss},
};
// Derived from the array itself, so it always matches the rows; the assert pins the count at 30
// (nine stages below 100, plus 100 to 120).
const int kStageInventoryCount = static_cast<int>(sizeof(kStageInventory) / sizeof(kStageInventory[0]));
static_assert(sizeof(kStageInventory) / sizeof(kStageInventory[0]) == 30, "one row per stage table");

// Built once on first use; every code here is checked in every stage, and a code with no entry in
// a stage's row is expected zero times.
const std::vector<int32_t>& InventoryCodes() {
  static const std::vector<int32_t> codes = {5,  6,  7,  8,  9,  10, 22, 40, 41, 50,  55,  56,  57,  58,  59,  60,
                                             61, 62, 63, 69, 70, 71, 72, 73, 99, 501, 502, 503, 504, 505, 506, 550,
                                             888, 900, 901, 910, 911, 928, 1111, -6, -55};
  return codes;
}

// Linear scan; returns the first row with that id, or nullptr when the id has no table.
const StageInventory* FindStageInventory(int32_t stageId) {
  for (const StageInventory& row : kStageInventory) {
    if (row.stageId == stageId) return &row;
  }
  return nullptr;
}

// Every counted entry of the code adds its count, so repeated entries add up, and each fixed cell
// of it adds one: a count of 5 plus two fixed cells gives 7.
int ExpectedCount(const StageInventory& inventory, int32_t code) {
  int count = 0;
  for (const InventoryCount& counted : inventory.counted) {
    if (counted.code == code) count += counted.count;
  }
  for (const InventoryCell& cell : inventory.fixed) {
    if (cell.code == code) ++count;
  }
  return count;
}
