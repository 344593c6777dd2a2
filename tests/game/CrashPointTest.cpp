// Crash points: each action that gives the player something is played once
// through, then again with the process "killed" right after each of its
// durable writes (what reached the disk stays, nothing later is written);
// every restart on that folder finds all of what the action gave or none of
// it, and never finds it paid for without having been given.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "GameFixture.h"
#include "core/DurableWrite.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"

namespace {

using RorOdoz::DurableWrite;
using RorOdoz::Settings;

// What the player has, as a restarted game sees it.
struct Player {
  int coins = 0;
  int stage = 0;
  std::set<std::string> skins;
  std::string theme;
  float forceLevel = 0;
  float forcePrice = 0;
  float skinPrice = 0;
  int64_t bonusDay = 0;
  bool welcomeDue = false;
};

using Fields = std::vector<std::string>;  // a projection, compared as text

struct Action {
  const char* name;
  std::function<void()> seed;     // store values written before the first start
  std::function<void()> prepare;  // play up to the action (in the running game)
  std::function<void()> act;
  // What the action gives and what it takes (coins, a day of the calendar,
  // the offline clock, the stage left behind).
  std::function<Fields(const Player&)> gets;
  std::function<Fields(const Player&)> pays;
};

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const std::string& x : s) out += x + ",";
  return out;
}

class CrashPoints : public GameTest::Fixture {
 protected:
  void BeforeSceneLoad() override {
    if (seed_) seed_();
    Settings::Close();
  }
  void TearDown() override {
    DurableWrite::StopAfter(-1);
    Fixture::TearDown();
  }

  Player Read() {
    Player p;
    p.coins = game->currentCoins + std::max(0, game->remainSumCoins);
    p.stage = stage->CurrentStage();
    p.skins = {game->skinController->buyedSkinList.begin(), game->skinController->buyedSkinList.end()};
    p.theme = game->themeController->GetTheme();
    p.forceLevel = Settings::LoadFloat("currentInflationUpgradeForce", -1);
    p.forcePrice = Settings::LoadFloat("currentInflationUpgradeForceCoins", -1);
    p.skinPrice = Settings::LoadFloat("currentInflationSkinCoins", -1);
    p.bonusDay = game->loginBonusController->GetBonusCount();
    p.welcomeDue = platform::WallClock::NowUnixSeconds() - game->welcomeReward.lastPlayTime > 900;
    return p;
  }

  // One play of the action on a fresh folder, killed after `crashAfter` of
  // its writes (all of them when negative); the player the next start finds.
  Player Play(const Action& a, int64_t crashAfter, Player* before, int64_t* writes) {
    seed_ = a.seed;
    Restart(/*emptyFolder=*/true);
    if (a.prepare) a.prepare();
    *before = Read();
    const int64_t start = DurableWrite::Count();
    DurableWrite::StopAfter(crashAfter);
    a.act();
    if (!DurableWrite::Stopped()) DurableWrite::StopAfter(0);  // the kill
    *writes = DurableWrite::Count() - start;
    Stop();
    DurableWrite::StopAfter(-1);
    seed_ = nullptr;
    Boot();
    return Read();
  }

  void Check(const Action& a) {
    SCOPED_TRACE(a.name);
    // Killed right after the action: what it gave must already be saved.
    Player b;
    int64_t n = 0;
    const Player whole = Play(a, -1, &b, &n);
    ASSERT_GT(n, 0) << "the action wrote nothing";
    ASSERT_NE(a.gets(whole), a.gets(b)) << "the action gave nothing, or it was not saved";
    if (!a.pays(b).empty()) {
      EXPECT_NE(a.pays(whole), a.pays(b)) << "the action took nothing, or it was not saved";
    }
    for (int64_t k = 0; k < n; ++k) {
      Player before;
      int64_t ignored = 0;
      const Player r = Play(a, k, &before, &ignored);
      const bool gotAll = a.gets(r) == a.gets(whole), gotNone = a.gets(r) == a.gets(before);
      const bool paid = a.pays(r) == a.pays(whole) && a.pays(whole) != a.pays(before);
      EXPECT_TRUE(gotAll || gotNone) << "a part of what was given, after write " << k << " of " << n;
      EXPECT_TRUE(a.pays(r) == a.pays(before) || a.pays(r) == a.pays(whole)) << "a part paid, after write " << k;
      EXPECT_FALSE(paid && !gotAll) << "paid without getting, after write " << k << " of " << n;
    }
  }

  std::function<void()> seed_;
};

Fields Coins(const Player& p) { return {std::to_string(p.coins)}; }

TEST_F(CrashPoints, EveryActionKeepsAllOrNothingOfWhatItGave) {
  const std::string desert = "Desert01";
  const Action actions[] = {
      {"a stage and its payout", nullptr,
       [this] {
         game->StartPlay();
         ASSERT_TRUE(ClearStage());
         Seconds(2.0f);  // the complete screen
         ASSERT_GT(game->stageCoins, 0);
       },
       [this] { game->ContinueToNextStageWithOutDouble(); }, Coins,
       [](const Player& p) { return Fields{std::to_string(p.stage)}; }},
      {"an upgrade", [] { Settings::Save("currentCoinsInt", 5000); }, nullptr,
       [this] { game->BuyUpdateForce(true); },
       [](const Player& p) { return Fields{std::to_string(p.forceLevel)}; },
       [](const Player& p) { return Fields{std::to_string(p.coins), std::to_string(p.forcePrice)}; }},
      {"a skin bought with coins", [] { Settings::Save("currentCoinsInt", 5000); }, nullptr,
       [this] { game->BuyNewSkinWithCoins(); }, [](const Player& p) { return Fields{Join(p.skins)}; },
       [](const Player& p) { return Fields{std::to_string(p.coins), std::to_string(p.skinPrice)}; }},
      {"a login bonus", nullptr, nullptr, [this] { game->AcceptLoginBonus(); },
       [](const Player& p) { return Fields{Join(p.skins)}; },
       [](const Player& p) { return Fields{std::to_string(p.bonusDay)}; }},
      {"a welcome reward",
       [] { Settings::Save("SettingsLastPlayTime", platform::WallClock::NowUnixSeconds() - 7200); }, nullptr,
       [this] { game->AcceptWelcomeReward(); }, Coins,
       [](const Player& p) { return Fields{p.welcomeDue ? "due" : "taken"}; }},
      {"a theme change", [] { Settings::Save("currentStage", 12); }, nullptr,
       [this, desert] { game->ChangeTheme(desert); }, [](const Player& p) { return Fields{p.theme}; },
       [](const Player&) { return Fields{}; }},
  };
  for (const Action& a : actions) Check(a);
}

// The payout is saved the moment it is handed to the count-up: a kill while
// the coins are still counting keeps them.
TEST_F(CrashPoints, CoinsCountingUpAreAlreadySaved) {
  game->StartPlay();
  ASSERT_TRUE(ClearStage());
  Seconds(2.0f);
  const int payout = game->stageCoins;
  ASSERT_GT(payout, 0);
  const int before = game->currentCoins;
  game->ContinueToNextStageWithOutDouble();
  Frames(2);
  ASSERT_GT(game->remainSumCoins, 0);  // still counting
  DurableWrite::StopAfter(0);
  Stop();
  DurableWrite::StopAfter(-1);
  Boot();
  EXPECT_EQ(game->currentCoins, before + payout);
  EXPECT_EQ(stage->CurrentStage(), 1);
}

// The count-up's last step may pass the remainder (a coin or two more shown
// than the payout): what is shown is then saved.
TEST_F(CrashPoints, TheCoinsShownAfterTheCountUpAreSaved) {
  game->currentCoins = 10;
  game->remainSumCoins = 2;
  game->addCoinWithInflaction = 3;
  Frame();
  ASSERT_EQ(game->currentCoins, 13);
  ASSERT_EQ(game->remainSumCoins, -1);
  DurableWrite::StopAfter(0);
  Stop();
  DurableWrite::StopAfter(-1);
  Boot();
  EXPECT_EQ(game->currentCoins, 13);
}

// Every action that saves the coins saves what the player owns, the coins
// still counting up included: a kill right after it keeps exactly that.
TEST_F(CrashPoints, EveryCoinSaveKeepsTheCoinsCountingUp) {
  struct Case {
    const char* name;
    std::function<void()> act;
    int owned;  // the coins the player owns after the action (5000 counted, 300 counting up before)
  };
  const float forcePrice = game->updatesController->GetNeccessaryCoinsForUpdateForce();
  const Case cases[] = {
      {"the debug coins", [this] { game->BuyCoins(1000); }, 6300},
      {"an upgrade", [this] { game->BuyUpdateForce(true); }, 5300 - static_cast<int>(forcePrice)},
      {"a pause", [this] { game->OnApplicationPause(true); }, 5300},
      {"a reset", [this] { game->ResetGame(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(/*emptyFolder=*/true);
    game->currentCoins = 5000;
    game->remainSumCoins = 300;
    game->addCoinWithInflaction = 0;  // the count-up stands still
    c.act();
    EXPECT_EQ(Settings::LoadInt("currentCoinsInt", -1), c.owned);
    DurableWrite::StopAfter(0);
    Stop();
    DurableWrite::StopAfter(-1);
    Boot();
    EXPECT_EQ(game->currentCoins, c.owned);
  }
}

// A stored stage index beyond any reach (the largest int) no longer stops the
// start: the game starts at the first stage with the old value kept aside.
TEST_F(CrashPoints, AStageIndexOutOfRangeStartsTheFirstStage) {
  seed_ = [] { Settings::Save("currentStage", 2147483647); };
  platform::LogCapture log;
  Restart(true);
  EXPECT_EQ(stage->CurrentStage(), 0);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Key currentStage holds 2147483647"));
}

}  // namespace
