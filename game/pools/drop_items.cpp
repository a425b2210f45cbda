#include "pools/drop_items.h"

#include "pools/shots.h"

// Not built yet: nothing is spawned, moved or drawn.
void SpawnDropItem(int32_t, int32_t, int32_t) {}
void UpdateDropItems() {}
void DrawDropItems() {}
