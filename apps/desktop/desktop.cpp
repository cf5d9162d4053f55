// Desktop window front end over SDL2.
// Supports: X11/Wayland windows with an OpenGL ES 3.0 context, HiDPI drawables, the mouse
// (and touch screens through SDL's mouse emulation) as the single pointer, minimise/restore
// as pause/resume, close as quit.
// Limits: one window; no multisampling; the frame cap sleeps in whole milliseconds.
// Needs: SDL2, libGLESv2 (Mesa works under Xvfb), OpenAL (optional at run time: without a
// sound device the game runs silent).
#include "desktop/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "desktop/desktop_script.h"
#include "headless/driver_options.h"
#include "platform/audio/backend_openal.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/backend_gl.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "platform/store/file_preference_store.h"

namespace crease {

void AddDesktopOptions(CLI::App& command, DesktopOptions& o) {
  command.add_option("--store", o.StorePath, "preference store file (default: the user's crease/prefs.json data file)");
  command.add_flag("--no-store", o.NoStore, "keep nothing: a fresh store in memory");
  command.add_option("--content", o.AppOptions.ContentDir, "content folder (default: the content shipped with the build)");
  command.add_option("--remote-config", o.AppOptions.RemoteConfigFile,
                     "serve this remote-configuration document (JSON object of key -> text) instead of the real service");
  command.add_option("--size", [&o](const CLI::results_t& r) {
    return ParseScreenSize(r[0], o.WindowWidth, o.WindowHeight);
  }, "window size in pixels, WxH (default 540x960)");
  command.add_option("--fps-cap", o.FrameCap, "frames per second at most, 0 for none (default 60)")
      ->check(CLI::Range(0, 1000));
  command.add_option("--script", o.ScriptFile, "play a driver script (JSON lines) in the window, then close it");
  command.add_option("--scene-file", [&o](const CLI::results_t& r) {
    o.Start = {StartScene::Kind::SceneFile, r[0]};
    return true;
  }, "open a scene file from anywhere instead of booting the game");
}

bool DesktopAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_Quit();
  return true;
}

namespace {

std::string DefaultStorePath() { return FilePreferenceStore::DefaultPath(); }

// The SDL side of a run: the library and one window with its OpenGL ES 3.0 context, released
// in the reverse order of opening.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdl) SDL_Quit();
  }

  // Opens the library, the window (at the options' size, shrunk to the display when asked) and
  // its context; false with what failed in `error`.
  bool Open(DesktopOptions& o, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    _sdl = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (o.FitToDisplay) FitToDisplay(o.WindowWidth, o.WindowHeight);
    _window = SDL_CreateWindow("Crease", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.WindowWidth, o.WindowHeight,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) {
      error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(_window, _gl);
    // The frame rate is ours to cap, as on the phone: vertical sync off.
    SDL_GL_SetSwapInterval(0);
    SDL_DisableScreenSaver();
    SDL_SetWindowMinimumSize(_window, 180, 320);
    return true;
  }

  // Window points (origin top left) to framebuffer pixels (origin bottom left).
  Vec2 ToPixels(int x, int y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    SDL_GL_GetDrawableSize(_window, &pw, &ph);
    float sx = static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy);
  }
  void DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(_window, &w, &h); }
  void Resize(int w, int h) const { SDL_SetWindowSize(_window, w, h); }
  void SetTitle(const std::string& title) const { SDL_SetWindowTitle(_window, title.c_str()); }
  void Swap() const { SDL_GL_SwapWindow(_window); }

 private:
  // A phone shape taller than the screen is shown smaller, the same shape.
  static void FitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    double scale = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
    width = std::max(1, static_cast<int>(width * scale));
    height = std::max(1, static_cast<int>(height * scale));
  }

  bool _sdl = false;
  SDL_Window* _window = nullptr;
  SDL_GLContext _gl = nullptr;
};

// The game in the open window: renderer, audio, store and services chosen for a desktop run,
// then the first scene. Null with the exit status in `status` when it cannot start.
std::unique_ptr<FrontEnd> StartGame(DesktopOptions& o, const Window& window, int& status) {
  auto backend = std::make_unique<GlRenderBackend>();
  if (!backend->Ok()) {
    std::cerr << "crease play: the renderer could not start (see the log above)\n";
    status = 1;
    return nullptr;
  }
  Log::Info("Desktop: " + backend->Description());

  std::shared_ptr<AudioDevice> audio;
  auto al = std::make_shared<OpenAlAudioDevice>();
  if (al->Ok()) audio = al;

  if (o.NoStore)
    o.AppOptions.StorePath.clear();
  else
    o.AppOptions.StorePath = !o.StorePath.empty() ? o.StorePath : DefaultStorePath();
  // A window opened again while the last one is still closing waits for it to let the store go.
  o.AppOptions.StoreLockWaitSeconds = 3;
  // A player's run uses the real outside services; a run without a store or with a
  // remote-configuration file of its own is a trial run and keeps them simulated.
  o.AppOptions.RealServices = !o.NoStore && o.AppOptions.RemoteConfigFile.empty();
  window.DrawableSize(o.AppOptions.ScreenWidth, o.AppOptions.ScreenHeight);

  std::string error;
  auto fe = FrontEnd::Create(o.AppOptions, std::move(backend), audio, error);
  if (!fe) {
    std::cerr << "crease play: " << error << "\n";
    status = 2;
    return nullptr;
  }
  AppResult started = fe->Start(o.Start, o.FallbackScenes);
  if (!started.Ok) {
    std::cerr << "crease play: " << started.Error << "\n";
    status = 1;
    return nullptr;
  }
  if (o.Companion && !o.Companion->Started(*fe)) {
    status = 1;
    return nullptr;
  }
  return fe;
}

// One run of the game in the window: the window's events reach the game (the left button is
// the finger, minimise and restore pause and resume it), and each frame is run and shown.
class WindowRun {
 public:
  WindowRun(const Window& window, FrontEnd& frontEnd, DesktopCompanion* companion)
      : _window(window), _fe(frontEnd), _companion(companion), _input(frontEnd.GetApp().GetWorld().GetInput()) {}

  // Plays a driver script: each step is one frame of game time, drawn and shown.
  int PlayScript(std::istream& script, const std::shared_ptr<CaptureLogSink>& capture) {
    DesktopScript::Window sw;
    sw.Step = [this](float dt, std::vector<uint8_t>* rgba, int* w, int* h) {
      PumpEvents();
      if (_quit) return false;
      if (dt < 0)
        Draw();
      else
        Frame(dt);
      if (rgba) _fe.GetRenderer().Backend().ReadPixels(*rgba, *w, *h);
      _window.Swap();
      return true;
    };
    sw.Resize = [this](int w, int h) { _window.Resize(w, h); };
    DesktopScript runner(_fe, sw, capture);
    const int status = runner.Run(script, std::cout);
    // A script that ends without `quit` still closes the game as a person would.
    if (!_fe.GetApp().HasQuit()) _fe.Quit();
    return status;
  }

  // Runs for a person until the window is closed, at most `frameCap` frames a second (0: no cap).
  int PlayInteractive(int frameCap) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto next = last;
    const auto budget = frameCap > 0
                            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / frameCap))
                            : Clock::duration::zero();
    while (!_quit) {
      PumpEvents();
      if (_quit) break;
      if (_minimised) {
        // Nothing to draw: sleep until the window comes back.
        SDL_WaitEventTimeout(nullptr, 100);
        last = Clock::now();
        next = last;
        continue;
      }
      auto now = Clock::now();
      Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
      last = now;
      _window.Swap();
      if (budget.count() > 0) {
        next += budget;
        auto after = Clock::now();
        if (next > after)
          std::this_thread::sleep_until(next);
        else if (after - next > budget * 4)
          next = after;  // far behind (a stall): do not rush to catch up
      }
    }
    _fe.Quit();
    return 0;
  }

 private:
  void Frame(float dt) {
    int pw = 0, ph = 0;
    _window.DrawableSize(pw, ph);
    if (_companion) {
      _companion->BeforeFrame(_fe);
      if (std::string t = _companion->Title(); t != _title) _window.SetTitle(_title = t);
    }
    _fe.Frame(dt, pw, ph);
  }

  void Draw() {
    int pw = 0, ph = 0;
    _window.DrawableSize(pw, ph);
    _fe.Draw(pw, ph);
  }

  void PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: _quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !_minimised) {
            _held = true;
            _input.QueuePointerDown(_window.ToPixels(e.button.x, e.button.y));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && _held) {
            _held = false;
            _input.QueuePointerUp(_window.ToPixels(e.button.x, e.button.y));
          }
          break;
        case SDL_KEYDOWN: OnKey(e.key.keysym); break;
        case SDL_MOUSEWHEEL:
          if (_companion && e.wheel.y != 0) _companion->Key(_fe, e.wheel.y > 0 ? '+' : '-');
          break;
        case SDL_MOUSEMOTION:
          // A finger only moves while it touches: hovering is not a pointer event.
          if (_held) _input.QueuePointerMove(_window.ToPixels(e.motion.x, e.motion.y));
          break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window.event); break;
        default: break;
      }
    }
  }

  // Keys go to the companion only (the game itself has no keyboard).
  void OnKey(const SDL_Keysym& key) {
    if (!_companion) return;
    const SDL_Keycode k = key.sym;
    if (k == SDLK_KP_PLUS) _companion->Key(_fe, '+');
    else if (k == SDLK_KP_MINUS) _companion->Key(_fe, '-');
    else if ((key.mod & KMOD_SHIFT) && k == SDLK_EQUALS) _companion->Key(_fe, '+');
    else if (k > 0 && k < 128) _companion->Key(_fe, static_cast<char>(std::tolower(static_cast<int>(k))));
  }

  void OnWindowEvent(Uint8 event) {
    if (event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN) {
      if (_minimised) return;
      _minimised = true;
      if (_held) {
        _held = false;
        _input.QueuePointerUp(Vec2(-1, -1));
      }
      _fe.Pause();
    } else if (event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN || event == SDL_WINDOWEVENT_EXPOSED) {
      if (!_minimised) return;
      _minimised = false;
      _fe.Resume();
    }
  }

  const Window& _window;
  FrontEnd& _fe;
  DesktopCompanion* _companion;
  Input& _input;
  bool _quit = false;
  bool _minimised = false;
  bool _held = false;
  std::string _title;
};

}  // namespace

int RunDesktop(DesktopOptions o) {
  std::ifstream script;
  if (!o.ScriptFile.empty()) {
    script.open(o.ScriptFile);
    if (!script) {
      std::cerr << "crease play: cannot read the script '" << o.ScriptFile << "'\n";
      return 2;
    }
  }
  auto capture = std::make_shared<CaptureLogSink>();
  ScopedLogSinks sinks({std::make_shared<StderrLogSink>(), capture});

  Window window;
  std::string error;
  if (!window.Open(o, error)) {
    std::cerr << "crease play: " << error << "\n";
    return 1;
  }
  int status = 0;
  std::unique_ptr<FrontEnd> fe = StartGame(o, window, status);
  if (!fe) return status;
  WindowRun run(window, *fe, o.Companion.get());
  return o.ScriptFile.empty() ? run.PlayInteractive(o.FrameCap) : run.PlayScript(script, capture);
}

}  // namespace crease
