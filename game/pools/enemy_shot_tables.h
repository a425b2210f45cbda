// How each kind of enemy shot leaves its owner: the random ranges and the fixed parts of its
// speed and gravity, its life and its row in item.png.
#pragma once

#include <cstdint>

// One way of firing. Each value is base + GetRand(range) * scale, drawn in the order vx, vy,
// gravity; a range below 0 draws nothing (the aimed shot's vx comes from its owner's facing).
struct EnemyShotStyle {
  int32_t vxRange;
  double vxScale;
  double vxBase;
  int32_t vyRange;
  double vyScale;
  double vyBase;
  int32_t gravityRange;
  double gravityScale;
  double gravityBase;
  int32_t life;
  int32_t cellY;
};

enum EnemyShotStyleRow : int {
  ShotStyleAimed,       // an enemy's shot, lobbed the way it faces
  ShotStyleSpray,       // the final boss's spray
  ShotStyleSprayFinal,  // the spray on the last stage, drawn again over the plain spray
  EnemyShotStyleCount
};

extern const EnemyShotStyle kEnemyShotStyles[];
