// SURVIVAL's cells: the waves of enemies that come back one at a time and advance through their
// kinds, the cell that starts a wave, and the timed big heal.
#pragma once

#include <cstdint>

// The share of the score in the wave draw, taken once at the start of each walk:
// min(RunScore + 1000, 8000).
int32_t WaveScoreShare();
// A wave cell (80-89, 91, 92) with its six records; `scoreShare` from WaveScoreShare.
void RunWaveCell(int row, int column, int32_t code, int32_t scoreShare);
// A wave-reserve cell (888): marks its six records dead and becomes wave cell 80.
void RunWaveReserveCell(int row, int column);
// A heal spawner (928): puts a big heal below itself when the heal timer comes round.
void RunHealSpawnerCell(int row, int column);
