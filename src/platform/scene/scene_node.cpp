/*
 * Implements a tree of owned nodes whose world pose is derived on demand. Local position, rotation
 * and scale are the stored truth; setters only mark the subtree's matrices stale, and the next
 * read rebuilds them from the ancestors down. Moving a node passes its owning pointer between a
 * parent's child list and the scene's root list, then settles pose and activity. The world is told
 * of structure changes, component registration and activation changes along the way.
 */
#include "platform/scene/scene_node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/component.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"

namespace crease {

// The new node belongs to no list yet; whoever creates it must hand it to a parent or to the
// scene's roots.
SceneNode::SceneNode(World* world, Scene* scene, std::string name)
    : _world(world), _scene(scene), _name(std::move(name)) {}

SceneNode::~SceneNode() {
  // Children go first, then components, each unregistered from the world by its destructor.
  _children.clear();
  // The world was given raw pointers, so they are withdrawn while the components still exist.
  for (auto& c : _components)
    if (c) _world->UnregisterComponent(c.get());
  _components.clear();
}

// Defined here because the header's templates see Component only as a forward declaration.
bool SceneNode::IsComponentDestroying(const Component* c) { return c->IsDestroying(); }

bool SceneNode::ActiveInHierarchy() const {
  for (const SceneNode* n = this; n; n = n->_parent)
    if (!n->_active) return false;
  return true;
}

void SceneNode::SetActive(bool active) {
  if (_active == active) return;
  // The hierarchy state is compared before and after: under an inactive parent both are false, so
  // the flag changes without any notification.
  bool wasActive = ActiveInHierarchy();
  _active = active;
  bool isActive = ActiveInHierarchy();
  if (wasActive != isActive) PropagateActivation(isActive);
}

void SceneNode::PropagateActivation(bool becameActive) {
  // Visit the subtree top-down from the node whose state changed; below it, nodes that are
  // switched off themselves are not affected.
  _world->NotifyActivation(this, becameActive);
  // Indexing keeps the loop valid if a notification appends children and the vector reallocates.
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i]->_active) _children[i]->PropagateActivation(becameActive);
}

// A snapshot of non-owning pointers: changing the child list later does not disturb a loop over
// the result.
std::vector<SceneNode*> SceneNode::Children() const {
  std::vector<SceneNode*> out;
  out.reserve(_children.size());
  for (auto& c : _children) out.push_back(c.get());
  return out;
}

size_t SceneNode::SiblingIndex() const {
  if (_parent) {
    for (size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i].get() == this) return i;
  } else if (_scene) {
    for (size_t i = 0; i < _scene->_roots.size(); ++i)
      if (_scene->_roots[i].get() == this) return i;
  }
  // Also the answer for a node found in no list, so 0 alone does not prove it is first.
  return 0;
}

void SceneNode::SetSiblingIndex(size_t index) {
  _world->NoteStructureChange();
  auto& list = _parent ? _parent->_children : _scene->_roots;
  // Must be found before the move below, which leaves an empty slot that no search for this node
  // would match.
  size_t from = SiblingIndex();
  auto self = std::move(list[from]);
  list.erase(list.begin() + static_cast<long>(from));
  // The index counts positions after removal: in A B C D, moving A to 2 gives B C A D. With four
  // siblings, 9 is clamped to 3, the end.
  index = std::min(index, list.size());
  list.insert(list.begin() + static_cast<long>(index), std::move(self));
}

SceneNode* SceneNode::Root() {
  SceneNode* n = this;
  while (n->_parent) n = n->_parent;
  return n;
}

// A node counts as a child of itself, which is how SetParent also refuses a node as its own
// parent. A null ancestor gives false.
bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
  for (const SceneNode* n = this; n; n = n->_parent)
    if (n == ancestor) return true;
  return false;
}

// Hands ownership to the caller; dropping the result deletes the whole subtree. The parent link
// still names the old owner until the caller resets it.
std::unique_ptr<SceneNode> SceneNode::DetachFromOwner() {
  _world->NoteStructureChange();
  auto& list = _parent ? _parent->_children : _scene->_roots;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) {
      auto self = std::move(list[i]);
      list.erase(list.begin() + static_cast<long>(i));
      return self;
    }
  }
  assert(false && "node not found in its owner");
  return nullptr;
}

// Leaves cached matrices alone, so a caller moving an existing node must mark it dirty; a new node
// starts dirty.
void SceneNode::AdoptChild(std::unique_ptr<SceneNode> child) {
  _world->NoteStructureChange();
  child->_parent = this;
  child->SetSceneRecursive(_scene);
  _children.push_back(std::move(child));
}

void SceneNode::SetSceneRecursive(Scene* scene) {
  _scene = scene;
  for (auto& c : _children) c->SetSceneRecursive(scene);
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorldPose) {
  if (parent == _parent) return;
  assert(!(parent && parent->IsChildOf(this)) && "cannot parent a node under its own subtree");
  if (parent && parent->IsChildOf(this)) return;
  // The world pose depends on the old ancestors, so it is taken before the node is detached.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  bool wasActive = ActiveInHierarchy();

  auto self = DetachFromOwner();
  if (parent) {
    parent->AdoptChild(std::move(self));
  } else {
    Scene* scene = _scene;
    // Owner lookups choose the root list by a null parent, so the link must be cleared along with
    // the move.
    _parent = nullptr;
    scene->_roots.push_back(std::move(self));
  }
  MarkDirty();
  if (keepWorldPose) {
    if (_parent) {
      _localPosition = _parent->InverseTransformPoint(worldPos);
      _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * worldRot);
      Vec3 ps = _parent->LossyScale();
      // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent is 0
      // gets 0 instead of a division by zero.
      _localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      _localPosition = worldPos;
      _localRotation = worldRot;
      _localScale = worldScale;
    }
    MarkDirty();
  }
  // The new ancestors may differ in activity: an active node moved under a switched-off parent is
  // reported as deactivated.
  bool isActive = ActiveInHierarchy();
  if (wasActive != isActive) PropagateActivation(isActive);
}

SceneNode* SceneNode::CreateChild(std::string name) {
  // The constructor is private, so std::make_unique could not call it.
  auto child = std::unique_ptr<SceneNode>(new SceneNode(_world, _scene, std::move(name)));
  SceneNode* raw = child.get();
  AdoptChild(std::move(child));
  return raw;
}

SceneNode* SceneNode::FindChild(std::string_view name) const {
  for (auto& c : _children)
    if (c->_name == name) return c.get();
  return nullptr;
}

// Empty parts and "." stay on the current node, so "A//B" and "./A/B" equal "A/B", and an empty
// path gives this node. Each step takes the first match without backtracking: if only a second "A"
// holds "B", the result is null.
SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* n = this;
  size_t start = 0;
  while (n && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty() && part != ".") n = n->FindChild(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneNode*>(n);
}

SceneNode* SceneNode::FindDeep(std::string_view name) {
  if (_name == name) return this;
  for (auto& c : _children)
    if (SceneNode* n = c->FindDeep(name)) return n;
  return nullptr;
}

// Includes the root's own name, whereas Find starts below the node it is called on.
std::string SceneNode::Path() const {
  std::string p = _name;
  for (const SceneNode* n = _parent; n; n = n->_parent) p = n->_name + "/" + p;
  return p;
}

// --- pose ---------------------------------------------------------------------------------

void SceneNode::MarkDirty() {
  if (_worldDirty) {
    // Children of a dirty node are dirty already unless they were read since; walk anyway
    // only when needed.
  }
  _worldDirty = true;
  for (auto& c : _children) c->MarkDirty();
}

void SceneNode::SetLocalPosition(Vec3 p) {
  _localPosition = p;
  MarkDirty();
}
void SceneNode::SetLocalRotation(Quat q) {
  // Keeps the stored quaternion at unit length, so repeated turns do not build up drift and the
  // matrix made from it adds no scaling.
  _localRotation = glm::normalize(q);
  MarkDirty();
}
Vec3 SceneNode::LocalEuler() const { return QuatToEuler(_localRotation); }
void SceneNode::SetLocalEuler(Vec3 e) { SetLocalRotation(EulerToQuat(e)); }
void SceneNode::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkDirty();
}

const Mat4& SceneNode::LocalToWorldMatrix() const {
  if (_worldDirty) {
    // Scale applies first, then rotation, then translation: unrotated, x = 1 with scale 2 and
    // position 5 lands at 7.
    Mat4 local = glm::translate(Mat4(1), _localPosition) * glm::mat4_cast(_localRotation) * glm::scale(Mat4(1), _localScale);
    // The recursion refreshes stale ancestors first, so a node with a current matrix has current
    // ancestors too.
    _worldMatrix = _parent ? _parent->LocalToWorldMatrix() * local : local;
    _worldDirty = false;
  }
  return _worldMatrix;
}

Mat4 SceneNode::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 SceneNode::Position() const { return Vec3(LocalToWorldMatrix()[3]); }

void SceneNode::SetPosition(Vec3 p) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

Quat SceneNode::Rotation() const {
  // Composed from quaternions up the chain, not extracted from the matrix, so scale cannot distort
  // it.
  return _parent ? glm::normalize(_parent->Rotation() * _localRotation) : _localRotation;
}

void SceneNode::SetRotation(Quat q) {
  // Solves parent * local = q: for a parent at 90 degrees and a target of 120 about the same axis,
  // local is 30.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * q : q);
}

Vec3 SceneNode::Euler() const { return QuatToEuler(Rotation()); }
Vec3 SceneNode::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

Vec3 SceneNode::TransformPoint(Vec3 p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1)); }
Vec3 SceneNode::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocalMatrix() * Vec4(p, 1)); }
Vec3 SceneNode::TransformDirection(Vec3 d) const { return Rotation() * d; }
// With w = 0 the matrix's translation column drops out; points use w = 1 to keep it.
Vec3 SceneNode::TransformVector(Vec3 v) const { return Vec3(LocalToWorldMatrix() * Vec4(v, 0)); }

void SceneNode::Rotate(Vec3 e, Space space) {
  Quat q = EulerToQuat(e);
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(_localRotation * q);
  else SetRotation(q * Rotation());
}

void SceneNode::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  Vec3 pos = Position();
  // Rotates the offset from the pivot: x = 3 about x = 1 by 180 degrees around z goes from offset
  // 2 to -2, ending at -1.
  SetPosition(point + q * (pos - point));
  SetRotation(q * Rotation());
}

// --- components ---------------------------------------------------------------------------

Component* SceneNode::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Set before the world sees the component, so registration and creation can already reach its
  // node.
  raw->_node = this;
  _world->NoteStructureChange();
  _components.push_back(std::move(component));
  _world->RegisterComponent(raw);
  // While the world is loading or the node is inactive, the component is only registered and its
  // creation is left for later.
  if (!_world->IsLoading() && ActiveInHierarchy()) _world->CreateAndEnable(raw);
  return raw;
}

// Leaves out components being destroyed, so positions here may not match ComponentAt.
std::vector<Component*> SceneNode::Components() const {
  std::vector<Component*> out;
  for (auto& c : _components)
    if (!c->IsDestroying()) out.push_back(c.get());
  return out;
}

const NodePoseAccess& SceneNode::TweenAccess() {
  // Built once on first use and filled by position, so the order must follow the struct's members.
  // The cast after Resolve relies on the ids being those of scene nodes.
  static const NodePoseAccess access{
      [](const SceneNode& n) { return n.Id(); },
      [](ObjectId id) { return static_cast<SceneNode*>(Object::Resolve(id)); },
      [](const SceneNode& n) { return n.Position(); },
      [](SceneNode& n, Vec3 p) { n.SetPosition(p); },
      [](const SceneNode& n) { return n.LocalPosition(); },
      [](SceneNode& n, Vec3 p) { n.SetLocalPosition(p); },
      [](const SceneNode& n) { return n.LocalScale(); },
      [](SceneNode& n, Vec3 s) { n.SetLocalScale(s); },
      [](const SceneNode& n) { return n.LocalRotation(); },
      [](SceneNode& n, Quat q) { n.SetLocalRotation(q); },
  };
  return access;
}

}  // namespace crease
