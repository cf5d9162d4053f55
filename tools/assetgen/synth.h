#pragma once
// Building blocks of the generated sounds: a mono sample buffer that can wrap (for
// seamless loops), simple voices (FM bell, additive pad and brass), RBJ biquads for
// filtered noise, a small comb/all-pass reverb, and the finishing steps every clip
// goes through (DC removal, fades, peak normalisation, 16-bit quantisation).
#include <cstdint>
#include <functional>
#include <vector>

#include "rng.h"

namespace crease::assetgen {

constexpr double kTwoPi = 6.28318530717958647692;

double MidiHz(double note);

/// Samples in [-1, 1] at `rate` Hz. A looping buffer wraps notes that run past its end
/// onto its start, so the last sample joins the first as any two neighbours do.
struct SampleBuffer {
  int rate = 44100;
  bool looping = false;
  std::vector<double> s;

  SampleBuffer(int sampleRate, double seconds, bool loop = false);
  double Seconds() const { return static_cast<double>(s.size()) / rate; }
  /// Adds voice(t) for t in [0, duration) starting at `start` seconds.
  void Add(double start, double duration, const std::function<double(double)>& voice);
};

/// A second-order filter (RBJ cookbook); coefficients may change every sample for sweeps.
class Biquad {
 public:
  void LowPass(double rate, double hz, double q);
  void HighPass(double rate, double hz, double q);
  /// Constant 0 dB peak gain band-pass.
  void BandPass(double rate, double hz, double q);
  double Process(double x);

 private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);
  double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
  double _x1 = 0, _x2 = 0, _y1 = 0, _y2 = 0;
};

/// Envelope with linear attack and exponential decay with time constant `tau`.
double AttackDecay(double t, double attack, double tau);
/// Attack, hold and release as raised-cosine ramps: 1 in the middle, 0 outside [0, attack+hold+release].
double SmoothGate(double t, double attack, double hold, double release);

/// A two-operator FM tone (modulator at `ratio` times the carrier) whose brightness fades.
double FmBell(double t, double hz, double ratio, double index, double indexTau, double tau);
/// A warm additive tone: harmonics falling off with `rolloff`, two slightly detuned copies.
double SoftTone(double t, double hz, int harmonics, double rolloff, double detuneCents);
/// A brass-like additive tone whose brightness follows `bright` (1 dark ... 6 bright).
double BrassTone(double t, double hz, double bright);

/// A small mono reverb. On a looping buffer it runs over the loop twice and keeps the
/// second pass, so the tail of the end rings on into the start.
void Reverb(SampleBuffer& buf, double wet, double roomSize, double damping);

/// The finishing chain: DC removal, fades at both ends (not for loops), peak scaled to `peak`.
void Finish(SampleBuffer& buf, double peak, double fadeIn, double fadeOut);
std::vector<int16_t> ToPcm16(const SampleBuffer& buf);

}  // namespace crease::assetgen
