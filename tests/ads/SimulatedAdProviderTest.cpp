// The desktop ad network: loading after a delay, the overlay's countdown and
// close button, the end events in either order, one per frame, failures, and
// the rewarded-video service on top of it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/IronSourceService.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ServiceCalls.h"
#include "platform/ads/SimulatedAdProvider.h"

using platform::ServiceCalls;
using platform::SimulatedAdProvider;

namespace {

// One step of simulated time; the loops below write 60 of them to a second, so 8 * 60 iterations
// stand for eight seconds.
constexpr float kFrame = 1.0f / 60.0f;

// Names of the events the network delivered, in order.
std::vector<std::string> Delivered() {
  std::vector<std::string> out;
  for (const auto& c : ServiceCalls::Of("ironsource")) {
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; other
    // calls recorded for the same service are skipped.
    if (c.name.rfind("onRewardedVideo", 0) == 0) out.push_back(c.name);
  }
  return out;
}

// Turns each callback into a short word so that a test can compare whole sequences. The lambdas
// capture this, so a listener must stay alive and at the same address for as long as a provider
// may call them.
struct Listener {
  std::vector<std::string> seen;
  platform::RewardedVideoEvents Events() {
    platform::RewardedVideoEvents e;
    e.opened = [this] { seen.push_back("opened"); };
    e.closed = [this] { seen.push_back("closed"); };
    e.availabilityChanged = [this](bool a) { seen.push_back(a ? "available" : "unavailable"); };
    e.started = [this] { seen.push_back("started"); };
    e.ended = [this] { seen.push_back("ended"); };
    e.rewarded = [this](const platform::AdPlacement&) { seen.push_back("rewarded"); };
    e.showFailed = [this](const platform::AdError& err) { seen.push_back("failed:" + std::to_string(err.code)); };
    return e;
  }
};

// Adding 0.5 before the cast rounds to the nearest whole frame: 1.9 seconds becomes 114 updates
// even if the division lands slightly below 114, where plain truncation would lose one.
void Advance(SimulatedAdProvider& p, float seconds) {
  for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) p.Update(kFrame);
}

// Short times that the tests' numbers depend on: a video is ready 2 seconds after Init, can be
// closed 1 second into the show and earns its reward at 4 seconds. Changing one means
// recalculating the Advance calls.
SimulatedAdProvider::Config Quick() {
  SimulatedAdProvider::Config c;
  c.loadDelay = 2;
  c.duration = 4;
  c.closeDelay = 1;
  return c;
}

class SimulatedAdProviderTest : public testing::Test {
 protected:
  // The call record is static and outlives a test, so it is emptied first. The callbacks are set
  // before Init so that the listener is in place when the first load begins.
  void SetUp() override {
    ServiceCalls::Clear();
    provider.SetRewardedVideoEvents(listener.Events());
    provider.Init("key", {platform::AdUnit::RewardedVideo});
  }
  SimulatedAdProvider provider{Quick()};
  Listener listener;
};

}  // namespace

TEST_F(SimulatedAdProviderTest, AVideoLoadsAfterTheDelayAndAgainAfterEachShowing) {
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  Advance(provider, 1.9f);
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  Advance(provider, 0.2f);
  EXPECT_TRUE(provider.IsRewardedVideoAvailable());
  provider.ShowRewardedVideo();
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  Advance(provider, 5.1f);  // countdown, then the close
  EXPECT_FALSE(provider.Overlay().showing);
  // The next load does not run during the show: had it started at ShowRewardedVideo, its 2 seconds
  // would have passed long before this point at 5.1.
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  Advance(provider, 2.1f);
  EXPECT_TRUE(provider.IsRewardedVideoAvailable());
}

TEST_F(SimulatedAdProviderTest, TheOverlayCountsDownAndClosesAfterTheReward) {
  Advance(provider, 2.1f);
  provider.ShowRewardedVideo();
  Advance(provider, 1.0f);
  platform::AdOverlayState o = provider.Overlay();
  EXPECT_TRUE(o.showing);
  EXPECT_TRUE(o.closeAvailable);
  EXPECT_FALSE(o.rewardEarned);
  // One of the four seconds has passed; the tolerance of 0.05 covers three frames of rounding.
  EXPECT_NEAR(o.secondsLeft, 3.0f, 0.05f);
  Advance(provider, 3.1f);
  EXPECT_TRUE(provider.Overlay().rewardEarned);
  // The comparison is exact because at 4.1 seconds the countdown must stop at zero and not run on
  // to -0.1.
  EXPECT_EQ(provider.Overlay().secondsLeft, 0.0f);
  Advance(provider, 1.0f);
  EXPECT_FALSE(provider.Overlay().showing);
  // Events are delivered one per frame, so after the overlay has gone another 12 frames let the
  // queued ones reach the listener.
  Advance(provider, 0.2f);
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"available", "unavailable", "opened", "started", "ended",
                                                     "rewarded", "closed"}));
  // The same events, recorded as the network delivered them.
  EXPECT_EQ(Delivered(), (std::vector<std::string>{
                             "onRewardedVideoAvailabilityChanged", "onRewardedVideoAvailabilityChanged",
                             "onRewardedVideoAdOpened", "onRewardedVideoAdStarted", "onRewardedVideoAdEnded",
                             "onRewardedVideoAdRewarded", "onRewardedVideoAdClosed"}));
}

TEST_F(SimulatedAdProviderTest, EndEventsComeInTheConfiguredOrderOnePerFrame) {
  // The settings are JSON text, which also serves as the trace label; endEvents holds the expected
  // closing events in order.
  struct Case {
    const char* settings;
    std::vector<std::string> endEvents;
  };
  const Case cases[] = {
      {R"({"result":"complete","order":"rewardFirst"})", {"ended", "rewarded", "closed"}},
      {R"({"result":"complete","order":"closeFirst"})", {"ended", "closed", "rewarded"}},
      {R"({"result":"closeEarly"})", {"closed"}},
      {R"({"result":"fail","errorCode":1022})", {"failed:1022"}},
  };
  Advance(provider, 2.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    provider.Apply(nlohmann::json::parse(c.settings));
    Advance(provider, 3.0f);  // reloaded
    // A fatal check, because showing without a loaded video would report failure 509 and hide what
    // the case is about.
    ASSERT_TRUE(provider.IsRewardedVideoAvailable());
    // Drops the events of loading and of the previous case, so the list starts with this show.
    listener.seen.clear();
    provider.ShowRewardedVideo();
    // Eight seconds cover the 4-second countdown, the close and the late events of either order.
    for (int i = 0; i < 8 * 60; ++i) {
      int before = static_cast<int>(listener.seen.size());
      provider.Update(kFrame);
      EXPECT_LE(static_cast<int>(listener.seen.size()) - before, 1);  // at most one event per frame
    }
    std::vector<std::string> ends;
    for (const std::string& e : listener.seen) {
      // Keeps only the events that end a show; opened, started and availability changes are left
      // out of the comparison.
      if (e == "ended" || e == "rewarded" || e == "closed" || e.rfind("failed", 0) == 0) ends.push_back(e);
    }
    EXPECT_EQ(ends, c.endEvents);
  }
}

TEST_F(SimulatedAdProviderTest, PressingCloseBeforeTheRewardLosesIt) {
  Advance(provider, 2.1f);
  provider.ShowRewardedVideo();
  Advance(provider, 1.0f);
  provider.PressOverlayClose();
  EXPECT_FALSE(provider.Overlay().showing);
  // Runs to 6 seconds after the show began, past the 4-second mark where the reward would have
  // come. Single events are counted because availability changes may also be in the list.
  Advance(provider, 5.0f);
  EXPECT_EQ(std::count(listener.seen.begin(), listener.seen.end(), "rewarded"), 0);
  EXPECT_EQ(std::count(listener.seen.begin(), listener.seen.end(), "closed"), 1);
}

TEST_F(SimulatedAdProviderTest, ShowingWithNothingLoadedFails) {
  provider.ShowRewardedVideo();
  // Delivers the waiting failure without advancing time; ShowCount stays at 0 because a refused
  // request is not a showing.
  provider.Flush();
  EXPECT_EQ(listener.seen, (std::vector<std::string>{"failed:509"}));
  EXPECT_EQ(provider.ShowCount(), 0);
}

TEST_F(SimulatedAdProviderTest, NoFillMakesVideosUnavailableUntilItReturns) {
  Advance(provider, 2.1f);
  provider.Apply({{"available", false}});
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  // Five times the load delay, so a load that finished despite the setting would be noticed.
  Advance(provider, 10.0f);
  EXPECT_FALSE(provider.IsRewardedVideoAvailable());
  provider.Apply({{"available", true}});
  // True again with no update in between, so restoring fill does not cost a new load delay.
  EXPECT_TRUE(provider.IsRewardedVideoAvailable());
}

TEST_F(SimulatedAdProviderTest, BadSettingsAreRefusedAndChangeNothing) {
  const char* bad[] = {R"({"result":"maybe"})", R"({"order":1})", R"({"loadDelay":-1})", R"({"available":"yes"})",
                       R"({"colour":"red"})", R"({"duration":3,"errorCode":1.5})"};
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    // A malformed literal would not pass by accident: the JSON parser throws its own exception
    // type, not std::invalid_argument.
    EXPECT_THROW(provider.Apply(nlohmann::json::parse(b)), std::invalid_argument);
  }
  // The last bad case pairs a valid duration of 3 with a fractional error code. A duration still
  // at 4 shows that nothing is taken from an object that is refused as a whole.
  EXPECT_EQ(provider.GetConfig().duration, 4.0f);
  EXPECT_EQ(provider.GetConfig().result, SimulatedAdProvider::Result::Complete);
}

TEST(SimulatedAdProviderConfig, ShippedConfigurationLoads) {
  SimulatedAdProvider::Config c = SimulatedAdProvider::LoadConfig("Config/Ads");
  EXPECT_TRUE(c.available);
  EXPECT_GT(c.loadDelay, 0.0f);
  EXPECT_GT(c.duration, 0.0f);
  // A missing resource gives the defaults.
  SimulatedAdProvider::Config d = SimulatedAdProvider::LoadConfig("Config/NoSuchAds");
  EXPECT_EQ(d.duration, SimulatedAdProvider::Config{}.duration);
}

// The whole road: the service in a scene over the simulated network, pumped
// by the main loop.
TEST(SimulatedAdsWithService, EveryResultAndOrderEndsInTheRightHandler) {
  struct Case {
    const char* settings;
    int completions;
    int failures;
  };
  const Case cases[] = {
      {R"({"result":"complete","order":"rewardFirst"})", 1, 0},
      {R"({"result":"complete","order":"closeFirst"})", 1, 0},
      {R"({"result":"closeEarly","order":"closeFirst"})", 0, 0},
      {R"({"result":"fail"})", 0, 1},
  };
  // Declared outside the engine's block so that it outlives the service that talks to it.
  SimulatedAdProvider provider(Quick());
  platform::Ads::SetMediation(&provider);
  {
    platform::Engine engine;
    auto* service = platform::GameObject::Create("IronSourceService")->AddComponent<RorOdoz::IronSourceService>();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.settings);
      provider.Apply(nlohmann::json::parse(c.settings));
      for (int i = 0; i < 3 * 60; ++i) engine.Frame(kFrame);
      ASSERT_TRUE(service->IsRewardVideoAvailable());
      int completions = 0, failures = 0;
      // Both handlers write to locals of this iteration, so the show has to finish within the
      // eight seconds pumped below. An early close calls neither handler.
      service->ShowRewardVideo([&](const platform::AdError&) { ++failures; },
                               [&](const platform::AdPlacement& p) {
                                 ++completions;
                                 EXPECT_EQ(p.placementName, "DefaultRewardedVideo");
                               });
      for (int i = 0; i < 8 * 60; ++i) engine.Frame(kFrame);
      EXPECT_EQ(completions, c.completions);
      EXPECT_EQ(failures, c.failures);
    }
  }
  // Mediation holds a pointer to the local provider; it is cleared after the engine is gone and
  // before the provider is destroyed.
  platform::Ads::SetMediation(nullptr);
}
