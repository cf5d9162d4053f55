/*
 * Sizes the panel to the enabled themes, slides it up and rebuilds the item list; Hide runs the
 * slide backwards and then lets the node go inactive. Both directions use the height kept in
 * _height, which FitPanel sets on each show and PanelHeight reads from the panel when it has not
 * been set yet.
 */
#include "ui/popup_theme.h"

#include <algorithm>

#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/theme_manager.h"
#include "data/application_root.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/button_theme.h"
#include "ui/item_theme.h"
#include "ui/ui_game_controller.h"

namespace crease {

void PopupTheme::Reflect(Reflector& r) {
  PopupBase::Reflect(r);
  r("ContentObj", ContentObj);
}

void PopupTheme::OnFirstFrame() {
  PopupBase::OnFirstFrame();
  PanelHeight();
}

float PopupTheme::PanelHeight() {
  // The first opening happens before the popup's first frame, so the height is read on
  // demand as well.
  if (!_heightRead)
    if (RectTransform* rect = MainObj ? RectTransform::Of(MainObj.Get()) : nullptr) {
      _height = rect->Size().y;
      _heightRead = true;
    }
  return _height;
}

// Replaces the base's Show instead of calling it, so the scale punch does not run together with
// the slide.
void PopupTheme::Show() {
  DataManager& data = DataManager::Instance();
  data.SaveGameData.NotifyNewThemeUnlocked = false;
  Node()->SetActive(true);
  // Must come before PanelHeight, since the slide distance depends on the fitted height.
  FitPanel(EnabledThemes());
  const float height = PanelHeight();
  if (SceneNode* panel = MainObj.Get()) {
    Tweens().Kill(panel);
    Vec3 p = panel->LocalPosition();
    // The panel travels exactly its own height: at 800 it goes from y = -400 to 400.
    panel->SetLocalPosition(Vec3(0, -height / 2, p.z));
    Tweens().LocalMove(panel, Vec3(0, height / 2, p.z), 0.5f).SetTarget(panel);
  }
  if (SceneNode* close = BtnClose ? BtnClose->Node() : nullptr) {
    Tweens().Kill(close);
    close->SetLocalEuler(Vec3(0, 0, 60));
    Tweens().LocalRotate(close, Quat(1, 0, 0, 0), 0.5f).SetTarget(close);
  }
  SceneNode* content = ContentObj.Get();
  if (!content) return;
  // The old items go at the end of the frame; they are renamed so that the new list is what
  // a lookup by name finds at once.
  for (SceneNode* child : content->Children()) child->SetName(child->Name() + " (old)");
  RemoveAllChildren(content);
  ApplicationRoot* root = GetMainController();
  ThemeManager* themes = root ? root->ThemeManager.Get() : nullptr;
  for (const auto& [themeId, theme] : data.ThemeDictionary) {
    if (!theme.IsEnable) continue;
    SceneNode* node = InstantiateTemplate(GetWorld(), DATA_RESOURCES::TEMPLATE::ITEM_THEME);
    // A template that cannot be created ends the whole list, not just this item.
    if (!node) return;
    node->SetParent(content, false);
    node->SetLocalScale(Vec3(1));
    node->SetName("Theme_" + std::to_string(theme.ThemeId));
    // Without a theme manager each item is shown as locked.
    if (ItemTheme* item = node->GetComponent<ItemTheme>())
      item->Init(theme, themes ? themes->GetThemeStat(theme.ThemeId) : ThemeManager::StatLocked);
  }
}

int PopupTheme::EnabledThemes() const {
  int count = 0;
  for (const auto& [themeId, theme] : DataManager::Instance().ThemeDictionary)
    if (theme.IsEnable) ++count;
  return count;
}

void PopupTheme::FitPanel(int items) {
  // The panel is as tall as its rows, so no band of it stays empty, and never taller than the
  // screen leaves above the banner strip: past that its grid scrolls.
  SceneNode* content = ContentObj.Get();
  RectTransform* panel = MainObj ? RectTransform::Of(MainObj.Get()) : nullptr;
  RectTransform* viewport = content && content->Parent() ? RectTransform::Of(content->Parent()) : nullptr;
  RectTransform* screen = RectTransform::Of(Node());
  const LayoutGroup* grid = content ? content->GetComponent<LayoutGroup>() : nullptr;
  if (!panel || !viewport || !screen || !grid) return;
  const int columns = std::max(1, grid->Columns);
  // Rounds up so a part-filled row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. The max
  // above keeps the divisor at 1 or more.
  const int rows = (std::max(items, 0) + columns - 1) / columns;
  // Gaps lie between rows only. Three rows of 200 with spacing 20 and paddings of 10 and 10 need
  // 20 + 600 + 40 = 660.
  const float rowsHeight = grid->Padding.z + grid->Padding.w + static_cast<float>(rows) * grid->CellSize.y +
                           static_cast<float>(std::max(rows - 1, 0)) * grid->Spacing.y;
  const float frame = panel->Size().y - viewport->Size().y;  // title, close button, edges
  const float room = screen->Size().y - kTopGap;
  // With a frame of 200, rows of 660 and room for 800, the panel gets 800 and the grid scrolls.
  // The outer max leaves space for one row even with no items or a very low screen.
  const float height = std::max(frame + grid->CellSize.y, std::min(frame + rowsHeight, room));
  panel->SizeDelta = Vec2(panel->SizeDelta.x, height);
  // Stored so that Show and Hide slide by the new height, not by one read earlier.
  _height = height;
  _heightRead = true;
  if (auto* scroll = viewport->Node()->GetComponent<ScrollRect>()) scroll->SetOffset(0);
}

void PopupTheme::Hide() {
  const float height = PanelHeight();
  if (SceneNode* panel = MainObj.Get()) {
    Tweens().Kill(panel);
    Vec3 p = panel->LocalPosition();
    // The node stays active until the slide ends; the Ref covers a popup destroyed meanwhile.
    Ref<SceneNode> self(Node());
    Tweens()
        .LocalMove(panel, Vec3(0, -height / 2, p.z), 0.5f)
        .SetTarget(panel)
        .OnComplete([self] {
          if (self) self->SetActive(false);
        });
  } else {
    Node()->SetActive(false);
  }
  if (SceneNode* close = BtnClose ? BtnClose->Node() : nullptr) {
    Tweens().Kill(close);
    Tweens().LocalRotate(close, EulerToQuat(Vec3(0, 0, 60)), 0.5f).SetTarget(close);
  }
  // The theme button returns as the slide starts, without waiting for its end.
  if (ApplicationRoot* root = GetMainController())
    if (UIGameController* hud = root->UIGame.Get())
      if (ButtonTheme* button = hud->BtnTheme.Get()) button->Show();
}

}  // namespace crease
