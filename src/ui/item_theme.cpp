/*
 * Draws one theme tile and acts on a tap according to _themeStat: got, unlocked or locked. Init
 * copies the theme's data into fields and ends in UpdateItem, which redraws from those fields and
 * the saved data. Tapping an owned theme applies it and closes the shop. Tapping an unlocked one
 * spends gems or, when they are short, asks for a rewarded ad; both routes mark the theme as got
 * before applying it. A locked tile only raises an alert.
 */
#include "ui/item_theme.h"

#include <algorithm>

#include "data/config_debug.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/theme_manager.h"
#include "data/application_root.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/popup_alert.h"
#include "ui/popup_controller.h"
#include "ui/popup_theme.h"
#include "ui/ui_links.h"

namespace crease {

namespace {
void SetActive(const Ref<SceneNode>& node, bool on) {
  if (SceneNode* n = node.Get()) n->SetActive(on);
}
// Dark enough on the tiles' white and grey bands to read at 4.5:1.
// A theme's name stays on its one line: a long name is set smaller, down to this size.
constexpr float kSmallestName = 30;

void FitOnOneLine(Text& text) {
  // Wrapping goes off before the measurement, so the preferred width is that of a single line.
  text.WordWrap = false;
  const RectTransform* rect = RectTransform::Of(text.Node());
  const float room = rect ? rect->Size().x : 0;
  const float needed = text.PreferredSize().x;
  // At size 40 in a room of 200, a name needing 250 drops to 32; one needing 400 would drop to 20
  // and is held at 30. A missing or zero-width rectangle leaves the size alone.
  if (room > 0 && needed > room) text.FontSize = std::max(kSmallestName, text.FontSize * room / needed);
}

constexpr Color kStateInk{0x37 / 255.f, 0x41 / 255.f, 0x51 / 255.f, 1};    // #374151
constexpr Color kStateInUse{0x04 / 255.f, 0x78 / 255.f, 0x57 / 255.f, 1};  // #047857
}  // namespace

void ItemTheme::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ThemeIcon, Icon, LockObj, NotifyObj, SelectedObj, ActionObj, WatchAdObj, BuyObj,
                MoneyText, NameText, StateText, Preview);
}

void ItemTheme::OnFirstFrame() {
  BaseController::OnFirstFrame();
  _button = Node()->GetComponent<Button>();
  if (Button* button = _button.Get()) button->OnClick.AddListener([this] { HandleOnClick(); }, this);
}

void ItemTheme::Init(const ThemeEntity::Param& info, int stat) {
  Log::Info("Item Theme Init: " + std::to_string(info.ThemeId) + " " + std::to_string(stat));
  ApplicationRoot* root = GetMainController();
  ThemeManager* themes = root ? root->ThemeManager.Get() : nullptr;
  if (themes)
    if (const ThemeAssetEntity::Param* asset = themes->GetAssetThemeByThemeId(info.ThemeId)) {
      _icon = asset->Icon;
      if (Text* name = NameText.Get()) {
        name->Content = asset->ThemeName;
        FitOnOneLine(*name);
      }
    }
  if (Image* frame = ThemeIcon.Get()) frame->SetSprite(_icon);
  _themeId = info.ThemeId;
  _price = info.Price;
  _themeStat = stat;
  _levelToUnlock = info.LevelId;
  // Overrides this tile's copy of the state only, without telling the theme manager, and has to
  // come before UpdateItem to be drawn.
  if (!ConfigDebug::DisableAllDebugForBuild && ConfigDebug::UnlockAllTheme) _themeStat = ThemeManager::StatGot;
  UpdateItem();
}

void ItemTheme::UpdateItem() {
  const bool inUse = _themeId == DataManager::Instance().SaveGameData.CurrentThemeId;
  SetActive(SelectedObj, inUse);
  ShowState();
  Image* frame = ThemeIcon.Get();
  auto showIcon = [this](bool on) {
    if (Image* icon = Icon.Get()) {
      icon->Node()->SetActive(on);
      if (on) icon->SetSprite(_icon);
    }
  };
  switch (_themeStat) {
    case ThemeManager::StatGot:
      SetActive(LockObj, false);
      SetActive(ActionObj, false);
      SetActive(NotifyObj, false);
      if (frame) frame->SetSprite(DATA_RESOURCES::IMAGE::ITEM_THEME_USING);
      showIcon(true);
      break;
    case ThemeManager::StatUnlocked: {
      SetActive(LockObj, false);
      SetActive(ActionObj, true);
      SetActive(NotifyObj, true);
      if (frame) frame->SetSprite(DATA_RESOURCES::IMAGE::ITEM_THEME_UNLOCK);
      // Exactly one of the two actions shows: at a price of 500, a balance of 500 offers the
      // purchase and 499 the ad. HandleOnClick makes the same comparison, so a tap does what the
      // tile offers.
      const bool gemsShort = DataManager::Instance().UserData.Gem() < _price;
      SetActive(BuyObj, !gemsShort);
      SetActive(WatchAdObj, gemsShort);
      if (!gemsShort)
        if (Text* money = MoneyText.Get()) money->Content = std::to_string(_price);
      showIcon(true);
      break;
    }
    case ThemeManager::StatLocked:
      SetActive(LockObj, true);
      SetActive(ActionObj, false);
      SetActive(NotifyObj, false);
      if (frame) frame->SetSprite(DATA_RESOURCES::IMAGE::ITEM_THEME_LOCK);
      showIcon(false);
      break;
    // Another value leaves the lock, action and notify objects as they were.
    default: break;
  }
}

void ItemTheme::ShowState() {
  // The words under the name, for the states the buy and watch actions do not cover.
  const bool inUse = _themeId == DataManager::Instance().SaveGameData.CurrentThemeId;
  // Stays empty for an unlocked theme, which hides the text below.
  std::string words;
  Color colour = kStateInk;
  if (_themeStat == ThemeManager::StatGot) {
    words = inUse ? "IN USE" : "OWNED";
    if (inUse) colour = kStateInUse;
  } else if (_themeStat == ThemeManager::StatLocked) {
    words = "LEVEL " + std::to_string(_levelToUnlock);
  }
  if (Text* state = StateText.Get()) {
    state->Node()->SetActive(!words.empty());
    state->Content = words;
    state->Color = colour;
  }
  // The preview stands in for Icon, which UpdateItem hides on a locked tile, so the player can
  // still see what the level will bring.
  if (Image* preview = Preview.Get()) {
    const bool locked = _themeStat == ThemeManager::StatLocked;
    preview->Node()->SetActive(locked && !_icon.empty());
    if (locked && !_icon.empty()) preview->SetSprite(_icon);
  }
}

void ItemTheme::HandleOnClick() {
  Log::Info("handle On click Item Theme: " + std::to_string(_themeId) + " " + std::to_string(_themeStat));
  switch (_themeStat) {
    case ThemeManager::StatGot: UseThemeAndClose(); break;
    case ThemeManager::StatUnlocked:
      // The balance is read again at the tap because it may have changed since the tile was drawn.
      if (DataManager::Instance().UserData.Gem() < _price)
        WatchAdToUnlockTheme();
      else
        BuyTheme();
      break;
    case ThemeManager::StatLocked:
      if (ApplicationRoot* root = GetMainController())
        if (PopupController* popups = root->Popup.Get())
          if (PopupAlert* alert = popups->PopupAlert.Get())
            alert->Show("You need reach level " + std::to_string(_levelToUnlock) + " to unlock theme!");
      break;
    default: break;
  }
}

void ItemTheme::BuyTheme() {
  ApplicationRoot* root = GetMainController();
  // Payment comes first: when SpendGem refuses, the theme is neither marked as got nor applied.
  if (!root || !root->SpendGem(_price)) {
    Log::Info("Not Enough Money To Get Theme");
    return;
  }
  UpdateStatIsGot();
  UseThemeAndClose();
}

void ItemTheme::WatchAdToUnlockTheme() {
  // The reward can arrive after the tile is gone, in which case the callback returns without
  // unlocking anything.
  Ref<ItemTheme> self(this);
  UiLinks::ShowRewardAds(GetWorld(), [self] {
    if (!self) return;
    self->UpdateStatIsGot();
    self->UseThemeAndClose();
  });
}

void ItemTheme::UpdateStatIsGot() {
  // Set before UpdateItem, which picks the tile's look from this field; the theme manager is told
  // separately.
  _themeStat = ThemeManager::StatGot;
  if (ApplicationRoot* root = GetMainController())
    if (ThemeManager* themes = root->ThemeManager.Get()) themes->SetThemeIsGot(_themeId);
  UpdateItem();
}

void ItemTheme::UseThemeAndClose() {
  ApplicationRoot* root = GetMainController();
  if (!root) return;
  if (ThemeManager* themes = root->ThemeManager.Get()) themes->UseTheme(_themeId);
  // The shop is hidden after the theme is applied, and also when no theme manager is present.
  if (PopupController* popups = root->Popup.Get())
    if (PopupTheme* shop = popups->PopupTheme.Get()) shop->Hide();
}

}  // namespace crease
