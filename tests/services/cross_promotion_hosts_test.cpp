/*
 * Runs the three cross-promotion hosts, an icon strip, a card pager and a video card, inside a
 * small scene with the shipped templates. The system and the picture downloader are simulated and
 * record what is asked of them, so tests read launched apps, opened links and picture requests
 * from those records. Each test builds the scene nodes, assigns them to the host's fields, shows
 * the content and then clicks it. Frames are run where the host needs time to build or fade.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/ports/image_fetcher.h"
#include "platform/ports/os.h"
#include "platform/resources/resources.h"
#include "platform/resources/texture.h"
#include "platform/scene/world.h"
#include "platform/signal/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_snap.h"
#include "platform/ui/text.h"
#include "platform/ui/video_player.h"
#include "services/cross_scroll_ad_controller.h"
#include "services/cross_snap_ad_controller.h"
#include "services/cross_video_ad_controller.h"
#include "services/item_scroll.h"
#include "services/item_snap_ad.h"

namespace crease {
namespace {

// The game's own icon and card templates over the shipped content, with a simulated system
// and picture downloader.
class CrossHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real content directory is used so that the template paths named in the tests resolve to
    // the game's own prefabs.
    world.SetService<Resources>(std::make_shared<Resources>(CREASE_CONTENT_DIR));
    os = std::make_shared<SimulatedOs>();
    // Only this package counts as installed; clicks for others take the store route.
    os->Installed = {"com.example.installed"};
    world.SetService<Os>(os);
    images = std::make_shared<SimulatedImageFetcher>(world);
    world.SetService<ImageFetcher>(images);
  }
  // Each frame is 0.05 s, so five frames make the quarter second that an icon takes to fade in.
  void Frames(int n) { world.RunFrames(n, 0.05f); }

  World world;
  std::shared_ptr<SimulatedOs> os;
  std::shared_ptr<SimulatedImageFetcher> images;
};

TEST_F(CrossHostsTest, StripBuildsOneIconPerEntryAndAClickOpensAndReportsTheApp) {
  SceneNode* host = world.CreateNode("Settings");
  SceneNode* content = host->CreateChild("Content");
  auto* strip = host->AddComponent<CrossScrollAdController>();
  strip->ContentObj = content;
  strip->ItemTemplate = "Prefabs/ItemScrollAd";
  SignalSpy<std::string> clicks(strip->ClickIconCallback);
  auto icon = std::make_shared<Texture>();
  icon->path = "downloaded";
  icon->width = icon->height = 2;
  // Two by two pixels with four channels make 16 bytes, all at full value.
  icon->rgba.assign(16, 255);
  // Only the first entry's picture is served, and the icon for the second must be built all the
  // same.
  images->Serve("https://cdn.example.com/a.png", icon);

  strip->Show(std::vector<ItemScrollEntity>{{"com.example.installed", "https://cdn.example.com/a.png"},
                                            {"com.example.missing", "https://cdn.example.com/b.png"}});
  Frames(1);
  auto children = content->Children();
  ASSERT_EQ(children.size(), 2u);
  // The instantiated icon must keep unit scale once it is placed under the content node.
  EXPECT_EQ(children[0]->LocalScale(), Vec3(1));
  ASSERT_EQ(images->Requests.size(), 2u);
  EXPECT_TRUE(images->Requests[0].UseCache) << "strip icons go through the cache";

  // The served icon arrives and fades in over a quarter second.
  auto* first = children[0]->GetComponent<ItemScroll>();
  Image* image = first->IconImage.Get();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetTexture(), icon);
  // One frame after the request the picture is already set but the fade is still under way, so
  // alpha is below one.
  EXPECT_LT(image->Color.a, 1.0f);
  // Ten frames are half a second, twice the length of the fade.
  Frames(10);
  EXPECT_FLOAT_EQ(image->Color.a, 1.0f);

  children[0]->GetComponent<Button>()->Click();
  children[1]->GetComponent<Button>()->Click();
  // The installed app is launched and the other opens its store page. Both clicks are reported,
  // whichever route was taken.
  EXPECT_EQ(os->LaunchedApps, std::vector<std::string>{"com.example.installed"});
  EXPECT_EQ(os->OpenedUrls, std::vector<std::string>{"market://details?id=com.example.missing"});
  EXPECT_EQ(clicks.Count(), 2u);

  // Showing again replaces the earlier icons, so an absent list must also clear the two built
  // above.
  strip->Show(std::nullopt);
  Frames(1);
  EXPECT_TRUE(content->Children().empty()) << "a missing list leaves the strip empty";
}

// A filled list shows the pager and hides the game's own icon. Card pictures are fetched without
// the cache when shown, whereas the preload call asks for it.
TEST_F(CrossHostsTest, PagerFillsCardsWithoutTheCacheAndKeepsSnapping) {
  SceneNode* host = world.CreateNode("ComingSoon");
  SceneNode* pager = host->CreateChild("Pager");
  SceneNode* content = pager->CreateChild("Content");
  auto* snapping = pager->AddComponent<ScrollSnap>();
  SceneNode* icon = host->CreateChild("MyIcon");
  auto* snap = host->AddComponent<CrossSnapAdController>();
  snap->ContentObj = content;
  snap->SnapAdObj = pager;
  snap->MyIconGame = icon;
  snap->ItemTemplate = "Prefabs/ItemSnapAd";
  SignalSpy<std::string> clicks(snap->ClickCallback);

  snap->Show(std::vector<ItemSnapAdEntity>{{"com.example.a", "https://cdn.example.com/a.png", "Paper Cranes", "Fold them all"}});
  Frames(1);
  EXPECT_TRUE(pager->ActiveSelf());
  EXPECT_FALSE(icon->ActiveSelf());
  // Filling the content must leave the snapping component switched on, or the pager would no
  // longer settle on a card.
  EXPECT_TRUE(snapping->Enabled());
  auto cards = content->Children();
  ASSERT_EQ(cards.size(), 1u);
  auto* card = cards[0]->GetComponent<ItemSnapAd>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->GameNameText->Content, "Paper Cranes");
  EXPECT_EQ(card->TitleText->Content, "Fold them all");
  ASSERT_EQ(images->Requests.size(), 1u);
  EXPECT_FALSE(images->Requests[0].UseCache);
  card->BtnPlay->Click();
  EXPECT_EQ(os->OpenedUrls, std::vector<std::string>{"market://details?id=com.example.a"});
  EXPECT_EQ(clicks.Count(), 1u);

  // Name and title are empty because only the picture is requested here. The request goes out
  // inside the call, so no frame is run before it is counted.
  snap->PreloadFirstSnapAd(std::vector<ItemSnapAdEntity>{{"com.example.b", "https://cdn.example.com/b.png", "", ""}});
  ASSERT_EQ(images->Requests.size(), 2u);
  EXPECT_TRUE(images->Requests[1].UseCache);
}

// The order matters: showing before a clip has been chosen is refused and leaves the card hidden,
// initialising picks and prepares the clip, and showing after that plays it.
TEST_F(CrossHostsTest, VideoCardPlaysTheSampleClipAndOpensItsProduct) {
  SceneNode* host = world.CreateNode("WinUI");
  SceneNode* main = host->CreateChild("Card");
  main->AddComponent<Image>();
  main->AddComponent<Button>();
  SceneNode* video = main->CreateChild("Video");
  auto* texture = video->AddComponent<Image>();
  auto* player = video->AddComponent<VideoPlayer>();
  player->TargetImage = texture;
  SceneNode* play = main->CreateChild("BtnPlay");
  auto* playButton = play->AddComponent<Button>();
  play->CreateChild("Label")->AddComponent<Text>();
  // Starts hidden so that the later checks prove the card was made visible by showing it.
  main->SetActive(false);
  auto* card = host->AddComponent<CrossVideoAdController>();
  card->MainObj = main;
  card->VideoAdPlayer = player;
  card->VideoTexture = texture;
  card->BtnPlay = playButton;
  // Scene fields are set before creation in a real load; here the card picks them up now.
  card->ListProductVideoAds = {ProductVideoAd{"Videos/PromoPaperGarden", "com.example.promo", 100, true}};
  SignalSpy<std::string> shown(card->ShowActionCallback);
  SignalSpy<std::string> clicked(card->ClickActionCallback);
  Frames(1);

  ScopedLogCapture log;
  card->Show();
  EXPECT_TRUE(log.Contains("Show Video Ad False"));
  EXPECT_TRUE(log.Contains("Video Player Not Load"));
  EXPECT_FALSE(main->ActiveSelf());

  // There is one product, so it is taken without a random draw. The clip is prepared and its first
  // audio track muted within this call.
  card->InitAds();
  EXPECT_TRUE(log.Contains("Set New Clip: PromoPaperGarden"));
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_TRUE(player->GetDirectAudioMute(0));
  card->Show();
  EXPECT_TRUE(log.Contains("Video Player Is Loaded"));
  EXPECT_TRUE(main->ActiveSelf());
  EXPECT_TRUE(player->IsPlaying());
  // The earlier refused attempt must not have been reported, so the count is one and not two.
  EXPECT_EQ(shown.Count(), 1u);
  // The product is not installed, so the click opens its store page as well as being reported.
  playButton->Click();
  EXPECT_EQ(clicked.Count(), 1u);
  EXPECT_EQ(os->OpenedUrls, std::vector<std::string>{"market://details?id=com.example.promo"});

  card->Hide();
  EXPECT_FALSE(main->ActiveSelf());
}

}  // namespace
}  // namespace crease
