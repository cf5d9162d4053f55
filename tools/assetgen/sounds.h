#pragma once
// The game's sound clips, synthesised from a seed.
#include <cstdint>
#include <string>
#include <vector>

namespace crease::assetgen {

struct SoundClip {
  std::string name;  // file name below Audios/, without ".wav"
  int rate = 44100;
  std::vector<int16_t> pcm;  // mono
};

/// Sample rates: effects at 44.1 kHz, the long music loop at 22.05 kHz to stay small.
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;

std::vector<SoundClip> MakeSounds(uint64_t seed);
SoundClip MakeMusicLoop(uint64_t seed);

/// A RIFF/WAVE file image: 16-bit PCM, mono.
std::string EncodeWav(const SoundClip& clip);

/// An Ogg Vorbis file image of the clip at a Vorbis quality from -0.1 (smallest) to 1.0.
/// The same clip and quality always give the same bytes (the stream's serial number comes
/// from the clip's name). Empty when the encoder refuses the rate or quality.
std::string EncodeOgg(const SoundClip& clip, float quality);

/// The quality each clip ships at: the music loop, long and soft, lower than the effects.
float ShippedQuality(const SoundClip& clip);

}  // namespace crease::assetgen
