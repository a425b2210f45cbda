// What tells the two characters' status steps apart, and the lengths of the bar over the head.
#pragma once

#include <cstdint>

// The sprite is drawn `shift` px further in the facing direction in sheet row `row`, once
// animTime has reached `fromAnimTime`.
struct SpriteShift {
  int32_t row;
  float fromAnimTime;
  int32_t shift;
};

struct StatusProfile {
  bool buffersForP2;    // actions pressed in hit-stun are kept for P2 too, not only for P1
  float hitStunStep;    // hit-stun lost per frame
  int deathVoice;       // a Sound, or -1 for none
  int sheet;            // a Picture
  int32_t cellSize;     // square cells of the sheet
  int32_t spriteLeft;   // sprite x = (int)x - (int)CameraX + spriteLeft + shift
  const SpriteShift* shifts;
  int shiftCount;
};

constexpr int kStatusProfileCount = 2;
// Apil at index 0, Yome at index 1.
extern const StatusProfile kStatusProfiles[kStatusProfileCount];
inline const StatusProfile& ApilStatus() { return kStatusProfiles[0]; }
inline const StatusProfile& YomeStatus() { return kStatusProfiles[1]; }

// The over-head HP bar: the first step whose fraction of maxHp hp reaches gives the length
// (64 at full HP, 0 below a tenth).
struct OverheadBarStep {
  double fraction;
  float length;
};
constexpr int kOverheadBarStepCount = 9;
extern const OverheadBarStep kOverheadBarSteps[kOverheadBarStepCount];
