#include "pools/enemy_shot_tables.h"

const EnemyShotStyle kEnemyShotStyles[] = {
    // vx (range, scale, base)  vy (range, scale, base)  gravity (range, scale, base)  life  cellY
    {-1, 0.0, 0.0, 10, -0.1, -3.5, 10, 0.01, 0.05, 500, 128},
    {6, 1.0, -6.0, 6, 1.0, -6.0, 10, 0.01, 0.05, 50, 320},
    {12, 1.0, -6.0, 6, 1.0, -6.0, 100, 0.001, 0.005, 500, 320},
};
static_assert(sizeof(kEnemyShotStyles) / sizeof(kEnemyShotStyles[0]) == EnemyShotStyleCount);
