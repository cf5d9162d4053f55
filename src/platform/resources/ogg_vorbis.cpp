// Ogg Vorbis decoding for the resource loader, with stb_vorbis (Debian ships the whole
// decoder as stb_vorbis.h). Clips are decoded whole when first loaded: the longest, the
// music loop, is half a minute of mono at 22 kHz, 1.4 MB of samples.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/resources/audio_clip.h"
#include "platform/resources/resources.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#endif
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace crease {

// Prepares a stream for piecewise decoding: it takes over the compressed bytes, writes the format
// into `header` and empties its samples, but decodes no sound yet. Read does that afterwards and
// relies on the channel count set here.
std::unique_ptr<OggVorbisStream> OggVorbisStream::Open(std::string bytes, AudioClip& header, std::string& error) {
  if (bytes.size() < 4 || bytes.compare(0, 4, "OggS") != 0) {
    error = "not an Ogg file";
    return nullptr;
  }
  // stb_vorbis takes the length as an int.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "too large";
    return nullptr;
  }
  auto stream = std::unique_ptr<OggVorbisStream>(new OggVorbisStream());
  // The decoder reads straight from this memory without copying it, so the bytes must be in their
  // final place before it opens and stay unchanged until it is closed.
  stream->_bytes = std::move(bytes);
  int failure = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(stream->_bytes.data()),
                                         static_cast<int>(stream->_bytes.size()), &failure, nullptr);
  if (!v) {
    error = "not a readable Ogg Vorbis stream";
    return nullptr;
  }
  // Stored before the format checks, so that an early return closes the decoder through the
  // destructor.
  stream->_decoder = v;
  stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
    error = "only mono or stereo Vorbis is supported (" + std::to_string(info.channels) + " channels)";
    return nullptr;
  }
  header.channels = info.channels;
  header.sampleRate = static_cast<int>(info.sample_rate);
  header.samples.clear();
  // The length counts frames, so 1000 stereo frames reserve room for 2000 values. It is 0 when
  // unknown, and the vector then simply grows during Read.
  if (unsigned total = stb_vorbis_stream_length_in_samples(v); total > 0)
    header.samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(info.channels));
  return stream;
}

OggVorbisStream::~OggVorbisStream() {
  if (_decoder) stb_vorbis_close(static_cast<stb_vorbis*>(_decoder));
}

// Appends up to `frames` frames to the clip and returns false once nothing more comes. A request
// for zero or fewer frames returns true, since it says nothing about the end of the stream.
bool OggVorbisStream::Read(int frames, AudioClip& clip) {
  if (frames <= 0) return true;
  const std::size_t at = clip.samples.size();
  const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(clip.channels);
  clip.samples.resize(at + want);
  // The last argument counts single values while the result counts frames: asking for 1000 stereo
  // frames passes 2000, and a result of 400 means 800 values were written.
  int got = stb_vorbis_get_samples_short_interleaved(static_cast<stb_vorbis*>(_decoder), clip.channels,
                                                     clip.samples.data() + at, static_cast<int>(want));
  // Cuts off the part that was not filled, which would otherwise be heard as silence.
  clip.samples.resize(at + static_cast<std::size_t>(std::max(got, 0)) * static_cast<std::size_t>(clip.channels));
  return got > 0;
}

// Decodes the whole clip in one call. `out` stays untouched until every check has passed.
bool DecodeOggVorbis(const std::string& bytes, AudioClip& out, std::string& error) {
  if (bytes.size() < 4 || bytes.compare(0, 4, "OggS") != 0) {
    error = "not an Ogg file";
    return false;
  }
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    error = "too large";
    return false;
  }
  int channels = 0, rate = 0;
  short* samples = nullptr;
  // stb_vorbis allocates the sample buffer with malloc and leaves it to the caller, hence the free
  // on each way out from here on.
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &channels, &rate, &samples);
  if (frames < 0 || !samples) {
    std::free(samples);
    error = "not a readable Ogg Vorbis stream";
    return false;
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    std::free(samples);
    error = "only mono or stereo Vorbis is supported (" + std::to_string(channels) + " channels)";
    return false;
  }
  out.channels = channels;
  out.sampleRate = rate;
  out.samples.assign(samples, samples + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
  std::free(samples);
  return true;
}

}  // namespace crease
