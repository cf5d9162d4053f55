// `crease levelprep FILE...`: the preparation step of a level scene file. The file is built in
// a world of its own (components created, no frame run), its LevelController copies the
// picture of the "Top Sprite" node onto the finished picture, its shadow and the bottom
// sprites, and the file is written back in place. A file without a level controller or
// without a top sprite is left untouched and reported; the others are still prepared.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "flow/level_controller.h"
#include "platform/core/json.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace crease {

namespace {

struct LevelPrepOptions {
  std::vector<std::string> files;
  std::string content;
  bool dryRun = false;
};

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

// Writes beside the file and renames over it, so that a failed write never leaves half a
// level behind.
bool WriteTextAtomically(const std::string& path, const std::string& text, std::string& error) {
  const std::string temp = path + ".levelprep-tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      error = "cannot write '" + temp + "'";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot replace '" + path + "'";
    return false;
  }
  return true;
}

// Fields are 32-bit floats; written as doubles they would read 0.30000001192092896. Each is
// written as the shortest decimal that reads back as the same float instead.
void ShortenFloats(Json& j) {
  if (j.is_number_float()) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(j.get<double>()));
    if (r.ec == std::errc()) j = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
  } else if (j.is_array() || j.is_object()) {
    for (auto& item : j) ShortenFloats(item);
  }
}

// Answers an empty text on success, else what went wrong.
std::string PrepareFile(const std::string& path, const LevelPrepOptions& options) {
  std::string text;
  if (!ReadText(path, text)) return "cannot read the file";
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "not a scene file (the text is not a JSON object)";

  World world;
  Resources resources(options.content.empty() ? Resources::DefaultContentRoot() : options.content);
  const std::string name = std::filesystem::path(path).stem().string();
  SceneLoadResult loaded = SceneFile::Instantiate(world, &resources, doc, path, world.CreateScene(name));
  if (!loaded.ok) return loaded.ErrorText();
  LevelController* level = world.FindComponent<LevelController>(true);
  if (!level) return "no LevelController in the scene";

  ScopedLogCapture log;
  if (!level->UpdateAnimationInEditor()) return "CANNOT FIND TOP SPRITE!!!";
  for (const auto& line : log.Texts()) std::cout << path << ": " << line << "\n";
  if (options.dryRun) return {};

  Json out = SceneFile::Serialize(loaded.roots);
  ShortenFloats(out);
  std::string error;
  if (!WriteTextAtomically(path, out.dump(2) + "\n", error)) return error;
  return {};
}

}  // namespace

Command AddLevelPrepCommand(CLI::App& root) {
  auto options = std::make_shared<LevelPrepOptions>();
  CLI::App* sub = root.add_subcommand("levelprep", "Prepare level scene files: the win picture, its shadow and the bottom sprites take the top sprite's picture and pose");
  sub->add_option("files", options->files, "Level scene files to prepare in place")->required()->check(CLI::ExistingFile);
  sub->add_option("--content", options->content, "Content folder for templates the files use (default: the build's)");
  sub->add_flag("--dry-run", options->dryRun, "Prepare and report, but write nothing");
  return {sub, [options]() {
            int failures = 0;
            for (const auto& file : options->files) {
              const std::string fault = PrepareFile(file, *options);
              if (fault.empty()) continue;
              std::cerr << file << ": " << fault << "\n";
              ++failures;
            }
            return failures ? 1 : 0;
          }};
}

}  // namespace crease
