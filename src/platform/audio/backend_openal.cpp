// OpenAL audio backend.
// Supports: 16-bit mono and stereo clips, one-shots and loops with a volume, pause of all
// voices. Limits: no streaming (clips are decoded in memory), no positional sound.
// Needs: OpenAL (libopenal on desktop, -lopenal with Emscripten).
#include "platform/audio/backend_openal.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/log/log.h"

namespace crease {

// The members are set only after both the device and its context work, so a non-null context is
// the one sign of success that the other methods test.
OpenAlAudioDevice::OpenAlAudioDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Warning("Audio: no output device; the game runs silent");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    Log::Warning("Audio: cannot start OpenAL; the game runs silent");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  _device = device;
  _context = context;
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
  if (!_context) return;
  // Teardown order matters: OpenAL refuses to delete a buffer still attached to a source, so the
  // sources go first, and AL calls need a current context, so the context goes last.
  for (Voice& v : _voices) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (ALuint s : _freeSources) alDeleteSources(1, &s);
  for (auto& [ptr, b] : _buffers) alDeleteBuffers(1, &b.name);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(_context));
  alcCloseDevice(static_cast<ALCdevice*>(_device));
}

// Returns the AL buffer for a clip, uploading it on first use, or 0 when the clip cannot be
// played. The cache is keyed by address, but the weak pointer decides whether an entry really
// belongs to this clip.
uint32_t OpenAlAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = _buffers.find(clip.get());
  if (it != _buffers.end()) {
    if (it->second.clip.lock() == clip) return it->second.name;
    alDeleteBuffers(1, &it->second.name);  // another clip now lives at this address
    _buffers.erase(it);
  }
  // Checked before a buffer name is generated, so a rejected clip leaves nothing to delete.
  if (clip->samples.empty() || (clip->channels != 1 && clip->channels != 2) || clip->sampleRate <= 0) {
    Log::Error("Audio: cannot play " + clip->name + " (empty or unsupported format)");
    return 0;
  }
  ALuint name = 0;
  alGenBuffers(1, &name);
  // OpenAL wants the size in bytes: 1000 samples of 16 bits are passed as 2000.
  alBufferData(name, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
               static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &name);
    Log::Error("Audio: cannot upload " + clip->name);
    return 0;
  }
  clip->deviceHandle = name;
  _buffers[clip.get()] = {clip, name};
  return name;
}

bool OpenAlAudioDevice::SourceDone(uint32_t source) const {
  // Preset to stopped, so a query that writes nothing reads as done.
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_STOPPED || state == AL_INITIAL;
}

// Takes a source from the free list, else creates one below the voice limit, else takes over the
// oldest one-shot. Returns 0 when nothing could be started.
VoiceId OpenAlAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
  if (!_context || !clip) return 0;
  ALuint buffer = BufferFor(clip);
  if (!buffer) return 0;
  // Recycles finished one-shots first, so they neither count against the limit nor cost a running
  // sound its place. The argument is ignored.
  Update(0);
  ALuint source = 0;
  if (!_freeSources.empty()) {
    source = _freeSources.back();
    _freeSources.pop_back();
  } else if (static_cast<int>(_voices.size()) < kMaxVoices) {
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
  } else {
    // Every voice is busy: the oldest one-shot gives way.
    auto oldest = std::find_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.loop; });
    // With all 24 voices looping there is nothing to take, so the new sound is dropped.
    if (oldest == _voices.end()) return 0;
    source = oldest->source;
    // The source must be stopped here because OpenAL does not allow changing the buffer of a
    // playing or paused source.
    alSourceStop(source);
    _voices.erase(oldest);
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // A position of zero relative to the listener keeps distance out of the result, so only the gain
  // sets the loudness.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  if (!_paused) alSourcePlay(source);
  VoiceId id = ++_next;
  // Appending keeps the list oldest first, which the search for the oldest one-shot relies on.
  _voices.push_back({id, source, loop});
  return id;
}

void OpenAlAudioDevice::Stop(VoiceId voice) {
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == _voices.end()) return;
  alSourceStop(it->source);
  // Detaching the buffer lets a later Update free it once its clip is gone; the source itself is
  // kept for reuse.
  alSourcei(it->source, AL_BUFFER, 0);
  _freeSources.push_back(it->source);
  _voices.erase(it);
}

bool OpenAlAudioDevice::IsPlaying(VoiceId voice) const {
  auto it = std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == _voices.end()) return false;
  if (_paused) return true;  // paused voices still count as playing: they resume
  return !SourceDone(it->source);
}

void OpenAlAudioDevice::SetPaused(bool paused) {
  if (!_context || paused == _paused) return;
  // Must run before the flag is set, because Update returns at once while paused.
  if (paused) Update(0);  // finished one-shots must not start again on resume
  _paused = paused;
  for (Voice& v : _voices) {
    if (paused) {
      alSourcePause(v.source);
    } else {
      ALint state = AL_STOPPED;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_PAUSED || state == AL_INITIAL) alSourcePlay(v.source);
    }
  }
}

// Voices are handled before buffers: a voice that finishes here releases its buffer, which the
// second loop can then free in the same call.
void OpenAlAudioDevice::Update(double) {
  if (!_context || _paused) return;
  for (auto it = _voices.begin(); it != _voices.end();) {
    // Loops are left alone; they end only through Stop.
    if (!it->loop && SourceDone(it->source)) {
      alSourcei(it->source, AL_BUFFER, 0);
      _freeSources.push_back(it->source);
      it = _voices.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = _buffers.begin(); it != _buffers.end();) {
    if (it->second.clip.expired()) {
      // A buffer still attached to a voice cannot go yet; it will at a later update.
      bool used = false;
      for (const Voice& v : _voices) {
        ALint b = 0;
        alGetSourcei(v.source, AL_BUFFER, &b);
        used = used || static_cast<ALuint>(b) == it->second.name;
      }
      if (!used) {
        alDeleteBuffers(1, &it->second.name);
        it = _buffers.erase(it);
        continue;
      }
    }
    ++it;
  }
}

}  // namespace crease
