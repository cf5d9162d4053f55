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

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ~Window() {
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
  }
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

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "crease play: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  struct SdlGuard {
    ~SdlGuard() { SDL_Quit(); }
  } sdlGuard;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");

  if (o.FitToDisplay) {
    // A phone shape taller than the screen is shown smaller, the same shape.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
      double scale = std::min({1.0, 0.95 * usable.w / o.WindowWidth, 0.95 * usable.h / o.WindowHeight});
      o.WindowWidth = std::max(1, static_cast<int>(o.WindowWidth * scale));
      o.WindowHeight = std::max(1, static_cast<int>(o.WindowHeight * scale));
    }
  }
  Window win;
  win.window = SDL_CreateWindow("Crease", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.WindowWidth,
                                o.WindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win.window) {
    std::cerr << "crease play: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  win.gl = SDL_GL_CreateContext(win.window);
  if (!win.gl) {
    std::cerr << "crease play: no OpenGL ES 3.0 context: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_GL_MakeCurrent(win.window, win.gl);
  // The frame rate is ours to cap, as on the phone: vertical sync off.
  SDL_GL_SetSwapInterval(0);
  SDL_DisableScreenSaver();
  SDL_SetWindowMinimumSize(win.window, 180, 320);

  auto backend = std::make_unique<GlRenderBackend>();
  if (!backend->Ok()) {
    std::cerr << "crease play: the renderer could not start (see the log above)\n";
    return 1;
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
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(win.window, &dw, &dh);
  o.AppOptions.ScreenWidth = dw;
  o.AppOptions.ScreenHeight = dh;

  std::string error;
  auto fe = FrontEnd::Create(o.AppOptions, std::move(backend), audio, error);
  if (!fe) {
    std::cerr << "crease play: " << error << "\n";
    return 2;
  }
  AppResult started = fe->Start(o.Start, o.FallbackScenes);
  if (!started.Ok) {
    std::cerr << "crease play: " << started.Error << "\n";
    return 1;
  }
  DesktopCompanion* companion = o.Companion.get();
  if (companion && !companion->Started(*fe)) return 1;
  std::string title;
  auto beforeFrame = [&] {
    if (!companion) return;
    companion->BeforeFrame(*fe);
    if (std::string t = companion->Title(); t != title) SDL_SetWindowTitle(win.window, (title = t).c_str());
  };

  Input& input = fe->GetApp().GetWorld().GetInput();
  bool quit = false;
  bool minimised = false;
  bool held = false;
  // Window points (origin top left) to framebuffer pixels (origin bottom left).
  auto toPixels = [&](int x, int y) {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(win.window, &ww, &wh);
    SDL_GL_GetDrawableSize(win.window, &pw, &ph);
    float sx = static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy);
  };
  auto pump = [&]() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          quit = true;
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !minimised) {
            held = true;
            input.QueuePointerDown(toPixels(e.button.x, e.button.y));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && held) {
            held = false;
            input.QueuePointerUp(toPixels(e.button.x, e.button.y));
          }
          break;
        case SDL_KEYDOWN:
          if (companion) {
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_KP_PLUS) companion->Key(*fe, '+');
            else if (k == SDLK_KP_MINUS) companion->Key(*fe, '-');
            else if ((e.key.keysym.mod & KMOD_SHIFT) && k == SDLK_EQUALS) companion->Key(*fe, '+');
            else if (k > 0 && k < 128) companion->Key(*fe, static_cast<char>(std::tolower(static_cast<int>(k))));
          }
          break;
        case SDL_MOUSEWHEEL:
          if (companion && e.wheel.y != 0) companion->Key(*fe, e.wheel.y > 0 ? '+' : '-');
          break;
        case SDL_MOUSEMOTION:
          // A finger only moves while it touches: hovering is not a pointer event.
          if (held) input.QueuePointerMove(toPixels(e.motion.x, e.motion.y));
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
            if (!minimised) {
              minimised = true;
              if (held) {
                held = false;
                input.QueuePointerUp(Vec2(-1, -1));
              }
              fe->Pause();
            }
          } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            if (minimised) {
              minimised = false;
              fe->Resume();
            }
          }
          break;
        default:
          break;
      }
    }
  };
  auto drawable = [&](int& w, int& h) { SDL_GL_GetDrawableSize(win.window, &w, &h); };

  int status = 0;
  if (!o.ScriptFile.empty()) {
    DesktopScript::Window sw;
    sw.Step = [&](float dt, std::vector<uint8_t>* rgba, int* w, int* h) {
      pump();
      if (quit) return false;
      int pw = 0, ph = 0;
      drawable(pw, ph);
      if (dt < 0) {
        fe->Draw(pw, ph);
      } else {
        beforeFrame();
        fe->Frame(dt, pw, ph);
      }
      if (rgba) fe->GetRenderer().Backend().ReadPixels(*rgba, *w, *h);
      SDL_GL_SwapWindow(win.window);
      return true;
    };
    sw.Resize = [&](int w, int h) { SDL_SetWindowSize(win.window, w, h); };
    DesktopScript runner(*fe, sw, capture);
    status = runner.Run(script, std::cout);
    // A script that ends without `quit` still closes the game as a person would.
    if (!fe->GetApp().HasQuit()) fe->Quit();
    return status;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  auto next = last;
  const auto budget = o.FrameCap > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.FrameCap))
                                     : Clock::duration::zero();
  while (!quit) {
    pump();
    if (quit) break;
    if (minimised) {
      // Nothing to draw: sleep until the window comes back.
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      next = last;
      continue;
    }
    auto now = Clock::now();
    float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    int pw = 0, ph = 0;
    drawable(pw, ph);
    beforeFrame();
    fe->Frame(dt, pw, ph);
    SDL_GL_SwapWindow(win.window);
    if (budget.count() > 0) {
      next += budget;
      auto after = Clock::now();
      if (next > after)
        std::this_thread::sleep_until(next);
      else if (after - next > budget * 4)
        next = after;  // far behind (a stall): do not rush to catch up
    }
  }
  fe->Quit();
  return status;
}

}  // namespace crease
