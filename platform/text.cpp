// Text drawing. (Placeholder until the font renderer lands.)
#include "platform/internal.h"

namespace platform {
void TextReset() {}
}  // namespace platform

int SetFontSize(int) { return 0; }
int SetFontThickness(int) { return 0; }
int DrawFormatString(int, int, unsigned int, const char*, ...) { return 0; }
