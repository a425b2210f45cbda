// The title screen and the title menu, driven by held keys through the headless backend.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "app/startup.h"
#include "common/numbers.h"
#include "front/scenes.h"
#include "front/title_menu.h"
#include "front_end_fixture.h"
#include "play/gameplay.h"
#include "play/progression.h"
#include "play/stage.h"
#include "players/player.h"
#include "pools/effects.h"

namespace {

using platform::KEY_DOWN;
using platform::KEY_LEFT;
using platform::KEY_RIGHT;
using platform::KEY_UP;
using platform::KEY_X;

// "←　Stage : %02d　→" with the stage number filled in, as code page 932 bytes.
std::string StageSelectorText(int number) {
  char digits[8];
  // "%02d" pads one-digit numbers with a zero, so 4 gives "04" while 20 and 100 come out as they
  // are. The 8-byte buffer holds up to seven digits and the terminator; snprintf cuts anything
  // longer.
  std::snprintf(digits, sizeof(digits), "%02d", number);
  return std::string("\x81\xa9\x81\x40Stage : ") + digits + "\x81\x40\x81\xa8";
}

// Each helper runs RunTitleMenu one frame at a time under the keys given to Hold. Menu state lives
// in the global Menu record, so the tests read it directly between frames.
class MenuTest : public FrontEndTest {
 protected:
  // The result of a single menu frame; any value other than MenuResultNone means the menu has
  // ended on that frame.
  MenuResult Frame() { return RunTitleMenu(); }

  void Frames(int count) {
    // Every one of these frames must leave the menu running. An ASSERT here stops only this
    // helper, so the calling test carries on after a failure.
    for (int i = 0; i < count; ++i) ASSERT_EQ(Frame(), MenuResultNone);
  }

  // As the scene machine leaves the title: the menu on its first page, then its background fades
  // with nothing held, so the next frame acts on input at once.
  void EnterMenu() {
    // Nothing is held, so the title frame must not confirm and RunTitleScreen returns false.
    Hold({});
    ASSERT_FALSE(RunTitleScreen());
    ResetTitleMenu();
    // The fade starts at 255 and drops 20 per frame. After 11 frames it is at 35, and the 12th is
    // the first frame that could take input; with nothing held it does nothing.
    Frames(12);
    ASSERT_EQ(Menu.TitleFade, 35);
    // Clearing the log here means later call checks see only the frames the test itself runs.
    headless::ClearCallLog();
  }

  // One frame with the keys held, then one with everything released.
  MenuResult Tap(std::initializer_list<platform::Key> keys) {
    Hold(keys);
    MenuResult result = Frame();
    Hold({});
    // The release frame runs only while the menu is still going. It lets the confirm latch clear,
    // so the next Tap counts as a new press.
    if (result == MenuResultNone) {
      EXPECT_EQ(Frame(), MenuResultNone);
    }
    return result;
  }
  MenuResult Confirm() { return Tap({KEY_X}); }

  // From the main page to the character select of a mode (the page is left with the cursor on
  // the players row); waits until the select page has faded in.
  void ReachCharacterSelect(int mainRow, int playersRow) {
    // Rows below ARCADE are reached by one Down tap each: 1 is SURVIVAL and 2 is DARK MODE.
    for (int i = 0; i < mainRow; ++i) Tap({KEY_DOWN});
    ASSERT_EQ(Confirm(), MenuResultNone);
    // DARK MODE opens a difficulty page first. Confirming row 0 takes Easy, and only then does the
    // players page come.
    if (Menu.CurrentMenuPage == MenuPageDarkMode) {
      ASSERT_EQ(Confirm(), MenuResultNone);  // Easy
    }
    for (int i = 0; i < playersRow; ++i) Tap({KEY_DOWN});
    // Confirming 1Player or 2Player sets MenuPlayers, which starts the character select fade.
    ASSERT_EQ(Confirm(), MenuResultNone);
    ASSERT_NE(Menu.MenuPlayers, 0);
    // The fade rises 5 per frame. By the end of these frames it passes 245, the value at which
    // CharacterSelectFadesIn still ignores a confirm.
    Frames(50);
    ASSERT_GE(Menu.SelectFade, 250);
  }

  // Holds the keys for `frames` frames and records the cursor after each.
  std::vector<int> CursorWhileHeld(std::initializer_list<platform::Key> keys, int frames) {
    // The keys stay held through every frame, so only the repeat gate decides when the cursor
    // moves.
    Hold(keys);
    std::vector<int> cursors;
    for (int i = 0; i < frames; ++i) {
      Frame();
      cursors.push_back(Menu.MenuCursor);
    }
    Hold({});
    return cursors;
  }
};

// ---------------------------------------------------------------------------------------------
// The title screen

TEST_F(MenuTest, TitlePromptIsHiddenNineteenOfEveryEightyFrames) {
  Hold({});
  std::vector<bool> shown;
  // 260 frames in all: the 20-frame gap at the start, then three full cycles of 80.
  for (int frame = 0; frame < 20 + 80 * 3; ++frame) {
    headless::ClearCallLog();
    ASSERT_FALSE(RunTitleScreen());
    ASSERT_TRUE(PictureDrawn(PicTitle));
    shown.push_back(PictureDrawn(PicTitleInfo));
  }
  // From a count of 0 the first gap is 20 frames; after that every cycle is 19 hidden, 61 shown.
  for (int frame = 0; frame < 20; ++frame) EXPECT_FALSE(shown[frame]) << frame;
  for (int cycle = 0; cycle < 3; ++cycle) {
    // Cycle k starts at frame 20 + 80k, so cycle 1 starts at 100. Frames 100–160 show the prompt
    // and 161–179 hide it.
    const int start = 20 + cycle * 80;
    for (int i = 0; i < 61; ++i) EXPECT_TRUE(shown[start + i]) << start + i;
    for (int i = 61; i < 80; ++i) EXPECT_FALSE(shown[start + i]) << start + i;
  }
}

TEST_F(MenuTest, TitleDrawsAWhiteBoxUnderTheTitlePicture) {
  Hold({});
  RunTitleScreen();
  auto boxes = Calls("DrawBox");
  ASSERT_EQ(boxes.size(), 1u);
  // The first box is white and covers the whole 640×480 screen, so the title picture drawn next at
  // (0, 0) sits on a white ground.
  EXPECT_EQ(boxes[0].args, (std::vector<long long>{0, 0, 640, 480, Color(255, 255, 255), 1}));
  auto pictures = Calls("DrawGraph");
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(pictures[0].args,
            (std::vector<long long>{0, 0, PictureHandle(PicTitle), TRUE}));
}

// One way of trying to leave the title: a key, the mouse button, a joypad button, or none of them.
struct AnyInputCase {
  const char* name;
  platform::Key key;  // 0: none
  bool mouse;
  int padButton;  // 0: none
  bool confirms;
};
void PrintTo(const AnyInputCase& c, std::ostream* os) { *os << c.name; }

class TitleInputTest : public MenuTest, public ::testing::WithParamInterface<AnyInputCase> {};

TEST_P(TitleInputTest, AnyKeyPadButtonOrMouseButtonConfirms) {
  const AnyInputCase& c = GetParam();
  // A frame that does not confirm moves the timer from 37 to 38. A frame that confirms resets it
  // to 0, as the last check expects.
  Progression.ScreenTimer = 37;
  headless::ReleaseAllKeys();
  if (c.key != 0) headless::SetKeyDown(c.key, true);
  headless::SetMouseButton(c.mouse);
  if (c.padButton != 0) {
    platform::PadDevice pad;
    pad.buttons = 1u << (c.padButton - 1);
    headless::SetPads({pad});
  }
  // The input state is set before ProcessMessage runs, in the same order the frame loop uses in
  // LoopFrame.
  ProcessMessage();
  EXPECT_EQ(RunTitleScreen(), c.confirms);
  EXPECT_EQ(SelectSounds(), c.confirms ? 1 : 0);
  EXPECT_EQ(Progression.ScreenTimer, c.confirms ? 0 : 38);
}

// Caps Lock on its own must not count as "any key", while Left Ctrl must.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TitleInputTest,
    ::testing::Values(AnyInputCase{"KeyX", KEY_X, false, 0, true},
                      AnyInputCase{"LeftCtrl", platform::KEY_LCTRL, false, 0, true},
                      AnyInputCase{"MouseButton", platform::Key(0), true, 0, true},
                      AnyInputCase{"PadButton12", platform::Key(0), false, 12, true},
                      AnyInputCase{"CapsLockAlone", platform::KEY_CAPSLOCK, false, 0, false},
                      AnyInputCase{"Nothing", platform::Key(0), false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, TitleTakesNoInputWhileItsWipeRuns) {
  // X stays held through every wipe state, so the one thing that can block the confirm is the
  // wipe.
  Hold({KEY_X});
  Scenes.ScreenWipe.covered = 1;
  Scenes.ScreenWipe.opening = 1;
  EXPECT_FALSE(RunTitleScreen());
  Scenes.ScreenWipe.covered = 0;
  EXPECT_FALSE(RunTitleScreen());
  Scenes.ScreenWipe.opening = 0;
  Scenes.ScreenWipe.closing = 1;
  EXPECT_FALSE(RunTitleScreen());
  EXPECT_EQ(SelectSounds(), 0);
  // Even while input is blocked the timer goes up once per frame, which gives 3 after these three
  // frames.
  EXPECT_EQ(Progression.ScreenTimer, 3);
  // A key still held once the wipe is idle confirms at once.
  Scenes.ScreenWipe.closing = 0;
  // With every wipe flag down, the X still held from before confirms on the first idle frame and
  // plays one select sound.
  EXPECT_TRUE(RunTitleScreen());
  EXPECT_EQ(SelectSounds(), 1);
}

TEST_F(MenuTest, TitleFreesParticlesAndDamageNumbersAndPlacesTheEmittersAbove) {
  // This particle is made live with fields that are not zero, so a later check can show that
  // freeing it touched only the active flag.
  Effects.Particles[0] = Particle{1, 500, 600, 7, 8, 9, 100, 260, 260, 0.0f};
  Effects.Particles[299].active = 1;
  Effects.DamageNumbers[3].active = 1;
  Effects.DamageNumbers[3].value = 42;
  Menu.LogoAlpha = 5;
  Menu.SelectFade = 255;
  // Each pair is the bound the code must ask for and the value handed back. An emitter's x is a
  // draw below 640, and its y is a draw below 2000 minus 3000. So the draws 0, 1000 and 2000
  // become y = −3000, −2000 and −1000.
  headless::ScriptRand({{640, 10}, {2000, 0}, {640, 320}, {2000, 1000}, {640, 640}, {2000, 2000}});
  Hold({});
  RunTitleScreen();
  // An empty mismatch list and no script left over mean the title made exactly these six draws, in
  // this order and with these bounds.
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  for (const Particle& p : Effects.Particles) EXPECT_EQ(p.active, 0);
  for (const DamageNumber& d : Effects.DamageNumbers) EXPECT_EQ(d.active, 0);
  // Only the live flag is cleared.
  EXPECT_EQ(Effects.Particles[0].x, 500);
  EXPECT_EQ(Effects.DamageNumbers[3].value, 42);
  EXPECT_EQ(Menu.TitleEmitters[0].x, 10);
  EXPECT_EQ(Menu.TitleEmitters[0].y, -3000);
  EXPECT_EQ(Menu.TitleEmitters[1].x, 320);
  EXPECT_EQ(Menu.TitleEmitters[1].y, -2000);
  EXPECT_EQ(Menu.TitleEmitters[2].x, 640);
  EXPECT_EQ(Menu.TitleEmitters[2].y, -1000);
  // Leaving the title resets both fades: the logo back to fully opaque and the select fade back to
  // 0.
  EXPECT_EQ(Menu.LogoAlpha, 255);
  EXPECT_EQ(Menu.SelectFade, 0);
}

TEST_F(MenuTest, ResetTitleMenuPutsTheMenuBackOnItsFirstPage) {
  // Every field set here has a value other than its reset value, so each check below shows that
  // ResetTitleMenu wrote it.
  Scenes.ScreenWipe.position = 680;
  Menu.MenuRepeat = 55;
  Menu.TitleFade = 35;
  Menu.MenuCursor = 2;
  Menu.CurrentMenuPage = MenuPageDarkMode;
  Menu.MenuPlayers = 2;
  Menu.P1Character = CharacterYome;
  Menu.DarkDifficulty = DifficultyFull;
  Menu.PlayerCount = 2;
  Gameplay.Paused = 1;
  Stage.StageId = 117;
  // ResetTitleMenu stands for the reset the scene machine does when it leaves the title.
  ResetTitleMenu();
  EXPECT_EQ(Scenes.ScreenWipe.position, 0);
  EXPECT_EQ(Menu.MenuRepeat, 0);
  EXPECT_EQ(Menu.TitleFade, 255);
  EXPECT_EQ(Menu.MenuCursor, 0);
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageMain);
  EXPECT_EQ(Menu.MenuPlayers, 0);
  EXPECT_EQ(Menu.P1Character, 0);
  EXPECT_EQ(Menu.DarkDifficulty, 0);
  EXPECT_EQ(Gameplay.Paused, 0);
  // The run's player count and stage keep until chosen again.
  EXPECT_EQ(Menu.PlayerCount, 2);
  EXPECT_EQ(Stage.StageId, 117);
}

// ---------------------------------------------------------------------------------------------
// The snow

TEST_F(MenuTest, EachEmitterDriftsAndDropsOneSnowParticle) {
  // Emitter 2 starts at y = 950, so its drift of +30 takes it past 960 within this frame.
  Menu.TitleEmitters[0] = {100, -500};
  Menu.TitleEmitters[1] = {200, 0};
  Menu.TitleEmitters[2] = {300, 950};
  Players.PlayerSlots[0].cameraX = 123.5f;
  // Because slot 0 is live, the first snowflake goes to slot 1 and the rest follow in order.
  Effects.Particles[0] = Particle{1, 0, 0, 0, 0, 0, 250, 0, 0, 0.0f};  // live: the next is taken
  ResetTitleMenu();
  Hold({});
  // Each emitter uses five draws. x moves by the draw below 60 minus 30, and y moves by the draw
  // below 30. The particle's vy is minus the draw below 300, its vx is the draw below 1000 minus
  // 500, and its gravity is the draw below 10 plus 1. Emitter 0, for example, goes from (100,
  // −500) to (70, −490).
  headless::ScriptRand({
      {60, 0}, {30, 10}, {300, 300}, {1000, 0}, {10, 0},       // x - 30, y + 10
      {60, 60}, {30, 0}, {300, 0}, {1000, 1000}, {10, 10},     // x + 30
      {60, 30}, {30, 30}, {300, 150}, {1000, 500}, {10, 4},    // y + 30 goes past 960
      {640, 77}, {2000, 1500},                                 // so it starts over above
  });
  ASSERT_EQ(Frame(), MenuResultNone);
  EXPECT_TRUE(headless::RandMismatches().empty()) << headless::RandMismatches()[0];
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);

  const Particle& a = Effects.Particles[1];
  EXPECT_EQ(a.active, 1);
  // Particle positions are in hundredths of emitter units. Emitter 0 after its drift is at (70,
  // −490), which gives 7000 and −49000.
  EXPECT_EQ(a.x, 7000);
  EXPECT_EQ(a.y, -49000);
  EXPECT_EQ(a.vy, -300);
  EXPECT_EQ(a.vx, -500);
  EXPECT_EQ(a.gravity, 1);
  EXPECT_EQ(a.alpha, 250);
  EXPECT_EQ(a.cellX, 260);
  EXPECT_EQ(a.cellY, 260);
  EXPECT_FLOAT_EQ(a.spawnCameraX, 123.5f);

  const Particle& b = Effects.Particles[2];
  // Emitter 1 drifts +30 to x = 230, which gives 23000. A draw of 1000 gives vx = 1000 − 500 =
  // 500, and a draw of 10 gives gravity 11.
  EXPECT_EQ(b.x, 23000);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(b.vx, 500);
  EXPECT_EQ(b.gravity, 11);

  // The particle leaves from where the emitter was before it started over.
  const Particle& c = Effects.Particles[3];
  // Emitter 2 drifted to (300, 980) before it started over, which gives 30000 and 98000. It then
  // restarts at x = 77 and y = 1500 − 3000 = −1500.
  EXPECT_EQ(c.x, 30000);
  EXPECT_EQ(c.y, 98000);
  EXPECT_EQ(c.vy, -150);
  EXPECT_EQ(c.vx, 0);
  EXPECT_EQ(c.gravity, 5);
  EXPECT_EQ(Menu.TitleEmitters[2].x, 77);
  EXPECT_EQ(Menu.TitleEmitters[2].y, -1500);
  EXPECT_EQ(Menu.TitleEmitters[0].y, -490);
  // Each emitter drops one particle per frame, so slots 1 to 3 are filled and slot 4 is still
  // free.
  EXPECT_EQ(Effects.Particles[4].active, 0);
}

TEST_F(MenuTest, SnowFallsAndIsDrawnOnTheNextFrames) {
  ResetTitleMenu();
  Menu.TitleEmitters[0] = {100, 0};
  Menu.TitleEmitters[1] = {200, 0};
  Menu.TitleEmitters[2] = {300, 0};
  Hold({});
  ASSERT_EQ(Frame(), MenuResultNone);
  const Particle first = Effects.Particles[0];
  ASSERT_EQ(first.active, 1);
  headless::ClearCallLog();
  ASSERT_EQ(Frame(), MenuResultNone);
  // Moved once by its speed, then drawn from the snow cell of effect.png.
  EXPECT_EQ(Effects.Particles[0].x, first.x + first.vx);
  EXPECT_EQ(Effects.Particles[0].y, first.y + first.vy);
  // Alpha starts at 250 and loses 1 per frame.
  EXPECT_EQ(Effects.Particles[0].alpha, 249);
  auto drawn = Calls("DrawRectGraph");
  ASSERT_EQ(drawn.size(), 3u);  // the three of the first frame; this frame's come after the draw
  // The draw position is in screen pixels, which is the particle's hundredths divided by 100.
  EXPECT_EQ(drawn[0].args[0], (first.x + first.vx) / 100);
  EXPECT_EQ(drawn[0].args[2], 260);
  EXPECT_EQ(drawn[0].args[3], 260);
  EXPECT_EQ(drawn[0].args[6], PictureHandle(PicEffect));
  // The second frame's three particles take the next free slots, 3 to 5.
  EXPECT_EQ(Effects.Particles[5].active, 1);
}

TEST_F(MenuTest, AFullParticlePoolDropsNoSnow) {
  // Every record is live and has x = 1, so any particle written over would show up in the x check
  // at the end.
  for (Particle& p : Effects.Particles) p = Particle{1, 1, 2, 0, 0, 0, 250, 0, 0, 0.0f};
  Menu.TitleEmitters[0] = {100, 0};
  Menu.TitleEmitters[1] = {100, 0};
  Menu.TitleEmitters[2] = {100, 0};
  ResetTitleMenu();
  Hold({});
  // Only the drift draws: the spawn draws nothing when no record is free.
  headless::ScriptRand({{60, 30}, {30, 1}, {60, 30}, {30, 2}, {60, 30}, {30, 3}});
  ASSERT_EQ(Frame(), MenuResultNone);
  EXPECT_TRUE(headless::RandMismatches().empty());
  EXPECT_EQ(headless::ScriptedRandLeft(), 0);
  EXPECT_EQ(Menu.TitleEmitters[2].y, 3);
  for (const Particle& p : Effects.Particles) EXPECT_EQ(p.x, 1);
}

// ---------------------------------------------------------------------------------------------
// Fade, latch and repeat gate

TEST_F(MenuTest, FadeHoldsInputBackForElevenFramesThenTakesOneConfirm) {
  ResetTitleMenu();
  // X is held from the first frame, so any input taken during the fade would show up as a page
  // change.
  Hold({KEY_X});
  std::vector<int> fades;
  for (int frame = 1; frame <= 11; ++frame) {
    headless::ClearCallLog();
    ASSERT_EQ(Frame(), MenuResultNone);
    fades.push_back(Menu.TitleFade);
    EXPECT_TRUE(Texts().empty()) << frame;
    EXPECT_EQ(Menu.CurrentMenuPage, MenuPageMain) << frame;
  }
  // The fade falls 20 per frame: 255 − 20 = 235 after the first frame, and 255 − 11 × 20 = 35
  // after the eleventh.
  EXPECT_EQ(fades.front(), 235);
  EXPECT_EQ(fades.back(), 35);
  // The background's grey followed the fade.
  auto boxes = Calls("DrawBox");
  ASSERT_EQ(boxes.size(), 1u);
  // At a fade of 35 the single background box is drawn in grey 55.
  EXPECT_EQ(boxes[0].args[4], Color(55, 55, 55));

  // Frame 12 is the first to take input. The held X confirms ARCADE, and the latch records that X
  // is down.
  ASSERT_EQ(Frame(), MenuResultNone);
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageArcade);
  EXPECT_EQ(Menu.TitleFade, 35);
  EXPECT_EQ(Menu.MenuConfirmLatch, 1);

  // Held on, the button is not taken again; a release and a new press are.
  Frames(30);
  // Thirty more frames with X still held leave the players page unconfirmed, because the latch
  // stays set.
  EXPECT_EQ(Menu.MenuPlayers, 0);
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageArcade);
  Hold({});
  Frames(1);
  EXPECT_EQ(Menu.MenuConfirmLatch, 0);
  Hold({KEY_X});
  Frames(1);
  // The new press confirms row 0, 1Player, which sets both the menu's player count and the run's.
  EXPECT_EQ(Menu.MenuPlayers, 1);
  EXPECT_EQ(Menu.PlayerCount, 1);
}

TEST_F(MenuTest, HeldUpOrDownActsAtOnceThenEveryTwentyFrames) {
  EnterMenu();
  std::vector<int> cursors = CursorWhileHeld({KEY_DOWN}, 45);
  std::vector<int> moves;
  int previous = 0;
  for (int i = 0; i < 45; ++i) {
    if (cursors[i] != previous) moves.push_back(i);
    previous = cursors[i];
  }
  // The first move comes on the first frame held, and later ones come 20 frames apart. Frames 0,
  // 20 and 40 take the cursor from 0 to 3, with one sound for each move.
  EXPECT_EQ(moves, (std::vector<int>{0, 20, 40}));
  EXPECT_EQ(Menu.MenuCursor, 3);
  EXPECT_EQ(SelectSounds(), 3);
}

TEST_F(MenuTest, HeldLeftOrRightActsAtOnceThenEveryTenFrames) {
  // With gameCleared set, SURVIVAL and DARK MODE are unlocked, so row 2 opens DARK MODE.
  SaveData.gameCleared = 1;
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();  // DARK MODE
  Confirm();  // Easy
  // Taking a difficulty puts the stage selector at 100, its first stage.
  ASSERT_EQ(Stage.StageId, 100);
  Hold({KEY_RIGHT});
  std::vector<int> steps;
  int previous = Stage.StageId;
  for (int i = 0; i < 35; ++i) {
    Frame();
    if (Stage.StageId != previous) steps.push_back(i);
    previous = Stage.StageId;
  }
  // Left and right repeat twice as fast as up and down. Moves come on frames 0, 10, 20 and 30,
  // giving 100 + 4 = 104.
  EXPECT_EQ(steps, (std::vector<int>{0, 10, 20, 30}));
  EXPECT_EQ(Stage.StageId, 104);
}

TEST_F(MenuTest, ConfirmPressedWithADirectionAfterAMoveWaitsForTheGate) {
  SaveData.gameCleared = 1;
  EnterMenu();
  Hold({KEY_DOWN});
  Frame();
  ASSERT_EQ(Menu.MenuCursor, 1);
  // X joins the held Down. For the next 19 frames the gate is shut, and it blocks the confirm as
  // well as the move.
  Hold({KEY_DOWN, KEY_X});
  for (int i = 1; i < 20; ++i) {
    Frame();
    ASSERT_EQ(Menu.CurrentMenuPage, MenuPageMain) << i;
    ASSERT_EQ(Menu.MenuCursor, 1) << i;
  }
  // The gate opens: the move and then the confirm on the row moved to.
  Frame();
  // On frame 20 the cursor moves from row 1 to row 2 first, and the confirm then opens DARK MODE
  // rather than SURVIVAL.
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageDarkMode);
  EXPECT_EQ(Stage.StageId, 100);
}

TEST_F(MenuTest, NoInputWhileTheWipeRuns) {
  EnterMenu();
  for (int state = 0; state < 3; ++state) {
    // Each pass starts from a wipe with every flag down and raises exactly one of closing, covered
    // or opening.
    Scenes.ScreenWipe = ScreenWipeState{};
    if (state == 0) Scenes.ScreenWipe.closing = 1;
    if (state == 1) Scenes.ScreenWipe.covered = 1;
    if (state == 2) Scenes.ScreenWipe.opening = 1;
    Tap({KEY_DOWN});
    Confirm();
    EXPECT_EQ(Menu.MenuCursor, 0) << state;
    EXPECT_EQ(Menu.CurrentMenuPage, MenuPageMain) << state;
  }
  EXPECT_EQ(SelectSounds(), 0);
}

// ---------------------------------------------------------------------------------------------
// Pages and cursors

TEST_F(MenuTest, MainPageCursorWrapsBothWays) {
  EnterMenu();
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    Tap({KEY_DOWN});
    seen.push_back(Menu.MenuCursor);
  }
  // There are five rows, 0 to 4. Down from 4 wraps to 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0, 1}));
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    Tap({KEY_UP});
    seen.push_back(Menu.MenuCursor);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 3}));
  EXPECT_EQ(SelectSounds(), 9);
}

TEST_F(MenuTest, PlayersPageCursorStopsAtBackGoingDownAndWrapsGoingUp) {
  EnterMenu();
  Confirm();
  ASSERT_EQ(Menu.CurrentMenuPage, MenuPageArcade);
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    Tap({KEY_DOWN});
    seen.push_back(Menu.MenuCursor);
  }
  // The players page has 1Player, 2Player and Back. Down stops at Back (row 2) and does not wrap.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
  Tap({KEY_UP});
  Tap({KEY_UP});
  ASSERT_EQ(Menu.MenuCursor, 0);
  Tap({KEY_UP});
  // Up from row 0 does wrap, to Back.
  EXPECT_EQ(Menu.MenuCursor, 2);
}

TEST_F(MenuTest, DifficultyPageCursorWrapsBothWays) {
  SaveData.gameCleared = 1;
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();
  ASSERT_EQ(Menu.CurrentMenuPage, MenuPageDarkMode);
  ASSERT_EQ(Menu.DarkDifficulty, 0);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    Tap({KEY_DOWN});
    seen.push_back(Menu.MenuCursor);
  }
  // The difficulty page has four rows, with Back as row 3, and wraps in both directions. Up twice
  // from 1 passes 0 and lands on 3.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
  Tap({KEY_UP});
  Tap({KEY_UP});
  EXPECT_EQ(Menu.MenuCursor, 3);
  // Left and right do nothing here.
  Tap({KEY_RIGHT});
  Tap({KEY_LEFT});
  EXPECT_EQ(Menu.MenuCursor, 3);
  EXPECT_EQ(Stage.StageId, 100);
}

TEST_F(MenuTest, LockedEntriesBeforeTheEndingHasBeenSeen) {
  // A saved score is set for a locked row, so the test shows that the score is hidden along with
  // the name.
  SaveData.bestSurvival1P = 4321;
  EnterMenu();
  Hold({});
  Frame();
  EXPECT_EQ(TextsReading("???").size(), 2u);
  EXPECT_TRUE(TextsReading("SURVIVAL").empty());
  EXPECT_TRUE(TextsReading("DARK MODE").empty());

  for (int row : {1, 2}) {
    // The cursor moves down until it reaches the row; five taps are more than enough to reach row
    // 1 or 2.
    for (int i = 0; i < 5 && Menu.MenuCursor != row; ++i) Tap({KEY_DOWN});
    ASSERT_EQ(Menu.MenuCursor, row);
    headless::ClearCallLog();
    Hold({});
    Frame();
    // No high scores under a locked row; the highlight is the "???" of that row.
    for (const auto& text : Texts()) EXPECT_EQ(text.text.find("High Score"), std::string::npos);
    auto locked = TextsReading("???");
    ASSERT_EQ(locked.size(), 3u);
    EXPECT_EQ(locked[2].args, (std::vector<long long>{270, row == 1 ? 350 : 380,
                                                      Color(250, 250, 250)}));
    // Confirming a locked row leaves the main page showing and puts the cursor back on row 0.
    Confirm();
    EXPECT_EQ(Menu.CurrentMenuPage, MenuPageMain) << row;
    EXPECT_EQ(Menu.MenuCursor, 0) << row;
  }
}

TEST_F(MenuTest, MainPageTextsAndHighScores) {
  SaveData.gameCleared = 1;
  SaveData.bestArcade1P = 123;
  SaveData.bestArcade2P = 4567;
  SaveData.bestSurvival1P = 89;
  SaveData.bestSurvival2P = 1000000;
  EnterMenu();
  Hold({});
  Frame();
  const long long grey = Color(150, 150, 150);
  const long long white = Color(250, 250, 250);
  // The five rows are drawn in grey at y = 320 + 30 × row. The cursor's row is drawn again in
  // white, and the scores for that row come last, 5 lower than it.
  std::vector<std::pair<std::string, std::vector<long long>>> expected = {
      {"ARCADE", {270, 320, grey}},    {"SURVIVAL", {270, 350, grey}},
      {"DARK MODE", {270, 380, grey}}, {"OPTION", {270, 410, grey}},
      {"SHUTDOWN", {270, 440, grey}},  {"ARCADE", {270, 320, white}},
      {"1P High Score : 000123", {90, 325, Color(255, 255, 255)}},
      {"2P High Score : 004567", {370, 325, Color(255, 255, 255)}},
  };
  auto texts = Texts();
  ASSERT_EQ(texts.size(), expected.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i].text, expected[i].first);
    EXPECT_EQ(texts[i].args, expected[i].second) << expected[i].first;
  }
  // Font: thickness 9 and size 20 for the rows, 11 for the scores, back to 20 afterwards.
  auto sizes = Calls("SetFontSize");
  std::vector<long long> sizeArgs;
  for (const auto& s : sizes) sizeArgs.push_back(s.args[0]);
  // The font size goes to 11 only for the two score lines and returns to 20 within the same frame.
  EXPECT_EQ(sizeArgs, (std::vector<long long>{20, 11, 20}));
  ASSERT_EQ(Calls("SetFontThickness").size(), 1u);
  EXPECT_EQ(Calls("SetFontThickness")[0].args[0], 9);

  Tap({KEY_DOWN});
  headless::ClearCallLog();
  Frame();
  // Scores are padded to six digits, so 89 becomes "000089". On row 1 the scores move to y = 350 +
  // 5 = 355.
  EXPECT_EQ(TextsReading("1P High Score : 000089").at(0).args,
            (std::vector<long long>{90, 355, Color(255, 255, 255)}));
  // A score longer than six digits is printed in full, with nothing cut off.
  EXPECT_EQ(TextsReading("2P High Score : 1000000").at(0).args,
            (std::vector<long long>{370, 355, Color(255, 255, 255)}));
  Tap({KEY_DOWN});
  headless::ClearCallLog();
  Frame();
  // DARK MODE, on row 2, shows no high scores.
  for (const auto& text : Texts()) EXPECT_EQ(text.text.find("High Score"), std::string::npos);
}

struct BackCase {
  const char* name;
  int mainRow;         // entry on the main page
  // The Normal row is taken on the difficulty page before the players page.
  bool chooseDifficulty;
  bool choosePlayers;  // go on to the character select
  int expectedPage;
  int expectedDifficulty;
};
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class MenuBackTest : public MenuTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(MenuBackTest, BackStepsBackOnePage) {
  const BackCase& c = GetParam();
  SaveData.gameCleared = 1;
  EnterMenu();
  for (int i = 0; i < c.mainRow; ++i) Tap({KEY_DOWN});
  Confirm();
  // On the difficulty page (DARK MODE) Back is row 3; on a players page it is row 2.
  int backRow = c.mainRow == 2 ? 3 : 2;
  if (c.chooseDifficulty) {
    Tap({KEY_DOWN});  // Normal
    Confirm();
    ASSERT_EQ(Menu.DarkDifficulty, DifficultyNormal);
    // Once a difficulty is chosen the players page is showing, and its Back is row 2.
    backRow = 2;
  }
  if (c.choosePlayers) {
    Confirm();
    ASSERT_EQ(Menu.MenuPlayers, 1);
    // These frames let the character select finish fading in, so its Back can be confirmed.
    Frames(50);
  }
  // "Back" sits below everything: down until the cursor stops there.
  for (int i = 0; i < 3; ++i) Tap({KEY_DOWN});
  ASSERT_EQ(Menu.MenuCursor, backRow);
  EXPECT_EQ(Confirm(), MenuResultNone);
  // Back from a players page goes to the main page. This holds after a DARK MODE difficulty too,
  // whose choice is then cleared. Back from the character select goes to the players page of the
  // same mode, and the difficulty is kept.
  EXPECT_EQ(Menu.CurrentMenuPage, c.expectedPage);
  EXPECT_EQ(Menu.DarkDifficulty, c.expectedDifficulty);
  EXPECT_EQ(Menu.MenuPlayers, 0);
  EXPECT_EQ(Menu.MenuCursor, 0);
  EXPECT_EQ(Menu.P1Character, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MenuBackTest,
    ::testing::Values(
        BackCase{"ArcadePlayers", 0, false, false, MenuPageMain, 0},
        BackCase{"SurvivalPlayers", 1, false, false, MenuPageMain, 0},
        BackCase{"DarkDifficulty", 2, false, false, MenuPageMain, 0},
        BackCase{"DarkPlayers", 2, true, false, MenuPageMain, 0},
        BackCase{"ArcadeCharacters", 0, false, true, MenuPageArcade, 0},
        BackCase{"SurvivalCharacters", 1, false, true, MenuPageSurvival, 0},
        BackCase{"DarkCharacters", 2, true, true, MenuPageDarkMode, DifficultyNormal}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
  const char* name;
  int mainRow;
  int playersRow;      // 0: one player, 1: two
  // The cursor starts at 0, which is Apil. Left moves it to 1, which is Yome.
  bool yome;           // the character: Yome on the left, Apil on the right
  MenuResult result;
  int playerCount;
  int character;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class MenuModeTest : public MenuTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MenuModeTest, CharacterChoiceEndsTheMenuWithTheModeAndClosesTheWipe) {
  const ModeCase& c = GetParam();
  SaveData.gameCleared = 1;
  // A stage set beforehand shows that only DARK MODE replaces the stage. The other modes keep 55.
  Stage.StageId = 55;
  EnterMenu();
  ReachCharacterSelect(c.mainRow, c.playersRow);
  EXPECT_EQ(Menu.MenuCursor, 0);
  Tap({c.yome ? KEY_LEFT : KEY_RIGHT});
  EXPECT_EQ(Menu.MenuCursor, c.yome ? 1 : 0);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 0);
  Hold({KEY_X});
  EXPECT_EQ(Frame(), c.result);
  EXPECT_EQ(Menu.PlayerCount, c.playerCount);
  EXPECT_EQ(Menu.MenuPlayers, c.playerCount);
  EXPECT_EQ(Menu.P1Character, c.character);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 1);
  // When the menu ends, its page takes the value of the result it returns.
  EXPECT_EQ(Menu.CurrentMenuPage, static_cast<int>(c.result));
  EXPECT_EQ(Stage.StageId, c.result == MenuResultDarkMode ? 100 : 55);
  // Under the closing wipe the menu takes no more input.
  Hold({});
  Frame();
  Hold({KEY_DOWN});
  // Under the closing wipe the Down is ignored, and the cursor stays on the character chosen.
  EXPECT_EQ(Frame(), MenuResultNone);
  EXPECT_EQ(Menu.MenuCursor, c.yome ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, MenuModeTest,
    ::testing::Values(
        ModeCase{"Arcade1PApil", 0, 0, false, MenuResultArcade, 1, CharacterApil},
        ModeCase{"Arcade2PYome", 0, 1, true, MenuResultArcade, 2, CharacterYome},
        ModeCase{"Survival1PYome", 1, 0, true, MenuResultSurvival, 1, CharacterYome},
        ModeCase{"Survival2PApil", 1, 1, false, MenuResultSurvival, 2, CharacterApil},
        ModeCase{"Dark1PApil", 2, 0, false, MenuResultDarkMode, 1, CharacterApil},
        ModeCase{"Dark2PYome", 2, 1, true, MenuResultDarkMode, 2, CharacterYome}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, CharacterSelectFadesInAndTakesNoChoiceBeforeItHas) {
  EnterMenu();
  Confirm();          // ARCADE
  Hold({KEY_X});      // 1Player
  Frame();
  ASSERT_EQ(Menu.MenuPlayers, 1);
  // The fade starts at 0 on the frame that chose the player count and rises from the next frame.
  ASSERT_EQ(Menu.SelectFade, 0);
  Hold({});
  headless::ClearCallLog();
  Frame();
  EXPECT_EQ(Menu.SelectFade, 5);
  EXPECT_TRUE(PictureDrawn(PicNoSelectApil));
  EXPECT_TRUE(PictureDrawn(PicSelectApil));
  EXPECT_FALSE(PictureDrawn(PicSelectYome));
  // The menu texts are gone while the select page shows; its own "Back" is drawn in grey.
  EXPECT_TRUE(TextsReading("1Player").empty());
  auto back = TextsReading("Back");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].args, (std::vector<long long>{270, 410, Color(150, 150, 150)}));
  EXPECT_EQ(back[0].blendMode, BLENDMODE_ALPHA);
  // The Back text is drawn with alpha blending at the select fade, 5 here, so it fades in along
  // with the page.
  EXPECT_EQ(back[0].blendParam, 5);

  // Frames 2 to 48: a confirm is ignored (but latched).
  Frames(47);
  // 5 + 47 × 5 = 240.
  ASSERT_EQ(Menu.SelectFade, 240);
  Hold({KEY_X});
  EXPECT_EQ(Frame(), MenuResultNone);
  // At 245 the X is not taken, but it sets the latch, so it must be released before it can count.
  EXPECT_EQ(Menu.P1Character, 0);
  EXPECT_EQ(Menu.SelectFade, 245);
  Hold({});
  Frames(2);
  // 245 goes up by 5 and then stops at 255, so the extra frames change nothing.
  EXPECT_EQ(Menu.SelectFade, 255);
  Frames(3);
  EXPECT_EQ(Menu.SelectFade, 255);
  // The logo faded out under the select page and stops at 5.
  EXPECT_EQ(Menu.LogoAlpha, 5);
  Hold({KEY_X});
  // Once the fade is complete, a new press of X picks the character under the cursor, which is
  // still Apil.
  EXPECT_EQ(Frame(), MenuResultArcade);
  EXPECT_EQ(Menu.P1Character, CharacterApil);
}

TEST_F(MenuTest, CharacterSelectCursorRightApilLeftYomeDownBack) {
  EnterMenu();
  ReachCharacterSelect(0, 0);
  std::vector<int> seen;
  for (auto key : {KEY_LEFT, KEY_UP, KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_LEFT}) {
    Tap({key});
    seen.push_back(Menu.MenuCursor);
  }
  // Left gives Yome (1) and right gives Apil (0). Down from either goes to Back (2), and up does
  // nothing. From Back, right and left go straight to a character.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 0, 2, 1}));
  Tap({KEY_DOWN});
  headless::ClearCallLog();
  Frame();
  auto back = TextsReading("Back");
  ASSERT_EQ(back.size(), 2u);
  // Back is drawn twice: first in grey, then in white because the cursor is on it.
  EXPECT_EQ(back[1].args, (std::vector<long long>{270, 410, Color(250, 250, 250)}));
}

TEST_F(MenuTest, TheRepeatCountStopsAtItsLimitWhileADirectionIsHeldThatMovesNothing) {
  EnterMenu();
  ReachCharacterSelect(0, 0);
  // Up moves nothing on the character select, so nothing starts the count again.
  Menu.MenuRepeat = kCounterLimit;
  Hold({KEY_UP});
  Frames(3);
  EXPECT_EQ(Menu.MenuRepeat, kCounterLimit);
  EXPECT_EQ(Menu.MenuCursor, 0);
  // The gate is still open for the next press.
  headless::ClearCallLog();
  Hold({KEY_UP, KEY_LEFT});
  Frames(1);
  EXPECT_EQ(Menu.MenuCursor, 1);
  EXPECT_EQ(SelectSounds(), 1);
  // The move that Left makes with the count at its limit starts the count again, and one frame
  // later it reads 1.
  EXPECT_EQ(Menu.MenuRepeat, 1);
}

TEST_F(MenuTest, OptionReturnsItsResultAtOnce) {
  EnterMenu();
  Tap({KEY_UP});
  Tap({KEY_UP});
  ASSERT_EQ(Menu.MenuCursor, 3);
  // The count is above 20 before the confirm, so the 0 checked afterwards comes from the confirm
  // frame itself.
  ASSERT_GT(Menu.MenuRepeat, 20);
  Hold({KEY_X});
  EXPECT_EQ(Frame(), MenuResultOption);
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageOption);
  // The end of the frame was skipped, and no wipe runs.
  EXPECT_EQ(Menu.MenuRepeat, 0);
  EXPECT_EQ(Scenes.ScreenWipe.closing, 0);
  EXPECT_EQ(Startup.QuitRequested, 0);
}

TEST_F(MenuTest, ShutdownAsksTheProgramToQuit) {
  EnterMenu();
  Tap({KEY_UP});
  // Up from row 0 wraps to row 4, SHUTDOWN.
  ASSERT_EQ(Menu.MenuCursor, 4);
  EXPECT_EQ(Confirm(), MenuResultNone);
  // Shutdown does not end the menu with a result. It sets the quit flag and puts the main page
  // back on row 0.
  EXPECT_EQ(Startup.QuitRequested, 1);
  EXPECT_EQ(Menu.MenuCursor, 0);
  EXPECT_EQ(Menu.CurrentMenuPage, MenuPageMain);
}

// ---------------------------------------------------------------------------------------------
// DARK MODE

struct StageSelectorCase {
  const char* name;
  // 0 is Easy, 1 Normal and 2 Full; the chosen difficulty is this row plus 1.
  int difficultyRow;
  platform::Key key;
  int presses;
  std::vector<int> shown;  // StageId - 99 after each press
};
void PrintTo(const StageSelectorCase& c, std::ostream* os) { *os << c.name; }

class DarkStageTest : public MenuTest, public ::testing::WithParamInterface<StageSelectorCase> {};

TEST_P(DarkStageTest, SelectorRunsOverTheDifficultysStagesAndWraps) {
  const StageSelectorCase& c = GetParam();
  SaveData.gameCleared = 1;
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();
  for (int i = 0; i < c.difficultyRow; ++i) Tap({KEY_DOWN});
  Confirm();
  ASSERT_EQ(Menu.DarkDifficulty, c.difficultyRow + 1);
  ASSERT_EQ(Stage.StageId, 100);
  std::vector<int> shown;
  for (int i = 0; i < c.presses; ++i) {
    Tap({c.key});
    // StageId runs from 100 upward, so StageId − 99 is the number the selector shows, starting at
    // 1.
    shown.push_back(Stage.StageId - 99);
  }
  EXPECT_EQ(shown, c.shown);
  // Four sounds come before the presses: two Down taps and the confirms for DARK MODE and the
  // difficulty. Then there is one for each difficulty-row tap and one for each press. NormalRight,
  // for example, makes 4 + 1 + 20 = 25.
  EXPECT_EQ(SelectSounds(), 4 + c.difficultyRow + c.presses);
  headless::ClearCallLog();
  Frame();
  auto selector = TextsReading(StageSelectorText(shown.back()));
  ASSERT_EQ(selector.size(), 1u);
  EXPECT_EQ(selector[0].args, (std::vector<long long>{210, 300, Color(150, 150, 150)}));
}

INSTANTIATE_TEST_SUITE_P(
    Difficulties, DarkStageTest,
    ::testing::Values(
        StageSelectorCase{"EasyRight", 0, KEY_RIGHT, 11, {2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}},
        StageSelectorCase{"EasyLeft", 0, KEY_LEFT, 2, {10, 9}},
        StageSelectorCase{"NormalRight", 1, KEY_RIGHT, 20,
                          {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 1}},
        StageSelectorCase{"NormalLeft", 1, KEY_LEFT, 2, {20, 19}},
        StageSelectorCase{"FullLeft", 2, KEY_LEFT, 3, {20, 19, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, FullSelectorReachesStageTwentyAndTheRunKeepsIt) {
  SaveData.gameCleared = 1;
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();
  // Up twice from Easy passes the wrap to Back and stops on Full, row 2.
  Tap({KEY_UP});
  Tap({KEY_UP});
  Confirm();  // Full
  ASSERT_EQ(Menu.DarkDifficulty, DifficultyFull);
  Tap({KEY_LEFT});
  // Left from stage 1 (id 100) wraps to stage 20, which is id 119.
  ASSERT_EQ(Stage.StageId, 119);
  Confirm();  // 1Player
  Frames(50);
  Hold({KEY_X});
  EXPECT_EQ(Frame(), MenuResultDarkMode);
  // The stage chosen on the selector is the one the run starts with, and entering the mode does
  // not reset it.
  EXPECT_EQ(Stage.StageId, 119);
}

struct ClearMarkCase {
  const char* name;
  int32_t entry;
  int difficultyRow;
  bool shown;
};
void PrintTo(const ClearMarkCase& c, std::ostream* os) { *os << c.name; }

class ClearMarkTest : public MenuTest, public ::testing::WithParamInterface<ClearMarkCase> {};

TEST_P(ClearMarkTest, ClearShowsForTheChosenDifficultyOnly) {
  const ClearMarkCase& c = GetParam();
  SaveData.gameCleared = 1;
  // Three Right taps from id 100 reach id 103, which is stage 04, and its entry sits at
  // clearTable[3].
  SaveData.clearTable[3] = c.entry;  // stage 04
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();
  for (int i = 0; i < c.difficultyRow; ++i) Tap({KEY_DOWN});
  Confirm();
  Tap({KEY_RIGHT});
  Tap({KEY_RIGHT});
  headless::ClearCallLog();
  Frame();
  // After two Right taps the selector is on stage 03, whose entry is not set, so no mark is drawn.
  EXPECT_TRUE(TextsReading("Clear!").empty());  // stage 03 has no mark
  Tap({KEY_RIGHT});
  ASSERT_EQ(Stage.StageId, 103);
  headless::ClearCallLog();
  Frame();
  auto marks = TextsReading("Clear!");
  ASSERT_EQ(marks.size(), c.shown ? 1u : 0u);
  if (c.shown) {
    EXPECT_EQ(marks[0].args, (std::vector<long long>{280, 270, Color(180, 180, 150)}));
  }
}

// The cases show each difficulty reading one decimal digit of the entry: ones for Easy, tens for
// Normal, hundreds for Full. A mark appears only when that digit is 1.
INSTANTIATE_TEST_SUITE_P(
    Entries, ClearMarkTest,
    ::testing::Values(ClearMarkCase{"EasyOnEasy", 1, 0, true},
                      ClearMarkCase{"EasyOnNormal", 1, 1, false},
                      ClearMarkCase{"NormalOnNormal", 10, 1, true},
                      ClearMarkCase{"NormalOnFull", 10, 2, false},
                      ClearMarkCase{"FullOnFull", 100, 2, true},
                      ClearMarkCase{"FullOnEasy", 100, 0, false},
                      ClearMarkCase{"AllOnNormal", 111, 1, true},
                      ClearMarkCase{"DigitTwoIsNoMark", 2, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, DarkModePagesShowTheTotalDamageAndTheDifficulty) {
  SaveData.gameCleared = 1;
  // The total needs more than 32 bits, so the check shows it is printed in full from the 64-bit
  // field.
  SaveData.totalDamage = 99999999999ull;
  EnterMenu();
  Tap({KEY_DOWN});
  Tap({KEY_DOWN});
  Confirm();
  headless::ClearCallLog();
  Frame();
  auto total = TextsReading("TOTAL DAMAGE : 99999999999");
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(total[0].args, (std::vector<long long>{20, 450, Color(150, 150, 150)}));
  const std::vector<std::string> rows = {"(\x81\x9a\x81\x99\x81\x99)", "(\x81\x9a\x81\x9a\x81\x99)",
                                         "(\x81\x9a\x81\x9a\x81\x9a)", "Back"};
  for (size_t i = 0; i < rows.size(); ++i) {
    auto row = TextsReading(rows[i]);
    ASSERT_FALSE(row.empty()) << i;
    // The difficulty rows and Back are drawn in grey at y = 320 + 30 × row.
    EXPECT_EQ(row[0].args, (std::vector<long long>{270, 320 + 30 * static_cast<long long>(i),
                                                   Color(150, 150, 150)}));
  }

  Tap({KEY_DOWN});
  Confirm();  // Normal
  headless::ClearCallLog();
  Frame();
  EXPECT_EQ(TextsReading("TOTAL DAMAGE : 99999999999").size(), 1u);
  // Once a difficulty is chosen, its name goes above the total damage, at y = 430.
  auto label = TextsReading("Normal Mode");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0].args, (std::vector<long long>{20, 430, Color(150, 150, 150)}));
  EXPECT_EQ(TextsReading(StageSelectorText(1)).size(), 1u);
  // On the players page under the selector, the cursor starts on 1Player, so that row is drawn a
  // second time in white.
  EXPECT_EQ(TextsReading("1Player").size(), 2u);  // grey, then white under the cursor
  EXPECT_EQ(TextsReading("2Player").size(), 1u);
  EXPECT_EQ(TextsReading("2Player")[0].args,
            (std::vector<long long>{270, 380, Color(150, 150, 150)}));
}

// ---------------------------------------------------------------------------------------------
// Every mode from the title, through the scene machine and the wipe

// One input of a scripted session: a key, or the same control on joypad 1 (X is button 2, the
// arrows its directions). kWait stands for fifty idle frames (the character select fading in).
constexpr platform::Key kWait = platform::Key(0);

// A scripted run from the title through the real frame loop, and the scene, stage, players,
// character and difficulty it should end with.
struct StartCase {
  const char* name;
  bool joypad;
  // Each press is followed by an idle frame, so consecutive presses are fresh and pass the confirm
  // latch.
  std::vector<platform::Key> presses;
  int scene;
  int stageId;
  int players;
  int character;
  int difficulty;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFromTitleTest : public MenuTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  // One pass of the frame loop.
  void LoopFrame() {
    // The same steps, in the same order, as one pass of the program's frame loop, so the wipe
    // advances between scene steps.
    ASSERT_EQ(ProcessMessage(), 0);
    ClearDrawScreen();
    RunScene();
    UpdateScreenWipe();
    ScreenFlip();
  }
  void Press(platform::Key key) {
    // Keys and pads are cleared before every press, so nothing from the last press is still held.
    headless::ReleaseAllKeys();
    headless::SetPads({});
    if (key == kWait) return;
    if (!GetParam().joypad) {
      headless::SetKeyDown(key, true);
      return;
    }
    platform::PadDevice pad;
    // Button 2 is bit 1 (0x2). Pad 1 carries the input, and an empty second pad is added next to
    // it.
    if (key == KEY_X) pad.buttons = 0x2;
    if (key == KEY_DOWN) pad.directions = PAD_INPUT_DOWN;
    if (key == KEY_UP) pad.directions = PAD_INPUT_UP;
    if (key == KEY_LEFT) pad.directions = PAD_INPUT_LEFT;
    if (key == KEY_RIGHT) pad.directions = PAD_INPUT_RIGHT;
    headless::SetPads({pad, platform::PadDevice{}});
  }
};

TEST_P(StartFromTitleTest, EveryModeStartsFromTheTitle) {
  const StartCase& c = GetParam();
  SaveData.gameCleared = 1;
  Scenes.CurrentScene = SceneTitle;
  // One X on the title moves the scene to the menu within a single pass.
  Press(KEY_X);
  LoopFrame();
  ASSERT_EQ(Scenes.CurrentScene, SceneMenu);
  Press(kWait);
  // Twelve idle passes let the menu's fade finish, as in EnterMenu.
  for (int i = 0; i < 12; ++i) LoopFrame();
  for (platform::Key key : c.presses) {
    if (key == kWait) {
      Press(kWait);
      for (int i = 0; i < 50; ++i) LoopFrame();
      continue;
    }
    Press(key);
    LoopFrame();
    // OPTION changes the scene on the confirm frame itself, so the script stops there.
    if (Scenes.CurrentScene != SceneMenu) break;
    Press(kWait);
    LoopFrame();
  }
  // A mode waits for the wipe to cover the screen; the option screen comes at once.
  for (int i = 0; i < 40 && Scenes.CurrentScene == SceneMenu; ++i) LoopFrame();
  EXPECT_EQ(Scenes.CurrentScene, c.scene);
  if (c.scene == SceneOption) {
    EXPECT_EQ(Scenes.ScreenWipe.closing, 0);
    EXPECT_EQ(Scenes.ScreenWipe.covered, 0);
    return;
  }
  EXPECT_EQ(Stage.StageId, c.stageId);
  EXPECT_EQ(Menu.PlayerCount, c.players);
  EXPECT_EQ(Menu.P1Character, c.character);
  EXPECT_EQ(Menu.DarkDifficulty, c.difficulty);
  EXPECT_EQ(Scenes.ScreenWipe.covered, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartFromTitleTest,
    ::testing::Values(
        StartCase{"Arcade1PApil", false, {KEY_X, KEY_X, kWait, KEY_X}, SceneArcade, 0, 1,
                  CharacterApil, 0},
        StartCase{"Arcade2PYomeOnAJoypad", true,
                  {KEY_X, KEY_DOWN, KEY_X, kWait, KEY_LEFT, KEY_X}, SceneArcade, 0, 2,
                  CharacterYome, 0},
        StartCase{"Survival1PYome", false, {KEY_DOWN, KEY_X, KEY_X, kWait, KEY_LEFT, KEY_X},
                  SceneSurvival, 99, 1, CharacterYome, 0},
        StartCase{"Dark2PApilNormalStage5OnAJoypad", true,
                  {KEY_DOWN, KEY_DOWN, KEY_X, KEY_DOWN, KEY_X, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT,
                   KEY_RIGHT, KEY_DOWN, KEY_X, kWait, KEY_X},
                  SceneDarkMode, 104, 2, CharacterApil, DifficultyNormal},
        StartCase{"Option", false, {KEY_UP, KEY_UP, KEY_X}, SceneOption, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// SHUTDOWN through the real frame loop

TEST_F(MenuTest, ShutdownFlagEndsTheLoopAtItsNextPassWithTheSaveWritten) {
  EnterMenu();
  Tap({KEY_UP});
  Confirm();
  // The quit flag stays set across the restart below, so the new run of the program starts with it
  // already raised.
  ASSERT_EQ(Startup.QuitRequested, 1);
  PlatformEnd();
  headless::ResetPlatform();
  headless::SetModulePath(ExeFolder() + "/Zandrel");
  // The limit ends the run if the loop fails to stop on its own.
  headless::RequestCloseAfterFlips(100);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  // Only the credit picture was shown: the loop stopped before its first scene step.
  EXPECT_EQ(headless::FlipCount(), 1);
  // The program wrote a save of 904 bytes on its way out.
  EXPECT_EQ(std::filesystem::file_size(ExeFolder() + "/save.ini"), 904u);
}

TEST_F(MenuTest, ShutdownChosenInTheRunningProgramEndsItAfterThatFrameIsShown) {
  PlatformEnd();
  headless::ResetPlatform();
  headless::SetModulePath(ExeFolder() + "/Zandrel");
  // Up and X held from the start: the title is left at once; after the menu's fade the held Up
  // waits for the repeat gate, then moves the cursor from ARCADE up to SHUTDOWN, and X confirms it.
  headless::SetKeyDown(KEY_UP, true);
  headless::SetKeyDown(KEY_X, true);
  headless::RequestCloseAfterFlips(200);
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(Startup.QuitRequested, 1);
  // The credit picture, one title frame, 21 menu frames; the loop ends at the next pass.
  EXPECT_EQ(headless::FlipCount(), 1 + 1 + 21);
  std::ifstream file(ExeFolder() + "/save.ini", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 904u);
  // The four bytes at offset 0x350 of the save are read as an int32 and compared with the value
  // the run stores there.
  int32_t attack = 0;
  std::memcpy(&attack, bytes.data() + 0x350, 4);
  EXPECT_EQ(attack, 0x20);
}

}  // namespace
