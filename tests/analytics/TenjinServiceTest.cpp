// The attribution wrapper: connecting at start and on return from the
// background, the instance and static sends with their log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticsTestSupport.h"
#include "analytics/TenjinService.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using analytics_test::AnalyticsFixture;
using platform::LogCapture;
using platform::LogLevel;
using RorOdoz::TenjinService;

namespace {

// Keeps the keys it was given, to check which instance each call used.
struct KeyedTenjin : platform::TenjinSdk {
  // Each call becomes one string, the key, a bar, then the event: "SCENEKEY|coins=250" has a
  // value, "SCENEKEY|level_up" has none.
  std::vector<std::string> calls;
  void Connect(const std::string& key) override { calls.push_back(key + "|connect"); }
  void SendEvent(const std::string& key, const std::string& name) override { calls.push_back(key + "|" + name); }
  void SendEvent(const std::string& key, const std::string& name, const std::string& value) override {
    calls.push_back(key + "|" + name + "=" + value);
  }
};

class TenjinServiceTest : public AnalyticsFixture {
 protected:
  void SetUp() override {
    AnalyticsFixture::SetUp();
    // Installed after the base set-up. The backends keep a pointer to this member, so TearDown has
    // to remove it before the fixture is destroyed.
    platform::AnalyticsBackends::SetTenjin(&sdk);
  }
  void TearDown() override {
    platform::AnalyticsBackends::SetTenjin(nullptr);
    AnalyticsFixture::TearDown();
  }
  KeyedTenjin sdk;
};

}  // namespace

TEST_F(TenjinServiceTest, ConnectsAtStartAndOnReturnFromTheBackground) {
  platform::Engine engine;
  LogCapture logs;
  auto* tenjin = platform::GameObject::Create("Tenjin")->AddComponent<TenjinService>();
  // Set after the component is added but before the first frame, which is early enough: the
  // connection is made during that frame and uses this key.
  tenjin->tenjinAppId = "SCENEKEY";
  engine.Frame(0.016);
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SCENEKEY|connect"}));
  engine.ApplicationPause(true);
  // Going to the background does not connect; the second connect comes with the return.
  EXPECT_EQ(sdk.calls.size(), 1u);
  engine.ApplicationPause(false);
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SCENEKEY|connect", "SCENEKEY|connect"}));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "-[CORE] Tenjin: Connecting"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "-[CORE] Tenjin: Re-Start from background"));
}

TEST_F(TenjinServiceTest, InstanceAndStaticSends) {
  platform::Engine engine;
  auto* tenjin = platform::GameObject::Create("Tenjin")->AddComponent<TenjinService>();
  tenjin->tenjinAppId = "SCENEKEY";
  LogCapture logs;
  // No frame has run, so the expected calls contain no connect: sending does not wait for the
  // component to start. Instance sends use the component's key.
  tenjin->SendEvent("level_up");
  tenjin->SendEvent("coins", 250);
  // The static form uses the key it is given and leaves the component's out of it. Its log lines
  // carry "(Static)", which tells the two paths apart.
  TenjinService::SendEvent("OTHERKEY", "app_start");
  // The number 1 reaches the SDK as the text "1".
  TenjinService::SendEvent("OTHERKEY", "Sound On", 1);
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SCENEKEY|level_up", "SCENEKEY|coins=250", "OTHERKEY|app_start",
                                                 "OTHERKEY|Sound On=1"}));
  std::vector<std::string> lines;
  for (const auto& l : logs.Lines()) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"-[CORE] Tenjin: Send Event: level_up",
                                             "-[CORE] Tenjin: Send Event: coins. Value: 250",
                                             "-[CORE] Tenjin (Static): Send Event: app_start",
                                             "-[CORE] Tenjin (Static): Send Event: Sound On. Value: 1"}));
}

TEST_F(TenjinServiceTest, WithoutASceneKeyTheConfiguredOneIsUsed) {
  platform::Engine engine;
  // The key is left untouched, so the component has to take it from the configuration when it
  // connects in the first frame.
  platform::GameObject::Create("Tenjin")->AddComponent<TenjinService>();
  engine.Frame(0.016);
  ASSERT_EQ(sdk.calls.size(), 1u);
  EXPECT_EQ(sdk.calls[0], "TENJINPLACEHOLDERKEY000000000000|connect");
}
