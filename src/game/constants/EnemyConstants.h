/*
 * Compile-time numbers only: the struct keeps no state and has no methods, so code reads them by
 * name and a change takes effect on rebuild.
 */
#pragma once
// Tuning numbers of the enemy balls: wave timing, top speed, the fall off the
// arena and splitting.
namespace Torvelle {

struct EnemyConstants {
  static constexpr float EnemyStartShowTime = 0.8f;
  static constexpr float EnemyImpulseMultiplicy = 0.016f;
  static constexpr float EnemyJumpRotationSpeed = 5.0f;  // degrees per step
  static constexpr float EnemyMaxVelocity = 10.0f;
  static constexpr float EnemyDestroyPosition = 20.0f;
  // Sits one unit below EnemyDestroyPosition, 19 against 20; keep that gap in mind when moving
  // either value.
  static constexpr float EnemyDestroyRemovePosition = 19.0f;
  static constexpr float EnemyDestroyEndTime = 2.0f;
  static constexpr float EnemyDestroyReductionDrag = 0.6f;
  static constexpr float EnemyGoldEffectZ = -0.5f;
  static constexpr int EnemySplitWaves = 3;
  static constexpr float EnemySplitForceNeedForSplit = 2.5f;
  static constexpr float PlayerForcePerUnit = 5.0f;
  static constexpr float EnemyReduceEnemyForceAfterContinue = 0.25f;
  static constexpr float EnemyReduceEnemyResistanceAfterContinue = 0.25f;
  // Holds one entry per split wave, as does the collider array below: three for EnemySplitWaves =
  // 3, so raising that count needs a fourth entry in both.
  static constexpr float EnemySplitWaveScale[3] = {75.0f, 50.0f, 35.0f};
  static constexpr float EnemySplitWaveCollider[3] = {0.75f, 0.7f, 0.65f};
  static constexpr int EnemySplitPer = 2;
  static constexpr float EnemySplitBallsSeparation = 0.25f;
  static constexpr float EnemySplitAddForceToChilds = 4.0f;
  static constexpr float EnemyRandomDistanceOfRadius = 0.75f;
  static constexpr float EnemyLabelScreenMargin = 10.0f;
};

}  // namespace Torvelle
