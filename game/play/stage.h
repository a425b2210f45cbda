// Stage setup, the stage numbers and the live map.
#pragma once

#include <cstdint>

constexpr int kMapRows = 24;
constexpr int kMapColumns = 320;
constexpr int kArenaColumns = 30;

// Values of StageId with a name of their own; 1 to 5, 101 to 108 and 110 to 118 are the stages
// between them.
enum StageNumber : int32_t {
  StageArcadeFirst = 0,
  StageArcadeFinal = 6,    // arena
  StageArcadeEnd = 7,      // no table: the run goes to the ending
  StageExtra = 10,
  StageExtraEnd = 11,      // no table: the run goes to the ending
  StageSurvival = 99,      // arena
  StageDarkFirst = 100,
  StageDarkEasyLast = 109,
  StageDarkLast = 119,
  StageDarkFullFinal = 120,  // arena, played in place of 119 on Full
};

struct StageState {
  int32_t StageId = 0;
  // The live map, row after row: copied from the stage's table at every stage start and changed
  // by play.
  int32_t StageMap[kMapRows][kMapColumns] = {};
};
// The area's state.
extern StageState Stage;
void ResetStageState();

// Puts every record and pool of play into its start state and copies the table of StageId into
// StageMap.
void SetupStage();
