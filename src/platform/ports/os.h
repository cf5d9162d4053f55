#pragma once
/// The phone's operating system as the game sees it: its own package id, network
/// reachability, opening an address, launching another installed app, and the application
/// settings the game sets once at start (frame rate, vertical sync, screen sleep, touches).
///
/// Addresses and package names come from remote configuration, so both are checked before
/// they reach the system: only `https`, `http` and `market` addresses without white space or
/// control characters (`IsOpenableUrl`), and only dotted Java-style package names
/// (`IsValidPackageName`). Nothing is ever passed through a shell.
///
/// Backends:
///   `DesktopOs`    opens an address with the opener found on PATH (xdg-open, or open on a
///                  Mac), started directly with the address as its one argument (a store
///                  link becomes the store's web page); cannot
///                  launch other apps (callers fall back to the store page); reachability
///                  from the network interfaces that are up
///   `SimulatedOs`  records what was asked (tests and the headless driver)
///   the browser build opens a new tab (apps/web)
#include <string>
#include <vector>

namespace crease {

bool IsOpenableUrl(const std::string& url);
/// Two or more dot-separated parts of letters, digits and underscores, each starting with a
/// letter; at most 255 characters.
bool IsValidPackageName(const std::string& name);

/// The store page of an app: "market://details?id=" + the package name.
std::string StoreLink(const std::string& packageName);

class Os {
 public:
  virtual ~Os() = default;
  /// The game's own package identifier.
  virtual std::string PackageId() const = 0;
  virtual bool IsNetworkReachable() const = 0;
  /// Opens an address in the system browser (or the store app for `market:`). False when the
  /// address is refused or nothing could open it.
  virtual bool OpenUrl(const std::string& url) = 0;
  /// Starts the installed app with this package name. False when it is not installed, the
  /// name is refused, or the platform cannot launch other apps.
  virtual bool LaunchApp(const std::string& packageName) = 0;

  // Application settings; a platform that has no such setting ignores it.
  virtual void SetVSyncCount(int count) { (void)count; }
  virtual void SetTargetFrameRate(int fps) { (void)fps; }
  virtual void SetScreenNeverSleeps(bool never) { (void)never; }
  virtual void SetMultiTouch(bool enabled) { (void)enabled; }
  /// Vibrates for `milliseconds`; a platform without a vibrator ignores it. The player's
  /// vibration setting is the caller's to check.
  virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

class SimulatedOs : public Os {
 public:
  std::string PackageId() const override { return Package; }
  bool IsNetworkReachable() const override { return Reachable; }
  bool OpenUrl(const std::string& url) override;
  bool LaunchApp(const std::string& packageName) override;
  void SetVSyncCount(int count) override { VSyncCount = count; }
  void SetTargetFrameRate(int fps) override { TargetFrameRate = fps; }
  void SetScreenNeverSleeps(bool never) override { ScreenNeverSleeps = never; }
  void SetMultiTouch(bool enabled) override { MultiTouch = enabled; }
  void Vibrate(int milliseconds) override { Vibrations.push_back(milliseconds); }

  std::string Package = "com.crease.foldpuzzle";
  bool Reachable = true;
  /// Package names that count as installed.
  std::vector<std::string> Installed;
  std::vector<std::string> OpenedUrls;
  std::vector<std::string> LaunchedApps;
  /// Vibrations asked for, in milliseconds, oldest first.
  std::vector<int> Vibrations;
  int VSyncCount = 1;
  int TargetFrameRate = -1;
  bool ScreenNeverSleeps = false;
  bool MultiTouch = true;
};

class DesktopOs : public Os {
 public:
  explicit DesktopOs(std::string packageId) : _package(std::move(packageId)) {}
  ~DesktopOs() override;
  std::string PackageId() const override { return _package; }
  bool IsNetworkReachable() const override;
  bool OpenUrl(const std::string& url) override;
  bool LaunchApp(const std::string&) override { return false; }

  /// The opener program found on PATH, or "" when there is none.
  static std::string FindOpener();

 private:
  void ReapChildren();
  std::string _package;
  std::vector<int> _children;
};

}  // namespace crease
