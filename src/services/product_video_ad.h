#pragma once
// One promoted app's video for the win screen's video card.
#include <string>

#include "platform/scene/reflect.h"

namespace crease {

struct ProductVideoAd {
  /// The clip (a video asset of the build, see VideoPlayer).
  std::string VideoClip;
  /// The promoted app's package name.
  std::string BundleId;
  /// Default weight of the draw, which runs from 0 to 100.
  int Rate = 0;
  /// May be chosen by weight.
  bool Enable = true;

  ProductVideoAd() = default;
  ProductVideoAd(std::string videoClip, std::string bundleId, int rate, bool enable)
      : VideoClip(std::move(videoClip)), BundleId(std::move(bundleId)), Rate(rate), Enable(enable) {}

  void Reflect(Reflector& r) {
    CREASE_FIELDS(r, VideoClip, BundleId, Rate, Enable);
  }
  friend bool operator==(const ProductVideoAd&, const ProductVideoAd&) = default;
};

}  // namespace crease
