// The HUD and popup screens as content: on a tall phone with notch and home-bar insets every
// control is a comfortable tap target, readable, and clear of the insets and the banner strip.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/input/input.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/button.h"
#include "platform/resources/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/button_theme.h"
#include "ui/hud_fixture.h"
#include "ui/popup_controller.h"
#include "puzzle/puzzle_framing.h"
#include "support/contrast.h"
#include "ui/popup_base.h"
#include "ui/popup_theme.h"
#include "ui/ui_game_controller.h"
#include "support/param_name.h"

namespace crease {
namespace {

constexpr float kBannerStrip = 170;  // canvas units kept free for the bottom banner
constexpr float kMinTap = 120;

struct ScreenCase {
  int width, height;
  float insetTop, insetBottom;  // pixels
};

// "1080x2400_Insets110_60": the screen in pixels, then its safe-area insets (top, bottom).
std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& info) {
  const ScreenCase& c = info.param;
  std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
  if (c.insetTop != 0 || c.insetBottom != 0)
    name += "_Insets" + testsupport::NumberInName(c.insetTop) + "_" + testsupport::NumberInName(c.insetBottom);
  return name;
}

class InterfaceLayout : public HudFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  void ShowEverything(SceneNode* root) {
    root->ForEachInSubtree([](SceneNode* n) { n->SetActive(true); });
  }
};

TEST_P(InterfaceLayout, ControlsAreLargeReadableAndInsideTheSafeArea) {
  const ScreenCase& c = GetParam();
  world->GetInput().SetScreenSize(c.width, c.height);
  world->GetInput().SetSafeArea(0, 0, c.insetTop, c.insetBottom);
  Start();
  // The theme popup slides; the other popups and the whole HUD are checked at rest.
  ShowEverything(hud->Node());
  for (SceneNode* popup : popups->Node()->Children())
    if (popup->Name() != "PopupTheme") ShowEverything(popup);
  Find("UIGame/Safe/LeftDock/BtnTheme")->SetLocalPosition(Vec3(ButtonTheme::ShownX, Find("UIGame/Safe/LeftDock/BtnTheme")->LocalPosition().y, 0));
  Frames(1);

  const float scale = hud->Node()->GetComponent<Canvas>()->ScaleFactor();
  const float bottom = c.insetBottom + kBannerStrip * scale - 0.5f;
  const float top = c.height - c.insetTop + 0.5f;
  int controls = 0;
  for (SceneNode* root : {hud->Node(), popups->Node()}) {
    root->ForEachInSubtree([&](SceneNode* n) {
      if (n->Path().find("PopupTheme") != std::string::npos) return;
      if (!n->GetComponent<Button>() && !n->GetComponent<Toggle>()) return;
      ++controls;
      RectTransform* rect = RectTransform::Of(n);
      ASSERT_NE(rect, nullptr) << n->Path();
      const UiRect r = rect->ScreenRect();
      EXPECT_GE(r.Height() / scale, kMinTap - 0.5f) << n->Path();
      EXPECT_GE(r.min.y, bottom) << n->Path();
      EXPECT_LE(r.max.y, top) << n->Path();
      EXPECT_GE(r.min.x, -0.5f) << n->Path();
      EXPECT_LE(r.max.x, c.width + 0.5f) << n->Path();
    });
    root->ForEachInSubtree([&](SceneNode* n) {
      Text* t = n->GetComponent<Text>();
      if (!t) return;
      EXPECT_GE(t->FontSize, 36.0f) << n->Path();
    });
  }
  EXPECT_GE(controls, 30);  // the walk reached the screens at all
}

INSTANTIATE_TEST_SUITE_P(Phones, InterfaceLayout,
                         ::testing::Values(ScreenCase{1080, 1920, 0, 0}, ScreenCase{1080, 2400, 110, 60},
                                           ScreenCase{720, 1600, 80, 40}, ScreenCase{1440, 3200, 150, 90}),
                         ScreenName);

TEST_F(HudFixture, ThemeShopFitsAboveTheBannerStripWhenOpen) {
  world->GetInput().SetScreenSize(1080, 2400);
  world->GetInput().SetSafeArea(0, 0, 110, 60);
  Start();
  popups->PopupTheme->Show();
  Seconds(0.6);
  const float scale = popups->Node()->GetComponent<Canvas>()->ScaleFactor();
  const UiRect r = RectTransform::Of(Find("Popups/PopupTheme/Bottom/Main"))->ScreenRect();
  EXPECT_GE(r.min.y, 60 + kBannerStrip * scale - 0.5f);
  EXPECT_LE(r.max.y, 2400 - 110 + 0.5f);
  const UiRect close = RectTransform::Of(Find("Popups/PopupTheme/Bottom/Main/BtnClose"))->ScreenRect();
  EXPECT_LE(close.max.y, 2400 - 110 + 0.5f);
  EXPECT_GE(close.Height() / scale, kMinTap - 0.5f);
}

bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The closing screen keeps the HUD of a playing level (its title, the gem counter, the settings
// and theme buttons): none of them may cover its words, on phones, a tablet and a wide window.
class ClosingScreen : public HudFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ClosingScreen, WordsAreClearOfEveryHudControl) {
  const ScreenCase& c = GetParam();
  world->GetInput().SetScreenSize(c.width, c.height);
  world->GetInput().SetSafeArea(0, 0, c.insetTop, c.insetBottom);
  Start();
  hud->SetUIOnPlaying();
  SceneNode* theme = Find("UIGame/Safe/LeftDock/BtnTheme");
  theme->SetLocalPosition(Vec3(ButtonTheme::ShownX, theme->LocalPosition().y, 0));
  auto doc = resources->LoadJson("Scenes/LevelComingSoon");
  ASSERT_NE(doc, nullptr);
  SceneLoadResult closing = SceneFile::Instantiate(*world, resources.get(), *doc, "LevelComingSoon", nullptr);
  ASSERT_TRUE(closing.ok) << closing.ErrorText();
  Frames(1);

  std::vector<std::pair<std::string, UiRect>> words;
  for (SceneNode* root : closing.roots) {
    root->ForEachInSubtree([&](SceneNode* n) {
      if (n->ActiveInHierarchy() && n->GetComponent<Text>()) words.emplace_back(n->Path(), RectTransform::Of(n)->ScreenRect());
    });
  }
  ASSERT_GE(words.size(), 2u);
  int checked = 0;
  Find("UIGame/Safe")->ForEachInSubtree([&](SceneNode* n) {
    Graphic* g = n->GetComponent<Graphic>();
    if (!g || !n->ActiveInHierarchy() || !g->Enabled() || g->EffectiveColor().a <= 0) return;
    ++checked;
    const UiRect r = RectTransform::Of(n)->ScreenRect();
    for (const auto& [path, w] : words) EXPECT_FALSE(Overlap(r, w)) << n->Path() << " covers " << path;
  });
  EXPECT_GE(checked, 5);  // title, gem counter, settings and theme buttons at least
}

INSTANTIATE_TEST_SUITE_P(Screens, ClosingScreen,
                         ::testing::Values(ScreenCase{1080, 1920, 0, 0}, ScreenCase{1170, 2532, 140, 100},
                                           ScreenCase{720, 1280, 0, 0}, ScreenCase{1536, 2048, 40, 40},
                                           ScreenCase{1920, 1080, 0, 0}, ScreenCase{1280, 800, 0, 0}),
                         ScreenName);

// --- touch areas on the smallest phone -----------------------------------------------------

// 360 x 640 CSS pixels at two device pixels each: what a thumb can hit is measured in CSS
// pixels, 48 for every control a player can press in the state where it can be pressed.
constexpr int kPhoneW = 720, kPhoneH = 1280;
constexpr float kCssPerPixel = 0.5f;
constexpr float kMinTouchCss = 48;

class TouchAreas : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    world->GetInput().SetScreenSize(kPhoneW, kPhoneH);
  }
  // The area that presses on this control hit: every raycast target at or below it whose
  // nearest control is this one, touch padding included.
  static UiRect TouchArea(Selectable* control) {
    std::optional<UiRect> area;
    control->Node()->ForEachInSubtree([&](SceneNode* n) {
      Graphic* g = n->GetComponent<Graphic>();
      if (!g || !g->RaycastTarget || !g->Enabled() || !n->ActiveInHierarchy()) return;
      if (n->GetComponentInParent<Selectable>() != control) return;
      const UiRect r = g->ScreenTouchRect();
      if (!area) area = r;
      area->min = glm::min(area->min, r.min);
      area->max = glm::max(area->max, r.max);
    });
    return area.value_or(UiRect{});
  }
  // Every control a player can press now under `root`; checks each and answers how many.
  int ExpectThumbSized(SceneNode* root, const std::string& state) {
    int count = 0;
    root->ForEachInSubtree([&](SceneNode* n) {
      for (Selectable* control : n->GetComponents<Selectable>()) {
        if (!n->ActiveInHierarchy() || !control->IsInteractable()) continue;
        ++count;
        const UiRect area = TouchArea(control);
        EXPECT_GE(area.Width() * kCssPerPixel, kMinTouchCss - 0.01f) << state << ": " << n->Path() << " width";
        EXPECT_GE(area.Height() * kCssPerPixel, kMinTouchCss - 0.01f) << state << ": " << n->Path() << " height";
      }
    });
    return count;
  }
};

TEST_F(TouchAreas, EveryControlOfTheHudTheLevelEndAndEachPopupIsThumbSizedOnASmallPhone) {
  Start();
  hud->SetUIOnPlaying();
  Seconds(1.5);  // the opening routine has brought the top buttons in
  EXPECT_GE(ExpectThumbSized(hud->Node(), "playing"), 3);

  hud->SetUIOnWin();
  Seconds(4);  // reward box, claim-more and next are up
  EXPECT_GE(ExpectThumbSized(hud->Node(), "level end"), 4);

  hud->SetUIOnWinThemeProgress();
  Seconds(2);
  EXPECT_GE(ExpectThumbSized(hud->Node(), "theme unlocked"), 2);

  for (SceneNode* popup : popups->Node()->Children()) {
    auto* base = popup->GetComponent<PopupBase>();
    if (!base) continue;
    popups->HideAll();
    base->Show();
    Seconds(0.7);  // the theme shop slides in; the others punch
    ExpectThumbSized(popup, popup->Name());
  }
}

// The closing screen's promotion card, in its pager: its play button.
TEST_F(TouchAreas, ClosingScreenCardPlayButtonIsThumbSizedOnASmallPhone) {
  Start();
  auto doc = resources->LoadJson("Scenes/LevelComingSoon");
  ASSERT_NE(doc, nullptr);
  SceneLoadResult closing = SceneFile::Instantiate(*world, resources.get(), *doc, "LevelComingSoon", nullptr);
  ASSERT_TRUE(closing.ok) << closing.ErrorText();
  SceneNode* pager = world->Find("Canvas/CrossSnapAd");
  ASSERT_NE(pager, nullptr);
  SceneNode* card = SceneFile::InstantiateTemplate(*world, *resources, "Prefabs/ItemSnapAd", world->Find("Canvas/CrossSnapAd/Pager/Content"));
  ASSERT_NE(card, nullptr);
  Frames(1);  // the closing screen hides its pager while no cards are configured: show it
  pager->SetActive(true);
  Frames(1);
  EXPECT_EQ(ExpectThumbSized(card, "closing screen card"), 1);
}
// The bands the camera keeps free for the interface are the interface's own: while a level is
// played, nothing the HUD shows (buttons, title, progress dots) reaches into the part of the
// screen the puzzle is framed in, on phones, a tablet and a landscape window.
class PuzzleAreaClear : public HudFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PuzzleAreaClear, PlayingHudStaysOutOfThePuzzleArea) {
  const ScreenCase& c = GetParam();
  world->GetInput().SetScreenSize(c.width, c.height);
  world->GetInput().SetSafeArea(0, 0, c.insetTop, c.insetBottom);
  Start();
  for (bool themeRun : {false, true}) {
    SCOPED_TRACE(themeRun ? "theme run" : "normal level");
    if (themeRun)
      hud->SetUIOnThemeProgressPlaying();
    else
      hud->SetUIOnPlaying();
    Seconds(1.5);
    const UiRect area = PuzzleArea(FramingScreen{c.width, c.height, Vec4(0, 0, c.insetTop, c.insetBottom)});
    int checked = 0;
    Find("UIGame/Safe")->ForEachInSubtree([&](SceneNode* n) {
      Graphic* g = n->GetComponent<Graphic>();
      if (!g || !n->ActiveInHierarchy() || !g->Enabled() || g->EffectiveColor().a <= 0) return;
      if (n->Path().find("TapToFold") != std::string::npos) return;  // the hint points into the puzzle
      ++checked;
      EXPECT_FALSE(Overlap(RectTransform::Of(n)->ScreenRect(), area)) << n->Path();
    });
    EXPECT_GE(checked, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, PuzzleAreaClear,
                         ::testing::Values(ScreenCase{720, 1280, 0, 0}, ScreenCase{1170, 2532, 140, 100},
                                           ScreenCase{1536, 2048, 40, 40}, ScreenCase{1920, 1080, 0, 0}),
                         ScreenName);

// --- contrast -------------------------------------------------------------------------------

// The picture behind a label, sampled where letters sit: the middle column of the face, from
// a fifth to four fifths of its height, tinted by the image's colour.
std::vector<Color> FaceBehindText(const Image& image) {
  std::vector<Color> out;
  auto texture = image.GetTexture();
  if (!texture || texture->width == 0 || texture->height == 0) {
    out.push_back(image.Color);
    return out;
  }
  const int x = texture->width / 2;
  for (int y = texture->height / 5; y <= texture->height * 4 / 5; ++y) {
    const uint8_t* p = &texture->rgba[(static_cast<size_t>(y) * texture->width + x) * 4];
    if (p[3] < 250) continue;  // edge of a round face: not behind the letters
    out.push_back(Color(p[0] / 255.f * image.Color.r, p[1] / 255.f * image.Color.g, p[2] / 255.f * image.Color.b, 1));
  }
  return out;
}

// Every label on a control reads at 4.5:1 against the face behind it, everywhere the letters
// sit, in the HUD, every popup and the theme shop's tiles (each in the state it is drawn in).
TEST_F(HudFixture, ButtonLabelsReadAtFourAndAHalfToOneAgainstTheirFaces) {
  Start();
  // Everything shown at once, as the screens show it: every popup open, the HUD's panels up.
  hud->Node()->ForEachInSubtree([](SceneNode* n) { n->SetActive(true); });
  for (SceneNode* popup : popups->Node()->Children())
    if (popup->Name() != "PopupTheme") popup->ForEachInSubtree([](SceneNode* n) { n->SetActive(true); });
  popups->PopupTheme->Show();
  Seconds(0.7);  // the shop's tiles exist once it is open
  int labels = 0;
  for (SceneNode* root : {hud->Node(), popups->Node()}) {
    root->ForEachInSubtree([&](SceneNode* n) {
      Text* text = n->GetComponent<Text>();
      if (!text || text->Content.empty() || !n->ActiveInHierarchy() || !n->GetComponentInParent<Selectable>(true))
        return;
      // The face: the nearest image at or above the label that is drawn.
      const Image* face = nullptr;
      for (SceneNode* up = n; up && !face; up = up->Parent())
        if (auto* image = up->GetComponent<Image>(); image && image->Color.a > 0.5f) face = image;
      ASSERT_NE(face, nullptr) << n->Path();
      ++labels;
      double worst = 99;
      for (const Color& behind : FaceBehindText(*face)) worst = std::min(worst, ContrastRatio(text->Color, behind));
      EXPECT_GE(worst, 4.5) << n->Path() << " on " << face->Sprite;
    });
  }
  EXPECT_GE(labels, 20);
}
// The face colour of a round icon (the commonest colour of the middle of the picture that is
// neither white nor see-through) and how much of that middle it covers.
std::pair<Color, float> IconFace(const Texture& t) {
  std::map<uint32_t, int> counts;
  int all = 0;
  for (int y = t.height / 5; y < t.height * 4 / 5; ++y)
    for (int x = t.width / 5; x < t.width * 4 / 5; ++x) {
      const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
      ++all;
      if (p[3] < 250 || (p[0] > 235 && p[1] > 235 && p[2] > 235)) continue;
      ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]];
    }
  uint32_t best = 0;
  int most = 0;
  for (auto [rgb, n] : counts)
    if (n > most) most = n, best = rgb;
  return {Color(((best >> 16) & 255) / 255.f, ((best >> 8) & 255) / 255.f, (best & 255) / 255.f, 1),
          all ? static_cast<float>(most) / all : 0.f};
}

// White glyphs on the round icons that controls show (settings, theme, close, replay, the
// switches' icons...) read at 4.5:1 against the icon's own face.
TEST_F(HudFixture, IconGlyphsReadAtFourAndAHalfToOneAgainstTheirFaces) {
  Start();
  int icons = 0;
  for (SceneNode* root : {hud->Node(), popups->Node()}) {
    root->ForEachInSubtree([&](SceneNode* n) {
      auto* image = n->GetComponent<Image>();
      if (!image || image->Sprite.rfind("Sprites/UI/icon_", 0) != 0 || !n->GetComponentInParent<Selectable>(true)) return;
      auto texture = image->GetTexture();
      ASSERT_NE(texture, nullptr) << image->Sprite;
      auto [face, share] = IconFace(*texture);
      if (share < 0.3f) return;  // a glyph on its own, drawn over the control's face
      ++icons;
      EXPECT_GE(ContrastRatio(Color(1, 1, 1, 1), face), 4.5) << n->Path() << " " << image->Sprite;
    });
  }
  EXPECT_GE(icons, 8);
}
}  // namespace
}  // namespace crease
