/*
 * Turns a clip path into an ordered list of sprite paths and runs a clock over it, writing the
 * current path to an image. Nothing is shown until Prepare has succeeded; Play calls it, and
 * SetClip undoes it. Stop, SetTime and OnFrame change the clock and finish in ShowFrame, which
 * works out the picture from the clock alone, so no separate frame index has to be kept in step.
 */
#include "platform/ui/video_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace crease {

namespace {
namespace fs = std::filesystem;

// The .png frames of a content folder, as resource paths in name order.
bool ListFolder(const Resources& res, const std::string& folder, std::vector<std::string>& out) {
  if (!Resources::IsValidPath(folder)) return false;
  std::error_code ec;
  fs::path dir = fs::path(res.Root()) / folder;
  if (!fs::is_directory(dir, ec)) return false;
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".png") names.push_back(e.path().stem().string());
  // Directory order is unspecified, so the names are sorted here. The sort compares characters,
  // not numbers: "10" comes before "2", but "0002" comes before "0010".
  std::sort(names.begin(), names.end());
  for (auto& n : names) out.push_back(folder + "/" + n);
  return !out.empty();
}
}  // namespace

void VideoPlayer::Reflect(Reflector& r) {
  // Reading goes through a copy so that a changed path reaches SetClip; writing straight into Clip
  // would keep the old clip's frames prepared under the new path.
  std::string clip = Clip;
  r("Clip", clip);
  if (r.IsReading() && clip != Clip) SetClip(clip);
  CREASE_FIELDS(r, IsLooping, PlayOnEnable, PlaybackSpeed, TargetImage);
}

void VideoPlayer::SetClip(std::string clip) {
  Clip = std::move(clip);
  _frames.clear();
  _prepared = false;
  _playing = false;
  _time = 0;
}

std::string VideoPlayer::ClipName() const {
  auto slash = Clip.rfind('/');
  return slash == std::string::npos ? Clip : Clip.substr(slash + 1);
}

bool VideoPlayer::Prepare() {
  if (_prepared) return true;
  if (Clip.empty()) return false;
  Resources* res = GetWorld().GetService<Resources>();
  if (!res) {
    Log::Error("video '" + Clip + "': no resource loader");
    return false;
  }
  // Frames and rate are gathered in locals and stored only after the checks below, so a failed
  // read leaves no half-loaded clip.
  std::vector<std::string> frames;
  float rate = 24;
  if (auto doc = res->TryLoadJson(Clip)) {
    const Json& j = *doc;
    if (j.is_object() && j.contains("FrameRate") && j["FrameRate"].is_number()) rate = j["FrameRate"].get<float>();
    // A Frames array wins over Folder even when it is empty.
    if (j.is_object() && j.contains("Frames") && j["Frames"].is_array()) {
      for (auto& f : j["Frames"])
        if (f.is_string() && Resources::IsValidPath(f.get<std::string>())) frames.push_back(f.get<std::string>());
    } else if (j.is_object() && j.contains("Folder") && j["Folder"].is_string()) {
      ListFolder(*res, j["Folder"].get<std::string>(), frames);
    }
  } else {
    ListFolder(*res, Clip, frames);
  }
  // Length divides by the rate, so zero, negative and infinite rates are refused; the negated test
  // also catches NaN.
  if (frames.empty() || !(rate > 0) || !std::isfinite(rate)) {
    Log::Error("video '" + Clip + "': no frames (expected a clip file or a folder of .png frames)");
    return false;
  }
  _frames = std::move(frames);
  _frameRate = rate;
  _prepared = true;
  return true;
}

void VideoPlayer::Play() {
  if (!Prepare()) return;
  // A repeated Play while playing keeps the old start frame, so it does not cost a frame of
  // progress.
  if (!_playing) _playFrame = GetWorld().FrameCount();
  _playing = true;
  ShowFrame();
}

void VideoPlayer::Stop() {
  _playing = false;
  _time = 0;
  ShowFrame();
}

void VideoPlayer::SetTime(double seconds) {
  // Clamping would let NaN through, hence the finite test. While unprepared, Length is 0 and every
  // time becomes 0.
  _time = std::isfinite(seconds) ? std::clamp(seconds, 0.0, Length()) : 0.0;
  ShowFrame();
}

double VideoPlayer::Length() const { return _frames.empty() ? 0 : static_cast<double>(_frames.size()) / _frameRate; }

int VideoPlayer::Frame() const {
  if (_frames.empty()) return 0;
  // The small addition keeps a product such as 11.9999999 on frame 12. At the very end, 48 frames
  // at 24 per second give 2.0 * 24 = 48, which the clamp brings back to 47.
  int f = static_cast<int>(std::floor(_time * _frameRate + 1e-6));
  return std::clamp(f, 0, static_cast<int>(_frames.size()) - 1);
}

const std::string& VideoPlayer::CurrentFrameSprite() const {
  static const std::string kNone;
  return _frames.empty() ? kNone : _frames[static_cast<size_t>(Frame())];
}

void VideoPlayer::ShowFrame() {
  if (Image* img = TargetImage.Get(); img && _prepared && img->Sprite != CurrentFrameSprite()) img->Sprite = CurrentFrameSprite();
}

void VideoPlayer::SetDirectAudioMute(int track, bool mute) {
  std::erase(_mutedTracks, track);
  if (mute) _mutedTracks.push_back(track);
}

bool VideoPlayer::GetDirectAudioMute(int track) const {
  return std::find(_mutedTracks.begin(), _mutedTracks.end(), track) != _mutedTracks.end();
}

void VideoPlayer::OnEnable() {
  if (PlayOnEnable) Play();
}

void VideoPlayer::OnFrame() {
  // The frame in which Play was called is skipped, because its delta covers time before playback
  // began.
  if (!_playing || GetWorld().FrameCount() == _playFrame) return;
  _time += static_cast<double>(GetWorld().DeltaTime()) * PlaybackSpeed;
  double len = Length();
  if (len > 0 && _time >= len - 1e-9) {
    if (IsLooping) {
      _time = std::fmod(_time, len);
    } else {
      _time = len;
      _playing = false;
    }
    // Raised after the clock and the playing flag are settled and before the picture is written,
    // so a listener may seek, stop or restart and ShowFrame shows the outcome.
    OnLoopPointReached.Invoke();
  }
  ShowFrame();
}

}  // namespace crease
