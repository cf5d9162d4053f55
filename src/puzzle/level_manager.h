#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace crease {

class PuzzleObject;

/// Provides the puzzles of the stand-alone puzzle scene by index: puzzles standing in the
/// scene (switched on and off), or puzzle templates created under this node, named by the
/// level order or listed here.
class LevelManager : public Component {
  CREASE_COMPONENT(LevelManager)
 public:
  /// Where puzzle templates of level names live ("<folder><name>").
  static constexpr const char* kLevelTemplateFolder = "Prefabs/LevelPuzzle/Levels/";

  /// True: the puzzles of `ListPuzzle` stand in the scene and are switched on and off.
  /// False: puzzles are created from templates.
  bool IsTestLevelEditor = false;
  /// The puzzles standing in the scene (editor mode).
  std::vector<Ref<PuzzleObject>> ListPuzzle;
  /// Template resource paths used when the level order is empty (template mode).
  std::vector<std::string> ListPuzzleTemplate;

  /// Makes the puzzle at `index` and returns it; null after one error line when it cannot
  /// (index out of range, a template that fails twice, a template without a PuzzleObject).
  /// A level name with no template of its own plays the puzzle of the level's scene.
  PuzzleObject* LoadPuzzle(int index);
  /// Creates the closing-screen template "Prefabs/LevelPuzzle/Levels/LevelComingSoon".
  PuzzleObject* LoadPuzzleComingSoon();
  /// Editor mode: switches every puzzle off. Template mode: removes every child of this
  /// node (switched off at once, destroyed at the end of the frame).
  void HideAll();
  /// Number of puzzles that can be loaded: the scene's puzzles in editor mode, otherwise the
  /// entries of the level order, or the listed templates when the order is empty.
  int GetNumLevel() const;
  int CurrentIndex() const { return _currentIndex; }
  /// Plays the puzzle of one level scene document instead of the level order or the listed
  /// puzzles (a level file being written, opened by path): `GetNumLevel` answers 1 and
  /// `LoadPuzzle(0)` builds the document's puzzle, `file` naming it in the loader's messages.
  /// Null goes back to the level order.
  void PlayLevelDocument(std::shared_ptr<const Json> doc, std::string file);
  /// Index of the puzzle of this name (a level name of the order, the last part of a listed
  /// template path, or a scene puzzle's node name in editor mode); -1 when there is none.
  int IndexOfLevel(const std::string& name) const;

  void Reflect(Reflector& r) override;

 private:
  PuzzleObject* CreateFromTemplate(const std::string& path);
  /// The puzzle of the level scene "Scenes/<name>", built under this node; null when there is
  /// no such scene or it holds no plate group.
  PuzzleObject* CreateFromLevelScene(const std::string& levelName);
  /// The same for a level scene document already read; null when it holds no plate group or
  /// does not load (its errors logged).
  PuzzleObject* CreateFromLevelDocument(const Json& doc, const std::string& file);

  int _currentIndex = 0;
  std::shared_ptr<const Json> _document;
  std::string _documentFile;
};

}  // namespace crease
