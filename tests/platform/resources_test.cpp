/*
 * Tests loading of pictures, JSON and WAV sound, including what is cached and which messages a
 * failure gives. The picture and JSON tests write real files into a temporary folder and read them
 * back through a Resources object rooted there. The WAV test needs no files: it assembles the
 * bytes in memory and passes them to the decoder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "support/stb_png_write.h"

namespace crease {
namespace {

// The folder carries the running test's name, so tests of this fixture do not share files, and it
// is removed after each one.
struct TempContent : ::testing::Test {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("crease-res-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { std::filesystem::create_directories(dir / "Sprites"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(TempContent, PicturesLoadBottomRowFirstWithTheirNineSliceBorders) {
  // Top row red, bottom row blue, as a person sees the file.
  unsigned char px[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  ASSERT_TRUE(stbi_write_png((dir / "Sprites/flag.png").c_str(), 2, 2, 4, px, 8));
  std::ofstream(dir / "Sprites/flag.json") << R"({"border":[1,0,1,0]})";
  Resources res(dir.string());
  auto tex = res.LoadTexture("Sprites/flag");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->rgba[2], 255);  // first row in memory is the bottom (blue) one
  EXPECT_EQ(tex->rgba[0], 0);
  // A row is 2 pixels of 4 bytes, so the second row starts at byte 8.
  EXPECT_EQ(tex->rgba[8], 255);  // then the top (red) row
  EXPECT_EQ(tex->border[0], 1);
  EXPECT_EQ(tex->border[2], 1);
  EXPECT_EQ(res.LoadTexture("Sprites/flag"), tex);  // cached
}

TEST_F(TempContent, MissesAreLoggedNotCachedAndUnusedEntriesGo) {
  Resources res(dir.string());
  ScopedLogCapture log;
  EXPECT_FALSE(res.LoadJson("Data/Nope"));
  EXPECT_TRUE(log.Contains("Resource not found: \"Data/Nope\""));
  std::filesystem::create_directories(dir / "Data");
  std::ofstream(dir / "Data/Nope.json") << R"({"a":1})";
  auto j = res.LoadJson("Data/Nope");  // found now: the miss was not remembered
  ASSERT_TRUE(j);
  // UnloadUnused returns how many entries it dropped. While j holds the document the count is 0;
  // after the reset it is 1.
  EXPECT_EQ(res.UnloadUnused(), 0u);  // still held here
  j.reset();
  EXPECT_EQ(res.UnloadUnused(), 1u);
  std::ofstream(dir / "Data/Bad.json") << "{oops";
  EXPECT_FALSE(res.LoadJson("Data/Bad"));
  EXPECT_TRUE(log.Contains("Resource \"Data/Bad\" is not valid JSON (" + (dir / "Data/Bad.json").string() + ")"));
}

TEST(Wav, DecodesPcmAndRejectsOtherForms) {
  // Each cast keeps the low 8 bits, so the bytes come out lowest first. The braces build the
  // string from a list of chars, which keeps zero bytes that a C string would end at.
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  auto wav = [&](uint16_t format, uint16_t bits, const std::string& data) {
    std::string fmt = le16(format) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(bits);
    // The outer size counts what follows it: 4 for WAVE, 8 for each chunk header, and both bodies.
    // With a 16-byte format chunk and 4 bytes of data that is 40.
    return "RIFF" + le32(static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" + "fmt " +
           le32(static_cast<uint32_t>(fmt.size())) + fmt + "data" + le32(static_cast<uint32_t>(data.size())) + data;
  };
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(DecodeWav(wav(1, 16, le16(1000) + le16(static_cast<uint16_t>(-1000))), clip, error)) << error;
  EXPECT_EQ(clip.sampleRate, 8000);
  ASSERT_EQ(clip.samples.size(), 2u);
  EXPECT_EQ(clip.samples[1], -1000);
  EXPECT_FALSE(DecodeWav(wav(3, 32, le32(0)), clip, error));
  EXPECT_EQ(error, "only PCM is supported");
  EXPECT_FALSE(DecodeWav(wav(1, 8, "ab"), clip, error));
  EXPECT_FALSE(DecodeWav("RIFF", clip, error));
  std::string truncated = wav(1, 16, le16(1) + le16(2));
  // The data chunk still declares 4 bytes but only 2 are left.
  EXPECT_FALSE(DecodeWav(truncated.substr(0, truncated.size() - 2), clip, error));
  EXPECT_EQ(error, "truncated chunk 'data'");
}

}  // namespace
}  // namespace crease
