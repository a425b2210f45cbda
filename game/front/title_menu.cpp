#include "front/title_menu.h"

#include <cstdint>

#include "common/numbers.h"
#include "common/pool.h"
#include "front/scenes.h"
#include "platform/platform.h"
#include "play/gameplay.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"
#include "world/assets.h"
#include "world/save.h"
#include "world/startup.h"

namespace {

// Menu texts that are not plain ASCII, as code page 932 bytes.
// "(★☆☆)", "(★★☆)", "(★★★)"
constexpr const char* kDifficultyRows[3] = {
    "(\x81\x9a\x81\x99\x81\x99)",
    "(\x81\x9a\x81\x9a\x81\x99)",
    "(\x81\x9a\x81\x9a\x81\x9a)",
};
// "←　Stage : %02d　→"
constexpr const char* kStageSelector = "\x81\xa9\x81\x40" "Stage : %02d" "\x81\x40\x81\xa8";

constexpr int kTextX = 270;
constexpr int kRowsY[5] = {320, 350, 380, 410, 440};
constexpr int kBackX = 270;
constexpr int kBackY = 410;

// The menu reads fixed pad bits, never the key bindings.
constexpr int kConfirmBit = PAD_INPUT_2;
constexpr int kDirectionBits = PAD_INPUT_DOWN | PAD_INPUT_LEFT | PAD_INPUT_RIGHT | PAD_INPUT_UP;

// Frames a held direction waits before it acts again: up and down restart the count at 0,
// left and right at 10, so they repeat twice as fast.
constexpr int kRepeatFrames = 20;

unsigned Grey() { return GetColor(150, 150, 150); }
unsigned Highlight() { return GetColor(250, 250, 250); }

// Every test reads the pad afresh.
bool Held(int bits) { return (GetJoypadInputState(INPUT_KEY_PAD1) & bits) != 0; }

void PlaySelect() { PlaySoundMem(Assets.SoundHandles[SeSelect], PLAYTYPE_BACK, TRUE); }

bool WipeBusy() {
  const ScreenWipeState& wipe = Scenes.ScreenWipe;
  return wipe.closing != 0 || wipe.opening != 0 || wipe.covered != 0;
}

bool DifficultyPage() {
  return Menu.CurrentMenuPage == MenuPageDarkMode && Menu.DarkDifficulty == 0;
}

bool PlayersPage() {
  return Menu.CurrentMenuPage == MenuPageArcade || Menu.CurrentMenuPage == MenuPageSurvival ||
         (Menu.CurrentMenuPage == MenuPageDarkMode && Menu.DarkDifficulty != 0);
}

void PlaceEmitter(TitleEmitter& emitter) {
  emitter.x = GetRand(640);
  emitter.y = GetRand(2000) - 3000;
}

// The highest stage of the DARK MODE selector: Easy stops at stage 10 of 20.
int32_t LastDarkStage() {
  return Menu.DarkDifficulty == DifficultyEasy ? StageDarkEasyLast : StageDarkLast;
}

// Whether the shown DARK MODE stage carries the clear mark of the chosen difficulty: the ones
// digit of its entry for Easy, the tens for Normal, the hundreds for Full.
bool StageClearedOnDifficulty() {
  const int32_t index = Stage.StageId - StageDarkFirst;
  if (index < 0 || index >= 20) return false;
  int32_t place = 1;
  if (Menu.DarkDifficulty == DifficultyNormal) place = 10;
  if (Menu.DarkDifficulty == DifficultyFull) place = 100;
  return SaveData.clearTable[index] / place % 10 == 1;
}

// The title snow: each emitter drifts, drops one particle, and starts over above the screen once
// it has fallen far below it.
void DropTitleSnow() {
  for (TitleEmitter& emitter : Menu.TitleEmitters) {
    emitter.x += GetRand(60) - 30;
    emitter.y += GetRand(30);
    ParticleThrow snow;
    snow.vyFirst = true;
    ThrowStyleParticle(emitter.x, emitter.y, ParticleSourceTitle, snow);
    if (emitter.y > 960) PlaceEmitter(emitter);
  }
}

void DrawLogo() {
  if (Menu.MenuPlayers != 0) {
    if (Menu.LogoAlpha >= 10) Menu.LogoAlpha -= 10;
  } else if (Menu.LogoAlpha < 255) {
    Menu.LogoAlpha = Menu.LogoAlpha + 10 > 255 ? 255 : Menu.LogoAlpha + 10;
  }
  SetDrawBlendMode(BLENDMODE_ALPHA, Menu.LogoAlpha);
  DrawGraph(0, 0, Assets.PictureHandles[PicTitle], TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
}

void DrawCharacterSelect() {
  if (Menu.SelectFade <= 250) Menu.SelectFade += 5;
  SetDrawBlendMode(BLENDMODE_ALPHA, Menu.SelectFade);
  DrawGraph(0, 0, Assets.PictureHandles[PicNoSelectApil], TRUE);
  DrawGraph(0, 0, Assets.PictureHandles[PicNoSelectYome], TRUE);
  DrawFormatString(kBackX, kBackY, Grey(), "Back");
  switch (Menu.MenuCursor) {
    case 0:
      DrawGraph(0, 0, Assets.PictureHandles[PicSelectApil], TRUE);
      break;
    case 1:
      DrawGraph(0, 0, Assets.PictureHandles[PicSelectYome], TRUE);
      break;
    case 2:
      DrawFormatString(kBackX, kBackY, Highlight(), "Back");
      break;
    default:
      break;
  }
  DrawGraph(0, 0, Assets.PictureHandles[PicCharacterSelect], TRUE);
  SetDrawBlendMode(BLENDMODE_NOBLEND, 0);
}

// The rows of a page at x 270, all in grey, then the one under the cursor again in white.
void DrawRows(const char* const* rows, int count, const int* ys) {
  for (int i = 0; i < count; ++i) DrawFormatString(kTextX, ys[i], Grey(), rows[i]);
  if (Menu.MenuCursor >= 0 && Menu.MenuCursor < count) {
    DrawFormatString(kTextX, ys[Menu.MenuCursor], Highlight(), rows[Menu.MenuCursor]);
  }
}

void DrawHighScores(int y, int32_t best1P, int32_t best2P) {
  SetFontSize(11);
  const unsigned white = GetColor(255, 255, 255);
  DrawFormatString(90, y, white, "1P High Score : %06d", best1P);
  DrawFormatString(370, y, white, "2P High Score : %06d", best2P);
  SetFontSize(20);
}

void DrawTotalDamage() {
  SetFontSize(11);
  DrawFormatString(20, 450, Grey(), "TOTAL DAMAGE : %I64u",
                   static_cast<unsigned long long>(SaveData.totalDamage));
}

void DrawTexts() {
  SetFontThickness(9);
  SetFontSize(20);
  const bool unlocked = SaveData.gameCleared != 0;
  if (Menu.CurrentMenuPage == MenuPageMain) {
    const char* rows[5] = {"ARCADE", unlocked ? "SURVIVAL" : "???",
                           unlocked ? "DARK MODE" : "???", "OPTION", "SHUTDOWN"};
    DrawRows(rows, 5, kRowsY);
    if (Menu.MenuCursor == 0) {
      DrawHighScores(325, SaveData.bestArcade1P, SaveData.bestArcade2P);
    } else if (Menu.MenuCursor == 1 && unlocked) {
      DrawHighScores(355, SaveData.bestSurvival1P, SaveData.bestSurvival2P);
    }
  } else if (DifficultyPage()) {
    DrawTotalDamage();
    SetFontSize(20);
    const char* rows[4] = {kDifficultyRows[0], kDifficultyRows[1], kDifficultyRows[2], "Back"};
    DrawRows(rows, 4, kRowsY);
  } else if (PlayersPage() && Menu.MenuPlayers == 0) {
    if (Menu.CurrentMenuPage == MenuPageDarkMode) {
      DrawTotalDamage();
      const char* label = Menu.DarkDifficulty == DifficultyEasy     ? "Easy Mode"
                          : Menu.DarkDifficulty == DifficultyNormal ? "Normal Mode"
                                                                    : "Full Mode";
      DrawFormatString(20, 430, Grey(), label);
      SetFontSize(20);
      if (StageClearedOnDifficulty()) DrawFormatString(280, 270, GetColor(180, 180, 150), "Clear!");
      DrawFormatString(210, 300, Grey(), kStageSelector, Stage.StageId - 99);
    }
    const char* rows[3] = {"1Player", "2Player", "Back"};
    DrawRows(rows, 3, kRowsY + 1);
  }
}

// Up and down on a page: `last` is the bottom row; up from the top always wraps to it, down from
// the bottom wraps to the top only where `downWraps`.
void MoveCursor(int last, bool downWraps) {
  if (Held(PAD_INPUT_DOWN)) {
    if (Menu.MenuCursor >= last) {
      Menu.MenuCursor = downWraps ? 0 : last;
    } else {
      ++Menu.MenuCursor;
    }
    PlaySelect();
    Menu.MenuRepeat = 0;
  }
  if (Held(PAD_INPUT_UP)) {
    Menu.MenuCursor = Menu.MenuCursor <= 0 ? last : Menu.MenuCursor - 1;
    PlaySelect();
    Menu.MenuRepeat = 0;
  }
}

void StepDarkStage(int step) {
  int32_t id = Stage.StageId + step;
  if (id > LastDarkStage()) id = StageDarkFirst;
  if (id < StageDarkFirst) id = LastDarkStage();
  Stage.StageId = id;
  PlaySelect();
}

void HandleMoves() {
  if (DifficultyPage()) {
    MoveCursor(3, true);
    return;
  }
  if (Menu.MenuPlayers == 0) {
    const bool mainPage = Menu.CurrentMenuPage == MenuPageMain;
    if (!mainPage && !PlayersPage()) return;
    MoveCursor(mainPage ? 4 : 2, mainPage);
    const bool darkStagePage = Menu.CurrentMenuPage == MenuPageDarkMode;
    if (Held(PAD_INPUT_RIGHT)) {
      Menu.MenuRepeat = kRepeatFrames / 2;
      if (darkStagePage) StepDarkStage(+1);
    }
    if (Held(PAD_INPUT_LEFT)) {
      Menu.MenuRepeat = kRepeatFrames / 2;
      if (darkStagePage) StepDarkStage(-1);
    }
    return;
  }
  if (Menu.P1Character != 0) return;
  // The character select: Apil stands on the right, Yome on the left, "Back" below.
  if (Held(PAD_INPUT_RIGHT)) {
    Menu.MenuCursor = 0;
    PlaySelect();
    Menu.MenuRepeat = 0;
  }
  if (Held(PAD_INPUT_LEFT)) {
    Menu.MenuCursor = 1;
    PlaySelect();
    Menu.MenuRepeat = 0;
  }
  if (Held(PAD_INPUT_DOWN)) {
    Menu.MenuCursor = 2;
    PlaySelect();
    Menu.MenuRepeat = 0;
  }
}

// A confirm on the current page. Returns the result when the menu is left in this frame.
MenuResult HandleConfirm() {
  const bool unlocked = SaveData.gameCleared != 0;
  if (Menu.CurrentMenuPage == MenuPageMain) {
    Menu.MenuRepeat = 0;
    PlaySelect();
    switch (Menu.MenuCursor) {
      case 0:
        Menu.CurrentMenuPage = MenuPageArcade;
        break;
      case 1:
        if (unlocked) Menu.CurrentMenuPage = MenuPageSurvival;
        break;
      case 2:
        if (unlocked) {
          Menu.CurrentMenuPage = MenuPageDarkMode;
          Stage.StageId = StageDarkFirst;
        }
        break;
      case 3:
        Menu.CurrentMenuPage = MenuPageOption;
        return MenuResultOption;
      case 4:
        Startup.QuitRequested = 1;
        break;
      default:
        break;
    }
    Menu.MenuCursor = 0;
  } else if (DifficultyPage()) {
    Menu.MenuRepeat = 0;
    PlaySelect();
    switch (Menu.MenuCursor) {
      case 0:
        Menu.DarkDifficulty = DifficultyEasy;
        break;
      case 1:
        Menu.DarkDifficulty = DifficultyNormal;
        break;
      case 2:
        Menu.DarkDifficulty = DifficultyFull;
        break;
      case 3:
        Menu.CurrentMenuPage = MenuPageMain;
        break;
      default:
        break;
    }
    Menu.MenuCursor = 0;
  } else if (PlayersPage() && Menu.MenuPlayers == 0) {
    Menu.SelectFade = 0;
    Menu.MenuRepeat = 0;
    PlaySelect();
    switch (Menu.MenuCursor) {
      case 0:
        Menu.PlayerCount = 1;
        Menu.MenuPlayers = 1;
        break;
      case 1:
        Menu.PlayerCount = 2;
        Menu.MenuPlayers = 2;
        break;
      case 2:
        Menu.DarkDifficulty = 0;
        Menu.CurrentMenuPage = MenuPageMain;
        break;
      default:
        break;
    }
    Menu.MenuCursor = 0;
  } else if (Menu.MenuPlayers != 0 && Menu.P1Character == 0 && Menu.SelectFade >= 250) {
    Menu.MenuRepeat = 0;
    PlaySelect();
    if (Menu.MenuCursor == 0 || Menu.MenuCursor == 1) {
      Menu.P1Character = Menu.MenuCursor == 0 ? CharacterApil : CharacterYome;
      if (Scenes.ScreenWipe.covered == 0) Scenes.ScreenWipe.closing = 1;
      return static_cast<MenuResult>(Menu.CurrentMenuPage);
    }
    if (Menu.MenuCursor == 2) {
      Menu.MenuPlayers = 0;
      Menu.MenuCursor = 0;
    }
  }
  return MenuResultNone;
}

// Input of one menu frame. Returns the result when the menu is left in this frame.
MenuResult HandleInput() {
  if (!Held(kDirectionBits)) {
    Menu.MenuRepeat = 100;
  } else if (Menu.MenuRepeat < kRepeatFrames) {
    return MenuResultNone;
  }
  if (WipeBusy()) return MenuResultNone;
  HandleMoves();
  if (Held(kConfirmBit)) {
    if (Menu.TitleFade <= 250 && Menu.MenuConfirmLatch == 0) {
      Menu.MenuConfirmLatch = 1;
      return HandleConfirm();
    }
  } else {
    Menu.MenuConfirmLatch = 0;
  }
  return MenuResultNone;
}

}  // namespace

void ResetTitleMenu() {
  Scenes.ScreenWipe.position = 0;
  Menu.MenuRepeat = 0;
  Menu.TitleFade = 255;
  Menu.MenuCursor = 0;
  Menu.CurrentMenuPage = MenuPageMain;
  Menu.MenuPlayers = 0;
  Menu.P1Character = 0;
  Menu.DarkDifficulty = 0;
  Gameplay.Paused = 0;
}

bool RunTitleScreen() {
  for (Particle& particle : Effects.Particles) particle.active = 0;
  for (DamageNumber& number : Effects.DamageNumbers) number.active = 0;
  for (TitleEmitter& emitter : Menu.TitleEmitters) PlaceEmitter(emitter);
  Menu.LogoAlpha = 255;
  Menu.SelectFade = 0;

  DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(255, 255, 255), TRUE);
  DrawGraph(0, 0, Assets.PictureHandles[PicTitle], TRUE);

  // The prompt blinks: hidden while the timer is below 20, shown up to 80, then the count starts
  // over at 1.
  if (Progression.ScreenTimer >= 20) {
    DrawGraph(0, 0, Assets.PictureHandles[PicTitleInfo], TRUE);
    if (Progression.ScreenTimer >= 80) Progression.ScreenTimer = 0;
  }
  ++Progression.ScreenTimer;

  if (CheckHitKeyAll(CHECKINPUT_ALL) != 0 && Scenes.ScreenWipe.opening == 0 &&
      Scenes.ScreenWipe.closing == 0) {
    Progression.ScreenTimer = 0;
    PlaySelect();
    return true;
  }
  return false;
}

MenuResult RunTitleMenu() {
  DrawBox(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColor(Menu.TitleFade, Menu.TitleFade, Menu.TitleFade),
          TRUE);
  UpdateParticles();
  DrawParticles();
  DropTitleSnow();
  DrawLogo();
  if (Menu.MenuPlayers != 0) DrawCharacterSelect();

  // Texts and input wait until the background has faded.
  if (Menu.TitleFade <= 50) {
    DrawTexts();
    const MenuResult result = HandleInput();
    if (result != MenuResultNone) return result;
  }

  // A direction held for a very long time must not overflow the count.
  CountUp(Menu.MenuRepeat);
  if (Menu.TitleFade > 50) Menu.TitleFade -= 20;
  return MenuResultNone;
}
