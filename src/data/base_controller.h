#pragma once
// The common base of the game's components: a destroyed flag, the lifecycle hooks every
// component runs first, the way to reach the application root, and small static utilities.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"
#include "platform/signal/signal.h"
#include "platform/store/json_codec.h"

namespace crease {

class ApplicationRoot;
struct Texture;

class BaseController : public Component {
 public:
  /// Set when the component is destroyed; cleared when it is created.
  bool IsDestroyed = false;

  /// The application root of `world`: the cached one while it lives, otherwise the live
  /// root (the MainController) found in the loaded scenes (then cached). Null when there is
  /// none, for example when a level scene is opened on its own: callers then skip what needs it.
  static ApplicationRoot* GetMainController(const World& world);
  /// The root of this component's world (see above).
  ApplicationRoot* GetMainController() const;

  /// A sprite's texture by resource path, through the world's resource loader; null when it
  /// is missing or there is no loader.
  static std::shared_ptr<const Texture> LoadSprite(World& world, const std::string& path);
  /// An instance of the object template at `path`, at the scene root; null when missing.
  static SceneNode* InstantiateTemplate(World& world, const std::string& path);
  /// As above, answering the new instance's component of type T (null when it has none).
  template <class T>
  static T* InstantiateTemplate(World& world, const std::string& path) {
    SceneNode* node = InstantiateTemplate(world, path);
    return node ? node->GetComponent<T>() : nullptr;
  }

  /// Raises or runs what is given; an empty action or a missing list does nothing.
  static void InvokeAction(Signal<>* action) {
    if (action) action->Invoke();
  }
  static void InvokeAction(const std::function<void()>& action) {
    if (action) action();
  }
  template <class P>
  static void InvokeAction(const std::function<void(P)>& action, P param) {
    if (action) action(param);
  }
  static void InvokeAction(const std::vector<std::function<void()>>* actions) {
    if (!actions) return;
    for (const auto& action : *actions)
      if (action) action();
  }
  template <class P>
  static void InvokeAction(const std::vector<std::function<void(P)>>* actions, P param) {
    if (!actions) return;
    for (const auto& action : *actions)
      if (action) action(param);
  }

  /// Compact JSON text of a record (see JsonCodec).
  template <class T>
  static std::string SerializeObject(const T& value) {
    return JsonCodec::Serialize(value);
  }
  /// A deep copy through the record's JSON text. Members the JSON form does not hold (change
  /// hooks) start empty in the copy.
  template <class T>
  static T CloneObject(const T& value) {
    T copy{};
    JsonCodec::DecodeAs(SerializeObject(value), copy);
    return copy;
  }

  /// Destroys every child node of `node` (at the end of the frame); null does nothing.
  static void RemoveAllChildren(SceneNode* node);

  /// Runs `callback` on every inner value of a map of maps, outer then inner entries in map
  /// order; a null map does nothing.
  template <class K1, class K2, class V, class F>
  static void ForEach(const std::map<K1, std::map<K2, V>>* twoDimensionDictionary, F callback) {
    if (!twoDimensionDictionary) return;
    for (const auto& [outerKey, inner] : *twoDimensionDictionary)
      for (const auto& [innerKey, value] : inner) callback(value);
  }

 protected:
  BaseController() = default;
  void OnCreate() override { IsDestroyed = false; }
  void OnFirstFrame() override {}
  void OnDestroy() override { IsDestroyed = true; }
};

}  // namespace crease
