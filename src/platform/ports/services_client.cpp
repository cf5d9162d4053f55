/*
 * Names dependency statuses and plays the dependency check of the simulated client. A request is
 * counted at once, but its answer goes through the world's delayed calls.
 */
#include "platform/ports/services_client.h"

#include "platform/scene/world.h"

namespace crease {

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  // Reached only by a value outside the enum.
  return "UnavailableOther";
}

void SimulatedServicesClient::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  ++_requests;
  // Copied so that the callback captures no `this` and does not depend on the client still
  // existing.
  const DependencyStatus status = _status;
  _world.Invoke(0, [done = std::move(done), status] {
    if (done) done(status);
  });
}

}  // namespace crease
