/*
 * Keeps track of which pack holds each content file and how far each pack has come. FromIndex
 * fills both maps; Request then marks a pack as Fetching and passes it to the fetcher, whose
 * answer comes back through Arrived or Failed and is passed on as a signal. Here is a final state
 * that no method leaves, while a failed pack returns to Fetching when requested again.
 */
#include "platform/resources/content_packs.h"

#include "platform/log/log.h"

namespace crease {

std::unique_ptr<ContentPacks> ContentPacks::FromIndex(const Json& index, std::shared_ptr<PackFetcher> fetcher,
                                                      std::string& error) {
  // The presence check has to come first, because indexing a const Json with a missing key is
  // undefined.
  if (!index.is_object() || !index.contains("packs") || !index["packs"].is_object()) {
    error = "the pack index has no \"packs\" object";
    return nullptr;
  }
  auto packs = std::unique_ptr<ContentPacks>(new ContentPacks());
  packs->_fetcher = std::move(fetcher);
  for (const auto& [name, pack] : index["packs"].items()) {
    if (!pack.is_object() || !pack.contains("files") || !pack["files"].is_array()) {
      error = "pack \"" + name + "\" has no \"files\" list";
      return nullptr;
    }
    packs->_packs[name] = Pack{};
    for (const Json& file : pack["files"]) {
      if (!file.is_string()) {
        error = "pack \"" + name + "\" lists a file that is not a text";
        return nullptr;
      }
      // A refused emplace leaves the first entry in place, so the message can name the earlier
      // pack. A file listed twice in one pack is refused as well.
      auto [it, fresh] = packs->_fileToPack.emplace(file.get<std::string>(), name);
      if (!fresh) {
        error = "\"" + it->first + "\" is in two packs (\"" + it->second + "\" and \"" + name + "\")";
        return nullptr;
      }
    }
  }
  if (index.contains("here")) {
    if (!index["here"].is_array()) {
      error = "the pack index's \"here\" is not a list";
      return nullptr;
    }
    // Entries that are not texts or name no known pack are skipped without an error.
    for (const Json& name : index["here"])
      if (name.is_string())
        if (auto it = packs->_packs.find(name.get<std::string>()); it != packs->_packs.end()) it->second.state = State::Here;
  }
  return packs;
}

const std::string* ContentPacks::PackOf(std::string_view file) const {
  auto it = _fileToPack.find(file);
  return it == _fileToPack.end() ? nullptr : &it->second;
}

ContentPacks::State ContentPacks::StateOf(const std::string& pack) const {
  auto it = _packs.find(pack);
  return it == _packs.end() ? State::Absent : it->second.state;
}

bool ContentPacks::IsPending(std::string_view file) const {
  const std::string* pack = PackOf(file);
  return pack && StateOf(*pack) != State::Here;
}

bool ContentPacks::RequestFile(std::string_view file, bool urgent) {
  const std::string* pack = PackOf(file);
  if (!pack) return false;
  Request(*pack, urgent);
  return true;
}

// A prefetch followed by an urgent request calls Fetch twice; a third request while it is still on
// its way does nothing.
void ContentPacks::Request(const std::string& pack, bool urgent) {
  auto it = _packs.find(pack);
  if (it == _packs.end() || it->second.state == State::Here) return;
  // A pack on its way is asked for again only to move it ahead of the prefetches.
  if (it->second.state == State::Fetching && (it->second.urgent || !urgent)) return;
  // The state is set before Fetch is called, so a fetcher that answers from inside the call does
  // not have its result overwritten.
  it->second.state = State::Fetching;
  it->second.urgent = urgent;
  it->second.failure.clear();
  if (_fetcher) _fetcher->Fetch(pack, urgent);
}

// The state changes before the signal goes out, so listeners already find the files no longer
// pending. A repeated report is ignored, which limits OnArrived to once per pack.
void ContentPacks::Arrived(const std::string& pack) {
  auto it = _packs.find(pack);
  if (it == _packs.end() || it->second.state == State::Here) return;
  it->second.state = State::Here;
  it->second.failure.clear();
  OnArrived.Invoke(pack);
}

void ContentPacks::Failed(const std::string& pack, const std::string& why) {
  auto it = _packs.find(pack);
  if (it == _packs.end() || it->second.state == State::Here) return;
  it->second.state = State::Failed;
  // An empty reason is replaced so that a failed pack has a text to show.
  it->second.failure = why.empty() ? "unknown failure" : why;
  Log::Error("Content pack \"" + pack + "\" could not be fetched: " + it->second.failure);
  OnFailed.Invoke(pack);
}

// Returns a reference into the map, whose text changes with the pack's next request or failure.
const std::string& ContentPacks::FailureOf(const std::string& pack) const {
  static const std::string none;
  auto it = _packs.find(pack);
  return it == _packs.end() ? none : it->second.failure;
}

std::vector<std::string> ContentPacks::Fetching() const {
  std::vector<std::string> out;
  for (const auto& [name, p] : _packs)
    if (p.state == State::Fetching) out.push_back(name);
  return out;
}

std::vector<std::string> ContentPacks::FailedPacks() const {
  std::vector<std::string> out;
  for (const auto& [name, p] : _packs)
    if (p.state == State::Failed) out.push_back(name);
  return out;
}

}  // namespace crease
