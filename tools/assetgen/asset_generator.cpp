/*
 * Builds the game's generated files in memory and writes them out as a separate step.
 * GenerateAssets gathers sounds, sprites, videos and cut fonts as the options ask, each as a
 * relative path with its bytes, and WriteFiles puts such a list under a root folder. Generation
 * that fails leaves an empty list, so a caller never gets part of a set.
 */
#include "asset_generator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "font_cut.h"
#include "platform/log/log.h"
#include "sounds.h"
#include "sprites.h"
#include "videos.h"

namespace crease::assetgen {

namespace {

// An empty file still counts as read and gives an empty string, which is why the callers test for
// that as well.
bool ReadWhole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

bool CutFonts(const GenerateOptions& options, std::vector<GeneratedFile>& out) {
  const char* fonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
  for (const char* name : fonts) {
    GeneratedFile f{std::string("Fonts/") + name, {}};
    std::string source = options.fontDir + "/" + name, whole, error;
    if (!ReadWhole(source, whole) || whole.empty()) {
      Log::Error("Font source missing: \"" + source + "\" (install fonts-dejavu-core)");
      return false;
    }
    // Cut to the characters the game shows: a twentieth of the size.
    f.bytes = CutFont(whole, ShippedCharacters(), error);
    if (f.bytes.empty()) {
      Log::Error("Font \"" + source + "\" cannot be cut: " + error);
      return false;
    }
    out.push_back(std::move(f));
  }
  // The licence travels with the fonts: if it is missing, the fonts are not delivered either.
  GeneratedFile licence{"Fonts/LICENSE-DejaVu.txt", {}};
  if (!ReadWhole(options.fontLicence, licence.bytes) || licence.bytes.empty()) {
    Log::Error("Font licence missing: \"" + options.fontLicence + "\"");
    return false;
  }
  out.push_back(std::move(licence));
  return true;
}

}  // namespace

bool GenerateAssets(const GenerateOptions& options, std::vector<GeneratedFile>& out) {
  out.clear();
  if (options.sounds) {
    // Ogg Vorbis: a tenth of the PCM size or less, which is most of what a phone downloads.
    for (const SoundClip& clip : MakeSounds(options.seed)) {
      std::string ogg = EncodeOgg(clip, ShippedQuality(clip));
      if (ogg.empty()) {
        Log::Error("The Vorbis encoder refused \"" + clip.name + "\" (" + std::to_string(clip.rate) + " Hz)");
        out.clear();
        return false;
      }
      out.push_back({"Audios/" + clip.name + ".ogg", std::move(ogg)});
    }
  }
  if (options.sprites) {
    // The loop keeps the returned list alive to its end, so its elements can be moved out instead
    // of copied.
    for (GeneratedFile& f : MakeSprites(options.seed)) out.push_back(std::move(f));
  }
  if (options.videos) {
    for (GeneratedFile& f : MakePromoClips(options.seed)) out.push_back(std::move(f));
  }
  // CutFonts may have added a font before it fails, so everything gathered so far is dropped.
  if (options.fonts && !CutFonts(options, out)) {
    out.clear();
    return false;
  }
  return true;
}

bool WriteFiles(const std::string& root, const std::vector<GeneratedFile>& files) {
  namespace fs = std::filesystem;
  // Stops at the first failure; files written before it stay on disk.
  for (const GeneratedFile& f : files) {
    // The path must be relative: an absolute one would replace the root instead of being added to
    // it.
    fs::path path = fs::path(root) / f.path;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
      Log::Error("Cannot create folder \"" + path.parent_path().string() + "\": " + ec.message());
      return false;
    }
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    o.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!o) {
      Log::Error("Cannot write \"" + path.string() + "\"");
      return false;
    }
  }
  return true;
}

}  // namespace crease::assetgen
