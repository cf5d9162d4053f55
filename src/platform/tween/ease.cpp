/*
 * Turns a tween's time fraction into an eased fraction, keeping no state between calls. Evaluate
 * settles both ends and NaN first, so the formulas after it see only t strictly between 0 and 1.
 * Back and elastic curves leave [0, 1] on the way, so whatever blends with the result must accept
 * overshoot.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/tween/tween.h"
#include "platform/math/portable_math.h"

namespace crease {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float Pow(float x, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

// Four parabolas of equal steepness that meet at height 1: at t = 1 / 2.75 the first reaches
// 7.5625 / 2.75^2 = 1, and the second starts there at 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InOutPow(float t, int n) {
  // Both halves scale the power curve into [0, 1/2] and [1/2, 1].
  if (t < 0.5f) return Pow(2, n - 1) * Pow(t, n);
  return 1 - Pow(2 - 2 * t, n) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Flashes return to 0; every other ease lands exactly on 0 and 1 at the ends, so a tween's
  // first and last values are its exact start and end.
  const bool flash = ease == Ease::Flash || ease == Ease::InFlash;
  if (!(t > 0)) return 0;  // also catches NaN
  if (t >= 1) return flash ? 0.0f : 1.0f;

  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    // EaseInLoop in tween.cpp repeats this formula, so the two must change together.
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return Pow(t, 3);
    case Ease::OutCubic: return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuint: return Pow(t, 5);
    case Ease::OutQuint: return 1 - Pow(1 - t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InSine: return 1 - Math::Cos(t * kPi / 2);
    case Ease::OutSine: return Math::Sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - Math::Cos(t * kPi)) / 2;
    // Tends to 2^-10, about 0.001, as t nears 0; the exact 0 comes from the guard above.
    case Ease::InExpo: return Math::Exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - Math::Exp2(-10 * t);
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float s = kBackInOut;
      if (t < 0.5f) {
        float u = 2 * t;
        return u * u * ((s + 1) * u - s) / 2;
      }
      float u = 2 * t - 2;
      return (u * u * ((s + 1) * u + s) + 2) / 2;
    }
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    // The sine starts at -pi/2, which cancels the + 1 at t = 0, and repeats every 0.3 of t.
    case Ease::OutElastic: return Math::Exp2(-10 * t) * Math::Sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::Flash: return Math::Sin(kPi * t);
    // Squaring t delays the peak from 0.5 to about 0.71.
    case Ease::InFlash: return Math::Sin(kPi * t * t);
  }
  return t;
}

}  // namespace crease
