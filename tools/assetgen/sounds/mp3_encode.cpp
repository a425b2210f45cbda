#include "mp3_encode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdarg>

namespace soundgen {
namespace {

void Quiet(const char*, va_list) {}

// Closes the encoder however the encoding ends.
struct Encoder {
  lame_global_flags* flags = lame_init();
  ~Encoder() {
    if (flags != nullptr) lame_close(flags);
  }
};

}  // namespace

std::vector<uint8_t> EncodeMp3(const std::vector<int16_t>& samples, int channels, int rate,
                               int kbps) {
  if ((channels != 1 && channels != 2) || samples.size() % static_cast<size_t>(channels) != 0) {
    return {};
  }
  Encoder enc;
  if (enc.flags == nullptr) return {};
  lame_set_errorf(enc.flags, Quiet);
  lame_set_debugf(enc.flags, Quiet);
  lame_set_msgf(enc.flags, Quiet);
  lame_set_num_channels(enc.flags, channels);
  lame_set_in_samplerate(enc.flags, rate);
  lame_set_out_samplerate(enc.flags, rate);
  lame_set_mode(enc.flags, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(enc.flags, vbr_off);
  lame_set_brate(enc.flags, kbps);
  lame_set_quality(enc.flags, 5);
  lame_set_bWriteVbrTag(enc.flags, 1);            // the info frame with delay and padding
  lame_set_write_id3tag_automatic(enc.flags, 0);  // the stream alone, no tags around it
  if (lame_init_params(enc.flags) < 0) return {};

  const int frames = static_cast<int>(samples.size() / static_cast<size_t>(channels));
  // LAME's own bound for one call's output: 1.25 bytes per sample plus 7200.
  std::vector<uint8_t> out(static_cast<size_t>(frames) * 5 / 4 + 7200);
  int written = 0;
  if (frames > 0) {
    // The input is not modified; LAME's interface just lacks the const.
    auto* pcm = const_cast<short*>(samples.data());
    written = channels == 2 ? lame_encode_buffer_interleaved(enc.flags, pcm, frames, out.data(),
                                                             static_cast<int>(out.size()))
                            : lame_encode_buffer(enc.flags, pcm, pcm, frames, out.data(),
                                                 static_cast<int>(out.size()));
    if (written < 0) return {};
  }
  std::vector<uint8_t> tail(7200);
  const int flushed = lame_encode_flush(enc.flags, tail.data(), static_cast<int>(tail.size()));
  if (flushed < 0) return {};
  out.resize(static_cast<size_t>(written));
  out.insert(out.end(), tail.begin(), tail.begin() + flushed);

  // The stream began with a blank info frame; now that the totals are known, fill it in.
  std::vector<uint8_t> tag(4096);
  const size_t tagSize = lame_get_lametag_frame(enc.flags, tag.data(), tag.size());
  if (tagSize == 0 || tagSize > tag.size() || tagSize > out.size()) return {};
  std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
  return out;
}

}  // namespace soundgen
