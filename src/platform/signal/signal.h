#pragma once
/// Signals: ordered listener lists.
///
/// Listeners run in registration order. A listener added while the signal fires is not called
/// in that emission; one removed while it fires is not called if it had not run yet. A listener
/// added with an owner is dropped (and never called again) once the owner is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace crease {

/// Identifies one registered listener of one signal; 0 is never issued.
using ListenerId = uint64_t;

template <class... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; with an owner, the listener lives only as long as the owner.
  ListenerId AddListener(Listener fn, const Object* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->id = ++_nextId;
    e->fn = std::move(fn);
    if (owner) {
      e->owner = owner->Id();
      e->hasOwner = true;
    }
    _entries.push_back(std::move(e));
    return _entries.back()->id;
  }

  /// Removes one listener; unknown ids are ignored.
  void RemoveListener(ListenerId id) {
    for (auto& e : _entries)
      if (e && e->id == id) e->removed = true;
    Compact();
  }

  void RemoveAllListeners() {
    for (auto& e : _entries) e->removed = true;
    Compact();
  }

  /// Calls every live listener in registration order.
  void Invoke(Args... args) {
    ++_depth;
    const size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<Entry> e = _entries[i];  // keep alive if a listener clears the signal
      if (e->removed) continue;
      if (e->hasOwner && !Object::Resolve(e->owner)) {
        e->removed = true;
        continue;
      }
      e->fn(args...);
    }
    --_depth;
    Compact();
  }

  /// Number of listeners still registered (owners already destroyed are counted until the next emission).
  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& e : _entries)
      if (!e->removed && (!e->hasOwner || Object::Resolve(e->owner))) ++n;
    return n;
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener fn;
    ObjectId owner;
    bool hasOwner = false;
    bool removed = false;
  };

  void Compact() {
    if (_depth > 0) return;
    std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) { return e->removed; });
  }

  std::vector<std::shared_ptr<Entry>> _entries;
  ListenerId _nextId = 0;
  int _depth = 0;
};

/// Records every emission of a signal (test helper).
template <class... Args>
class SignalSpy {
 public:
  explicit SignalSpy(Signal<Args...>& signal) {
    signal.AddListener([this](Args... args) { calls.emplace_back(args...); });
  }
  size_t Count() const { return calls.size(); }
  std::vector<std::tuple<std::decay_t<Args>...>> calls;
};

}  // namespace crease
