// Fuzz target of the picture decoder, built twice: as png_fuzz (ZANDREL_FUZZ_PNG) it takes only
// inputs with the PNG signature, as jpeg_fuzz only those that start like a JPEG, so each run
// stays on its own decoder; the bytes go whole to DecodeImage, the entry LoadGraph decodes its
// file's bytes with. A result is either a whole picture within the limits or nothing at all,
// and the same bytes decode to the same pixels every time.
//
// Nearly every mutation of a PNG breaks a chunk's CRC, and libpng refuses the file there. So
// png_fuzz decodes the input as it is and then, when that differs, a copy whose chunk CRCs are
// made right again, which takes the mutated contents on into the chunk readers and inflation.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "image_decode.h"

namespace {

#if defined(ZANDREL_FUZZ_PNG)
uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The input with the CRC of every whole chunk after the signature recomputed.
std::vector<uint8_t> WithChunkCrcsRight(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  size_t at = 8;
  while (size - at >= 12) {
    const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    if (length > size - at - 12) break;
    const uint32_t crc = Crc32(&bytes[at + 4], length + 4);
    uint8_t* out = &bytes[at + 8 + length];
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
  return bytes;
}
#endif

bool OwnKind(const uint8_t* data, size_t size) {
#if defined(ZANDREL_FUZZ_PNG)
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
#else
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
#endif
}

void CheckResult(bool ok, const platform::DecodedImage& image) {
  if (!ok) {
    FUZZ_CHECK(image.width == 0 && image.height == 0 && image.pixels.empty() && !image.hasAlpha);
    return;
  }
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(image.width <= platform::kMaxImageSide && image.height <= platform::kMaxImageSide);
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  FUZZ_CHECK(count <= static_cast<size_t>(platform::kMaxImagePixels));
  FUZZ_CHECK(image.pixels.size() == count);
  if (!image.hasAlpha) {
    for (uint32_t p : image.pixels) FUZZ_CHECK((p >> 24) == 0xFF);
  }
}

void Decode(const uint8_t* data, size_t size) {
  platform::DecodedImage image;
  // Whatever the picture held before must not survive a decode.
  image.width = 3;
  image.height = 5;
  image.pixels.assign(15, 0x12345678u);
  image.hasAlpha = true;
  const bool ok = platform::DecodeImage(data, size, &image);
  CheckResult(ok, image);
  size_t unlikeFirst = 0;
  for (uint32_t p : image.pixels) unlikeFirst += p != image.pixels[0];
  fuzz_outcome::Note(ok | image.hasAlpha << 1 | fuzz_outcome::SizeClass(image.width) << 2 |
                     fuzz_outcome::SizeClass(image.height) << 7 | fuzz_outcome::SizeClass(unlikeFirst) << 12);
  // Small pictures are decoded again: nothing of the first decode may leak into the second.
  if (size <= 4096 && image.pixels.size() <= 65536) {
    platform::DecodedImage again;
    FUZZ_CHECK(platform::DecodeImage(data, size, &again) == ok);
    FUZZ_CHECK(again.width == image.width && again.height == image.height);
    FUZZ_CHECK(again.hasAlpha == image.hasAlpha && again.pixels == image.pixels);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!OwnKind(data, size)) return 0;
  Decode(data, size);
#if defined(ZANDREL_FUZZ_PNG)
  const std::vector<uint8_t> fixed = WithChunkCrcsRight(data, size);
  if (std::memcmp(fixed.data(), data, size) != 0) Decode(fixed.data(), fixed.size());
#endif
  return 0;
}
