#pragma once
// The main camera: glides after the player ball's camera target at a fixed
// offset, or travels to the next arena and reports its arrival. It moves only
// in x and y, once per frame, with critically damped smoothing.
//
// Scene: on "MainCamera". Field "lerpSpeed" [0.2].
#include "platform/Component.h"
#include "platform/Object.h"

namespace Torvelle {

class PlayerController;

class CameraController : public platform::Component {
 public:
  static void RegisterComponent();  // "CameraController"

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;
  void LateUpdate() override;

  void SetPlayerController(PlayerController* player) { playerController = player; }
  // cameraSpeed -1: the travel smoothing time 0.5 s.
  void FollowToNextStage(platform::Vector3 target, float cameraSpeed);
  void FollowToPlayer();
  void ForceMove();
  void ForcePosition(platform::Vector3 position);
  void Stop() { stopMovement = true; }
  void ResetArriveFlag() { flagArriveToStage = false; }
  bool HasArriveToStage() const { return flagArriveToStage; }
  bool IsArriveToStage() const { return flagNextStage && flagArriveToStage; }

  // One frame's step (LateUpdate).
  void Step();

  platform::Handle<PlayerController> playerController;
  float lerpSpeed = 0.2f;
  platform::Vector3 initialCameraPosition;
  platform::Vector3 velocity;
  platform::Vector3 playerPreviousPosition;
  bool stopMovement = false;
  platform::Vector3 nextStageVector;
  bool flagNextStage = false;
  bool flagArriveToStage = false;

 private:
  void SmoothTo(platform::Vector3 target);
};

}  // namespace Torvelle
