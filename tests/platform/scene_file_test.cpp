/*
 * Tests building node trees from JSON, writing them back, and loading scenes and templates from a
 * content folder. Linker, a component defined here, has a field of each kind the tests need, so
 * that values and references can be followed from the text into the live objects. The first tests
 * pass parsed JSON straight to SceneFile; the later ones write files to a temporary folder and go
 * through Resources, mostly with a SceneLoader on top. Failure tests also check that nothing
 * half-built remains and that something was logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"
#include "platform/resources/resources.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/world.h"

namespace crease {
namespace {

// Covers plain values, a reference to a node, references to components, a list of references and a
// list of structs, so one component exercises the reading of them all.
class Linker : public Component {
  CREASE_COMPONENT(Linker)
 public:
  Ref<SceneNode> Target;
  Ref<BoxCollider> Box;
  std::vector<Ref<MeshRenderer>> Renderers;
  // A list element with named fields of its own; it needs its own Reflect so that the reader can
  // go down into it.
  struct Row {
    Ref<SceneNode> Node;
    int Order = 0;
    void Reflect(Reflector& r) {
      r("Node", Node);
      r("Order", Order);
    }
  };
  std::vector<Row> Rows;
  float Speed = 1;
  std::string Label;
  bool createdSawTarget = false;
  // The strings are the keys used in the JSON. A key that is not named here is an error, as the
  // 'Sped' case below shows.
  void Reflect(Reflector& r) override {
    r("Target", Target);
    r("Box", Box);
    r("Renderers", Renderers);
    r("Rows", Rows);
    r("Speed", Speed);
    r("Label", Label);
  }

 protected:
  // Records whether the reference was already usable at this point; looking at it after loading
  // could not tell whether it had been set in time.
  void OnCreate() override { createdSawTarget = Target.IsAlive(); }
};
// A type of this test alone: the test program links this file itself, so a file-level
// registration runs before the first test.
[[maybe_unused]] const bool kLinkerRegistered = (ComponentRegistry::Register<Linker>(), true);

Json Parse(const char* text) { return Json::parse(text); }

// Root's component names Root/A and Root/B, which come later in the text, so references can only
// be resolved once the whole tree exists.
TEST(SceneFile, BuildsNodesComponentsAndForwardReferences) {
  World w;
  Scene* s = w.CreateScene("t");
  auto doc = Parse(R"({"nodes":[
    {"name":"Root","components":[{"type":"Linker","Target":{"node":"Root/B"},"Box":{"node":"Root/B"},
       "Renderers":[{"node":"Root/A"},{"node":"Root/B"}],"Rows":[{"Node":{"node":"Root/A"},"Order":2}],
       "Speed":2.5,"Label":"hi"}],
     "children":[
       {"name":"A","position":[1,2,3],"components":[{"type":"MeshRenderer","FrontColor":"#ff0000"}]},
       {"name":"B","euler":[0,90,0],"scale":[2,2,2],"active":false,
        "components":[{"type":"MeshRenderer"},{"type":"BoxCollider","enabled":false,"Size":[1,2,3]}]}]}]})");
  auto r = SceneFile::Instantiate(w, nullptr, doc, "test.json", s);
  ASSERT_TRUE(r.ok) << r.ErrorText();
  SceneNode* root = w.Find("Root");
  auto* l = root->GetComponent<Linker>();
  ASSERT_TRUE(l);
  EXPECT_TRUE(l->createdSawTarget);  // references are set before creation calls
  EXPECT_EQ(l->Target.Get(), w.Find("Root/B"));
  // The JSON gives just a node path; the field's type selects the BoxCollider on it. The reference
  // holds although the node is inactive and the collider disabled.
  ASSERT_TRUE(l->Box);
  EXPECT_FALSE(l->Box->Enabled());
  EXPECT_EQ(l->Renderers.size(), 2u);
  ASSERT_EQ(l->Rows.size(), 1u);
  EXPECT_EQ(l->Rows[0].Order, 2);
  EXPECT_FLOAT_EQ(l->Speed, 2.5f);
  EXPECT_EQ(w.Find("Root/A")->LocalPosition(), Vec3(1, 2, 3));
  // The colour #ff0000 has no green, so a zero here shows that the text was really parsed.
  EXPECT_FLOAT_EQ(w.Find("Root/A")->GetComponent<MeshRenderer>()->FrontColor.g, 0.0f);
  EXPECT_FALSE(w.Find("Root/B")->ActiveSelf());
}

struct BadCase {
  const char* name;
  const char* doc;
  // Matched as a substring, so a case can pin down the part that matters and leave the rest of the
  // wording free.
  const char* expected;  // part of the message
};

// Runs each bad document against a fresh world and scene, so a leftover node can only come from
// that document.
class SceneFileErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(SceneFileErrors, FailWholeNamingFileNodeAndField) {
  World w;
  Scene* s = w.CreateScene("t");
  ScopedLogCapture log;
  auto r = SceneFile::Instantiate(w, nullptr, Parse(GetParam().doc), "bad.json", s);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.ErrorText().find(GetParam().expected), std::string::npos) << r.ErrorText();
  EXPECT_NE(r.ErrorText().find("bad.json"), std::string::npos);
  // In the nestedChild case N itself is valid and only its child is wrong, yet N must be gone too.
  EXPECT_EQ(s->RootCount(), 0u);  // nothing stays behind
  EXPECT_FALSE(log.Sink().Lines().empty());
}

// Some cases are wrong in shape, such as text for a number or two coordinates instead of three.
// Others are well formed but point at something absent: an unknown type, a missing node, or a node
// without the wanted component.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadCase{"wrongType", R"({"nodes":[{"name":"N","components":[{"type":"Linker","Speed":"fast"}]}]})",
                "node 'N' component 'Linker' field 'Speed': expected a number"},
        BadCase{"unknownField", R"({"nodes":[{"name":"N","components":[{"type":"Linker","Sped":1}]}]})",
                "unknown field 'Sped'"},
        BadCase{"unknownType", R"({"nodes":[{"name":"N","components":[{"type":"Nope"}]}]})", "unknown component type 'Nope'"},
        BadCase{"danglingRef", R"({"nodes":[{"name":"N","components":[{"type":"Linker","Target":{"node":"N/X"}}]}]})",
                "field 'Target': no node 'N/X'"},
        BadCase{"refWithoutComponent",
                R"({"nodes":[{"name":"N","components":[{"type":"Linker","Box":{"node":"N"}}]}]})",
                "node 'N' has no matching component"},
        BadCase{"nestedChild", R"({"nodes":[{"name":"N","children":[{"name":"C","position":[1,2]}]}]})",
                "node 'N/C': 'position' must be [x, y, z]"},
        BadCase{"noName", R"({"nodes":[{"position":[1,2,3]}]})", "has no \"name\""},
        BadCase{"noNodes", R"({"roots":[]})", "expected {\"nodes\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneFile, SerializeThenLoadGivesTheSameTree) {
  World w;
  Scene* s = w.CreateScene("t");
  auto doc = Parse(R"({"nodes":[{"name":"Root","components":[{"type":"Linker","Target":{"node":"Root/A"},"Label":"x"}],
    "children":[{"name":"A","position":[1,0,0],"euler":[0,0,30]}]}]})");
  ASSERT_TRUE(SceneFile::Instantiate(w, nullptr, doc, "a.json", s).ok);
  Json out = SceneFile::Serialize(s->Roots());
  // A second world makes sure the reference is resolved from the written path and not by finding
  // the first world's node.
  World w2;
  auto r = SceneFile::Instantiate(w2, nullptr, out, "b.json", w2.CreateScene("t"));
  ASSERT_TRUE(r.ok) << r.ErrorText() << "\n" << out.dump(1);
  EXPECT_EQ(w2.Find("Root")->GetComponent<Linker>()->Target.Get(), w2.Find("Root/A"));
  EXPECT_NEAR(w2.Find("Root/A")->LocalEuler().z, 30.0f, 1e-3f);
  // Writing the loaded tree out again must give the same text, which also covers fields not
  // checked one by one above.
  EXPECT_EQ(SceneFile::Serialize(w2.Scenes()[0]->Roots()).dump(), out.dump());
}

// Gives each test an empty content folder with the Scenes and Prefabs subfolders, removed again
// afterwards.
class ContentDir : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("crease-scene-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "Scenes");
    std::filesystem::create_directories(dir / "Prefabs");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read straight away. The subfolder must already exist, since opening a stream does not
  // create it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

// Inside the template the path is "Part", without the root's name, while paths in the scene
// documents above begin with the root. This lets a template work under whatever name its instance
// gets, here T1.
TEST_F(ContentDir, TemplatesResolveReferencesAgainstTheirOwnRoot) {
  Write("Prefabs/Thing.json", R"({"nodes":[{"name":"Thing","components":[{"type":"Linker","Target":{"node":"Part"}}],
      "children":[{"name":"Part"}]}]})");
  Write("Scenes/Main.json", R"({"nodes":[{"name":"Holder","children":[{"name":"T1","template":"Prefabs/Thing","position":[5,0,0]}]}]})");
  World w;
  Resources res(dir.string());
  SceneLoader loader(w, res);
  ASSERT_TRUE(loader.LoadScene("Main"));
  SceneNode* t1 = w.Find("Holder/T1");
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1->LocalPosition().x, 5.0f);
  EXPECT_EQ(t1->GetComponent<Linker>()->Target.Get(), w.Find("Holder/T1/Part"));
  // A second copy placed under the first must link to its own Part, not to the one that T1 already
  // has.
  SceneNode* extra = SceneFile::InstantiateTemplate(w, res, "Prefabs/Thing", t1);
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->GetComponent<Linker>()->Target.Get(), extra->FindChild("Part"));
}

// These documents are valid JSON with the wrong kind of value where a node or its name belongs, so
// parsing succeeds and the template code itself has to refuse them.
TEST_F(ContentDir, MalformedTemplateNodeIsRefusedWithAMessageNotAThrow) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"NameArray", R"({"nodes":[{"name":[{"name":"Child"}]}]})"},
      {"NameNumber", R"({"nodes":[{"name":7}]})"},
      {"NodeNotObject", R"({"nodes":[[1,2]]})"},
      {"NodeText", R"({"nodes":["Thing"]})"},
  };
  for (const Case& c : cases) {
    Write(std::string("Prefabs/") + c.file + ".json", c.text);
    World w;
    Resources res(dir.string());
    SceneNode* parent = w.CreateNode("Parent");
    ScopedLogCapture log;
    // Declared outside the macro so that the result can still be checked after the no-throw test.
    SceneNode* made = nullptr;
    EXPECT_NO_THROW(made = SceneFile::InstantiateTemplate(w, res, std::string("Prefabs/") + c.file, parent)) << c.file;
    EXPECT_EQ(made, nullptr) << c.file;
    EXPECT_TRUE(parent->Children().empty()) << c.file;
    EXPECT_FALSE(log.Sink().Lines().empty()) << c.file;
  }
}

TEST_F(ContentDir, LoadReplacesScenesButKeepsPersistentNodesAndFailsCleanly) {
  Write("Scenes/One.json", R"({"nodes":[{"name":"A"}]})");
  Write("Scenes/Two.json", R"({"nodes":[{"name":"B"}]})");
  Write("Scenes/Broken.json", R"({"nodes":[{"name":"C","components":[{"type":"Nope"}]}]})");
  World w;
  Resources res(dir.string());
  SceneLoader loader(w, res);
  ASSERT_TRUE(loader.LoadScene("One"));
  // Created in code and marked as kept, so it must outlive the change from One to Two, while A
  // goes with its scene.
  w.KeepAcrossLoads(w.CreateNode("Root"));
  ASSERT_TRUE(loader.LoadScene("Two"));
  EXPECT_FALSE(w.Find("A"));
  EXPECT_TRUE(w.Find("B"));
  EXPECT_TRUE(w.Find("Root"));
  ScopedLogCapture log;
  // The file is found and parsed and fails only at its component type, later than a missing file
  // would; even so the current scene must stay in place.
  EXPECT_FALSE(loader.LoadScene("Broken"));
  EXPECT_FALSE(loader.LoadScene("Missing"));
  // The path leads back to a file that exists, so the refusal comes from the form of the name and
  // not from a missing file.
  EXPECT_FALSE(loader.LoadScene("../Scenes/Two"));  // never leaves the content folder
  EXPECT_TRUE(w.Find("B"));
  EXPECT_EQ(loader.ActiveSceneName(), "Two");
}

TEST_F(ContentDir, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  Write("Scenes/Next.json", R"({"nodes":[{"name":"N"}]})");
  World w;
  Resources res(dir.string());
  SceneLoader loader(w, res);
  auto op = loader.LoadSceneAsync("Next");
  ASSERT_TRUE(op);
  // Set before the first frame runs, or the load could finish and activate the scene before the
  // test gets to hold it.
  op->AllowSceneActivation = false;
  w.RunFrames(30, 1 / 60.f);
  // Progress stops at 0.9 while activation is held back, so waiting for 1.0 before allowing it
  // would never end.
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(w.Find("N"));
  op->AllowSceneActivation = true;
  // A single tick after permission is enough to finish the load and put the scene's nodes in the
  // world.
  w.Tick(1 / 60.f);
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_TRUE(w.Find("N"));
}

TEST(ResourcePaths, OnlyPlainRelativePathsAreAccepted) {
  // Spaces, underscores, digits and several folder levels are all accepted.
  for (const char* ok : {"Audios/BG", "Sprites/UI/button_shop_theme_lock", "Prefabs/LevelPuzzle/Levels/12", "Scenes/Level Coming"})
    EXPECT_TRUE(Resources::IsValidPath(ok)) << ok;
  // Refused are the empty path, absolute paths, "." and ".." as parts, empty parts from a doubled
  // or trailing slash, backslashes, and characters such as ";" and "~".
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../b", "a//b", "a/./b", "a\\b", "a/", "x;rm", "~/x"})
    EXPECT_FALSE(Resources::IsValidPath(bad)) << bad;
}

}  // namespace
}  // namespace crease
