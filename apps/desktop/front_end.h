#pragma once
// What the desktop window and the browser page share: the app, the renderer over a GPU
// backend, the audio device, and the frame step (tick with real time, then draw).
//
// The window or page owns the GL context and the event loop; it hands pointer events to the
// world's input (pixels, origin bottom left), calls `Frame` once per displayed frame and
// forwards minimise/hide as `Pause`, restore/show as `Resume` and close as `Quit`.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app.h"
#include "platform/math/math.h"

namespace crease {

class Renderer;
class RenderBackend;
class AudioDevice;
class SceneNode;

/// What to show first.
struct StartScene {
  enum class Kind { Boot, Scene, SceneFile };
  Kind What = Kind::Boot;
  /// Scene name (Kind::Scene) or scene file path (Kind::SceneFile).
  std::string Name;
};

class FrontEnd {
 public:
  /// Null with `error` set when the app cannot be made. `backend` draws the frames (GL, or
  /// the null backend); `audio` may be null (silent).
  static std::unique_ptr<FrontEnd> Create(const App::Options& options, std::unique_ptr<RenderBackend> backend,
                                          std::shared_ptr<AudioDevice> audio, std::string& error);
  ~FrontEnd();

  /// Opens the first scene. While the content has no boot scene yet, booting opens the first
  /// of `fallbackScenes` that exists instead.
  AppResult Start(const StartScene& start, const std::vector<std::string>& fallbackScenes = {});

  /// One displayed frame: the world runs `dt` seconds (clamped to a tenth of a second so a
  /// stall does not jump the game), then the frame is drawn into a `width` by `height`
  /// framebuffer. The screen size the game sees follows the framebuffer.
  void Frame(float dt, int width, int height);
  /// Draws the current state again without running a frame.
  void Draw(int width, int height);

  void Pause();
  void Resume();
  /// Tells the game it quits (it saves) and saves the preference store.
  void Quit();

  /// Screen point (pixels, origin bottom left) where a finger would tap a node: the centre of
  /// the first collider of its subtree through the main camera, the centre of an interface
  /// rectangle, or the node's own position through the camera. Nothing when there is no way.
  std::optional<Vec2> TapPoint(const std::string& path);

  App& GetApp() { return *_app; }
  Renderer& GetRenderer() { return *_renderer; }

 private:
  FrontEnd() = default;
  AppResult OpenSceneFile(const std::string& path);

  std::unique_ptr<App> _app;
  std::unique_ptr<Renderer> _renderer;
  std::shared_ptr<AudioDevice> _audio;
};

}  // namespace crease
