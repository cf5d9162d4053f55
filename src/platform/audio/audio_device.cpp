/*
 * Simulates playback against world time and produces no sound. Play stamps a start with the time
 * of the last Update and works out when the voice ends, Update moves the clock and drops ended
 * voices, and Take hands out the start log in slices. The full log is kept throughout.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <limits>

namespace crease {

VoiceId RecordingAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!clip) return 0;
  VoiceId id = ++_next;
  // A 2 s clip started at 10 ends at 12, and at exactly 12 it no longer counts as playing.
  double end = loop ? std::numeric_limits<double>::infinity() : _now + clip->Length();
  _voices.push_back({id, end});
  _all.push_back({clip->name, volume, loop, _now});
  return id;
}

void RecordingAudioDevice::Stop(VoiceId voice) {
  std::erase_if(_voices, [&](const Voice& v) { return v.id == voice; });
}

bool RecordingAudioDevice::IsPlaying(VoiceId voice) const {
  return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice && v.end > _now; });
}

void RecordingAudioDevice::Update(double worldTime) {
  _now = worldTime;
  std::erase_if(_voices, [&](const Voice& v) { return v.end <= _now; });
}

std::vector<RecordingAudioDevice::Played> RecordingAudioDevice::Take() {
  std::vector<Played> out(_all.begin() + static_cast<long>(_taken), _all.end());
  _taken = _all.size();
  return out;
}

}  // namespace crease
