/*
 * Builds the app with its renderer and optional audio, opens the first scene, then ticks and draws
 * on demand. Create comes first: every other method uses the app without a null check, and Frame
 * and Draw also need the renderer it makes. A frame runs in a fixed order, with the screen size
 * handed to the input, the app ticked, the audio updated from the world's new time, and the world
 * drawn last. Pause, Resume and Quit pass the change on to the app, and the two that may precede
 * the end of the process also save the preference store.
 */
#include "desktop/front_end.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/audio/audio_device.h"
#include "platform/core/json.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/ports/http_client.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"

namespace crease {

std::unique_ptr<FrontEnd> FrontEnd::Create(const App::Options& options, std::unique_ptr<RenderBackend> backend,
                                           std::shared_ptr<AudioDevice> audio, std::string& error) {
  std::unique_ptr<FrontEnd> fe(new FrontEnd());
  // The options are copied so that filling in the platform's HTTP client leaves the caller's
  // object as it was. A factory the caller has set is kept.
  App::Options withNetwork = options;
  if (!withNetwork.MakeHttpClient) withNetwork.MakeHttpClient = MakePlatformHttpClient;
  fe->_app = App::Create(withNetwork, error);
  if (!fe->_app) return nullptr;
  fe->_renderer = std::make_unique<Renderer>(std::move(backend));
  fe->_audio = std::move(audio);
  if (fe->_audio) fe->_app->GetWorld().SetService<AudioDevice>(fe->_audio);
  return fe;
}

FrontEnd::~FrontEnd() {
  // The app (and its components, which may stop voices) goes before the audio device.
  _app.reset();
  _audio.reset();
}

// Reading and parsing finish before the world is touched, so an unreadable or malformed file
// leaves the current scenes loaded. A failure in Instantiate comes after the old scenes were
// unloaded and does not bring them back.
AppResult FrontEnd::OpenSceneFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return AppResult::Failure("cannot read the scene file '" + path + "'");
  std::stringstream text;
  text << in.rdbuf();
  Json doc = Json::parse(text.str(), nullptr, false);
  if (doc.is_discarded()) return AppResult::Failure("the scene file '" + path + "' is not valid JSON");
  World& world = _app->GetWorld();
  for (Scene* s : world.Scenes()) world.UnloadScene(s);
  Scene* scene = world.CreateScene(path);
  world.SetActiveScene(scene);
  SceneLoadResult r = SceneFile::Instantiate(world, &_app->GetResources(), doc, path, scene);
  if (!r.ok) return AppResult::Failure(r.ErrorText());
  return AppResult::Success();
}

// Fallback scenes are tried for a boot start only; a named scene or file that fails is reported as
// it is. When no fallback exists, the boot error is returned.
AppResult FrontEnd::Start(const StartScene& start, const std::vector<std::string>& fallbackScenes) {
  switch (start.What) {
    case StartScene::Kind::SceneFile:
      return OpenSceneFile(start.Name);
    case StartScene::Kind::Scene:
      return _app->Open(start.Name);
    case StartScene::Kind::Boot:
      break;
  }
  AppResult r = _app->Boot();
  if (r.Ok) return r;
  for (const std::string& scene : fallbackScenes) {
    if (!_app->GetSceneLoader().SceneExists(scene)) continue;
    Log::Warning("Front end: " + r.Error + "; opening '" + scene + "' instead");
    // The first scene that exists decides the result: if opening it fails, later entries are not
    // tried.
    return _app->Open(scene);
  }
  return r;
}

void FrontEnd::Frame(float dt, int width, int height) {
  World& world = _app->GetWorld();
  width = std::max(1, width);
  height = std::max(1, height);
  Input& input = world.GetInput();
  if (input.ScreenWidth() != width || input.ScreenHeight() != height) input.SetScreenSize(width, height);
  if (!_app->IsPaused()) {
    // A `dt` of 0.25 runs as 0.1 and a negative one as 0. While paused the tick and the audio
    // update are skipped, but the frame is still drawn.
    _app->Tick(std::clamp(dt, 0.0f, 0.1f));
    if (_audio) _audio->Update(world.Time());
  }
  _renderer->Render(world, width, height);
}

void FrontEnd::Draw(int width, int height) {
  _renderer->Render(_app->GetWorld(), std::max(1, width), std::max(1, height));
}

void FrontEnd::Pause() {
  _app->Pause();
  if (_audio) _audio->SetPaused(true);
  // What the game wrote must survive the app being killed in the background.
  _app->Store().Save();
}

void FrontEnd::Resume() {
  _app->Resume();
  if (_audio) _audio->SetPaused(false);
}

void FrontEnd::Quit() {
  _app->Quit();
  _app->Store().Save();
}

std::optional<Vec2> FrontEnd::TapPoint(const std::string& path) {
  World& world = _app->GetWorld();
  SceneNode* node = world.Find(path);
  if (!node) return std::nullopt;
  std::optional<Vec3> worldPoint;
  if (Collider* collider = node->GetComponentInChildren<Collider>(true)) worldPoint = collider->WorldCenter();
  if (!worldPoint) {
    Vec2 ui;
    if (UiScreenCenter(node, ui)) return ui;
    worldPoint = node->Position();
  }
  Camera* camera = Camera::Main(world);
  if (!camera) return std::nullopt;
  Vec3 s = camera->WorldToScreenPoint(*worldPoint);
  // Written as a negation so that a NaN depth is refused along with points at or behind the
  // camera.
  if (!(s.z > 0)) return std::nullopt;
  return Vec2(s.x, s.y);
}

}  // namespace crease
