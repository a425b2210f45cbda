// Measures the desktop backend on the display it runs on: the CPU time that showing one frame
// costs, and how many steps the frame loop makes in a given time (60 a second is the aim).
// Usage: desktop_frame_probe [seconds] [fullscreen]. Not a test: it prints what it measured.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace {

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  bool fullscreen = argc > 2 && std::strcmp(argv[2], "fullscreen") == 0;
  platform::InstallProgramBackend();
  ChangeWindowMode(fullscreen ? FALSE : TRUE);
  SetMainWindowText("Zandrel");
  if (PlatformInit() != 0) {
    std::fprintf(stderr, "PlatformInit failed\n");
    return 1;
  }
  uint32_t* pixels = platform::FrameBuffer();
  std::vector<double> flipCpu;
  uint64_t startMs = platform::ActiveBackend().NowMs();
  double startCpu = ProcessCpuMs();
  int frames = 0;
  while (ProcessMessage() == 0) {
    uint64_t now = platform::ActiveBackend().NowMs();
    if (static_cast<double>(now - startMs) >= seconds * 1000.0) break;
    // A moving pattern, so every frame is a new picture.
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        pixels[y * SCREEN_WIDTH + x] = static_cast<uint32_t>(((x + frames) ^ y) & 0xFF) * 0x010101u;
      }
    }
    double before = ProcessCpuMs();
    ScreenFlip();
    flipCpu.push_back(ProcessCpuMs() - before);
    ++frames;
  }
  double elapsed = static_cast<double>(platform::ActiveBackend().NowMs() - startMs) / 1000.0;
  double totalCpu = ProcessCpuMs() - startCpu;
  // The hit-stop wait: how long WaitTimer(4) really blocks.
  double longestWait = 0;
  double waited = 0;
  for (int i = 0; i < 100; ++i) {
    timespec a{}, b{};
    clock_gettime(CLOCK_MONOTONIC, &a);
    WaitTimer(4);
    clock_gettime(CLOCK_MONOTONIC, &b);
    double ms = static_cast<double>(b.tv_sec - a.tv_sec) * 1e3 +
                static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e6;
    waited += ms;
    longestWait = std::max(longestWait, ms);
  }
  PlatformEnd();
  if (flipCpu.empty()) return 1;
  std::vector<double> sorted = flipCpu;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double v : flipCpu) sum += v;
  std::printf("frames %d in %.3f s: %.2f steps a second (%.1f expected at 60)\n", frames, elapsed,
              frames / elapsed, elapsed * 60.0);
  std::printf(
      "CPU per ScreenFlip: mean %.3f ms, median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
      sum / static_cast<double>(flipCpu.size()), sorted[sorted.size() / 2],
      sorted[sorted.size() * 99 / 100], sorted.back());
  std::printf("CPU of the whole process per frame (pattern drawing included): %.3f ms\n",
              totalCpu / frames);
  std::printf("WaitTimer(4): mean %.3f ms, longest %.3f ms\n", waited / 100.0, longestWait);
  return 0;
}
