// The welcome (offline) reward: its bounds, the in-play marker, the event and
// a clock set backwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "progression/WelcomeReward.h"

using namespace Torvelle;
using platform::LogLevel;
using RorOdoz::Settings;

namespace {

constexpr int64_t kNow = ProgressionTest::kNoonUtc;

class Welcome : public ProgressionTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    reward.analyticsEvent = [this](const std::string& name, const nlohmann::json& p) {
      events.push_back(name + " " + p.dump());
    };
  }
  // The player left `away` seconds ago.
  void Away(int64_t away) {
    Settings::Save("SettingsLastPlayTime", kNow - away);
    reward.Initialize();
  }
  WelcomeReward reward;
  std::vector<std::string> events;
};

TEST_F(Welcome, FirstRunStoresNowAndOffersNothing) {
  platform::LogCapture log;
  reward.Initialize();
  EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 0), kNow);
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Welcome Reward: Last Play Time3/5/2024 12:00:00 PM +00:00"));
  EXPECT_FALSE(reward.IsRewardTime());
  EXPECT_EQ(reward.GetReward(100), 0);
}

TEST_F(Welcome, RewardBounds) {
  struct Case {
    int64_t away;
    float percent;
    int reward;
  };
  const std::vector<Case> cases = {
      {0, 100, 0},          {900, 100, 0},          {901, 100, 50},
      {959, 100, 50},       {960, 100, 51},         {1800, 100, 65},
      {964 * 60, 100, 999}, {965 * 60, 100, 1000},  {20 * 3600, 100, 1000},
      {901, 150, 75},       {20 * 3600, 150, 1500}, {901, 110, 55},
      {-3600, 100, 0},  // a last play time in the future: the clock was set back
  };
  for (const Case& c : cases) {
    Away(c.away);
    EXPECT_EQ(reward.GetReward(c.percent), c.reward) << c.away << " s at " << c.percent << " %";
    EXPECT_EQ(reward.IsRewardTime(), c.away > 900) << c.away;
  }
}

TEST_F(Welcome, TakingTheRewardWritesTheInPlayMarkerAndReports) {
  Away(20 * 3600);
  EXPECT_EQ(reward.GetElapsedHours(), 20);
  EXPECT_EQ(reward.GetRewardAndProcess(100), 1000);
  EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 0), 2 * kNow);
  EXPECT_EQ(events, (std::vector<std::string>{"Offline Earnings {\"hours\":19}"}));
  EXPECT_FALSE(reward.IsRewardTime());
  EXPECT_EQ(reward.GetReward(100), 0);

  // Back from the background: only more than 900 s away counts.
  reward.SetLastPlayTime();
  platform::WallClock::Advance(900 * 1000);
  EXPECT_FALSE(reward.IsRewardTime());
  platform::WallClock::Advance(1000);
  EXPECT_TRUE(reward.IsRewardTime());
  EXPECT_EQ(reward.GetReward(100), 50);
}

TEST_F(Welcome, NothingDueStillWritesTheMarker) {
  Away(100);
  EXPECT_EQ(reward.GetRewardAndProcess(100), 0);
  EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 0), 2 * kNow);
  EXPECT_EQ(events, (std::vector<std::string>{"Offline Earnings {\"hours\":-1}"}));
}

TEST_F(Welcome, AClockSetBackwardsGivesNothing) {
  reward.Initialize();
  reward.SetLastPlayTime();  // the app goes to the background at noon
  for (int64_t back : {int64_t{1}, int64_t{3600}, int64_t{86400} * 30}) {
    platform::WallClock::Set((kNow - back) * 1000);
    EXPECT_FALSE(reward.IsRewardTime()) << back;
    EXPECT_EQ(reward.GetReward(100), 0) << back;
    EXPECT_LE(reward.GetElapsedHours(), 0);
  }
}

// A run that ended in play (a crash, a kill) left the in-play marker: the time
// away counts from the moment the marker was written, half its value. A real
// time ahead of now (a clock set back) is no marker and gives nothing.
TEST_F(Welcome, AMarkerLeftByARunThatEndedInPlayCountsFromItsMoment) {
  struct Case {
    const char* what;
    int64_t stored;
    bool marker;
    int reward;
  };
  const Case cases[] = {
      {"a marker of 3 hours ago", 2 * (kNow - 3 * 3600), true, 215},
      {"a marker of 20 hours ago", 2 * (kNow - 20 * 3600), true, 1000},
      {"a marker of 10 minutes ago", 2 * (kNow - 600), true, 0},
      {"a marker written after now (the clock set back since)", 2 * (kNow + 3600), true, 0},
      {"a real time an hour ahead (the clock set back)", kNow + 3600, false, 0},
      {"a real time a year ahead", kNow + 365 * 86400, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings::Save("SettingsLastPlayTime", c.stored);
    platform::LogCapture log;
    reward.Initialize();
    EXPECT_EQ(reward.GetReward(100), c.reward);
    EXPECT_EQ(reward.IsRewardTime(), c.reward > 0);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "the last run ended in play"), c.marker);
    // Nothing is written until the reward is taken or the marker renewed.
    EXPECT_EQ(Settings::LoadLong("SettingsLastPlayTime", 0), c.stored);
  }
}

TEST_F(Welcome, EventHoursAndDebugFlag) {
  const std::vector<std::pair<int64_t, int>> hours = {{900, 0}, {4499, 0}, {4500, 1}, {900 + 7200, 2}};
  for (const auto& [elapsed, h] : hours) {
    events.clear();
    reward.SendRewardGetEvent(elapsed);
    EXPECT_EQ(events, (std::vector<std::string>{"Offline Earnings {\"hours\":" + std::to_string(h) + "}"})) << elapsed;
  }
  reward.Initialize();
  reward.flagShowOneTime = true;
  EXPECT_TRUE(reward.IsRewardTime());
  reward.ClearAllDebugFlags();
  EXPECT_FALSE(reward.IsRewardTime());
}

}  // namespace
