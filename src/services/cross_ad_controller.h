#pragma once
// The base of the promotion forms: opens a promoted app (or its store page) and downloads
// icons into images.
#include <string>

#include "data/base_controller.h"

namespace crease {

class Image;

class CrossAdController : public BaseController {
  CREASE_COMPONENT(CrossAdController)
 public:
  /// Launches the installed app, else opens its store page. Package names come from remote
  /// configuration: anything that is not a dotted package name is refused with a warning.
  void OpenOtherApp(const std::string& appId);
  static void OpenOtherApp(World& world, const std::string& appId);
  /// Loads the picture at `mediaUrl` into `image` with a fade-in of 0.25 s, fire and forget;
  /// through the disk cache when `isCache`.
  void DownloadImage(Image* image, const std::string& mediaUrl, bool isCache);
  static void DownloadImage(World& world, Image* image, const std::string& mediaUrl, bool isCache);
  /// Only fills the cache.
  void PreDownloadImage(const std::string& mediaUrl, bool isCache);

  static constexpr float FadeInSeconds = 0.25f;
};

}  // namespace crease
