/*
 * Steers an enemy ball by adding impulses to its body according to its AI type. SetAIType chooses
 * the type and makes its effects; AddAttackForce then advances aiTime, sets aiAttackForce to a
 * pull toward the player and lets the type halve, reverse, replace or suppress it. The charge and
 * jump types are state machines driven by flags and the shared aiTime. aiType stays as assigned,
 * while currentAiType is the behaviour of the moment and can differ for the switching type.
 */
#include "arena/EnemyBaseWithAI.h"

#include <cmath>

#include "arena/ArenaSupport.h"
#include "arena/PlayerController.h"
#include "game/constants/EnemyConstants.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

namespace Torvelle {

using platform::Vector2;
using platform::Vector3;
using A = AiConstants;

namespace {
bool IsNull(const Vector3& v) { return v == EnemyBaseWithAI::NULL_VECTOR; }

platform::GameObject* MakeEffect(const char* key) {
  platform::GameObject* layer = platform::GameObject::Find("EffectLayer");
  platform::GameObject* fx = platform::Object::Instantiate(key, layer ? layer->transform() : nullptr);
  return fx;
}
}  // namespace

platform::Rigidbody2D* EnemyBaseWithAI::Body() const { return GetComponent<platform::Rigidbody2D>(); }
platform::CircleCollider2D* EnemyBaseWithAI::Collider() const { return GetComponent<platform::CircleCollider2D>(); }

// Fractions are dropped before the draw, so 2.9 counts as 2. AddAttackForce uses the result as a
// modulo divisor.
int EnemyBaseWithAI::DrawSwitchTime() const {
  int from = static_cast<int>(aiSwitchTime.from);
  int to = static_cast<int>(aiSwitchTime.to);
  int n = platform::Random::Range(from, to + 1);
  // A switching interval of 0 (or less) would never let the test below pass
  // sensibly; the shortest interval is one second.
  return n < 1 ? 1 : n;
}

// Call it once per enemy: the charge and jump types create new effects and overwrite the handles
// that OnDestroy relies on. `first` matters only to the switching type, which also takes a default
// interval when switchTime is null.
void EnemyBaseWithAI::SetAIType(int type, const GeneralFromToModel* switchTime, int first) {
  aiType = currentAiType = static_cast<AiType>(type);
  if (switchTime) aiSwitchTime = *switchTime;
  switch (aiType) {
    case AiType::ImUnconformable:
      if (!switchTime) {
        aiSwitchTime = {static_cast<float>(A::EnemyAI4DefaultSwitchFrom), static_cast<float>(A::EnemyAI4DefaultSwitchTo)};
      }
      currentAiSwithTime = DrawSwitchTime();
      currentAiType = static_cast<AiType>(first);
      break;
    case AiType::ChargeAndDestroy:
      chargeEffectObject = MakeEffect("Prefabs/Effect/EffectCharge");
      break;
    case AiType::JumpAndDestroy:
      jumpEffectObject = MakeEffect("Prefabs/Effect/EffectJump");
      landingEffectObject = MakeEffect("Prefabs/Effect/EffectLanding");
      break;
    default:
      break;
  }
}

// The effects hang under EffectLayer and not under the enemy, so they would outlive it unless
// removed here.
void EnemyBaseWithAI::OnDestroy() {
  for (auto* h : {&chargeEffectObject, &jumpEffectObject, &landingEffectObject}) {
    if (platform::GameObject* o = h->Get()) platform::Object::Destroy(o);
  }
}

void EnemyBaseWithAI::StopMovement() {
  if (platform::Rigidbody2D* body = Body()) {
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
  }
}

bool EnemyBaseWithAI::CanRotate() const {
  if (currentAiType == AiType::ChargeAndDestroy) return !(ai6FlagCharging || ai6PlayerLocked);
  if (currentAiType == AiType::JumpAndDestroy) return !(ai7FlagImpacting || ai7FlagCharging || ai7FlagPlayerLocked);
  return true;
}

// Call once per physics step: aiTime grows by the fixed step, and the phase lengths depend on it.
// Without a player or stage nothing happens and aiTime stands still.
void EnemyBaseWithAI::AddAttackForce(float distance) {
  PlayerController* player = Player();
  platform::GameObject* stage = stageObject.Get();
  if (!player || !stage) return;
  aiTime += platform::Time::FixedDeltaTime();
  const Vector3 q = transform()->Position();
  const Vector3 c = stage->transform()->LocalPosition();
  const Vector3 a = player->AttackPosition();
  const float k = EnemyConstants::EnemyImpulseMultiplicy * ballSpeed * enemySpeedRelation;
  const float rim = stageRadius - distance;

  aiAttackForce = (a - q) * k;
  if (aiType == AiType::ImGoToCenter) aiAttackForce = (c - q) * k / 2.0f;
  if (aiType == AiType::ImUnconformable) {
    int n = platform::Mathf::RoundToInt(timeElapsed);
    // With an interval of 4, a new behaviour is drawn when timeElapsed rounds to 8; adding 1 moves
    // it on to 9, so the next step does not match the same 8 again.
    if (currentAiSwithTime != 0 && n % currentAiSwithTime == 0) {
      timeElapsed += 1;
      currentAiSwithTime = DrawSwitchTime();
      currentAiType = static_cast<AiType>(platform::Random::Range(1, 4));
    }
  }
  // Flees at half strength only while there is room. Nearer the edge the pull toward the player
  // stays, and the inward push below may join it.
  if (currentAiType == AiType::EscapeFromPlayer && rim > A::EnemyAI5MinDistanceToEscape) {
    aiAttackForce = -((a - q) * k) / 2.0f;
  }
  if (aiType == AiType::ChargeAndDestroy) Charge(q, k);
  if (aiType == AiType::JumpAndDestroy) Jump(k);

  platform::Rigidbody2D* body = Body();
  if (!body) return;
  // NULL_VECTOR is the marker by which the charge and jump phases ask for no attack impulse in
  // this step.
  if (!IsNull(aiAttackForce)) body->AddImpulse(aiAttackForce.XY());
  if ((currentAiType == AiType::AfraiOfOutside || currentAiType == AiType::EscapeFromPlayer ||
       currentAiType == AiType::ChargeAndDestroy) &&
      rim < A::EnemyAIMinDistanceToAvoidOutside) {
    body->AddImpulse(((c - q) * k / 3.0f * A::EnemyAIMultiplicationForceToAvoidOutside).XY());
  }
}

void EnemyBaseWithAI::RestartEffect(platform::GameObject* effect, const char* particles, Vector3 position) {
  if (!effect) return;
  effect->transform()->SetLocalPosition(position);
  platform::Transform* child = effect->transform()->Find(particles);
  auto* ps = child ? child->gameObject()->GetComponent<platform::ParticleSystem>() : nullptr;
  if (!ps) ps = effect->GetComponentInChildren<platform::ParticleSystem>(true);
  if (!ps) return;
  // Stopping and clearing first removes particles left from the previous run, so the effect starts
  // from its beginning.
  ps->Stop();
  ps->Clear();
  ps->Play();
}

// ------------------------------------------------------------ type 6

void EnemyBaseWithAI::Charge(Vector3 q, float k) {
  // The cycle is free chase, charge-up, lock, launch. The launch is a single impulse toward the
  // position saved when the charge-up ended, so a player who has moved since can be missed.
  // Resetting aiTime begins the next chase.
  if (ai6PlayerLocked) {
    if (aiTime <= A::EnemyAI6LockTime) {
      aiAttackForce = NULL_VECTOR;
      return;
    }
    ArenaFeedback::PlaySfx("SfxChargeLaunch");
    aiAttackForce = (ai6PlayerVector - q) * k * A::EnemyAI6LaunchSpeedMultiply;
    ai6PlayerLocked = false;
    aiTime = 0;
    return;
  }
  // The first charge has its own waiting time. aiTime is not reset when charging starts, so this
  // test keeps holding until ChargeExecution ends the phase.
  if ((!firstTimeExecuted && (aiTime > A::EnemyAI6FirstTime || ai6FlagCharging)) ||
      aiTime >= A::EnemyAI6NormalMovementTime) {
    ChargeExecution(q);
  }
}

void EnemyBaseWithAI::ChargeExecution(Vector3 q) {
  PlayerController* player = Player();
  platform::Transform* child = transform()->GetChild(0);
  platform::Rigidbody2D* body = Body();
  if (!ai6FlagCharging) {
    transform()->SetLocalRotation(platform::Quaternion::Identity());
    if (child) child->SetLocalRotation(platform::Quaternion::Identity());
    ArenaFeedback::PlaySfx("SfxCharge");
    // The speed is cleared because a kinematic body ignores forces but would still drift with the
    // velocity it had.
    StopMovement();
    ai6FlagCharging = true;
    RestartEffect(chargeEffectObject.Get(), "Charging", transform()->LocalPosition());
    if (body) body->SetKinematic(true);
  }
  aiAttackForce = NULL_VECTOR;
  Vector3 toPlayer = player->PlayerPosition() - q;
  transform()->SetRotation(platform::Quaternion::LookRotation(toPlayer, Vector3::Up()));
  if (platform::GameObject* fx = chargeEffectObject.Get()) {
    Vector3 from = fx->transform()->Position();
    Vector3 to = player->PlayerScreenPosition();
    // A player 100 to the right of the effect and 100 above it gives 45 degrees.
    float angle = std::atan2(to.y - from.y, to.x - from.x) * platform::Mathf::Rad2Deg;
    fx->transform()->SetEulerAngles({0, 0, angle});
  }
  const float a = firstTimeExecuted ? A::EnemyAI6NormalMovementTime : A::EnemyAI6FirstTime;
  if (child) {
    // The fraction runs from 0 to 1 over the charge time, so the spin builds up smoothly; halfway
    // it is the mean of the two speeds.
    float spin = platform::Mathf::SmoothStep(A::EnemyAI6MinAngleSpeedPerFrame, A::EnemyAI6MaxAngleSpeedPerFrame,
                                             (aiTime - a) / A::EnemyAI6ChargeTime);
    child->Rotate({0, -spin, 0});
  }
  // aiTime still includes the wait `a`, hence the sum. The launch target is frozen here, and the
  // body leaves its kinematic state so that the launch impulse can act on it.
  if (aiTime > a + A::EnemyAI6ChargeTime) {
    ai6FlagCharging = false;
    ai6PlayerVector = player->PlayerPosition();
    ai6PlayerLocked = true;
    if (body) body->SetKinematic(false);
    aiTime = 0;
    firstTimeExecuted = true;
    StopMovement();
    transform()->SetLocalRotation(platform::Quaternion::Identity());
    if (child) child->SetLocalRotation(platform::Quaternion::Identity());
  }
}

// ------------------------------------------------------------ type 7

void EnemyBaseWithAI::Jump(float /*k*/) {
  // Phases are tested from last to first and each returns, so a call runs one of them: wait,
  // charge-up, lock, jump, bounce, rest. Smaller z is higher, and a flight ends when z passes its
  // take-off value.
  platform::Rigidbody2D* body = Body();
  platform::CircleCollider2D* collider = Collider();
  const Vector3 p = transform()->LocalPosition();
  if (ai7FlagImpacting) {
    // The body stays kinematic and the collider enlarged through the bounce. Both are put back
    // only after this rest, and the extra impact push ends with them.
    if (aiTime > A::EnemyAI7TimeAfterImpactFloor) {
      if (body) body->SetKinematic(false);
      ai7FlagCanAddImpactForce = false;
      if (collider) collider->SetRadius(ai7OriginalColliderSize);
      aiTime = 0;
      ai7FlagImpacting = false;
    }
    return;
  }
  if (ai7FlagSecondJump) {
    aiAttackForce = NULL_VECTOR;
    JumpMove();
    if (transform()->LocalPosition().z > ai7EnemyOriginalPosition.z) {
      transform()->SetLocalPosition(ai7EnemyOriginalPosition);
      ai7FlagSecondJump = false;
      aiTime = 0;
      ai7FlagImpacting = true;
    }
    return;
  }
  if (ai7FlagJumping) {
    aiAttackForce = NULL_VECTOR;
    // Near the floor the collider is on; higher up it is off and enlarged for the landing. The
    // size comes from the saved radius, so repeating this each step does not compound it.
    if (p.z > A::EnemyAI7EnableCollitionOverZPosition) {
      if (collider) collider->SetEnabled(true);
    } else {
      ai7FlagCanAddImpactForce = true;
      if (collider) {
        collider->SetEnabled(false);
        collider->SetRadius(ai7OriginalColliderSize * A::EnemyAI7MultiplyColliderSize);
      }
    }
    JumpMove();
    if (transform()->LocalPosition().z > ai7EnemyOriginalPosition.z) {
      // Snapping back removes the overshoot of the last step, so the bounce starts from the exact
      // take-off point.
      transform()->SetLocalPosition(ai7EnemyOriginalPosition);
      ai7Velocity = A::EnemyAI7SecondJumpVelocity;
      ai7Gravity = A::EnemyAI7SecondJumpGravity;
      RestartEffect(landingEffectObject.Get(), "BlastSmoke", {p.x, p.y, 0});
      ArenaFeedback::PlaySfx("SfxJumpArrive");
      if (ArenaFeedback::VibrationOn(gameSettingService)) ArenaFeedback::Haptic(HapticKind::Light);
      ai7FlagJumping = false;
      ai7FlagSecondJump = true;
      aiTime = 0;
    }
    return;
  }
  if (ai7FlagPlayerLocked) {
    aiAttackForce = NULL_VECTOR;
    if (aiTime > A::EnemyAI7LockTime) {
      // Must be read before the jump enlarges the radius, since the rest phase restores this
      // value.
      if (collider) ai7OriginalColliderSize = collider->Radius();
      ai7FlagPlayerLocked = false;
      ai7FlagJumping = true;
      ai7Velocity = A::EnemyAI7JumpVelocity;
      ai7Gravity = A::EnemyAI7JumpGravity;
      aiTime = 0;
      RestartEffect(jumpEffectObject.Get(), "BlastSmoke", {p.x, p.y, 0});
    }
    return;
  }
  if ((!firstTimeExecuted && (aiTime > A::EnemyAI7FirstTime || ai7FlagCharging)) ||
      aiTime >= A::EnemyAI7NormalMovementTime) {
    JumpExecution();
  }
}

void EnemyBaseWithAI::JumpExecution() {
  platform::Rigidbody2D* body = Body();
  if (!ai7FlagCharging) {
    StopMovement();
    ai7FlagCharging = true;
    ai7ParentOriginalScale = transform()->LocalScale().z;
    // Kinematic from here until the rest phase ends, so JumpMove sets the ball's path and forces
    // do not disturb it.
    if (body) body->SetKinematic(true);
  }
  aiAttackForce = NULL_VECTOR;
  const float threshold = firstTimeExecuted ? A::EnemyAI7NormalMovementTime + A::EnemyAI7ChargeTime
                                            : A::EnemyAI7FirstTime + A::EnemyAI7ChargeTime;
  if (aiTime > threshold) {
    float s = ai7ParentOriginalScale;
    transform()->SetLocalScale({s, s, s});
    ai7EnemyOriginalPosition = transform()->LocalPosition();
    firstTimeExecuted = true;
    ai7FlagCharging = false;
    ai7FlagPlayerLocked = true;
    aiTime = 0;
  }
}

// Velocity is in units per physics step, while gravity is scaled by the step's length: with
// velocity -0.5, gravity 1 and a step of 0.02, z changes by -0.5 and then by -0.48.
void EnemyBaseWithAI::JumpMove() {
  Vector3 p = transform()->LocalPosition();
  transform()->SetLocalPosition({ai7EnemyOriginalPosition.x, ai7EnemyOriginalPosition.y, p.z + ai7Velocity});
  ai7Velocity += ai7Gravity * platform::Time::FixedDeltaTime();
  TumbleChildren();
}

// Turns all descendants but not the ball's own transform. A nested child also inherits its
// parent's turn.
void EnemyBaseWithAI::TumbleChildren() {
  const float r = EnemyConstants::EnemyJumpRotationSpeed;
  std::vector<platform::Transform*> stack;
  for (int i = 0; i < transform()->ChildCount(); ++i) stack.push_back(transform()->GetChild(i));
  while (!stack.empty()) {
    platform::Transform* t = stack.back();
    stack.pop_back();
    t->Rotate({r, r, r});
    for (int i = 0; i < t->ChildCount(); ++i) stack.push_back(t->GetChild(i));
  }
}

// Pushes only from the moment a jump has switched the collider off until the rest phase ends;
// false means no push was given. The clamp shortens a strong push without changing its direction.
bool EnemyBaseWithAI::IncreaseEnemyForce(platform::Rigidbody2D& playerBody) {
  if (!ai7FlagCanAddImpactForce) return false;
  const Vector3 q = transform()->Position();
  const float spread = A::EnemyAI7ImpactSpread;
  float gx = platform::Random::Range(q.x - spread, q.x + spread);
  float gy = platform::Random::Range(q.y - spread, q.y + spread);
  Vector2 force = Vector2::ClampMagnitude(Vector2(gx, gy) * A::EnemyAI7MultiplyImpactForce,
                                          A::EnemyAI7MaxMagnitudeImpactForce);
  playerBody.AddForce(force);
  return true;
}

}  // namespace Torvelle
