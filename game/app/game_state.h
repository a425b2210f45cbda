// The whole game's state, area by area: one call puts every area back to a fresh start.
#pragma once

void ResetGameState();
// LoadAll's start values of the run (every other state starts at zero).
void SetStartValues();
// The first record of each slot table.
void CreateFirstRecords();
