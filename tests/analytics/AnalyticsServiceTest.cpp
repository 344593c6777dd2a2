// The analytics facade: what each operation sends to the engine, Facebook
// and Tenjin; Facebook's readiness (the first event is lost for Facebook
// only); the log lines; the kinds of the parameters.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsTestSupport.h"
#include "platform/Log.h"

using analytics_test::AnalyticsFixture;
using platform::LogCapture;
using platform::LogLevel;
using platform::ServiceCalls;
using RorOdoz::AnalyticsService;
using RorOdoz::EventData;

namespace {
// A std::string rather than a literal, so that it can be joined to the message texts with +.
const std::string kTag = "-[RORODOZ] Analytics: ";
using AnalyticsServiceTest = AnalyticsFixture;
}  // namespace

// Walks through Facebook's start in order: not started, starting, completed, ready. Each stage
// clears the call record, so the lists show just what that stage added.
TEST_F(AnalyticsServiceTest, TheFirstEventBeforeFacebookIsReadyIsLostForFacebookOnly) {
  LogCapture logs;
  // With Facebook not started, this call starts it and gives up its own Facebook event; engine and
  // Tenjin still receive app_start.
  AnalyticsService::AppStart();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"engine:app_start", "facebook:init", "tenjin:app_start"}));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kTag + "Facebook Don't initialized. Initializing Facebook Analytics NOW"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kTag + "Dont send Facebook Event: app_start. Facebook Starting..."));

  // A dictionary event in between is dropped for Facebook without its own line;
  // the SDK is not started a second time.
  ServiceCalls::Clear();
  logs.Clear();
  AnalyticsService::CustomEvent("Tutorial", {{"type", "powerup"}});
  // The missing facebook:init is part of the check: a start already in progress is not repeated.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"engine:Tutorial {\"type\":\"powerup\"}"}));
  EXPECT_FALSE(logs.Contains(LogLevel::Info, "Send to Facebook the Event"));
  EXPECT_FALSE(logs.Contains(LogLevel::Info, "Dont send Facebook Event"));

  // On completion the app activation is reported and the first-days check runs.
  ServiceCalls::Clear();
  logs.Clear();
  // Completes the start by hand, which lets the test choose the moment. The list that follows has
  // no app_start, so the event lost earlier is not kept and sent later.
  Facebook().CompleteInit();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"facebook:initComplete", "facebook:activateApp"}));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kTag + "Check for AutoData to Facebook."));

  ServiceCalls::Clear();
  AnalyticsService::CustomEvent("Tutorial", {{"type", "powerup"}});
  // The same event as during the start now reaches both services, which shows that readiness alone
  // made the difference.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"engine:Tutorial {\"type\":\"powerup\"}",
                                               "facebook:Tutorial {\"type\":\"powerup\"}"}));
}

TEST_F(AnalyticsServiceTest, InitializeVariants) {
  // Starts Facebook with a completion that leaves out the first-days check; the log capture begins
  // afterwards so that it sees the completion alone.
  AnalyticsService::InitializeWithOutSendData();
  LogCapture logs;
  Facebook().CompleteInit();
  EXPECT_FALSE(logs.Contains(LogLevel::Info, "Check for AutoData"));  // no first-days check
  ServiceCalls::Clear();
  AnalyticsService::Initialize();  // ready: activation at once
  // Facebook is already ready, so there is no second init and no waiting: the activation is
  // recorded within the call itself.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"facebook:activateApp"}));
}

TEST_F(AnalyticsServiceTest, EveryOperationFansOutAsSpecified) {
  // The operation is stored as a callable so that methods with different arguments fit in one
  // table; calls lists what it must record, in order.
  struct Case {
    const char* name;
    std::function<void()> op;
    std::vector<std::string> calls;
  };
  // The services differ in event names and in value types. For Sound(true) the engine gets the
  // boolean true, Facebook the text "True" and Tenjin the text "1"; StageComplete(12) sends the
  // number 12 to the engine but the text "12" to Facebook. CustomEvent, ScreenShow and GameOver
  // with data do not go to Tenjin. Only the engine's copy of the GameOver data gains a level_name.
  const Case cases[] = {
      {"AppStart", [] { AnalyticsService::AppStart(); }, {"engine:app_start", "facebook:app_start", "tenjin:app_start"}},
      {"AppFinish", [] { AnalyticsService::AppFinish(); },
       {"engine:app_finish", "facebook:app_finish", "facebook:app_finish", "tenjin:app_finish"}},
      {"GameStart", [] { AnalyticsService::GameStart(); },
       {"engine:game_start", "facebook:game_start", "tenjin:game_start"}},
      {"GameOver", [] { AnalyticsService::GameOver(); }, {"engine:game_over", "facebook:Game Over", "tenjin:Game Over"}},
      {"GameOver(data)", [] { AnalyticsService::GameOver(EventData{{"stage", 3}, {"wave", 2}}); },
       {R"(engine:game_over {"level_name":"Game Over","stage":3,"wave":2})", R"(facebook:Game Over {"stage":3,"wave":2})"}},
      {"CustomEvent", [] { AnalyticsService::CustomEvent("Power Up", {{"power", 1.5f}}); },
       {R"(engine:Power Up {"power":1.5})", R"(facebook:Power Up {"power":1.5})"}},
      {"ScreenShow", [] { AnalyticsService::ScreenShow("Home"); },
       {R"(engine:screen_visit {"screen_name":"Home"})", R"(facebook:screen_show {"screen_name":"Home"})"}},
      {"Sound", [] { AnalyticsService::Sound(true); },
       {R"(engine:Sound On {"on":true})", R"(facebook:Sound On {"on":"True"})", R"(tenjin:Sound On {"value":"1"})"}},
      {"Vibration", [] { AnalyticsService::Vibration(false); },
       {R"(engine:Vibration On {"on":false})", R"(facebook:Vibration On {"on":"False"})",
        R"(tenjin:Vibration On {"value":"0"})"}},
      {"AdOffer", [] { AnalyticsService::AdOffer(true); },
       {R"(engine:ad_offer {"rewarded":true})", R"(facebook:ad_offer {"ad_is_rewarded":"True"})", "tenjin:ad_offer"}},
      {"AdStartShow", [] { AnalyticsService::AdStartShow(false); },
       {R"(engine:ad_start {"rewarded":false})", R"(facebook:ad_show {"ad_is_rewarded":"False"})", "tenjin:ad_show"}},
      {"AdFinishShow", [] { AnalyticsService::AdFinishShow(true); },
       {R"(engine:ad_complete {"rewarded":true})", R"(facebook:ad_finish {"ad_is_rewarded":"True"})",
        "tenjin:ad_finish"}},
      {"AdSkiped", [] { AnalyticsService::AdSkiped(true); },
       {R"(engine:ad_skip {"rewarded":true})", R"(facebook:ad_skiped {"ad_is_rewarded":"True"})", "tenjin:ad_skiped"}},
      {"AdCompleteAdAction", [] { AnalyticsService::AdCompleteAdAction(true); },
       {R"(engine:post_ad_action {"rewarded":true})", R"(facebook:ad_completed_action {"ad_is_rewarded":"True"})",
        "tenjin:ad_completed_action"}},
      {"StageComplete", [] { AnalyticsService::StageComplete(12); },
       {R"(engine:level_complete {"level_index":12})", R"(facebook:Stage Clear {"stage":"12"})", "tenjin:Stage Clear"}},
      {"LevelStart", [] { AnalyticsService::LevelStart("L1"); },
       {R"(engine:level_start {"level_name":"L1"})", R"(facebook:level_start {"level_name":"L1"})", "tenjin:level_start"}},
      {"LevelUp", [] { AnalyticsService::LevelUp("L2"); },
       {R"(engine:level_up {"level_name":"L2"})", R"(facebook:level_up {"level_name":"L2"})", "tenjin:level_up"}},
      {"SendToTenjin", [] { AnalyticsService::SendToTenjin("custom"); }, {"tenjin:custom"}},
      {"SendToTenjin(value)", [] { AnalyticsService::SendToTenjin("custom", 42); }, {R"(tenjin:custom {"value":"42"})"}},
  };
  // Facebook must be ready before the table runs; otherwise the first case would start it and lose
  // its Facebook event.
  ReadyFacebook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServiceCalls::Clear();
    c.op();
    // Compares the complete list, so a missing, additional or reordered call fails the case.
    EXPECT_EQ(Calls(), c.calls);
  }
}

TEST_F(AnalyticsServiceTest, ParameterKindsArePreserved) {
  ReadyFacebook();
  // The int64_t is deliberate: it must be recorded as "long" while the plain literals beside it
  // stay "int".
  AnalyticsService::CustomEvent("Stage Clear",
                                {{"stage", 3}, {"daysSinceInstall", 0}, {"loginBonusDay", int64_t{2}}});
  AnalyticsService::CustomEvent("Power Up", {{"power", 2.0f}, {"percent", 0.1f}});
  AnalyticsService::CustomEvent("Movie Reward Play_stageClear", {{"isBonusStage", true}, {"stage", 5}});
  AnalyticsService::CustomEvent("Ball Skin Select", {{"skinId", "Player/BallPlayerMetal01"}});
  nlohmann::json all = ServiceCalls::ToJson();
  // Four events for two services give eight records, with the engine at even and Facebook at odd
  // indexes. The check is fatal because the lines below index into the array.
  ASSERT_EQ(all.size(), 8u);  // engine and Facebook each
  EXPECT_EQ(all[1]["service"], "facebook");
  EXPECT_EQ(all[1]["types"], (nlohmann::json{{"stage", "int"}, {"daysSinceInstall", "int"}, {"loginBonusDay", "long"}}));
  EXPECT_EQ(all[2]["types"]["power"], "float");
  // A whole-valued 2.0f must not turn into the integer 2 on its way into the record.
  EXPECT_TRUE(all[2]["params"]["power"].is_number_float());
  // The text also checks precision: 0.1f widened directly to double would print as
  // 0.10000000149011612, not 0.1. The keys come out sorted, so percent precedes power.
  EXPECT_EQ(all[2]["params"].dump(), R"({"percent":0.1,"power":2.0})");
  EXPECT_EQ(all[4]["types"], (nlohmann::json{{"isBonusStage", "bool"}, {"stage", "int"}}));
  EXPECT_EQ(all[6]["types"]["skinId"], "string");
  EXPECT_EQ(all[0]["kind"], "custom");
}

TEST_F(AnalyticsServiceTest, LogLines) {
  // Done before the capture begins, so that the lines of Facebook's start are not part of the
  // expected list.
  ReadyFacebook();
  LogCapture logs;
  // A dictionary event logs its values for the engine and again for Facebook, then a FINISH line.
  // The events without a dictionary below have no FINISH, but they do go on to Tenjin.
  AnalyticsService::CustomEvent("Game Over", {{"stage", 3}, {"wave", 1}});
  AnalyticsService::Sound(false);
  AnalyticsService::StageComplete(4);
  AnalyticsService::LevelFail("L3");
  // The texts of all captured lines are compared as one list, so order and unexpected lines count
  // too. Each Tenjin send leaves two lines, one from the analytics facade and one from the static
  // sender it calls.
  std::vector<std::string> lines;
  for (const auto& l : logs.Lines()) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       kTag + "Send CustomEvent: Game Over. Value: {\"stage\":3,\"wave\":1}",
                       kTag + "Send to Facebook the Event: Game Over. Parameters: {\"stage\":3,\"wave\":1}",
                       kTag + "Send to Facebook the Event: FINISH",
                       kTag + "Sound enabled: False",
                       kTag + "Send to Facebook the Event: Sound On",
                       "-[CORE] Analytics - TENJIN: Send CustomEvent: Sound On. Value: 0",
                       "-[CORE] Tenjin (Static): Send Event: Sound On. Value: 0",
                       kTag + "Stage Complete. Stage: 4",
                       kTag + "Send to Facebook the Event: Stage Clear",
                       "-[CORE] Analytics - TENJIN: Send CustomEvent: Stage Clear",
                       "-[CORE] Tenjin (Static): Send Event: Stage Clear",
                       kTag + "Level Fail. Level Name: L3",
                       kTag + "Send to Facebook the Event: level_fail",
                       "-[CORE] Analytics - TENJIN: Send CustomEvent: level_fail",
                       "-[CORE] Tenjin (Static): Send Event: level_fail",
                   }));
}

TEST(AnalyticsBuckets, AdCountsAndStages) {
  // One number is put through all three conversions, since their limits differ: 10 is "6-10" as an
  // interstitial count and as a stage, but "10+" as a reward count.
  struct Case {
    int n;
    const char* interstitials;
    const char* rewards;
    const char* stage;
  };
  // The values sit on both sides of the limits, such as 5 and 6, 15 and 16, or 20 and 21. Below
  // zero the functions part ways: -1 gives "0" for both counts but "21+" for a stage.
  const Case cases[] = {
      {-1, "0", "0", "21+"},  {0, "0", "0", "0-5"},       {1, "1-5", "1-3", "0-5"},     {3, "1-5", "1-3", "0-5"},
      {4, "1-5", "4-6", "0-5"}, {5, "1-5", "4-6", "0-5"}, {6, "6-10", "4-6", "6-10"},  {7, "6-10", "7-9", "6-10"},
      {9, "6-10", "7-9", "6-10"}, {10, "6-10", "10+", "6-10"}, {11, "11-15", "10+", "11-15"},
      {15, "11-15", "10+", "11-15"}, {16, "16+", "10+", "16-20"}, {20, "16+", "10+", "16-20"},
      {21, "16+", "10+", "21+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(AnalyticsService::ConvertInterstitialsCount(c.n), c.interstitials);
    EXPECT_EQ(AnalyticsService::ConvertRewardCount(c.n), c.rewards);
    EXPECT_EQ(AnalyticsService::ConvertStage(c.n), c.stage);
  }
}
