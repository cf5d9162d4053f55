/*
 * Tracks one voice for the current clip and looks up the world's audio device again at each use.
 * The voice id ties this component to the device, while the playing flag records the request
 * itself, so a loop reads as playing even with no device.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/world.h"

namespace crease {

AudioDevice* AudioSource::Device() const { return GetWorld().GetService<AudioDevice>(); }

void AudioSource::Play() {
  Stop();
  if (!Clip) return;
  _playing = true;
  if (AudioDevice* d = Device()) _voice = d->Play(Clip, Volume, Loop);
}

void AudioSource::Stop() {
  if (AudioDevice* d = Device(); d && _voice) d->Stop(_voice);
  _voice = 0;
  _playing = false;
}

bool AudioSource::IsPlaying() const {
  if (!_playing) return false;
  if (AudioDevice* d = Device(); d && _voice) return d->IsPlaying(_voice);
  return Loop;  // without a device only a loop can be said to still play
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (!clip) return;
  // The voice id is dropped, so Stop does not cut one-shots short.
  if (AudioDevice* d = Device()) d->Play(clip, volume * Volume, false);
}

void AudioSource::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Loop, Volume);
}

void AudioSource::OnDestroy() { Stop(); }

}  // namespace crease
