// Every shipped theme as a player sees it, computed from the shipped pictures and tables: the
// HUD's texts reach 4.5:1 against what lies under them, and the background, cropped to the
// screen, keeps its key element round and inside the safe area, on phones, a tablet and
// landscape windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_manager.h"
#include "data/game_info.h"
#include "flow/level_controller.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/resources/texture.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_state.h"
#include "ui/theme_text_colors.h"

namespace crease {
namespace {

struct Screen {
  const char* what;
  int width, height;
  float insetTop, insetBottom;
};

const Screen kScreens[] = {
    {"tall phone", 390, 844, 47, 34},     {"tall phone, full pixels", 1170, 2532, 141, 102},
    {"small phone", 360, 640, 0, 0},      {"long phone", 1080, 2400, 110, 60},
    {"tablet", 768, 1024, 24, 20},        {"landscape window", 1280, 720, 0, 0},
    {"wide landscape window", 1920, 1080, 0, 0},
};

// Relative luminance of an sRGB colour (channels 0..1), and the contrast of two of them.
double Luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

class ThemeLook : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::BeginGameState(&store, [this](const std::string& path) { return resources->LoadJson(path); });
    world = std::make_unique<World>();
    world->SetService<Resources>(resources);
  }
  void TearDown() override {
    world.reset();
    testsupport::EndGameState();
  }

  // A level's background and the HUD over it, laid out on the screen with the theme shown.
  void Show(const Screen& s, int themeId) {
    world->GetInput().SetScreenSize(s.width, s.height);
    world->GetInput().SetSafeArea(0, 0, s.insetTop, s.insetBottom);
    GameInfo::CurrentThemeId = themeId;
    if (!hud) {
      auto doc = resources->LoadJson("Scenes/1");
      ASSERT_TRUE(doc);
      ASSERT_TRUE(SceneFile::Instantiate(*world, resources.get(), *doc, "1", world->CreateScene("1")).ok);
      hud = SceneFile::InstantiateTemplate(*world, *resources, "Prefabs/UI/UIGame");
      ASSERT_NE(hud, nullptr);
    }
    world->RunFrames(2, 1.0f / 60.0f);
    auto* level = world->FindComponent<LevelController>();
    ASSERT_NE(level, nullptr);
    // What the level shows when the theme changes while it plays (the theme shop's use).
    const auto* asset = DataManager::Instance().ThemeAssetDictionary.Find(
        DataManager::Instance().ThemeDictionary.Find(themeId)->ThemeAssetId);
    level->SetTheme(asset->ThemeImg);
    world->RunFrames(2, 1.0f / 60.0f);
    background = level->ThemeImg.Get();
    ASSERT_NE(background, nullptr);
    texture = background->GetTexture();
    ASSERT_NE(texture, nullptr);
  }

  // The background's colour (0..1) at a screen pixel, through the crop the image shows.
  Vec3 BackgroundAt(Vec2 p) const {
    const UiRect r = RectTransform::Of(background->Node())->ScreenRect();
    const UiRect uv = background->DrawUv();
    const float u = uv.min.x + (p.x - r.min.x) / r.Width() * uv.Width();
    const float v = uv.min.y + (p.y - r.min.y) / r.Height() * uv.Height();
    const int x = std::clamp(static_cast<int>(u * texture->width), 0, texture->width - 1);
    const int y = std::clamp(static_cast<int>(v * texture->height), 0, texture->height - 1);
    const uint8_t* px = &texture->rgba[(static_cast<size_t>(y) * texture->width + x) * 4];
    return Vec3(px[0], px[1], px[2]) / 255.0f;
  }

  // The screen box of a text's laid-out lines.
  static UiRect GlyphBox(const Text& text) {
    const UiRect b = text.Layout().bounds;
    const Mat4& m = text.Node()->LocalToWorldMatrix();
    const Vec4 a = m * Vec4(b.min, 0, 1), c = m * Vec4(b.max, 0, 1);
    return {{std::min(a.x, c.x), std::min(a.y, c.y)}, {std::max(a.x, c.x), std::max(a.y, c.y)}};
  }

  MemoryPreferenceStore store;
  std::shared_ptr<Resources> resources = std::make_shared<Resources>(CREASE_CONTENT_DIR);
  std::unique_ptr<World> world;
  SceneNode* hud = nullptr;
  Image* background = nullptr;
  std::shared_ptr<const Texture> texture;
};

// Each text against its backdrop (a plate or pill of its own, laid over the picture): at
// least 98 % of the pixels under its lines reach 4.5:1, and so does their mean, for every
// theme the shop lists on every screen.
TEST_F(ThemeLook, HudTextsReadAtFourAndAHalfToOneOnEveryThemeAndScreen) {
  int checked = 0;
  for (const Screen& s : kScreens) {
    for (auto& [id, theme] : DataManager::Instance().ThemeDictionary) {
      SCOPED_TRACE(std::string(s.what) + ", theme " + std::to_string(id));
      Show(s, id);
      if (HasFatalFailure()) return;
      auto* colours = hud->GetComponent<ThemeTextColors>();
      ASSERT_NE(colours, nullptr);
      EXPECT_EQ(colours->ShownTheme(), id);
      struct Label {
        const char* name;
        Text* text;
        const Image* backdrop;  // drawn between the picture and the text, if any
      } labels[] = {
          {"title", colours->Title.Get(), nullptr},
          {"hint", colours->Hint.Get(), colours->HintPlate.Get()},
          {"gem counter", colours->Counter.Get(), world->Find("UIGame/Safe/BtnGemBox")->GetComponent<Image>()},
      };
      for (const Label& l : labels) {
        ASSERT_NE(l.text, nullptr) << l.name;
        const Color ink = l.text->EffectiveColor();
        const double inkL = Luminance(ink.r, ink.g, ink.b);
        const UiRect box = GlyphBox(*l.text);
        ASSERT_GT(box.Width(), 10) << l.name;
        std::vector<double> ratios;
        Vec3 sum(0);
        for (float y = box.min.y + 0.5f; y < box.max.y; y += 1)
          for (float x = box.min.x + 0.5f; x < box.max.x; x += 1) {
            Vec3 under = BackgroundAt({x, y});
            if (l.backdrop) {
              const Color b = l.backdrop->EffectiveColor();
              under = Vec3(b.r, b.g, b.b) * b.a + under * (1 - b.a);
            }
            sum += under;
            ratios.push_back(Contrast(inkL, Luminance(under.x, under.y, under.z)));
          }
        std::sort(ratios.begin(), ratios.end());
        const double low = ratios[ratios.size() / 50];
        const Vec3 mean = sum / static_cast<float>(ratios.size());
        EXPECT_GE(low, 4.5) << l.name << ": 2 % of its pixels sit on worse than " << low << ":1";
        EXPECT_GE(Contrast(inkL, Luminance(mean.x, mean.y, mean.z)), 4.5) << l.name;
        ++checked;
      }
    }
  }
  EXPECT_GE(checked, 7 * 11 * 3);
}

// The background covers the screen at the picture's own proportions, so the sun stays round,
// and its crop keeps the key element whole and inside the safe area.
TEST_F(ThemeLook, BackgroundKeyElementIsRoundAndInsideTheSafeAreaOnEveryScreen) {
  int checked = 0;
  for (const Screen& s : kScreens) {
    for (auto& [id, theme] : DataManager::Instance().ThemeDictionary) {
      SCOPED_TRACE(std::string(s.what) + ", theme " + std::to_string(id));
      Show(s, id);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(background->Cover) << "the level's background is placed cover-fit";
      ASSERT_GT(texture->focus[2], 0) << texture->path << " names no key element";
      const UiRect r = RectTransform::Of(background->Node())->ScreenRect();
      EXPECT_NEAR(r.Width(), s.width, 0.5f);
      EXPECT_NEAR(r.Height(), s.height, 0.5f);
      const UiRect uv = background->DrawUv();
      const float perPixelX = uv.Width() * texture->width / r.Width(), perPixelY = uv.Height() * texture->height / r.Height();
      EXPECT_NEAR(perPixelX / perPixelY, 1.0f, 0.005f) << "stretched";
      // The key element on screen (pixels, origin bottom left).
      const float u = texture->focus[0] / texture->width, v = 1 - texture->focus[1] / texture->height;
      const Vec2 centre(r.min.x + (u - uv.min.x) / uv.Width() * r.Width(), r.min.y + (v - uv.min.y) / uv.Height() * r.Height());
      const float radius = texture->focus[2] / perPixelX;
      EXPECT_GE(centre.x - radius, 0);
      EXPECT_LE(centre.x + radius, s.width);
      EXPECT_GE(centre.y - radius, s.insetBottom);
      EXPECT_LE(centre.y + radius, s.height - s.insetTop);
      ++checked;
    }
  }
  EXPECT_GE(checked, 7 * 11);
}

// The colours follow the background on screen: a theme's own, the interface's where a theme
// names none, and the interface's again (with one warning) for a value that is no colour.
TEST(ThemeTextColors, FollowTheShownThemeAndKeepTheInterfacesOwnWhereAThemeNamesNone) {
  static const std::map<std::string, std::string> tables = {
      {"Data/Theme", R"({"Params":[{"ThemeId":1,"ThemeAssetId":1},{"ThemeId":2,"ThemeAssetId":2},{"ThemeId":3,"ThemeAssetId":3}]})"},
      {"Data/ThemeAsset", R"({"Params":[
        {"ThemeAssetId":1,"TitleColor":"#FFFFFF","HintColor":"#FFFFFF","HintPlateColor":"#1A234EE6","CounterColor":"#5B21B6"},
        {"ThemeAssetId":2},
        {"ThemeAssetId":3,"TitleColor":"navy"}]})"}};
  MemoryPreferenceStore store;
  testsupport::BeginGameState(&store, testsupport::TablesFrom(tables));
  {
    World world;
    SceneNode* hud = world.CreateNode("Hud");
    auto* colours = hud->AddComponent<ThemeTextColors>();
    auto* title = hud->CreateChild("Title")->AddComponent<Text>();
    auto* plate = hud->CreateChild("Plate")->AddComponent<Image>();
    title->Color = Color(0.2f, 0.25f, 0.3f, 1);
    plate->Color = Color(1, 1, 1, 0.9f);
    colours->Title = title;
    colours->HintPlate = plate;
    ScopedLogCapture log;
    struct Step {
      int theme;
      Color title, plate;
    } steps[] = {
        {1, Color(1, 1, 1, 1), Color(0x1A / 255.0f, 0x23 / 255.0f, 0x4E / 255.0f, 0xE6 / 255.0f)},
        {2, Color(0.2f, 0.25f, 0.3f, 1), Color(1, 1, 1, 0.9f)},
        {3, Color(0.2f, 0.25f, 0.3f, 1), Color(1, 1, 1, 0.9f)},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.theme);
      GameInfo::CurrentThemeId = s.theme;
      world.Tick(1.0f / 60.0f);
      EXPECT_EQ(colours->ShownTheme(), s.theme);
      EXPECT_NEAR(title->Color.r, s.title.r, 1e-3f);
      EXPECT_NEAR(title->Color.b, s.title.b, 1e-3f);
      EXPECT_NEAR(plate->Color.b, s.plate.b, 1e-3f);
      EXPECT_NEAR(plate->Color.a, s.plate.a, 1e-3f);
    }
    int warnings = 0;
    for (const auto& line : log.Sink().Lines())
      if (line.level == LogLevel::Warning) {
        ++warnings;
        EXPECT_NE(line.text.find("\"navy\""), std::string::npos) << line.text;
      }
    EXPECT_EQ(warnings, 1);
  }
  testsupport::EndGameState();
}

}  // namespace
}  // namespace crease
