/*
 * Gives each object a slot in a shared table for its lifetime, so that an identity can be checked
 * without touching the object's memory. Construction reuses a freed slot or adds one, and Resolve
 * compares generations. The table has no lock, so its users must not run concurrently.
 */
#include "platform/core/object.h"

#include <vector>

namespace crease {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null identity
  std::vector<uint32_t> free;
};
Table& GetTable() {
  // Built on first use, so even objects made during static initialisation find it ready.
  static Table table;
  return table;
}
}  // namespace

Object::Object() {
  Table& t = GetTable();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = this;
  _id = {index, t.slots[index].generation};
}

Object::~Object() {
  Table& t = GetTable();
  Slot& s = t.slots[_id.index];
  s.object = nullptr;
  // Makes old identities stale before the slot is reused: {5, 1} no longer matches slot 5 at
  // generation 2.
  ++s.generation;
  t.free.push_back(_id.index);
}

Object* Object::Resolve(ObjectId id) {
  if (id.index == 0) return nullptr;
  Table& t = GetTable();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}


}  // namespace crease
