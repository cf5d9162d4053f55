/*
 * Writes the inverse of a smoothed frame time into a text, and sets the application's frame-rate
 * policy once at the first frame.
 */
#include "ui/fps_display.h"

#include <cmath>

#include "data/config_debug.h"
#include "platform/ports/os.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace crease {

void FPSDisplay::Reflect(Reflector& r) { r("fpsMeter", fpsMeter); }

void FPSDisplay::OnCreate() {
  BaseController::OnCreate();
  IsShowFPS = !ConfigDebug::DisableAllDebugForBuild;
  if (Text* meter = fpsMeter.Get()) meter->Node()->SetActive(IsShowFPS);
}

void FPSDisplay::OnFirstFrame() {
  BaseController::OnFirstFrame();
  // The frame-rate policy holds whether or not the meter shows.
  if (Os* os = GetWorld().GetService<Os>()) {
    os->SetVSyncCount(0);
    os->SetTargetFrameRate(60);
  }
}

void FPSDisplay::OnFrame() {
  if (!IsShowFPS) return;
  Text* meter = fpsMeter.Get();
  if (!meter) return;
  meter->Node()->SetActive(true);
  // Each frame moves the average a tenth of the way: from 0.016 s, a 0.036 s frame gives 0.018 s,
  // so the meter reads 56, not 28.
  _deltaTime += (GetWorld().DeltaTime() - _deltaTime) * 0.1f;
  // The average is zero until a frame with a positive delta, and dividing by it would fail.
  if (_deltaTime <= 0) return;
  meter->Content = std::to_string(static_cast<long long>(std::lround(1.0f / _deltaTime))) + " fps";
}

}  // namespace crease
