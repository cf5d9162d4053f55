#pragma once
// The desktop window front end: SDL2 with an OpenGL ES 3.0 context, OpenAL audio.
//
// A portrait window (540 x 960 by default), resizable; the left mouse button is the single
// finger; 60 frames per second at most with vertical sync off; the screen saver is kept off
// while the window is open. Minimising pauses the game (it saves), restoring resumes it,
// closing the window quits it (it saves, then the preference store is saved).
//
// With a script (`--script FILE`, the headless driver's JSON lines) the window plays the
// script instead of waiting for a person: every frame is 1/60 s of game time, drawn and shown;
// `tap` goes through the real pointer path; extra commands take screenshots and measure the
// frame rate (see desktop_script.h).
#include <memory>
#include <string>
#include <vector>

#include "common/app.h"
#include "desktop/front_end.h"

namespace CLI {
class App;
}

namespace crease {

class FrontEnd;

/// Rides along with the window's own loop: told when the first scene is open, of every key
/// typed, and before every frame (the watch window of `crease puzzle FILE --watch`).
class DesktopCompanion {
 public:
  virtual ~DesktopCompanion() = default;
  /// The first scene is open and its first frame has not run. False ends the run (status 1).
  virtual bool Started(FrontEnd& frontEnd) = 0;
  /// A key typed in the window: its character, lower case ('+' and '-' also from the keypad
  /// and the mouse wheel).
  virtual void Key(FrontEnd& frontEnd, char key) = 0;
  /// Before each frame runs.
  virtual void BeforeFrame(FrontEnd& frontEnd) = 0;
  /// The window's title, asked before each frame.
  virtual std::string Title() const = 0;
};

struct DesktopOptions {
  App::Options AppOptions;
  StartScene Start;
  /// Tried in order when the content has no boot scene yet: the first level, then a
  /// puzzle fixture.
  std::vector<std::string> FallbackScenes{"1", "Fixture_WorkedOrder"};
  int WindowWidth = 540;
  int WindowHeight = 960;
  /// Frames per second at most (0: as fast as possible).
  int FrameCap = 60;
  std::string ScriptFile;
  /// Store file; empty: the user's default store file (FilePreferenceStore::DefaultPath).
  std::string StorePath;
  /// Use an in-memory store (nothing is kept).
  bool NoStore = false;
  /// Shrink the window, keeping its shape, when it is larger than the display.
  bool FitToDisplay = false;
  std::shared_ptr<DesktopCompanion> Companion;
};

/// Adds the window options (--store, --content, --size, --script, --scene-file, --fps-cap,
/// --no-store) to a CLI11 command.
void AddDesktopOptions(CLI::App& command, DesktopOptions& options);

/// True when a window can be opened here (a display is reachable).
bool DesktopAvailable();

/// Runs the window until it is closed (or the script ends). Exit status: 0, 1 for a fault
/// while running, 2 for bad options or an unreadable script.
int RunDesktop(DesktopOptions options);

}  // namespace crease
