#pragma once
/// An audio source on a node: one current clip (music) that can loop, and one-shot effects
/// played over it. It plays through the world's `AudioDevice` service; without one it is
/// silent but keeps its state, so game logic behaves the same headless.
#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/scene/component.h"

namespace crease {

class AudioSource : public Component {
  CREASE_COMPONENT(AudioSource)
 public:
  std::shared_ptr<const AudioClip> Clip;
  bool Loop = false;
  float Volume = 1;

  /// Plays the current clip from its start (stopping it first if it was playing).
  void Play();
  void Stop();
  /// True while the current clip plays.
  bool IsPlaying() const;
  /// Plays a clip once at a volume over whatever is playing.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume);
  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  AudioDevice* Device() const;
  VoiceId _voice = 0;
  bool _playing = false;  // for a silent world: the clip counts as playing until stopped
};

}  // namespace crease
