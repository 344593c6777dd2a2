/*
 * Turns the upgrade counts held by InflationUtils into display levels, prices and the combat
 * numbers in playerUpdates. Counts and prices are read through Utils() at each call, while
 * playerUpdates is a snapshot: CalculateUpdates writes the player and enemy strengths into it,
 * SetIncreaseBySkin writes the skin bonuses, and neither touches the other's fields. The buy
 * methods and ResetAllData change only the curves, so CalculateUpdates has to run again before a
 * purchase shows in the combat numbers. Awake also publishes these values as the "upgrades" state,
 * which OnDestroy withdraws.
 */
#include "progression/UpdatesController.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "game/constants/UpdatesAndInflationConstants.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/automation/GameState.h"
#include "progression/RankUtils.h"

namespace Torvelle {

namespace {
using C = UpdatesAndInflationConstants;
}

void UpdatesController::RegisterComponent() {
  platform::ComponentRegistry::Register<UpdatesController>("UpdatesController");
}

void UpdatesController::Awake() {
  stateToken_ = platform::GameState::Add("upgrades", [this] {
    const PlayerUpdates& p = playerUpdates;
    nlohmann::json state{{"playerForce", p.playerForce},
                         {"playerForceIncreased", p.playerForceIncreased},
                         {"playerResistance", p.playerResistance},
                         {"playerResistanceIncreased", p.playerResistanceIncreased},
                         {"playerCoinsIncreased", p.playerCoinsIncreased},
                         {"enemyForce", p.enemyForce},
                         {"enemyResistance", p.enemyResistance},
                         {"reduceEnemyStrength", p.reduceEnemyStrength},
                         {"wired", inflationUtils != nullptr}};
    // The curves only once they are wired (reading them must not load them).
    if (!inflationUtils) return state;
    const UpgradeLevel force = GetForceLevels();
    const UpgradeLevel resistance = GetResistanceLevels();
    const ClassAndIconRank rank = RankUtils::GetClassAndIconRank(*this);
    // These values are read live from the curves, whereas those above come from the last
    // CalculateUpdates, so the two groups can differ right after a purchase.
    state.update({{"force", GetForceUpdate()},
                  {"forceLevel", force.level},
                  {"forcePercent", force.percent},
                  {"forcePrice", GetNeccessaryCoinsForUpdateForce()},
                  {"resistance", GetResistanceUpdate()},
                  {"resistanceLevel", resistance.level},
                  {"resistancePercent", resistance.percent},
                  {"resistancePrice", GetNeccessaryCoinsForUpdateResistance()},
                  {"coinsPercent", GetUpdateCoinsPercent()},
                  {"coinsPrice", GetNeccessaryCoinsForUpdateCoins()},
                  {"skinPrice", GetNeccessaryCoinsForNewSkin()},
                  {"rank", rank.rank},
                  {"rankIcon", rank.iconName}});
    return state;
  });
}

void UpdatesController::OnDestroy() {
  // The registered callback captures this, so it must be removed before the component goes away.
  if (stateToken_ >= 0) platform::GameState::Remove(stateToken_);
  stateToken_ = -1;
}

// The wired set is checked first on each call, so wiring it late takes effect at once; purchases
// made on the fallback until then are not carried over.
InflationUtils& UpdatesController::Utils() const {
  if (inflationUtils) return *inflationUtils;
  if (!fallbackUtils_.IsInitialized()) {
    platform::Log::Error("-[Torvelle]: Updates Controller: no inflation set; using the stored curves directly");
    fallbackUtils_.Initialize();
  }
  return fallbackUtils_;
}

// Overwrites the three bonuses instead of adding to them, so changing skins never stacks their
// values.
void UpdatesController::SetIncreaseBySkin(const Skin& skin) {
  playerUpdates.playerForceIncreased = static_cast<float>(skin.increaseForce);
  playerUpdates.playerResistanceIncreased = static_cast<float>(skin.increaseResistance);
  playerUpdates.playerCoinsIncreased = static_cast<float>(skin.increaseCoins);
}

// Counts below 2 are level 1, 2 and 3 form level 2 in halves, and from 4 on each level takes three
// counts. So 4, 5 and 6 give level 3 at 0, 33 and 66 percent, and 7 gives level 4 at 0.
UpgradeLevel UpdatesController::LevelsOfCount(float count) {
  // Counts are small whole numbers; anything out of range counts as level 1.
  if (!(count > -2147483648.0f && count < 2147483520.0f)) return {};
  // The range test above also rejects NaN, for which this cast would be undefined.
  const int a = static_cast<int>(count);
  if (a < 4) return {a == 2 || a == 3 ? 2 : 1, a == 3 ? 50 : 0};
  const float b = static_cast<float>(a - 4) / 3.0f;
  const float whole = std::trunc(b);
  const double fraction = static_cast<double>(b) - static_cast<double>(whole);
  return {static_cast<int>(whole) + 3, static_cast<int>(std::trunc(fraction * 100.0))};
}

UpgradeLevel UpdatesController::GetForceLevels() const { return LevelsOfCount(Utils().GetForceUpgrade()); }
UpgradeLevel UpdatesController::GetResistanceLevels() const { return LevelsOfCount(Utils().GetResistanceUpgrade()); }

// Grows linearly with the stage; past the softening stage a second linear term is taken off, which
// max keeps at zero before that point so it can never add strength.
float UpdatesController::EnemyForceAtStage(int s) {
  if (s < C::EnemyStrengthFirstStage) return 0;
  const float sf = static_cast<float>(s);
  return (sf - C::EnemyStrengthStageOffset) * C::EnemyForcePerStage -
         std::max(0.0f, (sf - C::EnemyStrengthSoftenFromStage) * C::EnemyForceSoftenPerStage);
}

float UpdatesController::EnemyResistanceAtStage(int s) {
  if (s < C::EnemyStrengthFirstStage) return 0;
  const float sf = static_cast<float>(s);
  return (sf - C::EnemyStrengthStageOffset) * C::EnemyResistancePerStage -
         std::max(0.0f, (sf - C::EnemyStrengthSoftenFromStage) * C::EnemyResistanceSoftenPerStage);
}

// Count 5 is level 3, so the player gets 2 times the per-update constant, the same as for counts 4
// and 6; level 1 gives 0.
void UpdatesController::CalculateUpdates(int stageNumber) {
  // Only the level counts, not the progress inside it.
  playerUpdates.playerForce = static_cast<float>(GetForceLevels().level - 1) * C::UpdateRealForcePerUpdate;
  playerUpdates.playerResistance =
      static_cast<float>(GetResistanceLevels().level - 1) * C::UpdateRealResistancePerUpdate;
  playerUpdates.coins = Utils().GetCoinsUpgrade();
  playerUpdates.enemyForce = EnemyForceAtStage(stageNumber);
  playerUpdates.enemyResistance = EnemyResistanceAtStage(stageNumber);
}

float UpdatesController::GetForceUpdate() const { return Utils().GetForceUpgrade(); }
float UpdatesController::GetResistanceUpdate() const { return Utils().GetResistanceUpgrade(); }
float UpdatesController::GetCoinUpdate() const { return Utils().GetCoinsUpgrade(); }
float UpdatesController::GetNeccessaryCoinsForUpdateForce() const { return Utils().GetForceUpgradePrice(); }
float UpdatesController::GetNeccessaryCoinsForUpdateResistance() const { return Utils().GetResistanceUpgradePrice(); }
float UpdatesController::GetNeccessaryCoinsForUpdateCoins() const { return Utils().GetCoinsUpgradePrice(); }
float UpdatesController::GetNeccessaryCoinsForNewSkin() const { return Utils().GetNewSkinPrice(); }

// The count must advance first, because the price test looks at the new count: landing on 7 (level
// 4, 0 percent) raises the price, landing on 5 (33 percent) leaves it.
void UpdatesController::BuyForceUpdate() {
  Utils().ComputeNextForceUpgrade();
  // The price grows once per level: when the new count starts one.
  if (GetForceLevels().percent == 0) Utils().IncreaseForceCoins();
}

void UpdatesController::BuyResistanceUpdate() {
  Utils().ComputeNextResistanceUpgrade();
  if (GetResistanceLevels().percent == 0) Utils().IncreaseResistanceCoins();
}

// Coin upgrades have no display levels, so there is no per-level price step here.
void UpdatesController::BuyCoinUpdate() { Utils().ComputeNextCoinUpgrade(); }
void UpdatesController::BuyNewSkin() { Utils().ComputeNextSkinBuy(); }
void UpdatesController::ResetAllData() { Utils().Reset(); }

}  // namespace Torvelle
