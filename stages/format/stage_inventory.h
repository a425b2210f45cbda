// What every stage table must hold: the cells counted per stage, the cells fixed at their place,
// the stages that play another's table and the stages that end early on the right. One row per
// table, in stage order. stagegen places these cells and checks what it wrote against them; the
// level tests hold the compiled tables to them.
#pragma once

#include <cstdint>
#include <vector>

struct InventoryCount {
  int32_t code;
  int count;
};

// What a goal or a help sign stands on: a stretch of ground at its row + 2, a short platform at
// that row (so the way underneath stays open), or nothing in particular (it may hang in the air).
enum class Stand { None, Ground, Platform };

struct InventoryCell {
  int row;
  int column;
  int32_t code;
  Stand stand = Stand::None;
};

struct StageInventory {
  int32_t stageId;
  int width;                            // 320, or 30 for an arena
  std::vector<InventoryCount> counted;  // codes whose cells may stand anywhere
  std::vector<InventoryCell> fixed;     // cells at their place; their code's count is their number
  int lastColumn = -1;                  // the last column holding anything, or -1 when not fixed
  int32_t sameAs = -1;                  // the stage whose table this one is cell for cell, or -1
  bool caveCeiling = false;             // row 0 is ground strip from end to end
  // Code 50 stands only in this row (-1: anywhere the count allows).
  int inertRow = -1;
};

// Every code the inventory counts; a stage holds exactly its inventory's number of each of them
// (none where its row names none).
const std::vector<int32_t>& InventoryCodes();

// The rows, one per stage table, in stage order (0 to 6, 10, 99, 100 to 120).
extern const StageInventory kStageInventory[];
extern const int kStageInventoryCount;

// The row of a stage, or nullptr.
const StageInventory* FindStageInventory(int32_t stageId);

// How many cells of `code` the stage must hold: its count plus its fixed cells of that code.
int ExpectedCount(const StageInventory& inventory, int32_t code);
