// What the progression controllers show in the automation state.
#include <gtest/gtest.h>

#include "ProgressionFixture.h"
#include "platform/automation/GameState.h"
#include "progression/InflationUtils.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"

using namespace Torvelle;

namespace {

// Adds no setup of its own, so the test has to call WithScene before it touches controllers_. It
// wires four controllers together, changes them and reads the result through the one document that
// GameState::Build returns.
class ProgressionState : public ProgressionTest::Fixture {};

TEST_F(ProgressionState, KeysDescribeOwnedSkinsSelectionThemeAndUpgrades) {
  WithScene();
  // The upgrade controller is given the address of this local, so it must stay alive until
  // scene_.reset() below has ended the controller.
  InflationUtils inflation;
  inflation.Initialize();
  auto* updates = controllers_->AddComponent<UpdatesController>();
  updates->SetInflationUtils(&inflation);
  auto* bonus = controllers_->AddComponent<LoginBonusController>();
  auto* theme = controllers_->AddComponent<ThemeController>();
  theme->SetController(bonus);
  // Stage index 0 leaves the stage-cleared themes locked, which is why Flat01 is the one
  // selectable theme expected below.
  theme->SetStageIndexSource([] { return 0; });
  auto* skins = controllers_->AddComponent<SkinController>();
  skins->Initialize(theme, bonus);
  skins->UnlockBonusBall("Player/BallPlayerGold01");
  skins->SetSkin("Player/BallPlayerGold01", false);
  theme->SetNewTheme("Bonus");
  updates->BuyForceUpdate();
  updates->CalculateUpdates(5);

  // One force purchase takes the count from 1 to 2, so the level is 2 and the price 123. Rank
  // points are 2 + 1 + 0 - 2 = 1, which is shown one higher, as Bronze 2. Stage 5 is the first
  // with an enemy force, 1.375.
  const nlohmann::json state = platform::GameState::Build();
  EXPECT_EQ(state["ownedSkins"], nlohmann::json({"Player/BallPlayerMetal01", "Player/BallPlayerGold01"}));
  EXPECT_EQ(state["skin"], "Player/BallPlayerGold01");
  EXPECT_EQ(state["skins"]["total"], 30);
  EXPECT_EQ(state["theme"], "Bonus");
  EXPECT_EQ(state["themes"]["selectable"], nlohmann::json({"Flat01"}));
  EXPECT_EQ(state["upgrades"]["forceLevel"], 2);
  EXPECT_EQ(state["upgrades"]["forcePrice"], 123.0);
  EXPECT_EQ(state["upgrades"]["enemyForce"], 1.375);
  EXPECT_EQ(state["upgrades"]["rankIcon"], "RankBronze2");
  EXPECT_EQ(state["loginBonus"]["count"], 1);
  EXPECT_EQ(state["loginBonus"]["due"], true);

  // The keys go with their controllers.
  scene_.reset();
  const nlohmann::json after = platform::GameState::Build();
  EXPECT_FALSE(after.contains("ownedSkins"));
  EXPECT_FALSE(after.contains("upgrades"));
}

}  // namespace
