#pragma once
// One level played in a world of its own, through the game's real tap path: the scene is
// built by the scene loader, a tap is a pointer press at a screen point that the puzzle's own
// ray cast turns into a trigger hit, and time passes in 1/60 s frames of the world clock.
// The level doctor makes a fresh run for every sequence it plays, so no run sees another's
// state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/log/log.h"
#include "platform/math/math.h"

namespace crease {

class Component;
class FoldPlateController;
class FoldPlateGroupController;
class Resources;
class SceneNode;
class World;

namespace authoring {

/// Keeps the error lines written to it: a run's log diverted here (`ScopedLogDivert`) tells
/// whether the level logged an error, and stays out of the front end's log.
class ErrorLines : public LogSink {
 public:
  void Write(LogLevel level, std::string_view line) override {
    if (level == LogLevel::Error) lines.emplace_back(line);
  }
  std::vector<std::string> lines;
};

/// Seconds per frame of every run.
constexpr float kFrame = 1.0f / 60.0f;

/// A piece riding on a plate (a tab, an attachment): its node and the plate carrying it.
struct Piece {
  Component* behaviour = nullptr;
  SceneNode* node = nullptr;
  FoldPlateController* carrier = nullptr;
};

/// Whether a component is a riding piece's behaviour, and then the plate carrying it (null
/// when none could be found).
bool IsPiece(Component& behaviour, FoldPlateController*& carrier);

/// Where a piece lies: in the world, and in the frame of its carrier's turning body (the
/// pose a piece that merely rides along keeps whatever its carrier does).
struct PiecePose {
  Vec3 worldPosition{0};
  Quat worldRotation{1, 0, 0, 0};
  Vec3 carrierPosition{0};
  Quat carrierRotation{1, 0, 0, 0};
};

/// How far two poses are apart: the angle between the rotations (degrees) and the distance
/// between the positions (world units).
struct PoseGap {
  float degrees = 0;
  float distance = 0;
};

class LevelRun {
 public:
  /// `file` names the level in the loader's messages. The screen the run taps on is
  /// `width` x `height` pixels, portrait by default.
  LevelRun(Resources& resources, const Json& doc, std::string file, int width = 1080, int height = 1920);
  ~LevelRun();
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;

  /// Builds the scene and runs its first frame. False with the loader's messages (one per
  /// line) in `fault` when the scene does not load or has no plate group.
  bool Load(std::string& fault);

  World& GetWorld() { return *_world; }
  FoldPlateGroupController& Group() const { return *_group; }
  /// The puzzle's plates, in the group's order.
  const std::vector<FoldPlateController*>& Plates() const { return _plates; }
  /// Every riding piece of the puzzle, in tree order.
  const std::vector<Piece>& Pieces() const { return _pieces; }

  /// Runs `frames` frames.
  void Tick(int frames = 1);
  /// Runs frames until nothing moves any more (no plate or piece turning, no undo pending),
  /// at most `seconds`. False when it was still moving.
  bool Settle(float seconds = 4);

  /// A screen point whose ray meets the plate first, if there is one on screen.
  std::optional<Vec2> TapPoint(FoldPlateController& plate);
  /// One tap (press and release) at the plate, then one frame.
  bool Tap(FoldPlateController& plate);
  /// Taps until the plate starts to fold, as a player would while a freed plate wakes up
  /// (at most `seconds`). False when it never answered.
  bool TapUntilFolding(FoldPlateController& plate, float seconds = 1.5f);
  /// Runs frames until the plate lies folded or the puzzle has given its verdict.
  bool WaitFolded(FoldPlateController& plate, float seconds = 2);

  /// Unfolds every folded plate as a player would: taps the oldest folded plate that can be
  /// reached (which undoes it and every later fold), and again until all lie flat. False
  /// when some plate stays folded.
  bool UnfoldEverything();

  /// Taps the plates in turn (indices into `Plates()`), each once it answers, waiting for
  /// each fold to end; then waits for the verdict. Empty when the verdict came; otherwise
  /// what went wrong.
  std::string Play(const std::vector<int>& sequence);
  /// Whether the verdict came, and what it was.
  bool HasVerdict() const { return _hasVerdict; }
  bool Verdict() const { return _verdict; }
  /// The picture read when the verdict was raised (see `ReadPicture`).
  const std::string& VerdictPicture() const { return _verdictPicture; }

  /// What lies on top at every sample point of the base, seen straight down: one character
  /// per sample, '.' for nothing, 'a' + n for the n-th plate, 'A' + n for the n-th piece (a
  /// piece reads as itself, not as its carrier: where it lies is part of the picture).
  std::string ReadPicture();

  PiecePose PoseOf(const Piece& piece) const;
  /// The gap between two poses in the world, and in the carrier's frame.
  static PoseGap GapInWorld(const PiecePose& a, const PiecePose& b);
  static PoseGap GapOnCarrier(const PiecePose& a, const PiecePose& b);

 private:
  char SampleAt(Vec3 worldPoint);

  Resources& _resources;
  const Json& _doc;
  std::string _file;
  int _width, _height;
  std::unique_ptr<crease::World> _world;
  FoldPlateGroupController* _group = nullptr;
  std::vector<FoldPlateController*> _plates;
  std::vector<Piece> _pieces;
  // The picture is read over the base (or the whole puzzle when there is no "Base" node).
  Vec3 _sampleMin{0}, _sampleMax{0};
  bool _hasVerdict = false;
  bool _verdict = false;
  std::string _verdictPicture;
};

}  // namespace authoring
}  // namespace crease
