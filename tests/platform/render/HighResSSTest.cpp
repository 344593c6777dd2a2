// The debug screenshot's file name and size, and the scene lighting set-up.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/Files.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/render/HighResSS.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneLighting.h"

using namespace platform;

// Covers the screenshot's file name, default size and request flag, then sends a lighting command
// through a ScriptRunner and reads the global render settings back. The name is built from size,
// time and UTC offset passed in, so the results do not depend on the machine's clock or time zone.
TEST(HighResSS, NameCarriesTheSizeAndTheLocalTimeBesideTheDataFolder) {
  const std::string base = DataFolder::Path().string() + "/../screenshots/screen_";
  // 2026-12-22 19:52:46 UTC = 1797969166 s.
  const int64_t ms = 1797969166000LL + 999;
  // Offsets are in seconds and can change the date: 19:52:46 plus 9 hours is 04:52:46 the next
  // day, and minus 20 hours is 23:52:46 the day before. The extra 999 ms must be cut off, not
  // rounded up to second 47.
  struct Case {
    int w, h, offset;
    const char* tail;
  } cases[] = {{1920, 1080, 0, "1920x1080_2026-12-22_19-52-46.png"},
               {3840, 2160, 0, "3840x2160_2026-12-22_19-52-46.png"},  // enlarge 2
               {1920, 1080, 9 * 3600, "1920x1080_2026-12-23_04-52-46.png"},
               {540, 960, -20 * 3600, "540x960_2026-12-21_23-52-46.png"}};
  for (const Case& c : cases) EXPECT_EQ(HighResSS::ScreenShotName(c.w, c.h, ms, c.offset), base + c.tail);
  HighResSS shot;
  EXPECT_EQ(shot.resWidth * 2, 3840);
  EXPECT_EQ(shot.resHeight * 2, 2160);
  EXPECT_EQ(shot.screenshotKey, Key::F8);
  shot.TakeHiResShot();
  EXPECT_TRUE(shot.takeHiResShot);
}

TEST(SceneLighting, TheLightingCommandChangesTheRenderSettings) {
  RenderSettings::Reset();
  SceneLighting::RegisterCommand();
  // ScriptRunner needs a target, but the lighting command is checked only through RenderSettings,
  // so these overrides do nothing.
  struct Target : AutomationTarget {
    void RunFrames(int) override {}
    int FramesPerSecond() const override { return 60; }
    void ApplicationPause(bool) override {}
    void ApplicationFocus(bool) override {}
    void ApplicationQuit() override {}
    bool QuitRequested() const override { return false; }
    std::optional<std::string> Screenshot(const std::string&) override { return std::nullopt; }
  } target;
  std::ostringstream answers;
  ScriptRunner runner(target, answers);
  // Colours are accepted with three or four channels, and one command can set several fields.
  auto ok = runner.RunLine(R"({"cmd":"lighting","fogColor":[1,0,0],"ambientSkyColor":[0,1,0,1],"fogEnd":99,"fog":false})", 1);
  EXPECT_EQ(ok["ok"], true) << ok.dump();
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogColor.r, 1);
  EXPECT_FLOAT_EQ(RenderSettings::Get().ambientSkyColor.g, 1);
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogEnd, 99);
  EXPECT_FALSE(RenderSettings::Get().fog);
  auto bad = runner.RunLine(R"({"cmd":"lighting","fogColor":"red"})", 2);
  EXPECT_TRUE(bad.contains("error")) << bad.dump();
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogColor.r, 1);  // unchanged
  // The command table and the settings are shared by the whole process, so both are restored for
  // later tests.
  ScriptRunner::RemoveCommand("lighting");
  RenderSettings::Reset();
}
