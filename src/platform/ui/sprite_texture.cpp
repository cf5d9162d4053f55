/*
 * Keeps one texture for the last path asked for: a changed path drops it and allows one new load.
 */
#include "platform/ui/sprite_texture.h"

#include "platform/resources/resources.h"
#include "platform/resources/texture.h"
#include "platform/scene/world.h"

namespace crease {

std::shared_ptr<const Texture> SpriteTexture::Get(World& world, const std::string& path) {
  if (_loadedPath != path) {
    _loadedPath = path;
    _texture.reset();
    _loadTried = false;
  }
  if (_texture || _loadTried || path.empty()) return _texture;
  // Set before loading, so a null result or a missing Resources service is not tried again while
  // the path stays the same.
  _loadTried = true;
  if (auto* res = world.GetService<Resources>()) _texture = res->LoadTexture(path);
  return _texture;
}

void SpriteTexture::Set(const std::string& path, std::shared_ptr<const Texture> texture) {
  _loadedPath = path;
  _texture = std::move(texture);
  _loadTried = true;
}

}  // namespace crease
