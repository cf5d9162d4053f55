/*
 * Turns child sizes into fixed positions. Arrange gathers the active children that have a
 * RectTransform, measures them and hands each a top-left corner to PlaceTopLeft, counting y
 * downwards until that helper flips it. The other methods decide when this is due: a difference
 * between the fields and their copy in _seen, or switching on or off, marks the node's rectangle
 * as changed.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_enum.h"

namespace crease {

namespace {
constexpr std::pair<LayoutGroup::Arrangement, const char*> kKinds[] = {
    {LayoutGroup::Arrangement::Row, "Row"},
    {LayoutGroup::Arrangement::Column, "Column"},
    {LayoutGroup::Arrangement::Grid, "Grid"},
};

// Places a child so that its top-left corner sits at (x, -y) from the group's top-left.
void PlaceTopLeft(RectTransform* child, float x, float y, Vec2 size) {
  // Anchors go first, since SetAnchoredPosition measures from the reference point they give. With
  // y 10, height 20 and pivot 0.5 the anchored y is -20.
  if (child->AnchorMin != Vec2(0, 1) || child->AnchorMax != Vec2(0, 1)) {
    child->AnchorMin = child->AnchorMax = Vec2(0, 1);
  }
  child->SizeDelta = size;
  child->SetAnchoredPosition({x + child->Pivot.x * size.x, -(y + (1 - child->Pivot.y) * size.y)});
}
}  // namespace

void LayoutGroup::Reflect(Reflector& r) {
  ReflectEnumByName(r, "Kind", Kind, kKinds, "LayoutGroup");
  CREASE_FIELDS(r, Padding, Spacing, Align, StretchCross, FitContent, CellSize, Columns);
}

void LayoutGroup::LayoutChanged() {
  _seen = Current();
  if (auto* rt = RectTransform::Of(Node())) rt->MarkLayoutChanged();
}

void LayoutGroup::OnEnable() { LayoutChanged(); }
void LayoutGroup::OnDisable() { LayoutChanged(); }
void LayoutGroup::OnFrame() {
  if (!(Current() == _seen)) LayoutChanged();
}

void LayoutGroup::Arrange() {
  auto* self = RectTransform::Of(Node());
  if (!self) return;
  std::vector<RectTransform*> kids;
  for (size_t i = 0; i < Node()->ChildCount(); ++i) {
    SceneNode* c = Node()->Child(i);
    if (!c->ActiveSelf()) continue;
    if (auto* rt = RectTransform::Of(c)) kids.push_back(rt);
  }
  const float padL = Padding.x, padR = Padding.y, padT = Padding.z, padB = Padding.w;
  Vec2 area = self->Size();
  Vec2 inner{std::max(0.0f, area.x - padL - padR), std::max(0.0f, area.y - padT - padB)};
  // Sizes as the children have them with top-left anchors.
  auto sizeOf = [](RectTransform* rt) {
    // A stretched child keeps its current size: anchors 0 to 1 in a group 300 wide with SizeDelta
    // -20 give 280, which becomes its fixed width.
    return rt->AnchorMin == rt->AnchorMax ? rt->SizeDelta : rt->Size();
  };

  if (Kind == Arrangement::Grid) {
    // n cells need only n - 1 gaps, so one gap is added before dividing: 320 free, cells of 100
    // and gaps of 10 give 330 / 110 = 3 columns.
    int cols = Columns > 0 ? Columns
                           : std::max(1, static_cast<int>(std::floor((inner.x + Spacing.x) / std::max(1.0f, CellSize.x + Spacing.x))));
    int rows = kids.empty() ? 0 : static_cast<int>((kids.size() + cols - 1) / cols);
    float blockW = cols * CellSize.x + (cols - 1) * Spacing.x;
    float blockH = rows * CellSize.y + std::max(0, rows - 1) * Spacing.y;
    float x0 = padL + std::max(0.0f, inner.x - blockW) * Align.x;
    float y0 = padT + (FitContent ? 0 : std::max(0.0f, inner.y - blockH) * (1 - Align.y));
    for (size_t i = 0; i < kids.size(); ++i) {
      int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
      PlaceTopLeft(kids[i], x0 + col * (CellSize.x + Spacing.x), y0 + row * (CellSize.y + Spacing.y), CellSize);
    }
    if (FitContent) self->SetSize({area.x, padT + padB + blockH});
    return;
  }

  const bool row = Kind == Arrangement::Row;
  float total = 0;
  for (auto* k : kids) total += row ? sizeOf(k).x : sizeOf(k).y;
  if (!kids.empty()) total += (row ? Spacing.x : Spacing.y) * static_cast<float>(kids.size() - 1);
  float mainFree = (row ? inner.x : inner.y) - total;
  // Align.y counts from the bottom while the cursor runs down, hence 1 - Align.y. Children that
  // overflow start at the padding edge.
  float cursor = (row ? padL : padT) + (FitContent ? 0 : std::max(0.0f, mainFree) * (row ? Align.x : 1 - Align.y));
  for (auto* k : kids) {
    Vec2 s = sizeOf(k);
    if (row) {
      if (StretchCross) s.y = inner.y;
      float y = padT + std::max(0.0f, inner.y - s.y) * (1 - Align.y);
      PlaceTopLeft(k, cursor, y, s);
      cursor += s.x + Spacing.x;
    } else {
      if (StretchCross) s.x = inner.x;
      float x = padL + std::max(0.0f, inner.x - s.x) * Align.x;
      PlaceTopLeft(k, x, cursor, s);
      cursor += s.y + Spacing.y;
    }
  }
  // Three children of 50 with gaps of 10 make a total of 170 before padding; with no children only
  // the padding is left.
  if (FitContent) {
    if (row) self->SetSize({padL + padR + total, area.y});
    else self->SetSize({area.x, padT + padB + total});
  }
}

}  // namespace crease
