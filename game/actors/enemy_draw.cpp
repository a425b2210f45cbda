// Drawing an enemy: its sprite, its HP bar while it recovers from a hit, and the damage it took
// since it was last drawn.
#include "actors/enemy.h"

#include "actors/enemy_table.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "players/player.h"
#include "pools/damage_numbers.h"
#include "world/assets.h"

namespace {

constexpr int kSheetColumns = 12;
constexpr int kRowHeight = 64;
constexpr int kMinus7SheetX = 512;

// HP and its maximum are compared as floating-point values.
int BarLength(const Enemy& record) {
  const double hp = static_cast<double>(record.hp);
  const double maxHp = static_cast<double>(record.maxHp);
  for (int i = 0; i < kEnemyHpBarStepCount; ++i) {
    if (hp >= kEnemyHpBarSteps[i].share * maxHp) return kEnemyHpBarSteps[i].length;
  }
  return kEnemyHpBarEmptyLength;
}

int At(int64_t value) { return ClampToInt32(value); }

}  // namespace

void DrawEnemy(Enemy& record) {
  // The screen position of the cell box, each float truncated on its own.
  const int64_t x = int64_t{TruncToInt32(record.offsetX)} + TruncToInt32(record.cellX) -
                    TruncToInt32(CameraX);
  const int64_t y = int64_t{TruncToInt32(record.offsetY)} + TruncToInt32(record.cellY);

  // The sheet's pictures face right; a facing other than right or left draws nothing.
  if (record.dead == 0 && (record.facing == 0 || record.facing == 1)) {
    const int64_t column = record.frame % kSheetColumns;
    const int64_t sourceY = int64_t{record.spriteRow} * kRowHeight;
    const int mirrored = record.facing == 1 ? TRUE : FALSE;
    if (record.large != 0) {
      const int64_t sourceX = column * 128 + (record.kind == EnemyKindMinus7 ? kMinus7SheetX : 0);
      DrawRectGraph(At(x - 54), At(y - 96), At(sourceX), At(sourceY), 128, 128, Assets.EnemySheet,
                    TRUE, mirrored);
    } else {
      DrawRectGraph(At(x - 14), At(y - 32), At(column * 64), At(sourceY), 64, 64,
                    Assets.EnemySheet, TRUE, mirrored);
    }
  }

  // The bar shows from a hit until the hit-stun has run down to 0.
  if (record.hitStun >= 0 && record.dead == 0) {
    DrawBox(At(x - 14), At(y - 52), At(x - 14 + BarLength(record)), At(y - 47),
            GetColor(100, 255, 50), TRUE);
    DrawBox(At(x - 16), At(y - 54), At(x + 52), At(y - 45), GetColor(250, 255, 250), FALSE);
  }

  // The whole drop since the last draw goes out as one number, however large it is.
  if (record.hp != record.shownHp) {
    SpawnDamageNumber(SaturatingSub(record.shownHp, record.hp), TruncToInt32(record.hitbox.left),
                      TruncToInt32(record.hitbox.top));
    record.shownHp = record.hp;
  }
}
