/*
 * Holds the data rows that say what each actor cell code drives, and looks a code up by scanning
 * its table. The enemy, breakable, wave and boss tables each have a find function. A find function
 * returns the row with that code, or null when no row has it. The final boss groups are read in
 * table order and have no lookup.
 */
#include "play/map_enemy_table.h"

#include <iterator>

namespace {

// Scans in table order and returns the first row whose code matches, so a repeated code would hide
// its later rows. Count comes from the array's own length.
template <typename Row, int Count>
const Row* FindRow(const Row (&rows)[Count], int32_t code) {
  for (const Row& row : rows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

const EnemyCellRow kEnemyCellRows[] = {
    {6, EnemyKind1, kStandardWindow, 0, 0},
    {7, EnemyKind2, kStandardWindow, 0, 0},
    {8, EnemyKind3, kStandardWindow, 0, 0},
    {9, EnemyKind4, kStandardWindow, 50, 1},
    {10, EnemyKind5, kStandardWindow, 0, 0},
    {55, EnemyKind55, kStandardWindow, 0, 0},
    {56, EnemyKind56, kStandardWindow, 0, 0},
    {57, EnemyKind57, kStandardWindow, 0, 0},
    {58, EnemyKind58, kStandardWindow, 0, 0},
    {59, EnemyKind59, kStandardWindow, 0, 0},
    {60, EnemyKind60, kStandardWindow, 0, 0},
    {61, EnemyKind61, kStandardWindow, 0, 0},
    {62, EnemyKind62, kStandardWindow, 0, 0},
    {63, EnemyKind63, kWideWindow, 0, 0},
    {69, EnemyKind69, kStandardWindow, 0, 0},
    {999, EnemyKind59, kStandardWindow, 100, 1},
};
// The header's count must match this table, so adding or removing a row means changing
// kEnemyCellRowCount too.
static_assert(std::size(kEnemyCellRows) == kEnemyCellRowCount);

const BreakableCellRow kBreakableCellRows[] = {
    {70, BreakableType1, {300.0f, 940.0f, 100}, -100.0f, false, false, 0, 0, 0, false},
    {71, BreakableType2, {300.0f, 940.0f, 100}, -100.0f, false, false, 0, 0, 0, false},
    {72, BreakableType3, {300.0f, 1240.0f, 100}, 0.0f, true, true, 30, 0, 100, true},
    {73, BreakableType4, {400.0f, 640.0f, 3}, 0.0f, false, true, 5, 0, 520, false},
};
static_assert(std::size(kBreakableCellRows) == kBreakableCellRowCount);

// The wave cycle runs 80→81→…→89→91→92 and back to 80, skipping 90. Each step needs
// WaveRespawnCount at 2, except 87, which needs 3.
const WaveCellRow kWaveCellRows[] = {
    {80, EnemyKind1, 81, 2},  {81, EnemyKind2, 82, 2},  {82, EnemyKind3, 83, 2},
    {83, EnemyKind56, 84, 2}, {84, EnemyKind55, 85, 2}, {85, EnemyKind57, 86, 2},
    {86, EnemyKind5, 87, 2},  {87, EnemyKind58, 88, 3}, {88, EnemyKind59, 89, 2},
    {89, EnemyKind60, 91, 2}, {91, EnemyKind61, 92, 2}, {92, EnemyKind62, 80, 2},
};
static_assert(std::size(kWaveCellRows) == kWaveCellRowCount);

const BossCellRow kBossCellRows[] = {
    {-55, EnemyKindMinus55, 13, true},
    {-6, EnemyKindMinus6, 15, true},
    {-7, EnemyKindMinus7, 0, false},
};
static_assert(std::size(kBossCellRows) == kBossCellRowCount);

// The part counts add up to 15 (4 + 4 + 6 + 1), which is kFinalBossPartCount. The groups join at
// BossDeathCount 0, 0, 8 and 12.
const FinalBossGroup kFinalBossGroups[] = {
    {EnemyKindMinus7, 4, 0, false},
    {EnemyKindMinus6, 4, 0, false},
    {EnemyKindMinus55, 6, 8, true},
    {EnemyKind69, 1, 12, false},
};
static_assert(std::size(kFinalBossGroups) == kFinalBossGroupCount);

const EnemyCellRow* FindEnemyCellRow(int32_t code) { return FindRow(kEnemyCellRows, code); }
const BreakableCellRow* FindBreakableCellRow(int32_t code) {
  return FindRow(kBreakableCellRows, code);
}
const WaveCellRow* FindWaveCellRow(int32_t code) { return FindRow(kWaveCellRows, code); }
const BossCellRow* FindBossCellRow(int32_t code) { return FindRow(kBossCellRows, code); }
