// The static rules of the level design, checked over one stage table: what the table must hold
// (its inventory) and where play needs it (start, restarts, walls, floors, pits, landing actors,
// the boss arena). Each check lists every cell that breaks its rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "play/stage_tables.h"
#include "stage_inventory.h"

enum class StageRule {
  CodeAlphabet,     // only codes of the terrain, the decorations or the inventory
  ExactCounts,      // every inventory code as often as the inventory says
  FixedCells,       // every fixed cell at its place
  LastColumn,       // the stages that end early hold nothing right of their last column
  ArenaFrame,       // arenas: solid walls in columns 0 and 29 of rows 0 to 12, stage blocks in row 13
  FallingBombRows,  // falling bombs (73) only in rows 0 and 1
  BindingOrder,     // every 901 and 910 after every cell that takes an enemy index in the second walk
  SoloBossSpawn,    // a 900 only in a table without a boss gate
  IndexBudget,      // at most 399 enemy and 399 breakable indices
  HealSpawnerRow,   // no heal spawner in the bottom row
  InertAndJoint,    // code 50 only in its row, code 22 only at its fixed cell
  CaveCeiling,      // row 0 of the cave stages is ground strip from end to end
  StartZone,        // the players drop onto a floor in clear air at the stage start
  RestartZones,     // likewise where every checkpoint restarts them
  SealedLeftEnd,    // column 0 is a wall down to the floor
  SealedRightEnd,   // a wall where the stage ends on the right
  BossArena,        // flat floor and walls around the frozen view, bosses that land in it
  SurfaceRows,      // surfaces in rows 6 to 13, nothing standable hanging below the screen
  OpenPits,         // pits open to the bottom, empty at the floor's row
  ActorsLand,       // every enemy and breakable has something to land on
  GoalsOnSurfaces,  // goals and help signs stand two rows above a floor
};

struct StageRuleInfo {
  StageRule rule;
  const char* id;    // short tag in messages, e.g. "S3"
  const char* name;  // for test names
};
const std::vector<StageRuleInfo>& AllStageRules();
const StageRuleInfo& RuleInfo(StageRule rule);

struct RuleViolation {
  int32_t stageId;
  int row;     // -1 when the fault is the table as a whole
  int column;  // -1 likewise
  std::string rule;
  std::string message;
  // "stage 114, cell (2, 297), D5 boss arena: ..."
  std::string ToString() const;
};

// Every fault of one rule in `table`, judged against `inventory` (the inventory's stage and width
// are the table's).
std::vector<RuleViolation> CheckStageRule(StageRule rule, const StageTable& table, const StageInventory& inventory);

// The faults as lines, at most `limit` of them and a count of the rest.
std::string DescribeViolations(const std::vector<RuleViolation>& violations, size_t limit = 20);
