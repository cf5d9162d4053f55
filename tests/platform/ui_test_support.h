#pragma once
// A world with one screen canvas, and helpers to build rectangles and drive the pointer.
#include "platform/input/event_system.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace crease::uitest {

constexpr float kDt = 1.0f / 60.0f;

struct UiWorld {
  World world;
  SceneNode* root = nullptr;
  Canvas* canvas = nullptr;

  explicit UiWorld(int width = 1080, int height = 1920) {
    world.GetInput().SetScreenSize(width, height);
    root = world.CreateNode("Canvas");
    canvas = root->AddComponent<Canvas>();
  }

  // A child rectangle: anchors, pivot, anchored position and size delta in canvas units.
  SceneNode* Rect(SceneNode* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchored,
                  Vec2 sizeDelta) {
    SceneNode* n = (parent ? parent : root)->CreateChild(name);
    auto* rt = n->AddComponent<RectTransform>();
    rt->AnchorMin = anchorMin;
    rt->AnchorMax = anchorMax;
    rt->Pivot = pivot;
    rt->SizeDelta = sizeDelta;
    rt->SetAnchoredPosition(anchored);
    return n;
  }
  // A centred box of the given size at an anchored position.
  SceneNode* Box(SceneNode* parent, const char* name, Vec2 anchored, Vec2 size) {
    return Rect(parent, name, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), anchored, size);
  }
  Image* ImageBox(SceneNode* parent, const char* name, Vec2 anchored, Vec2 size) {
    return Box(parent, name, anchored, size)->AddComponent<Image>();
  }

  // Screen point of a canvas point given from the canvas centre (scale 1 screens).
  Vec2 Screen(Vec2 fromCentre) {
    Vec2 half{world.GetInput().ScreenWidth() * 0.5f, world.GetInput().ScreenHeight() * 0.5f};
    return half + fromCentre * canvas->ScaleFactor();
  }

  void Frame() { world.Tick(kDt); }
  void Tap(Vec2 p) {
    world.GetInput().QueuePointerDown(p);
    world.GetInput().QueuePointerUp(p);
    Frame();
  }
  void Down(Vec2 p) {
    world.GetInput().QueuePointerDown(p);
    Frame();
  }
  void MoveTo(Vec2 p) {
    world.GetInput().QueuePointerMove(p);
    Frame();
  }
  void Up(Vec2 p) {
    world.GetInput().QueuePointerUp(p);
    Frame();
  }
};

}  // namespace crease::uitest
