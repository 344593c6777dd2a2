// The rewarded-video service over a scripted ad network: starting the
// network, the two loosely ordered end events turned into one completion or
// failure, replaced handlers, stray events, the integration check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/IronSourceService.h"
#include "core/ServiceKeys.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ads/AdMediation.h"

using platform::AdError;
using platform::AdPlacement;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::IronSourceService;

namespace {

// An ad network whose events the test delivers by hand.
struct ScriptedNetwork : platform::AdMediation {
  // Calls are kept as short texts in order, with the keys apart, so that a whole sequence can be
  // compared without naming a key.
  std::vector<std::string> calls;
  std::vector<std::string> keys;
  platform::RewardedVideoEvents events;
  bool available = true;
  // Recorded differently from the overload with units, so starting every ad unit by mistake would
  // show.
  void Init(const std::string& key) override {
    keys.push_back(key);
    calls.push_back("init:all");
  }
  void Init(const std::string& key, const std::vector<platform::AdUnit>& units) override {
    keys.push_back(key);
    std::string c = "init:";
    for (auto u : units) c += platform::AdUnitName(u);
    calls.push_back(c);
  }
  bool IsRewardedVideoAvailable() override { return available; }
  // Only records the request. No event follows by itself; each test fires the ones it wants, in
  // its own order.
  void ShowRewardedVideo() override { calls.push_back("show"); }
  void OnApplicationPause(bool p) override { calls.push_back(p ? "pause:true" : "pause:false"); }
  void SetAdaptersDebug(bool on) override { calls.push_back(on ? "debug:true" : "debug:false"); }
  void ValidateIntegration() override { calls.push_back("validate"); }
  // Keeps one set of events; a later subscription replaces the earlier one.
  void SetRewardedVideoEvents(platform::RewardedVideoEvents e) override { events = std::move(e); }
};

// The two placements differ in name and amount, so a test can tell which one reached the handler.
const AdPlacement kEarly{"EarlyPlacement", "Coins", 5};
const AdPlacement kLate{"LatePlacement", "Coins", 7};
const AdError kError{520, "No Internet connection"};

class IronSourceServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::Ads::SetMediation(&network);
    service = platform::GameObject::Create("IronSourceService")->AddComponent<IronSourceService>();
    engine.Frame(0.016);  // first activation: subscribes
  }
  // The network is a member of the fixture, so the global pointer must not outlive it.
  void TearDown() override { platform::Ads::SetMediation(nullptr); }

  // A show whose handlers count what they get.
  void Show(int tag = 1) {
    // The failure handler comes first, the completion handler second. The tag is stored with each
    // result and tells which Show call's handlers ran.
    service->ShowRewardVideo([this, tag](const AdError& e) { failed.push_back({tag, e}); },
                             [this, tag](const AdPlacement& p) { completed.push_back({tag, p}); });
  }

  ScriptedNetwork network;
  platform::Engine engine;
  IronSourceService* service = nullptr;
  std::vector<std::pair<int, AdError>> failed;
  std::vector<std::pair<int, AdPlacement>> completed;
};

}  // namespace

TEST_F(IronSourceServiceTest, StartsOnlyTheRewardedVideoUnitWithTheConfiguredKey) {
  EXPECT_EQ(network.calls, (std::vector<std::string>{"init:REWARDED_VIDEO"}));
  ASSERT_EQ(network.keys.size(), 1u);
  EXPECT_EQ(network.keys[0], RorOdoz::ServiceKeys::Get("ironSourceAppIdAndroid"));
  EXPECT_FALSE(network.keys[0].empty());
  EXPECT_EQ(service->ironSourceAppId, network.keys[0]);
  // The other tests call these three directly, so the service must have filled them in on
  // activation.
  ASSERT_TRUE(network.events.closed && network.events.rewarded && network.events.showFailed);
}

// A completion needs both the rewarded and the closed event, in either order, and comes with the
// second of them. Closed alone gives neither completion nor failure, because the reward may still
// follow.
TEST_F(IronSourceServiceTest, EndEventOrdersGiveExactlyOneOutcome) {
  struct Case {
    const char* name;
    std::vector<char> events;  // r = rewarded (early, then late), c = closed, f = show failed
    int completions;
    AdPlacement placement;
    int failures;
    std::vector<std::string> logs;
  };
  const std::string t = "[RORODOZ]: Reward AD: ";
  const Case cases[] = {
      {"rewarded then closed", {'r', 'c'}, 1, kEarly, 0,
       {t + "Show", t + "Reward Event!", t + "Closed", t + "Closed > Reward Video Finished First"}},
      {"closed then rewarded", {'c', 'r'}, 1, kEarly, 0,
       {t + "Show", t + "Closed", t + "Reward Event!", t + "Closed > Reward Video Closed First"}},
      {"closed only", {'c'}, 0, {}, 0, {t + "Show", t + "Closed"}},
      {"show failed", {'f'}, 0, {}, 1, {t + "Show", t + "Error: code: 520, description: No Internet connection"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One service runs all four cases in turn, so each Show must also wipe what the last case
    // left: "closed only" ends with a closed video still waiting for its reward.
    completed.clear();
    failed.clear();
    // Created anew for each case and before Show, whose own line is the first one expected.
    LogCapture logs;
    Show();
    for (char e : c.events) {
      if (e == 'r') network.events.rewarded(kEarly);
      if (e == 'c') network.events.closed();
      if (e == 'f') network.events.showFailed(kError);
    }
    ASSERT_EQ(static_cast<int>(completed.size()), c.completions);
    // The placement is compared only when a completion is due; the other cases leave it empty.
    if (c.completions) {
      EXPECT_EQ(completed[0].second, c.placement);
    }
    ASSERT_EQ(static_cast<int>(failed.size()), c.failures);
    if (c.failures) {
      EXPECT_EQ(failed[0].second, kError);
    }
    std::vector<std::string> lines;
    for (const auto& l : logs.Lines()) lines.push_back(l.text);
    // Compares the full list, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(lines, c.logs);
  }
}

// Closed carries no placement, so the service takes it from the rewarded event: straight away when
// that comes second (7 coins here), or stored until closed when it comes first (5 coins).
TEST_F(IronSourceServiceTest, ClosedFirstCompletesWithTheRewardedEventsPlacement) {
  Show();
  network.events.closed();
  EXPECT_TRUE(completed.empty());
  network.events.rewarded(kLate);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].second, kLate);
  // The early placement of a reward-first video is the one kept for closed.
  Show();
  network.events.rewarded(kEarly);
  // Set between the reward and the closed event; it is what lets the closed event complete the
  // video.
  EXPECT_TRUE(service->rewardVideoFinished);
  network.events.closed();
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[1].second, kEarly);
  // Cleared on completion, so a further closed event cannot pay the same reward again.
  EXPECT_FALSE(service->rewardVideoFinished);
  EXPECT_TRUE(service->rewardVideoClosed);  // until the next show
}

// The service holds a single pair of handlers. The second Show overwrites the first's, which are
// then never called, so one reward and one closed give one result, tagged 2.
TEST_F(IronSourceServiceTest, ASecondVideoReplacesTheFirstsHandlers) {
  Show(1);
  Show(2);
  network.events.rewarded(kEarly);
  network.events.closed();
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0].first, 2);
  // The handlers stay in place after a completion, so a later failure still reaches the second
  // video's handler.
  network.events.showFailed(kError);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].first, 2);
  EXPECT_EQ(network.calls.back(), "show");
}

// The first reward leaves the finished flag set. If Show(2) did not clear it, the closed event
// would find it and pay for a video that earned nothing.
TEST_F(IronSourceServiceTest, ASecondShowClearsTheFirstVideosHalfFinishedState) {
  Show(1);
  network.events.rewarded(kEarly);  // the first video's reward, its closed never comes
  Show(2);
  network.events.closed();  // the second video closed early: no reward
  EXPECT_TRUE(completed.empty());
}

// No Show has run, so there are no handlers to call. Closed followed by rewarded still makes a
// full pair and takes the closed-first path up to its log line, which must not crash on the absent
// handler.
TEST_F(IronSourceServiceTest, EventsWithNoVideoRequestedAreLoggedAndIgnored) {
  LogCapture logs;
  network.events.closed();
  network.events.rewarded(kEarly);
  network.events.showFailed(kError);
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(failed.empty());
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[RORODOZ]: Reward AD: Closed > Reward Video Closed First"));
  // The line goes on with the code and description, so only its beginning is looked for.
  EXPECT_TRUE(logs.Contains(LogLevel::Info, "[RORODOZ]: Reward AD: Error: "));
}

// Show(2) runs inside the first video's closed event. The service therefore has to finish changing
// its flags before it calls the handler; resetting them afterwards would overwrite the state of
// the video just started, and a leftover reward flag would let the next closed event pay.
TEST_F(IronSourceServiceTest, AHandlerThatStartsTheNextVideoKeepsThatVideosState) {
  // The completion handler asks for another video at once (as a retry offer may).
  service->ShowRewardVideo([](const AdError&) {},
                           [this](const AdPlacement& p) {
                             completed.push_back({1, p});
                             Show(2);
                           });
  network.events.rewarded(kEarly);
  network.events.closed();
  ASSERT_EQ(completed.size(), 1u);
  // The second video has neither event yet: its closed alone must not pay.
  EXPECT_FALSE(service->rewardVideoClosed);
  // With the reward flag cleared this closed event only marks the second video as closed, and the
  // count stays at one.
  network.events.closed();
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(IronSourceServiceTest, IntegrationCheckOnlyInDevelopmentBuilds) {
  // Drops the init call recorded during SetUp, so that an empty list means the check did nothing.
  network.calls.clear();
  service->developmentBuild = false;
  LogCapture quiet;
  service->TestIntegration();
  EXPECT_TRUE(network.calls.empty());
  EXPECT_TRUE(quiet.Lines().empty());

  service->developmentBuild = true;
  LogCapture logs;
  service->TestIntegration();
  // Adapter debugging is switched on before the validation runs, and the order is part of the
  // check.
  EXPECT_EQ(network.calls, (std::vector<std::string>{"debug:true", "validate"}));
  ASSERT_EQ(logs.Lines().size(), 2u);
  EXPECT_EQ(logs.Lines()[0].text, "[RORODOZ]: ---IRONSOURCE ADAPTER DEBUG---");
  EXPECT_EQ(logs.Lines()[1].text, "[RORODOZ]: ---IRONSOURCE INTEGRATION---");
}

// The network's answer changes with no event fired, so a service that remembered the first answer
// would fail here.
TEST_F(IronSourceServiceTest, AvailabilityIsAskedAnewAndPauseIsForwarded) {
  network.available = false;
  EXPECT_FALSE(service->IsRewardVideoAvailable());
  network.available = true;
  EXPECT_TRUE(service->IsRewardVideoAvailable());
  engine.ApplicationPause(true);
  engine.ApplicationPause(false);
  // Only the last two calls are compared, since the init call from SetUp comes before them.
  EXPECT_EQ(network.calls.back(), "pause:false");
  EXPECT_EQ(network.calls[network.calls.size() - 2], "pause:true");
}

// Stands outside the fixture, whose SetUp would install a network.
TEST(IronSourceServiceNoNetwork, ShowFailsWithoutANetwork) {
  platform::Ads::SetMediation(nullptr);
  platform::Engine engine;
  auto* service = platform::GameObject::Create("Ads")->AddComponent<IronSourceService>();
  engine.Frame(0.016);
  EXPECT_FALSE(service->IsRewardVideoAvailable());
  int failures = 0;
  // The failure must arrive before ShowRewardVideo returns, as the count is read right after with
  // no frame run. Without it a caller would wait for an event that no network can send.
  service->ShowRewardVideo([&](const AdError&) { ++failures; }, [](const AdPlacement&) { FAIL(); });
  EXPECT_EQ(failures, 1);
}
