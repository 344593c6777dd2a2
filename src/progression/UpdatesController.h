#pragma once
// The player's upgrades: levels and prices from the shared growth curves, and
// the combat numbers of the current stage (PlayerUpdates) the ball code reads
// by reference. None of the buy operations checks or takes coins; the game
// controller does that first.
#include <utility>

#include "platform/Component.h"
#include "progression/InflationUtils.h"
#include "progression/PlayerUpdates.h"
#include "progression/Skin.h"

namespace Torvelle {

// Display level of an upgrade and the progress inside it (0, 33, 50, 66).
struct UpgradeLevel {
  int level = 1;
  int percent = 0;
  bool operator==(const UpgradeLevel&) const = default;
};

class UpdatesController : public platform::Component {
 public:
  static void RegisterComponent();  // "UpdatesController"

  void Awake() override;
  void OnDestroy() override;

  void SetInflationUtils(InflationUtils* utils) { inflationUtils = utils; }
  InflationUtils* GetInflationUtils() const { return inflationUtils; }
  // The skin's force, resistance and coin bonuses.
  void SetIncreaseBySkin(const Skin& skin);
  // Recomputes playerUpdates for a stage number (the stage index + 1).
  void CalculateUpdates(int stageNumber);

  UpgradeLevel GetForceLevels() const;
  UpgradeLevel GetResistanceLevels() const;
  // Level and progress of an upgrade count.
  static UpgradeLevel LevelsOfCount(float count);

  float GetForceUpdate() const;
  float GetUpdateForceNewtons() const { return GetForceUpdate(); }
  float GetResistanceUpdate() const;
  float GetUpdateResistenceNewtons() const { return GetResistanceUpdate(); }
  float GetCoinUpdate() const;
  float GetUpdateCoinsPercent() const { return GetCoinUpdate(); }
  float GetNeccessaryCoinsForUpdateForce() const;
  float GetNeccessaryCoinsForUpdateResistance() const;
  float GetNeccessaryCoinsForUpdateCoins() const;
  float GetNeccessaryCoinsForNewSkin() const;

  void BuyForceUpdate();
  void BuyResistanceUpdate();
  void BuyCoinUpdate();
  void BuyNewSkin();
  void ResetAllData();

  // Enemy strength at a stage number (0 before stage 5).
  static float EnemyForceAtStage(int stageNumber);
  static float EnemyResistanceAtStage(int stageNumber);

  InflationUtils* inflationUtils = nullptr;  // shared, not owned
  PlayerUpdates playerUpdates;               // read by reference by the balls

 private:
  // The shared curves, or a private copy at start values when none was set
  // (logged once), so a missing wiring never crashes.
  InflationUtils& Utils() const;
  mutable InflationUtils fallbackUtils_;
  int stateToken_ = -1;
};

}  // namespace Torvelle
