/*
 * Sounds are computed here as functions of time and mixed into a buffer of doubles. A voice gets
 * the seconds since its note began and returns an amplitude, and Add samples it and sums it into
 * what is there. The voices and envelopes keep no state, while Biquad and the two delay lines
 * behind Reverb remember past samples and must be fed in time order. Reverb and Finish rewrite the
 * whole buffer, and ToPcm16 reads it out. Finish comes last before ToPcm16, which clips whatever
 * the peak scaling has not brought within 1.
 */
#include "synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace crease::assetgen {

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

SampleBuffer::SampleBuffer(int sampleRate, double seconds, bool loop)
    : rate(sampleRate), looping(loop), s(static_cast<size_t>(std::llround(seconds * sampleRate)), 0.0) {}

void SampleBuffer::Add(double start, double duration, const std::function<double(double)>& voice) {
  const long long n = static_cast<long long>(s.size());
  const long long first = std::llround(start * rate);
  const long long count = std::llround(duration * rate);
  for (long long i = 0; i < count; ++i) {
    long long at = first + i;
    if (looping) {
      // In C++ the remainder keeps the sign of the dividend, so a start before zero needs the
      // second step: with n = 100, -130 becomes -30 and then 70.
      at %= n;
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      continue;
    }
    // The voice gets its own time, not the buffer's, so a note keeps its phase across the wrap and
    // one cut off at the front enters midway.
    s[static_cast<size_t>(at)] += voice(static_cast<double>(i) / rate);
  }
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
  // Dividing by a0 here lets Process do without it. The history is left alone, so a sweep can
  // retune between samples without restarting the filter.
  _b0 = b0 / a0;
  _b1 = b1 / a0;
  _b2 = b2 / a0;
  _a1 = a1 / a0;
  _a2 = a2 / a0;
}

void Biquad::LowPass(double rate, double hz, double q) {
  double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::HighPass(double rate, double hz, double q) {
  double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::BandPass(double rate, double hz, double q) {
  double w = kTwoPi * hz / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

double Biquad::Process(double x) {
  double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
  _x2 = _x1;
  _x1 = x;
  _y2 = _y1;
  _y1 = y;
  return y;
}

double AttackDecay(double t, double attack, double tau) {
  if (t < 0) return 0;
  // With attack 0 this test fails for t = 0, so nothing is divided by zero and the envelope starts
  // at 1.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

double SmoothGate(double t, double attack, double hold, double release) {
  if (t <= 0) return 0;
  if (t < attack) return 0.5 - 0.5 * std::cos(3.14159265358979 * t / attack);
  t -= attack;
  if (t < hold) return 1;
  t -= hold;
  if (t < release) return 0.5 + 0.5 * std::cos(3.14159265358979 * t / release);
  return 0;
}

double FmBell(double t, double hz, double ratio, double index, double indexTau, double tau) {
  double mod = index * std::exp(-t / indexTau) * std::sin(kTwoPi * hz * ratio * t);
  return std::sin(kTwoPi * hz * t + mod) * AttackDecay(t, 0.004, tau);
}

double SoftTone(double t, double hz, int harmonics, double rolloff, double detuneCents) {
  double k = std::pow(2.0, detuneCents / 1200.0);
  double sum = 0, amp = 1, norm = 0;
  for (int h = 1; h <= harmonics; ++h) {
    // The copies lie detuneCents above and below hz, and the offset of 1.3 h keeps them from
    // starting in step. Dividing by the summed amplitudes keeps the result within [-1, 1], which
    // needs at least one harmonic.
    sum += amp * (std::sin(kTwoPi * hz * h * k * t) + std::sin(kTwoPi * hz * h / k * t + 1.3 * h));
    norm += 2 * amp;
    amp *= rolloff;
  }
  return sum / norm;
}

double BrassTone(double t, double hz, double bright) {
  double sum = 0, norm = 0;
  for (int h = 1; h <= 10; ++h) {
    double a = std::exp(-(h - 1) / std::max(bright, 0.3)) / h;
    sum += a * std::sin(kTwoPi * hz * h * t);
    norm += a;
  }
  return sum / norm;
}

namespace {

class Comb {
 public:
  Comb(int length, double feedback, double damping) : _buf(static_cast<size_t>(length), 0.0), _fb(feedback), _damp(damping) {}
  double Process(double x) {
    double y = _buf[_at];
    // Averaging with the last stored value dulls the echo on each trip round the line, so high
    // frequencies die away sooner than low ones.
    _store = y * (1 - _damp) + _store * _damp;
    _buf[_at] = x + _store * _fb;
    _at = (_at + 1) % _buf.size();
    return y;
  }

 private:
  std::vector<double> _buf;
  double _fb, _damp, _store = 0;
  size_t _at = 0;
};

class AllPass {
 public:
  explicit AllPass(int length) : _buf(static_cast<size_t>(length), 0.0) {}
  double Process(double x) {
    double b = _buf[_at];
    double y = -x + b;
    _buf[_at] = x + b * 0.5;
    _at = (_at + 1) % _buf.size();
    return y;
  }

 private:
  std::vector<double> _buf;
  size_t _at = 0;
};

}  // namespace

void Reverb(SampleBuffer& buf, double wet, double roomSize, double damping) {
  const double scale = buf.rate / 44100.0;
  const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491};
  const int allLengths[] = {556, 441, 341};
  std::vector<Comb> combs;
  for (int l : combLengths) combs.emplace_back(std::max(1, static_cast<int>(l * scale)), roomSize, damping);
  std::vector<AllPass> alls;
  for (int l : allLengths) alls.emplace_back(std::max(1, static_cast<int>(l * scale)));

  const size_t n = buf.s.size();
  std::vector<double> out(n);
  // The first pass over a loop fills the delay lines, and the second overwrites its output. The
  // input stays untouched until the end, so both passes hear the same dry sound.
  const int passes = buf.looping ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      double x = buf.s[i] * 0.015;
      double y = 0;
      for (Comb& c : combs) y += c.Process(x);
      for (AllPass& a : alls) y = a.Process(y);
      out[i] = buf.s[i] * (1 - wet) + y * wet * 4.0;
    }
  }
  buf.s = std::move(out);
}

void Finish(SampleBuffer& buf, double peak, double fadeIn, double fadeOut) {
  std::vector<double>& s = buf.s;
  if (s.empty()) return;
  if (buf.looping) {
    // Subtracting the mean keeps the loop periodic, where a filter would start cold.
    double mean = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    for (double& v : s) v -= mean;
  } else {
    // A gentle one-pole high-pass (about 15 Hz) takes off any offset the voices leave.
    double r = 1.0 - kTwoPi * 15.0 / buf.rate, x1 = 0, y1 = 0;
    for (double& v : s) {
      double y = v - x1 + r * y1;
      x1 = v;
      y1 = y;
      v = y;
    }
    const size_t in = static_cast<size_t>(fadeIn * buf.rate), out = static_cast<size_t>(fadeOut * buf.rate);
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= 0.5 - 0.5 * std::cos(3.14159265358979 * i / in);
    for (size_t i = 0; i < out && i < s.size(); ++i)
      s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(3.14159265358979 * i / out);
    s.front() = 0;
    s.back() = 0;
  }
  double maxAbs = 0;
  for (double v : s) maxAbs = std::max(maxAbs, std::fabs(v));
  assert(maxAbs > 0);
  for (double& v : s) v *= peak / maxAbs;
}

std::vector<int16_t> ToPcm16(const SampleBuffer& buf) {
  std::vector<int16_t> out(buf.s.size());
  for (size_t i = 0; i < out.size(); ++i) {
    // -1 maps to -32767, so both signs have the same range and -32768 is not used.
    double v = std::clamp(buf.s[i], -1.0, 1.0) * 32767.0;
    out[i] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

}  // namespace crease::assetgen
