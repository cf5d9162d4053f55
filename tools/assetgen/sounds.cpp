#include "sounds.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

#include "synth.h"

namespace crease::assetgen {

namespace {

SoundClip Done(const char* name, SampleBuffer& buf) { return {name, buf.rate, ToPcm16(buf)}; }

// The calm background loop: eight bars at 60 beats a minute (32 s) of a soft pad, a low
// bass and an electric-piano arpeggio, with a quiet bell now and then. Every note is
// rendered into a wrapping buffer and the reverb runs round the loop, so the loop has no
// seam at all: whatever rings at the end continues at the start.
SoundClip MusicLoop(uint64_t seed) {
  Rng rng = Rng::For(seed, "Audios/BG");
  constexpr double beat = 1.0, bar = 4 * beat;
  constexpr int bars = 8;
  SampleBuffer buf(kMusicRate, bars * bar, true);

  struct Chord {
    int pad[4];
    int bass;
    int arp[4];
  };
  // Fmaj7, Dm7, Bbmaj7, Cadd9, Fmaj7, Am7, Gm7, C7: the last leans back into the first.
  const Chord chords[bars] = {
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}}, {{50, 57, 60, 65}, 38, {62, 65, 69, 72}},
      {{50, 53, 58, 62}, 46, {65, 69, 70, 74}}, {{48, 55, 60, 64}, 48, {67, 72, 74, 76}},
      {{53, 57, 60, 64}, 41, {65, 69, 72, 76}}, {{52, 57, 60, 64}, 45, {64, 67, 69, 72}},
      {{50, 55, 58, 65}, 43, {62, 65, 67, 70}}, {{48, 55, 58, 64}, 48, {64, 67, 70, 72}},
  };
  const int patterns[4][8] = {
      {0, 1, 2, 3, 2, 1, 2, 1}, {0, 2, 1, 3, 2, 3, 1, 2}, {3, 2, 1, 0, 1, 2, 3, 2}, {0, 1, 2, 1, 3, 2, 1, 2}};

  for (int b = 0; b < bars; ++b) {
    const Chord& c = chords[b];
    const double t0 = b * bar;
    // Pad: fades in across the bar line and rings into the next bar.
    for (int v = 0; v < 4; ++v) {
      double hz = MidiHz(c.pad[v]);
      double detune = 3.0 + v;
      buf.Add(t0 - 0.6, bar + 2.4, [hz, detune](double t) {
        return 0.085 * SmoothGate(t, 1.2, bar - 0.6, 1.8) * SoftTone(t, hz, 4, 0.33, detune);
      });
    }
    // Bass on beats one and three.
    for (int k = 0; k < 2; ++k) {
      double hz = MidiHz(c.bass);
      buf.Add(t0 + k * 2 * beat, 2.2 * beat, [hz](double t) {
        double env = AttackDecay(t, 0.02, 0.9) * SmoothGate(t, 0.001, 2.0, 0.2);
        return 0.22 * env * (std::sin(kTwoPi * hz * t) + 0.25 * std::sin(kTwoPi * 2 * hz * t));
      });
    }
    // Arpeggio on eighths, with a few rests so it breathes.
    const int* pattern = patterns[rng.Int(0, 3)];
    for (int e = 0; e < 8; ++e) {
      if (e > 0 && rng.Unit() < 0.18) continue;
      double hz = MidiHz(c.arp[pattern[e]]);
      double vel = (e % 2 == 0 ? 0.17 : 0.12) * rng.Range(0.85, 1.0);
      double start = t0 + e * beat / 2 + rng.Range(0.0, 0.012);
      buf.Add(start, 2.0, [hz, vel](double t) {
        return vel * FmBell(t, hz, 1.0, 1.1, 0.25, 0.55) * SmoothGate(t, 0.0005, 1.8, 0.2);
      });
    }
    // A bell high above, every other bar.
    if (b % 2 == 1) {
      double hz = MidiHz(c.arp[rng.Int(0, 3)] + 12);
      buf.Add(t0 + 2 * beat + 0.25, 3.0, [hz](double t) {
        return 0.05 * FmBell(t, hz, 4.0, 0.6, 0.4, 0.9) * SmoothGate(t, 0.0005, 2.7, 0.3);
      });
    }
  }
  Reverb(buf, 0.32, 0.84, 0.35);
  Finish(buf, 0.6, 0, 0);
  return Done("BG", buf);
}

// Paper moving through the air: band-passed noise whose centre sweeps, then a soft flap.
SoundClip PaperSwish(uint64_t seed, const char* name, double f0, double f1, double f2, double flapAt, double length) {
  Rng rng = Rng::For(seed, name);
  SampleBuffer buf(kEffectRate, length);
  Biquad band, low, flapFilter;
  double grain = 1.0, grainTarget = 1.0;
  for (size_t i = 0; i < buf.s.size(); ++i) {
    double t = static_cast<double>(i) / buf.rate;
    double u = t / length;
    // Centre frequency: f0 -> f1 over the first half, f1 -> f2 after.
    double hz = u < 0.5 ? f0 + (f1 - f0) * (u / 0.5) : f1 + (f2 - f1) * ((u - 0.5) / 0.5);
    band.BandPass(buf.rate, hz, 1.1);
    low.LowPass(buf.rate, 5200, 0.7);
    // Paper fibres: a slowly wandering grain on the noise.
    if (i % 220 == 0) grainTarget = rng.Range(0.55, 1.0);
    grain += (grainTarget - grain) * 0.01;
    double noise = rng.Signed();
    double env = std::sin(3.14159265358979 * std::min(1.0, u * 1.15));
    env = env * env;
    double swish = low.Process(band.Process(noise)) * env * grain;
    double flap = 0;
    double tf = t - flapAt;
    if (tf >= 0) {
      flapFilter.LowPass(buf.rate, 900, 0.8);
      double burst = flapFilter.Process(rng.Signed()) * AttackDecay(tf, 0.002, 0.018);
      flap = 0.5 * burst + 0.35 * std::sin(kTwoPi * 150 * tf) * AttackDecay(tf, 0.003, 0.03);
    }
    buf.s[i] = swish + flap;
  }
  Finish(buf, 0.56, 0.004, 0.03);
  return Done(name, buf);
}

// Puzzle solved: a bright rising arpeggio of bells with a soft halo.
SoundClip SolvedChime(uint64_t) {
  SampleBuffer buf(kEffectRate, 1.6);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    double hz = MidiHz(notes[i]);
    double amp = i == 3 ? 0.32 : 0.26;
    buf.Add(i * 0.085, 1.6, [hz, amp](double t) {
      return amp * (FmBell(t, hz, 2.0, 1.4, 0.12, 0.45) + 0.3 * FmBell(t, hz * 2, 1.0, 0.3, 0.1, 0.25));
    });
  }
  // The last note's octave shimmer.
  buf.Add(0.255, 1.3, [](double t) { return 0.08 * FmBell(t, MidiHz(96), 3.5, 0.5, 0.2, 0.35); });
  Reverb(buf, 0.22, 0.8, 0.3);
  Finish(buf, 0.79, 0.002, 0.15);
  return Done("win5", buf);
}

// A cheerful little jingle: four quick notes up, then a held chord.
SoundClip WinJingle(uint64_t) {
  SampleBuffer buf(kEffectRate, 2.2);
  const int run[] = {67, 72, 76, 79};
  for (int i = 0; i < 4; ++i) {
    double hz = MidiHz(run[i]);
    buf.Add(i * 0.12, 0.6, [hz](double t) { return 0.3 * FmBell(t, hz, 1.0, 1.6, 0.08, 0.22); });
  }
  const int chord[] = {72, 76, 79, 84};
  for (int n : chord) {
    double hz = MidiHz(n);
    buf.Add(0.5, 1.7, [hz](double t) {
      double vib = 1.0 + 0.003 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.4);
      return 0.16 * FmBell(t, hz * vib, 1.0, 0.9, 0.3, 0.7);
    });
  }
  buf.Add(0.5, 1.2, [](double t) {
    return 0.25 * AttackDecay(t, 0.005, 0.35) * std::sin(kTwoPi * MidiHz(48) * t);
  });
  Reverb(buf, 0.25, 0.82, 0.3);
  Finish(buf, 0.79, 0.002, 0.2);
  return Done("Win", buf);
}

// Theme unlocked: a short brass call (ta-ta-ta-taaa) over a rising chord, a drum and sparkles.
SoundClip ThemeFanfare(uint64_t seed) {
  Rng rng = Rng::For(seed, "Audios/win2");
  SampleBuffer buf(kEffectRate, 3.0);
  struct Note {
    double at, len;
    int midi;
  };
  const Note call[] = {{0.0, 0.13, 67}, {0.15, 0.13, 67}, {0.30, 0.13, 67}, {0.45, 1.6, 72}};
  for (const Note& n : call) {
    for (int octave : {0, -12}) {
      double hz = MidiHz(n.midi + octave);
      double len = n.len, gain = octave == 0 ? 0.24 : 0.13;
      double release = len < 0.3 ? 0.03 : 0.3;  // short calls stay detached
      buf.Add(n.at, len + release + 0.02, [hz, len, gain, release](double t) {
        double bright = 1.0 + 4.0 * std::min(1.0, t / 0.05) * std::exp(-t / 0.5) + 1.2;
        double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, std::max(0.0, t - 0.2) / 0.3);
        return gain * SmoothGate(t, 0.012, len - 0.012, release) * BrassTone(t, hz * vib, bright);
      });
    }
  }
  for (int n : {60, 64, 67}) {
    double hz = MidiHz(n);
    buf.Add(0.45, 1.9, [hz](double t) { return 0.09 * SmoothGate(t, 0.05, 1.3, 0.5) * BrassTone(t, hz, 2.2); });
  }
  // A soft low drum under the long note.
  buf.Add(0.45, 0.8, [](double t) {
    double hz = 70 + 40 * std::exp(-t / 0.04);
    return 0.35 * AttackDecay(t, 0.002, 0.18) * std::sin(kTwoPi * hz * t);
  });
  // Sparkles rising over the held note.
  for (int i = 0; i < 9; ++i) {
    double hz = MidiHz(84 + 2 * i + rng.Int(0, 2));
    buf.Add(0.55 + i * 0.09 + rng.Range(0, 0.02), 0.9, [hz](double t) { return 0.06 * FmBell(t, hz, 2.0, 0.5, 0.05, 0.18); });
  }
  Reverb(buf, 0.28, 0.84, 0.3);
  Finish(buf, 0.79, 0.002, 0.3);
  return Done("win2", buf);
}

// Wrong order: two soft, low, descending tones with a gentle buzz; never harsh.
SoundClip WrongBuzz(uint64_t) {
  SampleBuffer buf(kEffectRate, 0.62);
  struct Note {
    double at, len, hz;
  };
  const Note notes[] = {{0.0, 0.16, MidiHz(58)}, {0.19, 0.34, MidiHz(53)}};
  for (const Note& n : notes) {
    double hz = n.hz, len = n.len;
    buf.Add(n.at, len + 0.08, [hz, len](double t) {
      double droop = 1.0 - 0.025 * std::min(1.0, t / len);
      double sum = 0;
      for (int h = 1; h <= 9; h += 2) sum += std::sin(kTwoPi * hz * droop * h * t) / (h * h * 0.8);
      return 0.4 * SmoothGate(t, 0.012, len - 0.02, 0.08) * sum;
    });
  }
  Biquad low;
  low.LowPass(buf.rate, 1600, 0.7);
  for (double& v : buf.s) v = low.Process(v);
  Finish(buf, 0.34, 0.003, 0.05);
  return Done("FalseAnswer", buf);
}

// A short, soft UI tick.
SoundClip UiClick(uint64_t seed) {
  Rng rng = Rng::For(seed, "Audios/Click");
  SampleBuffer buf(kEffectRate, 0.07);
  Biquad band;
  band.BandPass(buf.rate, 3500, 1.5);
  for (size_t i = 0; i < buf.s.size(); ++i) {
    double t = static_cast<double>(i) / buf.rate;
    double tone = std::sin(kTwoPi * 1250 * t) * AttackDecay(t, 0.0008, 0.009) +
                  0.35 * std::sin(kTwoPi * 2700 * t) * AttackDecay(t, 0.0005, 0.004);
    double tick = band.Process(rng.Signed()) * AttackDecay(t, 0.0003, 0.002);
    buf.s[i] = tone + 0.8 * tick;
  }
  Finish(buf, 0.5, 0.0008, 0.02);
  return Done("Click", buf);
}

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 255));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

SoundClip MakeMusicLoop(uint64_t seed) { return MusicLoop(seed); }

std::vector<SoundClip> MakeSounds(uint64_t seed) {
  std::vector<SoundClip> clips;
  clips.push_back(MusicLoop(seed));
  // The flap lands as the half-turn of a fold (0.5 s) ends.
  clips.push_back(PaperSwish(seed, "fold", 700, 3200, 1400, 0.42, 0.5));
  clips.push_back(PaperSwish(seed, "unfold", 2600, 1500, 650, 0.03, 0.45));
  clips.push_back(SolvedChime(seed));
  clips.push_back(WinJingle(seed));
  clips.push_back(ThemeFanfare(seed));
  clips.push_back(WrongBuzz(seed));
  clips.push_back(UiClick(seed));
  return clips;
}

std::string EncodeWav(const SoundClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.pcm.size() * 2);
  std::string out = "RIFF";
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(clip.rate));
  Put32(out, static_cast<uint32_t>(clip.rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (int16_t v : clip.pcm) Put16(out, static_cast<uint16_t>(v));
  return out;
}

float ShippedQuality(const SoundClip& clip) { return clip.name == "BG" ? 0.0f : 0.2f; }

std::string EncodeOgg(const SoundClip& clip, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, clip.rate, quality) != 0) {
    vorbis_info_clear(&info);
    return {};
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  // Each file holds one logical stream, so one fixed serial number serves every clip and a
  // fresh run gives the committed bytes. (A hash of the name used to overflow an int; the
  // optimiser turned it into this same number for every clip, which is what the files carry.)
  constexpr int kStreamSerial = 0x7FFFFFFF;
  ogg_stream_state stream;
  ogg_stream_init(&stream, kStreamSerial);

  std::string out;
  ogg_page page;
  auto writePage = [&out](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
  };
  ogg_packet header, commentPacket, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  // The headers stand on pages of their own, as players expect.
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  constexpr std::size_t kChunk = 4096;
  std::size_t at = 0;
  bool ending = false;
  while (!ending) {
    std::size_t n = std::min(kChunk, clip.pcm.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // end of stream
      ending = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) buffer[0][i] = static_cast<float>(clip.pcm[at + i]) / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace crease::assetgen
