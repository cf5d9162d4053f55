/*
 * Registers the audio source component type with the component registry in one call.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_source.h"
#include "platform/scene/component_registry.h"

namespace crease {

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>();
}

}  // namespace crease
