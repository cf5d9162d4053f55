#include "ui/click_sound.h"

#include "data/data_resources.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "ui/ui_links.h"

namespace crease {

void ClickSound::OnCreate() {
  // Bound when created, so that a press in the control's very first frame clicks too.
  if (auto* button = Node()->GetComponent<Button>()) button->OnClick.AddListener([this] { Play(); }, this);
  if (auto* toggle = Node()->GetComponent<Toggle>()) toggle->OnValueChanged.AddListener([this](bool) { Play(); }, this);
}

void ClickSound::Play() { UiLinks::PlayOneShot(GetWorld(), DATA_RESOURCES::AUDIO::CLICK, 1.0f); }

}  // namespace crease
