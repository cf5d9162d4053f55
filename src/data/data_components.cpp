/*
 * Adds two component types to the ComponentRegistry, with one Register call for each type.
 */
#include "data/data_components.h"

#include "data/remote_config_controller.h"
#include "data/theme_manager.h"
#include "platform/scene/component_registry.h"

namespace crease {

void RegisterDataComponents() {
  ComponentRegistry::Register<RemoteConfigController>();
  ComponentRegistry::Register<ThemeManager>();
}

}  // namespace crease
