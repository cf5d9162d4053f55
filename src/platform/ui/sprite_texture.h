#pragma once
/// SpriteTexture: the decoded picture behind a graphic's sprite path, loaded through the
/// world's `Resources` on first use and again whenever the path changes. A path that does not
/// load is tried (and reported by the loader) once, not every frame. Held by value in the
/// graphic that draws it; answers null for an empty path or a missing picture.
#include <memory>
#include <string>

namespace crease {

class World;
struct Texture;

class SpriteTexture {
 public:
  std::shared_ptr<const Texture> Get(World& world, const std::string& path);
  /// Uses this picture for `path` from now on (until the path changes).
  void Set(const std::string& path, std::shared_ptr<const Texture> texture);

 private:
  std::shared_ptr<const Texture> _texture;
  std::string _loadedPath;
  bool _loadTried = false;
};

}  // namespace crease
