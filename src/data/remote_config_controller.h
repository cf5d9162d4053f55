#pragma once
// Remote configuration: at every launch, hand the defaults to the remote-configuration service,
// fetch once, and copy the values into the tunables and the level order before the game scene
// is shown. A component under the application root, which starts it once the services client
// has passed its dependency check. Its done flag lets the loading scene go on.
#include <string>

#include "data/base_controller.h"

namespace crease {

class RemoteConfigService;
enum class FetchTaskEnd;

class RemoteConfigController : public BaseController {
  CREASE_COMPONENT(RemoteConfigController)
 public:
  /// Hands over the defaults, then fetches. Without a service the configuration is settled
  /// at once on the built-in defaults.
  void InitializeServices();
  /// Fetches with a cache expiration of zero; the completion applies or reports the result.
  void FetchDataAsync();
  /// The remote configuration is settled for this run (applied, failed, pending or skipped).
  bool IsLoaded() const { return _isFetchDone; }
  void SetFetchDone(bool flag) { _isFetchDone = flag; }
  /// The last fetch was reported as still pending.
  bool IsPending() const { return _isPending; }
  /// Logs "Current Keys:" and one line per key the service knows.
  void DisplayAllKeys();

  /// Copies the remote values into the tunables, in the fixed reading order; the first key
  /// that cannot be read or decoded ends the reading (earlier keys keep their new values).
  void InitConfigGame();
  /// Replaces the level order with the remote one; a text that cannot be decoded keeps the
  /// current order.
  void InitLevelManager();

 protected:
  void OnCreate() override;

 private:
  RemoteConfigService* Service() const;
  void OnFetchCompleted(FetchTaskEnd end);

  bool _isFetchDone = false;
  bool _isPending = false;
};

}  // namespace crease
