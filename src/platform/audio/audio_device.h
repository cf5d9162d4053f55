#pragma once
/// The audio port: plays decoded clips. Front ends register one on the world
/// (`world.SetService<AudioDevice>(…)`): OpenAL on desktop and web, a recording device for
/// tests and the headless driver (it plays nothing and remembers what was started).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/audio_clip.h"

namespace crease {

/// Identifies one playing voice; 0 is never issued.
using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// Starts the clip at a volume (0..1), looping or once. Returns the voice.
  virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  /// Stops a voice at once; unknown voices are ignored.
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  /// Silences or resumes every voice (the application in the background).
  virtual void SetPaused(bool paused) = 0;
  /// Called once per frame with the world time, for devices that track time.
  virtual void Update(double /*worldTime*/) {}
};

/// Plays nothing; remembers every start. Voices end after their clip's length of world time
/// (looping ones when stopped).
class RecordingAudioDevice : public AudioDevice {
 public:
  struct Played {
    std::string clip;
    float volume;
    bool loop;
    double time;  ///< world time when it started
  };
  VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetPaused(bool paused) override { _paused = paused; }
  void Update(double worldTime) override;

  bool Paused() const { return _paused; }
  const std::vector<Played>& All() const { return _all; }
  /// What started since the previous call.
  std::vector<Played> Take();

 private:
  struct Voice {
    VoiceId id;
    double end;  // world time it ends; infinity for loops
  };
  std::vector<Voice> _voices;
  std::vector<Played> _all;
  size_t _taken = 0;
  VoiceId _next = 0;
  double _now = 0;
  bool _paused = false;
};

}  // namespace crease
