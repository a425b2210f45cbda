// Small helpers for tests of pictures and drawing: pictures written into the current folder and
// loaded, the screen read back, and a file-access table that records every open.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "testdata.h"

namespace picture_test {

// 0xAARRGGBB for the test writers.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// A picture from its rows (0xAARRGGBB), all rows of equal length.
inline testdata::Image MakeImage(const std::vector<std::vector<uint32_t>>& rows) {
  testdata::Image image;
  image.height = static_cast<int>(rows.size());
  image.width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const auto& row : rows) image.pixels.insert(image.pixels.end(), row.begin(), row.end());
  return image;
}

// Writes the picture as a PNG at `path` and loads it.
inline int LoadPng(const std::string& path, const testdata::Image& image, bool withAlpha) {
  testdata::WriteFile(path, testdata::EncodePng(image, withAlpha));
  return LoadGraph(path.c_str(), FALSE);
}

// The whole frame buffer, row-major.
inline std::vector<uint32_t> Screen() {
  std::vector<uint32_t> pixels(SCREEN_WIDTH * SCREEN_HEIGHT);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) pixels[y * SCREEN_WIDTH + x] = headless::Pixel(x, y);
  }
  return pixels;
}

// Pixels that are not `background`, with the bounds they lie in.
struct Ink {
  int count = 0;
  int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;  // inclusive bounds
};
inline Ink InkOn(uint32_t background) {
  Ink ink;
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      if (headless::Pixel(x, y) == background) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

}  // namespace picture_test
