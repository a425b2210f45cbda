// CP932 through the C library's iconv. ASCII-only texts (most of the game's) skip it.
#include "cp932.h"

#include <iconv.h>

#include <cstdint>

namespace platform {
namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

class Converter {
 public:
  Converter() : cd_(iconv_open("UTF-32LE", "CP932")) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // One character of 1 or 2 bytes; false when iconv cannot convert it.
  bool Convert(const char* bytes, size_t length, char32_t* out) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    unsigned char buffer[8];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(buffer);
    size_t outLeft = sizeof(buffer);
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof(buffer) - outLeft != 4) {
      return false;
    }
    *out = static_cast<char32_t>(buffer[0] | (buffer[1] << 8) | (buffer[2] << 16) |
                                 (static_cast<uint32_t>(buffer[3]) << 24));
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::vector<char32_t> Cp932ToUnicode(std::string_view text) {
  static Converter converter;
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t length = IsLeadByte(c) ? 2 : 1;
    if (i + length > text.size()) break;
    char32_t code = 0;
    if (converter.Convert(text.data() + i, length, &code)) {
      out.push_back(code);
      i += length;
    } else {
      ++i;  // not a character: drop this byte alone, the next may start one
    }
  }
  return out;
}

}  // namespace platform
