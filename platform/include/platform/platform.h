// The platform layer as the game sees it: window, drawing, text, sound, input, timing, random
// numbers and the few operating-system services the game calls itself (the rest, which the
// archive reader calls too, are in os/services.h). Every backend (headless for tests, SDL2 for
// the desktop) draws into the same software frame buffer through this code, so a headless run
// produces exactly the pixels a window shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "os/current_directory.h"

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;

constexpr int SCREEN_BACK = -2;
constexpr int SCREEN_FRONT = -1;

constexpr int BLENDMODE_NOBLEND = 0;
constexpr int BLENDMODE_ALPHA = 1;

constexpr int PLAYTYPE_NORMAL = 0;  // not used by the game; treated like PLAYTYPE_BACK
constexpr int PLAYTYPE_BACK = 1;
constexpr int PLAYTYPE_LOOP = 3;

constexpr int CHECKINPUT_KEY = 0x1;
constexpr int CHECKINPUT_PAD = 0x2;
constexpr int CHECKINPUT_MOUSE = 0x4;
constexpr int CHECKINPUT_ALL = CHECKINPUT_KEY | CHECKINPUT_PAD | CHECKINPUT_MOUSE;

// Input devices. A device with the bit INPUT_KEYBOARD_BIT merges the keyboard into its state.
// No device is 0: a player record that was never given a device reads nothing.
constexpr int INPUT_PAD1 = 0x0001;
constexpr int INPUT_PAD2 = 0x0002;
constexpr int INPUT_KEYBOARD_BIT = 0x1000;
constexpr int INPUT_KEY = INPUT_KEYBOARD_BIT;
constexpr int INPUT_KEY_PAD1 = INPUT_KEYBOARD_BIT | INPUT_PAD1;

// Pad state bits.
constexpr int PAD_INPUT_DOWN = 0x0001;
constexpr int PAD_INPUT_LEFT = 0x0002;
constexpr int PAD_INPUT_RIGHT = 0x0004;
constexpr int PAD_INPUT_UP = 0x0008;
constexpr int PAD_INPUT_1 = 0x0010;
constexpr int PAD_INPUT_2 = 0x0020;
constexpr int PAD_INPUT_3 = 0x0040;
constexpr int PAD_INPUT_4 = 0x0080;
constexpr int PAD_INPUT_5 = 0x0100;
constexpr int PAD_INPUT_6 = 0x0200;
constexpr int PAD_INPUT_7 = 0x0400;
constexpr int PAD_INPUT_8 = 0x0800;
constexpr int PAD_INPUT_9 = 0x1000;
constexpr int PAD_INPUT_10 = 0x2000;

// ---------------------------------------------------------------------------------------------
// Window and lifecycle. The settings take effect at PlatformInit.

int SetWindowIconID(int id);
int SetOutApplicationLogValidFlag(int flag);
int ChangeWindowMode(int windowed);
int SetMainWindowText(const char* text);
int PlatformInit();  // 0, or -1 on failure
int PlatformEnd();   // restores the start-up directory, ends the archive module, frees everything
int SetDrawScreen(int screen);
int ProcessMessage();                        // 0, or -1 once the program was asked to close
int ClearDrawScreen(const void* rect = nullptr);  // the whole back buffer becomes black
int ScreenFlip();                            // shows the back buffer; one call per game step

// ---------------------------------------------------------------------------------------------
// Pictures and drawing. Handles are never 0; -1 is a failed load; a bad handle draws nothing.

int LoadGraph(const char* path, int notUse3DFlag = FALSE);
int DeleteGraph(int handle);
int GetGraphSize(int handle, int* width, int* height);
int DrawGraph(int x, int y, int handle, int transFlag);
int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int handle,
                  int transFlag, int turnFlag = FALSE);
int DrawRectExtendGraph(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcWidth,
                        int srcHeight, int handle, int transFlag);
int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fillFlag);
unsigned int GetColor(int red, int green, int blue);
int SetDrawBlendMode(int blendMode, int blendParam);

// ---------------------------------------------------------------------------------------------
// Text: one Japanese-capable font; texts are CP932 (Shift-JIS) bytes. (x, y) is the top-left of
// the line. The format understands printf's conversions plus "%I64u" / "%I64d".

int SetFontSize(int size);
int SetFontThickness(int thickness);
int DrawFormatString(int x, int y, unsigned int color, const char* format, ...);

// ---------------------------------------------------------------------------------------------
// Sound. Every sound is decoded in full at load; each handle has up to three playback buffers.

int LoadSoundMem(const char* path, int bufferNum = 3, int unionHandle = -1);
int PlaySoundMem(int handle, int playType, int topPositionFlag = TRUE);
int StopSoundMem(int handle);
int CheckSoundMem(int handle);  // 1 playing, 0 not, -1 bad handle
int DeleteSoundMem(int handle, int logOutFlag = FALSE);

// ---------------------------------------------------------------------------------------------
// Input.

int GetJoypadInputState(int device);
int GetJoypadNum();
int CheckHitKeyAll(int checkType = CHECKINPUT_ALL);

// ---------------------------------------------------------------------------------------------
// Timing and random numbers.

int WaitTimer(int milliseconds);  // blocks, keeping the window responsive
int GetNowCount();                // milliseconds
int GetRand(int max);             // 0 to max inclusive

// ---------------------------------------------------------------------------------------------
// Operating-system services of the game.

// The program's full path (nul-terminated, truncated to size - 1 bytes); returns its length,
// 0 when unknown.
unsigned GetModuleFileNameA(void* module, char* buffer, unsigned size);
// SetCurrentDirectoryA and GetCurrentDirectoryA come from the operating-system services
// (os/current_directory.h).

// Tells the player of a problem that the game plays on through (a picture or sound that did not
// load, a save file that cannot be kept): one line on standard error, the window's title, ": "
// and the text. Each distinct text is printed once, however often it is reported.
// Control bytes in the text (a folder's name may hold them) are printed as visible escapes (\n,
// \x1b, ...), so that nothing printed can act on the terminal or forge a line.
void ReportProblem(const char* text);
// Tells the player once, in `text`, that a folder of data is not there (where the game looked and
// what to do); from then on a file below that folder (relative to the current directory) that is
// not found is not told of one by one.
void ReportMissingFolder(const char* folder, const char* text);
