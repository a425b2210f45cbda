// Writes the decoder fuzz targets' seeds, small valid files of every kind each decoder takes, in
// one folder per target under the given one:
//   png/   every colour type at each of its bit depths, palettes with and without transparency,
//          interlaced pictures and a gamma chunk;
//   jpeg/  baseline and progressive, colour and grey, at two qualities;
//   wav/   PCM of 8, 16, 24 and 32 bits and 32-bit float, mono and stereo, plain and extensible,
//          at several rates, with an odd-sized data chunk and with a chunk before the data;
//   mp3/   silent Layer III streams of MPEG-1, 2 and 2.5 at each rate, in every channel mode,
//          with and without CRCs, padded frames, and behind and before ID3 tags.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testdata.h"

namespace {

// main sets this before any seed is written, and every seed goes to folder/kind/name.
std::string folder;
int written = 0;

void Seed(const std::string& kind, const std::string& name, const std::vector<uint8_t>& bytes) {
  // An empty result from a generator stops the whole run with status 1 rather than leaving an
  // empty seed behind.
  if (bytes.empty()) {
    std::fprintf(stderr, "seed %s/%s came out empty\n", kind.c_str(), name.c_str());
    std::exit(1);
  }
  testdata::WriteFile(folder + "/" + kind + "/" + name, bytes);
  ++written;
}

// A value that varies over the picture, so the filters and the entropy coder have work to do.
uint32_t Pattern(int x, int y, int salt) {
  // The unsigned multiply wraps the sum to 32 bits and the shift keeps the top 25 bits. Callers
  // mask the result to their sample width, and (0, 0, 0) gives 0.
  return static_cast<uint32_t>((x * 37 + y * 91 + salt * 53) * 2654435761u >> 7);
}

// A PNG of the given kind whose samples follow the pattern; 16-bit samples are big-endian.
std::vector<uint8_t> PatternPng(int colorType, int bitDepth, bool interlaced, int width, int height) {
  testdata::PngRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  recipe.bitDepth = bitDepth;
  recipe.colorType = colorType;
  recipe.interlaced = interlaced;
  // Samples per pixel: types 0 and 3 take one, type 2 takes three, type 4 two and type 6 four.
  int channels = 1;
  if (colorType == 2) channels = 3;
  if (colorType == 4) channels = 2;
  if (colorType == 6) channels = 4;
  if (colorType == 3) {
    // The palette has 2^depth entries, so every index a sample can hold names an entry. Depth 8
    // gives 256 entries, and the casts wrap i * 29 and the others to bytes.
    const int entries = 1 << bitDepth;
    for (int i = 0; i < entries; ++i) {
      recipe.palette.push_back({static_cast<uint8_t>(i * 29), static_cast<uint8_t>(255 - i * 13),
                              static_cast<uint8_t>(i * 7)});
    }
  }
  // A row is its packed bits rounded up to whole bytes: 5 grey pixels at depth 1 take 1 byte, and
  // 5 pixels of colour type 2 at depth 16 take 30.
  const size_t rowBits = static_cast<size_t>(width) * channels * bitDepth;
  for (int y = 0; y < height; ++y) {
    std::vector<uint8_t> row((rowBits + 7) / 8, 0);
    size_t bit = 0;
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c, bit += static_cast<size_t>(bitDepth)) {
        // The mask keeps the value within the depth, so it runs from 0 to 3 at depth 2.
        const uint32_t value = Pattern(x, y, c) & ((1u << bitDepth) - 1);
        if (bitDepth == 16) {
          row[bit / 8] = static_cast<uint8_t>(value >> 8);
          row[bit / 8 + 1] = static_cast<uint8_t>(value);
        } else if (bitDepth == 8) {
          row[bit / 8] = static_cast<uint8_t>(value);
        } else {
          // Depths below 8 divide 8, so a sample never crosses a byte. Samples are placed from the
          // high bit down, so the third 2-bit sample (bit 4) shifts left by 2.
          row[bit / 8] |= static_cast<uint8_t>(value << (8 - bitDepth - bit % 8));
        }
      }
    }
    recipe.rows.push_back(std::move(row));
  }
  return testdata::WritePng(recipe);
}

void WritePngs() {
  struct Kind {
    int colorType;
    std::vector<int> depths;
  };
  // These are the bit depths each colour type allows. They yield 15 plain seeds and 7 interlaced
  // ones.
  const Kind kinds[] = {{0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const Kind& kind : kinds) {
    for (int depth : kind.depths) {
      const std::string name = "type" + std::to_string(kind.colorType) + "_" + std::to_string(depth);
      Seed("png", name, PatternPng(kind.colorType, depth, false, 5, 4));
      // Interlaced seeds are 9 x 9, which is not a multiple of the 8-pixel interlace tile. Only
      // depths 8 and 1 get one, and depth 1 appears only for types 0 and 3.
      if (depth == 8 || depth == 1) Seed("png", name + "_interlaced", PatternPng(kind.colorType, depth, true, 9, 9));
    }
  }
  testdata::PngRecipe palette;
  palette.width = 4;
  palette.height = 2;
  palette.bitDepth = 2;
  palette.colorType = 3;
  palette.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  // Only entries 0 and 1 carry alpha: entry 0 is fully transparent and entry 1 is half.
  palette.paletteAlpha = {0, 128};
  // 0x1B packs indices 0, 1, 2, 3 and 0xE4 packs them in reverse, so each row uses every entry.
  palette.rows = {{0x1B}, {0xE4}};
  Seed("png", "palette_transparent", testdata::WritePng(palette));
  // This is the same picture again without transparency, now with a gamma value.
  palette.paletteAlpha.clear();
  palette.gamma = 0.45455;
  Seed("png", "palette_gamma", testdata::WritePng(palette));
  testdata::Image picture = testdata::Image::Filled(7, 3, 0x80406080u);
  // The XOR varies every pixel away from the flat fill, alpha byte included.
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] ^= static_cast<uint32_t>(i * 0x01030507u);
  Seed("png", "rgba_encoded", testdata::EncodePng(picture, true));
  Seed("png", "rgb_encoded", testdata::EncodePng(picture, false));
}

void WriteJpegs() {
  // The picture is opaque and takes the low 24 bits of the pattern as colour; neither 19 nor 11 is
  // a multiple of 8.
  testdata::Image picture = testdata::Image::Filled(19, 11, 0xFF000000u);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.pixels[static_cast<size_t>(y) * picture.width + x] = 0xFF000000u | (Pattern(x, y, 1) & 0xFFFFFFu);
    }
  }
  // Two qualities, two modes and two colourings make 8 seeds, with names such as
  // baseline_colour_q50.
  for (int quality : {50, 95}) {
    for (bool progressive : {false, true}) {
      for (bool grey : {false, true}) {
        testdata::JpegOptions options;
        options.quality = quality;
        options.progressive = progressive;
        options.grey = grey;
        const std::string name = std::string(progressive ? "progressive" : "baseline") +
                                 (grey ? "_grey_q" : "_colour_q") + std::to_string(quality);
        Seed("jpeg", name, testdata::WriteJpeg(picture, options));
      }
    }
  }
  Seed("jpeg", "flat_8x8", testdata::EncodeJpeg(testdata::Image::Filled(8, 8, 0xFF3060A0u)));
}

void WriteWavs() {
  const int bitsOf[] = {8, 16, 24, 32};
  for (int bits : bitsOf) {
    for (int channels : {1, 2}) {
      testdata::WavFormat format;
      format.bits = bits;
      format.channels = channels;
      format.rate = bits == 16 ? 44100 : 22050;
      std::vector<uint8_t> pcm;
      // This writes 24 frames' worth of bytes, 24 * channels * bits / 8, counting up by 71 with
      // wrap; 24-bit stereo gives 144 bytes.
      for (int i = 0; i < 24 * channels * bits / 8; ++i) pcm.push_back(static_cast<uint8_t>(i * 71));
      const std::string name = "pcm" + std::to_string(bits) + (channels == 1 ? "_mono" : "_stereo");
      Seed("wav", name, testdata::MakeWav(format, pcm));
      // The same data goes out again under the extensible format tag.
      format.tag = 0xFFFE;
      Seed("wav", name + "_extensible", testdata::MakeWav(format, pcm));
    }
  }
  for (int channels : {1, 2}) {
    std::vector<uint8_t> pcm;
    const float values[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, 0.25f};
    // Each channel gets 16 frames of the listed values, cycling through the eight, each stored by
    // its bit pattern.
    for (int i = 0; i < 16 * channels; ++i) {
      uint32_t word;
      std::memcpy(&word, &values[i % 8], sizeof word);
      testdata::Put32(pcm, word);
    }
    testdata::WavFormat format;
    format.tag = 3;
    format.bits = 32;
    format.channels = channels;
    format.rate = 48000;
    const std::string name = std::string("float32") + (channels == 1 ? "_mono" : "_stereo");
    Seed("wav", name, testdata::MakeWav(format, pcm));
    // This is the extensible form, with the float tag 3 as its sub-format.
    format.tag = 0xFFFE;
    format.subFormat = 3;
    Seed("wav", name + "_extensible", testdata::MakeWav(format, pcm));
  }
  for (int rate : {8000, 11025, 32000, 96000}) {
    Seed("wav", "tone_" + std::to_string(rate), testdata::ToneWav(0.005, rate, 1));
  }
  testdata::WavFormat odd;
  odd.bits = 8;
  // Five data bytes make the data chunk odd-sized.
  Seed("wav", "pcm8_odd_data", testdata::MakeWav(odd, {1, 2, 3, 4, 5}));
  std::vector<uint8_t> list;
  testdata::PutTag(list, "LIST");
  // The declared size 5 covers the five characters of INFOx but not the pad byte after them.
  testdata::Put32(list, 5);
  for (char c : std::string("INFOx")) list.push_back(static_cast<uint8_t>(c));
  list.push_back(0);  // pad to even
  Seed("wav", "chunk_before_data", testdata::MakeWav({}, {0, 1, 2, 3, 4, 5, 6, 7}, list));
}

void WriteMp3s() {
  // Three versions, three rate indices and four channel modes make 36 seeds. The version value 25
  // appears as it stands in the name.
  for (int version : {1, 2, 25}) {
    for (int rateIndex = 0; rateIndex < 3; ++rateIndex) {
      for (int channelMode = 0; channelMode < 4; ++channelMode) {
        testdata::Mp3Frames recipe;
        recipe.version = version;
        recipe.rateIndex = rateIndex;
        recipe.channelMode = channelMode;
        // Each mode gets its own bitrate index: 5 to 8 for version 1 and 2 to 5 for the others.
        recipe.bitrateIndex = version == 1 ? 5 + channelMode : 2 + channelMode;
        // Modes 1 and 3 carry CRCs, and rate index 0 pads its frames.
        recipe.crc = channelMode % 2 == 1;
        recipe.padding = rateIndex == 0;
        recipe.count = 3;
        const std::string name = "mpeg" + std::to_string(version) + "_rate" + std::to_string(rateIndex) +
                                 "_mode" + std::to_string(channelMode);
        Seed("mp3", name, testdata::SilentMp3Frames(recipe));
      }
    }
  }
  // This is an ID3v2 header with major version 4, no flags and a size of 10, followed by the ten
  // zero bytes it declares.
  std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 10};
  tagged.insert(tagged.end(), 10, 0);
  const auto stream = testdata::SilentMp3(0.08);
  tagged.insert(tagged.end(), stream.begin(), stream.end());
  // A 128-byte ID3v1 tag of spaces, starting with TAG, follows the stream.
  std::vector<uint8_t> v1(128, ' ');
  v1[0] = 'T';
  v1[1] = 'A';
  v1[2] = 'G';
  tagged.insert(tagged.end(), v1.begin(), v1.end());
  Seed("mp3", "id3_tagged", tagged);
  // A format change mid-stream: 44.1 kHz mono frames, then 48 kHz stereo ones.
  testdata::Mp3Frames stereo48;
  stereo48.rateIndex = 1;
  stereo48.channelMode = 0;
  stereo48.count = 2;
  // The frames of the second recipe are appended straight after the first stream.
  std::vector<uint8_t> changing = testdata::SilentMp3(0.05);
  const auto second = testdata::SilentMp3Frames(stereo48);
  changing.insert(changing.end(), second.begin(), second.end());
  Seed("mp3", "format_change", changing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  // Seed does not create folders, so each kind's folder is made before any writer runs.
  for (const char* kind : {"png", "jpeg", "wav", "mp3"}) std::filesystem::create_directories(folder + "/" + kind);
  WritePngs();
  WriteJpegs();
  WriteWavs();
  WriteMp3s();
  std::printf("%d seeds written under %s\n", written, folder.c_str());
  return 0;
}
