// The option screen and the texts that name the key bindings.
#pragma once

#include <cstdint>

constexpr int kKeyLabelCount = 10;
constexpr int kKeyLabelSize = 30;

struct OptionState {
  // One label per binding, in the order of KeyBindingSet.
  char KeyLabels[kKeyLabelCount][kKeyLabelSize] = {};
  int32_t OptionBgAlpha = 0;
  int32_t OptionCursor = 0;   // 0 to 9 the bindings, 10 "Back"
  int32_t OptionRepeat = 0;   // frames since the last accepted input
  bool CapturingKey = false;  // waiting for the new binding of the cursor row
};
extern OptionState Options;
void ResetOptionState();

// Rebuilds every label from the key bindings.
void RefreshKeyLabels();
// One frame of the option screen; it leaves by setting CurrentScene to SceneTitle.
void RunOptionScreen();
// The new value of the binding being edited (`old` while nothing is pressed). A bit that another
// binding held is taken from it, so no two actions share a bit.
int32_t CaptureBinding(int32_t old);
