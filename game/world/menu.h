// The title menu's record: the choices of the run that play reads (player count, P1's character,
// the DARK MODE difficulty) and the menu's own page, cursor and fades. The title menu
// (front/title_menu) writes it.
#pragma once

#include <cstdint>

enum MenuPage : int32_t {
  MenuPageMain = 0,
  MenuPageArcade = 1,
  MenuPageSurvival = 2,
  MenuPageOption = 3,
  MenuPageDarkMode = 10,
};

enum Character : int32_t {
  CharacterApil = 1,
  CharacterYome = 2,
};

// 0 means not chosen.
enum Difficulty : int32_t {
  DifficultyEasy = 1,
  DifficultyNormal = 2,
  DifficultyFull = 3,
};

// An invisible point above the screen that drops the title snow.
struct TitleEmitter {
  int32_t x = 0;
  int32_t y = 0;
};

struct MenuState {
  int32_t CurrentMenuPage = MenuPageMain;
  int32_t MenuCursor = 0;
  int32_t MenuPlayers = 0;
  int32_t P1Character = 0;
  int32_t DarkDifficulty = 0;
  int32_t MenuRepeat = 0;
  uint8_t MenuConfirmLatch = 0;
  int32_t TitleFade = 0;
  int32_t LogoAlpha = 0;
  int32_t SelectFade = 0;
  int32_t PlayerCount = 0;  // players of the run, 1 or 2
  TitleEmitter TitleEmitters[3];
};
extern MenuState Menu;
void ResetMenuState();
