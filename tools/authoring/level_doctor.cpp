/*
 * Examines one puzzle level and gathers what is wrong with it, together with a measure of its
 * difficulty. Run parses the text, loads a probe run, reads the level's shape from it and applies
 * the rules that need no play. CountOrders then sorts the tappable fold sequences into winning and
 * losing ones; the later rules read its results and play folds in fresh runs, so it must come
 * before them. Plates are passed around as indexes that mean the same in _shape.plates, the
 * probe's Plates() and _paths. Levels are compared with one another afterwards, through their
 * layout keys.
 */
#include "level_doctor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "data/config_game.h"
#include "data/data_manager.h"
#include "level_run.h"
#include "level_shape.h"
#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/scene_node.h"
#include "platform/store/preference_store.h"
#include "puzzle/fold_plate_controller.h"
#include "puzzle/fold_plate_group_controller.h"
#include "puzzle/order_win_fold_plate.h"
#include "puzzle/puzzle_framing.h"
#include "platform/render/camera.h"
#include "scene_lines.h"

namespace crease::authoring {

namespace {

// Above this many plates the fold orders are sampled rather than all counted.
constexpr size_t kMaxCountedPlates = 9;
constexpr int kSampledOrders = 20000;
// Sequences played per level: the first and the last way of folding in each accepted order
// (every order of all plates is already counted against the puzzle's own check, and overlaps
// that would make two ways of one order differ are found from the footprints), and losing
// ones: the near misses of the first winning way, then a spread of the others.
constexpr size_t kWaysPerOrder = 2;
constexpr size_t kLossesToPlay = 8;
// A piece is at rest when it is this close to where it should be.
constexpr float kRestDegrees = 0.5f;
constexpr float kRestDistance = 0.01f;
// Plates folded in either order must not share more than this much area (world units²).
constexpr float kOverlapArea = 1e-4f;
// The narrowest a plate may be drawn on any of the phone screens (CSS pixels): the smallest
// target a finger can be relied on to hit.
constexpr float kSmallestPlatePixels = 24;

std::string Join(const std::vector<std::string>& parts, const std::string& sep = " ") {
  std::string s;
  for (const auto& p : parts) s += (s.empty() ? "" : sep) + p;
  return s;
}

std::string And(const std::vector<std::string>& parts) {
  if (parts.size() <= 1) return Join(parts);
  std::vector<std::string> head(parts.begin(), parts.end() - 1);
  return Join(head, ", ") + " and " + parts.back();
}

std::string Fixed(double v, int digits) {
  std::ostringstream s;
  s.setf(std::ios::fixed);
  s.precision(digits);
  s << v;
  return s.str();
}

// Everything one level check works with.
class Examination {
 public:
  // The options and the source are held by reference, so both must outlive the examination.
  Examination(Resources& resources, const DoctorOptions& options, const LevelSource& source)
      : _resources(resources), _options(options), _source(source) {
    _report.file = source.file;
    _report.name = source.name;
  }

  LevelReport Run() {
    if (!Parse()) return _report;
    auto errors = std::make_shared<ErrorLines>();
    // Errors logged until Run returns are collected, including those from the fresh runs that
    // later rules make. The list is empty once the rules begin, because an error at the start ends
    // the examination, so what is found in it at the end came after the start.
    ScopedLogDivert divert(errors);
    auto probe = Fresh();
    if (!probe) return _report;
    probe->Tick(60);
    if (!errors->lines.empty()) {
      Add(Severity::Error, "load", "an error is logged while the level starts: " + errors->lines.front());
      return _report;
    }
    _probe = std::move(probe);
    _shape = ReadShape(*_probe);
    _report.layoutKey = LayoutKey(*_probe, _shape);
    // LineOfPlate looks a plate up in the document by this path, under the same index as in
    // _shape.plates.
    for (size_t i = 0; i < _shape.plates.size(); ++i) _paths.push_back(_probe->Plates()[i]->Node()->Path());

    if (Runs("orders")) CheckOrderRows();
    if (Runs("locked")) CheckLockedForGood();
    if (Runs("repeat")) CheckRepeats();
    if (Runs("overlap")) CheckOverlaps();
    if (Runs("fit")) CheckFit();
    CountOrders();
    if (Runs("orders")) CheckOrdersTappable();
    if (Runs("win") || Runs("lose")) PlayOrders();
    if (Runs("rest")) CheckRestPoses();
    if (!errors->lines.empty())
      Add(Severity::Error, "load", "an error is logged while the level is played: " + errors->lines.front());
    return _report;
  }

  // Gives the layout key without ticking the level or applying any rule. Findings made on a failed
  // load are dropped with the object, and the empty string stands for no key, which matches
  // nothing in MarkNearDuplicates.
  std::string KeyOnly() {
    if (!Parse()) return "";
    auto errors = std::make_shared<ErrorLines>();
    ScopedLogDivert divert(errors);
    auto probe = Fresh();
    if (!probe) return "";
    LevelShape shape = ReadShape(*probe);
    return LayoutKey(*probe, shape);
  }

 private:
  bool Runs(const std::string& rule) const { return !_options.skip.count(rule); }

  void Add(Severity severity, const std::string& rule, const std::string& message, int line = 0) {
    _report.findings.push_back({severity, rule, message, line});
  }

  int LineOfPlate(int plate) const { return _lines ? _lines->LineOf(NodePointer(_doc, _paths[static_cast<size_t>(plate)])) : 0; }
  // Finds the line of the index-th component of the given type on the group's node. Components of
  // other types don't count: in a list A, Order, B, Order, index 1 of Order is entry 3. The
  // caller's index therefore has to follow the order in the document. A node that can't be found
  // gives 0, since a missing line must not stop a finding.
  int LineOfGroupComponent(const std::string& type, int index) const {
    if (!_lines) return 0;
    std::string node = NodePointer(_doc, _probe->Group().Node()->Path());
    if (node.empty()) return 0;
    const Json* n = nullptr;
    try {
      n = &_doc.at(nlohmann::json_pointer<std::string>(node));
    } catch (const std::exception&) {
      return 0;
    }
    if (!n->contains("components") || !(*n)["components"].is_array()) return 0;
    int seen = 0;
    const Json& comps = (*n)["components"];
    for (size_t i = 0; i < comps.size(); ++i)
      if (comps[i].is_object() && comps[i].value("type", std::string()) == type && seen++ == index)
        return _lines->LineOf(node + "/components/" + std::to_string(i));
    return 0;
  }

  const std::string& Name(int plate) const { return _shape.plates[static_cast<size_t>(plate)]; }
  std::string Names(const std::vector<int>& seq) const {
    std::vector<std::string> names;
    for (int i : seq) names.push_back(Name(i));
    return Join(names);
  }

  // --- load ---------------------------------------------------------------------------

  bool Parse() {
    try {
      _doc = Json::parse(_source.text);
    } catch (const Json::parse_error& e) {
      int line = 0;
      std::string where = SyntaxErrorText(_source.text, e.byte, e.what(), &line);
      Add(Severity::Error, "load", "not valid JSON: " + where, line);
      return false;
    }
    // The line table is built after a successful parse, and Fresh reads it without a check, so
    // Parse has to succeed first.
    _lines = std::make_unique<JsonLines>(_source.text);
    return true;
  }

  // Builds a new run from the parsed document, so that no play starts from what another left
  // behind. On failure the loader's text is split, each non-empty line becomes a finding of its
  // own, and the null result tells the caller to give up.
  std::unique_ptr<LevelRun> Fresh() {
    auto run = std::make_unique<LevelRun>(_resources, _doc, _source.file);
    std::string fault;
    if (run->Load(fault)) return run;
    std::istringstream lines(fault);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      // The loader's own text begins with the file name: the finding says it once.
      std::string text = line.rfind(_source.file + ": ", 0) == 0 ? line.substr(_source.file.size() + 2) : line;
      Add(Severity::Error, "load", text, LoaderMessageLine(_doc, *_lines, line));
    }
    return nullptr;
  }

  // --- static rules -------------------------------------------------------------------

  void CheckOrderRows() {
    if (_shape.orders.empty()) {
      Add(Severity::Error, "orders", "the puzzle has no accepted order (OrderWinFoldPlate): it can never be won",
          _lines->LineOf(NodePointer(_doc, _probe->Group().Node()->Path())));
      return;
    }
    std::set<int> anytime(_shape.anytime.begin(), _shape.anytime.end());
    for (size_t o = 0; o < _shape.orders.size(); ++o) {
      const auto& rows = _shape.orders[o].rows;
      const std::string which = "accepted order " + std::to_string(o + 1);
      const int line = LineOfGroupComponent("OrderWinFoldPlate", static_cast<int>(o));
      const size_t before = _report.findings.size();
      // The destructor runs at every way out of the loop body, the continue for an empty order
      // included. If the finding count has grown, the order goes into _malformed, and
      // CheckOrdersTappable then says nothing more about it.
      struct Mark {
        Examination& e;
        size_t o, before;
        ~Mark() {
          if (e._report.findings.size() > before) e._malformed.insert(o);
        }
      } mark{*this, o, before};
      if (rows.empty()) {
        Add(Severity::Error, "orders", which + " has no rows: it never matches", line);
        continue;
      }
      std::map<int, int> seen;
      std::vector<int> numbers;
      bool named = true;
      for (auto [plate, number] : rows) {
        // A row without a plate drops out of the number list too, so it can cause a second
        // finding: with rows numbered 1, 2 and 3 whose middle one names no plate, the numbers left
        // are 1 and 3, and the gap at 2 is told as well.
        if (plate < 0) {
          named = false;
          continue;
        }
        ++seen[plate];
        numbers.push_back(number);
      }
      if (!named) Add(Severity::Error, "orders", which + " has a row that names no plate of the puzzle", line);
      std::vector<std::string> missing, twice, exempt;
      for (size_t p = 0; p < _shape.plates.size(); ++p) {
        int n = seen.count(static_cast<int>(p)) ? seen[static_cast<int>(p)] : 0;
        if (anytime.count(static_cast<int>(p))) {
          if (n) exempt.push_back(Name(static_cast<int>(p)));
        } else if (n == 0) {
          missing.push_back(Name(static_cast<int>(p)));
        } else if (n > 1) {
          twice.push_back(Name(static_cast<int>(p)));
        }
      }
      if (!missing.empty())
        Add(Severity::Error, "orders", which + " leaves out " + And(missing) + " (list every plate once, or in AnytimeFoldInOrder)", line);
      if (!twice.empty()) Add(Severity::Error, "orders", which + " lists " + And(twice) + " more than once", line);
      if (!exempt.empty())
        Add(Severity::Error, "orders", which + " lists " + And(exempt) + ", which AnytimeFoldInOrder exempts: it never matches", line);
      if (!std::is_sorted(numbers.begin(), numbers.end()))
        Add(Severity::Error, "orders", which + " lists its rows out of ascending order: the check starts from the last row", line);
      // Shared numbers are merged into one before looking for gaps. For 1, 1, 2, 4 the set is 1,
      // 2, 4; at 4 the expected number is 3, which is the one named. The loop stops there, so one
      // gap is told per order.
      std::set<int> distinct(numbers.begin(), numbers.end());
      int expect = 1;
      for (int n : distinct) {
        if (n != expect) {
          Add(Severity::Error, "orders", which + " skips number " + std::to_string(expect) + ": numbers run from 1 without gaps", line);
          break;
        }
        ++expect;
      }
    }
  }

  // Grows the set of plates that can fold until a pass adds nothing. A plate joins once all its
  // locking plates have joined. If plate 0 waits for 1 and 1 waits for 2, the first pass adds 2,
  // the second 1, the third 0, and a fourth finds nothing new. Plates left outside are the ones to
  // explain, each with the first cause that fits.
  void CheckLockedForGood() {
    const size_t n = _shape.plates.size();
    std::vector<bool> can(n, false);
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t i = 0; i < n; ++i) {
        if (can[i] || _shape.blocked[i] || !_shape.tappable[i]) continue;
        bool free = true;
        for (int l : _shape.locking[i]) free = free && can[static_cast<size_t>(l)];
        if (free) can[i] = grew = true;
      }
    }
    // Holds the members of circles already told, so that a circle of three gives one finding and
    // not three.
    std::set<int> told;
    for (size_t i = 0; i < n; ++i) {
      const int p = static_cast<int>(i);
      if (can[i] || told.count(p)) continue;
      std::string why;
      std::vector<int> cycle = LockCycleThrough(p, can);
      if (_shape.blocked[i]) {
        why = "IsBlockByAttachment is set";
      } else if (!_shape.tappable[i]) {
        why = "it has no tap target (PointerDownRaycastTrigger on a node with a collider)";
      } else if (!cycle.empty()) {
        // The path ends with the plate it began with, so that repeat is taken off. For the circle
        // 0, 1, 2, 0 the names are 0, 1, 2 and the chain is 1, 2, 0, which reads as 0 waits for 1,
        // which waits for 2, which waits for 0.
        cycle.pop_back();
        std::vector<std::string> names;
        for (int c : cycle) names.push_back(Name(c));
        told.insert(cycle.begin(), cycle.end());
        std::vector<std::string> chain(names.begin() + 1, names.end());
        chain.push_back(names.front());
        Add(Severity::Error, "locked",
            (names.size() == 1 ? "plate " + names.front() + " can never be folded: it is its own locking plate"
                               : "plates " + And(names) + " can never be folded: their locking plates wait in a circle, " +
                                     names.front() + " waits for " + Join(chain, ", which waits for ")),
            LineOfPlate(p));
        continue;
      } else {
        std::vector<std::string> waits;
        for (int l : _shape.locking[i])
          if (!can[static_cast<size_t>(l)]) waits.push_back(Name(l));
        why = "it waits for " + And(waits) + ", which can never begin to fold";
      }
      Add(Severity::Error, "locked", "plate " + Name(p) + " can never be folded: " + why, LineOfPlate(p));
    }
  }

  // A path of locks from `start` back to itself among plates that can never fold, if any.
  std::vector<int> LockCycleThrough(int start, const std::vector<bool>& can) const {
    std::vector<int> path{start};
    std::set<int> visited;
    std::function<bool(int)> walk = [&](int at) {
      for (int l : _shape.locking[static_cast<size_t>(at)]) {
        if (can[static_cast<size_t>(l)]) continue;
        if (l == start) {
          path.push_back(l);
          return true;
        }
        // A plate tried once is not entered again, which ends the walk in circles that bypass
        // start. If 0 waits for 1, and 1 and 2 wait for each other, the walk goes to 1 and 2,
        // meets 1 again and backs out with an empty result.
        if (!visited.insert(l).second) continue;
        path.push_back(l);
        if (walk(l)) return true;
        path.pop_back();
      }
      return false;
    };
    return walk(start) ? path : std::vector<int>{};
  }

  void CheckRepeats() {
    std::vector<std::map<int, int>> seen;
    for (size_t o = 0; o < _shape.orders.size(); ++o) {
      // As a map from plate to number, two orders compare equal however their rows are arranged.
      std::map<int, int> rows;
      for (auto [plate, number] : _shape.orders[o].rows) rows[plate] = number;
      for (size_t e = 0; e < seen.size(); ++e)
        if (!rows.empty() && seen[e] == rows) {
          Add(Severity::Error, "repeat",
              "accepted order " + std::to_string(o + 1) + " repeats accepted order " + std::to_string(e + 1),
              LineOfGroupComponent("OrderWinFoldPlate", static_cast<int>(o)));
          break;
        }
      // Repeats and empty orders are kept as well, so that an index in seen is also the number of
      // the order less one.
      seen.push_back(std::move(rows));
    }
  }

  void CheckOverlaps() {
    const size_t n = _shape.plates.size();
    std::vector<std::vector<Triangle2>> folded;
    for (size_t i = 0; i < n; ++i) folded.push_back(Footprint(*_probe, static_cast<int>(i), true));
    auto overlap = [&](int a, int b) { return OverlapArea(folded[static_cast<size_t>(a)], folded[static_cast<size_t>(b)]); };
    std::set<std::pair<int, int>> told;
    for (size_t o = 0; o < _shape.orders.size(); ++o) {
      const auto& rows = _shape.orders[o].rows;
      for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
          auto [a, na] = rows[i];
          auto [b, nb] = rows[j];
          // Plates that share a number may be folded either way round, so those pairs are the ones
          // that matter. The smaller index goes first in told, so that a pair counts as the same
          // from either side and across orders.
          if (a < 0 || b < 0 || a == b || na != nb || told.count({std::min(a, b), std::max(a, b)})) continue;
          if (overlap(a, b) <= kOverlapArea) continue;
          // Where a plate numbered later lies over both, nobody sees which of the two is on top.
          std::vector<const std::vector<Triangle2>*> later;
          for (auto [c, nc] : rows)
            if (c >= 0 && nc > na) later.push_back(&folded[static_cast<size_t>(c)]);
          float area = UncoveredOverlapArea(folded[static_cast<size_t>(a)], folded[static_cast<size_t>(b)], later);
          if (area <= kOverlapArea) continue;
          told.insert({std::min(a, b), std::max(a, b)});
          Add(Severity::Error, "overlap",
              "plates " + Name(a) + " and " + Name(b) + " share number " + std::to_string(na) + " in accepted order " +
                  std::to_string(o + 1) + " but cover each other folded where no later plate hides it (" + Fixed(area, 3) +
                  " units²): whichever is folded last lies on top, so the two ways leave different pictures",
              LineOfGroupComponent("OrderWinFoldPlate", static_cast<int>(o)));
        }
    }
    // A plate that may go at any time can come before or after the others, so it is compared with
    // all of them, and being hidden by a later plate is not taken into account.
    for (int a : _shape.anytime)
      for (size_t b = 0; b < n; ++b) {
        const int bi = static_cast<int>(b);
        if (bi == a || told.count({std::min(a, bi), std::max(a, bi)})) continue;
        float area = overlap(a, bi);
        if (area <= kOverlapArea) continue;
        told.insert({std::min(a, bi), std::max(a, bi)});
        Add(Severity::Error, "overlap",
            "plate " + Name(a) + " may be folded at any time (AnytimeFoldInOrder) but covers " + Name(bi) +
                " folded (" + Fixed(area, 3) + " units²): the picture depends on which goes first",
            LineOfPlate(a));
      }
  }

  // The game frames the puzzle at run time (the same function a level scene uses): here it is
  // asked about each phone screen. The whole puzzle, flat and through every half-turn, must lie
  // in the free part of the screen, and every plate must stay large enough to tap.
  void CheckFit() {
    Camera* camera = Camera::Main(_probe->GetWorld());
    if (!camera) {
      Add(Severity::Error, "fit", "the scene has no main camera to frame the puzzle with");
      return;
    }
    std::vector<std::string> off;
    // Starts far above any real size, so if no plate can be projected the limit below isn't broken
    // and no plate is named.
    float smallest = 1e9f;
    std::string smallestPlate, smallestScreen;
    for (const Viewport& v : PhoneViewports()) {
      const std::string screenName = std::to_string(v.width) + "x" + std::to_string(v.height);
      FramingScreen screen{v.width, v.height, Vec4(0)};
      std::optional<CameraFit> fit = FramePuzzle(_probe->Group(), *camera, screen);
      if (!fit) {
        off.push_back(screenName + " (it cannot be framed at all)");
        continue;
      }
      const UiRect& r = fit->ReachRect;
      const UiRect& a = fit->Area;
      // The largest overrun on the four sides; a side that lies inside gives a negative number. If
      // the free area begins at x = 0 and the puzzle reaches to -5, that side gives 5. Up to one
      // pixel is let pass.
      float out = std::max({a.min.x - r.min.x, a.min.y - r.min.y, r.max.x - a.max.x, r.max.y - a.max.y});
      if (out > 1) off.push_back(screenName + " (by " + Fixed(out, 0) + " px)");
      CameraLens lens = CameraLens::Of(*camera);
      lens.FieldOfView = fit->FieldOfView;
      lens.OrthographicSize = fit->OrthographicSize;
      for (size_t i = 0; i < _shape.plates.size(); ++i) {
        SceneNode* body = _probe->Plates()[i]->BodyTransform.Get();
        if (!body) continue;
        std::optional<UiRect> pr = ProjectedRect(MeshCorners(*body), lens, fit->Position, screen);
        if (!pr) continue;
        // The shorter side decides, as a long thin plate is as hard to hit as its width.
        float side = std::min(pr->Width(), pr->Height());
        if (side < smallest) {
          smallest = side;
          smallestPlate = _shape.plates[i];
          smallestScreen = screenName;
        }
      }
    }
    if (!off.empty())
      Add(Severity::Error, "fit", "the unfolded puzzle runs off the free part of the screen on " + And(off));
    if (smallest < kSmallestPlatePixels)
      Add(Severity::Error, "fit",
          "plate " + smallestPlate + " is only " + Fixed(smallest, 0) + " px across on " + smallestScreen +
              ": too small to tap (at least " + Fixed(kSmallestPlatePixels, 0) + ")",
          LineOfPlate(static_cast<int>(std::find(_shape.plates.begin(), _shape.plates.end(), smallestPlate) - _shape.plates.begin())));
  }

  // --- fold orders --------------------------------------------------------------------

  // Which accepted orders a history satisfies, by the puzzle's own check.
  std::vector<bool> AcceptedBy(const std::vector<int>& seq) {
    FoldPlateGroupController& group = _probe->Group();
    // The sequence is written into the probe group's history as if it had been played, each
    // accepted order is asked about it, and the history is emptied again so that nothing stays
    // behind for the next question. Nothing is tapped for this.
    std::vector<Ref<FoldPlateController>> history;
    for (int i : seq) history.push_back(group.ListAllFoldPlate[static_cast<size_t>(_refIndex[static_cast<size_t>(i)])]);
    group.ListOrderFoldPlate = std::move(history);
    std::vector<bool> out;
    for (const auto& order : group.OrderForWins) out.push_back(group.CheckOrderForWin(order.Get()));
    group.ListOrderFoldPlate.clear();
    return out;
  }

  // Files one sequence under its outcome. It may satisfy several accepted orders and then stands
  // in several lists of _acceptedBy, but it is counted and put into _winning once.
  void Consider(const std::vector<int>& seq) {
    std::vector<bool> by = AcceptedBy(seq);
    ++_tappable;
    bool any = false;
    for (size_t o = 0; o < by.size(); ++o)
      if (by[o]) {
        any = true;
        _acceptedBy[o].push_back(seq);
      }
    if (any) {
      ++_accepted;
      _winning.push_back(seq);
    } else {
      _losing.push_back(seq);
    }
  }

  void CountOrders() {
    // Plates of the group's list by the probe's plate index (the list may hold gone plates).
    const auto& all = _probe->Group().ListAllFoldPlate;
    // If the list holds A, a gone plate and B, the probe knows A as 0 and B as 1, and _refIndex
    // becomes 0, 2.
    for (FoldPlateController* p : _probe->Plates())
      for (size_t r = 0; r < all.size(); ++r)
        if (all[r].Get() == p) _refIndex.push_back(static_cast<int>(r));
    _acceptedBy.assign(_shape.orders.size(), {});
    const size_t n = _shape.plates.size();
    Difficulty d;
    d.plates = static_cast<int>(n);
    d.locks = _shape.locks;
    d.pieces = _shape.pieces;
    if (n <= kMaxCountedPlates) {
      ForEachTappableSequence(_shape, [&](const std::vector<int>& seq) {
        Consider(seq);
        return true;
      });
    } else {
      // A random tappable order: each step picks one of the plates free at that moment.
      d.estimated = true;
      // Seeding from the level's name makes the sample repeat from one check to the next, so
      // findings and difficulty don't waver.
      std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(_source.name)));
      for (int k = 0; k < kSampledOrders; ++k) {
        std::vector<int> seq;
        std::vector<bool> used(n, false);
        for (size_t step = 0; step < n; ++step) {
          std::vector<int> free;
          for (size_t i = 0; i < n; ++i) {
            if (used[i] || _shape.blocked[i] || !_shape.tappable[i]) continue;
            bool ok = true;
            for (int l : _shape.locking[i]) ok = ok && used[static_cast<size_t>(l)];
            if (ok) free.push_back(static_cast<int>(i));
          }
          if (free.empty()) break;
          int pick = free[rng() % free.size()];
          used[static_cast<size_t>(pick)] = true;
          seq.push_back(pick);
        }
        // A draw that ran into a dead end is dropped. The same order can be drawn more than once,
        // so with sampling the counts are draws and not distinct orders.
        if (seq.size() == n) Consider(seq);
      }
    }
    d.tappable = _tappable;
    d.accepted = _accepted;
    // The figure is how many halvings lead from the tappable orders down to the accepted ones: 3
    // accepted out of 24 give log2(8) = 3, and if all are accepted it is 0. Without an accepted
    // order there is no ratio, and the figure keeps its default.
    if (_accepted > 0) d.figure = std::log2(static_cast<double>(_tappable) / static_cast<double>(_accepted));
    if (_tappable > 0) _report.difficulty = d;
  }

  void CheckOrdersTappable() {
    if (_tappable == 0) return;  // the locked rule has said why
    // An order whose rows are at fault or missing has its own finding from CheckOrderRows, so it
    // is passed over here.
    for (size_t o = 0; o < _shape.orders.size(); ++o)
      if (_acceptedBy[o].empty() && !_shape.orders[o].rows.empty() && !_malformed.count(o))
        Add(Severity::Error, "orders",
            "accepted order " + std::to_string(o + 1) +
                " can never be tapped: every way of folding in it folds a plate before one of its locking plates" +
                (_report.difficulty && _report.difficulty->estimated ? " (in every sampled order)" : ""),
            LineOfGroupComponent("OrderWinFoldPlate", static_cast<int>(o)));
  }

  // Plays a sequence in a fresh run; empty fault when the verdict came.
  std::string PlayOnce(const std::vector<int>& seq, bool& verdict, std::string& picture) {
    auto run = Fresh();
    if (!run) return "the level no longer loads";
    std::string fault = run->Play(seq);
    verdict = run->Verdict();
    picture = run->VerdictPicture();
    return fault;
  }

  // Takes count entries evenly from first to last: from 11 with count 3 the indexes are 0, 5 and
  // 10. A shorter list comes back whole. count must be at least 2, as count - 1 is the divisor,
  // and 2 gives just the two ends.
  static std::vector<std::vector<int>> Spread(const std::vector<std::vector<int>>& from, size_t count) {
    if (from.size() <= count) return from;
    std::vector<std::vector<int>> out;
    for (size_t k = 0; k < count; ++k) out.push_back(from[k * (from.size() - 1) / (count - 1)]);
    return out;
  }

  void PlayOrders() {
    if (_tappable == 0 || _winning.empty()) {
      const bool told = std::any_of(_report.findings.begin(), _report.findings.end(), [](const Finding& f) { return f.rule == "orders"; });
      if (_tappable > 0 && Runs("win") && !told)
        Add(Severity::Error, "win", "no fold order a player can tap is accepted: the puzzle can never be won");
      return;
    }
    // Winning sequences: the first and the last way of folding in each accepted order.
    std::vector<std::vector<int>> wins;
    for (const auto& seqs : _acceptedBy)
      for (const auto& s : Spread(seqs, kWaysPerOrder))
        if (std::find(wins.begin(), wins.end(), s) == wins.end()) wins.push_back(s);
    std::string right;
    std::vector<int> rightSeq;
    for (const auto& seq : wins) {
      bool verdict = false;
      std::string picture;
      std::string fault = PlayOnce(seq, verdict, picture);
      // A failed win ends the whole method, even if the win rule is skipped and nothing is
      // reported, because the losing part needs a winning picture to compare with.
      if (!fault.empty()) {
        if (Runs("win")) Add(Severity::Error, "win", "tapping " + Names(seq) + ": " + fault);
        return;
      }
      ++_report.winsPlayed;
      if (!verdict) {
        if (Runs("win")) Add(Severity::Error, "win", "tapping " + Names(seq) + " loses, though an accepted order lists it");
        return;
      }
      // The first win sets the picture the others, winning or losing, are measured against.
      if (right.empty()) {
        right = picture;
        rightSeq = seq;
      } else if (picture != right && Runs("win")) {
        Add(Severity::Error, "win",
            "tapping " + Names(seq) + " wins but leaves another picture than " + Names(rightSeq) +
                ": the picture does not tell the player which order is right");
        return;
      }
    }
    if (!Runs("lose")) return;
    if (_losing.empty()) {
      if (_shape.plates.size() > 1)
        Add(Severity::Error, "lose", "every fold order a player can tap wins: there is nothing to solve");
      return;
    }
    // Losing sequences: the neighbours of the first winning one first (the near misses a
    // player makes), then a spread of the others.
    std::vector<std::vector<int>> losses;
    std::set<std::vector<int>> losing(_losing.begin(), _losing.end());
    const auto& first = _winning.front();
    // For a first win of 1, 2, 3 the candidates are 3, 2, 1 and then 2, 1, 3 and 1, 3, 2.
    std::vector<std::vector<int>> near{std::vector<int>(first.rbegin(), first.rend())};
    for (size_t i = 0; i + 1 < first.size(); ++i) {
      auto s = first;
      std::swap(s[i], s[i + 1]);
      near.push_back(s);
    }
    // A candidate counts if it is among the losing sequences, which rules out swaps that break a
    // lock and those that win as well. Near misses take at most 4 of the 8 places, and the spread
    // fills up the rest. With two plates the reverse and the swap are the same and are played
    // once.
    for (const auto& s : near)
      if (losing.count(s) && std::find(losses.begin(), losses.end(), s) == losses.end() && losses.size() < kLossesToPlay / 2)
        losses.push_back(s);
    for (const auto& s : Spread(_losing, kLossesToPlay))
      if (std::find(losses.begin(), losses.end(), s) == losses.end() && losses.size() < kLossesToPlay) losses.push_back(s);
    for (const auto& seq : losses) {
      bool verdict = false;
      std::string picture;
      std::string fault = PlayOnce(seq, verdict, picture);
      if (!fault.empty()) {
        Add(Severity::Error, "lose", "tapping " + Names(seq) + ": " + fault);
        return;
      }
      ++_report.lossesPlayed;
      if (verdict) {
        Add(Severity::Error, "lose", "tapping " + Names(seq) + " wins, though no accepted order lists it");
        return;
      }
      if (picture == right) {
        Add(Severity::Error, "lose",
            "tapping " + Names(seq) + " loses, yet leaves the same picture as " + Names(rightSeq) +
                ": the player sees a finished picture refused");
        return;
      }
    }
  }

  // --- pieces at rest -----------------------------------------------------------------

  // The plates that must have begun to fold before `plate` can be tapped, and the plate.
  void Closure(int plate, std::set<int>& out) const {
    // The set also marks the plates already visited, so the recursion ends where locks form a
    // circle.
    if (!out.insert(plate).second) return;
    for (int l : _shape.locking[static_cast<size_t>(plate)]) Closure(l, out);
  }

  // A tappable way to fold `need` (closed under locks) with `late` as late as possible.
  std::vector<int> FoldingOrder(const std::set<int>& need, int late) const {
    std::vector<int> order;
    std::set<int> done;
    while (order.size() < need.size()) {
      int pick = -1;
      for (int p : need) {
        if (done.count(p)) continue;
        bool free = true;
        for (int l : _shape.locking[static_cast<size_t>(p)]) free = free && done.count(l);
        if (!free) continue;
        // The first free plate is taken, but late gives way to another free one. With 0, 1, 2 free
        // of locks and late = 0, the pick goes from 0 to 1 and stays, so the order becomes 1, 2,
        // 0.
        if (pick < 0 || pick == late) pick = p;
      }
      // No free plate is left where locks form a circle; the empty order tells the caller to skip
      // this case.
      if (pick < 0) return {};
      done.insert(pick);
      order.push_back(pick);
    }
    return order;
  }

  // One way of interrupting a turn: follower is tapped twice, with carrier either folded and at
  // rest or still turning.
  struct Scenario {
    int carrier, follower;
    bool carrierTurning;
  };

  // Folds the way to the carrier; with `turning`, the carrier's own fold is left running.
  bool Prepare(LevelRun& run, const std::vector<int>& order, int carrier, bool turning) {
    bool carrierTapped = false;
    for (int p : order) {
      FoldPlateController& plate = *run.Plates()[static_cast<size_t>(p)];
      if (!run.TapUntilFolding(plate)) return false;
      // Once the carrier has been tapped this stays true, so with turning set neither the carrier
      // nor the plates that come after it are waited for.
      carrierTapped = carrierTapped || p == carrier;
      if (!(turning && carrierTapped) && !run.WaitFolded(plate)) return false;
    }
    return true;
  }

  std::string Describe(const Scenario& s, float delay) const {
    std::string again = "tap it again " + Fixed(delay, 1) + " s later";
    if (s.carrierTurning)
      return "tap " + Name(s.carrier) + ", tap " + Name(s.follower) + " while " + Name(s.carrier) + " still turns and " + again;
    return "fold " + Name(s.carrier) + ", tap " + Name(s.follower) + " and " + again;
  }

  void CheckRestPoses() {
    if (_probe->Pieces().empty() || _tappable == 0) return;
    // No plate of the probe is ever tapped, so its poses show where the pieces lie in the flat
    // level.
    std::vector<PiecePose> rest;
    for (const Piece& piece : _probe->Pieces()) rest.push_back(_probe->PoseOf(piece));
    std::set<int> carriers;
    for (const Piece& piece : _probe->Pieces()) {
      const auto& plates = _probe->Plates();
      auto it = std::find(plates.begin(), plates.end(), piece.carrier);
      if (it != plates.end()) carriers.insert(static_cast<int>(it - plates.begin()));
    }
    std::vector<bool> told(rest.size(), false);
    constexpr float kAgain = 0.1f;
    // Each pair of carrier and follower costs up to three fresh runs, the reference and two
    // interruptions. A carrier is never its own follower, so 2 carriers and 5 plates make at most
    // 2 * 4 * 3 = 24 runs.
    for (int carrier : carriers)
      for (size_t f = 0; f < _shape.plates.size(); ++f) {
        const int follower = static_cast<int>(f);
        std::set<int> before;
        Closure(carrier, before);
        if (before.count(follower)) continue;  // the follower must fold before the carrier
        // The follower's own locking plates must be folded too before it can be tapped. If the
        // follower turns up among them, it waits for itself in a circle and can't be tried.
        for (int l : _shape.locking[f]) Closure(l, before);
        if (before.count(follower)) continue;
        std::vector<int> order = FoldingOrder(before, carrier);
        if (order.empty()) continue;
        // Where every piece lies once the way is folded and the follower was never touched.
        auto reference = Fresh();
        if (!reference || !Prepare(*reference, order, carrier, false)) continue;
        reference->Settle();
        std::vector<PiecePose> expected;
        for (const Piece& piece : reference->Pieces()) expected.push_back(reference->PoseOf(piece));
        for (bool turning : {false, true}) {
          Scenario s{carrier, follower, turning};
          auto run = Fresh();
          if (!run || !Prepare(*run, order, carrier, turning)) continue;
          FoldPlateController& plate = *run->Plates()[f];
          if (!run->TapUntilFolding(plate)) continue;
          // The second tap comes about kAgain seconds after the follower was seen folding and is
          // the interruption under test.
          run->Tick(static_cast<int>(std::lround(kAgain / kFrame)) - 1);
          run->Tap(plate);
          run->Settle();
          // The interrupted follower should end up where it was, so the pieces are compared with
          // the reference in which it was never touched.
          std::vector<PoseGap> folded;
          for (size_t k = 0; k < expected.size() && k < run->Pieces().size(); ++k)
            folded.push_back(LevelRun::GapInWorld(run->PoseOf(run->Pieces()[k]), expected[k]));
          // Everything back flat: every piece where it began.
          const bool flatAgain = run->UnfoldEverything();
          for (size_t k = 0; k < folded.size(); ++k) {
            PoseGap flat = flatAgain ? LevelRun::GapInWorld(run->PoseOf(run->Pieces()[k]), rest[k]) : PoseGap{};
            // A piece is reported for the first case in which it fails, so one fault does not
            // repeat for every pair.
            if (told[k] || (AtRest(folded[k]) && AtRest(flat))) continue;
            told[k] = true;
            ReportOffRest(k, folded[k], flat, s, kAgain);
          }
        }
      }
  }

  static bool AtRest(const PoseGap& gap) { return gap.degrees <= kRestDegrees && gap.distance <= kRestDistance; }

  // Names just the parts beyond tolerance, such as "12.0° and 0.050 units", and gives an empty
  // string for a pose at rest, so callers test with AtRest first.
  static std::string Off(const PoseGap& gap) {
    std::string off = gap.degrees > kRestDegrees ? Fixed(gap.degrees, 1) + "°" : "";
    if (gap.distance > kRestDistance) off += (off.empty() ? "" : " and ") + Fixed(gap.distance, 3) + " units";
    return off;
  }

  void ReportOffRest(size_t piece, const PoseGap& folded, const PoseGap& flat, const Scenario& s, float delay) {
    const std::string name = _probe->Pieces()[piece].node->Name();
    std::vector<std::string> where;
    if (!AtRest(folded)) where.push_back(Off(folded) + " off while " + Name(s.carrier) + " stays folded");
    if (!AtRest(flat)) where.push_back(Off(flat) + " off once every plate is flat again");
    Add(Severity::Error, "rest",
        name + " does not come back to its rest pose after an interrupted turn (" + Describe(s, delay) + "): it ends " +
            And(where),
        _lines->LineOf(NodePointer(_doc, name)));
  }

  Resources& _resources;
  const DoctorOptions& _options;
  const LevelSource& _source;
  LevelReport _report;
  Json _doc;
  std::unique_ptr<JsonLines> _lines;
  std::unique_ptr<LevelRun> _probe;
  LevelShape _shape;
  std::vector<std::string> _paths;
  std::vector<int> _refIndex;
  long long _tappable = 0, _accepted = 0;
  // Indexed by accepted order: the counted sequences that satisfy it, in the order they were
  // found.
  std::vector<std::vector<std::vector<int>>> _acceptedBy;
  std::vector<std::vector<int>> _winning, _losing;
  std::set<size_t> _malformed;  // accepted orders the orders rule found fault with
};

}  // namespace

const char* ToString(Severity severity) { return severity == Severity::Error ? "error" : "warning"; }

// Warnings don't count, so a level with just a duplicate finding still passes as ok in the JSON
// report.
bool LevelReport::HasError() const { return Count(Severity::Error) > 0; }

int LevelReport::Count(Severity severity) const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; }));
}

const std::vector<Viewport>& PhoneViewports() {
  static const std::vector<Viewport> screens{{360, 640}, {390, 844}, {412, 915}, {768, 1024}, {1280, 720}};
  return screens;
}

const std::vector<std::string>& RuleNames() {
  static const std::vector<std::string> names{"load", "orders", "locked", "repeat", "overlap", "win",
                                              "lose", "rest",   "fit",    "duplicate"};
  return names;
}

// The store is static because DataManager is handed its address, which has to stay valid after the
// return. The loader holds resources by reference, so resources must outlive its use.
void UseScratchPlayerData(Resources& resources) {
  static MemoryPreferenceStore store;
  DataManager::SetStore(&store);
  DataManager::SetTableLoader([&resources](const std::string& path) { return resources.LoadJson(path); });
}

std::vector<std::string> ShippedLevels(Resources& resources) {
  UseScratchPlayerData(resources);
  std::vector<std::string> names;
  std::set<std::string> seen;
  // The default order comes first and theme levels not yet named follow; seen keeps a level that
  // is in both from being listed twice.
  for (const std::string& n : ConfigGame::DefaultLevelOrderList())
    if (n != "LevelComingSoon" && seen.insert(n).second) names.push_back(n);
  for (auto& [id, theme] : DataManager::Instance().ThemeDictionary)
    for (const std::string& n : theme.ListLevelId)
      if (seen.insert(n).second) names.push_back(n);
  return names;
}

bool ReadLevelSource(const std::string& path, LevelSource& out, std::string& error) {
  // Binary mode leaves line endings alone, so byte offsets in the text match the file. For
  // levels/Level12.json the name becomes Level12. If the file cannot be opened, out stays as it
  // was.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  out.file = path;
  out.name = std::filesystem::path(path).stem().string();
  out.text = text.str();
  return true;
}

LevelDoctor::LevelDoctor(Resources& resources, DoctorOptions options) : _resources(resources), _options(std::move(options)) {}

LevelReport LevelDoctor::Check(const LevelSource& source) { return Examination(_resources, _options, source).Run(); }

std::string LevelDoctor::LayoutKeyOf(const LevelSource& source) { return Examination(_resources, _options, source).KeyOnly(); }

void LevelDoctor::MarkNearDuplicates(std::vector<LevelReport>& reports,
                                     const std::vector<std::pair<std::string, std::string>>& others) const {
  if (!Runs("duplicate")) return;
  std::vector<std::pair<std::string, std::string>> all;  // (name, key) of every level known
  for (const LevelReport& r : reports) all.emplace_back(r.name, r.layoutKey);
  for (const auto& o : others) all.push_back(o);
  for (LevelReport& r : reports) {
    // A level that failed to load has no key; without this test such levels would match one
    // another.
    if (r.layoutKey.empty()) continue;
    std::vector<std::string> same;
    // The list holds the reports themselves, so a level is kept from matching itself by name. Of
    // two equal reports each names the other, and a level that stands in both lists is named once.
    for (const auto& [name, key] : all)
      if (name != r.name && key == r.layoutKey && std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
    if (!same.empty())
      r.findings.push_back({Severity::Warning, "duplicate",
                            "the same puzzle as level " + And(same) +
                                " (plates, locks and accepted orders, up to mirroring and quarter turns)",
                            0});
  }
}

// Gives "file:12: error: message [rule]", or "file: error: message [rule]" where the line is 0.
std::string FormatFinding(const std::string& file, const Finding& f) {
  return file + (f.line > 0 ? ":" + std::to_string(f.line) : "") + ": " + ToString(f.severity) + ": " + f.message + " [" +
         f.rule + "]";
}

std::string FormatReport(const LevelReport& report) {
  std::string out;
  for (const Finding& f : report.findings) out += FormatFinding(report.file, f) + "\n";
  if (report.difficulty) {
    const Difficulty& d = *report.difficulty;
    const std::string parts = std::to_string(d.plates) + " plates, " + std::to_string(d.locks) +
                              (d.locks == 1 ? " lock, " : " locks, ") + std::to_string(d.pieces) +
                              (d.pieces == 1 ? " riding piece" : " riding pieces");
    const std::string orders = std::to_string(d.tappable) + (d.estimated ? " sampled" : "") + " tappable fold orders";
    if (d.accepted == 0)
      out += report.file + ": difficulty: none of " + orders + " wins; " + parts + "\n";
    else
      out += report.file + ": difficulty " + Fixed(d.figure, 2) + ": " + std::to_string(d.accepted) + " of " + orders +
             " win; " + parts + "\n";
  }
  return out;
}

Json ReportJson(const LevelReport& report) {
  Json findings = Json::array();
  for (const Finding& f : report.findings) {
    Json j{{"severity", ToString(f.severity)}, {"rule", f.rule}, {"message", f.message}};
    if (f.line > 0) j["line"] = f.line;
    findings.push_back(std::move(j));
  }
  Json out{{"file", report.file}, {"name", report.name}, {"ok", !report.HasError()}, {"findings", std::move(findings)},
           {"winsPlayed", report.winsPlayed}, {"lossesPlayed", report.lossesPlayed}};
  if (report.difficulty) {
    const Difficulty& d = *report.difficulty;
    // The figure is rounded to three places, so 2.58496 becomes 2.585, and is null where no order
    // is accepted.
    out["difficulty"] = Json{{"figure", d.accepted ? Json(std::round(d.figure * 1000) / 1000) : Json(nullptr)}, {"tappable", d.tappable}, {"accepted", d.accepted},
                             {"estimated", d.estimated}, {"plates", d.plates}, {"locks", d.locks}, {"pieces", d.pieces}};
  }
  return out;
}

}  // namespace crease::authoring
