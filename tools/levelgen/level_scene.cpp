#include "level_scene.h"

#include <algorithm>
#include <cmath>

namespace crease::levelgen {
namespace {

// Four decimals are far below a pixel and keep the files stable and readable.
double R(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}

Json V3(double x, double y, double z) { return Json::array({R(x), R(y), R(z)}); }
Json V2(double x, double y) { return Json::array({R(x), R(y)}); }
Json Ref(const std::string& path) { return Json{{"node", path}}; }
Json Ref(const std::string& path, const std::string& component) { return Json{{"node", path}, {"component", component}}; }

Json Node(const std::string& name) { return Json{{"name", name}}; }

Json Key(double t, std::initializer_list<double> v) {
  Json values = Json::array();
  for (double x : v) values.push_back(R(x));
  return Json{{"Time", R(t)}, {"Value", values}};
}

Json Track(const std::string& path, const std::string& property, Json keys, const char* interpolation = "Smooth") {
  return Json{{"Path", path}, {"Property", property}, {"Interpolation", interpolation}, {"Keys", std::move(keys)}};
}

Json Stretched() {
  return Json{{"type", "RectTransform"}, {"AnchorMin", V2(0, 0)}, {"AnchorMax", V2(1, 1)}, {"SizeDelta", V2(0, 0)}};
}

const char* kLineColour = "#6B5646";

struct Placement {
  double px, pz;  // plate node position (on the hinge)
  double yaw;     // degrees
  double span;    // hinge length, world units
  double depth;   // world units
};

Placement Place(const Flap& f) {
  const double a0 = -kHalf + f.from * kCell, a1 = -kHalf + f.to * kCell;
  const double mid = (a0 + a1) / 2;
  Placement p{0, 0, 0, a1 - a0, f.depth * kCell};
  switch (f.edge) {
    case Edge::Left: p.px = -kHalf, p.pz = mid, p.yaw = 0; break;
    case Edge::Right: p.px = kHalf, p.pz = mid, p.yaw = 180; break;
    case Edge::Top: p.px = mid, p.pz = kHalf, p.yaw = 90; break;
    case Edge::Bottom: p.px = mid, p.pz = -kHalf, p.yaw = 270; break;
  }
  return p;
}

// World point of a local plate point, turned about up by the plate's yaw (z, x, y order
// reduces to y alone here).
void ToWorld(const Placement& p, double lx, double lz, double& wx, double& wz) {
  const double t = p.yaw * 3.14159265358979323846 / 180.0;
  const double c = std::round(std::cos(t)), s = std::round(std::sin(t));
  wx = p.px + lx * c + lz * s;
  wz = p.pz - lx * s + lz * c;
}

// The mark a locked flap carries while it cannot be folded: lying on the middle of the flap's
// paper, just above it, upright on screen whatever edge the flap hangs from.
Json LockMark(const Placement& p) {
  const double size = std::min(0.36, 0.5 * std::min(p.depth, p.span));
  Json mark = Node("LockMark");
  mark["position"] = V3(-p.depth / 2, 0.003, 0);
  if (p.yaw != 0) mark["euler"] = V3(0, 360 - p.yaw, 0);
  mark["components"] = Json::array({
      Json{{"type", "SpriteRenderer"}, {"Sprite", "Sprites/UI/lock_mark"}, {"Size", V2(size, size)}, {"SortingOrder", 3}},
      Json{{"type", "PlateLockMark"}},
  });
  return mark;
}

Json Plate(const LevelPlan& plan, const AtlasLayout& layout, int index) {
  const Flap& f = plan.flaps[index];
  const Placement p = Place(f);
  // Flaps on one edge touch: any gap would show a hairline of blank base in the finished
  // picture. Their colours and fold lines tell them apart.
  const double inset = 0.0;
  const double zlo = -p.span / 2 + inset, zhi = p.span / 2 - inset;
  const double corners[4][2] = {{-p.depth, zlo}, {-p.depth, zhi}, {0, zhi}, {0, zlo}};
  Json points = Json::array(), uvs = Json::array();
  for (auto& c : corners) {
    points.push_back(V2(c[0], c[1]));
    // Folded, the body point (x, z) lies at (-x, z) in the plate's frame: its back shows the
    // atlas at that spot of the base.
    double wx, wz, u, v;
    ToWorld(p, -c[0], c[1], wx, wz);
    layout.Uv(f.layer, wx, wz, u, v);
    uvs.push_back(V2(u, v));
  }
  Json plate = Node(f.name);
  plate["position"] = V3(p.px, 0, p.pz);
  if (p.yaw != 0) plate["euler"] = V3(0, p.yaw, 0);
  Json controller{{"type", "FoldPlateController"}};
  if (!f.locking.empty()) {
    Json locks = Json::array();
    for (int l : f.locking) locks.push_back(Ref("GameController/Puzzle/" + plan.flaps[l].name));
    controller["LockingPlates"] = locks;
  }
  plate["components"] = Json::array({controller});

  Json body = Node("Body");
  body["components"] = Json::array({
      Json{{"type", "MeshFilter"}, {"Shape", "polygon"}, {"Points", points}, {"Uvs", uvs}},
      Json{{"type", "MeshRenderer"},
           {"FrontColor", FlapPaperColour(plan, index)},
           {"BackTexture", AtlasPath(plan.name)},
           {"BackColor", "#FFFFFF"}},
      Json{{"type", "BoxCollider"}, {"Center", V3(-p.depth / 2, 0, 0)}, {"Size", V3(p.depth, 0.02, p.span - 2 * inset)}},
      Json{{"type", "PointerDownRaycastTrigger"}},
  });
  Json line = Node("FoldLine");
  line["position"] = V3(0, 0.0004, 0);
  line["euler"] = V3(-90, 0, 0);
  line["components"] = Json::array({
      Json{{"type", "MeshFilter"}, {"Shape", "box"}, {"Size", V3(0.035, p.span - 2 * inset, 1)}},
      Json{{"type", "MeshRenderer"}, {"FrontColor", kLineColour}, {"BackColor", kLineColour}, {"SortingOrder", 1}},
      Json{{"type", "FoldLineBehaviour"}, {"SourceFoldPlate", Ref("GameController/Puzzle/" + f.name)}},
  });
  Json children = Json::array({body, line});
  if (!f.locking.empty()) children.push_back(LockMark(p));
  plate["children"] = children;
  return plate;
}

// The tab rides on its carrier's outer edge, a little off the carrier's plane (less than a
// fold's height step) so that once tucked it lies over the carrier's back and under every
// flap folded later. A plate-shaped tab turns about its crease, which sits in the carrier's
// plane: the tab hangs just above it and the tuck turns it from just under to just over. A
// fold-line tab turns about an axis in its own plane, so it hangs just below the carrier's
// plane and the carrier's fold alone brings it just over.
constexpr double kTabLift = 0.0005;

Json TabNode(const LevelPlan& plan, const AtlasLayout& layout) {
  const Tab& tab = plan.tab;
  const Flap& f = plan.flaps[tab.carrier];
  const Placement p = Place(f);
  const double d = p.depth, w = tab.width * kCell;
  // The tab's origin sits over the middle of its carrier's body, inside the carrier's box: a
  // fold-line piece finds its carrier as the plate under its origin. Coordinates below are in
  // the carrier's frame; the node's own are shifted by the origin.
  const double o = -d / 2;
  const double corners[4][2] = {{-d - w, -p.span / 2}, {-d - w, p.span / 2}, {-d, p.span / 2}, {-d, -p.span / 2}};
  Json points = Json::array(), uvs = Json::array();
  for (auto& c : corners) {
    points.push_back(V2(c[0] - o, c[1]));
    // Folded with its carrier and tucked back about the carrier's outer edge, the point
    // (x, z) lands at (2d + x) inwards: its front shows the finished picture there.
    double wx, wz, u, v;
    ToWorld(p, 2 * d + c[0], c[1], wx, wz);
    layout.Uv(layout.PictureSlot(), wx, wz, u, v);
    uvs.push_back(V2(u, v));
  }
  const std::string path = "GameController/Puzzle/Tab";
  const std::string carrier = "GameController/Puzzle/" + f.name, follower = "GameController/Puzzle/" + plan.flaps[tab.follow].name;
  Json node = Node("Tab");
  double ox, oz;
  ToWorld(p, o, 0, ox, oz);
  const bool foldLine = tab.kind == TabKind::FoldLine;
  node["position"] = V3(ox, foldLine ? -kTabLift : kTabLift, oz);
  if (p.yaw != 0) node["euler"] = V3(0, p.yaw, 0);
  Json behaviour;
  Json lineBehaviour{{"type", "FoldLineBehaviour"}};
  if (foldLine) {
    // A line of the folded picture bound to the follower: the piece turns about its own copy
    // of it when the follower folds while the carrier lies folded, and never while it is flat.
    behaviour = Json{{"type", "AttachmentBehavior"}, {"FoldPlateSetParent", Ref(carrier)}};
    lineBehaviour["SourceFoldPlate"] = Ref(follower);
  } else {
    // Carried by the carrier and folded along by the follower once the carrier lies folded,
    // about its own crease rather than the follower's hinge.
    behaviour = Json{{"type", "FoldPlateAttachmentBehavior"},
                     {"FoldLineForRotateWithDynamicPlate", Ref(path + "/FoldLine", "FoldLineBehaviour")},
                     {"OnlyCanFoldWhenMainFolded", true}};
  }
  lineBehaviour["HideWith"] = Ref(follower);
  lineBehaviour["ShowWith"] = Ref(carrier);
  node["components"] = Json::array({
      Json{{"type", "MeshFilter"}, {"Shape", "polygon"}, {"Points", points}, {"Uvs", uvs}},
      Json{{"type", "MeshRenderer"},
           {"FrontTexture", AtlasPath(plan.name)},
           {"FrontColor", "#FFFFFF"},
           {"BackColor", FlapPaperColour(plan, tab.carrier)}},
      Json{{"type", "BoxCollider"}, {"Center", V3(-d - w / 2 - o, 0, 0)}, {"Size", V3(w, 0.02, p.span)}},
      Json{{"type", "PointerDownRaycastTrigger"}},
      behaviour,
  });
  // Shown while the carrier lies folded and the follower has not yet tucked the tab in.
  Json line = Node("FoldLine");
  line["position"] = V3(-d - o, foldLine ? 0 : -kTabLift, 0);
  line["euler"] = V3(-90, 0, 0);
  line["components"] = Json::array({
      Json{{"type", "MeshFilter"}, {"Shape", "box"}, {"Size", V3(0.035, p.span, 1)}},
      Json{{"type", "MeshRenderer"}, {"FrontColor", kLineColour}, {"BackColor", kLineColour}, {"SortingOrder", 1}},
      lineBehaviour,
  });
  node["children"] = Json::array({line});
  return node;
}

Json Puzzle(const LevelPlan& plan, const AtlasLayout& layout) {
  Json group{{"type", "FoldPlateGroupController"}};
  if (!plan.anytime.empty()) {
    Json any = Json::array();
    for (int f : plan.anytime) any.push_back(Ref("GameController/Puzzle/" + plan.flaps[f].name));
    group["AnytimeFoldInOrder"] = any;
  }
  Json components = Json::array({group});
  for (const OrderRows& o : plan.orders) {
    Json rows = Json::array();
    for (auto& [f, number] : o.rows)
      rows.push_back(Json{{"FoldPlate", Ref("GameController/Puzzle/" + plan.flaps[f].name)}, {"Order", number}});
    components.push_back(Json{{"type", "OrderWinFoldPlate"}, {"ListOrderWin", rows}});
  }
  double rect[4];
  layout.SlotRect(0, rect);
  Json base = Node("Base");
  base["components"] = Json::array({
      Json{{"type", "MeshFilter"},
           {"Shape", "quad"},
           {"Size", V3(2 * kHalf, 0, 2 * kHalf)},
           {"UvScale", V2(rect[2] / (2 * kHalf), rect[3] / (2 * kHalf))},
           {"UvOffset", V2(rect[0] + rect[2] / 2, rect[1] + rect[3] / 2)}},
      Json{{"type", "MeshRenderer"},
           {"FrontTexture", AtlasPath(plan.name)},
           {"FrontColor", "#FFFFFF"},
           {"BackColor", "#E2D6C0"},
           {"SortingOrder", -1}},
  });
  Json children = Json::array({base});
  for (size_t i = 0; i < plan.flaps.size(); ++i) children.push_back(Plate(plan, layout, static_cast<int>(i)));
  if (plan.tab.carrier >= 0) children.push_back(TabNode(plan, layout));
  Json puzzle = Node("Puzzle");
  puzzle["components"] = components;
  puzzle["children"] = children;
  return puzzle;
}

Json Camera() {
  Json cam = Node("Main Camera");
  // Close enough for a large picture, high enough that the deepest side flaps (1.4 beyond the
  // base) and top and bottom flaps (2.0 beyond it) stay on a 9:16 screen clear of the HUD.
  cam["position"] = V3(0, 9, 0);
  cam["euler"] = V3(90, 0, 0);
  cam["components"] = Json::array({Json{{"type", "Camera"}, {"FieldOfView", 60}, {"Background", "#E9E2D4"}}});
  return cam;
}

Json Background() {
  Json bg = Node("Background");
  // A canvas with a negative sort order is a backdrop: it is drawn behind the puzzle.
  bg["components"] = Json::array({Json{{"type", "Canvas"}, {"SortOrder", -1}}});
  Json theme = Node("ThemeImg");
  theme["components"] = Json::array(
      {Stretched(), Json{{"type", "Image"}, {"Sprite", "Sprites/Themes/bg_sky"}, {"RaycastTarget", false}, {"Cover", true}}});
  bg["children"] = Json::array({theme});
  return bg;
}

Json Curtain() {
  // A curtain that fades the level in after a theme run opens, and out before its first level.
  // It covers the puzzle too, so it has a canvas of its own over the scene and under the HUD.
  Json curtain = Node("Curtain");
  curtain["components"] = Json::array({Json{{"type", "Canvas"}, {"SortOrder", 5}}});
  Json transition = Node("Transition");
  Json states = Json::array({
      Json{{"Name", "CircleStart"},
           {"Tracks", Json::array({Track("", "Color.a", Json::array({Key(0, {1}), Key(0.6, {0})}))})}},
      Json{{"Name", "CircleEnd"},
           {"Tracks", Json::array({Track("", "Color.a", Json::array({Key(0, {0}), Key(0.45, {1})}))})}},
  });
  transition["components"] = Json::array({
      Stretched(),
      Json{{"type", "Image"}, {"Color", Json::array({0.17, 0.2, 0.3, 0.0})}, {"RaycastTarget", false}},
      Json{{"type", "Animator"}, {"States", states}},
  });
  curtain["children"] = Json::array({transition});
  return curtain;
}

// Paper flecks thrown out around the finished picture as it lands, from behind it: a backdrop
// canvas of its own (drawn after the theme's, under the scene), its emitter kept under the
// picture on screen.
Json WinBurst() {
  Json burst = Node("WinBurst");
  burst["active"] = false;
  burst["components"] = Json::array({Json{{"type", "Canvas"}, {"SortOrder", -1}}});
  Json flecks = Node("Flecks");
  flecks["components"] = Json::array({Json{{"type", "RectTransform"}, {"SizeDelta", V2(0, 0)}},
                                      Json{{"type", "ScreenFollow"}, {"Target", Ref("Level/MainImage/WinImg")}}});
  const char* colours[] = {"#FF6464", "#FFC93D", "#4A9BF0", "#52C46A", "#FF7EB8", "#9D72F2", "#FFFFFF"};
  Json starts = Json::array();
  for (const char* c : colours) starts.push_back(c);
  Json fade = Json::array({Json{{"Time", 0}, {"Value", Json::array({1, 1, 1, 1})}}, Json{{"Time", 0.75}, {"Value", Json::array({1, 1, 1, 1})}},
                           Json{{"Time", 1}, {"Value", Json::array({1, 1, 1, 0})}}});
  Json kids = Json::array();
  for (int i = 0; i < 3; ++i) {
    Json n = Node("Flecks" + std::to_string(i));
    n["components"] = Json::array({
        Json{{"type", "RectTransform"}, {"SizeDelta", V2(10, 10)}},
        Json{{"type", "ParticleSystem"},
             {"Sprite", "Sprites/UI/fleck_" + std::to_string(i)},
             {"Duration", 1},
             {"MaxParticles", 60},
             {"Lifetime", V2(1.0, 1.7)},
             {"Speed", V2(450, 1050)},
             {"Size", V2(34, 58)},
             {"AngularVelocity", V2(-420, 420)},
             {"EmitShape", "Circle"},
             {"Radius", 300},
             {"ConeAngle", 40},
             {"Gravity", V3(0, -1300, 0)},
             {"Drag", 1.4},
             {"Bursts", Json::array({Json{{"Time", 0}, {"Count", 24}}, Json{{"Time", 0.2}, {"Count", 10}}})},
             {"StartColors", starts},
             {"ColorOverLife", fade}},
    });
    kids.push_back(n);
  }
  flecks["children"] = kids;
  burst["children"] = Json::array({flecks});
  return burst;
}

Json WinRig(const LevelPlan& plan, const AtlasLayout& layout) {
  double rect[4];
  layout.SlotRect(layout.PictureSlot(), rect);
  Json uv = Json::array({R(rect[0]), R(rect[1]), R(rect[2]), R(rect[3])});
  const double side = 2 * kHalf;

  Json level = Node("Level");
  // The solved puzzle lifts and swells a little, then the finished picture takes its place and
  // breathes while the level end is shown.
  Json win = Json{{"Name", "Win"},
                  {"Tracks", Json::array({
                                 Track("FoldPlateMotion", "LocalPosition.y",
                                       Json::array({Key(0, {0}), Key(0.45, {0.25}), Key(1.2, {0.25})})),
                                 Track("FoldPlateMotion/FoldPlateRotation", "LocalScale",
                                       Json::array({Key(0, {1, 1, 1}), Key(0.45, {1.08, 1.08, 1.08}), Key(1.2, {1.04, 1.04, 1.04})})),
                                 Track("MainImage", "Active", Json::array({Key(0, {0}), Key(1.15, {1})}), "Step"),
                                 Track("ShadowImage", "Active", Json::array({Key(0, {0}), Key(1.15, {1})}), "Step"),
                                 Track("MainImage", "LocalScale",
                                       Json::array({Key(1.15, {1.04, 1.04, 1.04}), Key(1.35, {1.04, 1.04, 1.04})})),
                                 Track("WinBurst", "Active", Json::array({Key(0, {0}), Key(1.1, {1})}), "Step"),
                             })}};
  Json loop = Json{{"Name", "WinLoop"},
                   {"Loop", true},
                   {"Tracks", Json::array({Track("MainImage", "LocalScale",
                                                 Json::array({Key(0, {1.04, 1.04, 1.04}), Key(1.2, {1.0, 1.0, 1.0}),
                                                              Key(2.4, {1.04, 1.04, 1.04})}))})}};
  level["components"] = Json::array({
      Json{{"type", "LevelController"},
           {"FoldPlateMotion", Ref("Level/FoldPlateMotion")},
           {"ThemeImg", Ref("Background/ThemeImg", "Image")},
           {"_animatorSceneTrasition", Ref("Curtain/Transition", "Animator")},
           {"WinImg", Ref("Level/MainImage/WinImg")},
           {"ShadowImg", Ref("Level/ShadowImage/ShadowImg")}},
      Json{{"type", "WinAnimationController"},
           {"MainImage", Ref("Level/MainImage")},
           {"FoldPlateMotion", Ref("Level/FoldPlateMotion")},
           {"FoldPlateRotation", Ref("Level/FoldPlateMotion/FoldPlateRotation")},
           {"ShadowImage", Ref("Level/ShadowImage")}},
      Json{{"type", "Animator"}, {"States", Json::array({win, loop})}},
  });
  Json motion = Node("FoldPlateMotion");
  motion["children"] = Json::array({Node("FoldPlateRotation")});

  Json mainImage = Node("MainImage");
  mainImage["active"] = false;
  Json winImg = Node("WinImg");
  winImg["position"] = V3(0, 0.22, 0);
  winImg["components"] = Json::array({Json{{"type", "SpriteRenderer"},
                                           {"Sprite", AtlasPath(plan.name)},
                                           {"Size", V2(side, side)},
                                           {"UvRect", uv},
                                           {"SortingOrder", 2}}});
  mainImage["children"] = Json::array({winImg});

  Json shadowImage = Node("ShadowImage");
  shadowImage["active"] = false;
  Json shadowImg = Node("ShadowImg");
  shadowImg["position"] = V3(0.06, 0.2, -0.08);
  shadowImg["components"] = Json::array({Json{{"type", "SpriteRenderer"},
                                              {"Tint", Json::array({0.2, 0.16, 0.12, 0.28})},
                                              {"Size", V2(side + 0.08, side + 0.08)},
                                              {"SortingOrder", 1}}});
  shadowImage["children"] = Json::array({shadowImg});
  // The whole picture where the puzzle lies, for the level preparation step (it copies this
  // picture and pose onto the win picture and its shadow). Never shown in play.
  Json top = Node("Top Sprite");
  top["active"] = false;
  top["position"] = V3(0, 0.19, 0);
  top["components"] = Json::array({Json{{"type", "SpriteRenderer"},
                                        {"Sprite", AtlasPath(plan.name)},
                                        {"Size", V2(side, side)},
                                        {"UvRect", uv}}});
  level["children"] = Json::array({motion, mainImage, shadowImage, top, WinBurst()});
  return level;
}

}  // namespace

std::string AtlasPath(const std::string& levelName) { return "Sprites/Levels/" + levelName; }

Json LevelScene(const LevelPlan& plan, const AtlasLayout& layout) {
  Json game = Node("GameController");
  game["components"] = Json::array({Json{{"type", "GameController"}}});
  game["children"] = Json::array({Puzzle(plan, layout)});
  Json scene{{"format", "crease-scene/1"}};
  scene["nodes"] = Json::array({Camera(), Background(), Curtain(), WinRig(plan, layout), game});
  return scene;
}

Json ComingSoonScene() {
  Json canvas = Node("Canvas");
  canvas["components"] = Json::array({Json{{"type", "Canvas"}}});
  Json bg = Node("Background");
  bg["components"] = Json::array(
      {Stretched(), Json{{"type", "Image"}, {"Sprite", "Sprites/Themes/bg_sunset"}, {"RaycastTarget", false}, {"Cover", true}}});
  auto label = [](const std::string& name, const std::string& text, double y, double size, const char* colour) {
    Json n = Node(name);
    n["components"] = Json::array({
        Json{{"type", "RectTransform"},
             {"AnchorMin", V2(0.5, 0.5)},
             {"AnchorMax", V2(0.5, 0.5)},
             {"SizeDelta", V2(560, size * 2.5)},
             {"AnchoredPosition", V2(0, y)}},
        Json{{"type", "Text"}, {"Content", text}, {"FontSize", size}, {"Color", colour}, {"Alignment", "Center"}, {"WordWrap", true}},
    });
    return n;
  };
  // The closing words sit on a card of their own, narrow enough to stay clear of the HUD's
  // side button and low enough to stay under its top bar, above the card pager.
  Json card = Node("Card");
  card["components"] = Json::array({
      Json{{"type", "RectTransform"},
           {"AnchorMin", V2(0.5, 0.5)},
           {"AnchorMax", V2(0.5, 0.5)},
           {"SizeDelta", V2(640, 400)},
           {"AnchoredPosition", V2(0, 250)}},
      Json{{"type", "Image"}, {"Sprite", "Sprites/UI/panel"}, {"ImageType", "Sliced"}, {"RaycastTarget", false}},
  });
  card["children"] = Json::array({label("Title", "More levels coming soon!", 85, 58, "#3A4258"),
                                  label("Subtitle", "You have folded every picture. Thank you for playing!", -85, 40, "#4B5568")});
  // The card pager of the other games: filled from the remote list when that is switched on.
  Json content = Node("Content");
  content["components"] = Json::array({Stretched()});
  Json snap = Node("Pager");
  snap["components"] = Json::array({Stretched(), Json{{"type", "ScrollSnap"}, {"Content", Ref("Canvas/CrossSnapAd/Pager/Content", "RectTransform")}}});
  snap["children"] = Json::array({content});
  Json mine = Node("MyIconGame");
  mine["active"] = false;
  mine["components"] = Json::array({Json{{"type", "RectTransform"}, {"SizeDelta", V2(300, 300)}},
                                    Json{{"type", "Image"}, {"Sprite", "Sprites/app_icon_512"}, {"PreserveAspect", true},
                                         {"RaycastTarget", false}}});
  Json pager = Node("CrossSnapAd");
  pager["active"] = false;
  pager["components"] = Json::array({Json{{"type", "RectTransform"},
                                          {"AnchorMin", V2(0.5, 0.5)},
                                          {"AnchorMax", V2(0.5, 0.5)},
                                          {"SizeDelta", V2(1080, 640)},
                                          {"AnchoredPosition", V2(0, -380)}},
                                     Json{{"type", "CrossSnapAdController"},
                                          {"ContentObj", Ref("Canvas/CrossSnapAd/Pager/Content")},
                                          {"ItemTemplate", "Prefabs/ItemSnapAd"},
                                          {"SnapAdObj", Ref("Canvas/CrossSnapAd/Pager")},
                                          {"MyIconGame", Ref("Canvas/CrossSnapAd/MyIconGame")}}});
  pager["children"] = Json::array({snap, mine});
  canvas["children"] = Json::array({bg, card, pager});
  Json root = Node("LevelComingSoon");
  root["components"] = Json::array({Json{{"type", "LevelComingSoon"}, {"CrossSnapAd", Ref("Canvas/CrossSnapAd")}}});
  Json scene{{"format", "crease-scene/1"}};
  scene["nodes"] = Json::array({Camera(), canvas, root});
  return scene;
}

namespace {

bool IsFlat(const Json& j) {
  if (j.is_array()) {
    for (const Json& e : j)
      if (e.is_structured()) return false;
    return true;
  }
  if (j.is_object()) {
    if (j.size() > 3) return false;
    for (auto& [k, v] : j.items())
      if (v.is_structured() && !IsFlat(v)) return false;
    return true;
  }
  return true;
}

// Nodes and components one member a line, short arrays and small records on one line: the
// files stay small and read like hand-written ones.
void Write(const Json& j, int indent, std::string& out) {
  if (!j.is_structured() || IsFlat(j)) {
    out += j.dump();
    return;
  }
  const std::string pad(indent + 2, ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += pad;
    if (object) out += Json(it.key()).dump() + ": ";
    Write(*it, indent + 2, out);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += std::string(indent, ' ') + (object ? "}" : "]");
}

}  // namespace

std::string SceneText(const Json& scene) {
  std::string out;
  Write(scene, 0, out);
  return out + "\n";
}

}  // namespace crease::levelgen
