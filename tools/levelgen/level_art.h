#pragma once
// The pictures of a level, in one atlas per level: slot 0 is the base (the picture where no
// flap ends up, blank paper where one will lie), slots 1..layers hold the backs of the flaps
// (flaps whose footprints never overlap share a slot), and the last slot is the finished
// picture, shown by the win presentation.
#include <string>

#include "level_design.h"

namespace crease::levelgen {

struct AtlasLayout {
  static constexpr int kInner = 192;  ///< pixels across the base square in one slot
  static constexpr int kPad = 4;      ///< repeated edge pixels around each slot
  static constexpr int kPitch = kInner + 2 * kPad;
  int slots = 0;
  int columns = 0, rows = 0;
  int Width() const { return columns * kPitch; }
  int Height() const { return rows * kPitch; }
  int PictureSlot() const { return slots - 1; }
  /// Texture coordinates (0..1, origin bottom left) of the base point (x, z) in a slot.
  void Uv(int slot, double x, double z, double& u, double& v) const;
  /// (u, v, width, height) of a slot's inner square.
  void SlotRect(int slot, double out[4]) const;
};

AtlasLayout LayoutFor(const LevelPlan& plan);

/// The subject drawn for a level ("cat on a rooftop at night", ...), as the plan line prints it.
std::string MotifName(const LevelPlan& plan);

/// Paints the atlas and returns its PNG bytes.
std::string PaintAtlas(const LevelPlan& plan, const AtlasLayout& layout);

/// Front colour of a flap (its plain paper side) as "#RRGGBB".
std::string FlapPaperColour(const LevelPlan& plan, int flap);

}  // namespace crease::levelgen
