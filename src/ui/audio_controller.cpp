/*
 * Serves sound requests by first calling CheckClipExist, which fills the clip map that the play
 * methods then index. The music loop occupies the source's Clip and Loop, while effects go out
 * through PlayOneShot on the same source. Music whose pack has not arrived is remembered in
 * _loopAwaitingPack, decoded over several frames later and fed back to PlayLoop. Clicks and other
 * effects are arbitrated by _haveOtherSoundPlay and two restartable timer routines.
 */
#include "ui/audio_controller.h"

#include <algorithm>

#include "data/data_manager.h"
#include "data/data_resources.h"
#include "platform/audio/audio_source.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"

namespace crease {

AudioSource* AudioController::GetAudioSource() {
  if (!_audioSourceLooked) {
    _audioSourceLooked = true;
    _audioSource = Node()->GetComponent<AudioSource>();
  }
  return _audioSource.Get();
}

void AudioController::OnFirstFrame() {
  BaseController::OnFirstFrame();
  // The listener captures a Ref instead of a bare pointer, so a setting change after the
  // controller is gone finds null and does nothing.
  Ref<AudioController> self(this);
  DataManager::Instance().OnSettingChangeCallback.push_back([self] {
    if (auto* a = self.Get()) a->OnSettingChangeCallback();
  });
}

bool AudioController::CheckClipExist(const std::string& audioName) {
  if (AudioClips.count(audioName)) return true;
  auto* resources = GetWorld().GetService<Resources>();
  if (!resources) return false;
  auto clip = resources->LoadAudio(audioName);
  if (!clip) return false;  // never cached: the next request looks again
  AudioClips[audioName] = clip;
  return true;
}

void AudioController::PlayLoop(const std::string& audioName) {
  if (!CheckClipExist(audioName)) {
    StartLoopWhenItsPackArrives(audioName);
    return;
  }
  // Music that can start now cancels an older request still waiting for its pack; otherwise that
  // pack's arrival would switch the loop back.
  _loopAwaitingPack.clear();
  AudioSource* source = GetAudioSource();
  if (!source) return;
  // Clip and Loop are set even when Music is off, so OnSettingChangeCallback has something to
  // start when the player turns it on.
  source->Clip = AudioClips[audioName];
  source->Loop = true;
  if (DataManager::Instance().SettingData.Music()) {
    _isPlaying = true;
    source->Play();
  }
}

void AudioController::StartLoopWhenItsPackArrives(const std::string& audioName) {
  // The browser build fetches its sounds after the first level is on screen; the music that
  // was asked for at start begins when they are here. Elsewhere a missing clip stays silent.
  auto* resources = GetWorld().GetService<Resources>();
  ContentPacks* packs = resources ? resources->Packs() : nullptr;
  if (!packs || !resources->IsPending(audioName)) return;
  // Only the latest request is kept. One listener is enough for later requests too, because it
  // reads this field when a pack arrives.
  _loopAwaitingPack = audioName;
  if (_listensForPacks) return;
  _listensForPacks = true;
  Ref<AudioController> self(this);
  packs->OnArrived.AddListener(
      [self](const std::string&) {
        AudioController* a = self.Get();
        if (!a || a->_loopAwaitingPack.empty() || a->_loadingLoop) return;
        auto* r = a->GetWorld().GetService<Resources>();
        // The pack that arrived may not be the one holding the music, so the wait goes on while
        // the name is still pending.
        if (!r || r->IsPending(a->_loopAwaitingPack)) return;
        // Raised before the routine starts, so another pack arriving during the decode cannot
        // start a second one.
        a->_loadingLoop = true;
        a->StartRoutine(a->LoadLoopGradually(a->_loopAwaitingPack));
      },
      this);
}

// The name is taken by value because the routine lives across frames, while _loopAwaitingPack may
// change in the meantime.
Routine AudioController::LoadLoopGradually(std::string audioName) {
  // Half a minute of music decodes in pieces over a second or two of frames: decoded at
  // once, it would stall the level being played.
  constexpr int kSampleFramesPerFrame = 8192;
  auto* resources = GetWorld().GetService<Resources>();
  std::shared_ptr<GradualAudioLoad> load = resources ? resources->LoadAudioGradually(audioName) : nullptr;
  if (load) {
    while (!load->Step(kSampleFramesPerFrame)) co_await WaitFrame();
    if (load->Clip()) AudioClips[audioName] = load->Clip();
  }
  _loadingLoop = false;
  // If other music was requested during the decode, this clip stays cached but is not played.
  if (_loopAwaitingPack == audioName) PlayLoop(audioName);
}

void AudioController::OnSettingChangeCallback() {
  AudioSource* source = GetAudioSource();
  if (!source || !source->Clip) return;
  bool music = DataManager::Instance().SettingData.Music();
  // A change that leaves Music on falls through without a call, so touching another setting does
  // not restart the loop.
  if (_isPlaying) {
    if (!music) source->Stop();
  } else if (music) {
    source->Play();
  }
  _isPlaying = music;
}

void AudioController::PlayOneShot(const std::string& audioName, float volume) {
  if (!CheckClipExist(audioName) || !DataManager::Instance().SettingData.Sound()) return;
  if (audioName == DATA_RESOURCES::AUDIO::CLICK) {
    if (_haveOtherSoundPlay) return;
    // A second click restarts the wait: clicks at 0 and 0.05 s give one sound, at about 0.12 s.
    if (!_corPlayButtonClick.IsNull()) StopRoutine(_corPlayButtonClick);
    _corPlayButtonClick = StartRoutine(PlayButtonClick());
    return;
  }
  // Raising the flag also silences a click that is still waiting. The timer below is restarted by
  // each effect, so the window is measured from the latest one.
  _haveOtherSoundPlay = true;
  if (AudioSource* source = GetAudioSource()) source->PlayOneShot(AudioClips[audioName], volume);
  if (!_corAfterOtherSoundPlay.IsNull()) StopRoutine(_corAfterOtherSoundPlay);
  _corAfterOtherSoundPlay = StartRoutine(AfterOtherSoundPlay());
}

Routine AudioController::PlayButtonClick() {
  _haveOtherSoundPlay = false;
  co_await WaitSeconds(_timeWaitClickButton);
  _corPlayButtonClick = {};
  // With a click at 0 s and an effect at 0.03 s, the flag stays up until about 0.10 s, so the
  // click wakes at 0.07 s and ends silently.
  if (_haveOtherSoundPlay) co_return;
  if (!CheckClipExist(DATA_RESOURCES::AUDIO::CLICK)) co_return;
  if (AudioSource* source = GetAudioSource()) source->PlayOneShot(AudioClips[DATA_RESOURCES::AUDIO::CLICK], 1.0f);
}

Routine AudioController::AfterOtherSoundPlay() {
  co_await WaitSeconds(_timeWaitClickButton);
  _corAfterOtherSoundPlay = {};
  _haveOtherSoundPlay = false;
}

void AudioController::PlayLoopSoundEffect(const std::string& audioName) {
  if (!CheckClipExist(audioName) || !DataManager::Instance().SettingData.Sound()) return;
  SoundEffectLoop.push_back(audioName);
  StartRoutine(LoopSoundEffect(audioName));
}

void AudioController::StopLoopSoundEffect(const std::string& audioName) {
  auto it = std::find(SoundEffectLoop.begin(), SoundEffectLoop.end(), audioName);
  // Only the first match is removed, so an effect started twice needs two stops.
  if (it != SoundEffectLoop.end()) SoundEffectLoop.erase(it);
}

Routine AudioController::LoopSoundEffect(std::string audioName) {
  if (std::find(SoundEffectLoop.begin(), SoundEffectLoop.end(), audioName) == SoundEffectLoop.end()) co_return;
  if (!CheckClipExist(audioName)) co_return;
  auto clip = AudioClips[audioName];
  if (AudioSource* source = GetAudioSource()) source->PlayOneShot(clip, 1.0f);
  co_await WaitSeconds(clip->Length());
  // Each round is a fresh routine that checks the list again before playing.
  StartRoutine(LoopSoundEffect(audioName));
}

}  // namespace crease
