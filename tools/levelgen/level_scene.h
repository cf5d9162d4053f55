#pragma once
// Level plans as scene files.
#include <string>

#include "level_art.h"
#include "level_design.h"
#include "platform/core/json.h"

namespace crease::levelgen {

/// Sprite resource path of a level's atlas.
std::string AtlasPath(const std::string& levelName);

/// The whole level scene: camera, theme background with the transition, the win rig and the
/// puzzle under its GameController.
Json LevelScene(const LevelPlan& plan, const AtlasLayout& layout);

/// The closing screen after the last playable level, with its promotion card pager.
Json ComingSoonScene();

/// Scene text as written to disk: two-space indentation, a final newline.
std::string SceneText(const Json& scene);

}  // namespace crease::levelgen
