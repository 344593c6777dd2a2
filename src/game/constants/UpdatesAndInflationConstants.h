#pragma once
// Tuning numbers of the upgrade economy: growth steps of the stored curves,
// the real force and resistance one upgrade level is worth, and how the
// enemies grow stronger stage by stage.
namespace Torvelle {

struct UpdatesAndInflationConstants {
  // Every curve is made with these; callers always pass an explicit step.
  static constexpr float InflationDefaultRate = 1.5f;
  static constexpr bool InflationHasRandomRate = false;
  static constexpr float InflationMinRandomRate = 1.0f;
  static constexpr float InflationMaxRandomRate = 3.0f;

  // Start values of the seven curves.
  static constexpr float InflationUpgradeForceStart = 1.0f;
  static constexpr float InflationUpgradeForceCoinsStart = 100.0f;
  static constexpr float InflationUpgradeResistanceStart = 1.0f;
  static constexpr float InflationUpgradeResistanceCoinsStart = 100.0f;
  static constexpr float InflationUpgradeCoinsPercentStart = 100.0f;
  static constexpr float InflationUpgradeCoinsNeededStart = 100.0f;
  static constexpr float InflationSkinCoinsNeededStart = 400.0f;

  // Growth of each curve on a purchase.
  static constexpr float InflationUpgradeForceStep = 1.0f;
  static constexpr float InflationUpgradeForceCoinsRate = 0.23f;
  static constexpr float InflationUpgradeResistanceStep = 1.0f;
  static constexpr float InflationUpgradeResistanceCoinsRate = 0.3f;
  static constexpr float InflationUpgradeCoinsPercentStep = 10.0f;
  static constexpr float InflationUpgradeCoinsNeededRate = 0.5f;
  static constexpr float InflationSkinCoinsNeededRate = 0.075f;

  // Real numbers of one upgrade level.
  static constexpr float UpdateRealForcePerUpdate = 5.25f;
  static constexpr float UpdateRealResistancePerUpdate = 5.0f;

  // Enemy strength by stage number s: nothing before EnemyStrengthFirstStage,
  // then (s - EnemyStrengthStageOffset) x per-stage, softened from
  // EnemyStrengthSoftenFromStage on.
  static constexpr int EnemyStrengthFirstStage = 5;
  static constexpr int EnemyStrengthStageOffset = 4;
  static constexpr int EnemyStrengthSoftenFromStage = 40;
  static constexpr float EnemyForcePerStage = 1.375f;
  static constexpr float EnemyForceSoftenPerStage = 0.25f;
  static constexpr float EnemyResistancePerStage = 0.75f;
  static constexpr float EnemyResistanceSoftenPerStage = 0.5f;

  // After a continue the enemies fight at a quarter of their strength.
  static constexpr float EnemyReduceEnemyForceAfterContinue = 0.25f;
  static constexpr float EnemyReduceEnemyResistanceAfterContinue = 0.25f;

  // The least any coin reward pays.
  static constexpr int InflationMinCoinsReward = 1;
};

}  // namespace Torvelle
