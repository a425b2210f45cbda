// Pixel kernels. The picture kernels work on four pixels at a time with SSE2 (every x86-64 has
// it), and blending on eight with AVX2 where the processor has it, because a busy frame blends
// several million pixels; other processors take the plain loop. All give the same pixels.
#include "raster.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
// Defined for any x86-64 GCC-style build: the AVX2 code is compiled per function with a target
// attribute and chosen at run time by HasAvx2, so the build itself need not enable AVX2.
#define ZANDREL_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace platform::raster {
namespace {

// The frame buffer holds 0x00RRGGBB, so every pixel written is masked with this to clear the alpha
// byte.
constexpr uint32_t kColorMask = 0x00FFFFFFu;

// One source pixel through the row rule, the reference the vector code matches.
inline uint32_t RowPixel(uint32_t s, uint32_t d, RowMode mode, uint32_t alphaOr, uint32_t alpha) {
  // ORing before the mode test lets 0xFF000000 make every pixel count as opaque under Select and
  // Blend.
  s |= alphaOr;
  switch (mode) {
    case RowMode::Copy:
      return s & kColorMask;
    case RowMode::Select:
      return (s >> 24) != 0 ? (s & kColorMask) : d;
    case RowMode::Blend:
      break;
  }
  // The pixel's alpha scaled by the draw alpha, e.g. 128 and 128 give Div255(16384) = 64.
  uint32_t a = Div255((s >> 24) * alpha);
  if (a == 0) return d;
  if (a == 255) return s & kColorMask;
  return BlendPixel(s, d, a);
}

#if defined(__SSE2__)

// Mirrored, it reads src[-3]..src[0] and reverses the lanes, so lane 0 holds src[0] and lane 3
// holds src[-3], the order DrawRow reads backwards.
inline __m128i Load4(const uint32_t* src, bool mirror) {
  if (!mirror) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src - 3));
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
}

// x / 255 rounded on eight 16-bit lanes (x <= 255 * 255): ((x + 128) * 257) >> 16, which is the
// same as Div255.
inline __m128i Div255x8(__m128i x) {
  // x + 128 is at most 65153, so it fits an unsigned 16-bit lane, and the high half of the product
  // by 257 is the quotient: 65025 gives 255.
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

template <RowMode kMode>
void DrawRowSimd(uint32_t* dst, const uint32_t* src, int count, bool mirror, uint32_t alphaOr,
                 int alpha) {
  const int step = mirror ? -1 : 1;
  const __m128i zero = _mm_setzero_si128();
  const __m128i colorMask = _mm_set1_epi32(static_cast<int>(kColorMask));
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i orMask = _mm_set1_epi32(static_cast<int>(alphaOr));
  const __m128i drawAlpha = _mm_set1_epi32(alpha);
  const __m128i full = _mm_set1_epi16(255);
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_or_si128(Load4(src + i * step, mirror), orMask);
    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
    if constexpr (kMode == RowMode::Copy) {
      _mm_storeu_si128(d, _mm_and_si128(s, colorMask));
    } else if constexpr (kMode == RowMode::Select) {
      // All ones where the alpha byte is 0: those lanes keep the old screen pixel, the rest take
      // the source.
      __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero);
      __m128i old = _mm_loadu_si128(d);
      __m128i out = _mm_or_si128(_mm_and_si128(keep, old), _mm_andnot_si128(keep, s));
      _mm_storeu_si128(d, _mm_and_si128(out, colorMask));
    } else {
      __m128i sa = _mm_srli_epi32(s, 24);
      // A movemask of 0xFFFF means all 16 bytes compared equal, so all four pixels are clear and
      // the screen stays as it is.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;  // all clear
      // Copying all-opaque pixels outright is only exact when the draw alpha is 255; below that
      // they still blend.
      if (alpha == 255 &&
          _mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_set1_epi32(255))) == 0xFFFF) {
        _mm_storeu_si128(d, _mm_and_si128(s, colorMask));
        continue;
      }
      // Per-pixel alpha times the draw alpha, in the low 16 bits of each 32-bit lane.
      __m128i a = Div255x8(_mm_mullo_epi16(sa, drawAlpha));
      // The product of two bytes fits the low 16 bits of each lane; copying it into the high half
      // gives one alpha per 16-bit lane for the unpacks below.
      a = _mm_and_si128(a, _mm_set1_epi32(0xFFFF));
      a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
      // unpacklo_epi32 gives a0 a0 a1 a1, which as 16-bit lanes is pixel 0's alpha four times,
      // then pixel 1's, matching the channel order of sLo.
      __m128i aLo = _mm_unpacklo_epi32(a, a);  // pixels 0 and 1, each alpha in all 4 channels
      __m128i aHi = _mm_unpackhi_epi32(a, a);
      __m128i old = _mm_loadu_si128(d);
      __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
      __m128i dLo = _mm_unpacklo_epi8(old, zero), dHi = _mm_unpackhi_epi8(old, zero);
      // Each channel sum is at most 255 * 255 = 65025, so the wrapping 16-bit multiply and add
      // keep it exactly; the alpha channel is blended too but masked off on the store.
      __m128i lo = _mm_add_epi16(_mm_mullo_epi16(sLo, aLo),
                                 _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo)));
      __m128i hi = _mm_add_epi16(_mm_mullo_epi16(sHi, aHi),
                                 _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi)));
      __m128i out = _mm_packus_epi16(Div255x8(lo), Div255x8(hi));
      _mm_storeu_si128(d, _mm_and_si128(out, colorMask));
    }
  }
  // The last 0 to 3 pixels go through the scalar rule.
  for (; i < count; ++i) {
    dst[i] = RowPixel(src[i * step], dst[i], kMode, alphaOr, static_cast<uint32_t>(alpha));
  }
}

#endif

#if defined(ZANDREL_RASTER_AVX2)

__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// The Blend row of DrawRowSimd, eight pixels at a time; the last few go through the SSE2 code.
__attribute__((target("avx2"))) void BlendRowAvx2(uint32_t* dst, const uint32_t* src, int count,
                                                  bool mirror, uint32_t alphaOr, int alpha) {
  const int step = mirror ? -1 : 1;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colorMask = _mm256_set1_epi32(static_cast<int>(kColorMask));
  const __m256i orMask = _mm256_set1_epi32(static_cast<int>(alphaOr));
  const __m256i drawAlpha = _mm256_set1_epi32(alpha);
  const __m256i opaque = _mm256_set1_epi32(255);
  const __m256i full = _mm256_set1_epi16(255);
  // permutevar8x32 crosses the 128-bit halves, so this reverses all eight lanes: loading
  // src[-i-7]..src[-i] puts src[-i] in lane 0.
  const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = mirror ? _mm256_permutevar8x32_epi32(
                             _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src - i - 7)), reverse)
                       : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    s = _mm256_or_si256(s, orMask);
    __m256i* d = reinterpret_cast<__m256i*>(dst + i);
    __m256i sa = _mm256_srli_epi32(s, 24);
    // The 256-bit movemask is 32 bits; all set reads as -1.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
    if (alpha == 255 && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, opaque)) == -1) {
      _mm256_storeu_si256(d, _mm256_and_si256(s, colorMask));
      continue;
    }
    __m256i a = Div255x16(_mm256_mullo_epi16(sa, drawAlpha));
    a = _mm256_and_si256(a, _mm256_set1_epi32(0xFFFF));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    // Unpacking and packing work within each 128-bit half, so the pixel order holds.
    __m256i aLo = _mm256_unpacklo_epi32(a, a), aHi = _mm256_unpackhi_epi32(a, a);
    __m256i old = _mm256_loadu_si256(d);
    __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
    __m256i dLo = _mm256_unpacklo_epi8(old, zero), dHi = _mm256_unpackhi_epi8(old, zero);
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(sLo, aLo),
                                  _mm256_mullo_epi16(dLo, _mm256_sub_epi16(full, aLo)));
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(sHi, aHi),
                                  _mm256_mullo_epi16(dHi, _mm256_sub_epi16(full, aHi)));
    __m256i out = _mm256_packus_epi16(Div255x16(lo), Div255x16(hi));
    _mm256_storeu_si256(d, _mm256_and_si256(out, colorMask));
  }
  // The fewer than eight pixels left start at dst + i and at the matching source pixel, which is
  // src - i when mirrored.
  DrawRowSimd<RowMode::Blend>(dst + i, src + i * step, count - i, mirror, alphaOr, alpha);
}

bool HasAvx2() {
  // The processor is asked once; the static's initialisation is thread-safe.
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

#endif

}  // namespace

void DrawRow(uint32_t* dst, const uint32_t* src, int count, bool mirror, RowMode mode,
             uint32_t alphaOr, int alpha) {
  // Alpha 0 or below draws nothing, and values above 255 act as 255.
  if (count <= 0 || alpha <= 0) return;
  alpha = std::min(alpha, 255);
#if defined(__SSE2__)
  switch (mode) {
    case RowMode::Copy:
      DrawRowSimd<RowMode::Copy>(dst, src, count, mirror, alphaOr, alpha);
      return;
    case RowMode::Select:
      DrawRowSimd<RowMode::Select>(dst, src, count, mirror, alphaOr, alpha);
      return;
    case RowMode::Blend:
#if defined(ZANDREL_RASTER_AVX2)
      // Below eight pixels the AVX2 loop would do nothing, so such rows skip the processor check.
      if (count >= 8 && HasAvx2()) {
        BlendRowAvx2(dst, src, count, mirror, alphaOr, alpha);
        return;
      }
#endif
      DrawRowSimd<RowMode::Blend>(dst, src, count, mirror, alphaOr, alpha);
      return;
  }
#else
  // Without SSE2, every pixel goes through RowPixel, the same rule the vector paths match.
  const int step = mirror ? -1 : 1;
  for (int i = 0; i < count; ++i) {
    dst[i] = RowPixel(src[i * step], dst[i], mode, alphaOr, static_cast<uint32_t>(alpha));
  }
#endif
}

void FillRow(uint32_t* dst, int count, uint32_t color, int alpha) {
  if (count <= 0 || alpha <= 0) return;
  color &= kColorMask;
  // At full alpha the blend would give the colour itself.
  if (alpha >= 255) {
    std::fill(dst, dst + count, color);
    return;
  }
  // The source's share is the same for every pixel.
  const uint32_t a = static_cast<uint32_t>(alpha), inv = 255 - a;
  // Red and blue sit in separate 16-bit fields, each at most 65025 + 128 after the blend, so
  // neither carries into the other; the +128 rounding for both is added here once.
  const uint32_t srcRb = (color & 0x00FF00FFu) * a + 0x00800080u;
  const uint32_t srcG = ((color >> 8) & 0xFFu) * a;
  for (int i = 0; i < count; ++i) {
    uint32_t d = dst[i];
    uint32_t rb = srcRb + (d & 0x00FF00FFu) * inv;
    // Div255 on both fields at once, its +128 already in srcRb: red 255 at alpha 128 over 0 gives
    // 32768, then 32896 >> 8 = 128.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    // Green gets its +128 inside Div255 itself.
    uint32_t g = Div255(srcG + ((d >> 8) & 0xFFu) * inv);
    dst[i] = rb | (g << 8);
  }
}

void CoverageRow(uint32_t* dst, const uint8_t* coverage, int count, uint32_t color, int alpha) {
  if (count <= 0 || alpha <= 0) return;
  color &= kColorMask;
  const uint32_t drawAlpha = static_cast<uint32_t>(std::min(alpha, 255));
  for (int i = 0; i < count; ++i) {
    uint32_t c = coverage[i];
    if (c == 0) continue;
    // At draw alpha 255, Div255(c * 255) would be c, so the coverage is the alpha; e.g. coverage
    // 200 at draw alpha 128 gives 100.
    uint32_t a = drawAlpha == 255 ? c : Div255(c * drawAlpha);
    // Full coverage stores the masked colour without blending.
    if (a == 255) {
      dst[i] = color;
    } else if (a != 0) {
      dst[i] = BlendPixel(color, dst[i], a);
    }
  }
}

}  // namespace platform::raster
