#pragma once
// The application shell every front end shares: one world, the content folder, the scene
// loader and the ports the game talks to, with a single tick.
//
// Front ends differ only in what drives `Tick`: the desktop loops it with real time, the
// browser calls it from its frame callback, the headless driver calls it with a fixed step.
// Everything the game needs from the outside is created in one place, `App::InstallServices`
// (app.cpp): add a new port there, choosing the real or the simulated backend from `Options`.
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date_time.h"

namespace crease {

class World;
class Resources;
class SceneLoader;
class PreferenceStore;
class ManualClock;
class FileAnalyticsService;
class HttpClient;

/// How the simulated ad network behaves (real front ends use the real network and ignore it).
enum class AdsProfile {
  Fill,    ///< every load succeeds after 0.5 s
  NoFill,  ///< every load fails after 0.5 s
  Off,     ///< the network never initialises
};

const char* ToString(AdsProfile profile);
/// "fill", "nofill" or "off".
std::optional<AdsProfile> ParseAdsProfile(const std::string& text);

/// Result of an operation a player or a front end asked for: ok, or the reason it failed.
struct AppResult {
  bool Ok = true;
  std::string Error;
  static AppResult Success() { return {}; }
  static AppResult Failure(std::string error) { return {false, std::move(error)}; }
};

class App {
 public:
  /// Everything a front end decides about a run. Defaults are those of a fresh headless run.
  struct Options {
    /// Content folder; empty: the content shipped with the build (or $CREASE_CONTENT).
    std::string ContentDir;
    /// Resources to use instead of a loader of its own over `ContentDir` (a tool that plays
    /// many short runs keeps one, so that each run does not read and decode the content again).
    std::shared_ptr<Resources> SharedResources;
    /// Preference store file; empty: a fresh store in memory.
    std::string StorePath;
    /// How long to wait for another running copy of the game that holds the store file to
    /// let it go before opening it read-only (seconds; the driver does not wait).
    double StoreLockWaitSeconds = 0;
    /// A store the front end made itself (the browser's local storage); when set it is used
    /// instead of `StorePath`.
    std::shared_ptr<PreferenceStore> Store;
    /// Remote-configuration document the simulated server serves (JSON object of key -> text);
    /// empty: no document, every fetch fails.
    std::string RemoteConfigFile;
    /// Local date-time at start. Set: the wall clock starts here and moves only with world
    /// time (reproducible runs). Unset: the system clock.
    std::optional<DateTime> Now;
    /// Seed of the world's random source.
    uint64_t Seed = 1;
    AdsProfile Ads = AdsProfile::Fill;
    /// Network reachability answers false.
    bool Offline = false;
    /// Device screen in pixels.
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    /// Use the platform's real services where the build has them (HTTP remote configuration
    /// from the build's address, the analytics file in the user's data folder, the system's
    /// address opener, downloaded pictures). Off: every outside service is simulated, as the
    /// headless driver and the tests need. The ad network is simulated either way.
    bool RealServices = false;
    /// Makes the HTTP client of the real services. The front ends that use them set it
    /// (`MakePlatformHttpClient`, libcurl or the browser's fetch); the app itself links no
    /// network library, so the headless driver and the tools start without one. Unset: the
    /// real services have no network and every fetch fails.
    std::function<std::shared_ptr<HttpClient>(World&)> MakeHttpClient;
    /// With simulated services: every analytics event is also appended to this file, one JSON
    /// line each, as a player's run writes its `analytics.jsonl` (empty: events are only kept
    /// in memory for the driver's `events` command).
    std::string AnalyticsFile;
    /// The `player` member of every line of `AnalyticsFile` (empty: lines without one).
    std::string AnalyticsPlayer;
    /// With `AnalyticsFile`: also upload its events to this collector address, as a player's
    /// run uploads to the build's `CREASE_ANALYTICS_URL` (needs `MakeHttpClient`).
    std::string AnalyticsUploadUrl;
    /// The first scene of the game (it opens "Loading", which opens "Game").
    std::string BootScene = "Boot";
  };

  /// Builds the world and its services. Null, with `error` set, when an option cannot be
  /// honoured (unreadable remote-configuration file, missing content folder, ...).
  static std::unique_ptr<App> Create(const Options& options, std::string& error);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// The one tick of every front end: runs one frame of `dt` seconds.
  void Tick(float dt);

  /// Starts the whole game from the boot scene. Fails (and changes nothing) while the content
  /// has no boot scene, when it cannot be loaded, or when the game was already booted in this
  /// run (a second boot would add a second application root and interface beside the first).
  AppResult Boot();
  /// Loads one scene by name on its own, replacing the loaded scenes.
  AppResult Open(const std::string& scene);

  /// Application lifecycle, forwarded to every component.
  void Pause();
  void Resume();
  void Quit();
  bool IsPaused() const { return _paused; }
  bool HasQuit() const { return _quit; }

  World& GetWorld() { return *_world; }
  Resources& GetResources() { return *_resources; }
  SceneLoader& GetSceneLoader() { return *_sceneLoader; }
  PreferenceStore& Store() { return *_store; }
  const Options& GetOptions() const { return _options; }
  /// The document of `--remote-config`, key -> text (empty without one).
  const std::map<std::string, std::string>& RemoteConfigDocument() const { return _remoteConfig; }
  bool HasRemoteConfigDocument() const { return _hasRemoteConfig; }

 private:
  explicit App(const Options& options);
  bool InstallServices(std::string& error);
  // Remote configuration, analytics, ads, push messages, the system and pictures.
  void InstallOutsideServices();

  Options _options;
  std::map<std::string, std::string> _remoteConfig;
  bool _hasRemoteConfig = false;
  bool _paused = false;
  bool _quit = false;
  bool _booted = false;
  // The store outlives the world: the data manager holds it by address until the app goes.
  std::shared_ptr<PreferenceStore> _store;
  // The analytics file backend, when this run has one: its upload is flushed when the app goes
  // to the background or quits, so a session's last events do not wait for the next launch.
  std::shared_ptr<FileAnalyticsService> _analyticsFile;
  std::unique_ptr<World> _world;
  // Owned by the world's service table; kept here for quick access.
  Resources* _resources = nullptr;
  SceneLoader* _sceneLoader = nullptr;
};

/// Reads a remote-configuration document: a JSON object whose values are all texts.
/// False with `error` naming the file and the faulty key.
bool ReadRemoteConfigDocument(const std::string& path, std::map<std::string, std::string>& out,
                              std::string& error);
/// The same for a document's text; `source` names it in the error ("the remote-configuration
/// file 'x.json'").
bool ParseRemoteConfigDocument(std::string_view text, const std::string& source,
                               std::map<std::string, std::string>& out, std::string& error);

}  // namespace crease
