#pragma once
// Plays the background music and the sound effects through one audio source, following the
// player's Music and Sound settings. Clips load on first use and stay cached (a miss is not).
// A button click waits a short window and is dropped when another effect starts around it,
// so a button whose action makes its own sound does not also click.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/base_controller.h"
#include "platform/resources/audio_clip.h"
#include "platform/routine/routine.h"

namespace crease {

class AudioSource;

class AudioController : public BaseController {
  CREASE_COMPONENT(AudioController)
 public:
  /// Clips by resource name, filled on demand.
  std::map<std::string, std::shared_ptr<const AudioClip>> AudioClips;
  /// Names of effects repeating back to back; a name may be listed more than once.
  std::vector<std::string> SoundEffectLoop;

  /// The audio source on this node, looked up once (null when the node has none).
  AudioSource* GetAudioSource();

  /// Makes `audioName` the looping music and plays it when Music is on.
  void PlayLoop(const std::string& audioName);
  /// Plays an effect once over whatever plays; "Audios/Click" goes through the click window.
  void PlayOneShot(const std::string& audioName, float volume);
  /// Starts repeating an effect back to back.
  void PlayLoopSoundEffect(const std::string& audioName);
  /// Stops one repetition of the effect after its current play.
  void StopLoopSoundEffect(const std::string& audioName);
  /// Caches the clip; false when it cannot be loaded.
  bool CheckClipExist(const std::string& audioName);
  /// Re-applies the Music setting to the music loop.
  void OnSettingChangeCallback();

  /// The music loop is considered playing.
  bool IsMusicPlaying() const { return _isPlaying; }

 protected:
  void OnFirstFrame() override;

 private:
  Routine AfterOtherSoundPlay();
  Routine PlayButtonClick();
  Routine LoopSoundEffect(std::string audioName);
  void StartLoopWhenItsPackArrives(const std::string& audioName);
  Routine LoadLoopGradually(std::string audioName);

  Ref<AudioSource> _audioSource;
  bool _audioSourceLooked = false;
  bool _isPlaying = false;
  bool _haveOtherSoundPlay = false;
  float _timeWaitClickButton = 0.07f;
  RoutineHandle _corAfterOtherSoundPlay;
  RoutineHandle _corPlayButtonClick;
  /// Where sounds arrive in a pack after start: the music loop asked for before it came.
  std::string _loopAwaitingPack;
  bool _listensForPacks = false;
  bool _loadingLoop = false;
};

}  // namespace crease
