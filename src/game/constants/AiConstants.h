/*
 * Gathers the numbered enemy behaviours and their fixed tuning values in one struct that holds no
 * state. Its members are compile-time constants, so code uses them through the struct's name and
 * never needs an object of it.
 */
#pragma once
// The enemy behaviours and their timings and factors.
namespace Torvelle {

struct AiConstants {
  // The numbers are written out and run from 1 to 7, so a zero-initialised value matches no
  // behaviour.
  enum class AiType : int {
    ImYourFriend = 1,
    ImGoToCenter = 2,
    AfraiOfOutside = 3,
    ImUnconformable = 4,
    EscapeFromPlayer = 5,
    ChargeAndDestroy = 6,
    JumpAndDestroy = 7,
  };

  static constexpr float EnemyAIMinDistanceToAvoidOutside = 1.2f;
  static constexpr float EnemyAIMultiplicationForceToAvoidOutside = 1.5f;
  static constexpr float EnemyAI5MinDistanceToEscape = 0.8f;
  static constexpr float EnemyAI6FirstTime = 0.5f;
  static constexpr float EnemyAI6NormalMovementTime = 2.5f;
  static constexpr float EnemyAI6ChargeTime = 2.5f;
  static constexpr float EnemyAI6LockTime = 0.05f;
  static constexpr float EnemyAI6LaunchSpeedMultiply = 10000.0f;
  static constexpr float EnemyAI6MaxAngleSpeedPerFrame = 40.0f;
  static constexpr float EnemyAI6MinAngleSpeedPerFrame = 0.1f;
  static constexpr float EnemyAI7FirstTime = 0.5f;
  static constexpr float EnemyAI7NormalMovementTime = 1.5f;
  static constexpr float EnemyAI7ChargeTime = 0.0001f;
  static constexpr float EnemyAI7LockTime = 0.0001f;
  static constexpr float EnemyAI7EnableCollitionOverZPosition = -1.0f;
  static constexpr float EnemyAI7TimeAfterImpactFloor = 0.0001f;
  static constexpr float EnemyAI7MultiplyImpactForce = 10.0f;
  static constexpr float EnemyAI7MaxMagnitudeImpactForce = 100.0f;
  static constexpr float EnemyAI7ImpactSpread = 30.0f;
  static constexpr float EnemyAI7MultiplyColliderSize = 1.25f;
  static constexpr float EnemyAI7JumpVelocity = -0.25f;
  static constexpr float EnemyAI7JumpGravity = 1.0f;
  static constexpr float EnemyAI7SecondJumpVelocity = -0.06f;
  static constexpr float EnemyAI7SecondJumpGravity = 1.0f;
  // These two are plain ints, not AiType values. Read as behaviours, 1 is ImYourFriend and 5 is
  // EscapeFromPlayer; renumbering the enum would not change them, so keep both in step.
  static constexpr int EnemyAI4DefaultSwitchFrom = 1;
  static constexpr int EnemyAI4DefaultSwitchTo = 5;
};

}  // namespace Torvelle
