// Decoding PNG and JPEG pictures from bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Larger pictures are refused: no picture of the game comes near, and a damaged header must not
// make us allocate gigabytes.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 64ll * 1024 * 1024;

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row-major; alpha 255 when the file has none
  bool hasAlpha = false;
};

// Decodes a PNG or a JPEG (told apart by their signatures). Returns false, leaving `image`
// empty, for anything else, for damaged or truncated data and for pictures over the limits, and
// then sets `why` (when given) to the reason in words for the player. Never exits and never
// prints.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* image,
                 const char** why = nullptr);

}  // namespace platform
