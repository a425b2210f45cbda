// The music of play: which piece plays in each mode, and the stage music loaded at a stage start.
#pragma once

// Stops the stage music and the looping music of every mode.
void StopAllBgm();
// Loads the music of StageId in place of the last stage's (most stages have none) and stops every
// piece.
void LoadStageBgm();
// Keeps the mode's music looping; in ARCADE the stage music plays only while P1 is well.
void KeepBgmPlaying();
