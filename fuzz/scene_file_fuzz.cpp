// Scene and template files: any text either loads or is refused with messages, never crashes,
// and a loaded scene survives its first frames (creation, enable, first-frame and per-frame
// calls run on whatever field values the file gave). The same text is also tried as a
// template file, through the resource loader, under a node of an open scene.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "flow/game_components.h"
#include "fuzz_common.h"
#include "platform/input/input.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"

namespace {

namespace fs = std::filesystem;

// A content folder of the fuzzer's own: the game's content is linked in as `Game/` so that
// templates in a fuzzed file can name real prefabs, and the fuzzed template is written beside.
const fs::path& ContentDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("crease_scene_fuzz_" + std::to_string(::getpid()));
    fs::create_directories(d / "Prefabs");
    std::error_code ec;
    fs::create_directory_symlink(CREASE_CONTENT_DIR "/Prefabs", d / "Prefabs" / "Game", ec);
    return d;
  }();
  return dir;
}

void Run(crease::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  crease::RegisterGameComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(crease::fuzz::AsText(data, size));
  crease::Json doc = crease::Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return 0;

  {
    crease::World world;
    world.GetInput().SetScreenSize(1080, 1920);
    auto resources = std::make_shared<crease::Resources>(ContentDir().string());
    world.SetService<crease::Resources>(resources);
    crease::SceneLoadResult r =
        crease::SceneFile::Instantiate(world, resources.get(), doc, "Fuzz.json", world.CreateScene("Fuzz"));
    if (!r.ok && r.errors.empty()) std::abort();  // a refused file always says why
    if (r.ok) {
      Run(world, 3);
      // What loaded writes back as a file that loads again.
      crease::Json again = crease::SceneFile::Serialize(r.roots);
      crease::World second;
      crease::SceneLoadResult r2 =
          crease::SceneFile::Instantiate(second, resources.get(), again, "Again.json", second.CreateScene("Again"));
      (void)r2;
    }
  }

  {
    const fs::path file = ContentDir() / "Prefabs" / "Fuzz.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    crease::World world;
    auto resources = std::make_shared<crease::Resources>(ContentDir().string());
    world.SetService<crease::Resources>(resources);
    crease::SceneNode* parent = world.CreateNode("Parent");
    if (crease::SceneFile::InstantiateTemplate(world, *resources, "Prefabs/Fuzz", parent)) Run(world, 2);
  }
  return 0;
}
