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

}  // namespace crease::assetgen
