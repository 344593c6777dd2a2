/*
 * Moves the camera toward a target in x and y once per frame and keeps its z. The target is the
 * player's camera position plus the camera's own position at Awake or, between FollowToNextStage
 * and FollowToPlayer, a fixed stage point. lerpSpeed is a smoothing time, so a larger value makes
 * the camera slower, and velocity carries over from step to step.
 */
#include "arena/CameraController.h"

#include "arena/PlayerController.h"
#include "game/constants/GeneralConstants.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Time.h"

namespace Torvelle {

using platform::Vector3;
using G = GeneralConstants;

void CameraController::RegisterComponent() {
  platform::ComponentRegistry::Register<CameraController>("CameraController");
}

void CameraController::ReadFields(platform::FieldReader& f) { f.Read("lerpSpeed", lerpSpeed); }

void CameraController::Awake() { initialCameraPosition = transform()->Position(); }

void CameraController::LateUpdate() { Step(); }

void CameraController::FollowToNextStage(Vector3 target, float cameraSpeed) {
  flagNextStage = true;
  // Only exactly -1 selects the default; other values are used as given.
  lerpSpeed = cameraSpeed == -1 ? G::GameCameraLerpSpeedToNextStage : cameraSpeed;
  nextStageVector = {target.x + G::CameraDefaultPosition.x, target.y + G::CameraDefaultPosition.y,
                     transform()->Position().z};
  flagArriveToStage = false;
}

void CameraController::FollowToPlayer() {
  lerpSpeed = G::GameCameraLerpSpeed;
  if (PlayerController* p = playerController.Get()) p->SetCameraPosition(playerPreviousPosition);
  playerPreviousPosition = transform()->Position();
  flagNextStage = false;
}

// Lifts an earlier Stop, then takes one smoothed step; ForcePosition is the call that jumps.
void CameraController::ForceMove() {
  stopMovement = false;
  PlayerController* p = playerController.Get();
  if (!p) return;
  playerPreviousPosition = p->CameraPosition();
  Vector3 cam = transform()->Position();
  SmoothTo({p->CameraPosition().x + initialCameraPosition.x, p->CameraPosition().y + initialCameraPosition.y, cam.z});
}

void CameraController::ForcePosition(Vector3 position) {
  Vector3 cam = transform()->Position();
  transform()->SetPosition({position.x + G::CameraDefaultPosition.x, position.y + G::CameraDefaultPosition.y, cam.z});
}

void CameraController::SmoothTo(Vector3 target) {
  Vector3 cam = transform()->Position();
  Vector3 next = Vector3::SmoothDamp(cam, target, velocity, lerpSpeed, platform::Mathf::Infinity,
                                     platform::Time::DeltaTime());
  transform()->SetPosition(next);
}

void CameraController::Step() {
  PlayerController* p = playerController.Get();
  if (stopMovement || !p) return;
  Vector3 cam = transform()->Position();
  Vector3 target(p->CameraPosition().x + initialCameraPosition.x, p->CameraPosition().y + initialCameraPosition.y, cam.z);
  if (flagNextStage) {
    target = nextStageVector;
    // Within this distance the camera rests where it is, just short of the target, and returns
    // here each frame until FollowToPlayer or a new target.
    if (Vector3::Distance(cam, target) < G::GameCameraArriveDistance) {
      lerpSpeed = G::GameCameraLerpSpeed;
      flagArriveToStage = true;
      return;
    }
  }
  // Both conditions are needed: the smoothing lags behind, so a resting player does not mean that
  // the camera has caught up.
  if (playerPreviousPosition == p->CameraPosition() && target == cam) return;
  SmoothTo(target);
  playerPreviousPosition = p->CameraPosition();
}

}  // namespace Torvelle
