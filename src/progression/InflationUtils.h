#pragma once
// The seven stored growth curves of the economy and the one formula of every
// coin reward. One instance, made by the game controller, initialised at its
// start and shared by reference with the updates controller and the
// character spawner.
//
// Settings keys (stored data depends on exactly these; the coin percent and
// the coin price keys are crossed against their field names):
//   inflationUpgradeForce            "currentInflationUpgradeForce"            1
//   inflationUpgradeForceCoins       "currentInflationUpgradeForceCoins"       100
//   inflationUpgradeResistance       "currentInflationUpgradeResistance"       1
//   inflationUpgradeResistanceCoins  "currentInflationUpgradeResistanceCoins"  100
//   inflationUpgradeCoinsPercent     "currentInflationUpgradeCoins"            100
//   inflationUpgradeCoinsNeeded      "currentInflationUpgradeCoinsPercent"     100
//   inflationSkinCoinsNeeded         "currentInflationSkinCoins"               400
#include <optional>

#include "progression/InflationRatio.h"

namespace Torvelle {

class InflationUtils {
 public:
  // Loads the seven curves from the settings store and logs their values.
  void Initialize();
  bool IsInitialized() const { return inflationUpgradeForce.has_value(); }
  // Every curve back to its start value (stored).
  void Reset();

  // Before Initialize the getters answer the start values.
  float GetForceUpgrade() const;
  float GetForceUpdateInflation() const { return GetForceUpgrade(); }
  float GetResistanceUpgrade() const;
  float GetResistanceUpdateInflation() const { return GetResistanceUpgrade(); }
  float GetCoinsUpgrade() const;
  float GetCoinsUpdateInflation() const { return GetCoinsUpgrade(); }
  float GetForceUpgradePrice() const;
  float GetResistanceUpgradePrice() const;
  float GetCoinsUpgradePrice() const;
  float GetNewSkinPrice() const;

  void ComputeNextForceUpgrade();       // force count + 1
  void IncreaseForceCoins();            // force price + trunc(price x 0.23)
  void ComputeNextResistanceUpgrade();  // resistance count + 1
  void IncreaseResistanceCoins();       // resistance price + trunc(price x 0.3)
  void ComputeNextCoinUpgrade();        // coin percent + 10, then coin price + trunc(price x 0.5)
  void ComputeNextSkinBuy();            // skin price + trunc(price x 0.075)

  // Coins actually paid for a base amount: trunc((percent + increasedPercent)
  // x coins / 100), at least 1.
  int GetCoinsWithInflation(float coins, float increasedPercent) const;

  std::optional<InflationRatio> inflationUpgradeForce;
  std::optional<InflationRatio> inflationUpgradeForceCoins;
  std::optional<InflationRatio> inflationUpgradeResistance;
  std::optional<InflationRatio> inflationUpgradeResistanceCoins;
  std::optional<InflationRatio> inflationUpgradeCoinsPercent;
  std::optional<InflationRatio> inflationUpgradeCoinsNeeded;
  std::optional<InflationRatio> inflationSkinCoinsNeeded;

 private:
  // Adds trunc(value x rate) to a price curve.
  static void GrowPrice(std::optional<InflationRatio>& ratio, float rate);
  void EnsureInitialized();
};

}  // namespace Torvelle
