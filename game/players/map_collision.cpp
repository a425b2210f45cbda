#include "players/map_collision.h"

#include <cstdint>

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/map.h"
#include "players/collision_tables.h"
#include "players/input.h"
#include "world/assets.h"
#include "world/menu.h"
#include "world/save.h"

namespace {

constexpr float kPitDepth = 550.0f;

// Map index of a probe coordinate: the division truncates toward zero, so -31..-1 reads index 0;
// values beyond int's range stay outside the map.
int CellIndex(int64_t coordinate) { return ClampToInt32(coordinate / kCellSize); }

// The cell under screen point (p, q), with C = (int)CameraX.
int32_t ProbeCell(int64_t p, int32_t q, int32_t cameraColumn) {
  return CellAt(CellIndex(q), CellIndex(p + cameraColumn));
}

bool SolidAt(int64_t p, int32_t q, int32_t c) { return IsSolidCode(ProbeCell(p, q, c)); }
bool PlatformAt(int64_t p, int32_t q, int32_t c) { return IsPlatformCode(ProbeCell(p, q, c)); }

// A landing on solid ground or on a platform, with the sprite's top snapped to `snappedY`.
void Land(Player& record, int32_t snappedY) {
  record.y = static_cast<float>(snappedY);
  if (record.onGround == 0) record.jumpsUsed = 0;
  record.vy = 0.0f;
  record.airDodgeCount = 0;
  record.airborne = 0;
  record.onGround = 1;
}

void Fly(Player& record) {
  record.airborne = 1;
  record.onGround = 0;
}

// kCellSize * ((bottom - k) / kCellSize), held within int's range.
int32_t SnapTo(int32_t bottom, int32_t k) {
  return ClampToInt32((int64_t{bottom} - k) / kCellSize * kCellSize);
}

void Collide(Player& record, const CollisionProfile& profile) {
  // The body box.
  const float screenX = record.x - CameraX;
  Box& body = record.bodyBox;
  body.left = screenX + profile.bodyLeft;
  body.right = screenX + profile.bodyRight;
  body.top = record.y + profile.bodyTop;
  body.bottom = record.y + profile.bodyBottom;

  const int32_t c = TruncToInt32(CameraX);
  const int64_t left = TruncToInt32(body.left);
  const int64_t right = TruncToInt32(body.right);
  const int32_t bottom = TruncToInt32(body.bottom);

  // Walls: the left side first; one side per frame.
  auto wallAt = [&](int64_t p) {
    for (int i = 0; i < profile.wallRowCount; ++i) {
      const WallProbeRow& row = profile.wallRows[i];
      const float q = (row.fromBottom ? body.bottom : body.top) + row.offset;
      if (SolidAt(p, TruncToInt32(q), c)) return true;
    }
    return false;
  };
  if (wallAt(left)) {
    if (record.blockedLeft == 0) record.vx = 0.0f;
    record.blockedLeft = 1;
    record.x += 1.0f;
  } else if (wallAt(right)) {
    if (record.blockedRight == 0) record.vx = 0.0f;
    record.blockedRight = 1;
    record.x -= 1.0f;
  } else {
    record.blockedLeft = 0;
    record.blockedRight = 0;
  }

  // Ceiling.
  const int32_t top = TruncToInt32(body.top);
  if (SolidAt(left + 10, top, c) || SolidAt(right - 10, top, c)) {
    record.vy = 0.0f;
    record.y += 1.0f;
  }

  // Solid floor.
  if (record.vy >= 0.0f && (SolidAt(left + 10, bottom, c) || SolidAt(right - 10, bottom, c))) {
    if (record.airborne != 0 && record.airDodging != 0) record.airDodging = 0;
    Land(record, SnapTo(bottom, profile.floorSnap));
    return;
  }
  // Rising.
  if (record.vy < 0.0f) {
    Fly(record);
    return;
  }
  // An air dodge passes through platforms.
  if (record.airDodging != 0) {
    Fly(record);
    return;
  }
  // Platforms carry from above, unless Down is held: the body then sinks through, keeping its
  // standing state until it leaves the platform's row.
  if (PlatformAt(left + 5, bottom, c) || PlatformAt(right - 5, bottom, c)) {
    if (BindingHeld(record, SaveData.keyBindings.down)) return;
    const int32_t k = body.bottom > profile.platformBottomLimit ? profile.platformSnap
                                                                : profile.platformSnapNearTop;
    Land(record, SnapTo(bottom, k));
    return;
  }
  // Nothing underfoot.
  Fly(record);
}

}  // namespace

void CollideApilWithMap(Player& record) { Collide(record, ApilCollision()); }
void CollideYomeWithMap(Player& record) { Collide(record, YomeCollision()); }

void ApplyPitRule(Player& record, int index) {
  if (!(record.y > kPitDepth)) return;
  const CollisionProfile& profile =
      record.character == CharacterYome ? YomeCollision() : ApilCollision();
  if (index == 0) {
    record.hp = kDeadHp;
    record.hpBar = kDeadHp;
    PlaySoundMem(Assets.SoundHandles[profile.pitVoice], PLAYTYPE_BACK, TRUE);
  } else if (index == 1) {
    const Player& p1 = Players.PlayerSlots[0];
    if (profile.pitReturn == PitReturnBesideP1) {
      record.x = p1.x + 10.0f;
      record.y = p1.y;
    } else {
      record.x = p1.x;
      record.y = p1.y - (record.bodyBox.bottom - record.y);
    }
  }
}
