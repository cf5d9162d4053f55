#pragma once
// The promotion video card of the win screen: draws one product by weight, prepares its clip
// and shows it with a punch; a tap on the card or its play button opens the product.
#include <optional>
#include <string>
#include <vector>

#include "services/cross_ad_controller.h"
#include "services/product_video_ad.h"

namespace crease {

class VideoPlayer;
class Image;
class Button;
class Text;

class CrossVideoAdController : public CrossAdController {
  CREASE_COMPONENT(CrossVideoAdController)
 public:
  Ref<SceneNode> MainObj;
  Ref<VideoPlayer> VideoAdPlayer;
  Ref<Image> VideoTexture;
  Ref<Button> BtnPlay;
  bool IsLoop = true;
  std::vector<ProductVideoAd> ListProductVideoAds;
  Signal<std::string> ClickActionCallback;
  Signal<std::string> ShowActionCallback;
  /// Weights by position overriding the products' own (remote); empty: their own Rate.
  std::vector<int> ListProductRate;

  void Reflect(Reflector& r) override;
  /// Chooses a product and prepares its video.
  void InitAds();
  /// The weighted choice: none for an empty list, the only product of a one-product list,
  /// else a draw from 0 to 100 walked against the running sum of weights (disabled products
  /// add their weight too), falling back to the first product.
  std::optional<ProductVideoAd> LoadAd();
  void SetRateDefault(std::vector<int> list) { ListProductRate = std::move(list); }
  void Show();
  void Hide();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  void OnClickAction();
  Ref<Button> _buttonPanel;
  Ref<Text> _textBtnPlay;
  std::optional<ProductVideoAd> _productVideoAd;
};

}  // namespace crease
