/*
 * Runs the in-game interface: the opening, play, win and theme-win states, and the gem counter.
 * The SetUI methods switch buttons and panels for a state, while timed steps run as routines.
 * After a win, WinRoutine brings in the banner and buttons, GotoNextLevel goes through the
 * full-screen ad call, and LeaveLevelEnd pays the gems and loads the next level.
 * _isLeavingLevelEnd ties these together: it is set on leaving, checked after WinRoutine's waits,
 * and cleared by the next play or win state. The gem counter animates from _currentGem to the
 * saved balance.
 */
#include "ui/ui_game_controller.h"

#include <cmath>

#include "data/config_debug.h"
#include "data/config_game.h"
#include "data/saturating.h"
#include "data/const.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/game_info.h"
#include "data/theme_manager.h"
#include "data/application_root.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/text.h"
#include "puzzle/my_func.h"
#include "services/cross_video_ad_controller.h"
#include "ui/button_claim_more.h"
#include "ui/button_theme.h"
#include "ui/level_complete.h"
#include "ui/popup_add_gem.h"
#include "ui/popup_controller.h"
#include "ui/popup_debug.h"
#include "ui/popup_gdpr.h"
#include "ui/popup_loading.h"
#include "ui/popup_setting.h"
#include "ui/popup_update_new_version.h"
#include "ui/process_theme.h"
#include "ui/theme_unlocked.h"
#include "ui/ui_links.h"
#include "ui/ui_tweens.h"
#include "platform/math/portable_math.h"

namespace crease {

namespace {

DataManager& Data() { return DataManager::Instance(); }

// The gem icon's fade-in: it flickers on the way up and ends fully opaque.
float FlashIn(float t) {
  if (t >= 1) return 1;
  // A sine wave of two full turns is added to the straight rise and shrinks as t nears 1. At t =
  // 0.125 the result is about 0.43, at 0.375 it falls back to about 0.16, and at 0.625 it is about
  // 0.76.
  const float a = t + 0.35f * Math::Sin(4 * 3.14159265f * t) * (1 - t);
  return a < 0 ? 0 : (a > 1 ? 1 : a);
}

}  // namespace

void UIGameController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, BtnSetting, BtnNext, BtnNextPermanent, BtnClaimMore, BtnTheme, GemClaimMoreText,
                LevelTitle, BoxGemWin, BoxGemWinText, PanelBannerAd, LevelCompleteEff, TapToFold,
                ProcessTheme, BtnLoseIt, BtnKeepIt, IconThemeObj, IconTheme, ThemeUnlockedEff,
                BgBlur, CrossVideoAd, BtnGemBox, GemText, IconGemInBoxWin, IconGemInBoxGetGem,
                BtnReplay, BtnDebug);
}

// An unset reference is skipped, so a state can switch elements that a layout does not have.
void UIGameController::SetActive(const Ref<SceneNode>& node, bool on) {
  if (SceneNode* n = node.Get()) n->SetActive(on);
}

// Switches the node that carries the component, not the component itself.
template <class T>
void UIGameController::SetActive(const Ref<T>& component, bool on) {
  if (T* c = component.Get()) c->Node()->SetActive(on);
}

// --- lifecycle -------------------------------------------------------------------------------

void UIGameController::OnCreate() {
  BaseController::OnCreate();
  ApplicationRoot* root = GetMainController();
  if (root) root->UIGame = this;
  // The level at creation is the base for counting how far the player has come since;
  // SetUIOnPlaying uses it to hold back the cross-promotion video.
  _levelWhenStart = Data().UserData.CurrentLevel();
  if (root)
    if (ThemeManager* themes = root->ThemeManager.Get()) themes->UpdateThemeDataFromRemoteConfig();
}

void UIGameController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  // The interface outlives a level load, so its fields and visible state carry over; each SetUI
  // method must therefore reset what the last level left behind.
  GetWorld().KeepAcrossLoads(Node());

  // Passes this as the listener's owner and skips buttons that are not set.
  auto bind = [this](const Ref<Button>& button, std::function<void()> fn) {
    if (Button* b = button.Get()) b->OnClick.AddListener(std::move(fn), this);
  };
  bind(BtnSetting, [this] {
    if (ApplicationRoot* root = GetMainController())
      if (PopupController* popups = root->Popup.Get())
        if (auto* popup = popups->PopupSetting.Get()) popup->Show();
  });
  bind(BtnNext, [this] { GotoNextLevel(ConfigGame::GemWinLevel); });
  bind(BtnNextPermanent, [this] { GotoNextLevel(ConfigGame::GemWinLevel); });
  bind(BtnGemBox, [this] {
    if (ApplicationRoot* root = GetMainController())
      if (PopupController* popups = root->Popup.Get())
        if (auto* popup = popups->PopupAddGem.Get()) popup->Show();
  });
  bind(BtnReplay, [this] { UiLinks::Replay(GetWorld()); });
  bind(BtnDebug, [this] {
    if (ApplicationRoot* root = GetMainController())
      if (PopupController* popups = root->Popup.Get())
        if (auto* popup = popups->PopupDebug.Get()) popup->Show();
  });
  bind(BtnKeepIt, [this] {
    // The reward callback can come much later, so it holds a Ref and checks it before keeping the
    // theme.
    Ref<UIGameController> self(this);
    UiLinks::ShowRewardAds(GetWorld(), [self] {
      if (self) self->KeepTheme();
    });
  });
  bind(BtnLoseIt, [this] { UiLinks::LoadNextLevel(GetWorld()); });

  if (Text* claim = GemClaimMoreText.Get())
    claim->Content = std::to_string(ButtonClaimMore::MultipliedGems());
  UpdateGemText();
  StartRoutine(OpeningRoutine());

  if (ApplicationRoot* root = GetMainController())
    if (PopupController* popups = root->Popup.Get()) {
      // Must come before the update popup is shown, or it would be closed again at once. The
      // consent popup is not affected, since OpeningRoutine shows it only after its waits.
      popups->HideAll();
      if (ConfigGame::LastestVersionCode > CONST::VERSION_CODE)
        if (PopupUpdateNewVersion* update = popups->PopupUpdateNewVersion.Get()) update->Show();
    }
  if (ConfigDebug::DisableAllDebugForBuild) {
    SetActive(BtnDebug, false);
    SetActive(BtnReplay, false);
  }

  CrossVideoAdController* card = CrossVideoAd.Get();
  // The flag is read here once for the listeners: if it is off on this frame, the click and show
  // events are not hooked up later.
  if (!ConfigGame::EnableCrossAdVideo || !card) {
    if (card) card->Hide();
    return;
  }
  card->Hide();
  if (!ConfigGame::CrossAdVideoRateProduct.empty()) card->SetRateDefault(ConfigGame::CrossAdVideoRateProduct);
  card->ClickActionCallback.AddListener([this](std::string id) { UiLinks::LogCrossAdVideoClick(GetWorld(), id); },
                                        this);
  card->ShowActionCallback.AddListener([this](std::string id) { UiLinks::LogCrossAdVideoShow(GetWorld(), id); },
                                       this);
}

void UIGameController::OnFrame() {
  // Asks every frame until the ads service is ready, then starts loading reward and full-screen
  // ads once.
  if (!_isLoadRewardFirstTime && UiLinks::AdsInitialized(GetWorld())) {
    UiLinks::InitRewardAndInterAds(GetWorld());
    _isLoadRewardFirstTime = true;
  }
  FitBannerBackdrop();
}

void UIGameController::FitBannerBackdrop() {
  // The backdrop fills the strip the interface keeps free for the banner, and the bottom
  // inset below it (a home bar), so no sliver of the level shows between banner and edge.
  SceneNode* panel = PanelBannerAd.Get();
  RectTransform* rect = panel ? RectTransform::Of(panel) : nullptr;
  if (!rect) return;
  const SafeArea* safe = Node()->GetComponentInChildren<SafeArea>(true);
  Canvas* canvas = panel->GetComponentInParent<Canvas>(true);
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  const float inset = std::max(0.0f, GetWorld().GetInput().SafeAreaInsets().w);
  // ExtraBottom is in canvas units but the inset is in pixels, so only the inset is divided by the
  // scale. With ExtraBottom 150, an inset of 68 and a scale of 2, the height is 150 + 34 = 184.
  const float height = (safe ? safe->ExtraBottom : rect->SizeDelta.y) + inset / (scale > 0 ? scale : 1.0f);
  // Writes only on a real difference, so an unchanged layout is not touched every frame.
  if (rect->SizeDelta.y != height) rect->SizeDelta = Vec2(rect->SizeDelta.x, height);
}

Routine UIGameController::BannerRoutine() {
  co_await WaitEndOfFrame();
  UiLinks::LoadBannerBotWhenLoadSceneGameDone(GetWorld());
}

Routine UIGameController::OpeningRoutine() {
  StartRoutine(BannerRoutine());
  co_await WaitEndOfFrame();
  // Both buttons are hidden first so that they can pop in half a second later; the gem box comes
  // back only when money is enabled.
  SetActive(BtnSetting, false);
  SetActive(BtnGemBox, false);
  co_await WaitSeconds(0.5);
  if (Button* setting = BtnSetting.Get()) UiTweens::PopIn(Tweens(), setting->Node(), Ease::OutBounce);
  if (ConfigGame::EnableMoneyInGame) {
    if (Button* box = BtnGemBox.Get()) UiTweens::PopIn(Tweens(), box->Node(), Ease::OutBounce);
  } else {
    SetActive(BtnGemBox, false);
  }
  if (ConfigGame::EnableGDPR && !Data().UserData.IsAcceptGDPR())
    if (ApplicationRoot* root = GetMainController())
      if (PopupController* popups = root->Popup.Get())
        if (PopupGDPR* gdpr = popups->PopupGDPR.Get()) gdpr->Show();
}

Routine UIGameController::WaitUntilTime(double start, double seconds) {
  // Waits against the routine's start rather than chaining relative waits, so that frame
  // rounding does not add up over the steps.
  World* world = &GetWorld();
  // The small tolerance keeps a rounding error in the sum from costing one more frame. With a
  // start at 10, a step due at 1.5 may run at 11.52, yet the step due at 2.0 is still aimed at
  // 12.0.
  co_await WaitUntil([world, start, seconds] { return world->Time() + 1e-6 >= start + seconds; });
}

// --- states -------------------------------------------------------------------------------------

void UIGameController::SetUIOnPlaying() {
  _isLeavingLevelEnd = false;
  if (CrossVideoAdController* card = CrossVideoAd.Get(); card && ConfigGame::EnableCrossAdVideo) {
    card->Hide();
    const int level = UiLinks::CurrentLevelIndex(GetWorld());
    // Two conditions must hold: the tutorial levels are passed, and enough levels were gained
    // since this controller was created. Starting at 10 with a required gain of 3, the first load
    // comes at level 13.
    if (level >= ConfigGame::LevelForTutorial &&
        level - _levelWhenStart >= ConfigGame::NumberLevelForStartShowCrossAdVideo)
      card->InitAds();
  }
  ShowTutorialTap();
  if (ButtonTheme* theme = BtnTheme.Get()) theme->Show();
  if (ButtonClaimMore* claim = BtnClaimMore.Get()) claim->Hide();
  SetActive(BtnNext, false);
  SetActive(BtnNextPermanent, false);
  SetActive(BtnReplay, false);
  SetActive(BoxGemWin, false);
  SetActive(BtnKeepIt, false);
  SetActive(BtnLoseIt, false);
  SetActive(IconThemeObj, false);
  SetActive(ProcessTheme, false);
  SetActive(ThemeUnlockedEff, false);
  SetActive(BgBlur, false);
  const int level = Data().UserData.CurrentLevel();
  // Has to follow ShowTutorialTap, which switches the hint on. Levels count from 0, so this hides
  // it from the level titled 215 onwards.
  if (level + 1 >= 215) SetActive(TapToFold, false);
  // Index 213 is the level titled 214, so the first picture is requested one level before the hint
  // disappears.
  if (level == 213 && ConfigGame::EnableCrossAdSnap && !ConfigGame::ListItemCrossAdSnap.empty()) {
    Log::Info("Preload First Snap Ad");
    if (ApplicationRoot* root = GetMainController())
      root->PreDownloadImage(ConfigGame::ListItemCrossAdSnap.front().icon_url, true);
  }
}

void UIGameController::SetUIOnThemeProgressPlaying() {
  _isLeavingLevelEnd = false;
  if (CrossVideoAdController* card = CrossVideoAd.Get(); card && ConfigGame::EnableCrossAdVideo) card->Hide();
  if (Text* title = LevelTitle.Get()) title->Content = "UNLOCK THEME";
  ShowTutorialTap();
  if (ButtonTheme* theme = BtnTheme.Get()) theme->Hide();
  if (ButtonClaimMore* claim = BtnClaimMore.Get()) claim->Hide();
  SetActive(BtnNext, false);
  SetActive(BtnNextPermanent, false);
  SetActive(BtnReplay, false);
  SetActive(BoxGemWin, false);
  SetActive(BgBlur, false);
  if (::crease::ProcessTheme* dots = ProcessTheme.Get()) {
    dots->Node()->SetActive(true);
    // The dots take the number straight from the save: 0 lights neither of the last two, 1 lights
    // the second and 2 lights both.
    dots->SetDot(Data().SaveGameData.ThemeProgressCurrentNumLevel);
  }
}

void UIGameController::SetLevelTitle(int levelVal) {
  // Widened to 64 bits before adding 1, so the largest int cannot overflow.
  if (Text* title = LevelTitle.Get()) title->Content = "LEVEL " + std::to_string(int64_t{levelVal} + 1);
}

void UIGameController::ShowTutorialTap() {
  SceneNode* hint = TapToFold.Get();
  if (!hint) return;
  hint->SetActive(true);
  if (CanvasGroup* group = hint->GetComponent<CanvasGroup>()) {
    // Also cancels the tween FirstTapToFoldDone may have running, whose completion would switch
    // the hint off just after it was shown.
    Tweens().Kill(group);
    group->Alpha = 0.2f;
    UiTweens::FadeGroup(Tweens(), group, 1, 0.2f);
  }
}

void UIGameController::FirstTapToFoldDone() {
  if (ButtonTheme* theme = BtnTheme.Get()) theme->Hide();
  SceneNode* hint = TapToFold.Get();
  if (!hint) return;
  Ref<SceneNode> ref(hint);
  // Shared by both branches: run when the tween completes, or at once when the hint has no
  // CanvasGroup to animate.
  auto off = [ref] {
    if (ref) ref->SetActive(false);
  };
  if (CanvasGroup* group = hint->GetComponent<CanvasGroup>()) {
    Tweens().Kill(group);
    UiTweens::FadeGroup(Tweens(), group, 1, 0.2f).OnComplete(off);
  } else {
    off();
  }
}

void UIGameController::SetUIOnWin() {
  _isLeavingLevelEnd = false;
  SetActive(BoxGemWin, true);
  if (Text* box = BoxGemWinText.Get()) box->Content = " +" + std::to_string(ConfigGame::GemWinLevel);
  // Two win routines running together would show the banner and buttons twice.
  StopRoutine(_winRoutine);
  _winRoutine = StartRoutine(WinRoutine());
  UiLinks::SetResetWaitShowReward(GetWorld());
  UiLinks::LogEvent(GetWorld(), "gameplay_next", "level_name", Data().UserData.CurrentLevel() + 1);
  SetActive(BtnReplay, !ConfigDebug::DisableAllDebugForBuild);
  if (CrossVideoAdController* card = CrossVideoAd.Get(); card && ConfigGame::EnableCrossAdVideo) card->Show();
}

Routine UIGameController::WinRoutine() {
  // All steps are timed from this moment: the banner at 1.0 s, the permanent next button and the
  // claim button at 1.5 s, and the ordinary next button at 3.0 s, or 3.5 s when the claim button
  // is shown. With automatic advance on, the routine leaves at 2.0 s and shows no buttons.
  const double start = GetWorld().Time();
  co_await WaitUntilTime(start, 1.0);
  if (_isLeavingLevelEnd) co_return;
  // Cleared here rather than at the win itself, so a SetNoNeedShowNoThank call in the first second
  // has no lasting effect.
  _isNoNeedShowNoThank = false;
  if (LevelComplete* banner = LevelCompleteEff.Get()) banner->Show(UiLinks::CurrentLevelIndex(GetWorld()));
  co_await WaitUntilTime(start, 1.5);
  // The player can leave during a wait; without the check after it, buttons would pop in over a
  // level that is already closing.
  if (_isLeavingLevelEnd) co_return;
  if (ConfigGame::IsAutoGotoNextLevel) {
    co_await WaitUntilTime(start, 2.0);
    if (!_isLeavingLevelEnd) GotoNextLevel(ConfigGame::GemWinLevel);
    co_return;
  }
  if (ConfigGame::IsNoThanksPermanentShow && !_isNoNeedShowNoThank)
    if (Button* next = BtnNextPermanent.Get()) UiTweens::PopIn(Tweens(), next->Node(), Ease::OutBounce);
  double nextAt = 3.0;
  if (ConfigGame::EnableMoneyInGame &&
      UiLinks::CurrentLevelIndex(GetWorld()) + 1 >= ConfigGame::LevelStartShowButtonClaim) {
    if (ButtonClaimMore* claim = BtnClaimMore.Get()) claim->Show();
    // Gives the claim button two seconds alone before the plain next button appears.
    nextAt = 3.5;
  }
  co_await WaitUntilTime(start, nextAt);
  if (_isLeavingLevelEnd) co_return;
  if (!ConfigGame::IsNoThanksPermanentShow && !_isNoNeedShowNoThank)
    if (Button* next = BtnNext.Get()) UiTweens::PopIn(Tweens(), next->Node(), Ease::Linear);
}

void UIGameController::SetNoNeedShowNoThank() {
  SetActive(BtnNext, false);
  SetActive(BtnNextPermanent, false);
  // Hiding the buttons is not enough while WinRoutine still runs: the flag stops it from popping
  // them in later.
  _isNoNeedShowNoThank = true;
}

void UIGameController::GotoNextLevel(int money) {
  // Lets only the first request through, so a double tap, or a tap just before the automatic
  // advance, cannot pay the gems and load the next level twice.
  if (_isLeavingLevelEnd) return;
  _isLeavingLevelEnd = true;
  Ref<UIGameController> self(this);
  UiLinks::ShowFullAdsWithMinDelay(GetWorld(), [self, money] {
    // The leaving steps start only when the ad call reports back, and only if this controller
    // still exists.
    if (self) self->StartRoutine(self->LeaveLevelEnd(money));
  });
}

Routine UIGameController::LeaveLevelEnd(int money) {
  SetActive(BtnNext, false);
  if (ButtonClaimMore* claim = BtnClaimMore.Get()) claim->Hide();
  // The gems take longer to land than the half-second wait below. They can fly on through the load
  // because their icons are children of this kept node.
  if (ConfigGame::EnableMoneyInGame) ClaimMoneyWinEff(money);
  UiLinks::HideAllGame(GetWorld());
  if (LevelComplete* banner = LevelCompleteEff.Get()) banner->Hide();
  co_await WaitSeconds(0.5);
  UiLinks::LoadNextLevel(GetWorld());
  UiLinks::LogEconomyEarn(GetWorld(), "WinLevel", "Gem", ConfigGame::GemWinLevel);
}

void UIGameController::SetUIOnWinThemeProgress() {
  if (Text* title = LevelTitle.Get()) title->Content = "UNLOCK THEME";
  if (ButtonTheme* theme = BtnTheme.Get()) theme->Hide();
  StartRoutine(ThemeUnlockedRoutine());
}

Routine UIGameController::ThemeUnlockedRoutine() {
  // Gives the win 1.2 seconds on screen before the blur, the two choices and the theme's icon
  // cover it.
  co_await WaitSeconds(1.2);
  UiLinks::PlayOneShot(GetWorld(), DATA_RESOURCES::AUDIO::WIN_THEME, 1);
  UiLinks::SetHideWinImage(GetWorld());
  SetActive(BgBlur, true);
  if (Button* keep = BtnKeepIt.Get()) UiTweens::PopIn(Tweens(), keep->Node(), Ease::OutBounce);
  if (Button* lose = BtnLoseIt.Get()) UiTweens::PopIn(Tweens(), lose->Node(), Ease::Linear);
  if (ThemeUnlocked* banner = ThemeUnlockedEff.Get()) banner->Show();
  if (SceneNode* icon = IconThemeObj.Get()) {
    UiTweens::PopIn(Tweens(), icon, Ease::OutBounce);
    ApplicationRoot* root = GetMainController();
    ThemeManager* themes = root ? root->ThemeManager.Get() : nullptr;
    if (Image* image = IconTheme.Get(); image && themes)
      if (const ThemeAssetEntity::Param* asset = themes->GetAssetThemeByThemeId(GameInfo::CurrentThemeProcessIdForGot))
        image->SetSprite(asset->Icon);
  }
}

void UIGameController::KeepTheme() {
  const int themeId = GameInfo::CurrentThemeProcessIdForGot;
  if (ApplicationRoot* root = GetMainController())
    if (ThemeManager* themes = root->ThemeManager.Get()) {
      // The theme is marked as owned and chosen before the save and the load, so the next level
      // starts with both already recorded. Without a root or theme manager the game still moves
      // on.
      themes->SetThemeIsGot(themeId);
      themes->SetUseThemeNextAndSave(themeId);
    }
  Data().SaveGame();
  UiLinks::LoadNextLevel(GetWorld());
}

void UIGameController::StartLoadingWatchRewardAd() {
  if (ApplicationRoot* root = GetMainController())
    if (PopupController* popups = root->Popup.Get())
      if (PopupLoading* loading = popups->PopupLoading.Get()) loading->Show();
}

void UIGameController::StopLoadingWatchRewardAd() {
  if (ApplicationRoot* root = GetMainController())
    if (PopupController* popups = root->Popup.Get())
      if (PopupLoading* loading = popups->PopupLoading.Get()) loading->Hide();
}

void UIGameController::SetSizeBannerAd(float height) {
  SceneNode* panel = PanelBannerAd.Get();
  if (!panel) return;
  panel->SetActive(true);
  RectTransform* rect = RectTransform::Of(panel);
  if (!rect) return;
  Canvas* canvas = panel->GetComponentInParent<Canvas>(true);
  const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  const float safeBottom = GetWorld().GetInput().SafeAreaInsets().w;
  // Both the inset and the banner height are pixels, so their sum is converted to canvas units
  // before 10 units are added: (68 + 100) / 2 + 10 = 94.
  rect->SizeDelta = Vec2(0, (safeBottom + height) / (scale > 0 ? scale : 1.0f) + 10);
}

// --- gem counter and flying gems -------------------------------------------------------------

void UIGameController::UpdateGemText() {
  _currentGem = Data().UserData.Gem();
  if (Text* text = GemText.Get()) text->Content = MyFunc::FormatMoney(_currentGem);
  // A count still running would go on writing its own numbers over the exact balance just set.
  if (_sq.IsActive()) _sq.Kill(false);
}

void UIGameController::UpdateGemTween(int /*val*/, float delay) {
  // The target is the stored balance, not the amount passed in, so gems must be credited before
  // this call.
  const int balance = Data().UserData.Gem();
  TweenNumber(_currentGem, balance, GemText.Get(), delay);
  // Set at once, not when the count ends, so a second call in the meantime starts from this
  // balance.
  _currentGem = balance;
}

void UIGameController::TweenNumber(int from, int to, Text* text, float delay) {
  if (_sq.IsActive()) _sq.Kill(false);
  Ref<Text> label(text);
  Sequence seq = Tweens().NewSequence();
  TweenHandle count = Tweens().Float(static_cast<float>(from), static_cast<float>(to), 1.0f, [label](float v) {
    // A float count near the integer limit rounds past it; the label stops at the limit.
    if (label) label->Content = MyFunc::FormatMoney(Saturating::Clamp(std::llround(v)));
  });
  // The count waits one second after the given delay and then runs for one second. With no delay
  // it covers 1.0 to 2.0 s, while the gem icons land between 1.3 and 1.6 s.
  count.SetDelay(delay + 1.0f);
  seq.Append(count);
  Ref<UIGameController> self(this);
  seq.Handle().SetTarget(this).OnComplete([self] {
    // Ends on the exact balance: a float cannot hold every whole number above 16,777,216, so the
    // last counted value may be slightly off.
    if (self) self->UpdateGemText();
  });
  _sq = seq.Handle();
}

void UIGameController::ClaimMoneyWinEff(int money) {
  SetActive(BoxGemWin, false);
  SceneNode* from = IconGemInBoxWin.Get();
  // Without the icon the gems start around the screen's origin.
  EffCoinFlying(money, from ? from->Position() : Vec3(0), false);
}

int UIGameController::CoinIconCount(int val) {
  if (val <= 0) return 0;
  // Picks how many gems one icon stands for, in rising steps, so that at most 21 icons fly. For 30
  // gems a is 5, giving 6 icons; for 250 it is 20, giving 12 plus one for the remaining 10; for
  // 2000 it becomes 100, giving 20.
  int a = val < 105 ? 5 : 10;
  if (val / a > 20) a = 20;
  if (val / a > 20) a = 50;
  if (val / a > 20) a = val / 20;
  return val / a + (val - a * (val / a) > 0 ? 1 : 0);
}

void UIGameController::EffCoinFlying(int val, Vec3 posStart, bool isAddGemSilent) {
  if (!isAddGemSilent) {
    // The balance is credited first because the counter reads it. With isAddGemSilent true, only
    // the icons fly, and balance and counter are left alone.
    if (ApplicationRoot* root = GetMainController()) root->AddGemSilent(val);
    UpdateGemTween(val, 0);
  }
  const int count = CoinIconCount(val);
  for (int i = 0; i < count; ++i) CoinFly(posStart);
}

void UIGameController::CoinFly(Vec3 posStart) {
  SceneNode* icon = nullptr;
  bool isNew = false;
  for (const Ref<SceneNode>& pooled : _listCoinFly)
    if (SceneNode* n = pooled.Get(); n && !n->ActiveSelf()) {
      icon = n;
      break;
    }
  // Reached when every pooled icon is in the air. The new icon joins the pool only after landing,
  // so icons in the same burst cannot pick it up.
  if (!icon) {
    icon = InstantiateTemplate(GetWorld(), DATA_RESOURCES::TEMPLATE::ICON_GEM);
    if (!icon) return;
    icon->SetParent(Node(), false);
    isNew = true;
  }
  icon->SetActive(true);
  icon->SetLocalScale(Vec3(1));
  Tweens().Kill(icon);

  World& world = GetWorld();
  const Input& input = world.GetInput();
  const float vx = world.Rand().Range(-0.1f, 0.15f);
  const float vy = world.Rand().Range(-0.05f, 0.12f);
  // Scatters the icons around the start by a share of the screen: on a width of 1000 pixels,
  // between 100 to the left and 150 to the right.
  icon->SetPosition(posStart + Vec3(vx * static_cast<float>(input.ScreenWidth()),
                                    vy * static_cast<float>(input.ScreenHeight()), 0));

  if (Image* image = icon->GetComponent<Image>()) {
    // The fade is targeted at the image, so the kill on the node above does not reach it.
    Tweens().Kill(image);
    image->Color = Color(1, 1, 1, 0);
    Ref<Image> ref(image);
    Tweens()
        .Float(0, 1, 0.4f,
               [ref](float t) {
                 if (ref) ref->Color.a = FlashIn(t);
               })
        .SetEase(Ease::Linear)
        .SetTarget(image);
  }

  SceneNode* land = IconGemInBoxGetGem.Get();
  // The landing point is read once at launch; without a landing icon the gem stays where it is
  // until it is switched off.
  const Vec3 target = land ? land->Position() : icon->Position();
  // The shortest delay is longer than the 0.4 s fade-in, so an icon is fully visible before it
  // moves.
  const float delay = world.Rand().Range(0.5f, 0.8f);
  Ref<SceneNode> iconRef(icon);
  Ref<UIGameController> self(this);
  Tweens()
      .Move(icon, target, 0.8f)
      .SetEase(Ease::InBack)
      .SetDelay(delay)
      .SetTarget(icon)
      .OnComplete([iconRef, self, isNew] {
        SceneNode* n = iconRef.Get();
        if (!n) return;
        // Switching the icon off is what returns it to the pool, since the search above takes
        // inactive ones.
        n->SetActive(false);
        if (!isNew) return;
        // A new icon is kept while the pool has room and destroyed otherwise, or when the
        // controller is gone.
        if (self && static_cast<int>(self->_listCoinFly.size()) < self->_amountCoinPool)
          self->_listCoinFly.push_back(iconRef);
        else
          n->GetWorld().Destroy(n);
      });
}

}  // namespace crease
