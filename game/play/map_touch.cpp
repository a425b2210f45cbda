// The touch test of one map cell against the players, the breakables and Yome's shots, with the
// effects of items and broken blocks.
#include "actors/breakable.h"
#include "common/geometry.h"
#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map_cells.h"
#include "players/player.h"
#include "pools/effects.h"
#include "pools/shots.h"
#include "world/menu.h"

namespace {

constexpr int32_t kDebrisCount = 4;
constexpr int32_t kSoftDebrisCellX = 0;
constexpr int32_t kHardDebrisCellX = 130;
constexpr int32_t kDebrisCellY = 650;
constexpr float kShotSquare = 40.0f;
constexpr int32_t kOverheadBarFrames = 100;

// The probe points of a cell: (x + a, y + b) for a in xs and b in ys.
struct Probes {
  float xs[2];
  float ys[2];
};

Probes ProbesAt(int64_t x, int64_t y, int a1, int a2, int b1, int b2) {
  return {{static_cast<float>(x + a1), static_cast<float>(x + a2)},
          {static_cast<float>(y + b1), static_cast<float>(y + b2)}};
}

// A box holds a point strictly inside its edges.
bool Contains(const Box& box, float x, float y) {
  return box.left < x && x < box.right && box.top < y && y < box.bottom;
}

bool Touches(const Box& box, const Probes& p) {
  for (float x : p.xs) {
    for (float y : p.ys) {
      if (Contains(box, x, y)) return true;
    }
  }
  return false;
}

int PlayersInPlay() { return Clamp(Menu.PlayerCount, 0, kPlayerSlotCount); }

// The first player in index order whose body box touches, or null.
Player* BodyTouching(const Probes& probes) {
  const int players = PlayersInPlay();
  for (int i = 0; i < players; ++i) {
    if (Touches(Players.PlayerSlots[i].bodyBox, probes)) return &Players.PlayerSlots[i];
  }
  return nullptr;
}

bool BreakableTouching(const Probes& probes) {
  for (const Breakable& record : Breakables.BreakableSlots) {
    if (Touches(record.hitbox, probes)) return true;
  }
  return false;
}

struct CellPosition {
  int64_t x;  // screen position of the cell's top-left corner
  int64_t y;
  int32_t debrisX() const { return ClampToInt32(x); }
  int32_t debrisY() const { return ClampToInt32(y); }
};

bool TouchSoftBlock(const CellPosition& cell) {
  const Probes attack = ProbesAt(cell.x, cell.y, 10, 22, 10, 22);
  const int players = PlayersInPlay();
  for (int i = 0; i < players; ++i) {
    Player& player = Players.PlayerSlots[i];
    if (!Touches(player.attackBox, attack)) continue;
    // Breaking a block ends the attacker's own hit-stop.
    player.hitStun = 0.0f;
    SpawnBlockDebris(cell.debrisX(), cell.debrisY(), kSoftDebrisCellX, kDebrisCellY);
    return true;
  }
  if (BreakableTouching(ProbesAt(cell.x, cell.y, 12, 20, 12, 20))) {
    SpawnBlockDebris(cell.debrisX(), cell.debrisY(), kSoftDebrisCellX, kDebrisCellY);
    return true;
  }
  const float cornerX = static_cast<float>(cell.x);
  const float cornerY = static_cast<float>(cell.y);
  for (YomeShot& shot : Shots.YomeShots) {
    if (shot.active == 0) continue;
    // The shot's square follows the camera from where it was fired.
    const float x = shot.x + static_cast<float>(TruncToInt32(shot.spawnCameraX - CameraX));
    const float y = shot.y;
    if (!(x < cornerX && cornerX < x + kShotSquare && y < cornerY && cornerY < y + kShotSquare)) continue;
    SpawnBlockDebris(cell.debrisX(), cell.debrisY(), kSoftDebrisCellX, kDebrisCellY);
    // A straight shot is spent on the block; the spread shots of the super fly on.
    if (shot.vy == 0.0f) shot.active = 0;
    return true;
  }
  return false;
}

}  // namespace

bool TouchMapCell(int row, int column) {
  const CellPosition cell{int64_t{column} * kCellSize - TruncToInt32(CameraX), int64_t{row} * kCellSize};
  const int32_t code = MapCells.CellCode;
  switch (code) {
    case CellGoal:
      return BodyTouching(ProbesAt(cell.x, cell.y, 10, 54, 10, 54)) != nullptr;
    case CellSpOrb:
    case CellSmallHeal:
    case CellBigHeal: {
      Player* player = BodyTouching(ProbesAt(cell.x, cell.y, 10, 22, 10, 22));
      if (player == nullptr) return false;
      if (code == CellSpOrb) {
        player->sp += 5.0f;
      } else {
        player->hp += code == CellSmallHeal ? 3.0f : 50.0f;
        player->overheadBarTimer = kOverheadBarFrames;
      }
      return true;
    }
    case CellSoftBlock:
      return TouchSoftBlock(cell);
    case CellHardBlock:
      // Only a breakable (a thrown object or a bomb's blast) breaks a hard block.
      if (!BreakableTouching(ProbesAt(cell.x, cell.y, 12, 20, 12, 20))) return false;
      SpawnBlockDebris(cell.debrisX(), cell.debrisY(), kHardDebrisCellX, kDebrisCellY);
      return true;
    default:
      // Help signs, and the codes just after them, are read by standing on them.
      if (code >= CellHelpSign && code <= 510) {
        return BodyTouching(ProbesAt(cell.x, cell.y, 20, 47, 10, 54)) != nullptr;
      }
      return false;
  }
}

void SpawnBlockDebris(int32_t x, int32_t y, int32_t cellX, int32_t cellY) {
  ParticleThrow debris;
  debris.vxRange = 600;
  debris.vyBase = -100;
  debris.gravityBase = 10;
  for (int32_t i = 0; i < kDebrisCount; ++i) ThrowParticle(x, y, cellX, cellY, debris);
}
