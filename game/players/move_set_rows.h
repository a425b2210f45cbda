// The kinds of row both characters' move-set tables are made of.
#pragma once

#include <cstdint>

// A sprite sheet row and the columns it shows, 0 to lastColumn (-1: nothing is drawn).
struct SpriteRowInfo {
  int32_t row;
  int32_t lastColumn;
};

// How many columns `row` shows, lastColumn + 1: an action's clock ends when its column gets
// there. 0 for a row the table does not hold.
inline int32_t ColumnsShown(const SpriteRowInfo* rows, int count, int32_t row) {
  for (int i = 0; i < count; ++i) {
    if (rows[i].row == row) return rows[i].lastColumn + 1;
  }
  return 0;
}

// An attack box relative to the player, facing right: screen left = x - CameraX + left, top =
// y + top. The row holds while the move's clock lies in [from, until).
struct AttackBoxRow {
  float from;
  float until;
  float left;
  float right;
  float top;
  float bottom;
};
