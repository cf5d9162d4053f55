#include "level_generator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "data/config_game.h"
#include "level_art.h"
#include "level_subjects.h"
#include "level_scene.h"
#include "platform/log/log.h"

namespace crease::levelgen {

std::vector<ThemeRow> Themes() {
  // Theme 1 is every player's from the start; the others open at levels spread along the
  // default order, each with a three-level run (the three progress dots of the shop).
  struct Seed {
    const char* picture;
    const char* title;
    int levelId, price;
    bool enabled;
    // HUD colours, picked against each picture where the texts sit (the title over its top
    // rows, the hint on its plate, the counter on its white pill): at least 4.5:1 there.
    const char *titleColor, *hintColor, *hintPlateColor;
  };
  // Light pictures take ink on a white plate, dark ones white on a plate of their own night.
  const char* kInkHint = "#243047";
  const char* kWhitePlate = "#FFFFFFE6";
  const Seed seeds[] = {
      {"sky", "Blue Sky", 0, 0, true, "#1C3A63", kInkHint, kWhitePlate},
      {"meadow", "Meadow", 6, 300, true, "#1D4A3A", kInkHint, kWhitePlate},
      {"sea", "Seaside", 14, 400, true, "#123A66", kInkHint, kWhitePlate},
      {"forest", "Forest", 24, 500, true, "#1E4A2A", kInkHint, kWhitePlate},
      {"sunset", "Sunset", 36, 600, true, "#FFFFFF", "#FFFFFF", "#3A2C6AE6"},
      {"autumn", "Autumn", 50, 700, true, "#3A2412", kInkHint, kWhitePlate},
      {"snow", "Snowfall", 66, 800, true, "#1C3A5E", kInkHint, kWhitePlate},
      {"desert", "Desert", 84, 900, true, "#5A3416", kInkHint, kWhitePlate},
      {"candy", "Candy", 104, 1000, true, "#6A1C4A", kInkHint, kWhitePlate},
      {"bubbles", "Bubbles", 128, 1200, true, "#38216A", kInkHint, kWhitePlate},
      {"night", "Starry Night", 156, 1400, true, "#FFFFFF", "#FFFFFF", "#1A234EE6"},
      // Drawn and listed for a later update; out of the shop and never reached until then.
      {"space", "Outer Space", 0, 1600, false, "#FFFFFF", "#FFFFFF", "#22184AE6"},
  };
  std::vector<ThemeRow> rows;
  int id = 1;
  for (const Seed& s : seeds) {
    ThemeRow r{id, s.levelId, s.price, s.enabled, s.picture, s.title, {}, s.titleColor, s.hintColor, s.hintPlateColor, "#5B21B6"};
    if (s.levelId > 0)
      for (int n = 1; n <= 3; ++n) r.run.push_back("Theme" + std::to_string(id) + "_" + std::to_string(n));
    rows.push_back(r);
    ++id;
  }
  return rows;
}

int TierForPosition(int position) {
  const int bounds[] = {3, 10, 25, 50, 90, 130};
  int tier = 0;
  for (int b : bounds)
    if (position >= b) ++tier;
  return tier;
}

std::vector<std::pair<std::string, int>> LevelNames() {
  std::vector<std::pair<std::string, int>> out;
  std::set<std::string> seen;
  const auto order = ConfigGame::DefaultLevelOrderList();
  for (const std::string& name : order) {
    if (name == "LevelComingSoon" || !seen.insert(name).second) continue;
    out.emplace_back(name, TierForPosition(static_cast<int>(out.size())));
  }
  const int distinct = static_cast<int>(out.size());
  for (const ThemeRow& t : Themes()) {
    // A run is played right after level LevelId; its levels sit at that point of the curve.
    int position = std::min(distinct - 1, std::max(0, t.levelId - 1));
    for (const std::string& name : t.run)
      if (seen.insert(name).second) out.emplace_back(name, TierForPosition(position));
  }
  return out;
}

int RichnessForTier(int tier) { return tier < 2 ? 0 : (tier < 4 ? 1 : 2); }

std::vector<int> SubjectSchedule(uint64_t seed) {
  const auto names = LevelNames();
  const int subjects = SubjectCount();
  std::set<std::string> distinctNames;
  for (const std::string& n : ConfigGame::DefaultLevelOrderList())
    if (n != "LevelComingSoon") distinctNames.insert(n);
  const int distinct = static_cast<int>(distinctNames.size());
  assetgen::Rng rng = assetgen::Rng::For(seed, "subjects");
  auto pick = [&rng](const std::vector<int>& from) { return from[rng.Int(0, static_cast<int>(from.size()) - 1)]; };

  std::vector<int> out(names.size(), 0), uses(subjects, 0);
  std::vector<int> lastAt(subjects, -kSubjectGap - 1);
  for (int p = 0; p < distinct; ++p) {
    std::vector<int> fresh, rested;
    for (int s = 0; s < subjects; ++s) {
      if (uses[s] == 0) fresh.push_back(s);
      if (p - lastAt[s] > kSubjectGap) rested.push_back(s);
    }
    const int s = pick(fresh.empty() ? rested : fresh);
    out[p] = s;
    lastAt[s] = p;
    ++uses[s];
  }
  // A theme run is played right after the level that opens it.
  std::map<std::string, int> anchor;
  for (const ThemeRow& t : Themes())
    for (const std::string& n : t.run) anchor[n] = std::clamp(t.levelId - 1, 0, distinct - 1);
  std::set<int> runSoFar;
  int runAnchor = -1;
  for (size_t i = distinct; i < names.size(); ++i) {
    const int a = anchor[names[i].first];
    if (a != runAnchor) runSoFar.clear(), runAnchor = a;
    std::set<int> near(runSoFar);
    for (int p = std::max(0, a - kSubjectGap / 2); p <= std::min(distinct - 1, a + kSubjectGap / 2); ++p) near.insert(out[p]);
    int fewest = 1 << 30;
    for (int s = 0; s < subjects; ++s)
      if (!near.count(s)) fewest = std::min(fewest, uses[s]);
    std::vector<int> best;
    for (int s = 0; s < subjects; ++s)
      if (!near.count(s) && uses[s] == fewest) best.push_back(s);
    const int s = pick(best);
    out[i] = s;
    ++uses[s];
    runSoFar.insert(s);
  }
  return out;
}

namespace {

std::string ThemeTable(const std::vector<ThemeRow>& themes) {
  Json params = Json::array();
  for (const ThemeRow& t : themes) {
    Json run = Json::array();
    for (auto& n : t.run) run.push_back(n);
    params.push_back(Json{{"ThemeId", t.themeId},
                          {"LevelId", t.levelId},
                          {"ThemeAssetId", t.themeId},
                          {"Price", t.price},
                          {"ListLevelId", run},
                          {"IsEnable", t.enabled}});
  }
  return SceneText(Json{{"Params", params}});
}

std::string ThemeAssetTable(const std::vector<ThemeRow>& themes) {
  Json params = Json::array();
  for (const ThemeRow& t : themes)
    params.push_back(Json{{"ThemeAssetId", t.themeId},
                          {"ThemeName", t.title},
                          {"Icon", "Sprites/Themes/icon_" + t.picture},
                          {"ThemeImg", "Sprites/Themes/bg_" + t.picture},
                          {"TitleColor", t.titleColor},
                          {"HintColor", t.hintColor},
                          {"HintPlateColor", t.hintPlateColor},
                          {"CounterColor", t.counterColor}});
  return SceneText(Json{{"Params", params}});
}

}  // namespace

std::vector<std::string> HandMadeLevels() {
  std::vector<std::string> names;
  std::ifstream in(CREASE_HAND_MADE_LEVELS);
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    names.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
  }
  return names;
}

bool GenerateLevels(const GenerateOptions& options, std::vector<assetgen::GeneratedFile>& out,
                    GenerateReport* report) {
  std::vector<assetgen::GeneratedFile> files;
  const auto names = LevelNames();
  const std::vector<int> subjects = SubjectSchedule(options.seed);
  // Every level is designed, in order, even when only some are written: a level redraws its
  // design while an earlier level already has the same layout, so a level made alone must
  // know the ones before it to come out as the whole run makes it.
  std::set<std::string> layouts;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto& [name, tier] = names[i];
    LevelPlan plan;
    if (!DesignLevel(name, tier, options.seed, plan, [&](const LevelPlan& p) { return !layouts.count(LayoutKey(p)); })) {
      Log::Error("levelgen: no design for level \"" + name + "\" (tier " + std::to_string(tier) + ")");
      return false;
    }
    layouts.insert(LayoutKey(plan));
    plan.subject = subjects[i];
    plan.richness = RichnessForTier(tier);
    if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), name) == options.only.end())
      continue;
    if (std::find(options.handMade.begin(), options.handMade.end(), name) != options.handMade.end()) continue;
    AtlasLayout layout = LayoutFor(plan);
    files.push_back({"Scenes/" + name + ".json", SceneText(LevelScene(plan, layout))});
    files.push_back({AtlasPath(name).substr(0) + ".png", PaintAtlas(plan, layout)});
    if (report) report->plans.push_back(std::move(plan));
  }
  files.push_back({"Scenes/LevelComingSoon.json", SceneText(ComingSoonScene())});
  const auto themes = Themes();
  files.push_back({"Data/Theme.json", ThemeTable(themes)});
  files.push_back({"Data/ThemeAsset.json", ThemeAssetTable(themes)});
  out = std::move(files);
  return true;
}

}  // namespace crease::levelgen
