// crease_assetgen: writes the game's sounds, sprites, promotion clips and font into a content folder.
//   crease_assetgen --out content [--seed N] [--only sounds|sprites|videos|fonts]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "asset_generator.h"
#include "platform/log/log.h"

namespace {

// The 2 becomes the exit code, which keeps a bad command line apart from a failed run, which exits
// with 1.
int Usage() {
  std::fprintf(stderr,
               "usage: crease_assetgen --out DIR [--seed N] [--only sounds|sprites|videos|fonts] [--font-dir DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace crease;
  Log::AddSink(std::make_shared<StderrLogSink>());
  assetgen::GenerateOptions options;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop doesn't read it as an
    // option; false when the option comes last.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--out") {
      if (!value(out)) return Usage();
    } else if (arg == "--seed") {
      if (!value(v)) return Usage();
      char* end = nullptr;
      options.seed = std::strtoull(v.c_str(), &end, 10);
      // strtoull stops at the first non-digit, so 12x leaves end on the x and is refused. Empty
      // text would pass that test and needs its own.
      if (v.empty() || *end != '\0') return Usage();
    } else if (arg == "--only") {
      if (!value(v)) return Usage();
      // Sets all four flags, so a repeated --only replaces the earlier choice.
      options.sounds = v == "sounds";
      options.sprites = v == "sprites";
      options.videos = v == "videos";
      options.fonts = v == "fonts";
      if (!options.sounds && !options.sprites && !options.videos && !options.fonts) return Usage();
    } else if (arg == "--font-dir") {
      if (!value(options.fontDir)) return Usage();
    } else {
      return Usage();
    }
  }
  if (out.empty()) return Usage();

  std::vector<assetgen::GeneratedFile> files;
  // A failed generation ends the run before WriteFiles is called.
  if (!assetgen::GenerateAssets(options, files) || !assetgen::WriteFiles(out, files)) return 1;
  size_t bytes = 0;
  for (const auto& f : files) bytes += f.bytes.size();
  std::printf("crease_assetgen: wrote %zu files (%zu bytes) into %s\n", files.size(), bytes, out.c_str());
  return 0;
}
