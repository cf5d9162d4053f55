/*
 * Turns a tap into a rating by redrawing the whole row: each star's button passes its position to
 * HandleRating, which lights or unlights the stars and recounts them.
 */
#include "ui/box_5_star.h"

#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "ui/star_rate.h"

namespace crease {

void Box5Star::Reflect(Reflector& r) { r("ArrStar", ArrStar); }

void Box5Star::OnCreate() {
  BaseController::OnCreate();
  InitStar();
}

void Box5Star::InitStar() {
  // A second call would add another listener to each button.
  if (_isInit) return;
  _isInit = true;
  for (size_t i = 0; i < ArrStar.size(); ++i) {
    StarRate* star = ArrStar[i].Get();
    if (!star) continue;
    const int k = static_cast<int>(i) + 1;
    if (Button* button = star->GetButton()) button->OnClick.AddListener([this, k] { HandleRating(k); }, this);
  }
}

void Box5Star::HandleRating(int k) {
  Log::Info("Star Change: " + std::to_string(k));
  // The count is rebuilt from the stars lit, so an empty slot is left out: with slot 2 empty, a
  // tap on star 4 gives 3.
  _numStarRate = 0;
  for (size_t i = 0; i < ArrStar.size(); ++i) {
    StarRate* star = ArrStar[i].Get();
    if (!star) continue;
    if (static_cast<int>(i) < k) {
      star->SetActive();
      ++_numStarRate;
    } else {
      star->SetDisable();
    }
  }
}

void Box5Star::Reset() {
  for (auto& ref : ArrStar)
    if (StarRate* star = ref.Get()) star->SetDisable();
  _numStarRate = 0;
}

}  // namespace crease
