#pragma once
/// Loads scenes by name from "Scenes/<name>" of the content folder.
///
/// `LoadScene` replaces every loaded scene (nodes kept across loads stay) with the named one.
/// Asked during a frame, the switch happens right after that frame's deferred destruction,
/// so the caller finishes its frame; asked outside a frame it happens at once.
/// `LoadSceneAsync` reads and checks the file and the templates it uses at once, then reads
/// the pictures, sounds and tables they name a few per frame; progress is the share read so
/// far (up to 0.9, reached when everything is read) and stays at 0.9 while
/// `AllowSceneActivation` is false; once allowed, the switch happens after the frame and
/// progress reads 1. What was read stays in the resource cache for the scene to use.
/// A scene that is missing or malformed is not loaded: one error line, the current scenes
/// stay.
///
/// Where content arrives in packs (`Resources::SetPacks`), a scene whose pack is not here yet
/// is fetched first: `LoadScene` answers true and the switch happens once the pack arrives
/// (the current scenes stay and keep running meanwhile; a later request replaces a waiting
/// one). A background load reports no progress until then, and leaves out what is still in
/// other packs (it comes when shown). A pack that fails leaves the request waiting, so that
/// the page's retry can bring it in.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/json.h"
#include "platform/signal/signal.h"

namespace crease {

class World;
class Resources;

class AsyncSceneLoad {
 public:
  /// 0 .. 0.9 while loading or held back (0.9 times the share of the scene's resources read),
  /// 1 once the scene is active.
  float Progress() const { return _progress; }
  /// Resources of the scene read so far.
  size_t ResourcesRead() const { return _total - _pending.size(); }
  bool IsDone() const { return _done; }
  bool Failed() const { return _failed; }
  /// While false the load stops at 0.9 and the scene is not switched.
  bool AllowSceneActivation = true;

 private:
  friend class SceneLoader;
  std::string _name;
  std::shared_ptr<const Json> _doc;
  // Resource paths still to read, last first, and what was read (held until the switch so the
  // cache keeps it for the scene).
  std::vector<std::string> _pending;
  size_t _total = 0;
  std::vector<std::shared_ptr<const void>> _held;
  float _progress = 0;
  bool _done = false;
  bool _failed = false;
  bool _switchQueued = false;
};

class SceneLoader {
 public:
  SceneLoader(World& world, Resources& resources);
  ~SceneLoader();

  /// True when "Scenes/<name>" exists (it may still be malformed).
  bool SceneExists(std::string_view name) const;
  /// Replaces the loaded scenes with this one. False (and nothing changes) when it is
  /// missing or malformed; a malformed scene is only found out when the switch happens.
  bool LoadScene(const std::string& name);
  /// Starts a background load; null when the scene does not exist.
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);

  /// Name of the scene loaded last.
  const std::string& ActiveSceneName() const { return _activeName; }
  /// The scene waiting for its pack to arrive, or empty.
  const std::string& WaitingSceneName() const { return _waiting; }

  /// Raised after a scene was switched in, with its name.
  Signal<std::string> OnSceneLoaded;

  /// Advances background loads (the world calls it through a component; front ends and the
  /// driver need not).
  void Update();

 private:
  bool SwitchTo(const std::string& name, const Json& doc);
  std::shared_ptr<const Json> ReadScene(const std::string& name) const;
  void CollectResources(const Json& doc, AsyncSceneLoad& op, std::vector<std::string>& seen, int depth) const;
  void ReadNext(AsyncSceneLoad& op) const;
  /// Reads the scene file and lists what it names; false when it cannot be read.
  bool StartReading(AsyncSceneLoad& op) const;
  bool IsValidName(const std::string& name) const;
  /// True when the scene's pack is not here yet; with `ask`, asks for it too.
  bool WaitsForPack(const std::string& name, bool ask = false) const;

  World& _world;
  Resources& _resources;
  std::string _activeName;
  std::string _waiting;
  std::vector<std::shared_ptr<AsyncSceneLoad>> _async;
  uint64_t _frameHook = 0;
};

}  // namespace crease
