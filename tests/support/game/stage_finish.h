// Whether a stage can be finished: a search over held input that plays the real frame of play
// (RunGameplay on the headless backend, both characters' own motion, collision, attacks and the
// enemies) from the stage start or from a checkpoint's restart until the stage ends the way it
// is meant to end: a goal touched, the boss gate passed and the boss killed in the fight, or the
// arena's boss killed.
//
//   RouteResult r = FindRoute(3, CharacterApil, 0);     // stage 3, Apil, from the stage start
//   if (!r.finished) std::cout << r.Describe();          // the stage, the spot and why
//   // r.inputs: (frame, keys) from the stage's first frame of play; ReplayRoute plays them back.
//
// The search branches by copying the whole game state (every area's struct and the random
// generator), so no route is ever replayed from the start while it is searched. A found route is
// then played once more from a fresh stage start to confirm it ends the stage.
//
// The game's state is global: the first call starts the program once for the whole process (a
// ProgramHarness of its own on the stand-in data tree, kept to the end) and records the state
// start-up left; every search and replay starts from that state again, so the order of the calls
// does not matter. A ProgramHarness the caller made before is no longer live afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "play/stage_tables.h"

// Bits of RouteResult::inputs, one per binding held.
enum RouteKey : uint32_t {
  RouteLeft = 1u << 0,
  RouteRight = 1u << 1,
  RouteUp = 1u << 2,
  RouteDown = 1u << 3,
  RouteJump = 1u << 4,
  RouteAttack = 1u << 5,
  RouteEvade = 1u << 6,
  RouteSpecial = 1u << 7,
};

// How a stage ends for the player.
enum class StageEnd {
  None,          // SURVIVAL: never ends; not searched
  Goal,          // a goal cell (99) touched
  Boss,          // the boss gate (550), then the boss sequence's boss killed
  ArenaBoss,     // the arena's 69 killed (stages 6, 108, 120)
  GoalOrBoss,    // whichever comes first (stages 114, 115)
};
StageEnd StageEndOf(int32_t stageId);

struct RouteResult {
  int32_t stageId = 0;
  int32_t character = 0;      // CharacterApil or CharacterYome
  int startCheckpoint = 0;    // 0: the stage start; k: the restart after the k-th checkpoint zone
  float checkpointX = 0.0f;   // CheckpointX the search started from
  bool finished = false;      // a route was found and, played again from a fresh start, ended the stage
  std::string how;            // finished: "goal (r, c)", "boss killed", ...; otherwise empty
  std::string why;            // not finished: the reason, with the furthest spot reached
  // A way that clears the stage without the end it is meant to have (a boss that falls out of the
  // map): the stage is broken even when another way finishes it.
  std::string broken;
  int bestColumn = -1;        // furthest (or closest to the end) column of P1's body centre reached
  int bestRow = -1;           // the row of P1's feet there
  // The route: from the stage's first frame of play (frame 0), the keys held from that frame on
  // (each entry holds until the next one), as RouteKey bits. Frame 0 is the first frame of play
  // after the opening wipe (the frames under it play with nothing held, as in the frame loop),
  // one player, CheckpointX as given, and the random generator seeded with `randSeed` right then.
  // From a state of play (fromHere), frame 0 is the first frame after the search was asked.
  uint64_t randSeed = 1;
  bool fromHere = false;      // searched from a state of play (FindRouteFromHere), not a fresh start
  std::string endState;       // RouteEndState() on the route's last frame, as its replay left it
  std::vector<std::pair<int, uint32_t>> inputs;
  int frames = 0;             // frames of play in the route
  long long framesSimulated = 0;  // frames of play the search ran
  double seconds = 0.0;       // the search's time

  // The keys held in frame `frame` of the route: those of its last entry from that frame or before.
  uint32_t KeysAt(int frame) const;
  // Finished the way the stage is meant to end, and no way found that clears it otherwise.
  bool Sound() const { return finished && broken.empty(); }
  // One line: stage, character, start point, pass/fail, and the how or why.
  std::string Describe() const;
};

struct RouteLimits {
  int maxExpansions = 16000;        // macro-actions tried on the way to the end before giving up
  int maxStalledExpansions = 6000;  // and since P1 last came closer to the end than ever before
  int maxFightExpansions = 40000;   // and in boss fights
  int maxFrames = 40000;            // frames of play along one route
};

// The checkpoint zones of a table: the distinct columns holding a checkpoint cell (1111), left to
// right. Start point k >= 1 restarts with CheckpointX = 32 x the k-th column.
std::vector<int> CheckpointColumns(const StageTable& table);

// "Apil" or "Yome" ("?" for neither), as reports and test names give a character.
const char* CharacterName(int32_t character);

// Searches a route for `character` through stage `stageId` from start point `startCheckpoint`
// (0: the stage start). `table`, when given, is played instead of the stage's own (its stageId
// must be `stageId`).
RouteResult FindRoute(int32_t stageId, int32_t character, int startCheckpoint,
                      const StageTable* table = nullptr, const RouteLimits& limits = {});

// What a search from a state of play looks for: the stage's end, or a way for P1 to go down (a
// fall into a pit, or whatever else takes the last hit point), as a run that is to use a
// continue needs.
enum class RouteGoal { Finish, Fall };

// Searches a route from the state the game is in now: a stage of the live program under way with
// its opening wipe done, with whatever the run has brought to it (the players present, their
// characters and devices, the score, the Dark Power, the checkpoint, the generator's position).
// In two-player games the second player holds the same keys as the first. The state is put back
// as it was before the call returns, so the caller plays the route's inputs (HoldRouteKeys before
// each frame, frame 0 first) through the real loop from exactly where it asked.
RouteResult FindRouteFromHere(RouteGoal goal = RouteGoal::Finish, const RouteLimits& limits = {});

// A line of the state that a route's last frame leaves (stage, frame of the stage, score, the
// players, the enemies alive, the Dark Power, the generator): a replay through the real loop
// that ends with another line went another way than the search.
std::string RouteEndState();

// Holds a route's keys for the frame to come: the first player's on its device (the keyboard, or
// pad 1 when pads are connected), and the same on the second player's pad in two-player games.
void HoldRouteKeys(uint32_t keys);

// Plays `route` from a fresh start of its stage (same table, character, start point and seed)
// and reports whether the stage ended the way it should; `why` says what went wrong otherwise.
bool ReplayRoute(const RouteResult& route, const StageTable* table, std::string* why);
