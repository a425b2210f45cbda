// Decoding of compressed blocks.
//
// A block is its unpacked size U (4 bytes), its size S counting the 9 header bytes (4 bytes) and
// an escape byte E, followed by tokens: a byte other than E is itself; E E is one E; E and any
// other byte b start a copy of earlier output, with k = b - 1 when b > E and k = b otherwise:
// length k >> 3 (widened by one more byte x << 5 when k & 4), plus 4; the distance follows in 1,
// 2 or 3 bytes by k & 3, plus 1, or, when k & 3 is 3, is the previous copy's distance plus 1.
#include <cstring>

#include "archive/archive.h"

namespace {

uint32_t Load32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Copies `length` bytes that each equal the byte `distance` before them. Where the distance is
// shorter than the length, the repeating stretch is doubled at every step. `room` is how many
// bytes the output buffer holds from `out` on: with 8 to spare, a short copy moves 8 bytes at a
// time and may write past its end (bytes the next tokens overwrite).
inline void CopyMatch(uint8_t* out, size_t distance, size_t length, size_t room) {
  const uint8_t* from = out - distance;
  if (distance >= 8 && length <= 64 && room >= length + 8) {
    for (size_t i = 0; i < length; i += 8) std::memcpy(out + i, from + i, 8);
    return;
  }
  if (distance >= length) {
    std::memcpy(out, from, length);
    return;
  }
  if (distance == 1) {
    std::memset(out, from[0], length);
    return;
  }
  size_t written = 0;
  while (written < length) {
    size_t n = distance + written;
    if (n > length - written) n = length - written;
    std::memcpy(out + written, from, n);
    written += n;
  }
}

}  // namespace

int64_t ArchiveDecompress(const uint8_t* block, size_t storedBytes, uint8_t* output, size_t outputSize) {
  if (block == nullptr || storedBytes < kCompressedBlockHeaderSize) return -1;
  uint32_t unpacked = Load32(block);
  uint32_t blockSize = Load32(block + 4);
  const uint8_t escape = block[8];
  if (output == nullptr) return unpacked;
  if (blockSize < kCompressedBlockHeaderSize || blockSize > storedBytes) return -1;
  const uint8_t* in = block + kCompressedBlockHeaderSize;
  const uint8_t* const end = block + blockSize;
  uint8_t* out = output;
  uint8_t* const outEnd = output + outputSize;
  uint64_t lastDistance = 0;
  while (in < end) {
    // A run of literal bytes up to the next escape byte.
    const auto* mark = static_cast<const uint8_t*>(std::memchr(in, escape, static_cast<size_t>(end - in)));
    size_t run = static_cast<size_t>((mark != nullptr ? mark : end) - in);
    if (run > static_cast<size_t>(outEnd - out)) return -1;
    std::memcpy(out, in, run);
    out += run;
    in += run;
    if (mark == nullptr) break;
    ++in;  // the escape byte
    if (in >= end) return -1;
    uint8_t b = *in++;
    if (b == escape) {
      if (out >= outEnd) return -1;
      *out++ = escape;
      continue;
    }
    unsigned k = b > escape ? b - 1u : b;
    size_t length = k >> 3;
    if ((k & 4) != 0) {
      if (in >= end) return -1;
      length |= static_cast<size_t>(*in++) << 5;
    }
    length += 4;
    uint64_t distance;
    switch (k & 3) {
      case 0:
        if (end - in < 1) return -1;
        distance = static_cast<uint64_t>(in[0]) + 1;
        in += 1;
        break;
      case 1:
        if (end - in < 2) return -1;
        distance = static_cast<uint64_t>(in[0] | (in[1] << 8)) + 1;
        in += 2;
        break;
      case 2:
        if (end - in < 3) return -1;
        distance = static_cast<uint64_t>(in[0] | (in[1] << 8) | (in[2] << 16)) + 1;
        in += 3;
        break;
      default:
        distance = lastDistance + 1;
        break;
    }
    lastDistance = distance;
    if (distance > static_cast<uint64_t>(out - output)) return -1;
    if (length > static_cast<size_t>(outEnd - out)) return -1;
    CopyMatch(out, static_cast<size_t>(distance), length, static_cast<size_t>(outEnd - out));
    out += length;
  }
  if (static_cast<uint64_t>(out - output) != unpacked) return -1;
  return unpacked;
}
