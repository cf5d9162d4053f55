/*
 * Registers the component types of the audio, interface, render and physics folders by calling
 * each folder's own registration function.
 */
#include "platform/engine_components.h"

#include "platform/audio/audio_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"

namespace crease {

void RegisterEngineComponents() {
  RegisterAudioComponents();
  RegisterUiToolkitComponents();
  RegisterRenderComponents();
  RegisterPhysicsComponents();
}

}  // namespace crease
