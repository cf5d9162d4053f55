#pragma once
// The base of the promotion forms: opens a promoted app (or its store page) and downloads
// icons into images.
#include <string>

#include "data/base_controller.h"
#include "platform/signal/signal.h"

namespace crease {

class Button;
class Image;
class SceneNode;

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

 protected:
  /// One promotion card: the template at `templatePath` made under `content` at unit scale;
  /// null when either is missing.
  SceneNode* AddCard(SceneNode* content, const std::string& templatePath);
  /// A tap on `button` (which may be absent) opens the promoted app, then tells `tapped` which.
  void OpenAppOnClick(Button* button, const std::string& package, Signal<std::string>& tapped);
};

}  // namespace crease
