#pragma once
// The content generator: every sound, sprite, promotion clip and the font of the game, from one seed.
// Everything is produced in memory first, so a test can compare a fresh run with the
// committed files byte for byte, and a run that fails half way writes nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace crease::assetgen {

constexpr uint64_t kDefaultSeed = 20240611;

struct GeneratedFile {
  std::string path;   // below the content root, with extension: "Audios/BG.wav"
  std::string bytes;  // the whole file
};

struct GenerateOptions {
  uint64_t seed = kDefaultSeed;
  bool sounds = true;
  bool sprites = true;
  bool videos = true;
  bool fonts = true;
  /// Where the shipped font and its licence are copied from.
  std::string fontDir = "/usr/share/fonts/truetype/dejavu";
  std::string fontLicence = "/usr/share/doc/fonts-dejavu-core/copyright";
};

/// All files, in a stable order. False (with one log line, and no files) when a font source is missing.
bool GenerateAssets(const GenerateOptions& options, std::vector<GeneratedFile>& out);

/// Writes the files below `root`, creating folders. False with one log line on the first failure.
bool WriteFiles(const std::string& root, const std::vector<GeneratedFile>& files);

}  // namespace crease::assetgen
