#include "front/options.h"

#include <cstring>

#include "common/numbers.h"
#include "front/scenes.h"
#include "platform/platform.h"
#include "world/assets.h"
#include "world/save.h"

OptionState Options;

void ResetOptionState() { Options = OptionState{}; }

namespace {

struct BitLabel {
  uint32_t bit;
  const char* label;
};

// The name of each bit a binding can hold alone: the pad button and the key that give it. The
// arrows are code page 932 characters.
constexpr BitLabel kBitLabels[] = {
    {0x10, "PAD_1 or Key_Z"},
    {0x20, "PAD_2 or Key_X"},
    {0x40, "PAD_3 or Key_C"},
    {0x80, "PAD_4 or Key_A"},
    {0x100, "PAD_5 or Key_S"},
    {0x200, "PAD_6 or Key_D"},
    {0x400, "PAD_7 or Key_Q"},
    {0x800, "PAD_8 or Key_W"},
    {0x1000, "PAD_9 or Key_ESC"},
    {0x2000, "PAD_10 or Key_SPACE"},
    {0x8, "PAD_UP or Key_\x81\xaa"},     // "PAD_UP or Key_↑"
    {0x1, "PAD_DOWN or Key_\x81\xab"},   // "PAD_DOWN or Key_↓"
    {0x2, "PAD_LEFT or Key_\x81\xa9"},   // "PAD_LEFT or Key_←"
    {0x4, "PAD_RIGHT or Key_\x81\xa8"},  // "PAD_RIGHT or Key_→"
};

// No bit, several bits, or a button without a key.
constexpr const char* kUnnamedLabel = " ";

const char* LabelFor(int32_t value) {
  for (const BitLabel& entry : kBitLabels) {
    if (static_cast<uint32_t>(value) == entry.bit) return entry.label;
  }
  return kUnnamedLabel;
}

// The rows top to bottom; the last one, "Back", edits nothing.
struct OptionRow {
  int y;
  const char* caption;
  int32_t KeyBindingSet::*binding;
};
constexpr int kRowCount = 11;
constexpr int kBackRow = 10;
constexpr OptionRow kRows[kRowCount] = {
    // "攻撃（決定） :"
    {40, "\x8d\x55\x8c\x82\x81\x69\x8c\x88\x92\xe8\x81\x6a :", &KeyBindingSet::attack},
    // "特殊　攻撃 :"
    {70, "\x93\xc1\x8e\xea\x81\x40\x8d\x55\x8c\x82 :", &KeyBindingSet::special},
    // "回避（フィニッシュ） :"
    {100,
     "\x89\xf1\x94\xf0\x81\x69\x83\x74\x83\x42\x83\x6a\x83\x62\x83\x56\x83\x85\x81\x6a :",
     &KeyBindingSet::evade},
    // "ジャンプ（キャンセル） :"
    {130,
     "\x83\x57\x83\x83\x83\x93\x83\x76\x81\x69\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b\x81\x6a :",
     &KeyBindingSet::jump},
    {180, "\x81\xaa :", &KeyBindingSet::up},     // "↑ :"
    {210, "\x81\xa8 :", &KeyBindingSet::right},  // "→ :"
    {240, "\x81\xa9 :", &KeyBindingSet::left},   // "← :"
    {270, "\x81\xab :", &KeyBindingSet::down},   // "↓ :"
    {320, "Start :", &KeyBindingSet::start},
    {350, "Select :", &KeyBindingSet::select},
    {400, "Back", nullptr},
};
constexpr int kCaptionX = 50;
constexpr int kLabelX = 350;

// KeyLabels follow the order of the record.
constexpr int32_t KeyBindingSet::*kRecordOrder[kKeyLabelCount] = {
    &KeyBindingSet::attack, &KeyBindingSet::jump, &KeyBindingSet::evade,
    &KeyBindingSet::special, &KeyBindingSet::up, &KeyBindingSet::down,
    &KeyBindingSet::left, &KeyBindingSet::right, &KeyBindingSet::start,
    &KeyBindingSet::select,
};

// The order in which a captured bit is looked for among the other bindings.
constexpr int32_t KeyBindingSet::*kUnbindOrder[kKeyLabelCount] = {
    &KeyBindingSet::attack, &KeyBindingSet::jump, &KeyBindingSet::evade,
    &KeyBindingSet::special, &KeyBindingSet::up, &KeyBindingSet::down,
    &KeyBindingSet::left, &KeyBindingSet::right, &KeyBindingSet::select,
    &KeyBindingSet::start,
};

constexpr int kRepeatFrames = 20;
constexpr int kFadeStep = 5;
constexpr int kActiveAlpha = 50;

const char* LabelOf(int32_t KeyBindingSet::*binding) {
  for (int i = 0; i < kKeyLabelCount; ++i) {
    if (kRecordOrder[i] == binding) return Options.KeyLabels[i];
  }
  return kUnnamedLabel;
}

bool Held(uint32_t bit) {
  return (static_cast<uint32_t>(GetJoypadInputState(INPUT_KEY_PAD1)) & bit) != 0;
}

void PlaySelect() { PlaySoundMem(Assets.SoundHandles[SeSelect], PLAYTYPE_BACK, TRUE); }

void DrawRow(int row, unsigned color) {
  const OptionRow& r = kRows[row];
  DrawFormatString(kCaptionX, r.y, color, r.caption);
  if (r.binding != nullptr) DrawFormatString(kLabelX, r.y, color, "%s", LabelOf(r.binding));
}

void MoveCursor(int step) {
  Options.OptionRepeat = 0;
  int cursor = Options.OptionCursor + step;
  if (cursor > kBackRow) cursor = 0;
  if (cursor < 0) cursor = kBackRow;
  Options.OptionCursor = cursor;
  PlaySelect();
}

void Navigate() {
  if (Held(PAD_INPUT_DOWN)) MoveCursor(+1);
  if (Held(PAD_INPUT_UP)) MoveCursor(-1);
  if (Held(PAD_INPUT_RIGHT)) MoveCursor(+1);
  if (Held(PAD_INPUT_LEFT)) MoveCursor(-1);
  if (Held(PAD_INPUT_2)) {
    Options.OptionRepeat = 0;
    PlaySelect();
    if (Options.OptionCursor >= 0 && Options.OptionCursor < kBackRow) {
      Options.CapturingKey = true;
    } else {
      // "Back": straight to the title, without a wipe; nothing is saved here.
      Scenes.CurrentScene = SceneTitle;
      Options.CapturingKey = false;
      Options.OptionCursor = 0;
      Options.OptionBgAlpha = 255;
    }
  }
}

}  // namespace

void RefreshKeyLabels() {
  for (int i = 0; i < kKeyLabelCount; ++i) {
    const char* label = LabelFor(SaveData.keyBindings.*kRecordOrder[i]);
    std::strncpy(Options.KeyLabels[i], label, kKeyLabelSize - 1);
    Options.KeyLabels[i][kKeyLabelSize - 1] = '\0';
  }
}

int32_t CaptureBinding(int32_t old) {
  // Directions first, then the buttons upwards: the last bit found wins, so any button beats any
  // direction.
  constexpr uint32_t kDirectionOrder[4] = {PAD_INPUT_UP, PAD_INPUT_DOWN, PAD_INPUT_LEFT,
                                           PAD_INPUT_RIGHT};
  uint32_t result = 0;
  auto test = [&result](uint32_t bit) {
    if (!Held(bit)) return;
    PlaySelect();
    result = bit;
    Options.CapturingKey = false;
    Options.OptionRepeat = 0;
  };
  for (uint32_t bit : kDirectionOrder) test(bit);
  for (int shift = 4; shift < 32; ++shift) test(1u << shift);

  if (result == 0) return old;
  const int32_t captured = static_cast<int32_t>(result);
  if (captured == old) return old;
  for (auto binding : kUnbindOrder) {
    if (SaveData.keyBindings.*binding == captured) {
      SaveData.keyBindings.*binding = 0;
      break;
    }
  }
  return captured;
}

void RunOptionScreen() {
  if (Options.OptionBgAlpha >= kActiveAlpha) Options.OptionBgAlpha -= kFadeStep;
  SetDrawBlendMode(BLENDMODE_ALPHA, Options.OptionBgAlpha);
  DrawGraph(0, 0, Assets.PictureHandles[PicTitle], TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
  if (Options.OptionBgAlpha > kActiveAlpha) return;

  const unsigned grey = GetColor(100, 100, 100);
  for (int row = 0; row < kRowCount; ++row) DrawRow(row, grey);
  if (Options.OptionCursor >= 0 && Options.OptionCursor < kRowCount) {
    // The row being captured blinks: black on every odd count.
    const bool dark = Options.CapturingKey && Options.OptionRepeat % 2 != 0;
    DrawRow(Options.OptionCursor, dark ? GetColor(0, 0, 0) : GetColor(250, 250, 250));
  }

  bool gateOpen = true;
  if (CheckHitKeyAll(CHECKINPUT_ALL) == 0 && !Options.CapturingKey) {
    Options.OptionRepeat = 100;
  } else if (Options.OptionRepeat < kRepeatFrames) {
    gateOpen = false;
  }

  if (gateOpen) {
    const ScreenWipeState& wipe = Scenes.ScreenWipe;
    const bool wipeBusy = wipe.closing != 0 || wipe.opening != 0 || wipe.covered != 0;
    if (!wipeBusy && !Options.CapturingKey) Navigate();
    if (Options.OptionRepeat >= kRepeatFrames && Options.CapturingKey &&
        Options.OptionCursor >= 0 && Options.OptionCursor < kBackRow) {
      int32_t& binding = SaveData.keyBindings.*kRows[Options.OptionCursor].binding;
      binding = CaptureBinding(binding);
      RefreshKeyLabels();
    }
  }

  // A key held for a very long time must not overflow the count.
  CountUp(Options.OptionRepeat);
}
