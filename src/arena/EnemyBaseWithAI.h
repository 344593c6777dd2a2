#pragma once
// How an enemy ball steers: one of seven behaviours (AiConstants::AiType)
// turns into one impulse per physics step, some with a second push back from
// the rim. The enemy controller extends this and calls AddAttackForce every
// physics step while the enemy is in play.
#include "data/GeneralFromToModel.h"
#include "game/constants/AiConstants.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Rigidbody2D;
class CircleCollider2D;
class ParticleSystem;
}  // namespace platform
namespace RorOdoz {
class GameSettingService;
}

namespace Torvelle {

class PlayerController;

class EnemyBaseWithAI : public platform::Component {
 public:
  using AiType = AiConstants::AiType;
  static constexpr platform::Vector3 NULL_VECTOR{-10000, -10000, -10000};

  void SetAIType(int type, const GeneralFromToModel* switchTime, int first);
  // The steering step; distance = the enemy's distance from the arena centre.
  void AddAttackForce(float distance);
  bool CanRotate() const;
  // The landing impact of a jumping enemy pushes the player's body; true
  // when it did.
  bool IncreaseEnemyForce(platform::Rigidbody2D& playerBody);
  // Velocity and angular velocity to 0.
  void StopMovement();

  platform::Rigidbody2D* Body() const;
  platform::CircleCollider2D* Collider() const;
  PlayerController* Player() const { return playerController.Get(); }

  // --- state
  float ballSpeed = 1;
  float enemySpeedRelation = 1;
  AiType aiType = AiType::AfraiOfOutside;
  AiType currentAiType = AiType::ImYourFriend;
  GeneralFromToModel aiSwitchTime{static_cast<float>(AiConstants::EnemyAI4DefaultSwitchFrom),
                                  static_cast<float>(AiConstants::EnemyAI4DefaultSwitchTo)};
  int currentAiSwithTime = 5;
  float timeElapsed = 0;
  float aiTime = 0;
  platform::Vector3 aiAttackForce;
  bool firstTimeExecuted = false;
  bool ai6FlagCharging = false, ai6PlayerLocked = false;
  platform::Vector3 ai6PlayerVector;
  bool ai7FlagCharging = false, ai7FlagPlayerLocked = false, ai7FlagJumping = false, ai7FlagSecondJump = false,
       ai7FlagImpacting = false;
  bool ai7FlagCanAddImpactForce = false;
  platform::Vector3 ai7EnemyOriginalPosition;
  float ai7ParentOriginalScale = 1;
  float ai7OriginalColliderSize = 0.75f;
  float ai7Velocity = 0, ai7Gravity = 0;

  platform::Handle<platform::GameObject> stageObject;
  float stageRadius = 0;
  platform::Handle<PlayerController> playerController;
  RorOdoz::GameSettingService* gameSettingService = nullptr;
  bool flagDestroyed = false;

  platform::Handle<platform::GameObject> chargeEffectObject, jumpEffectObject, landingEffectObject;

 protected:
  void OnDestroy() override;

 private:
  void Charge(platform::Vector3 q, float k);
  void ChargeExecution(platform::Vector3 q);
  void Jump(float k);
  void JumpExecution();
  void JumpMove();
  void TumbleChildren();
  int DrawSwitchTime() const;
  static void RestartEffect(platform::GameObject* effect, const char* particles, platform::Vector3 position);
};

}  // namespace Torvelle
