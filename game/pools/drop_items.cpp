#include "pools/drop_items.h"

#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "players/player.h"
#include "pools/shots.h"
#include "world/assets.h"
#include "world/menu.h"

namespace {

constexpr int32_t kItemSize = 32;
constexpr int32_t kItemCellX = 128;
constexpr int32_t kItemCellY = 64;
constexpr int32_t kRaise = 32;
// The item comes to rest this far below the point where it appeared.
constexpr int32_t kRestDepth = 10;
constexpr int32_t kPopSpeed = -9;
constexpr int32_t kGravity = 1;
constexpr int32_t kLife = 500;
// The pick-up points: one across, two down, from the item's corner.
constexpr int32_t kPickX = 20;
constexpr int32_t kPickTop = 22;
constexpr int32_t kPickBottom = 30;
constexpr float kHeal = 50.0f;
constexpr int32_t kHealBarTimer = 100;

int32_t Add(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} + b); }

float ScreenX(const DropItem& item) {
  return static_cast<float>(int64_t{TruncToInt32(item.spawnCameraX - CameraX)} + item.x);
}

bool Touches(const DropItem& item, const Box& body) {
  const float sx = ScreenX(item);
  const bool across = StrictlyBetween(sx + kPickX, body.left, body.right);
  const bool down = StrictlyBetween(static_cast<float>(int64_t{item.y} + kPickTop), body.top, body.bottom) ||
                    StrictlyBetween(static_cast<float>(int64_t{item.y} + kPickBottom), body.top, body.bottom);
  return across && down;
}

void StepItem(DropItem& item) {
  // It pops up, falls back and stays on its landing line; the speed grows on regardless.
  if (item.y < item.landingY) {
    item.y = Add(item.y, item.vy);
    item.x = Add(item.x, item.vx);
  }
  item.vy = Add(item.vy, item.gravity);
  CountDown(item.life);

  // Taking an item does not hide it from the other player in the same frame.
  const int32_t players = Clamp(Menu.PlayerCount, 0, kPlayerSlotCount);
  for (int32_t i = 0; i < players; ++i) {
    Player& player = Players.PlayerSlots[i];
    if (!Touches(item, player.bodyBox)) continue;
    PlaySoundMem(Assets.SoundHandles[SeItem1], PLAYTYPE_BACK, TRUE);
    player.hp += kHeal;  // the status step holds hp within its maximum
    player.overheadBarTimer = kHealBarTimer;
    item.active = 0;
  }
  if (item.life < 0) item.active = 0;
}

}  // namespace

void SpawnDropItem(int32_t x, int32_t y, int32_t) {
  DropItem* found = TakeFreeRecord(Shots.DropItems);
  if (found == nullptr) return;
  DropItem& item = *found;
  item.x = x;
  item.y = Add(y, -kRaise);
  item.landingY = Add(item.y, kRestDepth);
  item.vx = 0;
  item.vy = kPopSpeed;
  item.gravity = kGravity;
  item.life = kLife;
  item.cellX = kItemCellX;
  item.cellY = kItemCellY;
  item.spawnCameraX = CameraX;
  item.active = 1;
}

void UpdateDropItems() {
  if (Gameplay.Paused != 0) return;
  for (DropItem& item : Shots.DropItems) {
    if (item.active != 0) StepItem(item);
  }
}

void DrawDropItems() {
  for (const DropItem& item : Shots.DropItems) {
    if (item.active != 1) continue;
    DrawRectGraph(ClampToInt32(int64_t{TruncToInt32(item.spawnCameraX - CameraX)} + item.x), item.y,
                  kItemCellX, kItemCellY, kItemSize, kItemSize, Assets.MapSheet, TRUE, FALSE);
  }
}
