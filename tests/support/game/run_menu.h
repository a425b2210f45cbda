// The title and the menu by keys, as a player goes through them into a run: a mode, for DARK
// MODE its difficulty and first stage, the player count and P1's character.
#pragma once

#include <cstdint>

#include "front/title_menu.h"
#include "program_harness.h"

enum class Mode { Arcade, Survival, DarkMode };

struct RunPlan {
  const char* name;
  Mode mode;
  int players;
  int32_t character;
  int32_t difficulty;   // DARK MODE only
  int32_t firstStage;   // DARK MODE only: the stage chosen on the stage page
  int32_t fallAtStage;  // ARCADE: the stage in which P1 falls once and continues (-1: none)
};

// One key press: held for a pass, then three passes with nothing held, so that the menu's
// confirm latch and repeat gate are free again.
void Press(ProgramHarness& h, platform::Key key);

// A plan of one mode with its first stage (DARK MODE: Easy, from its first stage) and no fall.
RunPlan PlanFor(Mode mode, int players = 1, int32_t character = CharacterApil);

// The walk of EnterRun up to the character select, faded in and waiting for P1's choice.
void EnterCharacterSelect(ProgramHarness& h, const RunPlan& plan);

// From the title screen (waiting for its opening wipe) into the plan's first stage, by keys
// alone; returns in the first pass of the play scene. A two-player run has both pads connected
// from the start, one for each player. Fails the test (fatally) where the menu does not follow.
void EnterRun(ProgramHarness& h, const RunPlan& plan);
