// The option screen and the texts that name the key bindings.
#pragma once

#include <cstdint>

constexpr int kKeyLabelCount = 10;
constexpr int kKeyLabelSize = 30;

struct OptionState {
  // One label per binding, in the order of KeyBindingSet.
  char KeyLabels[kKeyLabelCount][kKeyLabelSize] = {};
  int32_t OptionBgAlpha = 0;
  int32_t OptionCursor = 0;
  int32_t OptionRepeat = 0;
  bool CapturingKey = false;
};
extern OptionState Options;
void ResetOptionState();

// Rebuilds every label from the key bindings.
void RefreshKeyLabels();
// One frame of the option screen; it leaves by setting CurrentScene to SceneTitle.
void RunOptionScreen();
