#pragma once
/// Runs started routines for the world's frame loop. One per world.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"
#include "platform/routine/routine.h"

namespace crease {

class StateDigest;

class RoutineScheduler {
 public:
  /// Starts a routine at once (it runs until its first wait). `owner` may be null.
  RoutineHandle Start(Routine routine, ObjectId owner, double now, uint64_t frame);
  /// Ends a routine; a routine may stop itself.
  void Stop(RoutineHandle handle);
  /// Ends every routine of this owner.
  void StopOwnedBy(ObjectId owner);
  bool IsRunning(RoutineHandle handle) const;
  size_t Count() const;
  /// Adds the clock of every running routine (its id, what its innermost level waits for and
  /// since when) to `digest`, in start order.
  void AddClocksTo(StateDigest& digest) const;

  /// Routine phase of a frame: resumes every routine whose wait is over.
  void RunFrame(double now, uint64_t frame);
  /// End-of-frame phase: resumes routines waiting for the end of the frame.
  void RunEndOfFrame(double now, uint64_t frame);
  /// Destroys every routine (world teardown).
  void Clear();

 private:
  struct Entry {
    uint64_t id = 0;
    Routine::Handle handle;
    ObjectId owner;
    bool hasOwner = false;
    bool stopped = false;
  };
  enum class Phase { Frame, EndOfFrame };
  bool IsReady(Routine::Handle leaf, Phase phase, double now, uint64_t frame) const;
  /// Resumes the routine from its innermost waiting level; false when it has finished.
  bool Advance(Entry& e, double now, uint64_t frame);
  static Routine::Handle Leaf(Routine::Handle h);
  static void Stamp(Routine::Handle h, double now, uint64_t frame);
  void Sweep();

  std::vector<Entry> _entries;
  uint64_t _nextId = 0;
  uint64_t _running = 0;  // id of the routine being resumed, 0 when none
  int _depth = 0;
};

}  // namespace crease
