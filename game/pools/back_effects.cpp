/*
 * Spawns, drifts and draws the background effects in Effects.BackEffects. A spawn stores the
 * camera x of its moment; the move step slides each live record left unless paused; the draw
 * shifts each one by the camera's travel since its spawn, at alpha 190.
 */
#include "pools/back_effects.h"

#include "common/numbers.h"
#include "common/pool.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/assets.h"

void SpawnBackEffect(int32_t x) {
  BackEffect* found = TakeFreeRecord(Effects.BackEffects);
  if (found == nullptr) return;
  BackEffect& effect = *found;
  effect.active = 1;
  effect.x = static_cast<float>(x);
  effect.y = static_cast<float>(Gameplay.BackEffectY);
  effect.vx = -0.2f;
  effect.spawnCameraX = CameraX;
  // These are random cuts from the 256 by 128 picture: a shrinkX of 20 draws it 236 wide.
  effect.shrinkX = GetRand(20);
  effect.shrinkY = GetRand(50);
}

void MoveBackEffects() {
  if (Gameplay.Paused != 0) return;
  for (BackEffect& effect : Effects.BackEffects) {
    if (effect.active != 0) effect.x += effect.vx;
  }
}

void DrawBackEffects() {
  const int picture = Assets.PictureHandles[PicBackEffect];
  for (const BackEffect& effect : Effects.BackEffects) {
    if (effect.active != 1) continue;
    SetDrawBlendMode(BLENDMODE_ALPHA, 190);
    // An effect spawned at camera 100 and drawn at camera 160 moves 60 px left, with the map.
    const int x = TruncToInt32(effect.x) + TruncToInt32(effect.spawnCameraX - CameraX);
    const int y = TruncToInt32(effect.y);
    DrawRectExtendGraph(x, y, x + 256 - effect.shrinkX, y + 128 - effect.shrinkY, 0, 0, 256, 128,
                        picture, TRUE);
    SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  }
}
