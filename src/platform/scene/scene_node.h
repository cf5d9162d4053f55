#pragma once
/// Scene nodes: the hierarchy every component lives on.
///
/// A node has a name, an active flag, a parent and ordered children, a local pose (position,
/// rotation, scale) and the components it carries. Nodes are owned by their parent, or by their
/// scene when they are roots; hold `Ref<SceneNode>` elsewhere. Angles are degrees; Euler angles
/// read back each in [0, 360) (see math.h).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace crease {

class Component;
class Scene;
class World;
struct NodePoseAccess;

enum class Space { Self, World };

namespace detail {
// A small number per component class, handed out the first time a class is met (see
// Component::TypeSlot).
int TypeSlotOf(const std::type_info& type);

// `dynamic_cast<T*>(c)` answered from a table per T: whether a component is a T depends only
// on its dynamic type, and the library's cast (which compares type names along the whole
// class chain) was most of a frame's cost in interface-heavy scenes, where every node is asked
// for its rectangle, safe area and layout group each frame. A class is cast once, the first
// time it is met as a possible T; later answers are one look-up by the class's slot.
template <class T, class C>
T* ComponentAs(C* c) {
  static std::vector<signed char> known;  // per class slot: -1 not met yet, 0 not a T, 1 a T
  const size_t slot = static_cast<size_t>(c->TypeSlot());
  if (slot < known.size() && known[slot] >= 0) return known[slot] ? static_cast<T*>(c) : nullptr;
  T* t = dynamic_cast<T*>(c);
  if (slot >= known.size()) known.resize(slot + 1, -1);
  known[slot] = t != nullptr ? 1 : 0;
  return t;
}
}  // namespace detail

class SceneNode final : public Object {
 public:
  ~SceneNode() override;

  // --- identity -------------------------------------------------------------------------
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  World& GetWorld() const { return *_world; }
  Scene* GetScene() const { return _scene; }

  // --- activity -------------------------------------------------------------------------
  /// The node's own flag.
  bool ActiveSelf() const { return _active; }
  /// True when this node and every ancestor are active.
  bool ActiveInHierarchy() const;
  /// Switches the own flag; components below get their enable/disable calls and, on
  /// deactivation, lose their pending routines.
  void SetActive(bool active);
  /// True once `World::Destroy` was asked for this node (it goes at the end of the frame).
  bool IsDestroying() const { return _destroying; }

  // --- hierarchy ------------------------------------------------------------------------
  SceneNode* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  SceneNode* Child(size_t i) const { return _children[i].get(); }
  std::vector<SceneNode*> Children() const;
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);
  SceneNode* Root();
  bool IsChildOf(const SceneNode* ancestor) const;

  /// Moves the node under `parent` (null: a root of its scene), at the end of the children.
  /// With `keepWorldPose` the world position, rotation and (lossy) scale stay as they were.
  void SetParent(SceneNode* parent, bool keepWorldPose = true);

  /// Creates a child node at the end of the children, at the local origin.
  SceneNode* CreateChild(std::string name);

  /// The first direct child of that name, or null.
  SceneNode* FindChild(std::string_view name) const;
  /// A descendant by a path of names separated by '/', relative to this node ("A/B/C").
  SceneNode* Find(std::string_view path) const;
  /// The first node of that name in this subtree (this node included), depth first.
  SceneNode* FindDeep(std::string_view name);
  /// Path of names from the scene root, joined by '/'.
  std::string Path() const;

  // --- local pose -----------------------------------------------------------------------
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat q);
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEuler() const;
  void SetLocalEuler(Vec3 eulerDegrees);
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 s);

  // --- world pose -----------------------------------------------------------------------
  Vec3 Position() const;
  void SetPosition(Vec3 worldPosition);
  Quat Rotation() const;
  void SetRotation(Quat worldRotation);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 Euler() const;
  /// World scale as the product of the local scales up the chain (exact without rotation,
  /// an approximation under rotated non-uniformly scaled parents).
  Vec3 LossyScale() const;

  const Mat4& LocalToWorldMatrix() const;
  Mat4 WorldToLocalMatrix() const;

  Vec3 TransformPoint(Vec3 localPoint) const;
  Vec3 InverseTransformPoint(Vec3 worldPoint) const;
  /// Directions ignore scale.
  Vec3 TransformDirection(Vec3 localDirection) const;
  /// Vectors are scaled but not translated.
  Vec3 TransformVector(Vec3 localVector) const;

  Vec3 Right() const { return TransformDirection(Axis::Right); }
  Vec3 Up() const { return TransformDirection(Axis::Up); }
  Vec3 Forward() const { return TransformDirection(Axis::Forward); }

  /// Turns the node by Euler amounts (z, then x, then y) about its own axes (`Space::Self`)
  /// or the world axes (`Space::World`).
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  /// Turns the node by `degrees` about a world axis through a world point.
  void RotateAround(Vec3 worldPoint, Vec3 worldAxis, float degrees);

  // --- components -----------------------------------------------------------------------
  /// Adds a component of type T. Its creation call runs at once when the node is active in
  /// the hierarchy (or when the node first becomes active).
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  /// Adds an already constructed component (used by the component registry).
  Component* AttachComponent(std::unique_ptr<Component> component);

  size_t ComponentCount() const { return _components.size(); }
  Component* ComponentAt(size_t i) const { return _components[i].get(); }
  std::vector<Component*> Components() const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroying(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroying(c.get())) out.push_back(t);
    return out;
  }
  /// This node first, then its ancestors. Without `includeInactive`, inactive nodes are skipped.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneNode* n = this; n; n = n->_parent)
      if (includeInactive || n->ActiveInHierarchy())
        if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  /// This node first, then its descendants depth first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    return FindInChildren<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    if (includeInactive || ActiveInHierarchy()) CollectInChildren<T>(out, includeInactive);
    return out;
  }

  /// Calls `visit(T*)` for each component of type T in this subtree, in the order
  /// GetComponentsInChildren lists them, without building the list (a frame's renderer walks
  /// the scene this way). `visit` answers false to stop, and must not change the tree.
  /// Answers false when it was stopped.
  template <class T, class F>
  bool VisitComponentsInChildren(F&& visit, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return true;
    return VisitInChildren<T>(visit, includeInactive);
  }

  /// Visits this node and every descendant, depth first in child order.
  template <class F>
  void ForEachInSubtree(F&& f) {
    f(this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->ForEachInSubtree(f);
  }

  Ref<SceneNode> GetRef() { return Ref<SceneNode>(this); }

  /// How the tween service reads and moves nodes (the world hands this to its service).
  static const NodePoseAccess& TweenAccess();

 private:
  friend class World;
  friend class Scene;
  SceneNode(World* world, Scene* scene, std::string name);

  // Below a node that is active in the hierarchy, a child is exactly when it is active
  // itself: the searches ask each node once instead of walking up from every node.
  template <class T>
  T* FindInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (auto& c : _children)
      if (includeInactive || c->_active)
        if (T* t = c->FindInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T, class F>
  bool VisitInChildren(F& visit, bool includeInactive) const {
    for (auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroying(c.get()))
        if (!visit(t)) return false;
    for (auto& c : _children)
      if (includeInactive || c->_active)
        if (!c->VisitInChildren<T>(visit, includeInactive)) return false;
    return true;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : _components)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !IsComponentDestroying(c.get())) out.push_back(t);
    for (auto& c : _children)
      if (includeInactive || c->_active) c->CollectInChildren<T>(out, includeInactive);
  }
  static bool IsComponentDestroying(const Component* c);

  void MarkDirty();
  void SetSceneRecursive(Scene* scene);
  std::unique_ptr<SceneNode> DetachFromOwner();
  void AdoptChild(std::unique_ptr<SceneNode> child);
  void PropagateActivation(bool becameActive);

  World* _world;
  Scene* _scene;
  std::string _name;
  bool _active = true;
  bool _destroying = false;
  SceneNode* _parent = nullptr;
  std::vector<std::unique_ptr<SceneNode>> _children;
  std::vector<std::unique_ptr<Component>> _components;

  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  mutable Mat4 _worldMatrix{1};
  mutable bool _worldDirty = true;
};

}  // namespace crease
