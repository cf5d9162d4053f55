/*
 * Recolours four HUD graphics whenever the current theme id changes. The first frame stores their
 * original colours, and each later change starts from those, so one theme's colours never leak
 * into the next.
 */
#include "ui/theme_text_colors.h"

#include <string>

#include "data/data_manager.h"
#include "data/game_info.h"
#include "platform/log/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace crease {

namespace {
// The index order must match _own and the named array in OnFrame; 3 falls to the default case, the
// counter.
Graphic* Target(const ThemeTextColors& c, int i) {
  switch (i) {
    case 0: return c.Title.Get();
    case 1: return c.Hint.Get();
    case 2: return c.HintPlate.Get();
    default: return c.Counter.Get();
  }
}
}  // namespace

void ThemeTextColors::Reflect(Reflector& r) {
  CREASE_FIELDS(r, Title, Hint, HintPlate, Counter);
}

void ThemeTextColors::OnFirstFrame() {
  for (int i = 0; i < 4; ++i)
    if (Graphic* g = Target(*this, i)) _own[i] = g->Color;
}

void ThemeTextColors::OnFrame() {
  const int themeId = GameInfo::CurrentThemeId;
  if (themeId == _shownTheme) return;
  DataManager& data = DataManager::Instance();
  const ThemeEntity::Param* theme = data.ThemeDictionary.Find(themeId);
  const ThemeAssetEntity::Param* asset = theme ? data.ThemeAssetDictionary.Find(theme->ThemeAssetId) : nullptr;
  // The tables may not be read yet: look again next frame.
  if (!asset) return;
  // Recorded only once the asset is found; set any earlier, the check above would stop the retries
  // and the colours would never be applied.
  _shownTheme = themeId;
  const std::string* named[4] = {&asset->TitleColor, &asset->HintColor, &asset->HintPlateColor, &asset->CounterColor};
  for (int i = 0; i < 4; ++i) {
    Graphic* g = Target(*this, i);
    if (!g) continue;
    Color colour = _own[i];
    if (!named[i]->empty() && !ParseHexColor(*named[i], colour)) {
      Log::Warning("Theme " + std::to_string(themeId) + ": unreadable HUD colour \"" + *named[i] + "\"");
      // Drops whatever the failed parse left in colour.
      colour = _own[i];
    }
    g->Color = colour;
  }
}

}  // namespace crease
