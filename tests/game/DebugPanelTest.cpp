// The debug commands and the debug panel that binds them to buttons: played
// on the real game scene, the panel pressed through the automation's taps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "core/Settings.h"
#include "game/StartUp.h"
#include "platform/Device.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"
#include "ui/UIController.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"
#include "game/EngineTarget.h"
#include "progression/SkinController.h"

namespace {

namespace fs = std::filesystem;
using GameTest::Fixture;
using nlohmann::json;


// Plays the real scene with the panel's availability forced by available_, whatever the build. The
// choice is made before the scene loads and withdrawn in TearDown, since it is static and would
// otherwise carry over into later tests.
class DebugPanelFixture : public Fixture {
 protected:
  void BeforeSceneLoad() override { Torvelle::DebugPanel::SetAvailableForTesting(available_); }
  void TearDown() override {
    Torvelle::DebugPanel::SetAvailableForTesting(std::nullopt);
    Fixture::TearDown();
  }
  // Sends one script line to the running game and returns its parsed answer. Target and runner are
  // new for each call, so only the game itself carries state from one line to the next.
  json Run(const std::string& line) {
    GameTest::EngineTarget target(GameEngine());
    std::ostringstream answers;
    platform::ScriptRunner runner(target, answers);
    return runner.RunLine(line, 1);
  }
  // The path goes into the JSON unescaped, so it must not contain quotes or backslashes.
  static std::string Tap(const std::string& path) { return R"({"cmd":"tap","path":")" + path + R"("})"; }
  static constexpr const char* kGrid = "DebugPanel/DebugButtons/DebugPage/DebugGrid/";

  std::optional<bool> available_ = true;
};

using DebugCommands = DebugPanelFixture;
using DebugPanelTaps = DebugPanelFixture;

TEST_F(DebugCommands, BuySkinsUnlocksOneMoreThanItsNumber) {
  // Pairs of argument and skins gained: 0 gives one, 2 gives three, and -1 gives none.
  for (auto [number, unlocked] : {std::pair{0, 1}, std::pair{2, 3}, std::pair{-1, 0}}) {
    const size_t before = game->skinController->buyedSkinList.size();
    game->BuySkins(number);
    EXPECT_EQ(game->skinController->buyedSkinList.size(), before + static_cast<size_t>(unlocked)) << number;
  }
}

TEST_F(DebugCommands, GoToStageShowsThatStageFromItsFirstWave) {
  game->StartPlay();
  // Waits for a running wave, so the jump is made in the middle of play and has something to
  // replace.
  ASSERT_TRUE(WaitForWave());
  game->GoToStage(9);
  Frames(2);
  json state = platform::GameState::Build();
  // Stage indices start at 0 and the reported stage at 1, so index 9 is shown as 10 here and in
  // the stage bar, while the saved setting keeps 9.
  EXPECT_EQ(state["stage"], 10);
  EXPECT_EQ(state["wave"], 1);
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentStage", -1), 9);
  EXPECT_FALSE(game->flagUpdatingLevel);
  ASSERT_NE(game->uiController->UITextStageCurrent, nullptr);
  EXPECT_EQ(game->uiController->UITextStageCurrent->GetComponent<platform::ui::Text>()->GetText(), "10");  // the stage bar

  // A relative move: 9 + 10 = 19. The next call would reach 19 - 100 = -81 and stops at 0.
  Torvelle::DebugPanel::GoToStageBy(10);  // the panel's "Stage +10"
  EXPECT_EQ(stage->CurrentStage(), 19);
  Torvelle::DebugPanel::GoToStageBy(-100);  // never below the first stage
  EXPECT_EQ(stage->CurrentStage(), 0);
}

TEST_F(DebugPanelTaps, TheToggleOpensThePageAndItsButtonsRunTheCommands) {
  // A button on the closed page answers with an error, so a tap cannot reach what the player does
  // not see.
  EXPECT_TRUE(Run(Tap(std::string(kGrid) + "ButtonBuyCoins1000")).contains("error"));  // closed: not showing
  // An answer without "ok" reads as false, so an error fails the check instead of throwing.
  ASSERT_TRUE(Run(Tap("DebugPanel/DebugToggle")).value("ok", false));
  const int coins = game->currentCoins;
  json answer = Run(Tap(std::string(kGrid) + "ButtonBuyCoins1000"));
  ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_EQ(game->currentCoins, coins + 1000);
  // The coins must already be in the settings when the tap returns.
  EXPECT_EQ(RorOdoz::Settings::LoadInt("currentCoinsInt", -1), coins + 1000);

  const size_t skins = game->skinController->buyedSkinList.size();
  ASSERT_TRUE(Run(Tap(std::string(kGrid) + "ButtonBuySkins3")).value("ok", false));
  EXPECT_EQ(game->skinController->buyedSkinList.size(), skins + 3);

  ASSERT_TRUE(Run(Tap(std::string(kGrid) + "ButtonStage10")).value("ok", false));
  // The button's 10 counts from 1, so the index is 9; the next button adds one to it.
  EXPECT_EQ(stage->CurrentStage(), 9);
  ASSERT_TRUE(Run(Tap(std::string(kGrid) + "ButtonStagePlus1")).value("ok", false));
  EXPECT_EQ(stage->CurrentStage(), 10);

  platform::LogCapture logs;  // the core sample's video: no video is loaded yet at start
  ASSERT_TRUE(Run(Tap(std::string(kGrid) + "ButtonRewardVideo")).value("ok", false));
  // The error is looked for a few frames later, not straight after the tap.
  Frames(3);
  EXPECT_TRUE(logs.Contains(platform::LogLevel::Info, "[CORE-SAMPLE]: Reward Video Error: ")) << logs.Lines().size();

  auto* panel = platform::GameObject::Find("DebugPanel")->GetComponent<Torvelle::DebugPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsOpen());
  ASSERT_TRUE(Run(Tap("DebugPanel/DebugButtons/DebugPage/ButtonDebugClose")).value("ok", false));
  EXPECT_FALSE(panel->IsOpen());
}

class DebugPanelInRelease : public DebugPanelFixture {
 protected:
  // available_ already holds true from the base class when this body runs. Setting it here is
  // early enough, because BeforeSceneLoad reads it later.
  DebugPanelInRelease() { available_ = false; }
};

TEST_F(DebugPanelInRelease, ThePanelIsSwitchedOffAndTakesNoTaps) {
  // The true argument makes the search include switched-off objects; GameObject::Find below passes
  // over them and returns null.
  auto* panel = platform::Scene::Active()->FindObjectOfType<Torvelle::DebugPanel>(true);
  ASSERT_NE(panel, nullptr);  // in the scene, switched off
  EXPECT_FALSE(panel->gameObject()->ActiveSelf());
  EXPECT_EQ(platform::GameObject::Find("DebugPanel"), nullptr);
  EXPECT_TRUE(Run(Tap("DebugPanel/DebugToggle")).contains("error"));
  EXPECT_FALSE(platform::Handlers::Has("DebugPanel.Toggle"));
}

// The program from its first frame: a script sees the loading screen, then the
// game; in development builds the panel's buttons work from the script.
TEST(DebugPanelRun, AScriptSeesTheLoadingScreenThenTapsThePanel) {
  const fs::path dir = platform::DataFolder::Path() / "debug-panel-run";
  // Cleared at the start as well as at the end, because a failed ASSERT returns early and leaves
  // the folder behind.
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string grid = "DebugPanel/DebugButtons/DebugPage/DebugGrid/";
  {
    // The inner block closes the stream, so the script is fully on disk before the program reads
    // it.
    std::ofstream script(dir / "script.jsonl");
    script << R"({"cmd":"state"})" << "\n"
           << R"({"cmd":"scene","wait":"Game"})" << "\n"
           << R"({"cmd":"state"})" << "\n"
           << R"({"cmd":"tap","path":"DebugPanel/DebugToggle"})" << "\n"
           << R"({"cmd":"tap","path":")" << grid << R"(ButtonStage10"})" << "\n"
           << R"({"cmd":"tap","path":")" << grid << R"(ButtonBuySkins3"})" << "\n";
  }
  // Runs the real program as its own process. Answers go to a file, the error output is dropped,
  // and the final state is dumped separately.
  const std::string cmd = std::string(TORVELLE_BINARY) + " --headless --seed 3 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "script.jsonl").string() + " --dump " + (dir / "out.json").string() +
                          " > " + (dir / "answers.txt").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream answers(dir / "answers.txt");
  std::vector<json> lines;
  // Only lines that start with a brace are answers; other output is skipped.
  for (std::string line; std::getline(answers, line);)
    if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line));
  // Six commands give six answers in the same order, so an index below is the position of its
  // command in the script.
  ASSERT_EQ(lines.size(), 6u);
  const json& first = lines[0]["state"];
  EXPECT_EQ(first["scene"], "Loading");
  EXPECT_FALSE(first.contains("screen"));  // no game yet
  EXPECT_EQ(lines[1]["scene"], "Game");
  const json& home = lines[2]["state"];
  EXPECT_EQ(home["scene"], "Game");
  EXPECT_TRUE(home["flags"]["flagInitialized"].get<bool>());
  // The game may not appear before the loading screen's minimum time is over, even when loading is
  // quicker.
  EXPECT_GE(home["time"]["realTime"].get<double>(), Torvelle::GameLoadScreenMinTime);

  std::ifstream dumpFile(dir / "out.json");
  const json dump = json::parse(dumpFile);
  // The same script suits both builds: in a development build the three taps work, otherwise each
  // answers with an error and the game stays at the first stage.
  if (platform::Device::IsDevelopmentBuild()) {
    for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(lines[i].value("ok", false)) << lines[i].dump();
    EXPECT_EQ(dump["stage"], 10);
    EXPECT_EQ(dump["wave"], 1);
    // Compared with the state taken before the taps, so the number of skins owned at the start
    // does not matter.
    EXPECT_EQ(dump["ownedSkins"].size(), home["ownedSkins"].size() + 3);
  } else {
    for (size_t i = 3; i < 6; ++i) EXPECT_TRUE(lines[i].contains("error")) << lines[i].dump();
    EXPECT_EQ(dump["stage"], 1);
  }
  fs::remove_all(dir);
}

}  // namespace
