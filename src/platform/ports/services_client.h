#pragma once
/// The services client: the platform library that remote configuration, analytics and push
/// messages need. Before use, its dependencies are checked (and repaired where possible);
/// the answer arrives later, on the main thread.
///
/// Backends: `SimulatedServicesClient` (tests and the headless driver) answers a fixed status
/// in the next frame. A desktop or web build without the platform library uses it with
/// `UnavailableMissing`, so the game plays on its built-in defaults.
#include <functional>

namespace crease {

class World;

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

/// "Available", "UnavailableMissing", ...
const char* ToString(DependencyStatus status);

class ServicesClient {
 public:
  virtual ~ServicesClient() = default;
  /// Checks the dependencies; `done` runs once, later, on the main thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
};

class SimulatedServicesClient : public ServicesClient {
 public:
  /// Answers `status` in the frame after each request. The world must outlive the client.
  SimulatedServicesClient(World& world, DependencyStatus status) : _world(world), _status(status) {}
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  int RequestCount() const { return _requests; }

 private:
  World& _world;
  DependencyStatus _status;
  int _requests = 0;
};

}  // namespace crease
