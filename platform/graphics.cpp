// Pictures and drawing into the software frame buffer. (Placeholder until the renderer lands.)
#include <vector>

#include "platform/internal.h"

namespace platform {
namespace {
std::vector<uint32_t> g_frame(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
int g_blendMode = BLENDMODE_NOBLEND;
int g_blendParam = 0;
}  // namespace
uint32_t* FrameBuffer() { return g_frame.data(); }
void ClearFrameBuffer() { std::fill(g_frame.begin(), g_frame.end(), 0u); }
void GraphicsReset() {
  g_blendMode = BLENDMODE_NOBLEND;
  g_blendParam = 0;
}
void CurrentBlend(int* mode, int* param) {
  *mode = g_blendMode;
  *param = g_blendParam;
}
}  // namespace platform

int LoadGraph(const char*, int) { return -1; }
int DeleteGraph(int) { return -1; }
int GetGraphSize(int, int*, int*) { return -1; }
int DrawGraph(int, int, int, int) { return -1; }
int DrawRectGraph(int, int, int, int, int, int, int, int, int) { return -1; }
int DrawRectExtendGraph(int, int, int, int, int, int, int, int, int, int) { return -1; }
int DrawBox(int, int, int, int, unsigned int, int) { return 0; }
unsigned int GetColor(int r, int g, int b) {
  return (static_cast<unsigned>(r & 255) << 16) | (static_cast<unsigned>(g & 255) << 8) |
         static_cast<unsigned>(b & 255);
}
int SetDrawBlendMode(int, int) { return 0; }
