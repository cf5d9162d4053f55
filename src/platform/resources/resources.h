#pragma once
/// Resource loading by resource path ("Audios/BG", "Data/Theme", "Prefabs/IconGem",
/// "Sprites/UI/button_shop_theme_lock") over a content folder.
///
/// A resource path names a file below the content root without its extension; the loader
/// tries the extensions of the kind asked for (.json for data and templates, .png for
/// pictures, .ogg then .wav for sounds). Paths are checked before they touch the file system: only
/// letters, digits, '_', '-', ' ', '.' and '/' separators, no empty, "." or ".." parts, never
/// absolute — a path that comes from remote data can never leave the content folder.
/// Loaded resources are cached by path; `UnloadUnused` drops what nobody holds any more.
/// A missing or malformed resource returns null and writes one error line naming it; a
/// miss is never cached.
///
/// In a build whose content arrives in packs (`SetPacks`), a resource whose pack is not here
/// yet is asked for instead: a picture answers a transparent placeholder at once that takes
/// the real picture when its pack arrives (so a background or an icon simply appears), other
/// kinds answer null without an error line until then (`IsPending` tells the two misses
/// apart).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/json.h"
#include "platform/signal/signal.h"

#include "platform/resources/audio_clip.h"
#include "platform/resources/texture.h"

namespace crease {

/// Decodes a picture file held in memory (PNG, or any format the decoder reads) into RGBA rows,
/// bottom row first. Null when the bytes are not a picture or, with `maxSide` > 0, when a side
/// is longer than `maxSide` pixels (checked before any pixel is decoded).
std::shared_ptr<Texture> DecodeTexture(const std::string& bytes, const std::string& name, int maxSide = 0);

class ContentPacks;

/// A sound decoded a piece at a time, so that a long clip (the music loop, half a minute) does
/// not stall a frame. Made by `Resources::LoadAudioGradually`; keep it no longer than the
/// `Resources` that made it.
class GradualAudioLoad {
 public:
  virtual ~GradualAudioLoad() = default;
  /// Decodes up to `frames` more sample frames; true once the clip is whole, or could not be read.
  virtual bool Step(int frames) = 0;
  /// The whole clip once `Step` answered true; null when it could not be read.
  virtual std::shared_ptr<const AudioClip> Clip() const = 0;
};

class Resources {
 public:
  explicit Resources(std::string contentRoot);
  ~Resources();

  const std::string& Root() const { return _root; }

  /// True when the path is well formed (see above).
  static bool IsValidPath(std::string_view path);
  /// The file for a path with one of the extensions (".json", ...), if it exists.
  std::optional<std::string> FindFile(std::string_view path, std::initializer_list<const char*> extensions) const;
  bool Exists(std::string_view path) const;

  /// Parsed <path>.json (ordered, as written).
  std::shared_ptr<const Json> LoadJson(std::string_view path);
  /// Decoded <path>.png; a <path>.json sidecar {"border":[l,b,r,t]} sets nine-slice borders.
  std::shared_ptr<const Texture> LoadTexture(std::string_view path);
  /// Decoded <path>.ogg (Ogg Vorbis) or <path>.wav (16-bit PCM), mono or stereo.
  std::shared_ptr<const AudioClip> LoadAudio(std::string_view path);
  /// The same clip, decoded a piece at a time by the caller (see `GradualAudioLoad`); once
  /// whole it is cached like a loaded one. Null when the file is missing (or still in a pack).
  std::shared_ptr<GradualAudioLoad> LoadAudioGradually(std::string_view path);

  /// Drops cached resources that nobody else holds. Returns how many went.
  size_t UnloadUnused();
  /// While set, `UnloadUnused` keeps everything: a tool that plays many short runs on one
  /// content folder (the fuzz targets) decodes each picture once.
  void SetKeepLoaded(bool keep) { _keepLoaded = keep; }
  /// Mutes the error lines of misses (for probing optional resources).
  std::shared_ptr<const Json> TryLoadJson(std::string_view path);

  /// The content folder shipped with the build, or the CREASE_CONTENT environment variable.
  static std::string DefaultContentRoot();

  /// The packs this content arrives in; null (the default) when it is all on disk. Not owned:
  /// it must outlive this loader or be reset to null first.
  void SetPacks(ContentPacks* packs);
  ContentPacks* Packs() const { return _packs; }
  /// True when the resource (any of its kinds) is in a pack that is not here yet.
  bool IsPending(std::string_view path) const;
  /// Asks for the pack of a pending resource (`urgent`: something waits for it now); false
  /// when the resource is not pending.
  bool RequestPack(std::string_view path, bool urgent);

 private:
  bool PendingFile(std::string_view path, std::initializer_list<const char*> extensions, bool urgent);
  // Finds and reads a sound's file (Vorbis before PCM); false, having said so, when it is not here.
  bool ReadAudioFile(std::string_view path, std::string& bytes, bool& ogg);
  void FillWaitingTextures();
  std::shared_ptr<Texture> DecodeFile(const std::string& file, std::string_view path);
  std::shared_ptr<const Json> LoadJsonImpl(std::string_view path, bool quiet);
  std::string _root;
  bool _keepLoaded = false;
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> _jsons;
  std::map<std::string, std::shared_ptr<const Texture>, std::less<>> _textures;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> _audio;
  ContentPacks* _packs = nullptr;
  ListenerId _packArrived = 0;
  /// Placeholders handed out for pictures whose pack is on its way.
  std::map<std::string, std::weak_ptr<Texture>, std::less<>> _waitingTextures;
};

/// Reads a 16-bit PCM WAV file image; false with a message on anything else.
bool DecodeWav(const std::string& bytes, AudioClip& out, std::string& error);
/// Reads an Ogg Vorbis file image (mono or stereo) into 16-bit samples; false with a message
/// on anything else (another Ogg codec, a truncated or damaged stream).
bool DecodeOggVorbis(const std::string& bytes, AudioClip& out, std::string& error);

/// An Ogg Vorbis stream decoded on demand: `Open` reads the headers, each `Read` appends up to
/// `frames` sample frames to the clip; false from `Read` once the stream has ended.
class OggVorbisStream {
 public:
  static std::unique_ptr<OggVorbisStream> Open(std::string bytes, AudioClip& header, std::string& error);
  ~OggVorbisStream();
  /// Appends up to `frames` frames to `clip.samples`; false when there were none left.
  bool Read(int frames, AudioClip& clip);

 private:
  OggVorbisStream() = default;
  std::string _bytes;
  void* _decoder = nullptr;
};

}  // namespace crease
