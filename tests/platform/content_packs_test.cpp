// Content that arrives in packs: scenes wait for their pack, pictures appear when theirs
// arrives, failures leave the game where it is until a retry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/log/log.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"
#include "support/stb_png_write.h"

namespace crease {
namespace {
namespace fs = std::filesystem;

// Records what was asked for; a test delivers or fails packs when it likes.
struct FakeFetcher : PackFetcher {
  // Pairs of pack name and urgent flag in the order they were asked for. Nothing is answered from
  // here, so a requested pack stays on its way until the test itself calls Arrived or Failed, and
  // the size of this list shows whether a pack was asked for twice.
  std::vector<std::pair<std::string, bool>> Asked;
  void Fetch(const std::string& pack, bool urgent) override { Asked.emplace_back(pack, urgent); }
};

// A content folder with one scene at hand ("One") and two packs away: "level-2" (a scene and
// its picture) and "theme" (a picture). The packs' files wait in a staging folder until a
// test delivers them.
class Packs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the folder, so tests of this fixture running side by side
    // do not write into each other's files. The remove_all that follows clears what a crashed run
    // left behind, since its TearDown did not get to run.
    base = fs::temp_directory_path() / ("crease-packs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(base);
    content = base / "content";
    staged = base / "staged";
    for (const fs::path& d : {content / "Scenes", staged / "Scenes", staged / "Sprites"}) fs::create_directories(d);
    Write(content / "Scenes/One.json", R"({"nodes":[{"name":"A"}]})");
    Write(content / "Scenes/Three.json", R"({"nodes":[{"name":"C"}]})");
    Write(staged / "Scenes/Two.json", R"({"nodes":[{"name":"B"}]})");
    // A picture 2 wide and 3 high with 4 bytes a pixel takes 24 bytes, and one row takes 8, the
    // stride passed below. The size differs from the 1x1 placeholder on purpose of comparison: a
    // test can tell from width and height which of the two it holds.
    unsigned char px[2 * 3 * 4];
    for (int i = 0; i < 24; ++i) px[i] = static_cast<unsigned char>(40 + i);
    ASSERT_TRUE(stbi_write_png((staged / "Sprites/two.png").c_str(), 2, 3, 4, px, 8));
    ASSERT_TRUE(stbi_write_png((staged / "Sprites/bg.png").c_str(), 2, 3, 4, px, 8));
    Write(staged / "Sprites/bg.json", R"({"border":[1,0,1,0]})");
    // The file names here must match what is written above, because Deliver copies exactly the
    // files listed for a pack. "boot" is marked as here and its two scenes already lie in the
    // content folder; the other two packs start out absent.
    index = Json::parse(R"({
      "packs": {
        "boot": {"files": ["Scenes/One.json", "Scenes/Three.json"]},
        "level-2": {"files": ["Scenes/Two.json", "Sprites/two.png"]},
        "theme": {"files": ["Sprites/bg.png", "Sprites/bg.json"]}
      },
      "here": ["boot"]
    })");
    std::string error;
    packs = ContentPacks::FromIndex(index, fetcher, error);
    ASSERT_TRUE(packs) << error;
    resources = std::make_unique<Resources>(content.string());
    // Resources gets a plain pointer, so packs has to outlive it. TearDown resets resources first,
    // and the member order below does the same on destruction, as members are destroyed in reverse
    // order of declaration.
    resources->SetPacks(packs.get());
  }
  void TearDown() override {
    resources.reset();
    fs::remove_all(base);
  }

  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

  // What the page does when a pack's bytes are in: its files go into the content folder.
  void Deliver(const std::string& pack) {
    for (const Json& f : index["packs"][pack]["files"]) {
      fs::path to = content / f.get<std::string>();
      fs::create_directories(to.parent_path());
      fs::copy_file(staged / f.get<std::string>(), to, fs::copy_options::overwrite_existing);
    }
    // The copies must be finished before this call: waiting textures are filled from the folder
    // while Arrived runs, as the picture test shows by reading the new size right after Deliver
    // without a frame in between.
    packs->Arrived(pack);
  }

  fs::path base, content, staged;
  Json index;
  // The test keeps its own handle on the fetcher that is given to packs, so it can read Asked
  // afterwards.
  std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
  std::unique_ptr<ContentPacks> packs;
  World world;
  std::unique_ptr<Resources> resources;
  Resources& res() { return *resources; }
};

TEST(PackIndex, IsReadAndMalformedIndexesAreRefusedWithTheReason) {
  struct Case {
    const char* doc;
    // Otherwise a part of the expected message, looked up with find, so the wording around it may
    // change without breaking the row.
    const char* error;  // null: accepted
  } cases[] = {
      {R"({"packs":{"a":{"files":["x.json"]}},"here":["a"]})", nullptr},
      {R"({"packs":{}})", nullptr},
      {R"([])", "no \"packs\" object"},
      {R"({"packs":[]})", "no \"packs\" object"},
      {R"({"packs":{"a":{}}})", "pack \"a\" has no \"files\" list"},
      {R"({"packs":{"a":{"files":[3]}}})", "lists a file that is not a text"},
      {R"({"packs":{"a":{"files":["x"]},"b":{"files":["x"]}}})", "\"x\" is in two packs"},
      {R"({"packs":{},"here":"a"})", "\"here\" is not a list"},
  };
  for (const Case& c : cases) {
    std::string error;
    // A null fetcher is enough here, because reading an index and looking up states and owners
    // asks for no pack.
    auto packs = ContentPacks::FromIndex(Json::parse(c.doc), nullptr, error);
    if (!c.error) {
      EXPECT_TRUE(packs) << c.doc << ": " << error;
    } else {
      EXPECT_FALSE(packs) << c.doc;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.doc << ": " << error;
    }
  }
  std::string error;
  auto packs = ContentPacks::FromIndex(Json::parse(cases[0].doc), nullptr, error);
  EXPECT_EQ(packs->StateOf("a"), ContentPacks::State::Here);
  EXPECT_EQ(*packs->PackOf("x.json"), "a");
  // PackOf returns a pointer so that a file in no pack can be told apart by null; the line above
  // dereferences it only for a listed file.
  EXPECT_EQ(packs->PackOf("y.json"), nullptr);
}

TEST_F(Packs, ALevelWhosePackIsAwayOpensWhenItArrivesAndTheGameRunsMeanwhile) {
  SceneLoader loader(world, res());
  ASSERT_TRUE(loader.LoadScene("One"));
  EXPECT_TRUE(loader.SceneExists("Two"));  // known, though not here yet
  ScopedLogCapture log;
  // True means the load was accepted, not that the scene is open: "Two" is only waiting, and its
  // pack has been requested as urgent.
  EXPECT_TRUE(loader.LoadScene("Two"));
  ASSERT_EQ(fetcher->Asked.size(), 1u);
  EXPECT_EQ(fetcher->Asked[0], std::make_pair(std::string("level-2"), true));
  world.RunFrames(30, 1 / 60.f);
  EXPECT_TRUE(world.Find("A")) << "the scene on screen went before the next one was here";
  EXPECT_EQ(loader.WaitingSceneName(), "Two");
  // The streamed text is evaluated only when the check fails, so indexing the first line cannot
  // run on an empty list.
  EXPECT_TRUE(log.Sink().Lines().empty()) << log.Sink().Lines()[0].text;

  Deliver("level-2");
  world.Tick(1 / 60.f);
  EXPECT_TRUE(world.Find("B"));
  EXPECT_FALSE(world.Find("A"));
  EXPECT_EQ(loader.ActiveSceneName(), "Two");
  EXPECT_EQ(loader.WaitingSceneName(), "");
  EXPECT_EQ(fetcher->Asked.size(), 1u) << "a pack on its way was asked for twice";
}

TEST_F(Packs, AFailedPackLeavesTheGameWhereItIsUntilARetryBringsItIn) {
  SceneLoader loader(world, res());
  ASSERT_TRUE(loader.LoadScene("One"));
  ASSERT_TRUE(loader.LoadScene("Two"));
  // The spy has to be connected before Failed is called, or it would miss the signal counted
  // below.
  SignalSpy<std::string> failed(packs->OnFailed);
  {
    ScopedLogCapture log;
    packs->Failed("level-2", "HTTP 503");
    ASSERT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_NE(log.Sink().Lines()[0].text.find("\"level-2\" could not be fetched: HTTP 503"), std::string::npos);
  }
  ASSERT_EQ(failed.calls.size(), 1u);
  EXPECT_EQ(packs->FailedPacks(), std::vector<std::string>{"level-2"});
  EXPECT_EQ(packs->FailureOf("level-2"), "HTTP 503");
  // Two seconds of game time at 60 frames a second, room for an automatic retry to show up as a
  // second entry in Asked.
  world.RunFrames(120, 1 / 60.f);
  EXPECT_TRUE(world.Find("A"));
  EXPECT_EQ(fetcher->Asked.size(), 1u) << "retried behind the player's back";
  // The wanted scene is still remembered after the failure, which is why the retry below needs
  // only a Request for the pack and no second LoadScene.
  EXPECT_EQ(loader.WaitingSceneName(), "Two");

  packs->Request("level-2", true);  // the player's retry
  EXPECT_EQ(fetcher->Asked.size(), 2u);
  EXPECT_EQ(packs->StateOf("level-2"), ContentPacks::State::Fetching);
  EXPECT_EQ(packs->FailureOf("level-2"), "");
  Deliver("level-2");
  world.Tick(1 / 60.f);
  EXPECT_TRUE(world.Find("B"));
}

TEST_F(Packs, ANewerLoadWinsOverOneStillWaitingForItsPack) {
  SceneLoader loader(world, res());
  ASSERT_TRUE(loader.LoadScene("One"));
  ASSERT_TRUE(loader.LoadScene("Two"));
  // "Three" belongs to the pack that is here, so it opens within the call, without a frame, and
  // takes the place of the waiting "Two". When level-2 arrives later, its scene must not push
  // "Three" off the screen.
  ASSERT_TRUE(loader.LoadScene("Three"));
  EXPECT_TRUE(world.Find("C"));
  Deliver("level-2");
  world.RunFrames(5, 1 / 60.f);
  EXPECT_TRUE(world.Find("C"));
  EXPECT_FALSE(world.Find("B"));
}

TEST_F(Packs, ABackgroundLoadReportsNoProgressUntilItsPackIsHere) {
  SceneLoader loader(world, res());
  auto op = loader.LoadSceneAsync("Two");
  ASSERT_TRUE(op);
  world.RunFrames(20, 1 / 60.f);
  EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
  EXPECT_FALSE(op->IsDone());
  Deliver("level-2");
  world.RunFrames(20, 1 / 60.f);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_TRUE(world.Find("B"));
}

TEST_F(Packs, APictureOfAnAbsentPackIsTransparentUntilItArrivesInTheSameObject) {
  ScopedLogCapture log;
  // The name carries no extension, yet it is matched to the "Sprites/bg.png" entry of the index,
  // which leads to the request for "theme".
  auto tex = res().LoadTexture("Sprites/bg");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 1);
  EXPECT_EQ(tex->height, 1);
  EXPECT_EQ(tex->rgba, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_TRUE(log.Sink().Lines().empty());
  ASSERT_EQ(fetcher->Asked.size(), 1u);
  EXPECT_EQ(fetcher->Asked[0].first, "theme");
  // Holders share one texture object, so filling that object on arrival updates them all without a
  // new lookup.
  EXPECT_EQ(res().LoadTexture("Sprites/bg"), tex) << "each asker got a placeholder of its own";
  tex->gpuDirty = false;  // as if the placeholder had been uploaded

  Deliver("theme");
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 3);
  EXPECT_EQ(tex->rgba.size(), 24u);
  // The border comes from bg.json, whose first value is 1; the side file has to be read together
  // with the picture when the pack arrives.
  EXPECT_EQ(tex->border[0], 1);
  EXPECT_TRUE(tex->gpuDirty) << "the renderer would keep drawing the placeholder";
  EXPECT_EQ(res().LoadTexture("Sprites/bg"), tex);
}

TEST_F(Packs, OtherResourcesOfAnAbsentPackAreMissingQuietlyAndKnownToExist) {
  ScopedLogCapture log;
  EXPECT_TRUE(res().Exists("Sprites/two"));
  EXPECT_TRUE(res().IsPending("Scenes/Two"));
  EXPECT_FALSE(res().IsPending("Scenes/One"));
  EXPECT_FALSE(res().LoadJson("Scenes/Two"));
  EXPECT_TRUE(log.Sink().Lines().empty());
  // This has to come after the check for an empty log, since it adds the one line counted next.
  EXPECT_FALSE(res().LoadJson("Scenes/Nowhere"));  // in no pack at all: an error as ever
  EXPECT_EQ(log.Sink().Lines().size(), 1u);
  Deliver("level-2");
  // The same lookup failed before delivery, so that earlier miss must not be remembered.
  EXPECT_TRUE(res().LoadJson("Scenes/Two"));
  EXPECT_FALSE(res().IsPending("Scenes/Two"));
}

}  // namespace
}  // namespace crease
