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

std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha);
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 95);
// 16-bit PCM WAV; samples interleaved when channels is 2.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int channels, int rate);
std::vector<uint8_t> ToneWav(double seconds, int rate = 44100, int channels = 1);
// An MPEG-1 Layer III stream of silent frames (1152 samples each at 44.1 kHz).
std::vector<uint8_t> SilentMp3(double seconds);

// Writes every picture and sound the game loads (and the stage music) under root/data, tiny but
// valid: PNGs with and without alpha, JPEGs, WAVs and MP3s.
void WriteGameDataTree(const std::string& root);

}  // namespace testdata
