/*
 * Switches a star between lit and unlit by activating its first child, which is looked up once and
 * then cached.
 */
#include "ui/star_rate.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace crease {

void StarRate::Reflect(Reflector& r) { r("StarID", StarID); }

void StarRate::OnCreate() {
  BaseController::OnCreate();
  GetButton();
  StarLight();
}

void StarRate::OnFirstFrame() {
  BaseController::OnFirstFrame();
  // A star lit before its first frame is switched off here, so a rating must be shown after that.
  SetDisable();
}

Button* StarRate::GetButton() {
  if (!_button) _button = Node()->GetComponent<Button>();
  return _button.Get();
}

Image* StarRate::StarLight() {
  if (!_starLight && Node()->ChildCount() > 0) _starLight = Node()->Child(0)->GetComponent<Image>();
  return _starLight.Get();
}

void StarRate::SetActive() {
  if (Image* light = StarLight()) light->Node()->SetActive(true);
}

void StarRate::SetDisable() {
  if (Image* light = StarLight()) light->Node()->SetActive(false);
}

bool StarRate::IsLit() const {
  // Reads the cached reference without searching, so it reports false until StarLight has found
  // the child.
  Image* light = _starLight.Get();
  return light && light->Node()->ActiveSelf();
}

}  // namespace crease
