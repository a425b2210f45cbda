// Prints, for the compiled stage tables, whether each stage can be finished by each character from
// its start and from every checkpoint, with the time taken and the route's input.
//
//   stage_finish_report                 every stage
//   stage_finish_report 3 114           those stages
//   stage_finish_report --inputs 3      also the route: "frame:keys" pairs, keys as RouteKey bits
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "front/title_menu.h"
#include "play/stage_tables.h"
#include "stage_finish.h"

int main(int argc, char** argv) {
  bool inputs = false;
  std::vector<int32_t> stages;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--inputs") == 0) {
      inputs = true;
    } else {
      stages.push_back(static_cast<int32_t>(std::atoi(argv[i])));
    }
  }
  if (stages.empty()) {
    for (int i = 0; i < kStageTableCount; ++i) stages.push_back(kStageTables[i].stageId);
  }
  const auto started = std::chrono::steady_clock::now();
  int failed = 0;
  for (const int32_t stageId : stages) {
    const StageTable* table = FindStageTable(stageId);
    if (table == nullptr) {
      std::printf("stage %d: no table\n", stageId);
      ++failed;
      continue;
    }
    if (StageEndOf(stageId) == StageEnd::None) {
      std::printf("stage %d: never ends, not searched\n", stageId);
      continue;
    }
    const auto stageStarted = std::chrono::steady_clock::now();
    const int starts = 1 + static_cast<int>(CheckpointColumns(*table).size());
    for (const int32_t character : {CharacterApil, CharacterYome}) {
      for (int start = 0; start < starts; ++start) {
        const RouteResult r = FindRoute(stageId, character, start);
        std::printf("%s %s\n", r.Sound() ? "PASS" : "FAIL", r.Describe().c_str());
        if (!r.Sound()) ++failed;
        if (inputs && r.finished) {
          std::printf("  inputs:");
          for (const auto& [frame, keys] : r.inputs) std::printf(" %d:%u", frame, keys);
          std::printf(" (end %d)\n", r.frames);
        }
      }
    }
    std::printf("stage %d: %.2f s\n", stageId,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stageStarted).count());
    std::fflush(stdout);
  }
  std::printf("total: %.2f s, %d start point(s) failed\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              failed);
  return failed == 0 ? 0 : 1;
}
