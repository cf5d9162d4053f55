#pragma once
// What the watch window draws over the puzzle for its author, in screen pixels after the
// game's own interface: fold lines, where each plate lands, each plate's numbers in the
// accepted orders, which plate carries each tab, the free part of each of the five phone
// screens, the loader's messages of a save that does not load, the level doctor's findings,
// and a line of key help. Each overlay is switched with a key; the choices (and the zoom)
// belong to the window, so they stay through every reload.
#include <string>

namespace crease {

class GlyphAtlas;
class UiPainter;
class World;

namespace authoring {

class LevelWatch;

struct OverlayChoices {
  bool FoldLines = false;
  bool PlatePaths = false;
  bool OrderNumbers = false;
  bool TabCarriers = false;
  bool SafeAreas = false;
  bool Findings = true;
  bool Help = true;
  /// How much closer than the game's own framing the camera shows the puzzle (1: as framed).
  float Zoom = 1;
};

class WatchOverlay {
 public:
  OverlayChoices Choices;

  /// A key press (the character it types, lower case): switches an overlay or the zoom.
  /// True when the key meant something here.
  bool Key(char key);
  /// Sets overlays from a list of names ("fold,paths,orders,tabs,screens"). False with the
  /// unknown name in `unknown`.
  bool Enable(const std::string& names, std::string& unknown);
  static const char* KeyHelp();

  /// Applies the zoom to the main camera after the game's framing; call after each frame.
  void ApplyZoom(World& world);
  /// Draws into a `width` by `height` framebuffer.
  void Paint(World& world, UiPainter& painter, GlyphAtlas& atlas, const LevelWatch* watch, int width, int height);

 private:
  float _framedFieldOfView = 0;
  float _appliedFieldOfView = 0;
};

}  // namespace authoring
}  // namespace crease
