/*
 * Draws theme progress by first locking dots 2 and 3, then lighting those the index has passed.
 */
#include "ui/process_theme.h"

#include "data/data_resources.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace crease {

void ProcessTheme::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Dot1, Dot2, Dot3);
}

void ProcessTheme::SetDot(int index) {
  Log::Info("Set Dot: " + std::to_string(index));
  Image* dot2 = Dot2.Get();
  Image* dot3 = Dot3.Get();
  // Locking both first lets the index also go down: 0 lights neither, 1 lights dot 2, 2 lights
  // both.
  if (dot2) dot2->SetSprite(DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT_LOCK);
  if (dot3) dot3->SetSprite(DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT_LOCK);
  if (index > 0 && dot2) dot2->SetSprite(DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT);
  if (index > 1 && dot3) dot3->SetSprite(DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT);
}

}  // namespace crease
