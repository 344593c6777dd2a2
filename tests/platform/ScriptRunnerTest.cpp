/*
 * Drives ScriptRunner with JSON command lines and checks the JSON answers, with a fake target that
 * counts frames in place of a real game. Run reads a whole script and writes one answer per line
 * to the output stream, while RunLine takes a single line with its number and returns the answer
 * directly. The clock, the state providers and the added commands are static, so they outlive a
 * runner and the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/Input.h"
#include "platform/WallClock.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"

namespace {
using nlohmann::json;

struct FakeTarget : platform::AutomationTarget {
  int frames = 0;
  int pressedFrames = 0;
  bool paused = false, focused = true, quit = false;
  void RunFrames(int n) override {
    for (int i = 0; i < n; ++i) {
      ++frames;
      // The button is read before EndFrame closes the input frame, so this counts the frames
      // during which a scripted touch was down.
      if (platform::Input::GetMouseButton()) ++pressedFrames;
      platform::Input::EndFrame();
    }
  }
  int FramesPerSecond() const override { return 60; }
  void ApplicationPause(bool p) override { paused = p; }
  void ApplicationFocus(bool f) override { focused = f; }
  void ApplicationQuit() override { quit = true; }
  bool QuitRequested() const override { return quit; }
  // The returned text is the reason for failure, and it comes back as the "error" of the
  // screenshot command.
  std::optional<std::string> Screenshot(const std::string&) override { return "no renderer in headless mode"; }
};

std::vector<json> Answers(const std::string& out) {
  std::vector<json> v;
  std::istringstream in(out);
  // Parsing throws on a line that is not JSON, an empty one included, so stray output fails the
  // test.
  for (std::string line; std::getline(in, line);) v.push_back(json::parse(line));
  return v;
}
}  // namespace

TEST(ScriptRunner, RunsCommandsAndReportsBadLinesWithoutStopping) {
  platform::Input::Reset();
  FakeTarget target;
  std::ostringstream out;
  platform::ScriptRunner runner(target, out);
  std::istringstream script(
      "{\"cmd\":\"wait\",\"frames\":3}\n"
      "not json\n"
      "\n"
      "{\"cmd\":\"fly\"}\n"
      "{\"cmd\":\"wait\",\"seconds\":0.5}\n"
      "{\"cmd\":\"wait\"}\n"
      "{\"cmd\":\"touch\",\"x\":10,\"y\":20}\n"
      "{\"cmd\":\"wait\",\"frames\":2}\n"
      "{\"cmd\":\"release\"}\n"
      "{\"cmd\":\"screenshot\",\"file\":\"a.png\"}\n"
      "{\"cmd\":\"app\",\"event\":\"quit\"}\n"
      "{\"cmd\":\"wait\",\"frames\":100}\n");
  runner.Run(script);
  auto a = Answers(out.str());
  ASSERT_EQ(a.size(), 10u);  // the blank line has no answer; nothing after quit runs
  EXPECT_EQ(a[0]["ok"], true);
  EXPECT_EQ(a[1]["line"], 2);
  EXPECT_TRUE(a[1].contains("error"));
  EXPECT_EQ(a[2]["line"], 4);
  EXPECT_EQ(a[2]["error"], "unknown command: fly");
  // 0.5 s at the target's 60 frames per second.
  EXPECT_EQ(a[3]["frames"], 30);
  EXPECT_EQ(a[4]["error"], "wait needs frames or seconds");
  EXPECT_EQ(a[8]["error"], "no renderer in headless mode");
  EXPECT_EQ(target.frames, 3 + 30 + 2);
  // Touch and release run no frames themselves, so the button is down just for the two-frame wait
  // between them.
  EXPECT_EQ(target.pressedFrames, 2);
  EXPECT_TRUE(target.quit);
}

TEST(ScriptRunner, ClockSetAdvanceAndZone) {
  FakeTarget target;
  std::ostringstream out;
  platform::ScriptRunner runner(target, out);
  auto a = runner.RunLine(R"({"cmd":"clock","set":"2026-12-22T23:30:00-05:00"})", 1);
  EXPECT_EQ(a["unix"], 1798000200);  // 2026-12-23 04:30 UTC
  a = runner.RunLine(R"({"cmd":"clock","advance":90,"utcOffsetMinutes":540})", 2);
  EXPECT_EQ(a["unix"], 1798000290);
  EXPECT_EQ(a["utcOffsetMinutes"], 540);
  // 04:31:30 UTC plus 540 minutes is 13:31:30 on the 23rd.
  EXPECT_EQ(platform::WallClock::TodayLocal(), (platform::CivilDate{2026, 12, 23}));
  a = runner.RunLine(R"({"cmd":"clock","set":"yesterday"})", 3);
  EXPECT_TRUE(a.contains("error"));
  platform::WallClock::UseSystem();
  platform::WallClock::UseSystemTimeZone();
}

TEST(ScriptRunner, StateComesFromRegisteredProvidersAndExtraCommandsPlugIn) {
  FakeTarget target;
  std::ostringstream out;
  platform::ScriptRunner runner(target, out);
  int token = platform::GameState::Add("stage", [] { return json(7); });
  // The runner adds "ok" to the object a command returns, and turns a thrown exception's message
  // into the answer's "error".
  platform::ScriptRunner::AddCommand("ads", [](const json& c) {
    if (!c.contains("available")) throw std::invalid_argument("ads needs available");
    return json::object();
  });
  int other = platform::GameState::Add("wave", [] { return json(2); });
  auto a = runner.RunLine(R"({"cmd":"state"})", 1);
  EXPECT_EQ(a["state"]["stage"], 7);
  EXPECT_EQ(a["state"]["wave"], 2);
  // A list of keys builds only those; a key nobody provides is left out.
  EXPECT_EQ(runner.RunLine(R"({"cmd":"state","keys":["wave","nope"]})", 1)["state"], json({{"wave", 2}}));
  // "keys" has to be a list; a bare string is an error, not a list of one.
  EXPECT_TRUE(runner.RunLine(R"({"cmd":"state","keys":"wave"})", 1).contains("error"));
  platform::GameState::Remove(other);
  EXPECT_EQ(runner.RunLine(R"({"cmd":"ads","available":true})", 2)["ok"], true);
  EXPECT_EQ(runner.RunLine(R"({"cmd":"ads"})", 3)["error"], "ads needs available");
  EXPECT_EQ(runner.RunLine(R"({"cmd":"tap","path":"UIHomeScreen/Nope"})", 4)["error"],
            "no interface object at UIHomeScreen/Nope");
  platform::GameState::Remove(token);
  platform::ScriptRunner::RemoveCommand("ads");
  EXPECT_FALSE(runner.RunLine(R"({"cmd":"state"})", 5)["state"].contains("stage"));
}
