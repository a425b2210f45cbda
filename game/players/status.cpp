#include "players/status.h"

#include <cstdint>

#include "common/numbers.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/progression.h"
#include "players/apil.h"
#include "players/input.h"
#include "players/status_tables.h"
#include "pools/effects.h"
#include "pools/particle_styles.h"
#include "world/assets.h"
#include "world/save.h"

namespace {

constexpr float kMaxSp = 150.0f;
constexpr float kHpBarEase = 1.6f;
constexpr float kSpBarEase = 1.8f;
constexpr float kSpRegeneration = 0.08f;
constexpr float kKnockDownStep = 10.5f;
constexpr float kKnockDownLimit = 1000.0f;
constexpr int32_t kKnockDownRow = 9;
constexpr int32_t kDeadRow = 9999;
constexpr int kDeathBurstCount = 20;
constexpr int kGaugeRowStep = 40;  // P2's gauges lie this much below P1's

int32_t Add(int32_t a, int64_t b) { return ClampToInt32(int64_t{a} + b); }

// While hit-stunned, the actions pressed are kept for when the move set runs again; Jump and
// Evade end the hit-stun at once. The last one held wins.
void BufferActions(Player& record) {
  if (BindingHeld(record, SaveData.keyBindings.attack) && record.attackLatch == 0) {
    record.bufferedAction = BufferedAttack;
  }
  if (BindingHeld(record, SaveData.keyBindings.jump)) {
    record.bufferedAction = BufferedJump;
    record.hitStun = 0.0f;
  }
  if (BindingHeld(record, SaveData.keyBindings.evade)) {
    record.bufferedAction = BufferedEvade;
    record.hitStun = 0.0f;
  }
}

// The HP and SP gauges in the corner, P2's below P1's.
void UpdateGauges(Player& record, int index) {
  const int o = index * kGaugeRowStep;
  const unsigned int white = GetColor(255, 255, 255);

  if (record.hp <= kDeadHp) record.hp = kDeadHp;
  DrawBox(8, 42 + o, Add(TruncToInt32(record.maxHp), 3), 28 + o, white, FALSE);
  DrawBox(10, 40 + o, TruncToInt32(record.hpBar), 30 + o, GetColor(255, 90, 50), TRUE);
  if (record.hpBar > record.hp) record.hpBar -= kHpBarEase;
  if (record.hpBar < record.hp) record.hpBar += kHpBarEase;
  if (record.hp >= record.maxHp) record.hp = record.maxHp;
  if (record.sp <= 10.0f) record.sp = 10.0f;

  DrawBox(8, 27 + o, 153, 13 + o, white, FALSE);
  const unsigned int spColour =
      record.sp >= kMaxSp ? GetColor(250, 250, 250) : GetColor(150, 180, 255);
  DrawBox(10, 25 + o, TruncToInt32(record.spBar), 15 + o, spColour, TRUE);
  if (record.spBar > record.sp) record.spBar -= kSpBarEase;
  if (record.spBar < record.sp) record.spBar += kSpBarEase;
  if (record.sp >= kMaxSp) record.sp = kMaxSp;
}

// SP fills while the character is not attacking, dashing or dodging.
void RegenerateSp(Player& record) {
  const bool busy = record.attack1 != 0 || record.dashing != 0 || record.airDodging != 0 ||
                    record.attack2 != 0 || record.attack3 != 0 || record.specialLatch != 0;
  if (!busy) record.sp += kSpRegeneration;
  if (record.spBar < record.sp) record.spBar += kSpBarEase;
  if (record.sp > kMaxSp) record.sp = kMaxSp;
}

// A knock-down cancels the attack and shows row 9 until its timer runs out.
void UpdateKnockDown(Player& record) {
  if (!(record.knockDownTimer >= 0.0f)) return;
  record.hitStun = 0.0f;
  record.attack1 = 0;
  record.comboStep = 0;
  record.attack2 = 0;
  record.attack3 = 0;
  record.attackBox = NoAttackBox;
  record.knockDownTimer -= kKnockDownStep;
  if (record.knockDownTimer > kKnockDownLimit) record.knockDownTimer = kKnockDownLimit;
  if (record.knockDownTimer > 0.0f && IsAlive(record)) {
    record.animTime = 0.0f;
    record.animRow = kKnockDownRow;
    record.animColumn = 0;
  }
}

// The burst of a dying character, from above its body's top-left corner.
void SpawnDeathBurst(const Player& record) {
  const int64_t x = int64_t{TruncToInt32(record.bodyBox.left)} - 30;
  const int64_t y = int64_t{TruncToInt32(record.bodyBox.top)} - 30;
  ParticleThrow burst;
  burst.vyFirst = true;
  for (int i = 0; i < kDeathBurstCount; ++i) {
    if (ThrowStyleParticle(x, y, ParticleSourceDeathBurst, burst) == nullptr) return;
  }
}

// Death: the voice and the burst once, then every frame the dead row (and for P1 the end of
// the run's stage).
void UpdateDeath(Player& record, int index, const StatusProfile& profile) {
  if (!(record.hp <= kDeadHp)) return;
  if (record.animRow != kDeadRow) {
    if (profile.deathVoice >= 0) {
      PlaySoundMem(Assets.SoundHandles[profile.deathVoice], PLAYTYPE_BACK, TRUE);
    }
    SpawnDeathBurst(record);
  }
  if (index == 0) Progression.PlayerDown = 1;
  record.animRow = kDeadRow;
  record.animTime = 1.0f;
  record.animColumn = 1;
}

int32_t SpriteShiftOf(const Player& record, const StatusProfile& profile) {
  for (int i = 0; i < profile.shiftCount; ++i) {
    const SpriteShift& s = profile.shifts[i];
    if (record.animRow == s.row && record.animTime >= s.fromAnimTime) {
      return record.facing == 1 ? -s.shift : s.shift;
    }
  }
  return 0;
}

// The sprite, hidden while blinkTimer is odd. Returns whether it was drawn.
bool DrawSprite(const Player& record, const StatusProfile& profile) {
  if (record.blinkTimer % 2 != 0) return false;
  const int32_t w = profile.cellSize;
  const int64_t sx = int64_t{TruncToInt32(record.x)} - TruncToInt32(CameraX) + profile.spriteLeft +
                     SpriteShiftOf(record, profile);
  DrawRectGraph(ClampToInt32(sx), TruncToInt32(record.y),
                ClampToInt32(int64_t{record.animColumn % 12} * w),
                ClampToInt32(int64_t{record.animRow} * w), w, w,
                Assets.PictureHandles[profile.sheet], TRUE, record.facing);
  return true;
}

float OverheadBarLength(const Player& record) {
  if (record.hp >= record.maxHp) return 64.0f;
  for (const OverheadBarStep& step : kOverheadBarSteps) {
    if (record.hp >= record.maxHp * step.fraction) return step.length;
  }
  return 0.0f;
}

// The small HP bar over a live character, shown for a while after damage or a heal, and
// always while paused.
void DrawOverheadBar(const Player& record) {
  if (!(record.overheadBarTimer > 0 || Gameplay.Paused != 0)) return;
  if (!IsAlive(record)) return;
  const int32_t bl = TruncToInt32(record.bodyBox.left);
  const int32_t bt = TruncToInt32(record.bodyBox.top);
  const int32_t length = TruncToInt32(OverheadBarLength(record));
  DrawBox(Add(bl, -14), Add(bt, -40), Add(bl, int64_t{length} - 14), Add(bt, -35),
          GetColor(255, 80, 50), TRUE);
  DrawBox(Add(bl, -16), Add(bt, -42), Add(bl, 52), Add(bt, -33), GetColor(255, 255, 255), FALSE);
}

void UpdateStatus(Player& record, int index, const StatusProfile& profile, bool apil) {
  // Timers; they stop far beyond anything they are compared with.
  CountDown(record.cutInTimer);
  CountDown(record.overheadBarTimer);

  // Hit-stun.
  const bool buffers = index == 0 || (index == 1 && profile.buffersForP2);
  if (record.hitStun > 0.0f && buffers) BufferActions(record);
  record.hitStun -= profile.hitStunStep;

  if (index == 0 || index == 1) UpdateGauges(record, index);
  RegenerateSp(record);
  UpdateKnockDown(record);
  UpdateDeath(record, index, profile);

  const bool drawn = DrawSprite(record, profile);
  if (apil && drawn) {
    // The specials' slashes show over the sprite; the swings' are drawn by the motion step.
    if (record.attack2 != 0) DrawApilAttackEffectsInWindow(record, index, ApilEffectAttack2);
    if (record.attack3 != 0) DrawApilAttackEffectsInWindow(record, index, ApilEffectAttack3);
  }
  DrawOverheadBar(record);
}

}  // namespace

void UpdateApilStatus(Player& record, int index) {
  UpdateStatus(record, index, ApilStatus(), true);
}
void UpdateYomeStatus(Player& record, int index) {
  UpdateStatus(record, index, YomeStatus(), false);
}
