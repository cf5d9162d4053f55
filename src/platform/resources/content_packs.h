#pragma once
/// Content that arrives in parts: the browser build ships its content folder as packs (a boot
/// pack and one pack per level, theme and so on) and fetches each when it is first needed or
/// ahead of need. Desktop and headless builds read the whole folder from disk and have no
/// `ContentPacks` at all; every caller treats its absence as "everything is here".
///
/// The pack index names every pack and the content files it holds (paths below the content
/// root with their extension: "Scenes/12.json", "Sprites/Levels/12.png"). A fetcher (the
/// page's, or a test's) brings a pack's files into the content folder and reports back with
/// `Arrived` or `Failed`. A failed pack stays failed until asked for again: nothing is retried
/// behind the player's back, and whoever waits for it keeps waiting rather than loading half
/// a level.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"
#include "platform/signal/signal.h"

namespace crease {

/// Brings packs in. `Fetch` starts fetching and returns; the answer comes later, on the main
/// thread, as `ContentPacks::Arrived` or `ContentPacks::Failed`.
class PackFetcher {
 public:
  virtual ~PackFetcher() = default;
  /// `urgent`: something waits for it now (a level to open), so it goes before the packs
  /// fetched ahead of need.
  virtual void Fetch(const std::string& pack, bool urgent) = 0;
};

class ContentPacks {
 public:
  enum class State { Here, Fetching, Failed, Absent };

  /// The index as the build writes it: {"packs": {"<name>": {"files": ["Scenes/1.json", ...]}, ...},
  /// "here": ["boot", ...]} ("here": the packs already in the content folder). Null with
  /// `error` set when the document is not one.
  static std::unique_ptr<ContentPacks> FromIndex(const Json& index, std::shared_ptr<PackFetcher> fetcher,
                                                 std::string& error);

  /// The pack that holds a content file, or null when no pack does.
  const std::string* PackOf(std::string_view file) const;
  State StateOf(const std::string& pack) const;
  /// True when the file is in a pack that is not here yet (on its way, or failed).
  bool IsPending(std::string_view file) const;
  /// Asks for the pack holding `file` (see `Request`); false when no pack holds it.
  bool RequestFile(std::string_view file, bool urgent);
  /// Asks for a pack: fetched unless it is here or already on its way (a pack fetched ahead
  /// of need is asked for once more when it becomes urgent, to move it up). A failed pack is
  /// fetched again. Unknown names are ignored.
  void Request(const std::string& pack, bool urgent);

  /// From the fetcher: the pack's files are in the content folder now.
  void Arrived(const std::string& pack);
  /// From the fetcher: the pack could not be fetched; `why` says what went wrong.
  void Failed(const std::string& pack, const std::string& why);
  /// The last failure's reason for a pack, empty when it did not fail.
  const std::string& FailureOf(const std::string& pack) const;

  /// Packs fetched or failing, for the page and the driver to show.
  std::vector<std::string> Fetching() const;
  std::vector<std::string> FailedPacks() const;

  /// Raised with the pack's name once it is here.
  Signal<std::string> OnArrived;
  /// Raised with the pack's name when a fetch of it failed.
  Signal<std::string> OnFailed;

 private:
  struct Pack {
    State state = State::Absent;
    bool urgent = false;
    std::string failure;
  };
  std::map<std::string, Pack, std::less<>> _packs;
  std::map<std::string, std::string, std::less<>> _fileToPack;
  std::shared_ptr<PackFetcher> _fetcher;
};

}  // namespace crease
