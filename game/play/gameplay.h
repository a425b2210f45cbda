// One frame of play and its head-up display.
#pragma once

#include <cstdint>

struct GameplayState {
  uint8_t Paused = 0;
  uint8_t PauseLatch = 0;
  uint8_t QuitToTitle = 0;
  int32_t BackgroundAlpha = 0;
  int32_t BackEffectCooldown = 0;
  float LastBackEffectCameraX = 0.0f;
  int32_t BackEffectY = 0;
  int32_t StageLogoAlpha = 0;
  int32_t StageLogoHold = 0;
  uint8_t StageLogoFading = 0;
};
extern GameplayState Gameplay;
void ResetGameplayState();

// One frame of play in ARCADE, SURVIVAL and DARK MODE.
void RunGameplay();
