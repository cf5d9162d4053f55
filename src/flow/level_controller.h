#pragma once
// The level scene's own presentation: the current theme's background, the scene-transition
// circle and the win presentation of the finished picture. One per level scene, found by type.
#include <string>

#include "data/theme_backdrop.h"
#include "platform/scene/scene_node.h"

namespace crease {

class Animator;
class Image;
class WinAnimationController;

class LevelController : public ThemeBackdrop {
  CREASE_COMPONENT(LevelController)
 public:
  /// Hidden when the level starts; may be absent.
  Ref<SceneNode> ResultSuccessCheck;
  /// Destroyed 1.5 s after a win (it holds the puzzle by then).
  Ref<SceneNode> FoldPlateMotion;
  /// Shows the current theme's background picture.
  Ref<Image> ThemeImg;
  /// The scene-transition circle with the states "CircleStart" and "CircleEnd".
  Ref<Animator> _animatorSceneTrasition;
  /// The finished picture (a sprite node): slides into place during the win.
  Ref<SceneNode> WinImg;
  /// The picture's shadow (a sprite node).
  Ref<SceneNode> ShadowImg;

  void Reflect(Reflector& r) override;

  /// Logs "Set Theme <sprite>" and shows the sprite (a resource path) in ThemeImg.
  void SetTheme(const std::string& sprite) override;
  /// Enables the transition animator and plays "CircleEnd".
  void PlaySceneTransition();
  /// The win presentation: the rig animation, the picture slide, FoldPlateMotion removed.
  void WinLevel();
  /// Hides WinImg.
  void SetHideWinImage();
  /// Authoring step over a prepared level scene: copies the top sprite's picture and pose to
  /// the win picture, its shadow and the bottom sprites. False when there is no top sprite.
  bool UpdateAnimationInEditor();

 protected:
  void OnFirstFrame() override;

 private:
  void ShowCurrentTheme();
};

}  // namespace crease
