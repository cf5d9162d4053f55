/*
 * Keeps the animator state, the button's Interactable and _isLoading in step during a load.
 * OnEnable returns all three to idle, SetLoading locks the button, and LoadDone unlocks it, either
 * called directly or through the delay of SetLoadDone.
 */
#include "ui/button_hint_ad.h"

#include "platform/log/log.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace crease {

namespace {
const char* BoolText(bool b) { return b ? "True" : "False"; }
}  // namespace

void ButtonHintAd::OnEnable() {
  BaseController::OnEnable();
  // The lookups run only while a reference is empty, so enabling again reuses what was found.
  if (!_animator) _animator = Node()->GetComponent<Animator>();
  if (!_button) _button = Node()->GetComponent<Button>();
  if (Animator* animator = _animator.Get()) animator->Play("Normal");
  if (Button* button = _button.Get()) button->Interactable = true;
  _isLoading = false;
}

bool ButtonHintAd::Interactive() const {
  Button* button = _button.Get();
  return button && button->Interactable;
}

void ButtonHintAd::SetLoading() {
  Log::Info(std::string("Set Loading: ") + BoolText(_isLoading) + " " + BoolText(Interactive()));
  Log::Info("Play Loading");
  if (Animator* animator = _animator.Get()) animator->Play("Loading");
  _isLoading = true;
  if (Button* button = _button.Get()) button->Interactable = false;
}

void ButtonHintAd::SetLoadDone() { StartRoutine(DelayLoadDone()); }

Routine ButtonHintAd::DelayLoadDone() {
  co_await WaitSeconds(0.25);
  LoadDone();
}

void ButtonHintAd::LoadDone() {
  Log::Info(std::string("Set Load Done: ") + BoolText(_isLoading) + " " + BoolText(Interactive()));
  // Without a load under way this does nothing, so a repeated call, or a delayed one landing after
  // OnEnable has reset the flag, does not replay the animation.
  if (!_isLoading) return;
  Animator* animator = _animator.Get();
  if (animator) animator->SetBool("Loading", false);
  Log::Info("Play LoadDone");
  if (animator) animator->Play("LoadDone");
  if (Button* button = _button.Get()) button->Interactable = true;
  _isLoading = false;
}

}  // namespace crease
