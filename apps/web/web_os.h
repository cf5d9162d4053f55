#pragma once
// The operating-system port of the browser build: the page and the browser stand in for the
// phone's system.
//
// Addresses open in a new tab (store links as the store's web page); the browser cannot start
// other apps, so LaunchApp answers false and callers fall back to the store page.
// Reachability is navigator.onLine. Vibration goes to navigator.vibrate where the browser has
// it. Keeping the screen on is the page's wake lock (it asks again whenever the page becomes
// visible). Frame rate, vertical sync and touches are the page's own business.
#include <string>

#include "platform/ports/os.h"

namespace crease {

class WebOs : public Os {
 public:
  explicit WebOs(std::string packageId) : _package(std::move(packageId)) {}
  std::string PackageId() const override { return _package; }
  bool IsNetworkReachable() const override;
  /// Only addresses that pass IsOpenableUrl; a market: link opens the store's web page.
  bool OpenUrl(const std::string& url) override;
  bool LaunchApp(const std::string&) override { return false; }
  void SetScreenNeverSleeps(bool never) override;
  void Vibrate(int milliseconds) override;

  /// The address a browser can open for `url`: itself for http(s), the store's web page for a
  /// market:// store link; empty for anything else.
  static std::string BrowserAddress(const std::string& url);

 private:
  std::string _package;
};

}  // namespace crease
