// Browser front end: the game on a full-page WebGL2 canvas.
// Supports: touch (the first finger is the single pointer) and the mouse, devicePixelRatio
// framebuffers (capped at 3), safe-area insets from the page, pause and save when the page is
// hidden or closed, resume when shown, the preference store in local storage, OpenAL over Web
// Audio (the page resumes it on the first touch).
// Limits: one canvas ("#canvas"); frames come from requestAnimationFrame and are capped at 60
// per second on faster displays.
// Content: the page writes the boot pack into /content before main runs, with
// /content/packs.json saying which pack holds which file; the other packs are fetched through
// the page (window.creasePacks) when the game asks for them.
// Needs: Emscripten with -sMAX_WEBGL_VERSION=2 -lopenal -sFORCE_FILESYSTEM=1.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/json.h"

#include "desktop/front_end.h"
#include "platform/audio/backend_openal.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/backend_gl.h"
#include "platform/render/camera.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/store/backend_web_store.h"
#include "platform/ui/rect_transform.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/puzzle_framing.h"
#include "web/web_os.h"

namespace crease {
namespace {

struct WebState {
  std::unique_ptr<FrontEnd> fe;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  double last = 0;
  double lastFrame = 0;
  int width = 0, height = 0;
  double dpr = 1;
  long touchId = -1;
  bool mouseHeld = false;
  bool hidden = false;
  bool firstFrame = true;
  Vec4 safeCss{0};
  std::shared_ptr<ContentPacks> packs;
  // What the last frames cost on this thread (ms), for the delivery benchmark's frame figure.
  std::array<float, 180> frameCost{};
  size_t frames = 0;
};
WebState* g = nullptr;

// The page fetches packs; the answers come back through crease_pack_arrived / _failed.
EM_JS(void, crease_fetch_pack, (const char* name, int urgent), {
  if (window.creasePacks) window.creasePacks.fetch(UTF8ToString(name), !!urgent);
});

// The page prefetches and takes updates between scenes.
EM_JS(void, crease_scene_loaded, (const char* name), {
  if (window.creaseSceneLoaded) window.creaseSceneLoaded(UTF8ToString(name));
});

class PagePackFetcher final : public PackFetcher {
 public:
  void Fetch(const std::string& pack, bool urgent) override { crease_fetch_pack(pack.c_str(), urgent ? 1 : 0); }
};

// The pack index the page wrote beside the boot pack; none when the content is all here.
std::shared_ptr<ContentPacks> ReadPackIndex(const std::string& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Json index = Json::parse(text, nullptr, false);
  std::string error;
  std::unique_ptr<ContentPacks> packs;
  if (!index.is_discarded()) packs = ContentPacks::FromIndex(index, std::make_shared<PagePackFetcher>(), error);
  if (!packs) {
    Log::Error("Web: the pack index " + file + " is not readable" + (error.empty() ? "" : ": " + error));
    return nullptr;
  }
  return packs;
}

// The canvas fills the page; its framebuffer is the CSS size times the pixel ratio.
void ResizeCanvas() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  g->dpr = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 3.0);
  int w = std::max(1, static_cast<int>(std::lround(cssW * g->dpr)));
  int h = std::max(1, static_cast<int>(std::lround(cssH * g->dpr)));
  if (w != g->width || h != g->height) {
    g->width = w;
    g->height = h;
    emscripten_set_canvas_element_size("#canvas", w, h);
  }
  Input& in = g->fe->GetApp().GetWorld().GetInput();
  in.SetSafeArea(static_cast<float>(g->safeCss.x * g->dpr), static_cast<float>(g->safeCss.y * g->dpr),
                 static_cast<float>(g->safeCss.z * g->dpr), static_cast<float>(g->safeCss.w * g->dpr));
}

// CSS pixels from the canvas's top left to framebuffer pixels from its bottom left.
Vec2 ToPixels(double x, double y) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double sx = cssW > 0 ? g->width / cssW : g->dpr, sy = cssH > 0 ? g->height / cssH : g->dpr;
  return Vec2(static_cast<float>(x * sx), static_cast<float>(g->height - y * sy));
}

Input& In() { return g->fe->GetApp().GetWorld().GetInput(); }

// The page's ?scene=NAME, malloc'd (the caller frees it).
EM_JS(char*, crease_query_scene, (), {
  var s = new URLSearchParams(window.location.search).get("scene") || "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    Vec2 p = ToPixels(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      if (g->touchId >= 0) continue;  // one finger at a time; others are ignored
      g->touchId = t.identifier;
      In().QueuePointerDown(p);
    } else if (t.identifier == g->touchId) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        In().QueuePointerMove(p);
      } else {
        In().QueuePointerUp(p);
        g->touchId = -1;
      }
    }
  }
  return EM_TRUE;  // no scrolling, no emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
  Vec2 p = ToPixels(e->targetX, e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    g->mouseHeld = true;
    In().QueuePointerDown(p);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && g->mouseHeld) {
    g->mouseHeld = false;
    In().QueuePointerUp(p);
  } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && g->mouseHeld) {
    In().QueuePointerMove(p);
  }
  return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden && !g->hidden) {
    g->hidden = true;
    g->fe->Pause();  // the game saves; the store goes to local storage
  } else if (!e->hidden && g->hidden) {
    g->hidden = false;
    g->fe->Resume();
    g->last = emscripten_get_now();
  }
  return EM_FALSE;
}

const char* OnUnload(int, const void*, void*) {
  if (!g->hidden) g->fe->Pause();
  return nullptr;  // never ask the player to stay
}

void Loop() {
  double now = emscripten_get_now();
  // Displays faster than 60 Hz call more often: skip until a 60th of a second has passed
  // (with a little slack so a 60 Hz display never skips). The schedule advances by whole
  // periods rather than to `now`, so a 90 or 144 Hz display still averages 60 frames a second
  // instead of dropping to every second call; after a stall it restarts from now.
  constexpr double kPeriod = 1000.0 / 60.0;
  if (!g->firstFrame && now - g->lastFrame < kPeriod - 2.0) return;
  g->lastFrame = std::max(g->lastFrame + kPeriod, now - kPeriod);
  if (g->hidden) return;
  ResizeCanvas();
  float dt = static_cast<float>((now - g->last) / 1000.0);
  g->last = now;
  g->fe->Frame(g->firstFrame ? 0.0f : dt, g->width, g->height);
  g->frameCost[g->frames++ % g->frameCost.size()] = static_cast<float>(emscripten_get_now() - now);
  if (g->firstFrame) {
    g->firstFrame = false;
    EM_ASM(if (window.creaseFirstFrame) window.creaseFirstFrame(););
  }
}

}  // namespace
}  // namespace crease

using namespace crease;

extern "C" {

/// Safe-area insets in CSS pixels, from the page's env(safe-area-inset-*).
EMSCRIPTEN_KEEPALIVE void crease_set_safe_area(double left, double right, double top, double bottom) {
  if (!g) return;
  g->safeCss = Vec4(left, right, top, bottom);
  if (g->fe) ResizeCanvas();
}

/// Where a finger would tap a node, in CSS pixels from the canvas's top left ("x,y"), or an
/// empty text. For the page's tests and tools.
EMSCRIPTEN_KEEPALIVE const char* crease_tap_point(const char* path) {
  static std::string answer;
  answer.clear();
  if (!g || !g->fe || !path) return answer.c_str();
  auto p = g->fe->TapPoint(path);
  if (!p) return answer.c_str();
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double kx = g->width > 0 ? cssW / g->width : 1, ky = g->height > 0 ? cssH / g->height : 1;
  answer = std::to_string(p->x * kx) + "," + std::to_string((g->height - p->y) * ky);
  return answer.c_str();
}

namespace {
// A screen rectangle (framebuffer pixels, origin bottom left) as CSS pixels from the canvas's
// top left: [left, top, right, bottom]. The page adds the canvas's own offset.
Json CssRect(const std::optional<UiRect>& rect) {
  if (!rect) return nullptr;
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double kx = g->width > 0 ? cssW / g->width : 1, ky = g->height > 0 ? cssH / g->height : 1;
  return Json::array({rect->min.x * kx, (g->height - rect->max.y) * ky, rect->max.x * kx, (g->height - rect->min.y) * ky});
}
}  // namespace

/// The rectangle of an interface node in CSS pixels from the canvas's top left
/// ("[left,top,right,bottom]"), or an empty text when there is no such interface node.
EMSCRIPTEN_KEEPALIVE const char* crease_node_rect(const char* path) {
  static std::string answer;
  answer.clear();
  if (!g || !g->fe || !path) return answer.c_str();
  SceneNode* n = g->fe->GetApp().GetWorld().Find(path);
  if (RectTransform* rt = n ? RectTransform::Of(n) : nullptr) answer = CssRect(rt->ScreenRect()).dump();
  return answer.c_str();
}

/// What the page's tests and tools read back, as JSON: the scene loaded last, the world
/// time, the safe area, the puzzle's plates with their states and screen rectangles, where
/// the puzzle was framed, and every win-check result so far. Rectangles are CSS pixels from
/// the canvas's top left, [left, top, right, bottom].
EMSCRIPTEN_KEEPALIVE const char* crease_inspect() {
  static std::string answer;
  if (!g || !g->fe) return "{}";
  World& world = g->fe->GetApp().GetWorld();
  Camera* camera = Camera::Main(world);
  Json out = Json::object();
  out["scene"] = g->fe->GetApp().GetSceneLoader().ActiveSceneName();
  out["time"] = world.Time();
  out["paused"] = g->fe->GetApp().IsPaused();
  {
    const Input& in = world.GetInput();
    const Vec4 inset = in.SafeAreaInsets();
    out["safeArea"] = CssRect(UiRect{Vec2(inset.x, inset.w), Vec2(static_cast<float>(in.ScreenWidth()) - inset.y,
                                                               static_cast<float>(in.ScreenHeight()) - inset.z)});
  }
  if (auto* group = world.FindComponent<FoldPlateGroupController>()) {
    auto path = [](const Ref<FoldPlateController>& ref) -> Json {
      if (FoldPlateController* p = ref.Get()) return p->Node()->Path();
      return nullptr;
    };
    Json plates = Json::array();
    for (auto& ref : group->ListAllFoldPlate)
      if (FoldPlateController* p = ref.Get())
        plates.push_back({{"path", p->Node()->Path()},
                          {"state", ToString(p->State)},
                          {"screenRect", CssRect(camera ? PlateScreenRect(*p, *camera) : std::nullopt)}});
    out["plates"] = plates;
    out["screenRect"] = CssRect(camera ? ScreenRectThrough(*camera, MeshCorners(*group->Node())) : std::nullopt);
    std::optional<UiRect> area;
    if (const PuzzleFraming* framing = camera ? camera->Node()->GetComponent<PuzzleFraming>() : nullptr)
      if (framing->LastFit()) area = framing->LastFit()->Area;
    out["puzzleArea"] = CssRect(area);
    // The accepted orders, so a test can fold any level without knowing it beforehand.
    Json orders = Json::array();
    for (const auto& ref : group->OrderForWins) {
      Json rows = Json::array();
      if (const OrderWinFoldPlate* order = ref.Get())
        for (const auto& row : order->ListOrderWin) rows.push_back({{"plate", path(row.FoldPlate)}, {"order", row.Order}});
      orders.push_back(std::move(rows));
    }
    out["orders"] = orders;
    Json anytime = Json::array();
    for (const auto& ref : group->AnytimeFoldInOrder) anytime.push_back(path(ref));
    out["anytime"] = anytime;
    out["isCanPlaying"] = group->IsCanPlaying;
    out["results"] = group->Results;
  }
  // The cost of the last frames (the game's tick and its draw calls), median and 99th
  // percentile in milliseconds.
  {
    std::vector<float> cost(g->frameCost.begin(), g->frameCost.begin() + std::min(g->frames, g->frameCost.size()));
    std::sort(cost.begin(), cost.end());
    if (!cost.empty())
      out["frameCost"] = {{"frames", cost.size()}, {"median", cost[cost.size() / 2]}, {"p99", cost[cost.size() * 99 / 100]}};
  }
  // Content still on its way: the scene waiting for its pack, packs fetching or failed.
  out["waitingScene"] = g->fe->GetApp().GetSceneLoader().WaitingSceneName();
  if (g->packs) out["packs"] = {{"fetching", g->packs->Fetching()}, {"failed", g->packs->FailedPacks()}};
  answer = out.dump();
  return answer.c_str();
}

/// From the page: a pack's files are in /content now.
EMSCRIPTEN_KEEPALIVE void crease_pack_arrived(const char* name) {
  if (g && g->packs && name) g->packs->Arrived(name);
}

/// From the page: a pack could not be fetched (`why`: what went wrong).
EMSCRIPTEN_KEEPALIVE void crease_pack_failed(const char* name, const char* why) {
  if (g && g->packs && name) g->packs->Failed(name, why ? why : "");
}

/// From the page's retry button: fetch a failed pack again.
EMSCRIPTEN_KEEPALIVE void crease_pack_retry(const char* name) {
  if (g && g->packs && name) g->packs->Request(name, true);
}

/// True when the node at the path exists and is active in the hierarchy.
EMSCRIPTEN_KEEPALIVE int crease_node_active(const char* path) {
  if (!g || !g->fe || !path) return 0;
  SceneNode* n = g->fe->GetApp().GetWorld().Find(path);
  return n && n->ActiveInHierarchy() ? 1 : 0;
}

}  // extern "C"

int main() {
  g = new WebState();
  Log::AddSink(std::make_shared<StderrLogSink>());

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.antialias = EM_TRUE;
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_TRUE;  // screenshots of the page read what was drawn
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  g->gl = emscripten_webgl_create_context("#canvas", &attrs);
  if (g->gl <= 0) {
    Log::Error("Web: this browser has no WebGL2");
    EM_ASM(if (window.creaseFailed) window.creaseFailed("WebGL2 is not available"););
    return 1;
  }
  emscripten_webgl_make_context_current(g->gl);

  auto backend = std::make_unique<GlRenderBackend>();
  if (!backend->Ok()) {
    EM_ASM(if (window.creaseFailed) window.creaseFailed("the renderer could not start"););
    return 1;
  }
  std::shared_ptr<AudioDevice> audio;
  auto al = std::make_shared<OpenAlAudioDevice>();
  if (al->Ok()) audio = al;

  App::Options options;
  options.ContentDir = "/content";
  options.Store = std::make_shared<WebPreferenceStore>();
  // A player's page: remote configuration and picture downloads over the browser's fetch.
  options.RealServices = true;
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  double dpr = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 3.0);
  options.ScreenWidth = std::max(1, static_cast<int>(std::lround(cssW * dpr)));
  options.ScreenHeight = std::max(1, static_cast<int>(std::lround(cssH * dpr)));
  std::string error;
  g->fe = FrontEnd::Create(options, std::move(backend), audio, error);
  if (!g->fe) {
    Log::Error("Web: " + error);
    return 1;
  }
  // The browser stands in for the phone's system: tabs, vibration, wake lock, onLine.
  World& world = g->fe->GetApp().GetWorld();
  world.SetService<Os>(std::make_shared<WebOs>("com.crease.foldpuzzle"));
  // Content in packs: the game asks for what is not here yet.
  g->packs = ReadPackIndex(options.ContentDir + "/packs.json");
  if (g->packs) {
    world.SetService<ContentPacks>(g->packs);
    if (Resources* resources = world.GetService<Resources>()) resources->SetPacks(g->packs.get());
  }
  g->fe->GetApp().GetSceneLoader().OnSceneLoaded.AddListener([](const std::string& name) { crease_scene_loaded(name.c_str()); });
  // The page may ask for one scene on its own (?scene=NAME) instead of the whole game.
  char* scene = crease_query_scene();
  StartScene start;
  if (scene && *scene) start = {StartScene::Kind::Scene, scene};
  free(scene);
  AppResult r = g->fe->Start(start, {"1", "Fixture_WorkedOrder"});
  if (!r.Ok) Log::Error("Web: " + r.Error);

  emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback("#canvas", nullptr, EM_TRUE, OnMouse);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
  emscripten_set_beforeunload_callback(nullptr, OnUnload);

  g->last = g->lastFrame = emscripten_get_now();
  ResizeCanvas();
  emscripten_set_main_loop(Loop, 0, 0);
  return 0;
}
