/*
 * Derives a smoothed velocity from successive positions and turns the ball by it. Step builds on
 * what the previous Step left in the struct.
 */
#include "arena/BallRolling.h"

#include "game/constants/PlayerConstants.h"
#include "platform/Transform.h"

namespace Torvelle {

// Leaves prevX and prevY alone, so the next Step still measures from the last position given.
void BallRolling::Reset() {
  velX = velY = 0;
  rotationQuaternion = previousRotationQuaternion = platform::Quaternion::Identity();
}

void BallRolling::Step(platform::Transform& ball, float x, float y, bool rotate) {
  using C = PlayerConstants;
  float scale = ball.LocalScale().x;
  float denom = scale * C::BallSpeedScaleMultiplicy;
  if (denom == 0) denom = 1;
  velX = (velX + (x - prevX) * C::BallDistancePixelsRelation / denom) * C::BallSpeedFinalMultiplicy;
  velY = (velY + (y - prevY) * C::BallDistancePixelsRelation / denom) * C::BallSpeedFinalMultiplicy;
  float d = platform::Vector2(velX, velY).Magnitude();
  if (d > 0 && rotate) {
    // Motion along +x gives the axis (0, -1, 0). At d = 0 the division would fail, hence the
    // check.
    platform::Vector3 axis(velY / d, -velX / d, 0);
    rotationQuaternion = platform::Quaternion::AngleAxis(d * C::BallDistanceAngleRelation, axis) * previousRotationQuaternion;
    ball.SetLocalRotation(rotationQuaternion);
    previousRotationQuaternion = rotationQuaternion;
  }
  prevX = x;
  prevY = y;
}

}  // namespace Torvelle
