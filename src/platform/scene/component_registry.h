#pragma once
/// Creates components by type name (scene files, the driver, tools).
///
/// Each component type registers once, usually from a `Register…Components()` function that
/// the front end calls at start: `ComponentRegistry::Register<FoldPlateController>();`.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"

namespace crease {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  static void Register() {
    Add(T::kTypeName, [] { return std::unique_ptr<Component>(new T()); });
  }
  static void Add(std::string typeName, Factory factory);
  /// A new component of that type, or null when the name is unknown.
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static bool Has(std::string_view typeName);
  static std::vector<std::string> TypeNames();

 private:
  static std::map<std::string, Factory, std::less<>>& Map();
};

/// Registers the engine's own components (cameras, colliders, renderers, interface controls).
/// Each engine module adds its types here; safe to call more than once.
void RegisterPlatformComponents();

}  // namespace crease
