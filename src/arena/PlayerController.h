#pragma once
// The player's ball: the finger's movement pushes it every physics step, it
// rolls visibly, it is off its arena as soon as its centre crosses the rim,
// and then sinks out of sight. It publishes the camera's target point and the
// point the enemies aim at. PlayerCollitionController handles its contacts.
//
// Scene: on every ball template (the enemies remove it). The character
// controller configures it when it builds the player's ball.
#include <string>

#include "arena/BallRolling.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "progression/PlayerUpdates.h"

namespace platform {
class Rigidbody2D;
}
namespace RorOdoz {
class GameSettingService;
}

namespace Torvelle {

class PlayerController : public platform::Component {
 public:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  platform::Vector3 CameraPosition() const { return cameraPosition; }
  platform::Vector3 AttackPosition() const { return attackPosition; }
  platform::Vector3 PlayerPosition() const;
  platform::Vector3 PlayerScreenPosition() const;
  PlayerUpdates& GetPlayerUpdates() const { return *playerUpdates; }

  void SetPlayerUpdates(PlayerUpdates* updates);
  void AddStage(platform::GameObject* stage, float radius);
  void SetCameraPosition(platform::Vector3 position) { cameraPosition = position; }
  void SetDoubleCharacterSize(bool enabled) { flagDoubleCharacterSize = enabled; }
  void ReduceEnemyForce(bool reduction) { playerUpdates->reduceEnemyStrength = reduction; }
  void StopMovement();
  void StopInput();
  void ResumeInput() { stopped = false; }
  bool IsStopped() const { return stopped || destroyed; }
  bool IsOut() const;
  bool IsDestroyedInGround() const;
  // The ball has left the arena (latched). Not Component::IsDestroyed, which
  // asks whether the component itself is being removed.
  bool HasLeftArena() const { return destroyed; }
  platform::Rigidbody2D* Body() const;
  platform::GameObject* StageObject() const { return stageObject.Get(); }
  float StageRadius() const { return stageRadius; }

  // --- state
  bool controllable = false;
  float mouseXPrev = -1, mouseYPrev = -1;
  BallRolling rolling;
  float positionX = 0, positionY = 0;
  float destroyPositionZ = 0, destroyTime = 0;
  platform::Handle<platform::GameObject> stageObject;
  float stageRadius = 0;
  platform::Vector3 cameraPosition;
  platform::Vector3 attackPosition;
  float movementMultiplyRelation = 0.01f;
  float movementMultiplyRelationForBonus = 0.025f;
  bool destroyed = false;
  bool stopped = false;
  bool flagDoubleCharacterSize = false;

 private:
  PlayerUpdates ownUpdates_;
  PlayerUpdates* playerUpdates = &ownUpdates_;
};

// The player ball's contacts: the push it receives from enemies, contact
// sparks, sound and haptics.
class PlayerCollitionController : public platform::Component {
 public:
  void Setup(PlayerController* player, RorOdoz::GameSettingService* settings, std::string effectKey);
  void OnCollisionEnter2D(const platform::Collision2D& collision) override;

  PlayerController* playerController = nullptr;
  RorOdoz::GameSettingService* gameSettingService = nullptr;
  std::string contactEffect = "Prefabs/Effect/EffectContactExplode";
};

// A contact spark at a contact point; it removes itself when its particles stop.
void ShowContactSpark(const std::string& effectKey, platform::Vector2 point);

}  // namespace Torvelle
