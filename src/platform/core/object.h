#pragma once
/// Objects with generational identities and the safe references built on them.
///
/// Every node and component is an `Object`. Others hold a `Ref<T>` (slot index + generation)
/// instead of a pointer: once the target is destroyed the slot's generation moves on and the
/// reference reads as absent. Never store a raw pointer to a node or component across frames.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace crease {

struct ObjectId {
  uint32_t index = 0;       ///< slot in the object table; 0 is never used
  uint32_t generation = 0;  ///< generation of that slot when the object was made
  bool IsNull() const { return index == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return _id; }

  /// The live object with this identity, or null once it is destroyed.
  static Object* Resolve(ObjectId id);

 private:
  ObjectId _id;
};

/// A reference that reads as absent once its target is destroyed. Copyable, cheap, never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  /// The target, or null when absent.
  T* Get() const { return static_cast<T*>(Object::Resolve(_id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  ObjectId Id() const { return _id; }
  void Reset() { _id = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  ObjectId _id;
};

}  // namespace crease
