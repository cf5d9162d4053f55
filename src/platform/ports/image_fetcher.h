#pragma once
/// Downloads pictures by address, with a disk cache.
///
/// `Fetch` answers on the main thread in a later frame with the decoded picture, or never when
/// the download fails (callers treat a picture as fire and forget). With `useCache` a cached
/// copy answers without traffic and a download is written to the cache. Cache file names are
/// a hash of the address (`ImageCacheFileName`), never the address itself, so an address can
/// never name a path. Downloads are limited in size.
///
/// Backends: `HttpImageFetcher` over an `HttpClient`; `SimulatedImageFetcher` (tests and the
/// headless driver) answers from a table and records the requests.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace crease {

struct Texture;
class HttpClient;
class World;

/// Hex SHA-256 of the address plus ".img".
std::string ImageCacheFileName(const std::string& url);
/// Hex SHA-256 of a text (64 lowercase hexadecimal digits).
std::string Sha256Hex(const std::string& data);
/// Decodes a PNG or JPEG picture; null when the bytes are not one (or too large).
std::shared_ptr<const Texture> DecodePicture(const std::string& bytes, const std::string& name);

class ImageFetcher {
 public:
  using Done = std::function<void(std::shared_ptr<const Texture>)>;
  virtual ~ImageFetcher() = default;
  /// `done` may be empty (a pre-download that only fills the cache).
  virtual void Fetch(const std::string& url, bool useCache, Done done) = 0;
  /// Empties the disk cache completely.
  virtual void ClearCache() = 0;
};

class HttpImageFetcher : public ImageFetcher {
 public:
  /// Pictures larger than `maxBytes` are refused.
  HttpImageFetcher(World& world, std::shared_ptr<HttpClient> http, std::string cacheDir, size_t maxBytes = 2 << 20);
  void Fetch(const std::string& url, bool useCache, Done done) override;
  void ClearCache() override;

 private:
  World& _world;
  std::shared_ptr<HttpClient> _http;
  std::string _cacheDir;
  size_t _maxBytes;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class SimulatedImageFetcher : public ImageFetcher {
 public:
  explicit SimulatedImageFetcher(World& world) : _world(world) {}
  struct Request {
    std::string Url;
    bool UseCache;
  };
  void Fetch(const std::string& url, bool useCache, Done done) override;
  void ClearCache() override { ++CacheClears; }
  /// The picture an address answers with; others never answer.
  void Serve(const std::string& url, std::shared_ptr<const Texture> picture) { _served[url] = std::move(picture); }
  std::vector<Request> Requests;
  int CacheClears = 0;

 private:
  World& _world;
  std::map<std::string, std::shared_ptr<const Texture>> _served;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace crease
