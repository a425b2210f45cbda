// The constants of the archive file format's 12-byte scrambling key. They are part of the file
// format, not a secret: the reader and the packing tool both build their keys from this header,
// and changing any value here makes every archive packed before unreadable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace archive_key {

constexpr size_t kKeySize = 12;

// The byte every position starts from when no key string is given.
constexpr uint8_t kFillerByte = 0x5A;
// The key tried when the first one does not decode the magic bytes: 12 copies, no transform.
constexpr uint8_t kFallbackByte = 0xA7;

enum class Op : uint8_t { None, Complement, NibbleSwap, RotateLeft, Xor };
struct Step {
  Op op;
  uint8_t argument;  // bits to rotate, or the byte to XOR with
};
struct Transform {
  Step first;
  Step second;
};

// Each key position's own transform.
constexpr Transform kTransforms[kKeySize] = {
    {{Op::Complement, 0}, {Op::None, 0}},
    {{Op::NibbleSwap, 0}, {Op::Xor, 0x21}},
    {{Op::RotateLeft, 3}, {Op::None, 0}},
    {{Op::Xor, 0x3C}, {Op::None, 0}},
    {{Op::Complement, 0}, {Op::RotateLeft, 1}},
    {{Op::NibbleSwap, 0}, {Op::Xor, 0x96}},
    {{Op::RotateLeft, 5}, {Op::Complement, 0}},
    {{Op::Xor, 0xE1}, {Op::NibbleSwap, 0}},
    {{Op::RotateLeft, 2}, {Op::Xor, 0x5F}},
    {{Op::Xor, 0x7B}, {Op::RotateLeft, 6}},
    {{Op::NibbleSwap, 0}, {Op::Complement, 0}},
    {{Op::Xor, 0x0D}, {Op::Complement, 0}},
};

constexpr uint8_t Apply(Step step, uint8_t value) {
  switch (step.op) {
    case Op::Complement: return static_cast<uint8_t>(~value);
    case Op::NibbleSwap: return static_cast<uint8_t>((value << 4) | (value >> 4));
    case Op::RotateLeft: {
      unsigned n = step.argument & 7u;
      return n == 0 ? value : static_cast<uint8_t>((value << n) | (value >> (8 - n)));
    }
    case Op::Xor: return static_cast<uint8_t>(value ^ step.argument);
    case Op::None: break;
  }
  return value;
}

// The key: each position's start byte (the filler, or the key string's bytes in turn) through
// that position's transform. An empty key string counts as none.
constexpr std::array<uint8_t, kKeySize> MakeKeyBytes(const char* keyString) {
  std::array<uint8_t, kKeySize> key{};
  size_t length = 0;
  if (keyString != nullptr) {
    while (keyString[length] != '\0') ++length;
  }
  for (size_t i = 0; i < kKeySize; ++i) {
    uint8_t start = length == 0 ? kFillerByte : static_cast<uint8_t>(keyString[i % length]);
    key[i] = Apply(kTransforms[i].second, Apply(kTransforms[i].first, start));
  }
  return key;
}

constexpr std::array<uint8_t, kKeySize> kPrimaryKey = MakeKeyBytes(nullptr);

constexpr std::array<uint8_t, kKeySize> MakeFallbackKeyBytes() {
  std::array<uint8_t, kKeySize> key{};
  for (auto& byte : key) byte = kFallbackByte;
  return key;
}
constexpr std::array<uint8_t, kKeySize> kFallbackKey = MakeFallbackKeyBytes();

// A key with a repeated byte would hide mistakes in key positions; a primary key that decodes a
// fallback-scrambled magic would make the fallback unreachable.
constexpr bool PrimaryKeyIsSound() {
  for (size_t i = 0; i < kKeySize; ++i) {
    if (kPrimaryKey[i] == 0) return false;
    for (size_t j = i + 1; j < kKeySize; ++j) {
      if (kPrimaryKey[i] == kPrimaryKey[j]) return false;
    }
  }
  return kFallbackByte != 0 && !(kPrimaryKey[0] == kFallbackByte && kPrimaryKey[1] == kFallbackByte);
}
static_assert(PrimaryKeyIsSound());

}  // namespace archive_key
