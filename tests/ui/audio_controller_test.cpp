/*
 * Drives the audio controller through a ticked world at a fixed 60 frames a second and checks
 * which clips a recording device was told to start, and when. Requests go in through the
 * controller or through the settings, frames move time on, and the device's log is read back. The
 * click is the special case: it is held for 0.07 s and given up if another effect sounds close to
 * it. The later fixture puts the music in a content pack that arrives in mid-test. Settings live
 * in a process-wide singleton, so each test resets it before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/data_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/resources/content_packs.h"
#include "platform/resources/resources.h"
#include "platform/scene/world.h"
#include "platform/store/preference_store.h"
#include "ui/audio_controller.h"

namespace crease {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct AudioFixture : ::testing::Test {
  MemoryPreferenceStore store;
  World world;
  std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
  std::shared_ptr<Resources> resources = std::make_shared<Resources>(CREASE_CONTENT_DIR);
  AudioController* audio = nullptr;
  AudioSource* source = nullptr;

  void SetUp() override {
    DataManager::ResetInstance();
    DataManager::SetStore(&store);
    world.SetService<AudioDevice>(device);
    world.SetService<Resources>(resources);
    // The device runs on world time, so the start times it records can be compared directly with
    // world.Time().
    world.AddSystem([this] { device->Update(world.Time()); });
    SceneNode* n = world.CreateNode("Audio");
    source = n->AddComponent<AudioSource>();
    audio = n->AddComponent<AudioController>();
    world.Tick(kDt);  // first frame: subscribes to setting changes
  }
  void TearDown() override {
    DataManager::ResetInstance();
    // The store is a member of the fixture and dies with it, so the singleton must let go of it
    // here or the next user would hold a dangling pointer.
    DataManager::SetStore(nullptr);
  }
  SettingData& Settings() { return DataManager::Instance().SettingData; }
  // Clip names started since the last call.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (auto& p : device->Take()) out.push_back(p.clip);
    return out;
  }
  void Frames(int n) { world.RunFrames(n, kDt); }
};

const std::string kClick = "Audios/Click";
const std::string kFold = "Audios/fold";

TEST_F(AudioFixture, ClickAloneSoundsOneWindowLate) {
  audio->PlayOneShot(kClick, 0.3f);
  Frames(4);  // 0.0667 s: still inside the 0.07 s window
  EXPECT_TRUE(Played().empty());
  // The fifth frame brings the time to 0.0833 s, past the window, so the held click goes out on
  // this frame.
  Frames(1);
  auto played = device->All();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, kClick);
  EXPECT_FLOAT_EQ(played[0].volume, 1.0f);  // the click ignores the asked volume
}

TEST_F(AudioFixture, TwoClicksThirtyMillisecondsApartSoundOnceAfterTheSecond) {
  audio->PlayOneShot(kClick, 1);
  Frames(2);  // 0.033 s
  audio->PlayOneShot(kClick, 1);
  double second = world.Time();
  // Ten frames (0.167 s) outlast the windows of both clicks, so a first click that was not
  // replaced would show up as a second entry.
  Frames(10);
  auto played = device->All();
  ASSERT_EQ(played.size(), 1u);
  // A click can only go out on a frame, hence the one-frame allowance: due 0.07 s after the second
  // request, it sounds on the fifth frame, 0.0833 s after it, under the limit of 0.0867 s. The
  // 1e-6 absorbs rounding in the summed frame times.
  EXPECT_GE(played[0].time - second, 0.07 - 1e-6);
  EXPECT_LT(played[0].time - second, 0.07 + kDt);
}

// The gaps lie on either side of the 0.07 s window: 2 frames are 0.033 s, 6 frames are 0.1 s.
struct WindowCase {
  const char* name;
  bool effectFirst;  // the other effect comes before the click (else after)
  int framesBetween;
  bool clickSounds;
};

// AudioFixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class ClickWindow : public AudioFixture, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ClickWindow, ClickNearAnotherEffectIsDropped) {
  const auto& c = GetParam();
  if (c.effectFirst) {
    audio->PlayOneShot(kFold, 1);
    Frames(c.framesBetween);
    audio->PlayOneShot(kClick, 1);
  } else {
    audio->PlayOneShot(kClick, 1);
    Frames(c.framesBetween);
    audio->PlayOneShot(kFold, 1);
  }
  Frames(20);
  size_t clicks = 0;
  // The fold effect is in the log too, so clicks are counted by name.
  for (auto& p : device->All()) clicks += p.clip == kClick;
  EXPECT_EQ(clicks, c.clickSounds ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickWindow,
                         ::testing::Values(WindowCase{"effectThenClickSoon", true, 2, false},
                                           WindowCase{"effectThenClickLate", true, 6, true},
                                           WindowCase{"clickThenEffectSoon", false, 2, false},
                                           WindowCase{"clickThenEffectLate", false, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, SoundOffSilencesEffectsButMusicFollowsMusicAlone) {
  Settings().SetSound(false);
  audio->PlayOneShot(kFold, 1);
  audio->PlayOneShot(kClick, 1);
  audio->PlayLoopSoundEffect(kFold);
  audio->PlayLoop("Audios/BG");
  // Half a second is well past the click window, so a click that was merely held back would have
  // sounded by now.
  Frames(30);
  auto played = Played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], "Audios/BG");
  EXPECT_TRUE(audio->IsMusicPlaying());
}

TEST_F(AudioFixture, MusicOffThenOnRestartsTheLoopAndAnUnchangedSettingDoesNothing) {
  audio->PlayLoop("Audios/BG");
  EXPECT_EQ(Played().size(), 1u);
  Settings().SetMusic(true);  // unchanged
  // Played() above emptied the log, so anything here would come from the setting. No frame runs in
  // this test: stopping and restarting must happen inside SetMusic itself.
  EXPECT_TRUE(Played().empty());
  Settings().SetMusic(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(audio->IsMusicPlaying());
  Settings().SetMusic(true);
  auto played = device->Take();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_TRUE(played[0].loop);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioFixture, SettingChangesBeforeAnyMusicDoNothing) {
  Settings().SetMusic(false);
  Settings().SetMusic(true);
  EXPECT_TRUE(device->All().empty());
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST_F(AudioFixture, LoopingEffectListedTwiceNeedsTwoStops) {
  audio->PlayLoopSoundEffect(kFold);
  audio->PlayLoopSoundEffect(kFold);
  // One stop takes away one of the two listings, so the repeats must go on.
  audio->StopLoopSoundEffect(kFold);
  Frames(120);  // two seconds of 0.5 s repeats
  EXPECT_GT(Played().size(), 3u);
  audio->StopLoopSoundEffect(kFold);
  Frames(60);
  EXPECT_LE(Played().size(), 2u);  // the ones already sounding finish, no new repeat
  Frames(60);
  EXPECT_TRUE(Played().empty());
}

TEST_F(AudioFixture, MissingClipIsIgnoredAndNeverCached) {
  EXPECT_FALSE(audio->CheckClipExist("Audios/Nope"));
  audio->PlayOneShot("Audios/Nope", 1);
  audio->PlayLoop("Audios/Nope");
  EXPECT_TRUE(device->All().empty());
  // A failed lookup must not leave an empty entry behind, whichever of the three calls made it.
  EXPECT_EQ(audio->AudioClips.count("Audios/Nope"), 0u);
  EXPECT_TRUE(audio->CheckClipExist(kFold));
  EXPECT_EQ(audio->AudioClips.count(kFold), 1u);
}

// The browser build's sounds arrive in a pack after start: a content folder whose "audio"
// pack is away until the test delivers it.
struct AudioInPacks : AudioFixture {
  // The folder carries the test's name so that tests running in parallel processes do not delete
  // each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("crease-audio-packs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<ContentPacks> packs;

  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Audios");
    // Replaced before the base SetUp, which registers whatever resources holds as the world's
    // service.
    resources = std::make_shared<Resources>(dir.string());
    std::string error;
    packs = ContentPacks::FromIndex(Json::parse(R"({"packs":{"audio":{"files":["Audios/BG.ogg"]}}})"), nullptr, error);
    ASSERT_TRUE(packs) << error;
    resources->SetPacks(packs.get());
    AudioFixture::SetUp();
  }
  void TearDown() override {
    // The packs belong to this derived fixture and are destroyed before the base's resources, so
    // the raw pointer is cleared first.
    resources->SetPacks(nullptr);
    AudioFixture::TearDown();
    std::filesystem::remove_all(dir);
  }
  void Deliver() {
    // The file has to be in place before the pack is announced, since the arrival is what allows
    // it to be loaded.
    std::filesystem::copy_file(std::filesystem::path(CREASE_CONTENT_DIR) / "Audios/BG.ogg", dir / "Audios/BG.ogg");
    packs->Arrived("audio");
  }
};

TEST_F(AudioInPacks, MusicAskedForBeforeTheSoundsArriveStartsWhenTheyAreHereWithoutStallingAFrame) {
  const std::string bg = "Audios/BG";
  audio->PlayLoop(bg);
  Frames(30);
  EXPECT_TRUE(Played().empty());
  EXPECT_EQ(packs->StateOf("audio"), ContentPacks::State::Fetching) << "the music did not ask for its pack";

  Deliver();
  Frames(1);
  // Half a minute of music is decoded a piece a frame, not all in the frame it arrived.
  EXPECT_TRUE(Played().empty());
  // Up to 3.3 s of frames for the decoding to finish and the loop to start, without a second
  // PlayLoop.
  Frames(200);
  std::vector<std::string> played = Played();
  ASSERT_EQ(played, std::vector<std::string>{bg});
  EXPECT_TRUE(source->Loop);
  ASSERT_TRUE(source->Clip);
  // The clip decoded piece by piece is the clip decoded whole.
  Resources whole(CREASE_CONTENT_DIR);
  auto reference = whole.LoadAudio(bg);
  ASSERT_TRUE(reference);
  // Comparing every sample catches a gap or a repeat at the seams between pieces.
  EXPECT_EQ(source->Clip->samples, reference->samples);
  EXPECT_EQ(source->Clip->sampleRate, reference->sampleRate);
}

TEST_F(AudioInPacks, MusicSwitchedOffMeanwhileStaysSilentWhenTheSoundsArrive) {
  audio->PlayLoop("Audios/BG");
  Settings().SetMusic(false);
  Deliver();
  // As many frames as the music needs at most in the test above, so silence here is not just slow
  // decoding.
  Frames(200);
  EXPECT_TRUE(Played().empty());
}

}  // namespace
}  // namespace crease
