#pragma once
/// The push-messaging client: a registration token for this device and incoming messages,
/// both raised on the main thread. The token identifies the device to the push service and
/// must never be written to the log.
///
/// Backend: `SimulatedPushMessaging` (tests and the headless driver; desktop and browser builds
/// have no push service and use it too, so nothing ever arrives unless a test delivers it).
#include <string>

#include "platform/signal/signal.h"

namespace crease {

class PushMessaging {
 public:
  virtual ~PushMessaging() = default;
  Signal<std::string> OnTokenReceived;
  /// Carries the sender of the message.
  Signal<std::string> OnMessageReceived;
};

class SimulatedPushMessaging : public PushMessaging {
 public:
  void DeliverToken(const std::string& token) { OnTokenReceived.Invoke(token); }
  void DeliverMessage(const std::string& from) { OnMessageReceived.Invoke(from); }
};

}  // namespace crease
