#include "common/app.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "data/build_settings.h"
#include "data/data_manager.h"
#include "flow/game_components.h"
#include "platform/core/json.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ports/ad_network.h"
#include "platform/ports/analytics_service.h"
#include "platform/ports/clock.h"
#include "platform/ports/http_client.h"
#include "platform/ports/http_remote_config_service.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/ports/push_messaging.h"
#include "platform/ports/remote_config_service.h"
#include "platform/ports/services_client.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "platform/store/file_preference_store.h"
#include "platform/store/preference_store.h"

namespace crease {

const char* ToString(AdsProfile profile) {
  switch (profile) {
    case AdsProfile::Fill: return "fill";
    case AdsProfile::NoFill: return "nofill";
    case AdsProfile::Off: return "off";
  }
  return "fill";
}

std::optional<AdsProfile> ParseAdsProfile(const std::string& text) {
  if (text == "fill") return AdsProfile::Fill;
  if (text == "nofill") return AdsProfile::NoFill;
  if (text == "off") return AdsProfile::Off;
  return std::nullopt;
}

bool ReadRemoteConfigDocument(const std::string& path, std::map<std::string, std::string>& out,
                              std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the remote-configuration file '" + path + "'";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseRemoteConfigDocument(text.str(), "the remote-configuration file '" + path + "'", out, error);
}

bool ParseRemoteConfigDocument(std::string_view text, const std::string& source,
                               std::map<std::string, std::string>& out, std::string& error) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = source + " is not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = source + " must hold a JSON object of key -> text";
    return false;
  }
  std::map<std::string, std::string> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it.value().is_string()) {
      error = source + ": the value of key '" + it.key() +
              "' must be a text (JSON values are written as text, e.g. \"[1,2]\")";
      return false;
    }
    values[it.key()] = it.value().get<std::string>();
  }
  out = std::move(values);
  return true;
}

App::App(const Options& options) : _options(options) {}

std::unique_ptr<App> App::Create(const Options& options, std::string& error) {
  RegisterGameComponents();
  std::unique_ptr<App> app(new App(options));
  if (!app->InstallServices(error)) return nullptr;
  return app;
}

// The one place where a run's services and ports are made. Game parts that need a port
// (remote configuration, services client, analytics, push messages, ad network, image
// fetcher, operating system) add it here: the simulated backend for headless runs and tests,
// chosen from `_options`, and the real one where a front end provides it.
bool App::InstallServices(std::string& error) {
  const std::string contentDir = _options.ContentDir.empty() ? Resources::DefaultContentRoot() : _options.ContentDir;
  std::error_code ec;
  // A folder asked for must exist; the build's own folder may still be empty in a fresh
  // checkout, where every load then fails with its own clear line.
  if (!_options.ContentDir.empty() && !std::filesystem::is_directory(contentDir, ec)) {
    error = "the content folder '" + contentDir + "' does not exist";
    return false;
  }
  if (!_options.RemoteConfigFile.empty()) {
    if (!ReadRemoteConfigDocument(_options.RemoteConfigFile, _remoteConfig, error)) return false;
    _hasRemoteConfig = true;
  }
  if (_options.ScreenWidth <= 0 || _options.ScreenHeight <= 0) {
    error = "the screen size must be positive";
    return false;
  }

  if (_options.Store) {
    _store = _options.Store;
  } else if (_options.StorePath.empty()) {
    _store = std::make_shared<MemoryPreferenceStore>();
  } else {
    _store = std::make_shared<FilePreferenceStore>(_options.StorePath, _options.StoreLockWaitSeconds);
  }

  _world = std::make_unique<World>();
  World& world = *_world;
  world.Rand().Seed(_options.Seed);
  world.GetInput().SetScreenSize(_options.ScreenWidth, _options.ScreenHeight);

  if (_options.Now) {
    // The wall clock starts at the given moment and moves with world time only, so that the
    // same options give the same run.
    auto clock = std::make_shared<ManualClock>(*_options.Now);
    World* w = _world.get();
    clock->Follow([w]() { return w->Time(); });
    world.SetService<Clock>(clock);
  }

  auto resources = _options.SharedResources ? _options.SharedResources : std::make_shared<Resources>(contentDir);
  _resources = resources.get();
  world.SetService<Resources>(resources);
  auto loader = std::make_shared<SceneLoader>(world, *resources);
  _sceneLoader = loader.get();
  world.SetService<SceneLoader>(loader);
  world.SetService<PreferenceStore>(_store);

  // The records live in this run's store; a fresh instance is built on first use.
  DataManager::ResetInstance();
  DataManager::SetStore(_store.get());
  DataManager::SetTableLoader([resources](const std::string& path) { return resources->LoadJson(path); });

  InstallOutsideServices();
  return true;
}

namespace {

// The game's own package identifier on the phone's store.
constexpr const char* kPackageId = "com.crease.foldpuzzle";

SimulatedAdNetwork::Profile ToNetworkProfile(AdsProfile profile) {
  switch (profile) {
    case AdsProfile::Fill: return SimulatedAdNetwork::Profile::Fill;
    case AdsProfile::NoFill: return SimulatedAdNetwork::Profile::NoFill;
    case AdsProfile::Off: return SimulatedAdNetwork::Profile::Off;
  }
  return SimulatedAdNetwork::Profile::Fill;
}

// An anonymous id of this installation, made once and kept in the data folder: the analytics
// lines carry it so that a collector can tell one phone's events from another's. It is drawn
// from the system's entropy (not the world's seeded source: two installs must differ) and says
// nothing about the device or the player.
std::string InstallId(const std::string& folder) {
  const std::filesystem::path path = std::filesystem::path(folder) / "install-id";
  {
    std::ifstream in(path);
    std::string id;
    if (in >> id && id.size() == 34 && id.rfind("i-", 0) == 0 &&
        id.find_first_not_of("0123456789abcdef", 2) == std::string::npos)
      return id;
  }
  std::random_device entropy;
  char buf[40];
  std::snprintf(buf, sizeof buf, "i-%08x%08x%08x%08x", entropy(), entropy(), entropy(), entropy());
  const std::string id = buf;
  const std::filesystem::path partial = path.string() + ".partial";
  std::ofstream(partial, std::ios::trunc) << id << '\n';
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  return id;
}

// The folder of the desktop preference store: the user's data folder of the game.
std::string UserDataFolder() {
  const std::string prefs = FilePreferenceStore::DefaultPath();
  if (prefs.empty()) return {};
  return std::filesystem::path(prefs).parent_path().string();
}

}  // namespace

void App::InstallOutsideServices() {
  World& world = *_world;
  // The services client is the game's own; remote configuration and analytics need it.
  world.SetService<ServicesClient>(std::make_shared<SimulatedServicesClient>(world, DependencyStatus::Available));
  world.SetService<AdNetwork>(std::make_shared<SimulatedAdNetwork>(world, ToNetworkProfile(_options.Ads)));
  world.SetService<PushMessaging>(std::make_shared<SimulatedPushMessaging>());

  if (!_options.RealServices) {
    world.SetService<RemoteConfigService>(std::make_shared<SimulatedRemoteConfigService>(
        world, _remoteConfig,
        _hasRemoteConfig ? SimulatedRemoteConfigService::Behaviour::Serve : SimulatedRemoteConfigService::Behaviour::Error));
    if (!_options.AnalyticsFile.empty()) {
      _analyticsFile = std::make_shared<FileAnalyticsService>(_options.AnalyticsFile, &world);
      _analyticsFile->SetPlayer(_options.AnalyticsPlayer);
      if (!_options.AnalyticsUploadUrl.empty()) {
        std::shared_ptr<HttpClient> http = _options.MakeHttpClient ? _options.MakeHttpClient(world) : nullptr;
        if (http) world.SetService<HttpClient>(http);
        _analyticsFile->EnableUpload(_options.AnalyticsUploadUrl, http);
      }
    }
    world.SetService<AnalyticsService>(std::make_shared<RecordingAnalyticsService>(_analyticsFile));
    auto os = std::make_shared<SimulatedOs>();
    os->Package = kPackageId;
    os->Reachable = !_options.Offline;
    world.SetService<Os>(os);
    world.SetService<ImageFetcher>(std::make_shared<SimulatedImageFetcher>(world));
    return;
  }

  std::shared_ptr<HttpClient> http = _options.MakeHttpClient ? _options.MakeHttpClient(world) : nullptr;
  if (http) world.SetService<HttpClient>(http);
  world.SetService<RemoteConfigService>(
      std::make_shared<HttpRemoteConfigService>(world, http, CREASE_REMOTE_CONFIG_URL, _store.get()));
  const std::string dataFolder = UserDataFolder();
  if (!dataFolder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    _analyticsFile = std::make_shared<FileAnalyticsService>(dataFolder + "/analytics.jsonl", &world);
    _analyticsFile->SetPlayer(InstallId(dataFolder));
    if (std::string(CREASE_ANALYTICS_URL).size() > 0 && http)
      _analyticsFile->EnableUpload(CREASE_ANALYTICS_URL, http, 20, 30,
                                   CREASE_ANALYTICS_UPLOAD_LINES ? FileAnalyticsService::UploadBody::JsonLines
                                                                 : FileAnalyticsService::UploadBody::JsonArray);
  }
  world.SetService<AnalyticsService>(std::make_shared<RecordingAnalyticsService>(_analyticsFile));
  world.SetService<Os>(std::make_shared<DesktopOs>(kPackageId));
  world.SetService<ImageFetcher>(
      std::make_shared<HttpImageFetcher>(world, http, dataFolder.empty() ? std::string() : dataFolder + "/image_cache"));
}

App::~App() {
  // Components first (they may still use services while they are destroyed), then the
  // records, then the store the records were kept in.
  _world.reset();
  DataManager::ResetInstance();
  DataManager::SetStore(nullptr);
  DataManager::SetTableLoader(nullptr);
  _store.reset();
}

void App::Tick(float dt) { _world->Tick(dt); }

namespace {

// Loads a scene and, when that fails, answers the loader's own error line as the reason.
AppResult LoadWithReason(SceneLoader& loader, const std::string& scene) {
  ScopedLogCapture capture;
  if (loader.LoadScene(scene)) return AppResult::Success();
  std::string reason = "the scene '" + scene + "' could not be loaded";
  for (const auto& line : capture.Sink().Lines())
    if (line.level == LogLevel::Error) reason = line.text;
  return AppResult::Failure(reason);
}

}  // namespace

AppResult App::Boot() {
  // The application root keeps itself (and the interface) across scene loads; booting again
  // would run a second one beside it, each answering taps and saving records.
  if (_booted) return AppResult::Failure("the game is already running: boot once per run");
  if (!_sceneLoader->SceneExists(_options.BootScene))
    return AppResult::Failure("the game's boot scene is not available yet (no scene '" + _options.BootScene +
                              "' in the content folder)");
  AppResult r = LoadWithReason(*_sceneLoader, _options.BootScene);
  if (r.Ok) _booted = true;
  return r;
}

AppResult App::Open(const std::string& scene) {
  if (!Resources::IsValidPath(scene)) return AppResult::Failure("'" + scene + "' is not a valid scene name");
  if (!_sceneLoader->SceneExists(scene)) return AppResult::Failure("no scene '" + scene + "' in the content folder");
  return LoadWithReason(*_sceneLoader, scene);
}

void App::Pause() {
  if (_paused) return;
  _paused = true;
  _world->ApplicationPause(true);
  if (_analyticsFile) _analyticsFile->Flush();
}

void App::Resume() {
  if (!_paused) return;
  _paused = false;
  _world->ApplicationPause(false);
}

void App::Quit() {
  if (_quit) return;
  _quit = true;
  _world->ApplicationQuit();
  if (_analyticsFile) _analyticsFile->Flush();
}

}  // namespace crease
