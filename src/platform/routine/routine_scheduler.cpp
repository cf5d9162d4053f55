#include "platform/routine/routine_scheduler.h"

#include <algorithm>

#include "platform/core/state_digest.h"

namespace crease {

Routine::Handle RoutineScheduler::Leaf(Routine::Handle h) {
  while (h.promise().wait.kind == RoutineWait::Kind::Inner && h.promise().inner && !h.promise().inner.promise().done)
    h = h.promise().inner;
  return h;
}

void RoutineScheduler::Stamp(Routine::Handle h, double now, uint64_t frame) {
  auto& w = h.promise().wait;
  if (!w.stamped) {
    w.stamped = true;
    w.startTime = now;
    w.startFrame = frame;
  }
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner, double now, uint64_t frame) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  Entry e;
  e.id = ++_nextId;
  e.handle = h;
  e.owner = owner;
  e.hasOwner = !owner.IsNull();
  _entries.push_back(e);
  RoutineHandle handle{e.id};
  // Run at once up to the first wait. The entry is looked up again afterwards because the
  // routine may start others (which may grow the list) or stop itself.
  ++_depth;
  uint64_t previous = _running;
  _running = e.id;
  h.resume();
  for (;;) {
    auto& p = h.promise();
    if (p.done || p.wait.kind != RoutineWait::Kind::Inner || !p.inner || p.inner.promise().done) break;
    // Start the inner routine(s) straight away as well.
    Routine::Handle inner = p.inner;
    if (inner.promise().wait.kind == RoutineWait::Kind::None) {
      inner.resume();
      if (inner.promise().done) {
        h.resume();
        continue;
      }
    }
    break;
  }
  _running = previous;
  --_depth;
  auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == handle.id; });
  if (it != _entries.end()) {
    if (it->handle.promise().done) it->stopped = true;
    else Stamp(Leaf(it->handle), now, frame);
  }
  Sweep();
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : _entries)
    if (e.id == handle.id) e.stopped = true;
  Sweep();
}

void RoutineScheduler::StopOwnedBy(ObjectId owner) {
  for (auto& e : _entries)
    if (e.hasOwner && e.owner == owner) e.stopped = true;
  Sweep();
}

void RoutineScheduler::AddClocksTo(StateDigest& digest) const {
  for (const Entry& e : _entries) {
    if (e.stopped || !e.handle || e.handle.promise().done) continue;
    const RoutineWait& w = Leaf(e.handle).promise().wait;
    digest.Add(e.id);
    digest.Add(static_cast<int>(w.kind));
    digest.Add(w.seconds);
    digest.Add(w.stamped);
    digest.Add(w.startTime);
    digest.Add(w.startFrame);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (auto& e : _entries)
    if (e.id == handle.id) return !e.stopped;
  return false;
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::IsReady(Routine::Handle leaf, Phase phase, double now, uint64_t frame) const {
  const auto& w = leaf.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None: return phase == Phase::Frame;
    case RoutineWait::Kind::Frame: return phase == Phase::Frame && frame > w.startFrame;
    case RoutineWait::Kind::Seconds:
      // A small tolerance keeps waits that are whole multiples of the frame time exact.
      return phase == Phase::Frame && frame > w.startFrame && now - w.startTime >= w.seconds - 1e-9;
    case RoutineWait::Kind::EndOfFrame: return phase == Phase::EndOfFrame;
    case RoutineWait::Kind::Until:
      return phase == Phase::Frame && frame > w.startFrame && (!w.predicate || w.predicate());
    case RoutineWait::Kind::Inner: return phase == Phase::Frame;  // inner finished
  }
  return false;
}

bool RoutineScheduler::Advance(Entry& e, double now, uint64_t frame) {
  // Copy what we need: routines started meanwhile may move the entry.
  const uint64_t id = e.id;
  const Routine::Handle root = e.handle;
  Routine::Handle leaf = Leaf(root);
  uint64_t previous = _running;
  _running = id;
  leaf.resume();
  // Climb out of finished inner routines, resuming their outer ones in the same frame.
  for (;;) {
    if (!leaf.promise().done) {
      // A routine that now waits on a fresh inner routine starts it at once.
      auto& p = leaf.promise();
      if (p.wait.kind == RoutineWait::Kind::Inner && p.inner && !p.inner.promise().done &&
          p.inner.promise().wait.kind == RoutineWait::Kind::None) {
        leaf = p.inner;
        leaf.resume();
        continue;
      }
      break;
    }
    if (leaf == root) break;
    // Find the outer routine waiting on this leaf.
    Routine::Handle outer = root;
    while (outer.promise().inner != leaf) outer = outer.promise().inner;
    leaf = outer;
    leaf.resume();
  }
  _running = previous;
  // The entry may have moved if routines were started meanwhile: look it up by id.
  auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == id; });
  if (it == _entries.end()) return false;
  if (it->handle.promise().done) return false;
  Stamp(Leaf(it->handle), now, frame);
  return true;
}

void RoutineScheduler::RunFrame(double now, uint64_t frame) {
  ++_depth;
  const size_t n = _entries.size();
  std::vector<uint64_t> ids;
  ids.reserve(n);
  for (size_t i = 0; i < n; ++i) ids.push_back(_entries[i].id);
  for (uint64_t id : ids) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == id; });
    if (it == _entries.end() || it->stopped) continue;
    if (!IsReady(Leaf(it->handle), Phase::Frame, now, frame)) continue;
    if (!Advance(*it, now, frame)) {
      auto again = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == id; });
      if (again != _entries.end()) again->stopped = true;
    }
  }
  --_depth;
  Sweep();
}

void RoutineScheduler::RunEndOfFrame(double now, uint64_t frame) {
  ++_depth;
  std::vector<uint64_t> ids;
  for (auto& e : _entries)
    if (!e.stopped && IsReady(Leaf(e.handle), Phase::EndOfFrame, now, frame)) ids.push_back(e.id);
  for (uint64_t id : ids) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == id; });
    if (it == _entries.end() || it->stopped) continue;
    if (!Advance(*it, now, frame)) {
      auto again = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& x) { return x.id == id; });
      if (again != _entries.end()) again->stopped = true;
    }
  }
  --_depth;
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (_depth > 0) return;
  // Destroying a coroutine runs its locals' destructors, which may stop other routines:
  // take the stopped entries out first, then destroy them.
  std::vector<Routine::Handle> dead;
  std::erase_if(_entries, [&](const Entry& e) {
    if (!e.stopped) return false;
    dead.push_back(e.handle);
    return true;
  });
  ++_depth;
  for (auto h : dead) h.destroy();
  --_depth;
  if (!dead.empty()) Sweep();
}

void RoutineScheduler::Clear() {
  for (auto& e : _entries) e.stopped = true;
  int saved = _depth;
  _depth = 0;
  Sweep();
  _depth = saved;
}

}  // namespace crease
