#pragma once
/// The OpenAL audio device (desktop through OpenAL Soft, web through Emscripten's OpenAL on
/// Web Audio).
///
/// Clips are uploaded to OpenAL buffers on first play and kept while some holder of the clip
/// lives; a buffer whose clip is gone is freed at the next `Update`. At most `kMaxVoices`
/// sounds play at once: a new one-shot beyond that takes the place of the oldest one-shot
/// (looping music is never taken). Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"

namespace crease {

class OpenAlAudioDevice : public AudioDevice {
 public:
  static constexpr int kMaxVoices = 24;

  /// Opens the default output device. Check `Ok()`: without a device nothing plays.
  OpenAlAudioDevice();
  ~OpenAlAudioDevice() override;
  bool Ok() const { return _context != nullptr; }

  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override;
  void Update(double worldTime) override;

 private:
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    uint32_t name = 0;
  };
  struct Voice {
    VoiceId id = 0;
    uint32_t source = 0;
    bool loop = false;
  };
  uint32_t BufferFor(const std::shared_ptr<const AudioClip>& clip);
  bool SourceDone(uint32_t source) const;

  void* _device = nullptr;   // ALCdevice*
  void* _context = nullptr;  // ALCcontext*
  bool _paused = false;
  VoiceId _next = 0;
  std::vector<Voice> _voices;  // oldest first
  std::vector<uint32_t> _freeSources;
  std::unordered_map<const AudioClip*, Buffer> _buffers;
};

}  // namespace crease
