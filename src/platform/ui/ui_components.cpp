/*
 * Adds the toolkit's concrete component types to the component registry in one explicit call. The
 * list is alphabetical, and a new component needs both its header above and a line in the
 * function.
 */
#include "platform/ui/ui_components.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/particle_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/safe_area.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scroll_snap.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/video_player.h"

namespace crease {

// The base classes Graphic and Selectable get no entry of their own: Text derives from the first,
// Slider and Toggle from the second, and those derived types are what is registered.
void RegisterUiToolkitComponents() {
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<InputField>();
  ComponentRegistry::Register<LayoutGroup>();
  ComponentRegistry::Register<ParticleSystem>();
  // No header above carries this type's name, so its declaration arrives through one of the
  // others; keep that in mind when trimming includes.
  ComponentRegistry::Register<RectMask>();
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<SafeArea>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<ScrollSnap>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<VideoPlayer>();
}

}  // namespace crease
