#pragma once
/// A decoded sound: 16-bit PCM samples, interleaved when stereo.
#include <cstdint>
#include <string>
#include <vector>

namespace crease {

struct AudioClip {
  std::string name;  ///< resource path it was loaded from ("Audios/fold")
  int sampleRate = 44100;
  int channels = 1;
  std::vector<int16_t> samples;
  /// Length in seconds.
  float Length() const {
    return channels > 0 && sampleRate > 0 ? static_cast<float>(samples.size()) / channels / sampleRate : 0.0f;
  }
  /// Backend handle (OpenAL buffer), 0 until uploaded.
  mutable uint32_t deviceHandle = 0;
};

}  // namespace crease
