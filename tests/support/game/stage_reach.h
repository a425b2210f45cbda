// Where a character can go on a stage's terrain: a graph of the standing spots reachable by
// walking, jumping, double jumping and dropping through platforms, from the stage start and from
// every checkpoint's restart, built by stepping the game's own motion step (UpdateApilMotion or
// UpdateYomeMotion with their map collision and pit rule) and camera (UpdateCamera) on the map
// SetupStage lays out, in the order the frame of play runs them. From it: which item cells can be
// picked up, and whether some reachable spot can neither reach the stage's end nor die (a trap
// the player can only quit by quitting the game).
//
//   ReachReport r = CheckStageReach(3, CharacterApil);
//   if (!r.Clean()) std::cout << r.Describe();   // stage, character, cell (row, column), why
//
// The terrain is the terrain before any fight: soft and hard blocks stand (no attack is used),
// boss walls are open, enemies and breakables are not run. The stage's end is a goal touched
// (the real touch test with CellCode 99, in the goal's window) or a boss gate firing; an arena
// (a stage whose end is a fight in a fixed view, or SURVIVAL) has no end to walk to, so there a
// trap is a spot from which no way leads back down to the floor the player starts on, nor into
// death. An item counts as picked up when the real touch test reports a touch on a frame in
// which the item's cell lies in its window, anywhere along a move from a reachable spot.
//
// The state of the whole program is global: the first call starts the program once for the
// process (as FindRoute does) and every check starts from the state that start-up left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/stage_tables.h"

struct ReachSpot {
  int row = 0;     // the row of the cell under the feet (the surface stood on)
  int column = 0;  // the column of the body's centre
};

struct ReachReport {
  int32_t stageId = 0;
  int32_t character = 0;
  bool arena = false;           // no end to walk to: traps are judged against the start floor
  bool ran = false;             // false: the stage could not be set up (see problems)
  int starts = 0;               // the stage start and the checkpoint restarts searched from
  int spots = 0;                // standing spots (nodes) reached
  int fallSpots = 0;            // spots from which some move falls out of the map (a death)
  long long frames = 0;         // motion steps simulated
  double seconds = 0.0;

  struct Item {
    int row = 0;
    int column = 0;
    int32_t code = 0;
  };
  std::vector<Item> items;             // every item cell of the map
  std::vector<Item> unreachedItems;    // items no move from a reachable spot touches
  std::vector<ReachSpot> traps;        // reachable spots that reach neither the end nor death
  std::vector<ReachSpot> deathOnly;    // reachable spots whose only way on is death (allowed)
  std::vector<std::string> startProblems;  // a start that cannot reach the end, or falls at once
  std::vector<ReachSpot> reached;      // every standing spot reached, one per cell
  std::vector<int32_t> cells;          // the map as the stage laid it out, row after row

  // The map's columns `first` to `last`, rows 0 to 23, one text line per row: '#' solid, '='
  // platform, 'o' an item reached, '!' an item not reached, 'G' goal, '^' boss gate, '*' the
  // air over a standing spot reached, 'X' over a trap, '.' anything else.
  std::string Picture(int first, int last) const;

  bool Clean() const { return ran && unreachedItems.empty() && traps.empty() && startProblems.empty(); }
  // One line per problem, each naming the stage, the character, the cell and why; then a summary;
  // then, when something is wrong, pictures of the map around the first problems.
  std::string Describe() const;
};

struct ReachLimits {
  int bucket = 16;       // standing spots closer than this (px, horizontally) are one node
  int maxSpots = 60000;  // a graph larger than this is cut off (reported as a start problem)
};

// Builds the graph for `character` (CharacterApil or CharacterYome) on stage `stageId`, from the
// stage start and from every checkpoint restart. `table`, when given, is played instead of the
// stage's own (its stageId must be `stageId`).
ReachReport CheckStageReach(int32_t stageId, int32_t character, const StageTable* table = nullptr,
                            const ReachLimits& limits = {});
