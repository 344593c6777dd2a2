// The rewarded video's window over the simulated ad network: hidden until a
// video plays, the countdown going down, the close button, a tap on it
// through the automation tap resolver, and a missing window template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdOverlayView.h"
#include "game/GameComponents.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "platform/Transform.h"
#include "platform/ads/SimulatedAdProvider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using platform::GameObject;
using platform::SimulatedAdProvider;
using RorOdoz::AdOverlayView;

namespace {

// One step of a 60-per-second clock, so frame counts below read as time: Frames(60) is one second.
constexpr double kFrame = 1.0 / 60;
// The tap resolver takes the path from the top object down, while Part takes paths below the
// window's root.
constexpr const char* kClosePath = "AdOverlay/OverlayCanvas/Video/ButtonClose";

// Times in seconds, short enough to step through: loaded after 0.5, reward at 3, closed by itself
// 1 later.
SimulatedAdProvider::Config Quick() {
  SimulatedAdProvider::Config c;
  c.loadDelay = 0.5f;
  c.duration = 3;
  c.closeDelay = 1;
  return c;
}

class AdOverlayViewTest : public testing::Test {
 protected:
  // Input and recorded calls are global and outlive a test. Without the clearing, a closed event
  // from an earlier test would already satisfy Closed().
  void SetUp() override {
    platform::Device::SetScreenSize(540, 960);
    platform::Input::Reset();
    platform::ui::UiInput::Reset();
    platform::ServiceCalls::Clear();
    Torvelle::RegisterGameComponents();
    platform::Ads::SetMediation(&provider);
    provider.Init("key", {platform::AdUnit::RewardedVideo});
    // Another interface canvas that the window must cover.
    GameObject* ui = GameObject::Create("CanvasUI");
    ui->AddComponent<platform::ui::RectTransform>();
    ui->AddComponent<platform::ui::Canvas>();
    view = GameObject::Create("AdOverlay")->AddComponent<AdOverlayView>();
    // 40 frames are about 0.67 s, past the 0.5 s load delay.
    Frames(40);  // the video loads
    ASSERT_TRUE(provider.IsRewardedVideoAvailable());
  }
  // The provider belongs to the fixture, so the global pointer to it is dropped before the fixture
  // is destroyed.
  void TearDown() override {
    engine.Shutdown();
    platform::Ads::SetMediation(nullptr);
    platform::Input::Reset();
    platform::ui::UiInput::Reset();
  }
  // Input ends its frame after the engine has run, so a press made before the call is still there
  // for the first frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Frame(kFrame);
      platform::Input::EndFrame();
    }
  }
  // Gives null for a path that does not exist; the callers below use the result unchecked, so
  // their paths must match the template.
  GameObject* Part(const char* path) const {
    platform::Transform* t = view->Root()->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  std::string Countdown() const { return Part("Video/Countdown")->GetComponent<platform::ui::Text>()->GetText(); }
  // Asks the recorded calls and not the window, so it also works when no window could be built.
  bool Closed() const {
    for (const auto& c : platform::ServiceCalls::Of("ironsource")) {
      if (c.name == "onRewardedVideoAdClosed") return true;
    }
    return false;
  }

  // Declared before the engine and so destroyed after it.
  SimulatedAdProvider provider{Quick()};
  platform::Engine engine;
  AdOverlayView* view = nullptr;
};

}  // namespace

TEST(AdOverlayCountdown, WholeSecondsRoundedUp) {
  // Any started second counts in full: 4.01 gives "5" but 4 gives "4". Time past the end stays at
  // "0" and never turns negative.
  const std::pair<float, const char*> cases[] = {{5.f, "5"}, {4.01f, "5"}, {4.f, "4"}, {0.3f, "1"}, {0.f, "0"},
                                                 {-1.f, "0"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(AdOverlayView::CountdownText(seconds), text) << seconds;
}

TEST_F(AdOverlayViewTest, ShownOnlyWhileAVideoPlaysCountingDownAboveEveryCanvas) {
  ASSERT_NE(view->Root(), nullptr);
  EXPECT_FALSE(view->Root()->ActiveSelf());

  provider.ShowRewardedVideo();
  Frames(1);
  ASSERT_TRUE(view->Root()->ActiveSelf());
  EXPECT_EQ(platform::ui::Canvas::Active().back()->gameObject(), view->Root());
  EXPECT_EQ(Countdown(), "3");
  EXPECT_TRUE(Part("Video/ButtonClose")->ActiveSelf());
  EXPECT_FALSE(Part("Video/RewardEarned")->ActiveSelf());

  // The countdown, one distinct text per second, until the reward.
  std::vector<std::string> seen{Countdown()};
  // The limit of 240 frames is four seconds for a three-second video, so a reward that never comes
  // ends the loop and fails the checks below instead of hanging.
  for (int i = 0; i < 4 * 60 && !provider.Overlay().rewardEarned; ++i) {
    Frames(1);
    if (Countdown() != seen.back()) seen.push_back(Countdown());
  }
  // The loop stops as soon as the provider reports the reward; one more frame lets the window show
  // it. The text stays readable after its object is hidden, which is how the final "0" is
  // collected.
  Frames(1);
  if (Countdown() != seen.back()) seen.push_back(Countdown());
  EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "0"}));
  EXPECT_TRUE(view->Root()->ActiveSelf());
  EXPECT_TRUE(Part("Video/RewardEarned")->ActiveSelf());
  EXPECT_FALSE(Part("Video/Countdown")->ActiveSelf());

  // The simulated player closes it a second after the reward.
  Frames(75);
  // 75 frames are 1.25 s, past the close delay of 1 s.
  EXPECT_FALSE(provider.Overlay().showing);
  EXPECT_FALSE(view->Root()->ActiveSelf());

  // The next video starts the window afresh.
  Frames(60);
  // The second just run also covers the 0.5 s load of the next video.
  ASSERT_TRUE(provider.IsRewardedVideoAvailable());
  provider.ShowRewardedVideo();
  Frames(1);
  EXPECT_TRUE(view->Root()->ActiveSelf());
  EXPECT_EQ(Countdown(), "3");
  EXPECT_TRUE(Part("Video/Countdown")->ActiveSelf());
  EXPECT_FALSE(Part("Video/RewardEarned")->ActiveSelf());
}

TEST_F(AdOverlayViewTest, ATapOnTheCloseButtonClosesTheVideo) {
  provider.ShowRewardedVideo();
  // Half a second in, well before the reward at three seconds, so the close below comes without
  // one.
  Frames(30);
  ASSERT_TRUE(view->Root()->ActiveSelf());

  // A tap on the backdrop does nothing.
  platform::Input::MousePress(20, 20);
  // Press and release fall in separate frames, so the interface gets to see both the down and the
  // up.
  Frames(1);
  platform::Input::MouseRelease(20, 20);
  Frames(1);
  EXPECT_TRUE(provider.Overlay().showing);

  platform::TapTarget target = platform::ui::ResolveTap(kClosePath);
  ASSERT_TRUE(target.ok) << target.error;
  platform::Input::MousePress(target.x, target.y);
  Frames(1);
  platform::Input::MouseRelease(target.x, target.y);
  Frames(1);
  EXPECT_FALSE(provider.Overlay().showing);
  // The provider stops showing in the release frame itself; the window gets a few more frames to
  // follow.
  Frames(3);
  EXPECT_FALSE(view->Root()->ActiveSelf());
  EXPECT_TRUE(Closed());
  EXPECT_FALSE(provider.Overlay().rewardEarned);
}

TEST_F(AdOverlayViewTest, AMissingTemplateIsLoggedAndVideosStillPlay) {
  platform::LogCapture log;
  GameObject* holder = GameObject::Create("AdOverlay2");
  // The object is inactive while the component is added, so the key can be changed before
  // activation makes the component load its template.
  holder->SetActive(false);
  auto* broken = holder->AddComponent<AdOverlayView>();
  broken->templateKey = "Prefabs/UI/NoSuchWindow";
  holder->SetActive(true);
  EXPECT_EQ(broken->Root(), nullptr);
  bool logged = false;
  for (const auto& l : log.Lines()) {
    logged = logged || (l.level == platform::LogLevel::Error && l.text.find("Prefabs/UI/NoSuchWindow") != std::string::npos);
  }
  EXPECT_TRUE(logged);

  // Five seconds cover the three of the video and the one before it closes.
  provider.ShowRewardedVideo();
  Frames(5 * 60);
  EXPECT_TRUE(Closed());
}

TEST_F(AdOverlayViewTest, HiddenWithNoAdNetwork) {
  provider.ShowRewardedVideo();
  Frames(1);
  ASSERT_TRUE(view->Root()->ActiveSelf());
  // The network goes away in the middle of a video, so the window must notice on its next frame
  // without any closed event.
  platform::Ads::SetMediation(nullptr);
  Frames(1);
  EXPECT_FALSE(view->Root()->ActiveSelf());
}
