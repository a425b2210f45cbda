/*
 * Builds test fixtures in memory and on disk: PNG and JPEG images from a flat ARGB pixel buffer,
 * RIFF WAV files from raw PCM or a generated tone, and MPEG audio made of silent frames. The image
 * encoders turn pixels into byte rows and hand them to libpng or libjpeg, collecting the encoded
 * output in a vector instead of a file. WAV writing builds the fmt chunk, then the body, then the
 * RIFF wrapper, so each size field is counted from bytes already built. WriteGameDataTree ties
 * these together, writing a fixed set of small assets under root/data through WriteFile, which
 * creates any missing folders.
 */
#include "testdata.h"

#include <png.h>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

extern "C" {
#include <jpeglib.h>
}

namespace testdata {

// The pixel count is widened to size_t before multiplying, so a large width times height is not
// computed in int.
Image Image::Filled(int width, int height, uint32_t argb) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, argb);
  return image;
}

// Parent folders are created first so nested relative paths such as image/end/end1.jpg can be
// written; an existing file is truncated, and the result is the stream state after the write,
// false if opening or writing failed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Reads the whole file in binary mode; a file that cannot be opened yields an empty vector because
// the iterator range is empty.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Text is written byte for byte through the binary writer, so no line endings are translated.
bool WriteText(const std::string& path, const std::string& text) {
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

namespace {
// libpng write callback: the io pointer is the vector given to png_set_write_fn, and each chunk of
// output is appended to it.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing to flush, since output goes straight into memory.
void PngFlush(png_structp) {}
}  // namespace

// Recipe fields go to libpng unchanged, so each row must already match the width, bit depth and
// colour type. A libpng error jumps back to the setjmp below, which frees both structs and returns
// an empty vector.
std::vector<uint8_t> WritePng(const PngRecipe& recipe) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width), static_cast<png_uint_32>(recipe.height),
               recipe.bitDepth, recipe.colorType,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const PngRgb& c : recipe.palette) palette.push_back({c.red, c.green, c.blue});
  // PLTE and tRNS are only written when the recipe supplies entries; tRNS here holds one alpha per
  // palette entry.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_byte> paletteAlpha(recipe.paletteAlpha.begin(), recipe.paletteAlpha.end());
  if (!paletteAlpha.empty()) {
    png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
  }
  // A gamma of 0 means no gAMA chunk; a negative filters value leaves libpng's own filter choice.
  if (recipe.gamma != 0) png_set_gAMA(png, info, recipe.gamma);
  if (recipe.filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, recipe.filters);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // png_write_image takes non-const row pointers; the rows are only read.
  for (const auto& row : recipe.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Filters of -1 leaves filtering to libpng.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha) { return EncodePng(image, withAlpha, -1); }

// Each ARGB pixel is split into bytes, red from bits 16 to 23, green 8 to 15, blue 0 to 7, and
// alpha 24 to 31 only when withAlpha; for example 0x80FF2010 becomes FF 20 10 80.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha, int filters) {
  PngRecipe recipe;
  recipe.filters = filters;
  recipe.width = image.width;
  recipe.height = image.height;
  recipe.colorType = withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  const int channels = withAlpha ? 4 : 3;
  for (int y = 0; y < image.height; ++y) {
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * channels);
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      uint8_t* d = &row[static_cast<size_t>(x) * channels];
      d[0] = static_cast<uint8_t>(p >> 16);
      d[1] = static_cast<uint8_t>(p >> 8);
      d[2] = static_cast<uint8_t>(p);
      if (withAlpha) d[3] = static_cast<uint8_t>(p >> 24);
    }
    recipe.rows.push_back(std::move(row));
  }
  return WritePng(recipe);
}

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  JpegOptions options;
  options.quality = quality;
  return WriteJpeg(image, options);
}

// libpng is not involved here: jpeg_mem_dest makes libjpeg allocate its own output buffer, which
// is copied into the vector and then released with free after the compressor is destroyed.
std::vector<uint8_t> WriteJpeg(const Image& image, const JpegOptions& options) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  const int components = options.grey ? 1 : 3;
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = components;
  cinfo.in_color_space = options.grey ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the size and colour fields must be set before it,
  // and quality and progression are applied after it so the defaults do not overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * components);
  // libjpeg advances next_scanline on each write, so it doubles as the row index y.
  while (cinfo.next_scanline < cinfo.image_height) {
    int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = image.pixels[static_cast<size_t>(y) * image.width + x];
      // A grey image takes only the green byte as its sample; 0xFF3060A0 gives 0x60.
      if (options.grey) {
        row[x] = static_cast<uint8_t>(p >> 8);
      } else {
        row[x * 3] = static_cast<uint8_t>(p >> 16);
        row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(p);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

// Little-endian: low byte first. Put32 writes the low half and then the high half, so 0x12345678
// becomes 78 56 34 12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// Exactly four characters are copied, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& v, const char* tag) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<uint8_t> MakeWav(const WavFormat& f, const std::vector<uint8_t>& pcm,
                             const std::vector<uint8_t>& extraChunkBeforeData) {
  // A negative blockAlign is derived from the format: two channels of 16 bits give 4, and the byte
  // rate is then rate times that, 44100 × 4 = 176400.
  const int blockAlign = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
  std::vector<uint8_t> fmt;
  Put16(fmt, f.tag);
  Put16(fmt, static_cast<uint32_t>(f.channels));
  Put32(fmt, f.rate);
  Put32(fmt, f.rate * static_cast<uint32_t>(blockAlign));
  Put16(fmt, static_cast<uint32_t>(blockAlign));
  Put16(fmt, static_cast<uint32_t>(f.bits));
  // Format tag 0xFFFE gets an extension: size 22, the valid bits, a channel mask, the sub-format
  // code and a fixed 14-byte tail.
  if (f.tag == 0xFFFE) {
    Put16(fmt, 22);
    Put16(fmt, static_cast<uint32_t>(f.bits));
    // The mask is 3 for two channels and 4 for any other channel count.
    Put32(fmt, f.channels == 2 ? 3u : 4u);
    Put16(fmt, f.subFormat);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guidTail, guidTail + 14);
  }
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  PutTag(body, "fmt ");
  Put32(body, static_cast<uint32_t>(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  // The extra bytes are inserted verbatim between fmt and data, so the caller must supply a
  // complete chunk with its own header.
  body.insert(body.end(), extraChunkBeforeData.begin(), extraChunkBeforeData.end());
  PutTag(body, "data");
  Put32(body, static_cast<uint32_t>(pcm.size()));
  body.insert(body.end(), pcm.begin(), pcm.end());
  // An odd data length gets one pad byte so any following chunk starts at an even offset; the data
  // size field keeps the unpadded length while the RIFF size includes the pad.
  if (pcm.size() % 2 == 1) body.push_back(0);
  std::vector<uint8_t> v;
  PutTag(v, "RIFF");
  // The RIFF size counts everything after this field, including the WAVE tag.
  Put32(v, static_cast<uint32_t>(body.size()));
  v.insert(v.end(), body.begin(), body.end());
  return v;
}

// Samples are taken as already interleaved by channel; each is stored as its two's-complement bit
// pattern, low byte first.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> pcm;
  pcm.reserve(samples.size() * 2);
  for (int16_t s : samples) Put16(pcm, static_cast<uint16_t>(s));
  WavFormat format;
  format.channels = channels;
  format.rate = static_cast<uint32_t>(rate);
  return MakeWav(format, pcm);
}

std::vector<uint8_t> ToneWav(double seconds, int rate, int channels) {
  // The frame count is truncated, so 0.1 seconds at 22050 Hz gives 2205 frames; each frame repeats
  // one 440 Hz sample of amplitude 8000 in every channel.
  size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<int16_t> samples;
  samples.reserve(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) samples.push_back(s);
  }
  return EncodeWav(samples, channels, rate);
}

std::vector<uint8_t> SilentMp3(double seconds) {
  // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono, no CRC: 417-byte frames. All-zero side
  // information and main data decode as silence.
  Mp3Frames frames;
  // One frame per 1152 samples, rounded up, and never fewer than one; 1.0 second gives 44100 /
  // 1152 ≈ 38.3, so 39 frames.
  frames.count = std::max(1, static_cast<int>(std::ceil(seconds * 44100.0 / 1152.0)));
  return SilentMp3Frames(frames);
}

// Version 1 is MPEG-1, 2 is MPEG-2, and anything else takes the third rate divisor of 4 with
// version bits 0. bitrateIndex (0 to 14) and rateIndex (0 to 2) index the tables directly. With
// 128 kbit/s at 44100 Hz a frame is 144000 × 128 / 44100 = 417.96, truncated to 417 bytes, plus
// one when padded.
std::vector<uint8_t> SilentMp3Frames(const Mp3Frames& recipe) {
  static const int kMpeg1Kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kMpeg2Kbps[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kMpeg1Rates[3] = {44100, 48000, 32000};
  const bool mpeg1 = recipe.version == 1;
  const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[recipe.bitrateIndex];
  const int divisor = recipe.version == 1 ? 1 : recipe.version == 2 ? 2 : 4;
  const int rate = kMpeg1Rates[recipe.rateIndex] / divisor;
  const int frameBytes = (mpeg1 ? 144000 : 72000) * kbps / rate + (recipe.padding ? 1 : 0);
  // Channel mode 3 is treated as mono and shortens the side information: 17 instead of 32 bytes
  // for MPEG-1, 9 instead of 17 otherwise.
  const bool mono = recipe.channelMode == 3;
  const int sideInfoBytes = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const uint8_t versionBits = recipe.version == 1 ? 3 : recipe.version == 2 ? 2 : 0;
  // The second byte carries the sync bits, the version bits, the layer bits set to 01, and a
  // protection bit of 1 when there is no CRC; the third carries the bitrate index, the rate index
  // and the padding bit.
  const uint8_t header[4] = {
      0xFF,
      static_cast<uint8_t>(0xE0 | versionBits << 3 | 1 << 1 | (recipe.crc ? 0 : 1)),
      static_cast<uint8_t>(recipe.bitrateIndex << 4 | recipe.rateIndex << 2 | (recipe.padding ? 2 : 0)),
      static_cast<uint8_t>(recipe.channelMode << 6)};
  // The CRC-16 (polynomial 0x8005, starting at all ones) covers the header's last two bytes and
  // the side information, which is all zero here.
  uint16_t crc = 0xFFFF;
  // Bitwise CRC, most significant bit first: the register's top bit XOR the data bit decides
  // whether the polynomial is applied after the shift.
  auto crcByte = [&crc](uint8_t byte) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool top = ((crc >> 15) ^ (byte >> bit)) & 1;
      crc = static_cast<uint16_t>(crc << 1);
      if (top) crc ^= 0x8005;
    }
  };
  // Every frame has the same header and zero side information, so the CRC is computed once and
  // reused for each frame.
  crcByte(header[2]);
  crcByte(header[3]);
  for (int i = 0; i < sideInfoBytes; ++i) crcByte(0);
  std::vector<uint8_t> v;
  for (int f = 0; f < recipe.count; ++f) {
    const size_t start = v.size();
    v.insert(v.end(), header, header + 4);
    if (recipe.crc) {
      v.push_back(static_cast<uint8_t>(crc >> 8));
      v.push_back(static_cast<uint8_t>(crc));
    }
    // Resizing zero-fills the rest of the frame, which keeps the side information and main data
    // all zero.
    v.resize(start + static_cast<size_t>(frameBytes), 0);
  }
  return v;
}

// Writes fixed asset paths under root/data: one 640x480 opaque PNG, 32x32 PNGs, 64x48 JPEGs,
// 0.1-second tone WAVs and 1-second silent MP3s.
void WriteGameDataTree(const std::string& root) {
  const std::string d = root + "/data/";
  auto png = [&](const std::string& rel, int w, int h, uint32_t argb, bool alpha) {
    WriteFile(d + rel, EncodePng(Image::Filled(w, h, argb), alpha));
  };
  auto jpg = [&](const std::string& rel, int w, int h, uint32_t rgb) {
    WriteFile(d + rel, EncodeJpeg(Image::Filled(w, h, 0xFF000000u | rgb)));
  };
  png("credit.png", 640, 480, 0xFF202040, false);
  const char* pngs[] = {
      "image/Title.png", "image/Title_Select.png", "image/Game_Clear.png", "image/pause.png",
      "image/title_info.png", "image/map.png", "image/back_effect.png", "image/big_map.png",
      "image/apil.png", "image/yome.png", "image/player2.png", "image/item.png", "image/hp_sp.png",
      "image/effect.png", "image/mark_sign.png", "image/Apil_Cut.png", "image/Yome_Cut.png",
      "image/enemy.png", "image/enemy_dark.png", "image/map_dark.png",
      "image/Chara_Select/Select_Apil.png", "image/Chara_Select/Select_Yome.png",
      "image/Chara_Select/No_Select_Apil.png", "image/Chara_Select/No_Select_Yome.png",
      "image/Chara_Select/CharacterSelect.png", "image/StageLogo/Stage0.png",
      "image/StageLogo/Stage1.png", "image/StageLogo/Stage2.png", "image/StageLogo/Stage3.png",
      "image/StageLogo/Stage4.png", "image/StageLogo/Stage5.png", "image/StageLogo/StageEx.png",
      "Help/Help1.png", "Help/Help2.png", "Help/Help3.png", "Help/Help4.png", "Help/Help5.png",
      "Help/Help6.png", "image/thank_you.png"};
  int i = 0;
  for (const char* rel : pngs) {
    // Alternate pictures with and without an alpha channel, in distinct colours.
    uint32_t colour = 0xFF000000u | (0x10u * static_cast<uint32_t>(i + 1)) << 16 | 0x00A0u;
    png(rel, 32, 32, colour, i % 2 == 0);
    ++i;
  }
  const char* jpgs[] = {"image/blue_back.jpg", "image/black_back.jpg", "image/dark_back.jpg",
                        "image/cave_back.jpg", "image/shiro_back.jpg", "image/end/end1.jpg",
                        "image/end/end2.jpg", "image/end/end3.jpg", "image/end/end4.jpg",
                        "image/end/end5.jpg"};
  for (const char* rel : jpgs) jpg(rel, 64, 48, 0x3060A0);
  const char* wavs[] = {
      "se/NoHit1.wav", "se/NoHit2.wav", "se/Hit1.wav", "se/BadHit1.wav", "se/Item1.wav",
      "se/Select.wav", "se/Dead1.wav", "se/SuperAction.wav", "voice/yo_01.wav",
      "voice/attack_01.wav", "voice/attack_02.wav", "voice/attack_03.wav", "voice/yo_02.wav",
      "voice/damage_01.wav", "voice/attack_04.wav", "voice/damage_02.wav", "voice/damage_03.wav",
      "voice/ORAORA.wav", "voice/yome_dead.wav", "voice/yome_atk2.wav", "voice/yome_atk3.wav",
      "voice/yome_atk4.wav", "voice/yome_atk5.wav", "voice/yome_damage1.wav",
      "voice/yome_damage2.wav", "voice/yome_jump.wav", "voice/yome_shot1.wav"};
  for (const char* rel : wavs) WriteFile(d + rel, ToneWav(0.1));
  const char* mp3s[] = {"bgm/Battle1.mp3", "bgm/Survival.mp3", "bgm/Apil.mp3", "bgm/Clear.mp3",
                        "bgm/ex_stage.mp3", "bgm/Stage0.mp3", "bgm/Stage1.mp3", "bgm/Stage2.mp3",
                        "bgm/Stage3.mp3", "bgm/Stage4.mp3", "bgm/Stage5.mp3",
                        "bgm/Chicken_Rock.mp3", "bgm/Dark_Master.mp3"};
  for (const char* rel : mp3s) WriteFile(d + rel, SilentMp3(1.0));
}

}  // namespace testdata
