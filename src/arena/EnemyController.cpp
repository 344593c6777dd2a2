/*
 * Each physics step treats an enemy by its distance from the arena centre: inside the radius it is
 * steered and its speed capped; outside it is marked as knocked out once and then sinks until it
 * is deep enough to be removed. The collision handler works on the same body from the contact
 * side, either asking for a split or adding a push that depends on the player's strength. AddStage
 * has to come first, since without an arena a step merely counts time.
 */
#include "arena/EnemyController.h"

#include <cmath>

#include "arena/ArenaSupport.h"
#include "arena/CharacterController.h"
#include "arena/Effects.h"
#include "arena/PlayerController.h"
#include "game/constants/EnemyConstants.h"
#include "platform/Device.h"
#include "platform/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace Torvelle {

using platform::Vector2;
using platform::Vector3;
using E = EnemyConstants;

void EnemyController::Awake() {
  uiScale = CanvasScale();
  int w = platform::Device::ScreenWidth();
  // When the device reports no width, the default of 512 stays, so the label clamping still has a
  // range to work with.
  if (w > 0) screenWidth = static_cast<float>(w);
  rolling.Reset();
  StopRolling();
}

void EnemyController::AddStage(platform::GameObject* stage, float radius) {
  stageObject = stage;
  stageRadius = radius;
}

void EnemyController::StopRolling() {
  Vector3 p = transform()->Position();
  rolling.prevX = p.x;
  rolling.prevY = p.y;
}

void EnemyController::SetSplit(int maxCount) {
  splitWave = 0;
  splitEnabled = true;
  splitMaxWave = maxCount;
}

void EnemyController::ProcessSplit(Vector2 forceDirection, float calculatedForce) {
  if (characterController) characterController->CreateSplittedEnemy(this, gameObject(), forceDirection, calculatedForce);
}

float EnemyController::DistanceFromCentre() const {
  platform::GameObject* stage = stageObject.Get();
  if (!stage) return 0;
  // Both positions are local, so enemy and arena must share a parent for the difference to hold.
  // Leaving z out keeps the sinking from adding to the distance.
  return (transform()->LocalPosition().XY() - stage->transform()->LocalPosition().XY()).Magnitude();
}

void EnemyController::FixedUpdate() {
  if (gameObject()->IsDestroyed()) return;
  const float dt = platform::Time::FixedDeltaTime();
  timeElapsed += dt;
  if (!stageObject.Get()) return;
  const float d = DistanceFromCentre();
  PlayerController* player = Player();
  // Latched, and read before the enemy's own rim test: if both balls leave in the same step, the
  // reward is still reported but no gold burst appears.
  if (player && !flagPlayerIsOut) flagPlayerIsOut = player->IsOut();

  platform::Rigidbody2D* body = Body();
  // A centre exactly on the rim is still inside. Once flagDestroyed is set, drifting back over the
  // rim does not rescue the ball.
  if (d > stageRadius && !flagDestroyed) {
    if (!knockOutReported) {
      knockOutReported = true;
      if (characterController) characterController->MessageEnemyDestroyed(reward);
    }
    if (body) {
      body->SetLinearDrag(E::EnemyDestroyReductionDrag);
      body->SetAngularDrag(E::EnemyDestroyReductionDrag);
    }
    destroyPositionZ = transform()->LocalPosition().z;
    flagDestroyed = true;
    destroyTime = 0;
    if (!flagPlayerIsOut) ShowKnockOutEffect();
  }
  if (flagDestroyed) {
    destroyTime += dt;
    // The cosine makes the sinking start slowly: at half of EnemyDestroyEndTime the fraction is 1
    // - cos(45 degrees) = 0.29, at the full time it is 1.
    float fraction =
        platform::Mathf::Clamp01(1.0f - std::cos((destroyTime / E::EnemyDestroyEndTime) * platform::Mathf::PI * 0.5f));
    Vector3 p = transform()->LocalPosition();
    float z = platform::Mathf::Lerp(destroyPositionZ, E::EnemyDestroyPosition, fraction);
    transform()->SetLocalPosition({p.x, p.y, z});
    if (z >= E::EnemyDestroyRemovePosition) {
      platform::Object::Destroy(gameObject());
      return;
    }
  }
  Vector3 world = transform()->Position();
  positionX = world.x;
  positionY = world.y;
  if (player && !flagDestroyed) {
    AddAttackForce(d);
    // Capped right after the steering impulse and without a change of direction: with a limit of
    // 5, a velocity of (6, 8) becomes (3, 4).
    if (body) body->SetVelocity(Vector2::ClampMagnitude(body->Velocity(), E::EnemyMaxVelocity));
  }
  rolling.Step(*transform(), positionX, positionY, CanRotate());
}

void EnemyController::ShowKnockOutEffect() {
  const float s = transform()->LocalScale().x;
  // One suffix picks both the sound and the prefab, so each size needs both: a scale of 0.4 gives
  // SfxEnemyDeadM and EffectGoldM.
  const char* cls = s <= 0.3f ? "S" : (s <= 0.5f ? "M" : "L");
  ArenaFeedback::PlaySfx(std::string("SfxEnemyDead") + cls);
  platform::GameObject* layer = platform::GameObject::Find("EffectLayer");
  Vector3 p = transform()->LocalPosition();
  platform::GameObject* gold =
      platform::Object::Instantiate(std::string("Prefabs/Effect/EffectGold") + cls, layer ? layer->transform() : nullptr);
  if (!gold) return;
  gold->transform()->SetPosition({p.x, p.y, E::EnemyGoldEffectZ});
  if (!gold->GetComponent<EffectCoinDestroyController>()) gold->AddComponent<EffectCoinDestroyController>();
  if (platform::Transform* explode = gold->transform()->Find("GoldExplode")) {
    if (auto* ps = explode->gameObject()->GetComponent<platform::ParticleSystem>()) ps->Play();
  }
  platform::GameObject* label = platform::Object::Instantiate("Prefabs/Effect/EffectGoldNumber", gold->transform());
  if (!label) return;
  ArenaGameListener* listener = FindArenaGameListener();
  platform::Transform* textT = label->transform()->Find("Root/TextGoldNumber");
  FloatingLabel* text = textT ? textT->gameObject()->GetComponent<FloatingLabel>() : nullptr;
  if (text) text->text = CoinLabelText(reward, listener && listener->IsDoubleCoins());
  platform::Camera* cam = mainCamera ? mainCamera : platform::Camera::Main();
  if (!cam) return;
  Vector3 screen = cam->WorldToScreenPoint(transform()->Position());
  // Half the label's width in screen pixels. With width 120, uiScale 2 and a margin of 10, h is
  // 120 and x is kept between 130 and screenWidth - 130.
  float h = (text ? text->width : 120.0f) * 0.5f * uiScale;
  float x = screen.x;
  const float margin = E::EnemyLabelScreenMargin;
  if (x < h + margin) {
    x = h + margin;
    if (text) text->align = FloatingLabel::Align::Left;
  } else if (x > screenWidth - h - margin) {
    x = screenWidth - h - margin;
    if (text) text->align = FloatingLabel::Align::Right;
  }
  PlaceOnScreen(label->transform()->Find("Root"), {x, screen.y, 0});
}

void EnemyCollitionController::OnCollisionEnter2D(const platform::Collision2D& collision) {
  platform::GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag("Player") || !enemyController) return;
  if (gameObject()->IsDestroyed()) return;
  float impulse = 0;
  for (int i = 0; i < collision.contactCount; ++i) impulse += collision.GetContact(i).normalImpulse;
  Vector2 dir = (transform()->LocalPosition().XY() - other->transform()->LocalPosition().XY()).Normalized();
  // A hit that splits the enemy ends here, so the extra push below is not added to it.
  if (collision.relativeVelocity.Magnitude() > E::EnemySplitForceNeedForSplit && enemyController->IsSplit()) {
    enemyController->ProcessSplit(dir, impulse * E::PlayerForcePerUnit);
    return;
  }
  PlayerController* player = playerController.Get();
  if (!player) player = other->GetComponent<PlayerController>();
  if (!player) return;
  const float p = player->GetPlayerUpdates().GetPlayeForce();
  // The physics engine already delivers the plain bounce, so just the part above 1 is added: a
  // strength of 1.5 and an impulse of 4 give 0.5 * 4 = 2, times PlayerForcePerUnit, away from the
  // player.
  if (p > 1 && impulse != 0) {
    if (platform::Rigidbody2D* body = enemyController->Body()) body->AddForce(dir * ((p - 1) * E::PlayerForcePerUnit * impulse));
  }
}

}  // namespace Torvelle
