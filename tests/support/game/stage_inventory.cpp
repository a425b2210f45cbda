// The inventory of the stage tables, row by row in stage order.
#include "stage_inventory.h"

namespace {

// Stages 114 and 115 repeat their gate, checkpoint and boss cells down one column, in eight rows.
std::vector<InventoryCell> InEightRows(int column, int32_t code, std::vector<InventoryCell> cells = {}) {
  // Appends one cell per listed row at `column` with `code` and returns the list. The default
  // argument lets calls nest: InEightRows(310, 550, InEightRows(229, 1111, InEightRows(297, -55)))
  // returns 24 cells, the eight -55 cells first, then the eight 1111 cells, then the eight 550
  // cells, because the innermost call runs first.
  for (int row : {2, 3, 6, 9, 12, 15, 20, 23}) cells.push_back({row, column, code});
  return cells;
}

// Returns `a` with all of `b`'s cells after its own. It is used to put a stage's goal cell ahead
// of its InEightRows block.
std::vector<InventoryCell> Join(std::vector<InventoryCell> a, const std::vector<InventoryCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared rows of the stages that hold another stage's cells.
const std::vector<InventoryCount> kStage2Counts = {{6, 13}, {7, 5}, {8, 2}, {10, 2}, {58, 1}, {59, 1}, {62, 3},
                                                   {63, 1}, {72, 4}, {5, 183}, {41, 4}};
// Stage 2's cells, as {row, column, code}, are also used by the stage 106 row. Both ExpectedCount
// and the checkpoint starts read the two 1111 cells at columns 79 and 229.
const std::vector<InventoryCell> kStage2Cells = {{23, 310, 550}, {23, 79, 1111}, {23, 229, 1111}, {23, 297, -55}};
// The kStage4 lists are shared by the rows for stages 4 and 105. Those rows differ only in a later
// positional field (-1 against 4).
const std::vector<InventoryCount> kStage4Counts = {{8, 9},   {9, 1},   {10, 5},  {56, 1},   {57, 7}, {61, 9},
                                                   {62, 7},  {70, 12}, {71, 13}, {5, 161}, {41, 3}, {50, 7}};
const std::vector<InventoryCell> kStage4Cells = {{23, 314, 550}, {23, 222, 1111}, {23, 299, -6}};
// The kStage5 lists are shared by the rows for stages 5 and 107.
const std::vector<InventoryCount> kStage5Counts = {{10, 3}, {58, 25}, {59, 19}, {60, 15}, {62, 16}, {5, 16}, {41, 1}};
const std::vector<InventoryCell> kStage5Cells = {{6, 310, 99}, {23, 182, 1111}};
// The stage 10 enemy counts are shared with stage 118. Each of the two rows appends its own 73 and
// 5 counts through With: 14 for stage 10 and 22 for stage 118 on code 73.
const std::vector<InventoryCount> kStage10Enemies = {{6, 10}, {7, 13}, {8, 5},  {9, 1},  {55, 2}, {56, 6},
                                                     {57, 4}, {58, 9}, {59, 12}, {60, 8}, {61, 2}, {62, 7}};
const std::vector<InventoryCell> kStage10Cells = {{23, 310, 550}, {23, 262, 1111}, {11, 298, 910}};
// This single cell at row 0, column 15 is the arena's 69. The rows for stages 6, 108 and 120 all
// use it.
const std::vector<InventoryCell> kArenaBoss = {{0, 15, 69}};

// Appends `more` to `counts`, keeping duplicates. If a code appears in both lists, ExpectedCount
// adds both entries.
std::vector<InventoryCount> With(std::vector<InventoryCount> counts, const std::vector<InventoryCount>& more) {
  counts.insert(counts.end(), more.begin(), more.end());
  return counts;
}

}  // namespace

// Each row starts with its stageId, then gives its counted codes and then its fixed cells, each
// fixed cell as {row, column, code}. Some rows add trailing positional fields. A row that leaves
// them out gets the struct's defaults.
const StageInventory kStageInventory[] = {
    {0, 320, {{6, 16}, {63, 1}, {70, 3}, {71, 1}, {72, 1}, {5, 27}, {41, 3}},
     {{5, 314, 99}, {8, 3, 99}, {10, 159, 99}, {5, 167, 900}, {10, 20, 501}, {10, 32, 502}, {10, 48, 503},
      {7, 67, 504}, {10, 87, 505}, {10, 104, 506}}},
    {1, 320, {{6, 26}, {63, 1}, {70, 2}, {72, 1}, {73, 7}, {5, 81}, {41, 3}},
     {{23, 310, 550}, {23, 209, 1111}, {5, 290, 901}, {6, 286, 911}, {6, 294, 911}}},
    {2, 320, kStage2Counts, kStage2Cells, -1, -1, true},
    {3, 320, {{6, 7}, {7, 9}, {73, 8}, {5, 46}}, {{9, 220, 99}, {23, 150, 1111}}},
    {4, 320, kStage4Counts, kStage4Cells, -1, -1, false, 11},
    {5, 320, kStage5Counts, kStage5Cells},
    {6, 30, {{5, 22}}, kArenaBoss},
    {10, 320, With(kStage10Enemies, {{73, 14}, {5, 28}}), kStage10Cells},
    {99, 30, {},
     {{3, 9, 888}, {3, 14, 888}, {3, 16, 888}, {3, 21, 888}, {8, 4, 888}, {8, 26, 888}, {10, 15, 888},
      {8, 15, 928}}},
    {100, 320, {{6, 17}, {7, 3}, {56, 36}}, {{8, 154, 99}}, 158},
    {101, 320, {{6, 3}, {7, 2}, {10, 6}, {55, 5}, {57, 9}, {59, 9}, {61, 2}, {62, 7}}, {{8, 124, 99}}, 144},
    {102, 320, {{6, 1}, {9, 4}, {62, 24}}, {{5, 118, 99}}, 144},
    {103, 320, {{6, 1}, {10, 7}, {58, 34}, {59, 5}}, {{7, 125, 99}}, 144},
    {104, 320, {{6, 7}, {8, 8}, {58, 17}, {60, 9}, {62, 6}}, {{8, 163, 99}}, 165},
    {105, 320, kStage4Counts, kStage4Cells, -1, 4, false, 11},
    {106, 320, kStage2Counts, kStage2Cells, -1, -1, true},
    {107, 320, kStage5Counts, kStage5Cells, -1, 5},
    {108, 30, {{57, 10}, {58, 10}, {5, 22}}, kArenaBoss},
    {109, 320, {{6, 9}, {8, 14}, {10, 28}, {55, 5}, {56, 4}, {62, 9}, {70, 20}, {71, 26}, {5, 197}, {41, 8}},
     {{5, 313, 99}}, -1, -1, true},
    {110, 320, {{6, 23}, {56, 1}, {63, 2}, {70, 14}, {71, 17}, {5, 152}, {40, 54}, {41, 6}},
     {{5, 314, 99}, {12, 40, 22}}},
    {111, 320, {{6, 11}, {7, 1}, {5, 134}}, {{8, 201, 99}}, 218},
    {112, 320, {{6, 1}, {9, 23}}, {{9, 112, 99}}, 144},
    {113, 320, {{6, 7}, {7, 9}, {56, 6}, {73, 28}, {5, 2}}, {{9, 315, 99}, {23, 150, 1111}}},
    {114, 320, {{60, 25}},
     Join({{8, 185, 99}}, InEightRows(310, 550, InEightRows(229, 1111, InEightRows(297, -55))))},
    {115, 320, {{8, 17}, {10, 9}, {56, 24}, {57, 22}, {58, 13}, {60, 23}, {61, 7}, {62, 10}},
     Join({{8, 278, 99}}, InEightRows(310, 550, InEightRows(297, -55)))},
    {116, 320, {{6, 8}, {57, 6}, {61, 7}, {62, 23}}, {{9, 120, 99}}, 144},
    {117, 320, {{6, 1}, {72, 1}, {73, 27}}, {{9, 153, 99}}, 156},
    {118, 320, With(kStage10Enemies, {{73, 22}, {5, 28}}), kStage10Cells},
    {119, 320, {{6, 1}, {9, 42}, {62, 9}}, {{7, 192, 99}}, 195},
    {120, 30, {{5, 22}}, kArenaBoss},
};
// The count comes from the array itself. The static_assert keeps it at 30, so adding or dropping a
// row stops the build until the assert is changed too.
const int kStageInventoryCount = static_cast<int>(sizeof(kStageInventory) / sizeof(kStageInventory[0]));
static_assert(sizeof(kStageInventory) / sizeof(kStageInventory[0]) == 30, "one row per stage table");

// The list is built once, on the first call, as a function-local static and returned by reference.
// It includes the negative codes -6 and -55 that the fixed cells of stages 4, 105, 114 and 115
// use.
const std::vector<int32_t>& InventoryCodes() {
  static const std::vector<int32_t> codes = {5,  6,  7,  8,  9,  10, 22, 40, 41, 50,  55,  56,  57,  58,  59,  60,
                                             61, 62, 63, 69, 70, 71, 72, 73, 99, 501, 502, 503, 504, 505, 506, 550,
                                             888, 900, 901, 910, 911, 928, 1111, -6, -55};
  return codes;
}

// A linear scan that returns the first row with this id, or nullptr when no row has it.
const StageInventory* FindStageInventory(int32_t stageId) {
  for (const StageInventory& row : kStageInventory) {
    if (row.stageId == stageId) return &row;
  }
  return nullptr;
}

// The count is the sum of every counted entry for the code plus one for each fixed cell holding
// it. It is 0 when the code is absent. For example, stage 114 with code 1111 gives 8, one for each
// InEightRows row, and stage 2 with code 1111 gives 2.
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
