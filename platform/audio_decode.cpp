// WAV and MP3 decoding into the mixer's format. Every size and offset read from a file is checked
// against the bytes actually there; a file that does not add up is refused, never half-trusted,
// except for the one size that is often a placeholder: a WAV's samples play up to the file's end.
#include "audio_decode.h"

#include <mpg123.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

// Why a sound was refused, in words for the player.
constexpr const char* kNotASound = "not a WAV or MP3 sound";
constexpr const char* kWavDamaged = "the WAV is damaged";
constexpr const char* kWavCut = "the WAV is cut short";
constexpr const char* kWavUnsupported =
    "a kind of WAV the game cannot play (it plays 8 to 32-bit PCM or 32-bit float, mono or stereo)";
constexpr const char* kMp3Damaged = "the MP3 is damaged";
constexpr const char* kTooLong = "the sound is longer than 20 minutes";

// Ends a decode that failed: no samples, and the reason for whoever asked.
struct Failure {
  std::vector<int16_t>* out;
  const char** why;
  bool operator()(const char* reason) const {
    out->clear();
    if (why != nullptr) *why = reason;
    return false;
  }
};

int16_t FloatToSample(float f) {
  if (std::isnan(f)) return 0;
  float scaled = f * 32768.0f;
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<int16_t>(std::lrint(scaled));
}

// One sample of the data chunk as int16; `p` points at its first byte.
int16_t SampleAt(const uint8_t* p, uint16_t format, int bits) {
  if (format == kWaveFloat) {
    float f;
    uint32_t word = Read32(p);
    std::memcpy(&f, &word, sizeof f);
    return FloatToSample(f);
  }
  switch (bits) {
    case 8:
      return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16:
      return static_cast<int16_t>(Read16(p));
    case 24:  // keep the top 16 of the 24 bits
      return static_cast<int16_t>(Read16(p + 1));
    default:  // 32: keep the top 16 bits
      return static_cast<int16_t>(Read16(p + 2));
  }
}

}  // namespace

bool AppendAsMixFormat(const int16_t* in, size_t frames, int channels, int rate,
                       std::vector<int16_t>* out) {
  if (frames == 0) return true;
  if ((channels != 1 && channels != 2) || rate <= 0) return false;
  const uint64_t mixRate = static_cast<uint64_t>(kMixRate);
  const uint64_t srcRate = static_cast<uint64_t>(rate);
  uint64_t outFrames = rate == kMixRate ? frames : frames * mixRate / srcRate;
  if (outFrames == 0) outFrames = 1;
  const uint64_t have = out->size() / 2;
  if (outFrames > kMaxSoundFrames || have + outFrames > kMaxSoundFrames) return false;

  auto left = [&](size_t i) { return in[i * channels]; };
  auto right = [&](size_t i) { return in[i * channels + channels - 1]; };
  if (rate == kMixRate) {
    out->reserve(static_cast<size_t>((have + outFrames) * 2));
    for (size_t i = 0; i < frames; ++i) {
      out->push_back(left(i));
      out->push_back(right(i));
    }
    return true;
  }

  // Any other rate goes through a band-limited (windowed sinc) converter: interpolating straight
  // lines between samples folds the source's images back into the audible band, which sounds as
  // a fizz over low-rate voices.
  const double ratio = static_cast<double>(kMixRate) / rate;
  if (src_is_valid_ratio(ratio) == 0) return false;
  std::vector<float> source(frames * static_cast<size_t>(channels));
  src_short_to_float_array(in, source.data(), static_cast<int>(source.size()));
  // Room for the converter to give a few frames more than the exact length; the result is then
  // cut (or, at the very end, padded with its last frame) to exactly outFrames, so lengths stay
  // a plain function of the source's length and rate.
  const size_t room = static_cast<size_t>(outFrames) + 64;
  std::vector<float> converted(room * static_cast<size_t>(channels));
  SRC_DATA job{};
  job.data_in = source.data();
  job.input_frames = static_cast<long>(frames);
  job.data_out = converted.data();
  job.output_frames = static_cast<long>(room);
  job.end_of_input = 1;
  job.src_ratio = ratio;
  if (src_simple(&job, SRC_SINC_MEDIUM_QUALITY, channels) != 0 || job.output_frames_gen <= 0) {
    return false;
  }
  const size_t made = static_cast<size_t>(job.output_frames_gen);
  out->reserve(static_cast<size_t>((have + outFrames) * 2));
  for (size_t j = 0; j < outFrames; ++j) {
    const float* frame = converted.data() + std::min(j, made - 1) * static_cast<size_t>(channels);
    out->push_back(FloatToSample(frame[0]));
    out->push_back(FloatToSample(frame[channels - 1]));
  }
  return true;
}

bool DecodeWav(const uint8_t* data, size_t size, std::vector<int16_t>* out, const char** why) {
  Failure fail{out, why};
  out->clear();
  if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WAVE", 4) != 0) {
    return fail(kNotASound);
  }
  // Chunks are walked within the RIFF size, or the file when that claims more than is there.
  // A WAV written to a pipe could not go back to fill in its sizes, and leaves placeholders
  // (0x7FFFF000, 0xFFFFFFFF, or 0 for the RIFF size): those too mean "up to the end".
  const uint32_t riffSize = Read32(data + 4);
  const uint64_t riffEnd = riffSize < 4 ? size : std::min<uint64_t>(8ull + riffSize, size);
  // The file ends before its RIFF size says: a header or data that do not fit were cut off.
  const char* const damage = 8ull + riffSize > size ? kWavCut : kWavDamaged;
  bool dataCut = false;

  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  uint64_t offset = 12;
  while (offset + 8 <= riffEnd && (fmt == nullptr || pcm == nullptr)) {
    const uint8_t* chunk = data + offset;
    uint32_t chunkSize = Read32(chunk + 4);
    const uint64_t body = offset + 8;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    if (body + chunkSize > size) {
      // Samples that run past the end are a placeholder size or a cut file: what is there is
      // played. Any other chunk that does not fit is a damaged header.
      if (!isData) return fail(damage);
      chunkSize = static_cast<uint32_t>(size - body);
      dataCut = true;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && fmt == nullptr) {
      fmt = data + body;
      fmtSize = chunkSize;
    } else if (isData && pcm == nullptr) {
      pcm = data + body;
      pcmSize = chunkSize;
    }
    offset = body + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (fmt == nullptr || pcm == nullptr) return fail(damage);
  if (fmtSize < 16) return fail(kWavDamaged);

  uint16_t format = Read16(fmt);
  const int channels = Read16(fmt + 2);
  const uint32_t rate = Read32(fmt + 4);
  const int blockAlign = Read16(fmt + 12);
  const int bits = Read16(fmt + 14);
  if (format == kWaveExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (fmtSize < 40 || Read16(fmt + 16) < 22) return fail(kWavDamaged);
    format = Read16(fmt + 24);
  }
  if (channels != 1 && channels != 2) return fail(kWavUnsupported);
  if (rate == 0 || rate > 1000000) return fail(kWavUnsupported);
  if (format == kWavePcm) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return fail(kWavUnsupported);
  } else if (format == kWaveFloat) {
    if (bits != 32) return fail(kWavUnsupported);
  } else {
    return fail(kWavUnsupported);
  }
  const int sampleBytes = bits / 8;
  const int frameBytes = sampleBytes * channels;
  if (blockAlign != frameBytes) return fail(kWavDamaged);

  const size_t frames = pcmSize / static_cast<uint32_t>(frameBytes);  // a cut last frame is dropped
  if (frames == 0) return fail(dataCut ? kWavCut : "the WAV holds no sound");
  // Refuse what would convert to more than we hold before converting anything.
  if (static_cast<uint64_t>(frames) * kMixRate / rate > kMaxSoundFrames) return fail(kTooLong);
  std::vector<int16_t> samples;
  samples.reserve(frames * channels);
  for (size_t i = 0; i < frames * channels; ++i) {
    samples.push_back(SampleAt(pcm + i * sampleBytes, format, bits));
  }
  if (!AppendAsMixFormat(samples.data(), frames, channels, static_cast<int>(rate), out)) {
    return fail(kWavUnsupported);
  }
  return true;
}

namespace {

// Frees the decoder however the decode ends.
struct Mpg123Handle {
  mpg123_handle* handle = nullptr;
  ~Mpg123Handle() {
    if (handle != nullptr) {
      mpg123_close(handle);
      mpg123_delete(handle);
    }
  }
};

// Decoded 16-bit audio in one output format, waiting to be converted.
struct Segment {
  std::vector<int16_t> samples;
  long rate = 0;
  int channels = 0;
  bool Flush(std::vector<int16_t>* out) {
    bool ok = channels == 0 || AppendAsMixFormat(samples.data(), samples.size() / channels,
                                                 channels, static_cast<int>(rate), out);
    samples.clear();
    return ok;
  }
};

}  // namespace

bool DecodeMp3(const uint8_t* data, size_t size, std::vector<int16_t>* out, const char** why) {
  Failure fail{out, why};
  out->clear();
  if (data == nullptr || size == 0) return fail(kNotASound);
  static std::once_flag initOnce;
  std::call_once(initOnce, [] { mpg123_init(); });

  Mpg123Handle mh;
  int err = MPG123_OK;
  mh.handle = mpg123_new(nullptr, &err);
  if (mh.handle == nullptr) return fail(kMp3Damaged);
  mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Ask for signed 16-bit output at whatever rate and channel count the stream has.
  mpg123_format_none(mh.handle);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  // Encoders delay the start of the music and pad the last frame; their info frame tells by how
  // much, and the decoder cuts both off only when asked to. Without that a looped piece would
  // hiccup through some 50 ms of silence at every turn.
  mpg123_param(mh.handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0);
  // The whole file is in memory: feed it in one go, no temporary file.
  if (mpg123_open_feed(mh.handle) != MPG123_OK) return fail(kMp3Damaged);
  if (mpg123_feed(mh.handle, data, size) != MPG123_OK) return fail(kMp3Damaged);

  Segment segment;
  std::vector<unsigned char> buffer(1 << 16);
  size_t decodedFrames = 0;
  for (;;) {
    size_t done = 0;
    int rc = mpg123_read(mh.handle, buffer.data(), buffer.size(), &done);
    if (done > 0) {
      if (segment.channels == 0) return fail(kMp3Damaged);  // audio before any format: not trusted
      const size_t count = done / sizeof(int16_t);
      const size_t oldSize = segment.samples.size();
      segment.samples.resize(oldSize + count);
      std::memcpy(segment.samples.data() + oldSize, buffer.data(), count * sizeof(int16_t));
      decodedFrames += count / static_cast<size_t>(segment.channels);
      // Bound the work on hostile input: even at the lowest rate the result must fit.
      if (decodedFrames > kMaxSoundFrames) return fail(kTooLong);
    }
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0;
      int encoding = 0;
      if (mpg123_getformat(mh.handle, &rate, &channels, &encoding) != MPG123_OK ||
          encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2) || rate <= 0) {
        return fail(kMp3Damaged);
      }
      if (!segment.Flush(out)) return fail(kTooLong);
      segment.rate = rate;
      segment.channels = channels;
      continue;
    }
    if (rc == MPG123_OK) continue;
    if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
    // A hard decoder error: the stream is damaged.
    return fail(kMp3Damaged);
  }
  // Bytes the decoder left unused are the end of the file. Padding or junk there is harmless,
  // but a frame header there is a last frame that was cut short: the file is truncated.
  long left = 0;
  double leftReal = 0;
  if (mpg123_getstate(mh.handle, MPG123_BUFFERFILL, &left, &leftReal) == MPG123_OK && left > 0 &&
      static_cast<size_t>(left) <= size) {
    const uint8_t* tail = data + size - static_cast<size_t>(left);
    if (tail[0] == 0xFF && (left == 1 || (tail[1] & 0xE0) == 0xE0)) {
      return fail("the MP3 is cut short");
    }
  }
  if (!segment.Flush(out)) return fail(kTooLong);
  // Not one frame decoded: whatever the file is, it is no MP3.
  if (out->empty()) return fail(kNotASound);
  return true;
}

bool DecodeSoundFile(const uint8_t* data, size_t size, std::vector<int16_t>* out,
                     const char** why) {
  Failure fail{out, why};
  out->clear();
  if (data == nullptr || size == 0) return fail(kNotASound);
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    return DecodeWav(data, size, out, why);
  }
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) return fail(kNotASound);  // another RIFF kind
  return DecodeMp3(data, size, out, why);
}

}  // namespace platform
