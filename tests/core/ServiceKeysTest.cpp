// The keys of the outside services are configuration: read from
// Config/ServiceKeys, handed to the SDKs, and never logged or recorded.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "ads/IronSourceService.h"
#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsTestSupport.h"
#include "analytics/TenjinService.h"
#include "core/ServiceKeys.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ads/SimulatedAdProvider.h"

using analytics_test::AnalyticsFixture;
using platform::LogCapture;
using platform::ServiceCalls;
using RorOdoz::AnalyticsService;
using RorOdoz::ServiceKeys;

namespace {
using ServiceKeysTest = AnalyticsFixture;
}

// Checks the form of the key, 32 characters from A-Z and 0-9, so no key text needs to stand in the
// test. An unknown name yields an empty string and an error that names it.
TEST_F(ServiceKeysTest, KeysComeFromTheConfiguration) {
  std::string tenjin = ServiceKeys::Get("TENJIN_API");
  EXPECT_EQ(tenjin.size(), 32u);
  for (char c : tenjin) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << c;
  EXPECT_FALSE(ServiceKeys::Get("ironSourceAppIdAndroid").empty());
  LogCapture logs;
  EXPECT_EQ(ServiceKeys::Get("NoSuchKey"), "");
  EXPECT_TRUE(logs.Contains(platform::LogLevel::Error, "NoSuchKey"));
}

// Runs ads and analytics through a short session, then searches the recorded calls, the call file
// and the log for each key.
TEST_F(ServiceKeysTest, NoKeyTextInLogsRecordsOrTheCallFile) {
  const std::string keys[] = {ServiceKeys::Get("TENJIN_API"), ServiceKeys::Get("ironSourceAppIdAndroid"),
                              ServiceKeys::Get("ironSourceAppIdIOS")};
  std::filesystem::path file = platform::DataFolder::File("keys-test-calls.jsonl");
  std::filesystem::remove(file);
  ServiceCalls::SetFile(file);
  LogCapture logs;
  {
    // The ad loads without delay and lasts 0.1 seconds, well within the 60 frames, or one second,
    // run after it is shown.
    platform::SimulatedAdProvider::Config config;
    config.loadDelay = 0;
    config.duration = 0.1f;
    config.closeDelay = 0;
    platform::SimulatedAdProvider provider(config);
    platform::Ads::SetMediation(&provider);
    platform::Engine engine;
    auto* ads = platform::GameObject::Create("IronSourceService")->AddComponent<RorOdoz::IronSourceService>();
    platform::GameObject::Create("Tenjin")->AddComponent<RorOdoz::TenjinService>();
    engine.Frame(0.016);
    ads->TestIntegration();
    ads->ShowRewardVideo([](const platform::AdError&) {}, [](const platform::AdPlacement&) {});
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
    engine.ApplicationPause(true);
    engine.ApplicationPause(false);
    AnalyticsService::Initialize();
    AnalyticsService::AppStart();
    AnalyticsService::Sound(true);
    AnalyticsService::SendToTenjin("custom", 3);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);  // Facebook completes its start
    AnalyticsService::GameStart();
    // Clears the pointer while the provider, a local of this block, still exists.
    platform::Ads::SetMediation(nullptr);
  }
  ServiceCalls::SetFile({});
  // Guards against an empty pass: with hardly any calls recorded, finding no key would prove
  // nothing.
  ASSERT_GT(ServiceCalls::All().size(), 10u);
  std::string recorded = ServiceCalls::ToJson().dump();
  std::string written;
  ASSERT_TRUE(platform::Files::ReadAll(file, &written, nullptr));
  EXPECT_NE(written.find("\"tenjin\""), std::string::npos);
  for (const std::string& key : keys) {
    // An empty key would be found at position 0 of any text, and the searches below would fail for
    // the wrong reason.
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(recorded.find(key), std::string::npos) << key;
    EXPECT_EQ(written.find(key), std::string::npos) << key;
    for (const auto& line : logs.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
  }
}
