// `crease solve [NAME|--all]`: the level validator. Each level is loaded through the game's
// own scene loader in a world of its own and played through the real tap path:
//   - the scene loads, and neither the load nor the first second of play logs an error;
//   - one fold sequence per accepted order is tapped plate by plate, waiting for locks as a
//     player would, and ends in OnCallbackWin(true);
//   - other tappable sequences (the reverse, neighbour swaps, a few seeded shuffles) are
//     tapped too (a handful, and more until one loses): a refused one must leave another flap on top somewhere than the accepted
//     sequences do, an accepted one the same flaps;
//   - every accepted sequence leaves the same flap (or riding piece) on top in every cell of
//     the picture (read with ray casts straight down, at the moment the result is raised).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "command.h"
#include "data/config_game.h"
#include "data/data_manager.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "puzzle/attachment_behavior.h"
#include "puzzle/fold_plate_attachment_behavior.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"

namespace crease {

namespace {

constexpr float kDt = 1.0f / 60.0f;
// The picture is read on a grid this fine over the base; generated footprints lie on a
// 12-cell grid, so 24 samples a side see every piece.
constexpr int kSamples = 24;

class ErrorCounter : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Error) {
      ++count;
      if (first.empty()) first = std::string(line);
    }
  }
  int count = 0;
  std::string first;
};

struct Outcome {
  bool finished = false;  ///< OnCallbackWin was raised
  bool result = false;
  std::string picture;    ///< the flap on top per sample, "." for the base
  std::string fault;
};

class LevelRun {
 public:
  LevelRun(const std::string& contentRoot, const std::string& name) : _resources(contentRoot), _name(name) {
    _world.GetInput().SetScreenSize(1080, 1920);
  }

  bool Load(std::string& fault) {
    auto doc = _resources.LoadJson("Scenes/" + _name);
    if (!doc) {
      fault = "no scene \"Scenes/" + _name + "\"";
      return false;
    }
    SceneLoadResult r = SceneFile::Instantiate(_world, &_resources, *doc, "Scenes/" + _name, _world.CreateScene(_name));
    if (!r.ok) {
      fault = "scene does not load: " + r.ErrorText();
      return false;
    }
    _world.Tick(kDt);
    _group = _world.FindComponent<FoldPlateGroupController>();
    if (!_group) {
      fault = "no plate group";
      return false;
    }
    _group->OnCallbackWin.AddListener([this](bool result) {
      _outcome.finished = true;
      _outcome.result = result;
      _outcome.picture = ReadPicture();
    });
    return true;
  }

  FoldPlateGroupController* Group() const { return _group; }
  World& GetWorld() { return _world; }

  /// Taps the plates in turn, each once it answers, waiting for each fold to end.
  Outcome Play(const std::vector<FoldPlateController*>& sequence) {
    for (FoldPlateController* plate : sequence) {
      if (!TapUntilFolding(plate)) {
        _outcome.fault = "plate " + plate->Node()->Name() + " never answered a tap";
        return _outcome;
      }
      for (int f = 0; f < 120 && plate->State != FoldPlateState::Folded && !_outcome.finished; ++f) _world.Tick(kDt);
      if (plate->State != FoldPlateState::Folded && !_outcome.finished) {
        _outcome.fault = "plate " + plate->Node()->Name() + " did not finish folding";
        return _outcome;
      }
    }
    for (int f = 0; f < 10 && !_outcome.finished; ++f) _world.Tick(kDt);
    if (!_outcome.finished) _outcome.fault = "no result after the last fold";
    return _outcome;
  }

 private:
  bool TapUntilFolding(FoldPlateController* plate) {
    Camera* cam = Camera::Main(_world);
    if (!cam) return false;
    auto colliders = plate->Node()->GetComponentsInChildren<Collider>(true);
    if (colliders.empty()) return false;
    Vec3 s = cam->WorldToScreenPoint(colliders.front()->WorldCenter());
    Vec2 p{s.x, s.y};
    if (p.x <= 0 || p.x >= 1080 || p.y <= 0 || p.y >= 1920) return false;
    // A plate freed by its locking plates answers a moment later; a player taps again.
    for (int attempt = 0; attempt < 90; ++attempt) {
      _world.GetInput().QueuePointerDown(p);
      _world.GetInput().QueuePointerUp(p);
      _world.Tick(kDt);
      if (plate->State == FoldPlateState::Folding || plate->State == FoldPlateState::Folded) return true;
    }
    return false;
  }

  std::string ReadPicture() {
    SceneNode* base = _group->Node()->FindChild("Base");
    Mat4 toWorld = base ? base->LocalToWorldMatrix() : _group->Node()->LocalToWorldMatrix();
    std::string out;
    for (int z = 0; z < kSamples; ++z)
      for (int x = 0; x < kSamples; ++x) {
        // Sample centres over the base square (2.4 units a side in the base's own frame).
        float lx = -1.2f + (x + 0.5f) * 2.4f / kSamples, lz = -1.2f + (z + 0.5f) * 2.4f / kSamples;
        Vec3 w = Vec3(toWorld * Vec4(lx, 0, lz, 1));
        Ray ray{w + Vec3(0, 5, 0), Vec3(0, -1, 0)};
        auto hit = Physics::Raycast(_world, ray, 10);
        // A piece riding on a plate reads as itself, not as its carrier: where it lies is part
        // of the picture.
        Component* piece = nullptr;
        if (hit) piece = hit->node->GetComponentInParent<FoldPlateAttachmentBehavior>();
        if (hit && !piece) piece = hit->node->GetComponentInParent<AttachmentBehavior>();
        FoldPlateController* plate = hit ? hit->node->GetComponentInParent<FoldPlateController>() : nullptr;
        const std::string& n = piece ? piece->Node()->Name() : plate ? plate->Node()->Name() : std::string(".");
        out += n.empty() ? '?' : n[0];
      }
    return out;
  }

  Resources _resources;
  std::string _name;
  World _world;
  FoldPlateGroupController* _group = nullptr;
  Outcome _outcome;
};

// Plate names of a sequence: "A B C".
std::string Names(const std::vector<std::string>& seq) {
  std::string s;
  for (auto& n : seq) s += (s.empty() ? "" : " ") + n;
  return s;
}

struct Shape {
  std::vector<std::string> plates;
  std::map<std::string, std::vector<std::string>> locking;
  std::vector<std::vector<std::string>> accepted;  // one sequence per accepted order
};

bool Tappable(const Shape& shape, const std::vector<std::string>& seq) {
  for (size_t i = 0; i < seq.size(); ++i)
    for (const std::string& l : shape.locking.at(seq[i]))
      if (std::find(seq.begin(), seq.begin() + static_cast<long>(i), l) == seq.begin() + static_cast<long>(i)) return false;
  return true;
}

Shape ReadShape(FoldPlateGroupController& g, std::string& fault) {
  Shape shape;
  std::set<std::string> anytime;
  for (auto& p : g.AnytimeFoldInOrder)
    if (p) anytime.insert(p->Node()->Name());
  for (auto& p : g.ListAllFoldPlate) {
    shape.plates.push_back(p->Node()->Name());
    auto& locks = shape.locking[p->Node()->Name()];
    for (auto& l : p->LockingPlates)
      if (l) locks.push_back(l->Node()->Name());
  }
  for (auto& order : g.OrderForWins) {
    std::vector<std::pair<int, std::string>> rows;
    for (auto& r : order->ListOrderWin) rows.emplace_back(r.Order, r.FoldPlate ? r.FoldPlate->Node()->Name() : "");
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> seq(anytime.begin(), anytime.end());
    for (auto& r : rows) seq.push_back(r.second);
    if (seq.size() != shape.plates.size()) {
      fault = "an accepted order does not name every plate once";
      return shape;
    }
    if (!Tappable(shape, seq)) {
      fault = "an accepted order folds a plate before its locking plates: " + Names(seq);
      return shape;
    }
    shape.accepted.push_back(seq);
  }
  if (shape.accepted.empty()) fault = "no accepted order";
  return shape;
}

struct LevelReport {
  std::string fault;
  int accepted = 0, refused = 0, plates = 0;
};

LevelReport SolveLevel(const std::string& content, const std::string& name) {
  LevelReport rep;
  auto errors = std::make_shared<ErrorCounter>();
  Log::AddSink(errors);
  struct Unhook {
    std::shared_ptr<ErrorCounter> sink;
    ~Unhook() { Log::RemoveSink(sink); }
  } unhook{errors};

  auto fresh = [&](std::string& fault) {
    auto run = std::make_unique<LevelRun>(content, name);
    if (!run->Load(fault)) return std::unique_ptr<LevelRun>();
    return run;
  };
  std::string fault;
  auto probe = fresh(fault);
  if (!probe) return {fault};
  for (int f = 0; f < 60; ++f) probe->GetWorld().Tick(kDt);
  if (errors->count) return {"error logged while loading: " + errors->first};
  Shape shape = ReadShape(*probe->Group(), fault);
  if (!fault.empty()) return {fault};
  rep.plates = static_cast<int>(shape.plates.size());

  auto play = [&](const std::vector<std::string>& seq, Outcome& out) {
    auto run = fresh(fault);
    if (!run) return false;
    std::vector<FoldPlateController*> plates;
    for (auto& n : seq)
      for (auto& p : run->Group()->ListAllFoldPlate)
        if (p->Node()->Name() == n) plates.push_back(p.Get());
    out = run->Play(plates);
    if (!out.fault.empty()) fault = out.fault + " (sequence " + Names(seq) + ")";
    return out.fault.empty();
  };

  std::string right;
  for (auto& seq : shape.accepted) {
    Outcome o;
    if (!play(seq, o)) return {fault};
    if (!o.result) return {"accepted order refused: " + Names(seq)};
    if (right.empty()) right = o.picture;
    if (o.picture != right) return {"two accepted orders leave different pictures: " + Names(seq)};
    ++rep.accepted;
  }

  // Other tappable sequences: the reverse, every neighbour swap and a few shuffles.
  std::vector<std::vector<std::string>> others;
  const auto& first = shape.accepted.front();
  others.emplace_back(first.rbegin(), first.rend());
  for (size_t i = 0; i + 1 < first.size(); ++i) {
    auto s = first;
    std::swap(s[i], s[i + 1]);
    others.push_back(s);
  }
  std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(name) & 0xffffffffu));
  for (int k = 0; k < 200; ++k) {
    auto s = first;
    for (size_t i = s.size(); i > 1; --i) std::swap(s[i - 1], s[rng() % i]);
    others.push_back(s);
  }
  std::set<std::vector<std::string>> tried(shape.accepted.begin(), shape.accepted.end());
  int played = 0;
  for (auto& seq : others) {
    // A handful of sequences, and more only until a losing one has been seen.
    if (played >= 8 && (rep.refused > 0 || played >= 40)) break;
    if (!Tappable(shape, seq) || !tried.insert(seq).second) continue;
    ++played;
    Outcome o;
    if (!play(seq, o)) return {fault};
    if (o.result && o.picture != right) return {"a sequence that spoils the picture wins: " + Names(seq)};
    if (!o.result && o.picture == right) return {"a sequence that completes the picture loses: " + Names(seq)};
    o.result ? ++rep.accepted : ++rep.refused;
  }
  if (shape.plates.size() > 1 && rep.refused == 0) return {"no wrong order found to try"};
  if (errors->count) return {"error logged while playing: " + errors->first};
  return rep;
}

std::vector<std::string> AllLevels(const std::string& content) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const std::string& n : ConfigGame::DefaultLevelOrderList())
    if (n != "LevelComingSoon" && seen.insert(n).second) names.push_back(n);
  DataManager::SetTableLoader([root = content](const std::string& path) { return Resources(root).LoadJson(path); });
  for (auto& [id, theme] : DataManager::Instance().ThemeDictionary)
    for (const std::string& n : theme.ListLevelId)
      if (seen.insert(n).second) names.push_back(n);
  return names;
}

}  // namespace

Command AddSolveCommand(CLI::App& root) {
  auto names = std::make_shared<std::vector<std::string>>();
  auto all = std::make_shared<bool>(false);
  auto content = std::make_shared<std::string>();
  CLI::App* sub = root.add_subcommand("solve", "check that levels load, can be won and refuse wrong orders");
  sub->add_option("name", *names, "level names (e.g. 1 116)");
  sub->add_flag("--all", *all, "every level of the default order and of the theme runs");
  sub->add_option("--content", *content, "content folder (default: the game's)");
  return {sub, [=]() {
            const std::string root = content->empty() ? Resources::DefaultContentRoot() : *content;
            // Player data stays in memory: the validator never touches a real save.
            static MemoryPreferenceStore store;
            DataManager::SetStore(&store);
            DataManager::SetTableLoader([root](const std::string& path) { return Resources(root).LoadJson(path); });
            std::vector<std::string> levels = *names;
            if (*all) levels = AllLevels(root);
            if (levels.empty()) {
              std::cerr << "crease solve: name a level or pass --all\n";
              return 2;
            }
            for (const std::string& n : levels)
              if (!Resources::IsValidPath(n)) {
                std::cerr << "crease solve: not a level name: \"" << n << "\"\n";
                return 2;
              }
            auto start = std::chrono::steady_clock::now();
            int failed = 0;
            std::vector<int> plates;
            for (const std::string& n : levels) {
              LevelReport r = SolveLevel(root, n);
              if (!r.fault.empty()) {
                ++failed;
                std::cout << "FAIL " << n << ": " << r.fault << "\n";
              } else {
                plates.push_back(r.plates);
                std::cout << "ok   " << n << ": " << r.plates << " plates, " << r.accepted << " winning and " << r.refused
                          << " losing sequences played\n";
              }
            }
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::sort(plates.begin(), plates.end());
            std::printf("%zu levels, %d failed, %.1f s", levels.size(), failed, seconds);
            if (!plates.empty())
              std::printf("; plates min %d median %d max %d", plates.front(), plates[plates.size() / 2], plates.back());
            std::printf("\n");
            return failed ? 1 : 0;
          }};
}

}  // namespace crease
