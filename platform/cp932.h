// The game's texts are code page 932 (Shift-JIS) bytes; the font wants Unicode.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// The Unicode code points of a CP932 text. A byte that does not start a valid character is
// skipped (a lead byte without its trail byte included), so the result may be shorter.
std::vector<char32_t> Cp932ToUnicode(std::string_view text);

}  // namespace platform
