#pragma once
// The overlay over every level scene: title, gem counter, settings, theme and gem-box buttons,
// the tap hint, the banner backdrop, the level end (reward box, level-complete banner,
// claim-more and next buttons) and the theme-unlock panel. Created once with the game scene
// and kept for the whole run; the level progression tells it which state to show.
//
// The gem counter counts up to the balance after every reward while gem icons fly from the
// reward to the counter; the icons are recycled through a small pool.
#include <string>
#include <vector>

#include "data/base_controller.h"
#include "platform/routine/routine.h"
#include "platform/tween/tween.h"

namespace crease {

class Button;
class ButtonClaimMore;
class ButtonTheme;
class CanvasGroup;
class CrossVideoAdController;
class Image;
class LevelComplete;
class ProcessTheme;
class Text;
class ThemeUnlocked;

class UIGameController : public BaseController {
  CREASE_COMPONENT(UIGameController)
 public:
  Ref<Button> BtnSetting;
  /// The late next button (the no-thanks button).
  Ref<Button> BtnNext;
  /// The early next button, used when IsNoThanksPermanentShow is on.
  Ref<Button> BtnNextPermanent;
  Ref<ButtonClaimMore> BtnClaimMore;
  Ref<ButtonTheme> BtnTheme;
  Ref<Text> GemClaimMoreText;
  Ref<Text> LevelTitle;
  Ref<SceneNode> BoxGemWin;
  Ref<Text> BoxGemWinText;
  Ref<SceneNode> PanelBannerAd;
  Ref<LevelComplete> LevelCompleteEff;
  /// The tap hint; fades through the fade group on its node.
  Ref<SceneNode> TapToFold;
  Ref<::crease::ProcessTheme> ProcessTheme;
  Ref<Button> BtnLoseIt;
  Ref<Button> BtnKeepIt;
  Ref<SceneNode> IconThemeObj;
  Ref<Image> IconTheme;
  Ref<ThemeUnlocked> ThemeUnlockedEff;
  Ref<Image> BgBlur;
  /// The promotion video card of the level end; optional.
  Ref<CrossVideoAdController> CrossVideoAd;
  Ref<Button> BtnGemBox;
  Ref<Text> GemText;
  /// Where flying gems start (inside the reward box).
  Ref<SceneNode> IconGemInBoxWin;
  /// Where flying gems land (at the counter).
  Ref<SceneNode> IconGemInBoxGetGem;
  /// Development aids.
  Ref<Button> BtnReplay;
  Ref<Button> BtnDebug;

  void Reflect(Reflector& r) override;

  // --- states ------------------------------------------------------------------------------
  void SetUIOnPlaying();
  void SetUIOnThemeProgressPlaying();
  /// "LEVEL " followed by levelVal + 1.
  void SetLevelTitle(int levelVal);
  void FirstTapToFoldDone();
  void ShowTutorialTap();
  void SetUIOnWin();
  void SetUIOnWinThemeProgress();
  void SetNoNeedShowNoThank();
  /// Leaves the level end: an interstitial when one is due, the gem claim, the next level.
  void GotoNextLevel(int money);
  void StartLoadingWatchRewardAd();
  void StopLoadingWatchRewardAd();
  void SetSizeBannerAd(float height);

  // --- gem counter and flying gems ------------------------------------------------------
  static constexpr int AmountCoinPool = 20;
  void UpdateGemText();
  /// Counts up from the shown value to the balance (`val` is not used).
  void UpdateGemTween(int val, float delay);
  void TweenNumber(int from, int to, Text* text, float delay);
  void ClaimMoneyWinEff(int money);
  void EffCoinFlying(int val, Vec3 posStart, bool isAddGemSilent);
  /// How many icons fly for a reward of `val` gems.
  static int CoinIconCount(int val);

  int CurrentGem() const { return _currentGem; }
  bool IsNoNeedShowNoThank() const { return _isNoNeedShowNoThank; }
  const std::vector<Ref<SceneNode>>& CoinPool() const { return _listCoinFly; }
  bool IsCountingUp() const { return _sq.IsActive(); }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void FitBannerBackdrop();

 private:
  Routine OpeningRoutine();
  Routine BannerRoutine();
  Routine WinRoutine();
  Routine LeaveLevelEnd(int money);
  Routine ThemeUnlockedRoutine();
  Routine WaitUntilTime(double start, double seconds);
  void CoinFly(Vec3 posStart);
  void KeepTheme();
  static void SetActive(const Ref<SceneNode>& node, bool on);
  template <class T>
  static void SetActive(const Ref<T>& component, bool on);

  int _currentGem = 0;
  int _levelWhenStart = 0;
  bool _isLoadRewardFirstTime = false;
  bool _isNoNeedShowNoThank = false;
  // Set once the level end is being left, so a second press of a next button (or a button
  // whose time comes later) does not pay or load twice.
  bool _isLeavingLevelEnd = false;
  TweenHandle _sq;
  int _gemBeforeEff = 0;
  int _amountCoinPool = AmountCoinPool;
  std::vector<Ref<SceneNode>> _listCoinFly;
  RoutineHandle _winRoutine;
};

}  // namespace crease
