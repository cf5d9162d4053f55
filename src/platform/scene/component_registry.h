#pragma once
/// Creates components by type name (scene files, the driver, tools).
///
/// Nothing registers itself: each folder with component types has one registration function
/// (`RegisterPuzzleComponents()` in puzzle/puzzle_components.h, ...), and every program calls
/// `RegisterEngineComponents()` (platform/engine_components.h) or, with the game,
/// `RegisterGameComponents()` (flow/game_components.h) before it loads a scene.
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

 private:
  static std::map<std::string, Factory, std::less<>>& Map();
};

}  // namespace crease
