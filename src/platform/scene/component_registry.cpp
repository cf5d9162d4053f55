/*
 * Keeps one process-wide table of factories keyed by type name, built on first use, so
 * registration can run at any point in start-up; creating and checking both search it.
 */
#include "platform/scene/component_registry.h"

namespace crease {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Map() {
  static std::map<std::string, Factory, std::less<>> map;
  return map;
}

// Adding a name again replaces its earlier factory.
void ComponentRegistry::Add(std::string typeName, Factory factory) { Map()[std::move(typeName)] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = Map().find(typeName);
  if (it == Map().end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) { return Map().find(typeName) != Map().end(); }

}  // namespace crease
