/*
 * Turns the finger's travel between physics steps into impulses on the ball, and once the ball has
 * crossed the rim replaces that control with a sinking motion that ends at a parking depth. The
 * same step refreshes the camera and attack points while the ball is in play. The contact handler
 * adds to the physics engine's bounce through the same body, and gives sparks, sound and
 * vibration. The ball needs its arena from AddStage before it is made controllable.
 */
#include "arena/PlayerController.h"

#include <cmath>

#include "arena/ArenaSupport.h"
#include "arena/EnemyController.h"
#include "arena/Effects.h"
#include "arena/InputUtils.h"
#include "game/constants/PlayerConstants.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"

namespace Torvelle {

using platform::Vector2;
using platform::Vector3;
using C = PlayerConstants;

void PlayerController::Awake() {
  rolling.Reset();
  Vector3 p = transform()->LocalPosition();
  rolling.prevX = p.x;
  rolling.prevY = p.y;
}

void PlayerController::Start() {
  float s = CanvasScale();
  // Dividing by the canvas scale makes a swipe count the same on denser screens: at scale 2, 200
  // pixels push as hard as 100 pixels at scale 1.
  movementMultiplyRelation = (1.0f / s) * C::InputMultiplyRelation;
  movementMultiplyRelationForBonus = (1.0f / s) * C::PlayerBonusInputMultiplyRelation;
}

platform::Rigidbody2D* PlayerController::Body() const { return GetComponent<platform::Rigidbody2D>(); }

Vector3 PlayerController::PlayerPosition() const { return transform()->LocalPosition(); }
Vector3 PlayerController::PlayerScreenPosition() const { return transform()->Position(); }

// Null switches back to the ball's own set, so GetPlayerUpdates() has an object to refer to. A set
// passed in stays the caller's and must outlive its use here.
void PlayerController::SetPlayerUpdates(PlayerUpdates* updates) { playerUpdates = updates ? updates : &ownUpdates_; }

void PlayerController::AddStage(platform::GameObject* stage, float radius) {
  stageObject = stage;
  stageRadius = radius;
}

// Moves just the rolling reference to the present position; the body keeps its velocity. StopInput
// is the method that halts it.
void PlayerController::StopMovement() {
  Vector3 p = transform()->Position();
  rolling.prevX = p.x;
  rolling.prevY = p.y;
}

void PlayerController::StopInput() {
  if (platform::Rigidbody2D* body = Body()) {
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
  stopped = true;
}

bool PlayerController::IsOut() const {
  platform::GameObject* stage = stageObject.Get();
  if (!stage || gameObject()->IsDestroyed()) return false;
  Vector2 d = transform()->LocalPosition().XY() - stage->transform()->LocalPosition().XY();
  return d.Magnitude() > stageRadius;
}

bool PlayerController::IsDestroyedInGround() const { return transform()->LocalPosition().z >= C::PlayerDestroyPosition; }

void PlayerController::FixedUpdate() {
  platform::GameObject* stage = stageObject.Get();
  // A ball that is not controllable may lack an arena: IsOut() is then false and the step goes on
  // to the rolling.
  if (controllable && !stage) {
    platform::Log::Error("[Torvelle] No Stage Object in Player Controller");
    return;
  }
  platform::Rigidbody2D* body = Body();
  const float dt = platform::Time::FixedDeltaTime();

  if (IsOut() || destroyed) {
    Vector3 p = transform()->LocalPosition();
    if (!destroyed) {
      if (body) {
        body->SetLinearDrag(C::PlayerDestroyReductionDrag);
        body->SetAngularDrag(C::PlayerDestroyReductionDrag);
      }
      destroyPositionZ = p.z;
      destroyed = true;
      destroyTime = 0;
    }
    // Tests the depth reached by earlier steps, so the ball is parked one step after it arrives at
    // the bottom. Returning here also ends its rolling.
    if (p.z >= C::PlayerDestroyPosition) {
      transform()->SetLocalPosition({p.x, p.y, C::PlayerParkedZPosition});
      return;
    }
    destroyTime += dt;
    float fraction = platform::Mathf::Clamp01(
        1.0f - std::cos((destroyTime / C::PlayerDestroyEndTime) * platform::Mathf::PI * 0.5f));
    transform()->SetLocalPosition({p.x, p.y, platform::Mathf::Lerp(destroyPositionZ, C::PlayerDestroyPosition, fraction)});
  }

  Vector3 world = transform()->Position();
  positionX = world.x;
  positionY = world.y;

  if (controllable && !destroyed && stage) {
    Vector3 ball = transform()->LocalPosition();
    Vector3 centre = stage->transform()->LocalPosition();
    // Unclamped, so a factor outside 0 to 1 gives a point beyond the ball or the centre: with the
    // ball at x = 2 and the centre at 0, 0.25 gives 1.5 and -0.25 gives 2.5.
    cameraPosition = Vector3::LerpUnclamped(ball, centre, C::GamePlayerRelativeCameraPosition);
    attackPosition = Vector3::LerpUnclamped(ball, centre, C::GamePlayerRelativeAttackPosition);
    if (InputUtils::IsScreenPressed(1) && !stopped) {
      Vector2 f = InputUtils::GetOneTouchPosition();
      // A previous x of -1 means the touch is new, so this step merely records the position;
      // otherwise the ball would jump by the distance from the last touch. Later, a move from 100
      // to 110 at a factor of 0.01 gives an impulse of 0.1.
      if (mouseXPrev != -1 && (f.x != mouseXPrev || f.y != mouseYPrev)) {
        float mult = flagDoubleCharacterSize ? movementMultiplyRelationForBonus : movementMultiplyRelation;
        Vector2 push = Vector2(f.x - mouseXPrev, f.y - mouseYPrev) * mult;
        if (body) {
          body->AddImpulse(push);
          body->SetVelocity(Vector2::ClampMagnitude(body->Velocity(), C::PlayerMaxVelocity));
        }
      }
      mouseXPrev = f.x;
      mouseYPrev = f.y;
    } else {
      // Lifting the finger, adding a second one or StopInput all end the swipe, so the next one
      // starts without an old reference.
      mouseXPrev = -1;
      mouseYPrev = -1;
    }
  }

  rolling.Step(*transform(), positionX, positionY, true);
}

// ---------------------------------------------------------------- contacts

void ShowContactSpark(const std::string& effectKey, Vector2 point) {
  platform::GameObject* layer = platform::GameObject::Find("EffectLayer");
  platform::GameObject* fx = platform::Object::Instantiate(effectKey, Vector3(point.x, point.y, C::ContactSparkZ),
                                                           platform::Quaternion::Identity(),
                                                           layer ? layer->transform() : nullptr);
  if (!fx) return;
  if (!fx->GetComponent<EffectDestroyController>()) fx->AddComponent<EffectDestroyController>();
}

void PlayerCollitionController::Setup(PlayerController* player, RorOdoz::GameSettingService* settings,
                                      std::string effectKey) {
  playerController = player;
  gameSettingService = settings;
  contactEffect = std::move(effectKey);
}

void PlayerCollitionController::OnCollisionEnter2D(const platform::Collision2D& collision) {
  platform::GameObject* other = collision.gameObject;
  const bool vibration = ArenaFeedback::VibrationOn(gameSettingService);
  if (other && other->CompareTag("BonusWall")) {
    // Bonus walls give no spark, sound or extra push, just this vibration.
    if (vibration) ArenaFeedback::Haptic(HapticKind::Medium);
    return;
  }
  float impulse = 0;
  for (int i = 0; i < collision.contactCount; ++i) impulse += collision.GetContact(i).normalImpulse;
  Vector2 sparkPoint = collision.contactCount > 0 ? collision.GetContact(0).point : transform()->Position().XY();

  EnemyController* enemy = other ? other->GetComponent<EnemyController>() : nullptr;
  if (enemy && playerController) {
    const float e = playerController->GetPlayerUpdates().GetEnemyForce();
    platform::Rigidbody2D* body = playerController->Body();
    // The call itself pushes the player's body when a jumping enemy lands, so it must run once per
    // contact and not be treated as a mere test.
    if (body && enemy->IncreaseEnemyForce(*body)) ShowContactSpark(contactEffect, sparkPoint);
    if (e > 1 && impulse != 0 && body) {
      Vector2 dir = (transform()->LocalPosition().XY() - other->transform()->LocalPosition().XY()).Normalized();
      // Mirrors the enemy side: a force of 1.2 and an impulse of 5 add 0.2 * 5 = 1, times
      // EnemyForcePerUnit, away from the enemy.
      body->AddForce(dir * ((e - 1) * C::EnemyForcePerUnit * impulse));
    }
  }
  if (collision.relativeVelocity.Magnitude() > C::PlayerContactSparkSpeed) ShowContactSpark(contactEffect, sparkPoint);

  if (vibration) {
    if (!other) {
      ArenaFeedback::Haptic(HapticKind::Light);
    } else {
      float s = other->transform()->LocalScale().x;
      // Vibration grows with the other object's scale, but anything above 1.0 gives none.
      if (s <= 0.3f) ArenaFeedback::Haptic(HapticKind::Light);
      else if (s <= 0.5f) ArenaFeedback::Haptic(HapticKind::Medium);
      else if (s <= 1.0f) ArenaFeedback::Haptic(HapticKind::Heavy);
    }
  }
  ArenaFeedback::PlaySfx("SfxCollition");
}

}  // namespace Torvelle
