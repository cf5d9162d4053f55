// `crease level new NAME [--plates N] [--seed S]`: a new level for an author to start from,
// made with the level generator's own building blocks (the design with its accepted orders,
// the picture atlas, the scene), written into a content folder as Scenes/NAME.json and
// Sprites/Levels/NAME.png. The scene is passed through the level doctor before it is
// written; a design the doctor finds fault with is drawn again from the next seed, so what is
// written always passes `crease check`.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "command.h"
#include "level_art.h"
#include "level_design.h"
#include "level_doctor.h"
#include "level_scene.h"
#include "platform/resources/resources.h"

namespace crease {

namespace {

namespace fs = std::filesystem;

// Designs tried before giving up: each tier's draws keep several plate counts, so a few seeds
// find the one asked for.
constexpr int kAttempts = 200;

// The easiest tier of the difficulty curve that has puzzles of `plates` plates.
int TierFor(int plates) {
  for (int t = 0; t < levelgen::TierCount(); ++t) {
    const levelgen::TierRule& rule = levelgen::RuleForTier(t);
    if (plates >= rule.minFlaps && plates <= rule.maxFlaps) return t;
  }
  return -1;
}

bool WriteFile(const fs::path& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

Command AddLevelCommand(CLI::App& root) {
  auto name = std::make_shared<std::string>();
  auto plates = std::make_shared<int>(4);
  auto seed = std::make_shared<uint64_t>(1);
  auto content = std::make_shared<std::string>();
  auto force = std::make_shared<bool>(false);
  CLI::App* sub = root.add_subcommand("level", "level authoring: make a new level to start from");
  sub->require_subcommand(1);
  CLI::App* make = sub->add_subcommand("new", "write a new level NAME (scene and picture) that the level doctor passes");
  make->add_option("name", *name, "the level's name: letters, digits, '_', '-' (e.g. Meadow)")->required();
  make->add_option("--plates", *plates, "plates of the puzzle, 2 to 8 (default 4)")->check(CLI::Range(2, 8));
  make->add_option("--seed", *seed, "seed of the design (default 1); the same name and seed make the same level");
  make->add_option("--content", *content, "content folder to write into (default: the game's)");
  make->add_flag("--force", *force, "replace a level of that name");
  return {sub, [=]() {
            const std::string rootDir = content->empty() ? Resources::DefaultContentRoot() : *content;
            if (!Resources::IsValidPath(*name) || name->find('/') != std::string::npos ||
                name->find(' ') != std::string::npos || name->find('.') != std::string::npos) {
              std::cerr << "crease level new: \"" << *name << "\" is not a level name (letters, digits, '_' and '-')\n";
              return static_cast<int>(2);
            }
            const fs::path scene = fs::path(rootDir) / "Scenes" / (*name + ".json");
            const fs::path picture = fs::path(rootDir) / (levelgen::AtlasPath(*name) + ".png");
            std::error_code ec;
            if (!*force && (fs::exists(scene, ec) || fs::exists(picture, ec))) {
              std::cerr << "crease level new: " << (fs::exists(scene, ec) ? scene : picture).string()
                        << " exists already (--force replaces it)\n";
              return static_cast<int>(2);
            }
            const int tier = TierFor(*plates);
            if (tier < 0) {
              std::cerr << "crease level new: no puzzles of " << *plates << " plates\n";
              return static_cast<int>(2);
            }

            // A picture replaced with --force comes back if no design passes.
            std::string previousPicture;
            const bool hadPicture = fs::exists(picture, ec);
            if (hadPicture) {
              std::ifstream in(picture, std::ios::binary);
              previousPicture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            Resources resources(rootDir);
            authoring::UseScratchPlayerData(resources);
            authoring::LevelDoctor doctor(resources);
            std::string lastFault;
            for (int attempt = 0; attempt < kAttempts; ++attempt) {
              levelgen::LevelPlan plan;
              if (!levelgen::DesignLevel(*name, tier, *seed + static_cast<uint64_t>(attempt), plan)) continue;
              if (static_cast<int>(plan.flaps.size()) != *plates) continue;
              const levelgen::AtlasLayout layout = levelgen::LayoutFor(plan);
              const std::string text = levelgen::SceneText(levelgen::LevelScene(plan, layout));
              // The picture goes first: the scene names it, and the doctor loads the scene as the
              // game would.
              std::string error;
              if (!WriteFile(picture, levelgen::PaintAtlas(plan, layout), error)) {
                std::cerr << "crease level new: " << error << "\n";
                return 1;
              }
              authoring::LevelSource source{scene.string(), *name, text};
              authoring::LevelReport report = doctor.Check(source);
              if (report.HasError()) {
                lastFault = authoring::FormatReport(report);
                continue;
              }
              if (!WriteFile(scene, text, error)) {
                std::cerr << "crease level new: " << error << "\n";
                return 1;
              }
              std::cout << "wrote " << scene.string() << " and " << picture.string() << ": " << plan.flaps.size()
                        << " plates, " << plan.orders.size() << (plan.orders.size() == 1 ? " accepted order" : " accepted orders")
                        << (plan.tab.carrier >= 0 ? ", a tab" : "") << ", " << levelgen::MotifName(plan) << " (seed "
                        << plan.seed << ")\n"
                        << authoring::FormatReport(report) << "next: crease puzzle " << scene.string()
                        << " --watch   (docs/authoring.md)\n";
              return 0;
            }
            std::string ignored;
            if (hadPicture)
              WriteFile(picture, previousPicture, ignored);
            else
              fs::remove(picture, ec);
            std::cerr << "crease level new: no design of " << *plates << " plates passed the level doctor in " << kAttempts
                      << " seeds from " << *seed << (lastFault.empty() ? "" : "; the last:\n" + lastFault) << "\n";
            return 1;
          }};
}

}  // namespace crease
