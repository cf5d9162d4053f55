#pragma once
// One theme of the shop: locked (reached at a later level), unlocked (buy it, or watch an ad
// when gems are short) or got (tap to use it). The tile shows the theme's picture (dimmed
// under the lock while locked), its name, and its state in words or figures: in use, owned,
// the price in gems, free for an ad, or the level that reaches it.
#include <string>

#include "data/theme_entity.h"
#include "data/base_controller.h"

namespace crease {

class Button;
class Image;
class Text;

class ItemTheme : public BaseController {
  CREASE_COMPONENT(ItemTheme)
 public:
  Ref<Image> ThemeIcon;
  Ref<Image> Icon;
  Ref<SceneNode> LockObj;
  Ref<SceneNode> NotifyObj;
  Ref<SceneNode> SelectedObj;
  Ref<SceneNode> ActionObj;
  Ref<SceneNode> WatchAdObj;
  Ref<SceneNode> BuyObj;
  Ref<Text> MoneyText;
  /// Screen content of the tile: the theme's name, the state in words ("IN USE", "OWNED",
  /// "LEVEL 6"; hidden while the buy or watch action shows), and the picture drawn dimmed
  /// under the lock mark while the theme is locked. Each may be absent.
  Ref<Text> NameText;
  Ref<Text> StateText;
  Ref<Image> Preview;

  void Reflect(Reflector& r) override;

  void Init(const ThemeEntity::Param& info, int stat);
  /// Shows the item for its stat, the player's gems and the theme in use.
  void UpdateItem();
  void HandleOnClick();
  void BuyTheme();
  void WatchAdToUnlockTheme();
  /// Marks the theme got, persists it and refreshes the item.
  void UpdateStatIsGot();

  int ThemeId() const { return _themeId; }
  int ThemeStat() const { return _themeStat; }
  int Price() const { return _price; }

 protected:
  void OnFirstFrame() override;

 private:
  void UseThemeAndClose();
  void ShowState();

  Ref<::crease::Button> _button;
  int _themeId = 0;
  int _themeStat = 0;
  int _price = 0;
  std::string _icon;
  int _levelToUnlock = 0;
};

}  // namespace crease
