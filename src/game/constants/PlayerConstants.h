/*
 * Compile-time numbers without state or methods; two of them are computed from the scale, the
 * others stand alone and have to be kept in step by hand.
 */
#pragma once
// Tuning numbers of the player's ball: its body, the finger's push, the
// fall off the arena and the visible rolling.
namespace Torvelle {

struct PlayerConstants {
  // Declared first because the two values after it are computed from it: raising it to 0.5 would
  // give a bonus size of 1.0 and a default z of -0.375.
  static constexpr float PlayerSettingScale = 0.45f;
  static constexpr float PlayerBonusSize = 2.0f * PlayerSettingScale;
  static constexpr float PlayerDefaultZPosition = PlayerSettingScale * -0.75f;  // -0.3375
  // The same -0.75 is written out again in PlayerDefaultZPosition, so changing this factor alone
  // leaves the default z at -0.3375.
  static constexpr float PlayerRestingZFactor = -0.75f;
  static constexpr float PlayerSettingMass = 0.5f;
  static constexpr float PlayerBonusMass = 1.5f;
  static constexpr float PlayerSettingColliderRadius = 0.75f;
  static constexpr float PlayerBonusCollitionRadius = 0.7f;
  static constexpr float PlayerSettingLinearDrag = 2.0f;
  static constexpr float PlayerSettingAngularDrag = 1.0f;
  static constexpr float PlayerSettingFriction = 0.4f;
  static constexpr float PlayerSettingBounciness = 0.25f;

  static constexpr float InputMultiplyRelation = 0.01f;
  // Two and a half times InputMultiplyRelation: multiplying 100 by it gives 2.5 against 1.0.
  static constexpr float PlayerBonusInputMultiplyRelation = 0.025f;
  static constexpr float PlayerMaxVelocity = 10.0f;
  static constexpr float GamePlayerRelativeCameraPosition = 0.25f;
  static constexpr float GamePlayerRelativeAttackPosition = 0.05f;
  static constexpr float PlayerDestroyPosition = 20.0f;
  static constexpr float PlayerDestroyEndTime = 2.0f;
  static constexpr float PlayerDestroyReductionDrag = 0.6f;
  static constexpr float PlayerParkedZPosition = 100.0f;
  static constexpr float BallDistancePixelsRelation = 3.0f;
  static constexpr float BallSpeedScaleMultiplicy = 1.5f;
  static constexpr float BallSpeedFinalMultiplicy = 0.9f;
  static constexpr float BallDistanceAngleRelation = 7.0f;
  static constexpr float EnemyForcePerUnit = 5.0f;
  static constexpr float PlayerContactSparkSpeed = 3.0f;
  static constexpr float ContactSparkZ = -0.6f;
  static constexpr float UpgradeEffectZ = -0.5625f;
};

}  // namespace Torvelle
