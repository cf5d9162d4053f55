/*
 * Finds, decodes and caches the JSON documents, textures and sounds below the content root. A load
 * looks in its cache first, then FindFile checks the path and tries the allowed extensions.
 * Results are shared with the cache, and UnloadUnused lets go of those nobody else holds. When
 * content packs are attached, a file missing on disk may still be on its way: PendingFile asks for
 * its pack. A texture is then handed out as a placeholder that FillWaitingTextures completes
 * later, while JSON and audio loads return null and must be called again.
 */
#include "platform/resources/resources.h"

#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "platform/resources/content_packs.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

namespace crease {
namespace fs = std::filesystem;

namespace {
// Binary mode keeps the bytes as they are on every platform. Only a file that cannot be opened
// counts as a failure; an empty one gives an empty text.
bool ReadFile(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

template <class Map>
size_t DropUnused(Map& map) {
  size_t n = 0;
  for (auto it = map.begin(); it != map.end();) {
    // A count of one means that the map holds the last reference.
    if (it->second.use_count() == 1) {
      it = map.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}
}  // namespace


// Decodes a PNG into four bytes per pixel, bottom row first. Returns null for empty or unreadable
// input and for a side longer than `maxSide`; a `maxSide` of zero or less sets no limit.
std::shared_ptr<Texture> DecodeTexture(const std::string& bytes, const std::string& name, int maxSide) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // Only the header is read here, so an oversized picture is refused before memory for its pixels
  // is allocated.
  if (!stbi_info_from_memory(data, size, &w, &h, &n) || w <= 0 || h <= 0) return nullptr;
  if (maxSide > 0 && (w > maxSide || h > maxSide)) return nullptr;
  // Rows are flipped here rather than with stb's process-wide flip flag, which would change
  // how every other decoder in the program reads pictures.
  unsigned char* pixels = stbi_load_from_memory(data, size, &w, &h, &n, 4);
  if (!pixels) return nullptr;
  auto tex = std::make_shared<Texture>();
  tex->path = name;
  tex->width = w;
  tex->height = h;
  const size_t row = static_cast<size_t>(w) * 4;
  tex->rgba.resize(row * static_cast<size_t>(h));
  // PNG rows come top first: in a picture 3 rows high, row 0 is copied to row 2 and row 2 to row
  // 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(tex->rgba.data() + row * static_cast<size_t>(h - 1 - y), pixels + row * static_cast<size_t>(y), row);
  stbi_image_free(pixels);
  return tex;
}

Resources::Resources(std::string contentRoot) : _root(std::move(contentRoot)) {}

// Detaching removes the listener, which captures `this` and would otherwise be called on a
// destroyed object.
Resources::~Resources() { SetPacks(nullptr); }

// The old listener is removed before the pointer changes. Only the pointer is kept, so the packs
// must outlive this object or be detached with null first.
void Resources::SetPacks(ContentPacks* packs) {
  if (_packs && _packArrived) _packs->OnArrived.RemoveListener(_packArrived);
  _packs = packs;
  _packArrived = 0;
  if (_packs) _packArrived = _packs->OnArrived.AddListener([this](const std::string&) { FillWaitingTextures(); });
}

// Returns true, and requests the pack, for the first extension whose file lies in a pack that is
// not here yet. A failed pack counts as pending too, so loading from it again starts a new fetch.
// Without packs the answer is false and callers report the file as missing.
bool Resources::PendingFile(std::string_view path, std::initializer_list<const char*> extensions, bool urgent) {
  if (!_packs || !IsValidPath(path)) return false;
  for (const char* ext : extensions) {
    std::string file = std::string(path) + ext;
    if (_packs->IsPending(file)) {
      _packs->RequestFile(file, urgent);
      return true;
    }
  }
  return false;
}

// Unlike PendingFile, this only looks and requests nothing.
bool Resources::IsPending(std::string_view path) const {
  if (!_packs || !IsValidPath(path)) return false;
  for (const char* ext : {".json", ".png", ".ogg", ".wav", ".txt", ".ttf"})
    if (_packs->IsPending(std::string(path) + ext)) return true;
  return false;
}

// False also when the files are already here, so it does not tell a present resource from an
// unknown one.
bool Resources::RequestPack(std::string_view path, bool urgent) {
  return PendingFile(path, {".json", ".png", ".ogg", ".wav", ".txt", ".ttf"}, urgent);
}

std::string Resources::DefaultContentRoot() {
  // A variable that is set but empty is passed over.
  if (const char* env = std::getenv("CREASE_CONTENT"); env && *env) return env;
#ifdef CREASE_CONTENT_DIR
  return CREASE_CONTENT_DIR;
#else
  return "content";
#endif
}

// Accepts slash-separated parts made of a small set of characters. Refusing "..", empty parts and
// a leading slash keeps the path from climbing out of the content root once it is joined to it.
bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.size() > 512) return false;
  size_t start = 0;
  // The bound includes the size itself, so that the empty part after a trailing slash is seen:
  // "Sprites/" has size 8, start becomes 8, and the empty part is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // A trailing slash names a folder, which is no resource either.
    if (part.empty() || part == "." || part == "..") return false;
    for (char ch : part) {
      bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                ch == '-' || ch == ' ' || ch == '.';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// The order of the extensions decides which file wins when several exist.
std::optional<std::string> Resources::FindFile(std::string_view path,
                                               std::initializer_list<const char*> extensions) const {
  if (!IsValidPath(path)) return std::nullopt;
  for (const char* ext : extensions) {
    std::string file = _root + "/" + std::string(path) + ext;
    std::error_code ec;
    // With an error code, a file that cannot be examined counts as absent instead of throwing.
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

// Also true for a file in a pack that has not arrived, so a load can still return null afterwards.
bool Resources::Exists(std::string_view path) const {
  static constexpr const char* kAll[] = {".json", ".png", ".ogg", ".wav", ".txt", ".ttf"};
  if (FindFile(path, {".json", ".png", ".ogg", ".wav", ".txt", ".ttf"})) return true;
  if (!_packs || !IsValidPath(path)) return false;
  for (const char* ext : kAll)
    if (_packs->PackOf(std::string(path) + ext)) return true;
  return false;
}

// Failures are not cached, so a later call tries again, for instance once the pack has arrived.
std::shared_ptr<const Json> Resources::LoadJsonImpl(std::string_view path, bool quiet) {
  if (auto it = _jsons.find(path); it != _jsons.end()) return it->second;
  auto file = FindFile(path, {".json"});
  std::string text;
  if (!file || !ReadFile(*file, text)) {
    // PendingFile must be evaluated first because it also requests the pack; with `quiet` tested
    // first, quiet loads would never start a fetch.
    if (!PendingFile(path, {".json"}, true) && !quiet) Log::Error("Resource not found: \"" + std::string(path) + "\"");
    return nullptr;
  }
  // Parsing without exceptions: a broken document comes back as discarded.
  auto parsed = Json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    Log::Error("Resource \"" + std::string(path) + "\" is not valid JSON (" + *file + ")");
    return nullptr;
  }
  auto p = std::make_shared<const Json>(std::move(parsed));
  _jsons.emplace(std::string(path), p);
  return p;
}

std::shared_ptr<const Json> Resources::LoadJson(std::string_view path) {
  return LoadJsonImpl(path, false);
}

// Silences only the message for a missing file; invalid JSON is still logged.
std::shared_ptr<const Json> Resources::TryLoadJson(std::string_view path) {
  return LoadJsonImpl(path, true);
}

// Reads and decodes without touching the cache. The result is not const, so FillWaitingTextures
// can move the pixels out of it.
std::shared_ptr<Texture> Resources::DecodeFile(const std::string& file, std::string_view path) {
  std::string bytes;
  if (!ReadFile(file, bytes)) {
    Log::Error("Sprite not found: \"" + std::string(path) + "\"");
    return nullptr;
  }
  auto tex = DecodeTexture(bytes, std::string(path));
  if (!tex) {
    Log::Error("Sprite \"" + std::string(path) + "\" is not a readable PNG");
    return nullptr;
  }
  // Optional sidecar next to the picture: nine-slice borders, the key element's circle.
  std::string sidecar = _root + "/" + std::string(path) + ".json";
  std::string side;
  // A missing or unparsable sidecar is passed over silently, and the texture keeps its default
  // values.
  if (ReadFile(sidecar, side)) {
    auto j = nlohmann::json::parse(side, nullptr, false);
    if (!j.is_discarded() && j.contains("border") && j["border"].is_array() && j["border"].size() == 4) {
      // Each side is taken on its own: an entry that is not a whole number leaves that side at its
      // default.
      for (int i = 0; i < 4; ++i)
        if (j["border"][i].is_number_integer()) tex->border[i] = j["border"][i].get<int>();
    }
    if (!j.is_discarded() && j.contains("focus") && j["focus"].is_array() && j["focus"].size() == 3) {
      for (int i = 0; i < 3; ++i)
        if (j["focus"][i].is_number()) tex->focus[i] = j["focus"][i].get<float>();
    }
  }
  return tex;
}

std::shared_ptr<const Texture> Resources::LoadTexture(std::string_view path) {
  if (auto it = _textures.find(path); it != _textures.end()) return it->second;
  auto file = FindFile(path, {".png"});
  if (!file) {
    if (PendingFile(path, {".png"}, true)) {
      // Drawn as nothing until the picture arrives, then the same object holds it.
      auto placeholder = std::make_shared<Texture>();
      placeholder->path = std::string(path);
      // One transparent pixel makes a texture of valid size that shows nothing.
      placeholder->width = placeholder->height = 1;
      placeholder->rgba = {0, 0, 0, 0};
      // Held weakly, so waiting does not keep an unused placeholder alive. Assignment replaces an
      // expired entry left by an earlier placeholder for the same path.
      _waitingTextures[std::string(path)] = placeholder;
      _textures.emplace(std::string(path), placeholder);
      return placeholder;
    }
    Log::Error("Sprite not found: \"" + std::string(path) + "\"");
    return nullptr;
  }
  auto tex = DecodeFile(*file, path);
  if (!tex) return nullptr;
  _textures.emplace(std::string(path), tex);
  return tex;
}

// Runs after each pack arrival, whichever pack it was, so pictures whose file is still absent stay
// in the list for the next one.
void Resources::FillWaitingTextures() {
  for (auto it = _waitingTextures.begin(); it != _waitingTextures.end();) {
    std::shared_ptr<Texture> placeholder = it->second.lock();
    if (!placeholder) {
      it = _waitingTextures.erase(it);
      continue;
    }
    auto file = FindFile(it->first, {".png"});
    if (!file) {
      ++it;
      continue;
    }
    if (auto real = DecodeFile(*file, it->first)) {
      // The existing object is filled instead of being replaced in the cache, because its users
      // already hold a pointer to it.
      placeholder->width = real->width;
      placeholder->height = real->height;
      placeholder->rgba = std::move(real->rgba);
      std::copy(std::begin(real->border), std::end(real->border), std::begin(placeholder->border));
      placeholder->gpuDirty = true;
    }
    // A picture that could not be decoded leaves the list as well; its placeholder stays
    // transparent and is not tried again at the next arrival.
    it = _waitingTextures.erase(it);
  }
}

// Walks the RIFF chunks until it reaches the sound data. On failure `out` may already hold the
// format, so callers should discard it.
bool DecodeWav(const std::string& b, AudioClip& out, std::string& error) {
  auto u32 = [&](size_t at) {
    // WAV numbers are little-endian. The cast to uint8_t comes first because a signed char of 0x80
    // or above would otherwise spread its sign into the higher bytes.
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
  };
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
  };
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  size_t at = 12;
  bool haveFormat = false;
  int bits = 0;
  while (at + 8 <= b.size()) {
    std::string id = b.substr(at, 4);
    uint32_t size = u32(at + 4);
    size_t body = at + 8;
    // This check makes the fixed offsets read below stay inside the buffer.
    if (body + size > b.size()) {
      error = "truncated chunk '" + id + "'";
      return false;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "short format chunk";
        return false;
      }
      // Format tag 1 stands for uncompressed PCM.
      if (u16(body) != 1) {
        error = "only PCM is supported";
        return false;
      }
      out.channels = u16(body + 2);
      out.sampleRate = static_cast<int>(u32(body + 4));
      bits = u16(body + 14);
      haveFormat = true;
    } else if (id == "data") {
      // The format chunk has to come before the data, since it says how to read it.
      if (!haveFormat || bits != 16 || out.channels < 1 || out.channels > 2) {
        error = "only 16-bit mono or stereo PCM is supported";
        return false;
      }
      // An odd last byte is dropped: 5 bytes give 2 samples. The plain copy relies on a
      // little-endian host.
      out.samples.resize(size / 2);
      std::memcpy(out.samples.data(), b.data() + body, out.samples.size() * 2);
      return true;
    }
    // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
    at = body + size + (size & 1);
  }
  error = "no data chunk";
  return false;
}

// An .ogg file is preferred over a .wav of the same name, and `ogg` tells the caller which decoder
// the bytes need.
bool Resources::ReadAudioFile(std::string_view path, std::string& bytes, bool& ogg) {
  auto file = FindFile(path, {".ogg", ".wav"});
  if (!file || !ReadFile(*file, bytes)) {
    // Sounds are never waited for: their pack comes when the page fetches ahead of need.
    if (!PendingFile(path, {".ogg", ".wav"}, false)) Log::Error("Audio clip not found: \"" + std::string(path) + "\"");
    return false;
  }
  ogg = file->size() > 4 && file->compare(file->size() - 4, 4, ".ogg") == 0;
  return true;
}

// Decodes the whole clip before returning, unlike LoadAudioGradually; both share one cache.
std::shared_ptr<const AudioClip> Resources::LoadAudio(std::string_view path) {
  if (auto it = _audio.find(path); it != _audio.end()) return it->second;
  std::string bytes;
  bool ogg = false;
  if (!ReadAudioFile(path, bytes, ogg)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(path);
  std::string error;
  if (!(ogg ? DecodeOggVorbis(bytes, *clip, error) : DecodeWav(bytes, *clip, error))) {
    Log::Error("Audio clip \"" + std::string(path) + "\": " + error);
    return nullptr;
  }
  _audio.emplace(std::string(path), clip);
  return clip;
}

namespace {

// The whole clip at once (PCM needs no decoding), or piece by piece from a Vorbis stream.
class GradualLoad final : public GradualAudioLoad {
 public:
  GradualLoad(std::shared_ptr<AudioClip> clip, std::unique_ptr<OggVorbisStream> stream, std::function<void(std::shared_ptr<const AudioClip>)> done)
      : _clip(std::move(clip)), _stream(std::move(stream)), _done(std::move(done)) {
    // Without a stream the load is finished on construction, so the callback runs before the
    // caller has the object.
    if (!_stream) Finish();
  }
  // The end is noticed only by a read that yields nothing: 1000 frames in steps of 400 give 400,
  // 400 and 200, and the fourth step finishes. A step of zero frames makes no progress.
  bool Step(int frames) override {
    // Finish has released the stream, so it must not be read again.
    if (_finished) return true;
    if (!_stream->Read(frames, *_clip)) Finish();
    return _finished;
  }
  // Null until finished, so that nobody gets a half-decoded clip.
  std::shared_ptr<const AudioClip> Clip() const override { return _finished ? _clip : nullptr; }

 private:
  void Finish() {
    _finished = true;
    _stream.reset();
    if (_clip && _done) _done(_clip);
  }
  std::shared_ptr<AudioClip> _clip;
  std::unique_ptr<OggVorbisStream> _stream;
  std::function<void(std::shared_ptr<const AudioClip>)> _done;
  bool _finished = false;
};

}  // namespace

std::shared_ptr<GradualAudioLoad> Resources::LoadAudioGradually(std::string_view path) {
  // A cached clip is wrapped in a load that is finished from the start. The const is cast away
  // only to fit the constructor; without a stream nothing writes to the clip.
  if (auto it = _audio.find(path); it != _audio.end())
    return std::make_shared<GradualLoad>(std::const_pointer_cast<AudioClip>(it->second), nullptr, nullptr);
  std::string bytes;
  bool ogg = false;
  if (!ReadAudioFile(path, bytes, ogg)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::string(path);
  std::string key(path);
  // Captures `this`, so these resources must outlive an unfinished load. The key is a copy because
  // the path view may be gone by then. If another load of the same path finished first, its clip
  // stays in the cache.
  auto cache = [this, key](std::shared_ptr<const AudioClip> c) { _audio.emplace(key, std::move(c)); };
  std::string error;
  if (!ogg) {
    if (!DecodeWav(bytes, *clip, error)) {
      Log::Error("Audio clip \"" + key + "\": " + error);
      return nullptr;
    }
    return std::make_shared<GradualLoad>(clip, nullptr, cache);
  }
  // Open sets the clip's channel count, which the later reads need.
  auto stream = OggVorbisStream::Open(std::move(bytes), *clip, error);
  if (!stream) {
    Log::Error("Audio clip \"" + key + "\": " + error);
    return nullptr;
  }
  return std::make_shared<GradualLoad>(clip, std::move(stream), cache);
}

// Returns how many entries were dropped; a dropped resource is read from disk again at its next
// load.
size_t Resources::UnloadUnused() {
  if (_keepLoaded) return 0;
  return DropUnused(_jsons) + DropUnused(_textures) + DropUnused(_audio);
}


}  // namespace crease
