#pragma once
// An enemy ball's life on its arena: it steers by its behaviour, keeps below
// a top speed and rolls; when its centre leaves the arena it is knocked out:
// it reports its reward once, shows a gold burst with the coin amount, sinks
// and is removed. A splitting enemy hit hard enough breaks into two smaller
// ones. EnemyCollitionController handles the enemy side of a contact.
#include <string>

#include "arena/BallRolling.h"
#include "arena/EnemyBaseWithAI.h"

namespace platform {
class Camera;
}

namespace Torvelle {

class CharacterController;
class InflationUtils;

class EnemyController : public EnemyBaseWithAI {
 public:
  void Awake() override;
  void FixedUpdate() override;

  void AddStage(platform::GameObject* stage, float radius);
  void SetCharacterController(CharacterController* controller) { characterController = controller; }
  void SetPlayerController(PlayerController* player) { playerController = player; }
  void SetCamera(platform::Camera* camera) { mainCamera = camera; }
  void AddId(const std::string& id) { ballId = id; }
  // Rolling reference = its position.
  void StopRolling();
  void SetSplit(int maxCount);
  bool IsSplit() const { return splitEnabled && splitWave < splitMaxWave; }
  void ProcessSplit(platform::Vector2 forceDirection, float calculatedForce);
  int Reward() const { return reward; }
  void SetReward(int coins) { reward = coins; }
  // Distance in the x-y plane from the arena centre (0 without an arena).
  float DistanceFromCentre() const;

  std::string ballId;
  int reward = 0;
  BallRolling rolling;
  float positionX = 0, positionY = 0;
  float destroyPositionZ = 0, destroyTime = 0;
  bool flagPlayerIsOut = false;
  bool splitEnabled = false;
  int splitMaxWave = 0;
  int splitWave = 0;
  bool knockOutReported = false;
  CharacterController* characterController = nullptr;
  platform::Camera* mainCamera = nullptr;
  float uiScale = 1;
  float screenWidth = 512;

 private:
  void ShowKnockOutEffect();
};

class EnemyCollitionController : public platform::Component {
 public:
  void OnCollisionEnter2D(const platform::Collision2D& collision) override;

  platform::Handle<PlayerController> playerController;
  InflationUtils* inflationUtils = nullptr;
  EnemyController* enemyController = nullptr;
};

}  // namespace Torvelle
