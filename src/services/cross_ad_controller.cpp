/*
 * Gives the promotion forms their shared actions: opening a promoted app, adding a card from a
 * template and filling an image from the network. The static forms take the World explicitly, so
 * code without a controller can use them; the member forms pass their own. Downloads finish later
 * through a callback, which checks that the image still exists.
 */
#include "services/cross_ad_controller.h"

#include "platform/log/log.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace crease {

void CrossAdController::OpenOtherApp(const std::string& appId) { OpenOtherApp(GetWorld(), appId); }

void CrossAdController::OpenOtherApp(World& world, const std::string& appId) {
  // An empty name returns silently; the warning is kept for names that are present but malformed.
  if (appId.empty()) return;
  if (!IsValidPackageName(appId)) {
    Log::Warning("Refused to open a promoted app whose package name is not valid");
    return;
  }
  Os* os = world.GetService<Os>();
  if (!os) return;
  // Platforms that cannot launch another app (desktop, browser) answer false: the store page.
  if (os->LaunchApp(appId)) return;
  os->OpenUrl(StoreLink(appId));
}

SceneNode* CrossAdController::AddCard(SceneNode* content, const std::string& templatePath) {
  if (!content) return nullptr;
  SceneNode* node = InstantiateTemplate(GetWorld(), templatePath);
  if (!node) return nullptr;
  node->SetParent(content, false);
  node->SetLocalScale({1, 1, 1});
  return node;
}

// The package name is copied into the listener, but `tapped` is held by reference, so the signal
// must live as long as the listener. Callers pass a signal that is their own member.
void CrossAdController::OpenAppOnClick(Button* button, const std::string& package, Signal<std::string>& tapped) {
  if (!button) return;
  button->OnClick.AddListener(
      [this, package, &tapped] {
        OpenOtherApp(package);
        tapped.Invoke(package);
      },
      this);
}

void CrossAdController::DownloadImage(Image* image, const std::string& mediaUrl, bool isCache) {
  DownloadImage(GetWorld(), image, mediaUrl, isCache);
}

void CrossAdController::DownloadImage(World& world, Image* image, const std::string& mediaUrl, bool isCache) {
  ImageFetcher* fetcher = world.GetService<ImageFetcher>();
  if (!fetcher || mediaUrl.empty()) return;
  // The image may be destroyed before the picture arrives, so the callback holds a Ref and tests
  // it. A null picture leaves the image as it was.
  Ref<Image> target(image);
  World* w = &world;
  fetcher->Fetch(mediaUrl, isCache, [target, w](std::shared_ptr<const Texture> picture) {
    Image* img = target.Get();
    if (!img || !picture) return;
    // Read before the alpha is set to 0, because it is where the fade ends: an image at 0.8 goes
    // from 0 back to 0.8, not to 1.
    const float alpha = img->Color.a;
    img->SetTexture(std::move(picture));
    img->SetAlpha(0);
    Ref<Image> fade(img);
    w->Tweens()
        .To([fade] { return fade ? fade->Color.a : 0.0f; }, [fade](float a) { if (Image* i = fade.Get()) i->SetAlpha(a); },
            alpha, FadeInSeconds)
        .SetEase(Ease::Linear)
        .SetTarget(img);
  });
}

void CrossAdController::PreDownloadImage(const std::string& mediaUrl, bool isCache) {
  if (ImageFetcher* fetcher = GetWorld().GetService<ImageFetcher>())
    if (!mediaUrl.empty()) fetcher->Fetch(mediaUrl, isCache, nullptr);
}

}  // namespace crease
