/*
 * Binds the debug buttons to the application root's gem calls, 1000 at a time, and to GotoLevel,
 * which parses the typed text and hands the number to the level progression.
 */
#include "ui/popup_debug.h"

#include <charconv>

#include "data/application_root.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "ui/ui_links.h"

namespace crease {

void PopupDebug::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  CREASE_FIELDS(r, InputLevel, BtnGoto, BtnStoryManga, BtnStoryFilm, BtnDiffGem, BtnAddGem);
}

void PopupDebug::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  if (Button* go = BtnGoto.Get()) go->OnClick.AddListener([this] { GotoLevel(); }, this);
  if (Button* diff = BtnDiffGem.Get())
    diff->OnClick.AddListener(
        [this] {
          if (ApplicationRoot* root = GetMainController()) root->DiffGem(1000);
        },
        this);
  if (Button* add = BtnAddGem.Get())
    add->OnClick.AddListener(
        [this] {
          if (ApplicationRoot* root = GetMainController()) root->AddGem(1000);
        },
        this);
}

void PopupDebug::GotoLevel() {
  const std::string text = InputLevel ? InputLevel->GetText() : std::string();
  // The whole text must be one decimal integer: "12a", "" and numbers beyond int are refused.
  int level = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // Parsing stops at the first character that does not fit, so "12a" leaves `end` on the "a".
  // Spaces and a plus sign are not skipped, so " 5" and "+5" fail, while "-3" parses and is left
  // to the level check.
  auto [end, ec] = std::from_chars(first, last, level);
  if (text.empty() || ec != std::errc() || end != last) {
    Log::Error("Debug level: '" + text + "' is not a whole number");
    return;
  }
  if (UiLinks::CalculateLevelCanGo(GetWorld(), level)) UiLinks::LoadNextLevel(GetWorld());
  // Closes even when the progression refuses the level.
  Hide();
}

}  // namespace crease
