#pragma once
// The visible rolling of a ball, shared by the player's ball and the
// enemies: a smoothed velocity from the position change of each physics
// step turns the ball about the axis perpendicular to its motion.
#include "platform/Math.h"

namespace platform {
class Transform;
}

namespace Torvelle {

struct BallRolling {
  float prevX = 0, prevY = 0;
  float velX = 0, velY = 0;
  platform::Quaternion rotationQuaternion = platform::Quaternion::Identity();
  platform::Quaternion previousRotationQuaternion = platform::Quaternion::Identity();

  void Reset();
  // One step: updates the smoothed velocity from (x, y) against the previous
  // position; turns the ball when `rotate`; then (x, y) becomes the previous
  // position.
  void Step(platform::Transform& ball, float x, float y, bool rotate);
};

}  // namespace Torvelle
