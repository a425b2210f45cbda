// Character-set classes and the string helpers that step over double-byte characters.
#include <cstring>

#include "os/services.h"

// Four code-page numbers map to the classes 1 to 4. Any other number returns otherwise, so the
// caller chooses the fallback.
int CharCodeClassFromCodePage(uint32_t codePage, int otherwise) {
  switch (codePage) {
    case 932: return 1;
    case 949: return 2;
    case 950: return 3;
    case 936: return 4;
    default: return otherwise;
  }
}

// File names on this system are UTF-8 (or plain bytes); there is no OEM code page to ask.
int GetCharCodeClass() { return CHAR_CODE_CLASS_UTF8; }

// Classes 2 to 4 treat every byte from 0x80 up as a lead byte. The UTF-8 class has none, so its
// multibyte sequences are walked byte by byte. Class 1 and any unknown class use the ranges
// 0x81-0x9F and 0xE0-0xFC.
int IsLeadByte(unsigned char byte, int charClass) {
  switch (charClass) {
    case 2:
    case 3:
    case 4: return byte >= 0x80 ? 1 : 0;
    case CHAR_CODE_CLASS_UTF8: return 0;
    default: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 1 : 0;
  }
}

// A trail byte can look like a lead byte, so the walk always starts at text[0]. It returns 0 for a
// single byte, 1 for a lead, 2 for its trail, and -1 once index reaches the terminator. A lead
// byte right before the terminator counts as single.
int IsDoubleByteChar(const char* text, int index, int charClass) {
  if (text == nullptr || index < 0) return -1;
  int i = 0;
  while (true) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) return -1;
    bool pair = IsLeadByte(c, charClass) && text[i + 1] != '\0';
    if (pair) {
      if (index == i) return 1;
      if (index == i + 1) return 2;
      i += 2;
    } else {
      if (index == i) return 0;
      i += 1;
    }
  }
}

char* MbStrUprClass(char* text, int charClass) {
  if (text == nullptr) return nullptr;
  for (char* p = text; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // The trail byte is stepped over and never changed, even when it falls in 'a'-'z'.
    if (IsLeadByte(c, charClass) && p[1] != '\0') {
      ++p;
    } else if (c >= 'a' && c <= 'z') {
      *p = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}
char* MbStrUpr(char* text) { return MbStrUprClass(text, GetCharCodeClass()); }

const char* MbStrChrClass(const char* text, int byte, int charClass) {
  if (text == nullptr) return nullptr;
  char wanted = static_cast<char>(byte);
  // The terminator is never compared, so asking for byte 0 gives nullptr. A trail byte equal to
  // byte is not a match.
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsLeadByte(static_cast<unsigned char>(*p), charClass) && p[1] != '\0') {
      ++p;
      continue;
    }
    if (*p == wanted) return p;
  }
  return nullptr;
}
const char* MbStrChr(const char* text, int byte) { return MbStrChrClass(text, byte, GetCharCodeClass()); }

// Byte-wise equality needs no knowledge of double-byte characters.
int MbStrCmp(const char* a, const char* b) { return std::strcmp(a, b); }
int MbStrNCmp(const char* a, const char* b, size_t n) { return std::strncmp(a, b, n); }
char* MbStrCopy(char* destination, const char* source) { return std::strcpy(destination, source); }
