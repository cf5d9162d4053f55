#pragma once
// A small map from integer ids to values that keeps insertion order: theme tables are listed
// in table order and the theme stats are written in the order they were first set.
#include <algorithm>
#include <utility>
#include <vector>

namespace crease {

template <class V>
class OrderedIntMap {
 public:
  using Entry = std::pair<int, V>;

  OrderedIntMap() = default;
  OrderedIntMap(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
  }

  V* Find(int key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.first == key; });
    return it == _entries.end() ? nullptr : &it->second;
  }
  const V* Find(int key) const { return const_cast<OrderedIntMap*>(this)->Find(key); }
  bool Contains(int key) const { return Find(key) != nullptr; }

  /// Adds the entry at the end; answers false (and changes nothing) when the key is there.
  bool Insert(int key, V value) {
    if (Contains(key)) return false;
    _entries.emplace_back(key, std::move(value));
    return true;
  }
  /// Replaces the value in place, or adds the entry at the end.
  void Set(int key, V value) {
    if (V* v = Find(key))
      *v = std::move(value);
    else
      _entries.emplace_back(key, std::move(value));
  }
  bool Erase(int key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [key](const Entry& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
  }
  void Clear() { _entries.clear(); }

  size_t Size() const { return _entries.size(); }
  bool Empty() const { return _entries.empty(); }
  auto begin() { return _entries.begin(); }
  auto end() { return _entries.end(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }

  friend bool operator==(const OrderedIntMap&, const OrderedIntMap&) = default;

 private:
  std::vector<Entry> _entries;
};

}  // namespace crease
