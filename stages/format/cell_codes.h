// The map cell codes: their names and the solid classes every actor's collision reads. The game,
// the generator of the level files and the level tests take them from here, so a code means the
// same to each of them.
#pragma once

#include <cstdint>

// Every name of a cell code, in the order of the code table, as one list that makes both the
// MapCell enumeration and the table of names (kMapCellNames) that the level files' legend is
// checked against:
//   ONE(name, code)          a name of one code; the enumerator is that code;
//   RUN(name, first, last)   a name of a run of codes; enumerators name (the first code) and
//                            name##Last (the last);
//   MORE(name, first, last)  a further run of a name listed before (no enumerator of its own).
#define ZANDREL_MAP_CELL_NAMES(ONE, RUN, MORE)       \
  ONE(CellEmpty, 0)                                  \
  ONE(CellSoftBlock, -1)                             \
  ONE(CellHardBlock, -2)                             \
  ONE(CellSolid, 1)                                  \
  ONE(CellGroundTile, 2)                             \
  ONE(CellStageBlock, 3)                             \
  ONE(CellGroundStrip, 4)                            \
  ONE(CellSpOrb, 5)                                  \
  ONE(CellPlatform, 11)                              \
  ONE(CellPlatformStrip, 12)                         \
  ONE(CellPlatformJoint, 22)                         \
  RUN(CellAnimatedDecoration, 30, 33)                \
  RUN(CellStaticDecoration, 34, 39)                  \
  ONE(CellSmallHeal, 40)                             \
  ONE(CellBigHeal, 41)                               \
  ONE(CellBossWall, 90)                              \
  ONE(CellGoal, 99)                                  \
  RUN(CellBackdrop, 400, 403)                        \
  RUN(CellSignBoard, 410, 412)                       \
  ONE(CellTripleDecoration, 430)                     \
  ONE(CellLargeDecoration, 450)                      \
  RUN(CellMapDecoration, 451, 452)                   \
  MORE(CellMapDecoration, 454, 457)                  \
  MORE(CellMapDecoration, 460, 460)                  \
  RUN(CellHelpSign, 501, 506)                        \
  ONE(CellBossGate, 550)                             \
  ONE(CellCheckpoint, 1111)                          \
  ONE(CellBossSpawnMinus6, 900)                      \
  ONE(CellBossSpawnMinus7, 901)                      \
  ONE(CellFinalBossSpawn, 910)                       \
  ONE(CellBossMinion, 911)                           \
  RUN(CellEnemy, 6, 10)                              \
  MORE(CellEnemy, 55, 63)                            \
  MORE(CellEnemy, 69, 69)                            \
  ONE(CellRespawningEnemy59, 999)                    \
  RUN(CellBreakable, 70, 73)                         \
  RUN(CellWave, 80, 89)                              \
  MORE(CellWave, 91, 92)                             \
  ONE(CellWaveReserve, 888)                          \
  ONE(CellHealSpawner, 928)                          \
  ONE(CellBossMinus6, -6)                            \
  ONE(CellBossMinus7, -7)                            \
  ONE(CellFinalBoss, -10)                            \
  ONE(CellBossMinus55, -55)

#define ZANDREL_MAP_CELL_ONE(name, code) name = code,
#define ZANDREL_MAP_CELL_RUN(name, first, last) name = first, name##Last = last,
#define ZANDREL_MAP_CELL_MORE(name, first, last)
enum MapCell : int32_t {
  ZANDREL_MAP_CELL_NAMES(ZANDREL_MAP_CELL_ONE, ZANDREL_MAP_CELL_RUN, ZANDREL_MAP_CELL_MORE)
};
#undef ZANDREL_MAP_CELL_ONE
#undef ZANDREL_MAP_CELL_RUN
#undef ZANDREL_MAP_CELL_MORE

// One row of the names: the codes first to last (equal for a name of one code).
struct MapCellName {
  const char* name;
  int32_t first;
  int32_t last;
};
extern const MapCellName kMapCellNames[];
extern const int kMapCellNameCount;

// Solid classes for every actor: -4 to 4 but 0 is a wall and a floor, 11 to 20 a platform.
inline bool IsSolidCode(int32_t code) { return code >= -4 && code <= 4 && code != 0; }
inline bool IsPlatformCode(int32_t code) { return code >= 11 && code <= 20; }
// A floor for everyone: solid or platform.
inline bool IsStandableCode(int32_t code) { return IsSolidCode(code) || IsPlatformCode(code); }
