#pragma once
/// Creates components by type name (scene files, the driver, tools).
///
/// Each component type registers once, from its own .cpp file (CREASE_REGISTER_COMPONENT).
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

/// Registers a component type when the program starts. Put it in the type's .cpp file:
///   CREASE_REGISTER_COMPONENT(FoldPlateController)
/// Programs link the engine and game libraries whole (see src/CMakeLists.txt) so that no
/// registration is dropped by the linker.
#define CREASE_REGISTER_COMPONENT(Type) \
  [[maybe_unused]] static const bool crease_registered_##Type = (::crease::ComponentRegistry::Register<Type>(), true);

}  // namespace crease
