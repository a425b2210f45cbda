// Pictures and drawing into the software frame buffer, the same for every backend.
//
// A picture keeps its pixels as 0xAARRGGBB words whose alpha is the one a draw with the
// transparency flag uses: the file's (or its "_a" companion's) alpha for a picture with alpha,
// and for a picture without, 0 for pure black and 255 for everything else (the colour key).
// A draw with the flag clear ignores that alpha and draws the picture opaque. Over all of it
// lies the blend alpha of SetDrawBlendMode.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image_decode.h"
#include "platform/internal.h"
#include "raster.h"

namespace platform {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool allOpaque = false;    // every alpha is 255: a keyed draw is a plain copy
  bool binaryAlpha = false;  // every alpha is 0 or 255: a keyed draw needs no blending
  // Per row, the columns [first, end) outside which every alpha is 0: a keyed draw skips the
  // clear margins of sprites and glows.
  std::vector<std::pair<int, int>> rowInk;
};

std::vector<uint32_t> g_frame(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
int g_blendMode = BLENDMODE_NOBLEND;
int g_blendParam = 0;
// Slot n holds the picture of handle kGraphTag | n; a deleted picture leaves its slot empty and
// the number is not given out again, so a stale handle stays dead.
std::vector<std::unique_ptr<Picture>> g_pictures;

const Picture* Lookup(int handle) {
  if (handle <= 0 || (handle & kHandleTagMask) != kGraphTag) return nullptr;
  size_t slot = static_cast<size_t>(handle & kHandleSlotMask);
  return slot < g_pictures.size() ? g_pictures[slot].get() : nullptr;
}

// "dir/name.ext" -> "dir/name_a.ext"; a name without an extension gets "_a" at its end.
std::string CompanionPath(const std::string& path) {
  size_t nameStart = path.find_last_of("/\\");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + "_a";
  return path.substr(0, dot) + "_a" + path.substr(dot);
}

std::unique_ptr<Picture> LoadPicture(const char* path) {
  std::vector<uint8_t> bytes;
  DecodedImage image;
  ReadFailure failure;
  const char* why = nullptr;
  const bool loaded = ReadFileThroughTable(path, &bytes, &failure) &&
                      DecodeImage(bytes.data(), bytes.size(), &image, &why);
  if (!loaded && why != nullptr) {
    ReportLoadFailure("picture", path, why);  // the file was read, and did not decode
  } else if (!loaded) {
    ReportLoadFailure("picture", path, failure);
  }
  // The alpha companion: a picture of the same size whose red channel (its grey level, for a
  // grey picture) becomes this picture's alpha. One that is missing is not looked for further;
  // one that is damaged or of another size is ignored, and the player told. Every load looks
  // for it, whether the picture itself loaded or not.
  const std::string companionPath = CompanionPath(path);
  const bool companionRead = ReadFileThroughTable(companionPath.c_str(), &bytes);
  if (!loaded) return nullptr;
  DecodedImage companion;
  if (companionRead) {
    if (!DecodeImage(bytes.data(), bytes.size(), &companion, &why)) {
      ReportLoadFailure("alpha picture", companionPath.c_str(), why);
    } else if (companion.width != image.width || companion.height != image.height) {
      ReportLoadFailure("alpha picture", companionPath.c_str(),
                        "its size differs from the picture's");
    } else {
      for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint32_t alpha = (companion.pixels[i] >> 16) & 0xFFu;
        image.pixels[i] = (image.pixels[i] & 0x00FFFFFFu) | (alpha << 24);
      }
      image.hasAlpha = true;
    }
  }

  auto picture = std::make_unique<Picture>();
  picture->width = image.width;
  picture->height = image.height;
  picture->pixels = std::move(image.pixels);
  bool allOpaque = true, binary = true;
  for (uint32_t& p : picture->pixels) {
    if (!image.hasAlpha) p = (p & 0x00FFFFFFu) == 0 ? 0u : (p | 0xFF000000u);
    uint32_t a = p >> 24;
    allOpaque = allOpaque && a == 255;
    binary = binary && (a == 0 || a == 255);
  }
  picture->allOpaque = allOpaque;
  picture->binaryAlpha = binary;
  picture->rowInk.resize(static_cast<size_t>(picture->height));
  for (int y = 0; y < picture->height; ++y) {
    const uint32_t* row = picture->pixels.data() + static_cast<size_t>(y) * picture->width;
    int first = 0, end = picture->width;
    while (first < end && (row[first] >> 24) == 0) ++first;
    while (end > first && (row[end - 1] >> 24) == 0) --end;
    picture->rowInk[static_cast<size_t>(y)] = {first, end};
  }
  return picture;
}

// How a picture's rows go onto the screen under the current transparency flag and draw alpha.
raster::RowMode ModeFor(const Picture& picture, bool trans, int alpha, uint32_t* alphaOr) {
  *alphaOr = trans ? 0u : 0xFF000000u;
  if (alpha < 255) return raster::RowMode::Blend;
  if (!trans || picture.allOpaque) return raster::RowMode::Copy;
  return picture.binaryAlpha ? raster::RowMode::Select : raster::RowMode::Blend;
}

// [lo, hi) narrowed to [from, to).
void Narrow(long long* lo, long long* hi, long long from, long long to) {
  *lo = std::max(*lo, from);
  *hi = std::min(*hi, to);
}

// The w x h rectangle of the picture at (srcX, srcY) to (destX, destY); with `mirror` the
// rectangle is flipped left to right within the same destination. Only what lies inside both the
// picture and the screen is touched; every other pixel keeps the place it would have had.
void Blit(const Picture& picture, long long destX, long long destY, long long srcX, long long srcY,
          long long w, long long h, bool trans, bool mirror) {
  const int alpha = DrawAlpha();
  if (alpha <= 0 || w <= 0 || h <= 0 || !ActiveBackend().DrawsPixels()) return;
  // Columns i of the rectangle: destination destX + i; source srcX + i, or srcX + w - 1 - i.
  long long i0 = 0, i1 = w;
  Narrow(&i0, &i1, -destX, SCREEN_WIDTH - destX);
  if (mirror) {
    Narrow(&i0, &i1, srcX + w - picture.width, srcX + w);
  } else {
    Narrow(&i0, &i1, -srcX, picture.width - srcX);
  }
  long long j0 = 0, j1 = h;
  Narrow(&j0, &j1, -destY, SCREEN_HEIGHT - destY);
  Narrow(&j0, &j1, -srcY, picture.height - srcY);
  if (i0 >= i1 || j0 >= j1) return;

  uint32_t alphaOr = 0;
  const raster::RowMode mode = ModeFor(picture, trans, alpha, &alphaOr);
  // The source columns the rectangle reads, [colLo, colHi), and the destination x of colLo.
  const long long colLo = mirror ? srcX + w - i1 : srcX + i0;
  const long long colHi = colLo + (i1 - i0);
  const bool skipClear = trans && !picture.allOpaque;
  for (long long j = j0; j < j1; ++j) {
    long long lo = colLo, hi = colHi;
    if (skipClear) Narrow(&lo, &hi, picture.rowInk[srcY + j].first, picture.rowInk[srcY + j].second);
    if (lo >= hi) continue;
    const uint32_t* srcRow = picture.pixels.data() + (srcY + j) * picture.width;
    uint32_t* dstRow = g_frame.data() + (destY + j) * SCREEN_WIDTH + destX;
    const int count = static_cast<int>(hi - lo);
    if (mirror) {
      // Source column c lands at rectangle column srcX + w - 1 - c; read from hi - 1 backwards.
      raster::DrawRow(dstRow + (srcX + w - hi), srcRow + hi - 1, count, true, mode, alphaOr, alpha);
    } else {
      raster::DrawRow(dstRow + (lo - srcX), srcRow + lo, count, false, mode, alphaOr, alpha);
    }
  }
}

// The source rectangle scaled into [x1, x2) x [y1, y2), each destination pixel taking the source
// pixel under its centre.
void StretchBlit(const Picture& picture, long long x1, long long y1, long long x2, long long y2,
                 long long srcX, long long srcY, long long srcW, long long srcH, bool trans) {
  const int alpha = DrawAlpha();
  const long long dw = x2 - x1, dh = y2 - y1;
  if (alpha <= 0 || dw <= 0 || dh <= 0 || srcW <= 0 || srcH <= 0 || !ActiveBackend().DrawsPixels()) return;
  // Destination columns on screen, and which of them sample inside the picture.
  long long i0 = std::max(0ll, -x1), i1 = std::min(dw, SCREEN_WIDTH - x1);
  if (i0 >= i1) return;
  auto sample = [](long long i, long long srcLen, long long destLen) {
    // (2i + 1) * srcLen < 2^33 * 2^31: fits in 64 unsigned bits.
    return static_cast<long long>((static_cast<uint64_t>(2 * i + 1) * static_cast<uint64_t>(srcLen)) /
                                  static_cast<uint64_t>(2 * destLen));
  };
  std::vector<int> columns;
  long long firstColumn = -1;
  for (long long i = i0; i < i1; ++i) {
    long long sx = srcX + sample(i, srcW, dw);
    if (sx < 0 || sx >= picture.width) {
      if (!columns.empty()) break;  // the mapping rises: nothing further lies inside
      continue;
    }
    if (columns.empty()) firstColumn = i;
    columns.push_back(static_cast<int>(sx));
  }
  if (columns.empty()) return;

  uint32_t alphaOr = 0;
  const raster::RowMode mode = ModeFor(picture, trans, alpha, &alphaOr);
  std::vector<uint32_t> row(columns.size());
  long long j0 = std::max(0ll, -y1), j1 = std::min(dh, SCREEN_HEIGHT - y1);
  for (long long j = j0; j < j1; ++j) {
    long long sy = srcY + sample(j, srcH, dh);
    if (sy < 0 || sy >= picture.height) continue;
    const uint32_t* srcRow = picture.pixels.data() + sy * picture.width;
    for (size_t k = 0; k < columns.size(); ++k) row[k] = srcRow[columns[k]];
    uint32_t* dst = g_frame.data() + (y1 + j) * SCREEN_WIDTH + x1 + firstColumn;
    raster::DrawRow(dst, row.data(), static_cast<int>(row.size()), false, mode, alphaOr, alpha);
  }
}

void FillRect(long long x0, long long y0, long long x1, long long y1, uint32_t color, int alpha) {
  x0 = std::max(x0, 0ll);
  y0 = std::max(y0, 0ll);
  x1 = std::min(x1, static_cast<long long>(SCREEN_WIDTH));
  y1 = std::min(y1, static_cast<long long>(SCREEN_HEIGHT));
  if (x0 >= x1 || y0 >= y1 || !ActiveBackend().DrawsPixels()) return;
  for (long long y = y0; y < y1; ++y) {
    raster::FillRow(g_frame.data() + y * SCREEN_WIDTH + x0, static_cast<int>(x1 - x0), color, alpha);
  }
}

}  // namespace

uint32_t* FrameBuffer() { return g_frame.data(); }
void ClearFrameBuffer() { std::fill(g_frame.begin(), g_frame.end(), 0u); }

void GraphicsReset() {
  for (size_t slot = 0; slot < g_pictures.size(); ++slot) {
    if (g_pictures[slot]) ForgetHandleFile(kGraphTag | static_cast<int>(slot));
  }
  g_pictures.clear();
  g_blendMode = BLENDMODE_NOBLEND;
  g_blendParam = 0;
}

void CurrentBlend(int* mode, int* param) {
  *mode = g_blendMode;
  *param = g_blendParam;
}

int DrawAlpha() {
  if (g_blendMode != BLENDMODE_ALPHA) return 255;
  return std::clamp(g_blendParam, 0, 255);
}

}  // namespace platform

using namespace platform;

int LoadGraph(const char* path, int) {
  int handle = -1;
  if (path != nullptr && g_pictures.size() <= static_cast<size_t>(kHandleSlotMask)) {
    if (auto picture = LoadPicture(path)) {
      handle = kGraphTag | static_cast<int>(g_pictures.size());
      g_pictures.push_back(std::move(picture));
      RememberHandleFile(handle, path);
    }
  }
  LogCall("LoadGraph", {handle}, path != nullptr ? path : "", handle > 0 ? handle : 0);
  return handle;
}

int DeleteGraph(int handle) {
  LogCall("DeleteGraph", {handle}, {}, handle);
  if (Lookup(handle) == nullptr) return -1;
  g_pictures[static_cast<size_t>(handle & kHandleSlotMask)].reset();
  ForgetHandleFile(handle);
  return 0;
}

int GetGraphSize(int handle, int* width, int* height) {
  const Picture* picture = Lookup(handle);
  if (picture == nullptr) return -1;
  if (width != nullptr) *width = picture->width;
  if (height != nullptr) *height = picture->height;
  return 0;
}

int DrawGraph(int x, int y, int handle, int transFlag) {
  LogCall("DrawGraph", {x, y, handle, transFlag}, {}, handle);
  const Picture* picture = Lookup(handle);
  if (picture == nullptr) return -1;
  Blit(*picture, x, y, 0, 0, picture->width, picture->height, transFlag != 0, false);
  return 0;
}

int DrawRectGraph(int destX, int destY, int srcX, int srcY, int width, int height, int handle,
                  int transFlag, int turnFlag) {
  LogCall("DrawRectGraph", {destX, destY, srcX, srcY, width, height, handle, transFlag, turnFlag},
          {}, handle);
  const Picture* picture = Lookup(handle);
  if (picture == nullptr) return -1;
  Blit(*picture, destX, destY, srcX, srcY, width, height, transFlag != 0, turnFlag != 0);
  return 0;
}

int DrawRectExtendGraph(int x1, int y1, int x2, int y2, int srcX, int srcY, int srcWidth,
                        int srcHeight, int handle, int transFlag) {
  LogCall("DrawRectExtendGraph",
          {x1, y1, x2, y2, srcX, srcY, srcWidth, srcHeight, handle, transFlag}, {}, handle);
  const Picture* picture = Lookup(handle);
  if (picture == nullptr) return -1;
  StretchBlit(*picture, x1, y1, x2, y2, srcX, srcY, srcWidth, srcHeight, transFlag != 0);
  return 0;
}

int DrawBox(int x1, int y1, int x2, int y2, unsigned int color, int fillFlag) {
  LogCall("DrawBox", {x1, y1, x2, y2, static_cast<long long>(color), fillFlag});
  const int alpha = DrawAlpha();
  if (alpha <= 0) return 0;
  // Corners may come in either order; the right and bottom edges are not part of the box.
  long long left = std::min(x1, x2), right = std::max(x1, x2);
  long long top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left == right || top == bottom) return 0;
  if (fillFlag != 0) {
    FillRect(left, top, right, bottom, color, alpha);
    return 0;
  }
  // The one-pixel border, each pixel drawn once.
  FillRect(left, top, right, top + 1, color, alpha);
  if (bottom - 1 > top) FillRect(left, bottom - 1, right, bottom, color, alpha);
  if (bottom - top > 2) {
    FillRect(left, top + 1, left + 1, bottom - 1, color, alpha);
    if (right - 1 > left) FillRect(right - 1, top + 1, right, bottom - 1, color, alpha);
  }
  return 0;
}

unsigned int GetColor(int red, int green, int blue) {
  auto channel = [](int v) { return static_cast<unsigned>(std::clamp(v, 0, 255)); };
  return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

int SetDrawBlendMode(int blendMode, int blendParam) {
  LogCall("SetDrawBlendMode", {blendMode, blendParam});
  if (blendMode != BLENDMODE_NOBLEND && blendMode != BLENDMODE_ALPHA) return -1;
  g_blendMode = blendMode;
  g_blendParam = blendParam;
  return 0;
}
