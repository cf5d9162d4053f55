/*
 * Presents one level scene from start to win. The first frame plays or disables the transition
 * circle and shows the theme picture; PlaySceneTransition and WinLevel are called later by the
 * level progression and the game controller. The win effects run on timers after WinLevel has
 * returned. UpdateAnimationInEditor stands apart: it prepares the sprites that the win
 * presentation later moves.
 */
#include "flow/level_controller.h"

#include "data/data_manager.h"
#include "data/game_info.h"
#include "flow/win_animation_controller.h"
#include "platform/log/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"

namespace crease {

namespace {
constexpr float kWinImageSlideDelay = 1.0f;
constexpr float kWinImageSlideDuration = 1.0f;
// Counted from the win, the slide runs from 1 s to 2 s, so FoldPlateMotion disappears at 1.5 s,
// halfway through it.
constexpr float kFoldPlateMotionLifetime = 1.5f;
constexpr float kWinImageDepth = 0.1f;
constexpr float kWinImageHeight = 0.22f;
constexpr float kBottomSpriteHeight = -0.009f;
constexpr float kTopBgSpriteHeight = 0.0003f;

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

void LevelController::Reflect(Reflector& r) {
  CREASE_FIELDS(r, ResultSuccessCheck, FoldPlateMotion, ThemeImg, _animatorSceneTrasition, WinImg,
                ShadowImg);
}

void LevelController::OnFirstFrame() {
  if (Animator* transition = _animatorSceneTrasition.Get()) {
    // LevelSceneManager::WinLevel raises this flag when a win starts a theme run.
    if (GameInfo::IsUseTransition) {
      transition->SetEnabled(true);
      transition->Play("CircleStart");
    } else {
      transition->SetEnabled(false);
    }
  }
  // The request is for this one load only.
  GameInfo::IsUseTransition = false;
  ShowCurrentTheme();
}

// Goes from the current theme id to its theme row and from there to the picture row. If either is
// missing, the background stays as it is. The id must be set before the scene loads, as
// LoadThemeLevel does.
void LevelController::ShowCurrentTheme() {
  DataManager& data = DataManager::Instance();
  const ThemeEntity::Param* theme = data.ThemeDictionary.Find(GameInfo::CurrentThemeId);
  if (!theme) return;
  const ThemeAssetEntity::Param* asset = data.ThemeAssetDictionary.Find(theme->ThemeAssetId);
  if (!asset) return;
  SetTheme(asset->ThemeImg);
}

void LevelController::SetTheme(const std::string& sprite) {
  Log::Info("Set Theme " + sprite);
  if (Image* image = ThemeImg.Get()) image->SetSprite(sprite);
}

// LoadThemeLevel calls this on the outgoing level and then waits before loading, which gives the
// circle time to play.
void LevelController::PlaySceneTransition() {
  Animator* transition = _animatorSceneTrasition.Get();
  if (!transition) return;
  transition->SetEnabled(true);
  transition->Play("CircleEnd");
}

void LevelController::WinLevel() {
  if (auto* rig = Node()->GetComponent<WinAnimationController>()) rig->Win();
  if (SceneNode* winImg = WinImg.Get()) {
    // Only x and z are moved; the height is kept. From local (3, 0.22, 2) the picture slides to
    // (0, 0.22, 0.1).
    const Vec3 end(0.0f, winImg->LocalPosition().y, kWinImageDepth);
    Tweens().LocalMove(winImg, end, kWinImageSlideDuration).SetDelay(kWinImageSlideDelay).SetTarget(winImg);
  }
  // The Ref is resolved when the timer fires, so a node destroyed in the meantime is skipped.
  Ref<SceneNode> motion = FoldPlateMotion;
  World* world = &GetWorld();
  world->Invoke(
      kFoldPlateMotionLifetime, [world, motion]() {
        if (SceneNode* node = motion.Get()) world->Destroy(node);
      },
      this);
}

void LevelController::SetHideWinImage() {
  if (SceneNode* winImg = WinImg.Get()) winImg->SetActive(false);
  // The shadow belongs to the picture: left behind it reads as an empty dark square under
  // whatever the interface shows in the picture's place (the unlocked theme's icon).
  if (SceneNode* shadow = ShadowImg.Get()) shadow->SetActive(false);
}

bool LevelController::UpdateAnimationInEditor() {
  World& world = GetWorld();
  SceneNode* top = nullptr;
  // The name with the trailing space is tried on every root before the plain one. Within a root,
  // the root itself is preferred to its descendants.
  for (const char* name : {"Top Sprite ", "Top Sprite"}) {
    for (SceneNode* root : world.AllRoots()) {
      if (root->Name() == name) top = root;
      if (!top) top = root->FindDeep(name);
      if (top) break;
    }
    if (top) break;
  }
  if (!top) {
    Log::Info("CANNOT FIND TOP SPRITE!!!");
    return false;
  }
  auto* topRenderer = top->GetComponent<SpriteRenderer>();
  const std::string picture = topRenderer ? topRenderer->Sprite : std::string();

  for (Ref<SceneNode> ref : {WinImg, ShadowImg}) {
    SceneNode* node = ref.Get();
    if (!node) continue;
    if (auto* renderer = node->GetComponent<SpriteRenderer>()) renderer->Sprite = picture;
    const Vec3 topPos = top->Position();
    // World x and y come from the top sprite while z stays the node's own. This has to precede the
    // local height below, which replaces the y that results from it.
    node->SetPosition(Vec3(topPos.x, topPos.y, node->Position().z));
    Vec3 local = node->LocalPosition();
    local.y = kWinImageHeight;
    node->SetLocalPosition(local);
    node->SetLocalScale(top->LossyScale());
    node->SetRotation(top->Rotation());
  }
  // Hides the parents in a second pass, once both nodes have their picture and pose.
  for (Ref<SceneNode> ref : {WinImg, ShadowImg})
    if (SceneNode* node = ref.Get())
      if (SceneNode* parent = node->Parent()) parent->SetActive(false);

  const Vec3 topScale = top->LocalScale();
  for (SpriteRenderer* renderer : world.FindComponents<SpriteRenderer>(true)) {
    SceneNode* node = renderer->Node();
    // Matching by prefix also takes in numbered copies such as "Bottom Sprite 2". These get the
    // picture and the top sprite's x and y scale, whereas "Top Bg Sprite" nodes only have their
    // height set.
    if (StartsWith(node->Name(), "Bottom Sprite")) {
      renderer->Sprite = picture;
      node->SetLocalScale(Vec3(topScale.x, topScale.y, node->LocalScale().z));
      Vec3 p = node->LocalPosition();
      p.y = kBottomSpriteHeight;
      node->SetLocalPosition(p);
    } else if (StartsWith(node->Name(), "Top Bg Sprite")) {
      Vec3 p = node->LocalPosition();
      p.y = kTopBgSpriteHeight;
      node->SetLocalPosition(p);
    }
  }
  const std::string sceneName = Node()->GetScene() ? Node()->GetScene()->Name() : std::string();
  Log::Info("EDITOR UPDATE SUCCESS!!! - " + sceneName);
  return true;
}

}  // namespace crease
