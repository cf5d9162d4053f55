#pragma once
/// VideoPlayer: plays a clip of picture frames at a frame rate onto an Image.
///
/// A clip is a resource path (the "video asset") naming either a clip file
/// <path>.json — {"FrameRate": 24, "Frames": ["Videos/promo/0001", ...]} or
/// {"FrameRate": 24, "Folder": "Videos/promo"} — or a folder of .png frames played in name
/// order at 24 frames per second. Preparing reads the clip (frame pictures load when shown);
/// a clip that cannot be read leaves the player unprepared with one error line.
///
/// Time is seconds of world time times PlaybackSpeed; frame = floor(time * rate). At the
/// end a looping player raises OnLoopPointReached and starts over; a non-looping one holds
/// the last frame, stops and raises it too. Playing starts counting in the next frame. The
/// current frame's sprite path is written to TargetImage (when set) and readable for the
/// renderer. The frames carry no sound: the audio controls are kept for callers that mute.
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/signal/signal.h"

namespace crease {

class Image;

class VideoPlayer : public Component {
  CREASE_COMPONENT(VideoPlayer)
 public:
  std::string Clip;
  bool IsLooping = false;
  /// Starts playing whenever the player is enabled.
  bool PlayOnEnable = false;
  float PlaybackSpeed = 1;
  Ref<Image> TargetImage;
  Signal<> OnLoopPointReached;

  void Reflect(Reflector& r) override;

  /// Replaces the clip (the player becomes unprepared and stops).
  void SetClip(std::string clip);
  void ClearClip() { SetClip(""); }
  /// The clip's name: the last part of its path.
  std::string ClipName() const;

  /// Reads the clip; true when it has at least one frame.
  bool Prepare();
  bool IsPrepared() const { return _prepared; }
  /// Prepares when needed and plays from the current time.
  void Play();
  void Pause() { _playing = false; }
  /// Stops and rewinds to time 0.
  void Stop();
  bool IsPlaying() const { return _playing; }

  double Time() const { return _time; }
  void SetTime(double seconds);
  double Length() const;
  int FrameCount() const { return static_cast<int>(_frames.size()); }
  float FrameRate() const { return _frameRate; }
  /// Index of the frame shown (0 when unprepared).
  int Frame() const;
  /// Sprite path of the frame shown, or "" when unprepared.
  const std::string& CurrentFrameSprite() const;

  void SetDirectAudioMute(int track, bool mute);
  bool GetDirectAudioMute(int track) const;

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  void ShowFrame();
  std::vector<std::string> _frames;
  float _frameRate = 24;
  bool _prepared = false;
  bool _playing = false;
  double _time = 0;
  uint64_t _playFrame = 0;
  std::vector<int> _mutedTracks;
};

}  // namespace crease
