/*
 * Registers the interface's component types with the component registry, one call per type. The
 * headers are included because each call names its class as a template argument. The calls run
 * when RegisterUiComponents is called, not during static initialisation, so these registrations do
 * not exist before then.
 */
#include "ui/ui_components.h"

#include "platform/scene/component_registry.h"
#include "ui/audio_controller.h"
#include "ui/box_5_star.h"
#include "ui/button_claim_more.h"
#include "ui/button_hint_ad.h"
#include "ui/button_theme.h"
#include "ui/click_sound.h"
#include "ui/fps_display.h"
#include "ui/hand_point_hint.h"
#include "ui/item_theme.h"
#include "ui/level_complete.h"
#include "ui/popup_add_gem.h"
#include "ui/popup_alert.h"
#include "ui/popup_controller.h"
#include "ui/popup_debug.h"
#include "ui/popup_gdpr.h"
#include "ui/popup_loading.h"
#include "ui/popup_no_internet.h"
#include "ui/popup_rate.h"
#include "ui/popup_setting.h"
#include "ui/popup_theme.h"
#include "ui/popup_update_new_version.h"
#include "ui/process_theme.h"
#include "ui/rotate_loop.h"
#include "ui/screen_follow.h"
#include "ui/star_rate.h"
#include "ui/tap_hint_pointer.h"
#include "ui/theme_text_colors.h"
#include "ui/theme_unlocked.h"
#include "ui/toggle_setting.h"
#include "ui/tutorial_hand.h"
#include "ui/ui_game_controller.h"

namespace crease {

// A new interface component needs its header included above and a line here. The list is
// alphabetical to make a gap easy to spot; no call uses the result of another. Shared bases such
// as PopupBase and BaseController are not listed, only the classes built on them.
void RegisterUiComponents() {
  ComponentRegistry::Register<AudioController>();
  ComponentRegistry::Register<Box5Star>();
  ComponentRegistry::Register<ButtonClaimMore>();
  ComponentRegistry::Register<ButtonHintAd>();
  ComponentRegistry::Register<ButtonTheme>();
  ComponentRegistry::Register<ClickSound>();
  ComponentRegistry::Register<FPSDisplay>();
  ComponentRegistry::Register<HandPointHint>();
  ComponentRegistry::Register<ItemTheme>();
  ComponentRegistry::Register<LevelComplete>();
  ComponentRegistry::Register<PopupAddGem>();
  ComponentRegistry::Register<PopupAlert>();
  ComponentRegistry::Register<PopupController>();
  ComponentRegistry::Register<PopupDebug>();
  ComponentRegistry::Register<PopupGDPR>();
  ComponentRegistry::Register<PopupLoading>();
  ComponentRegistry::Register<PopupNoInternet>();
  ComponentRegistry::Register<PopupRate>();
  ComponentRegistry::Register<PopupSetting>();
  ComponentRegistry::Register<PopupTheme>();
  ComponentRegistry::Register<PopupUpdateNewVersion>();
  ComponentRegistry::Register<ProcessTheme>();
  ComponentRegistry::Register<RotateLoop>();
  // Derives straight from Component, as TapHintPointer and ThemeTextColors do, and is registered
  // in the same way as those built on BaseController.
  ComponentRegistry::Register<ScreenFollow>();
  ComponentRegistry::Register<StarRate>();
  ComponentRegistry::Register<TapHintPointer>();
  ComponentRegistry::Register<ThemeTextColors>();
  ComponentRegistry::Register<ThemeUnlocked>();
  ComponentRegistry::Register<ToggleSetting>();
  ComponentRegistry::Register<TutorialHand>();
  ComponentRegistry::Register<UIGameController>();
}

}  // namespace crease
