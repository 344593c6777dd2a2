// The program driven through its script: the game controller's handlers by
// the "game" command and its keys in the state dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Files.h"

namespace fs = std::filesystem;

TEST(GameAutomation, ScriptStartsPlayAndTheStateShowsTheGameController) {
  const fs::path dir = platform::DataFolder::Path() / "game-automation";
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    std::ofstream script(dir / "script.txt");
    script << R"({"cmd":"scene","wait":"Game"})" << "\n"
           << R"({"cmd":"wait","seconds":0.5})" << "\n"
           << R"({"cmd":"game","call":"PauseResume"})" << "\n"
           << R"({"cmd":"game","call":"StartPlay"})" << "\n"
           << R"({"cmd":"wait","seconds":1.5})" << "\n"
           << R"({"cmd":"game","call":"NoSuchHandler"})" << "\n"
           << R"({"cmd":"game","call":"BuyCoins","arg":"120"})" << "\n"
           << R"({"cmd":"arena","do":"place","x":40,"y":0})" << "\n"
           << R"({"cmd":"wait","seconds":0.5})" << "\n";
  }
  const std::string cmd = std::string(TORVELLE_BINARY) + " --headless --seed 5 --data-dir " + (dir / "data").string() +
                          " --script " + (dir / "script.txt").string() + " --dump " + (dir / "out.json").string() +
                          " > " + (dir / "answers.txt").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream answers(dir / "answers.txt");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(answers, line);) {
    if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_TRUE(lines[3]["ok"].get<bool>());
  EXPECT_TRUE(lines[5].contains("error"));
  std::ifstream dump(dir / "out.json");
  nlohmann::json state = nlohmann::json::parse(dump);
  EXPECT_EQ(state["flags"]["flagHomeScreen"], false);
  EXPECT_EQ(state["flags"]["flagPaused"], false);  // pausing on the home screen is ignored
  EXPECT_EQ(state["flags"]["flagInitialized"], true);
  EXPECT_EQ(state["coins"]["current"], 120);
  EXPECT_EQ(state["settings"]["currentCoinsInt"], 120);
  EXPECT_EQ(state["stageCoins"], 0);
  EXPECT_EQ(state["timesDeadInStage"], 1);  // the ball placed off the arena below
  EXPECT_EQ(state["lifeSaveCount"], 0);
  EXPECT_GT(state["enemies"].size(), 0u);
  // The ball put off the arena was lost: the failure pulse shows in the state,
  // beside the sounds played so far.
  EXPECT_TRUE(state["sounds"].is_array());
  ASSERT_TRUE(state["haptics"].is_array());
  ASSERT_FALSE(state["haptics"].empty());
  EXPECT_EQ(state["haptics"].back()["pattern"], "failure");
  EXPECT_TRUE(state["flags"]["flagDestroying"].get<bool>());
  fs::remove_all(dir);
}
