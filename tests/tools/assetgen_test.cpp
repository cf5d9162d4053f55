// The generated content: a fresh run reproduces the committed files exactly, and the
// committed sounds and pictures have the properties the game relies on, read through the
// game's own resource loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "asset_generator.h"
#include "data/data_resources.h"
#include "font_cut.h"
#include "platform/ui/font.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "sounds.h"

namespace crease {
namespace {

namespace fs = std::filesystem;

// Reads in binary so bytes compare exactly. A file that can't be opened gives an empty string and
// no error, so callers see a missing file as empty content.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The generator runs once per process, on the first call, and later callers get the same vector.
// The reference and pointers into it therefore stay valid until the program ends. The EXPECT_TRUE
// inside is charged to whichever test calls first.
const std::vector<assetgen::GeneratedFile>& FreshRun() {
  static const std::vector<assetgen::GeneratedFile> files = [] {
    assetgen::GenerateOptions options;
    options.fonts = false;  // copied from the system, compared separately
    std::vector<assetgen::GeneratedFile> out;
    EXPECT_TRUE(assetgen::GenerateAssets(options, out));
    return out;
  }();
  return files;
}

// Compares in both directions. Each generated file must match the committed bytes, and each
// committed file in the listed folders must be one the generator makes. A missing committed file
// reads as empty and so lands in the differing list.
TEST(AssetGen, FreshRunReproducesEveryCommittedSoundAndSpriteAndLeavesNoneStale) {
  std::set<std::string> generated;
  std::vector<std::string> differing;
  for (const auto& f : FreshRun()) {
    generated.insert(f.path);
    if (ReadFile(fs::path(CREASE_CONTENT_DIR) / f.path) != f.bytes) differing.push_back(f.path);
  }
  EXPECT_TRUE(differing.empty()) << differing.size() << " files differ from a fresh run, first: " << differing.front()
                                 << " (run the 'assets' target and commit)";

  std::vector<std::string> stale;
  for (const char* folder : {"Audios", "Sprites/UI", "Sprites/Themes"}) {
    for (const auto& e : fs::directory_iterator(fs::path(CREASE_CONTENT_DIR) / folder)) {
      // Joined with forward slashes to match the form of the generator's own paths. Every entry of
      // the folder counts, the .json files beside the sprites too, so those must come from the
      // generator as well.
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (!generated.count(rel)) stale.push_back(rel);
    }
  }
  // The promotion clips, frames in folders of their own.
  for (const auto& e : fs::recursive_directory_iterator(fs::path(CREASE_CONTENT_DIR) / "Videos")) {
    if (!e.is_regular_file()) continue;
    // generic_string keeps forward slashes on any platform, so the nested path can be looked up
    // among the generated ones.
    std::string rel = fs::relative(e.path(), CREASE_CONTENT_DIR).generic_string();
    if (!generated.count(rel)) stale.push_back(rel);
  }
  EXPECT_TRUE(stale.empty()) << "not made by the generator: " << (stale.empty() ? "" : stale.front());
}

TEST(AssetGen, AnotherSeedGivesAnotherMusicLoopOfTheSameLength) {
  const assetgen::GeneratedFile* bg = nullptr;
  for (const auto& f : FreshRun())
    if (f.path == "Audios/BG.ogg") bg = &f;
  ASSERT_NE(bg, nullptr);
  // Only the seed changes. The quality is picked by the same function as for shipped clips, so a
  // difference in the bytes comes from the music and not from the encoder settings.
  assetgen::SoundClip otherLoop = assetgen::MakeMusicLoop(assetgen::kDefaultSeed + 1);
  std::string other = assetgen::EncodeOgg(otherLoop, assetgen::ShippedQuality(otherLoop));
  AudioClip a, b;
  std::string error;
  ASSERT_TRUE(DecodeOggVorbis(bg->bytes, a, error)) << error;
  ASSERT_TRUE(DecodeOggVorbis(other, b, error)) << error;
  // The number of samples must not depend on the seed, while the encoded bytes must.
  EXPECT_EQ(a.samples.size(), b.samples.size());
  EXPECT_NE(other, bg->bytes);
}

// Signal-to-noise ratio of a decoded clip against the samples it was made from, in dB.
double SnrDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
  double signal = 0, noise = 0;
  // Stops at the shorter clip, so a wrong length does not show here; the caller checks the sizes
  // itself.
  for (size_t i = 0; i < original.size() && i < decoded.size(); ++i) {
    // Worked in double: two 16-bit samples can differ by 65535, and the square of that overflows a
    // 32-bit int.
    double d = static_cast<double>(decoded[i]) - original[i];
    signal += static_cast<double>(original[i]) * original[i];
    noise += d * d;
  }
  // The floor of 1 on the noise avoids a division by zero when the clips are identical. A signal
  // energy 100 times the noise gives 20 dB, and 10 dB means ten times. A silent original gives
  // minus infinity, which fails any lower bound.
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(AssetGen, ShippedVorbisClipsDecodeToTheirSynthesisSampleForSample) {
  Resources resources{CREASE_CONTENT_DIR};
  for (const assetgen::SoundClip& made : assetgen::MakeSounds(assetgen::kDefaultSeed)) {
    SCOPED_TRACE(made.name);
    auto clip = resources.LoadAudio("Audios/" + made.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, made.rate);
    // Exactly as long: the loop's length is its tempo, and a padded effect would lag.
    EXPECT_EQ(clip->samples.size(), made.pcm.size());
    // Lossy, but the same sound: a tone-deaf or shifted decode falls far below this.
    EXPECT_GT(SnrDb(made.pcm, clip->samples), 10.0);
  }
}

TEST(AssetGen, DamagedVorbisIsRefusedWithAMessage) {
  assetgen::SoundClip tone{"tone", 44100, {}};
  // Half a second at 44100 samples a second. A step of 0.05 radians per sample makes a tone of
  // about 351 Hz, at roughly a quarter of full scale.
  for (int i = 0; i < 22050; ++i) tone.pcm.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
  std::string ogg = assetgen::EncodeOgg(tone, 0.2f);
  ASSERT_FALSE(ogg.empty());
  AudioClip clip;
  std::string error;
  // The undamaged stream has to decode first; otherwise the refusals below would prove nothing
  // about the damage.
  ASSERT_TRUE(DecodeOggVorbis(ogg, clip, error)) << error;
  EXPECT_EQ(clip.samples.size(), tone.pcm.size());

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"headers only", ogg.substr(0, 200)},
      {"not Ogg", assetgen::EncodeWav(tone)},
      {"Ogg page of garbage", "OggS" + std::string(300, '\x5a')},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    AudioClip out;
    // Cleared for each case, so a message left by the case before can't pass for this one's.
    error.clear();
    EXPECT_FALSE(DecodeOggVorbis(c.bytes, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// What one committed clip must satisfy: its resource path, its allowed length in seconds (both
// ends included), and whether it loops. A looping clip is excused from the check for quiet ends,
// since its last sample runs on into its first.
struct ClipCase {
  const std::string* path;
  double minSeconds, maxSeconds;
  bool loop;
};

class CommittedSounds : public ::testing::Test {
 protected:
  Resources resources{CREASE_CONTENT_DIR};
};

TEST_F(CommittedSounds, EveryClipIsCleanMonoBelowMinusOneDbfsWithoutOffset) {
  const ClipCase cases[] = {
      {&DATA_RESOURCES::AUDIO::MUSIC_BACKGROUND, 30.0, 60.0, true}, {&DATA_RESOURCES::AUDIO::CLICK, 0.02, 0.2, false},
      {&DATA_RESOURCES::AUDIO::WIN, 0.5, 4.0, false},               {&DATA_RESOURCES::AUDIO::FAIL_ANSWER, 0.2, 1.5, false},
      {&DATA_RESOURCES::AUDIO::TRUE_ANSWER, 0.5, 3.0, false},       {&DATA_RESOURCES::AUDIO::WIN_THEME, 1.0, 4.0, false},
      {&DATA_RESOURCES::AUDIO::FOLD, 0.1, 0.8, false},              {&DATA_RESOURCES::AUDIO::UNFOLD, 0.1, 0.8, false},
  };
  // 32767 * 10^(-0.05) is about 29203.6, cut to 29203. The peak must stay under that and above a
  // quarter of it, 7300, so a clip that is almost silent fails too.
  const int limit = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(*c.path);
    auto clip = resources.LoadAudio(*c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_TRUE(clip->sampleRate == 44100 || clip->sampleRate == 22050) << clip->sampleRate;
    EXPECT_GE(clip->Length(), c.minSeconds);
    EXPECT_LE(clip->Length(), c.maxSeconds);
    const auto& s = clip->samples;
    int peak = 0;
    double sum = 0;
    for (int16_t v : s) {
      // Widened to int before taking the absolute value, because 32768, the magnitude of the
      // lowest sample, does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(v)));
      sum += v;
    }
    EXPECT_LT(peak, limit);
    EXPECT_GT(peak, limit / 4) << "far too quiet";
    // The mean of the samples may be at most about 33 steps away from zero, out of 32768.
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 0.001 * 32768) << "DC offset";
    if (!c.loop) {
      // Faded in and out: no click when the clip starts or stops. The codec leaves a trace
      // of noise where the synthesis had zero, well below the sound itself (-26 dB).
      EXPECT_LE(std::abs(s.front()), peak / 20);
      EXPECT_LE(std::abs(s.back()), peak / 20);
    }
  }
}

// Measures how much neighbouring samples differ inside the loop, then requires the step from the
// last sample back to the first to be no rougher than that. The limit comes from the music itself,
// so it needs no fixed number.
TEST_F(CommittedSounds, MusicLoopJoinsItsStartLikeAnyTwoNeighbouringSamples) {
  auto clip = resources.LoadAudio(DATA_RESOURCES::AUDIO::MUSIC_BACKGROUND);
  ASSERT_NE(clip, nullptr);
  const auto& s = clip->samples;
  const size_t n = s.size();
  ASSERT_GT(n, 1000u);
  // Reads the clip as a ring. The remainder of a negative index is negative in C++, so n is added
  // before the second remainder: with n = 2000, index -1 becomes 1999, and index 2000 becomes 0.
  auto at = [&](long long i) { return static_cast<double>(s[static_cast<size_t>((i % static_cast<long long>(n) + n) % n)]); };
  // The distribution of first and second differences inside the loop...
  std::vector<double> d1, d2;
  // Runs from 1 to n - 2, so neither difference wraps round and the seam stays out of the
  // statistics it is judged by.
  for (long long i = 1; i + 1 < static_cast<long long>(n); ++i) {
    d1.push_back(std::fabs(at(i + 1) - at(i)));
    d2.push_back(std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
  }
  // Takes the vector by value because nth_element reorders it. The vector must not be empty and q
  // must be below 1, or the index falls outside. For 1500 values and q = 0.999 the index is 1498.
  auto percentile = [](std::vector<double> v, double q) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(q * v.size()), v.end());
    return v[static_cast<size_t>(q * v.size())];
  };
  // The 99.9th percentile and not the maximum, so a single sharp attack in the music doesn't
  // loosen the bound for the seam.
  const double p1 = percentile(d1, 0.999), p2 = percentile(d2, 0.999);
  // ...bounds the jump across the seam, where a click would show as a step.
  const long long last = static_cast<long long>(n) - 1;
  // The first difference catches a step in level. The two second differences that reach across the
  // seam, centred on the last and on the first sample, catch a sudden change of slope where the
  // levels happen to meet.
  EXPECT_LE(std::fabs(at(0) - at(last)), p1);
  EXPECT_LE(std::fabs(at(0) - 2 * at(last) + at(last - 1)), p2);
  EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(last)), p2);
  // The loop is music, not a fade to silence and back.
  double rms = 0;
  // Takes 2205 samples on each side of the seam, the negative indices reading the clip's end.
  // Silence there would pass the difference checks, so the level has to be tested on its own.
  for (long long i = -2205; i < 2205; ++i) rms += at(i) * at(i);
  EXPECT_GT(std::sqrt(rms / 4410), 300.0);
}

class CommittedSprites : public ::testing::Test {
 protected:
  Resources resources{CREASE_CONTENT_DIR};
};

TEST_F(CommittedSprites, GameSpritePathsLoad) {
  for (const std::string* path :
       {&DATA_RESOURCES::IMAGE::THEME_LOCK, &DATA_RESOURCES::IMAGE::ITEM_THEME_LOCK, &DATA_RESOURCES::IMAGE::ITEM_THEME_UNLOCK,
        &DATA_RESOURCES::IMAGE::ITEM_THEME_USING, &DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT,
        &DATA_RESOURCES::IMAGE::PROCESS_THEME_DOT_LOCK}) {
    auto tex = resources.LoadTexture(*path);
    ASSERT_NE(tex, nullptr) << *path;
    EXPECT_GT(tex->width, 16);
  }
}

TEST_F(CommittedSprites, NineSliceBordersAreReadAndFitTheirPictures) {
  int sliced = 0;
  for (const auto& e : fs::directory_iterator(fs::path(CREASE_CONTENT_DIR) / "Sprites/UI")) {
    // The .json files drive the loop, so only sprites that have a sidecar are checked. The stem
    // drops the extension, as the loader is given paths without one.
    if (e.path().extension() != ".json") continue;
    std::string path = "Sprites/UI/" + e.path().stem().string();
    SCOPED_TRACE(path);
    auto tex = resources.LoadTexture(path);
    ASSERT_NE(tex, nullptr);
    const int* b = tex->border;  // left, bottom, right, top
    EXPECT_TRUE(b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0) << "sidecar not picked up";
    // Opposite borders may not add up to more than the picture, or the fixed corners would overlap
    // and leave a negative middle.
    EXPECT_LE(b[0] + b[2], tex->width);
    EXPECT_LE(b[1] + b[3], tex->height);
    ++sliced;
  }
  EXPECT_GE(sliced, 8);  // buttons, panels, popup frame, ribbons, progress bar
}

TEST_F(CommittedSprites, EdgesAreAntiAliasedNotJagged) {
  for (const char* name : {"icon_close", "icon_gem", "star_filled", "hand_pointer", "button_green", "icon_no_internet"}) {
    SCOPED_TRACE(name);
    auto tex = resources.LoadTexture(std::string("Sprites/UI/") + name);
    ASSERT_NE(tex, nullptr);
    size_t clear = 0, partial = 0, solid = 0;
    // Four bytes per pixel with alpha last, so starting at 3 and stepping by 4 visits the alpha
    // values alone.
    for (size_t i = 3; i < tex->rgba.size(); i += 4) {
      uint8_t a = tex->rgba[i];
      (a == 0 ? clear : a == 255 ? solid : partial)++;
    }
    EXPECT_GT(clear, 0u);
    EXPECT_GT(solid, 0u);
    // An aliased picture has no partial pixels at all; a smooth one has a rim of them.
    EXPECT_GT(partial, static_cast<size_t>(tex->width));
  }
}

TEST_F(CommittedSprites, ThemePicturesAreOpaqueTallPortraitsWithAKeyElementAndSquareIconsEachLookingDifferent) {
  std::vector<std::shared_ptr<const Texture>> backgrounds;
  for (const auto& e : fs::directory_iterator(fs::path(CREASE_CONTENT_DIR) / "Sprites/Themes")) {
    std::string stem = e.path().stem().string();
    // rfind with position 0 matches only at the start, so this is a test for the prefix. Icons and
    // files that are not .png are passed over; each icon is loaded through its background instead.
    if (stem.rfind("bg_", 0) != 0 || e.path().extension() != ".png") continue;
    SCOPED_TRACE(stem);
    auto bg = resources.LoadTexture("Sprites/Themes/" + stem);
    auto icon = resources.LoadTexture("Sprites/Themes/icon_" + stem.substr(3));
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(icon, nullptr) << "no matching icon";
    // Cross-multiplied to compare the 9:21 shape exactly in integers: 900 x 2100 gives 18900 on
    // both sides.
    EXPECT_EQ(bg->width * 21, bg->height * 9) << "drawn for the tallest phones";
    EXPECT_GT(bg->focus[2], 8) << "names its key element";
    EXPECT_LT(bg->focus[0] + bg->focus[2], bg->width);
    EXPECT_LT(bg->focus[1] + bg->focus[2], bg->height);
    EXPECT_EQ(icon->width, icon->height);
    // An ASSERT ends the test at the first pixel that isn't opaque, where an EXPECT could report a
    // failure for each pixel of a large picture.
    for (size_t i = 3; i < bg->rgba.size(); i += 4) ASSERT_EQ(bg->rgba[i], 255);
    backgrounds.push_back(bg);
  }
  // Also keeps the pairwise comparison below from passing because there was nothing to compare.
  EXPECT_GE(backgrounds.size(), 10u);
  // Mean absolute difference per channel over a sample of pixels at the same places.
  for (size_t i = 0; i < backgrounds.size(); ++i)
    for (size_t j = i + 1; j < backgrounds.size(); ++j) {
      const auto& a = backgrounds[i]->rgba;
      const auto& b = backgrounds[j]->rgba;
      // Needed before the loop, which indexes both pictures with offsets bounded only by the first
      // one's size.
      ASSERT_EQ(a.size(), b.size());
      // The inner loop steps 28 bytes, every seventh pixel, and n grows by 3 for each because red,
      // green and blue are summed separately. Two pictures that differ by 36 in red alone average
      // exactly 12 and fail, since the bound is strict.
      double sum = 0;
      size_t n = 0;
      for (size_t k = 0; k + 2 < a.size(); k += 4 * 7, n += 3)
        for (size_t c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(a[k + c]) - static_cast<int>(b[k + c]));
      EXPECT_GT(sum / static_cast<double>(n), 12.0) << backgrounds[i]->path << " and " << backgrounds[j]->path << " look alike";
    }
}

TEST(AssetGen, ShippedFontsAreCutTrueTypeWithTheirLicence) {
  for (const char* name : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf"}) {
    std::string bytes = ReadFile(fs::path(CREASE_CONTENT_DIR) / name);
    EXPECT_GT(bytes.size(), 20000u) << name;
    EXPECT_LT(bytes.size(), 150000u) << name << ": not cut";
    // The length is given because the literal holds zero bytes; without it the string would end at
    // the first one, giving an empty string.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << name;
  }
  EXPECT_NE(ReadFile(fs::path(CREASE_CONTENT_DIR) / "Fonts/LICENSE-DejaVu.txt").find("Permission is hereby granted"),
            std::string::npos);
}

TEST(AssetGen, CutFontDrawsEveryKeptCharacterExactlyAsTheWholeFont) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    SCOPED_TRACE(name);
    std::string whole = ReadFile(fs::path("/usr/share/fonts/truetype/dejavu") / name);
    // Skipping leaves the test at once, so on a machine without the source fonts nothing below is
    // checked.
    if (whole.empty()) GTEST_SKIP() << "the source fonts are not installed (fonts-dejavu-core)";
    std::string error;
    std::string cut = assetgen::CutFont(whole, assetgen::ShippedCharacters(), error);
    ASSERT_FALSE(cut.empty()) << error;
    auto a = Font::FromBytes(whole, "whole");
    auto b = Font::FromBytes(cut, "cut", &error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_FLOAT_EQ(a->Ascent(), b->Ascent());
    EXPECT_FLOAT_EQ(a->Descent(), b->Descent());
    int kept = 0;
    for (char32_t c : assetgen::ShippedCharacters()) {
      // Glyph numbers are looked up in each font separately and never compared with each other,
      // since a cut font may number its glyphs differently. Only what the glyphs measure and draw
      // has to agree.
      int ga = a->GlyphIndex(c), gb = b->GlyphIndex(c);
      if (ga == 0) continue;  // not in the font at all
      ++kept;
      ASSERT_NE(gb, 0) << "U+" << std::hex << static_cast<uint32_t>(c) << " lost";
      EXPECT_FLOAT_EQ(a->Advance(ga), b->Advance(gb)) << static_cast<uint32_t>(c);
      Font::GlyphBitmap ba = a->Rasterize(ga, 24), bb = b->Rasterize(gb, 24);
      EXPECT_EQ(ba.coverage, bb.coverage) << "U+" << std::hex << static_cast<uint32_t>(c) << " draws differently";
      EXPECT_EQ(ba.left, bb.left);
      EXPECT_EQ(ba.top, bb.top);
    }
    // Characters absent from the whole font are skipped above, so this makes sure that enough were
    // really compared.
    EXPECT_GT(kept, 200);
    // Compared inside EXPECT_TRUE so that a mismatch prints the hint and not the bytes of two
    // fonts.
    EXPECT_TRUE(cut == ReadFile(fs::path(CREASE_CONTENT_DIR) / "Fonts" / name))
        << "the committed font is not a fresh cut (run the 'assets' target and commit)";
    // Kerning survives between kept letters.
    const char* pairs[] = {"AV", "To", "LT", "Yo", "AT", "r.", "P,"};
    int kerned = 0;
    for (const char* p : pairs) {
      float ka = a->Kerning(a->GlyphIndex(p[0]), a->GlyphIndex(p[1]));
      EXPECT_FLOAT_EQ(ka, b->Kerning(b->GlyphIndex(p[0]), b->GlyphIndex(p[1]))) << p;
      kerned += ka != 0;
    }
    // If no pair had kerning in the whole font, the comparisons above would only show that zero
    // equals zero.
    EXPECT_GT(kerned, 0);
    // What is not kept is gone (Cyrillic, CJK).
    EXPECT_EQ(b->GlyphIndex(0x0416), 0);
    EXPECT_EQ(b->GlyphIndex(0x4E2D), 0);
  }
}

TEST(AssetGen, ShippedFontsHoldEveryCharacterTheContentAndTheGameWrite) {
  // Every character beyond ASCII in the content and in the game's sources (texts and
  // comments alike: more than needed, never less).
  std::set<char32_t> used;
  // Decodes the file as UTF-8 and collects its code points above 0x7E. It captures the set by
  // reference, so the calls for all the files add to the same one.
  auto scan = [&used](const fs::path& file) {
    std::string t = ReadFile(file);
    for (std::size_t i = 0; i < t.size();) {
      // Plain char may be signed, in which case every byte from 0x80 up would be negative and be
      // taken for ASCII in the next line.
      unsigned char c = static_cast<unsigned char>(t[i]);
      // The number of bytes that follow, read from the lead byte. -1 marks a continuation byte
      // (0x80 to 0xBF) where a character should start.
      int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
      // Stray continuation bytes, and sequences that run past the end of the file, are stepped
      // over one byte at a time. For ASCII the added 1 keeps the end test from ever being true.
      if (extra < 0 || i + static_cast<std::size_t>(extra) >= t.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        continue;
      }
      // The mask keeps the payload bits of the lead byte: five, four or three of them for one, two
      // or three following bytes. For C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives E9, which is
      // U+00E9.
      char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) cp = cp << 6 | (static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]) & 0x3F);
      if (cp > 0x7E) used.insert(cp);
      i += static_cast<std::size_t>(extra) + 1;
    }
  };
  for (const char* dir : {CREASE_CONTENT_DIR "/Scenes", CREASE_CONTENT_DIR "/Prefabs", CREASE_CONTENT_DIR "/Data",
                          CREASE_TEST_DATA_DIR "/../src"})
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && (e.path().extension() == ".json" || e.path().extension() == ".cpp" ||
                                  e.path().extension() == ".h"))
        scan(e.path());
  // An empty set would let the loop below pass without looking up a single glyph.
  ASSERT_FALSE(used.empty());
  for (const char* name : {"Fonts/DejaVuSans.ttf", "Fonts/DejaVuSans-Bold.ttf"}) {
    auto font = Font::FromFile(std::string(CREASE_CONTENT_DIR) + "/" + name);
    ASSERT_TRUE(font) << name;
    for (char32_t c : used)
      EXPECT_NE(font->GlyphIndex(c), 0) << name << " has no U+" << std::hex << static_cast<uint32_t>(c)
                                        << ": add it to ShippedCharacters() and run the 'assets' target";
  }
}

TEST(AssetGen, CuttingSomethingThatIsNotAFontFailsWithAMessage) {
  // Uses the committed font and not the system's, so the test runs without the source fonts
  // installed.
  std::string whole = ReadFile(fs::path(CREASE_CONTENT_DIR) / "Fonts/DejaVuSans.ttf");
  ASSERT_FALSE(whole.empty());
  // The two cut fonts break at different depths. 40 bytes hold the 12-byte header, one 16-byte
  // table record and part of a second; 2000 bytes leave room for the directory but not for the
  // table data it points to.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "hello, this is no font at all"},
      {"a cut-off directory", whole.substr(0, 40)},
      {"tables cut off", whole.substr(0, 2000)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(assetgen::CutFont(c.bytes, assetgen::ShippedCharacters(), error).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(AssetGen, WritingIntoAPathThatIsAFileFailsWithOneLine) {
  // The process id keeps test programs running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("crease_assetgen_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so "blocker" exists as a regular
  // file before WriteFiles needs a folder of that name.
  std::ofstream(dir / "blocker") << "x";
  ScopedLogCapture log;
  // The good file comes first, which shows that a failure later in the list does not take back
  // what is already written.
  std::vector<assetgen::GeneratedFile> files{{"ok/a.txt", "hello"}, {"blocker/b.txt", "never"}};
  EXPECT_FALSE(assetgen::WriteFiles(dir.string(), files));
  EXPECT_EQ(ReadFile(dir / "ok/a.txt"), "hello");
  // An ASSERT, because the next line reads the first entry.
  ASSERT_EQ(log.Sink().Lines().size(), 1u);
  EXPECT_NE(log.Sink().Lines()[0].text.find("blocker"), std::string::npos);
  fs::remove_all(dir);
}

TEST(AssetGen, MissingFontSourceFailsWithOneLineAndNoFiles) {
  assetgen::GenerateOptions options;
  // Leaves the sprites out of a run that is meant to fail on its fonts. Font generation keeps its
  // default here, unlike in FreshRun.
  options.sprites = false;
  options.fontDir = "/nonexistent/fonts";
  ScopedLogCapture log;
  std::vector<assetgen::GeneratedFile> out;
  EXPECT_FALSE(assetgen::GenerateAssets(options, out));
  // A failed run must hand back nothing, so a caller can't go on to write an incomplete set.
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(log.Sink().Lines().size(), 1u);
  EXPECT_NE(log.Sink().Lines()[0].text.find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos);
}

}  // namespace
}  // namespace crease
