// Writers of small, valid data files for tests and for a stand-in data/ tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testdata {

// A picture as 0xAARRGGBB pixels, row-major.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  static Image Filled(int width, int height, uint32_t argb);
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);  // makes parent folders
std::vector<uint8_t> ReadFile(const std::string& path);
// The same files as text (recordings, level files, save.ini compared as a string of bytes).
bool WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha);
// The same with libpng's row filters set (PNG_FILTER_NONE and the like; -1 leaves libpng's
// choice): unfiltered rows decode fastest, which matters for large, mostly empty sheets.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha, int filters);
// A PNG of any kind, written as given, for decoder tests. colorType and bitDepth take libpng's
// values (PNG_COLOR_TYPE_RGB is 2).
struct PngRgb {
  uint8_t red, green, blue;
};
struct PngRecipe {
  int width = 0;
  int height = 0;
  int bitDepth = 8;
  int colorType = 2;
  std::vector<PngRgb> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS for a palette picture
  bool interlaced = false;
  double gamma = 0;                         // writes a gAMA chunk when nonzero
  std::vector<std::vector<uint8_t>> rows;  // packed as the PNG stores them
  int filters = -1;                         // png_set_filter's filters; -1: libpng's choice
};
std::vector<uint8_t> WritePng(const PngRecipe& recipe);

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 95);
// A JPEG of another kind: progressive scans and/or one grey component (the picture's green
// channel stands for the grey level).
struct JpegOptions {
  int quality = 95;
  bool progressive = false;
  bool grey = false;
};
std::vector<uint8_t> WriteJpeg(const Image& image, const JpegOptions& options);
// Little-endian pieces of RIFF files.
void Put16(std::vector<uint8_t>& v, uint32_t x);
void Put32(std::vector<uint8_t>& v, uint32_t x);
void PutTag(std::vector<uint8_t>& v, const char* tag);

// A WAV of any sample format, written as given (no checks), for decoder tests.
struct WavFormat {
  uint16_t tag = 1;        // 1 PCM, 3 float, 0xFFFE extensible
  int channels = 1;
  uint32_t rate = 44100;
  int bits = 16;
  int blockAlign = -1;     // -1: channels * bits / 8
  uint16_t subFormat = 1;  // for extensible
};
std::vector<uint8_t> MakeWav(const WavFormat& format, const std::vector<uint8_t>& pcm,
                             const std::vector<uint8_t>& extraChunkBeforeData = {});

// 16-bit PCM WAV; samples interleaved when channels is 2.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate);
std::vector<uint8_t> ToneWav(double seconds, int rate = 44100, int channels = 1);
// An MPEG-1 Layer III stream of silent frames (1152 samples each at 44.1 kHz).
std::vector<uint8_t> SilentMp3(double seconds);
// Silent Layer III frames of any MPEG version, rate, bit rate and channel mode, with or without
// a CRC. The indexes are the frame header's own fields.
struct Mp3Frames {
  int version = 1;        // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int bitrateIndex = 9;   // 1..14
  int rateIndex = 0;      // 0..2
  int channelMode = 3;    // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  bool crc = false;
  bool padding = false;
  int count = 1;
};
std::vector<uint8_t> SilentMp3Frames(const Mp3Frames& recipe);

// Writes every picture and sound the game loads (and the stage music) under root/data, tiny but
// valid: PNGs with and without alpha, JPEGs, WAVs and MP3s.
void WriteGameDataTree(const std::string& root);

}  // namespace testdata
