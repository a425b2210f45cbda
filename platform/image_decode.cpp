// PNG through libpng and JPEG through libjpeg, both from memory. Both libraries report errors by
// longjmp out of a callback; the default handlers print and (libjpeg) exit the program, so ours
// jump back to a point that only frees and fails. Every object the decode touches after setjmp
// lives in a state struct owned by the caller, so no destructor is skipped and no value is lost
// by the jump.
#include "image_decode.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
}

namespace platform {
namespace {

constexpr const char* kTooLarge =
    "the picture is too large (over 16384 pixels a side or 64 megapixels)";

bool SizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= static_cast<uint64_t>(kMaxImageSide) &&
         height <= static_cast<uint64_t>(kMaxImageSide) &&
         width * height <= static_cast<uint64_t>(kMaxImagePixels);
}

// ---------------------------------------------------------------------------------------------
// PNG

struct PngState {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  DecodedImage* image = nullptr;
  const char* why = "the PNG is damaged";
};

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  if (length > state->size - state->offset) {
    state->why = "the PNG is cut short";
    png_error(png, "truncated");
  }
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
}

// Palette, grey and 16-bit pictures all come out as 8-bit BGRA bytes, i.e. 0xAARRGGBB words on
// a little-endian machine (a big-endian one swaps them afterwards). No gamma
// or colour-space correction: the stored colours are the drawn colours, so pure black stays
// (0, 0, 0) for the colour key.
//
// A tRNS chunk counts as an alpha channel: libpng expands it into one, so a palette picture
// with transparent entries is drawn with that transparency, exactly like an RGBA picture, and
// is not colour-keyed.
bool DecodePngInto(PngState* s) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, PngRead);
  png_set_user_limits(s->png, kMaxImageSide, kMaxImageSide);
  png_read_info(s->png, s->info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s->png, s->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!SizeAllowed(width, height)) return false;
  const bool tRNS = png_get_valid(s->png, s->info, PNG_INFO_tRNS) != 0;
  s->image->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || tRNS;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s->png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  if (tRNS) png_set_tRNS_to_alpha(s->png);
  if (bitDepth == 16) png_set_strip_16(s->png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(s->png);
  }
  png_set_bgr(s->png);
  if (!s->image->hasAlpha) png_set_filler(s->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  if (png_get_rowbytes(s->png, s->info) != static_cast<size_t>(width) * 4) return false;

  s->image->width = static_cast<int>(width);
  s->image->height = static_cast<int>(height);
  s->image->pixels.assign(static_cast<size_t>(width) * height, 0);
  s->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    s->rows[y] = reinterpret_cast<png_bytep>(s->image->pixels.data() + static_cast<size_t>(y) * width);
  }
  png_read_image(s->png, s->rows.data());
  png_read_end(s->png, nullptr);
  if constexpr (std::endian::native == std::endian::big) {
    for (uint32_t& p : s->image->pixels) {
      p = (p >> 24) | ((p >> 8) & 0xFF00u) | ((p << 8) & 0xFF0000u) | (p << 24);
    }
  }
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* image, const char** why) {
  // libpng refuses a header over its limits as invalid: a picture too large is told from one
  // that is damaged by the size its header gives (width and height follow the signature and the
  // IHDR chunk's length and type), before libpng is asked.
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    auto be32 = [&](size_t at) {
      return uint64_t{data[at]} << 24 | uint64_t{data[at + 1]} << 16 | uint64_t{data[at + 2]} << 8 |
             data[at + 3];
    };
    const uint64_t width = be32(16), height = be32(20);
    if (width > 0 && height > 0 && !SizeAllowed(width, height)) {
      *why = kTooLarge;
      return false;
    }
  }
  PngState state;
  state.data = data;
  state.size = size;
  state.image = image;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  bool ok = false;
  if (state.png != nullptr) {
    state.info = png_create_info_struct(state.png);
    ok = state.info != nullptr && DecodePngInto(&state);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
  }
  if (!ok) *why = state.why;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// JPEG

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  int warnings = 0;
  bool cut = false;  // the data ended before the picture did, and nothing was wrong before that
};

void JpegErrorExit(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(error->jump, 1);
}
// Level -1 is a warning about the data: premature end, corrupt entropy data and the like.
// libjpeg then fills in grey and carries on; we count it and refuse the picture.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  if (error->warnings++ == 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) error->cut = true;
}
void JpegOutputMessage(j_common_ptr) {}

struct JpegState {
  const uint8_t* data = nullptr;
  size_t size = 0;
  jpeg_decompress_struct cinfo;
  JpegError error;
  std::vector<uint8_t> row;
  DecodedImage* image = nullptr;
  const char* why = "the JPEG is damaged";
};

bool DecodeJpegInto(JpegState* s) {
  if (setjmp(s->error.jump)) return false;
  jpeg_mem_src(&s->cinfo, s->data, static_cast<unsigned long>(s->size));
  if (jpeg_read_header(&s->cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (!SizeAllowed(s->cinfo.image_width, s->cinfo.image_height)) {
    s->why = kTooLarge;
    return false;
  }
  s->cinfo.out_color_space = JCS_RGB;  // grey pictures are expanded; CMYK is refused
  jpeg_start_decompress(&s->cinfo);
  // A warning already refuses the picture: stop before decoding (grey filler for) the rest, which
  // for a cut file claiming a huge picture would be most of the work.
  if (s->error.warnings != 0 || s->cinfo.output_components != 3) return false;
  const size_t width = s->cinfo.output_width, height = s->cinfo.output_height;
  s->image->width = static_cast<int>(width);
  s->image->height = static_cast<int>(height);
  s->image->hasAlpha = false;
  s->image->pixels.assign(width * height, 0);
  s->row.resize(width * 3);
  while (s->cinfo.output_scanline < height) {
    size_t y = s->cinfo.output_scanline;
    JSAMPROW rows[1] = {s->row.data()};
    if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1 || s->error.warnings != 0) return false;
    uint32_t* out = s->image->pixels.data() + y * width;
    const uint8_t* in = s->row.data();
    for (size_t x = 0; x < width; ++x, in += 3) {
      out[x] = 0xFF000000u | (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
    }
  }
  jpeg_finish_decompress(&s->cinfo);
  return s->error.warnings == 0;
}

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* image, const char** why) {
  *why = "the JPEG is damaged";
  JpegState state;
  state.data = data;
  state.size = size;
  state.image = image;
  state.cinfo.err = jpeg_std_error(&state.error.manager);
  state.error.manager.error_exit = JpegErrorExit;
  state.error.manager.emit_message = JpegEmitMessage;
  state.error.manager.output_message = JpegOutputMessage;
  // jpeg_create_decompress can fail (out of memory) through error_exit too.
  if (setjmp(state.error.jump)) return false;
  jpeg_create_decompress(&state.cinfo);
  bool ok = DecodeJpegInto(&state);
  jpeg_destroy_decompress(&state.cinfo);
  if (!ok) *why = state.error.cut ? "the JPEG is cut short" : state.why;
  return ok;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* image, const char** why) {
  *image = DecodedImage{};
  static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const char* reason = "not a PNG or JPEG picture";
  bool ok = false;
  if (data != nullptr && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
    ok = DecodePng(data, size, image, &reason);
  } else if (data != nullptr && size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
    ok = DecodeJpeg(data, size, image, &reason);
  }
  if (!ok) *image = DecodedImage{};
  if (why != nullptr) *why = ok ? nullptr : reason;
  return ok;
}

}  // namespace platform
