#include "actors/breakable.h"

#include "actors/breakable_table.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map.h"
#include "play/map_enemies.h"
#include "play/progression.h"
#include "players/player.h"
#include "pools/drop_items.h"
#include "pools/particle_styles.h"
#include "pools/particles.h"
#include "world/assets.h"
#include "world/menu.h"

BreakableState Breakables;

void ResetBreakableState() { Breakables = BreakableState{}; }

void ResetBreakable(Breakable& record) {
  record.type = 0;
  record.spriteRow = 0;
  record.hp = 0;
  record.scoreValue = 0;
  record.offsetX = record.offsetY = 0.0f;
  record.vx = record.vy = 0.0f;
  record.statsApplied = false;
  record.dead = false;
  record.hitByP1 = record.hitByP2 = false;
  record.launchCellFlag = false;
  record.launched = false;
  record.blastTicks = 0;
  record.hitbox = Box{-100.0f, -100.0f, -100.0f, -100.0f};
}

namespace {

constexpr int32_t kBlastEnd = 60;       // blast ticks at which the explosion area is gone
constexpr int32_t kBlastStep = 5;       // blast ticks per update of a destroyed bomb
constexpr float kBlastGrowth = 1.5f;    // pixels the area widens on each side per blast tick
constexpr float kFallSpeedLimit = 5.0f;  // gravity acts only below this fall speed
constexpr float kFallOutY = 550.0f;     // below this offset the object has left the map
constexpr float kFallenY = 650.0f;
constexpr float kSpReward = 10.0f;
constexpr int32_t kDropDraw = 2;        // one drop in three
constexpr int32_t kBurstOffset = 30;    // the burst starts up and left of the hitbox corner
constexpr int32_t kTrailDx = 28;        // a bomb's trail rises from its fuse
constexpr int32_t kTrailDy = -25;
constexpr int kSpriteSize = 64;

// One particle written straight into the pool at screen pixel (x, y) with the style's cell; a
// full pool skips it (and its draws).
void WriteParticle(int32_t x, int32_t y, int32_t styleCode) {
  ThrowStyleParticle(x, y, styleCode);
}

// The explosion area of a destroyed bomb: it widens around the bomb's cell box for 12 updates,
// rising 5 pixels and sinking 2 on each, and is then gone.
void GrowBlast(Breakable& record) {
  if (record.blastTicks <= kBlastEnd) {
    const int64_t x = int64_t{TruncToInt32(record.offsetX)} + TruncToInt32(record.cellX) - TruncToInt32(CameraX);
    const double reach = kBlastGrowth * record.blastTicks;
    record.hitbox.left = static_cast<float>(static_cast<double>(x) - reach);
    record.hitbox.right = static_cast<float>(static_cast<double>(x + kCellSize) + reach);
    record.hitbox.top -= 5.0f;
    record.hitbox.bottom += 2.0f;
  }
  if (record.blastTicks >= kBlastEnd) record.hitbox = Box{0.0f, 0.0f, 0.0f, 0.0f};
  CountUp(record.blastTicks, kBlastStep);
}

// A falling bomb drops in from 80 pixels above its cell as soon as it has hit points and has not
// landed. The driving cell's row stands where a player index would: the bomb counts as already
// hit by that player's attack in progress (row 0 P1, row 1 P2, any other row nobody).
void StartFallingBomb(Breakable& record, int row) {
  if (record.type != BreakableType4 || record.launched || record.hp == 0) return;
  record.offsetY -= 80.0f;
  record.launchCellFlag = true;
  record.launched = true;
  record.launchTimer = 120;
  record.vy = 7.0f;
  record.vx = -2.0f;
  if (row == 0) record.hitByP1 = true;
  if (row == 1) record.hitByP2 = true;
}

void Fall(Breakable& record) {
  if (record.vy < kFallSpeedLimit) record.vy += record.gravity;
  record.offsetY += record.vy;
  if (record.offsetY > kFallOutY) {
    record.dead = true;
    record.offsetY = kFallenY;
  }
}

void Destroy(Breakable& record, const BreakableTypeRow* row) {
  Players.PlayerSlots[0].sp += kSpReward;
  if (Menu.PlayerCount == 2) Players.PlayerSlots[1].sp += kSpReward;
  PlaySoundMem(Assets.SoundHandles[SeDead1], PLAYTYPE_BACK, TRUE);
  Progression.RunScore = ClampToInt32(int64_t{Progression.RunScore} + record.scoreValue);
  record.dead = true;
  record.statsApplied = false;

  const int32_t left = TruncToInt32(record.hitbox.left);
  const int32_t top = TruncToInt32(record.hitbox.top);
  record.burstCount = row != nullptr ? row->burstCount : 0;
  if (row != nullptr) {
    const int32_t x = ClampToInt32(int64_t{left} - kBurstOffset);
    const int32_t y = ClampToInt32(int64_t{top} - kBurstOffset);
    for (int32_t i = 0; i < record.burstCount; ++i) WriteParticle(x, y, row->burstSource);
  }
  if (GetRand(kDropDraw) == 0) SpawnDropItem(left, top, MapEnemies.CurrentBreakableIndex);
}

void SpawnTrail(const Breakable& record) {
  const int32_t index = MapEnemies.CurrentBreakableIndex;
  const int32_t left = TruncToInt32(record.hitbox.left);
  const int32_t top = TruncToInt32(record.hitbox.top);
  const int32_t fuseX = ClampToInt32(int64_t{left} + kTrailDx);
  const int32_t fuseY = ClampToInt32(int64_t{top} + kTrailDy);
  switch (record.type) {
    case BreakableType3:
      SpawnHitParticle(index, fuseX, fuseY);
      break;
    case BreakableType4:
      WriteParticle(fuseX, fuseY, ParticleSourceBombTrail);
      break;
    default:
      SpawnHitParticle(index, left, top);
      break;
  }
}

}  // namespace

void ApplyBreakableStats() {
  const int32_t index = MapEnemies.CurrentBreakableIndex;
  if (index < 0 || index >= kBreakableSlotCount) return;
  Breakable& record = Breakables.BreakableSlots[index];
  if (record.statsApplied) return;
  if (const BreakableTypeRow* row = FindBreakableType(record.type)) {
    record.hp = row->startHp;
    record.scoreValue = row->score;
    record.contactPad = row->contactPad;
    record.gravity = row->gravity;
  }
  record.statsApplied = true;
}

void UpdateBreakable(Breakable& record, int row, int column) {
  const BreakableTypeRow* type = FindBreakableType(record.type);
  if (!record.dead && type != nullptr) record.spriteRow = type->spriteRow;
  if (record.dead && type != nullptr && type->bomb) GrowBlast(record);
  StartFallingBomb(record, row);

  if (!record.dead) {
    Fall(record);
    // An object out of the map with no hit points left still counts as broken.
    if (record.hp <= 0 && !record.launchCellFlag) Destroy(record, type);

    CountDown(record.launchTimer);
    record.cellX = static_cast<float>(int64_t{column} * kCellSize);
    record.cellY = static_cast<float>(int64_t{row} * kCellSize);
    if (record.launchTimer <= 0) {
      record.launchCellFlag = false;
      record.launchStep = 0;
    }
    if (record.launchCellFlag) SpawnTrail(record);
  }
  record.offsetX += record.vx;
}

void DrawBreakable(Breakable& record) {
  const int64_t x = int64_t{TruncToInt32(record.cellX)} - TruncToInt32(CameraX) + TruncToInt32(record.offsetX) - 16;
  const int64_t y = int64_t{TruncToInt32(record.cellY)} + TruncToInt32(record.offsetY) - 27;
  // A sliding crate shows its second picture.
  const int sourceX = record.type == BreakableType1 && record.vx != 0.0f ? kSpriteSize : 0;
  const int sourceY = ClampToInt32(int64_t{record.spriteRow} * kSpriteSize);
  DrawRectGraph(ClampToInt32(x), ClampToInt32(y), sourceX, sourceY, kSpriteSize, kSpriteSize,
                Assets.PictureHandles[PicItem], TRUE, FALSE);
}
