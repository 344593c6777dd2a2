/*
 * Moves the arena's small visual actors a frame or physics step at a time and fades the game clock
 * into and out of slow motion. The bonus coin has the longest chain: Start prepares a hidden
 * label, the first trigger contact pays the reward, switches on the collect animation and shows
 * the label, and a delayed callback removes both. Other actors follow the ball, copy a colour or
 * width, or destroy themselves once their particles have finished.
 */
#include "arena/Effects.h"

#include "arena/ArenaSupport.h"
#include "arena/CharacterController.h"
#include "arena/PlayerController.h"
#include "game/constants/GeneralConstants.h"
#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Tween.h"
#include "progression/InflationUtils.h"

namespace Torvelle {

using G = GeneralConstants;

// The step is per call, not per second, so the length of the fade depends on the frame rate. With
// a step of 0.07, going from 1 to 0 takes 15 calls, the last one clamped from 0.02.
void Effects::PauseResumeEffect(bool isPause) {
  float scale = platform::Time::TimeScale();
  float next = scale;
  if (isPause) {
    if (scale > 0) next = scale - G::EffectPauseAddEachFrame < 0 ? 0 : scale - G::EffectPauseAddEachFrame;
  } else {
    if (scale < 1) next = scale + G::EffectPauseAddEachFrame > 1 ? 1 : scale + G::EffectPauseAddEachFrame;
  }
  // At either end the clock is left alone. Otherwise both values change together, so the number of
  // physics steps per real second stays the same while time slows.
  if (next != scale) {
    platform::Time::SetTimeScale(next);
    platform::Time::SetFixedDeltaTime(next * G::GameTimeEachFrame);
  }
}

void Effects::CancelPause() {
  platform::Time::SetTimeScale(1);
  platform::Time::SetFixedDeltaTime(G::GameTimeEachFrame);
}

void EffectDestroyController::Update() {
  if (flagDestroyed) return;
  auto* ps = GetComponent<platform::ParticleSystem>();
  if (!ps) ps = GetComponentInChildren<platform::ParticleSystem>(true);
  // With no particle system at all, the object is removed on its first update.
  if (ps && ps->IsAlive()) return;
  flagDestroyed = true;
  platform::Object::Destroy(gameObject());
}

void EffectCoinDestroyController::ReadFields(platform::FieldReader& f) { f.Read("watched", watched); }

void EffectCoinDestroyController::Update() {
  if (flagDestroyed) return;
  platform::Transform* t = transform()->Find(watched);
  auto* ps = t ? t->gameObject()->GetComponent<platform::ParticleSystem>() : nullptr;
  if (ps && ps->IsAlive()) return;
  flagDestroyed = true;
  platform::Object::Destroy(gameObject());
}

// ------------------------------------------------------------ coins

void CoinCollitionController::ReadFields(platform::FieldReader& f) {
  f.ReadTemplateKey("effectGoldNumber", effectGoldNumber);
}

void CoinCollitionController::Start() {
  platform::GameObject* layer = platform::GameObject::Find("StaticEffectLayer");
  platform::GameObject* l = platform::Object::Instantiate(effectGoldNumber, layer ? layer->transform() : nullptr);
  if (l) {
    l->SetActive(false);
    label = l;
  }
  // Sizes refer to a screen 2000 pixels high: at 1000 the scale is 0.5 and the label sits 100
  // pixels higher than the coin.
  screenScaleY = static_cast<float>(platform::Device::ScreenHeight()) / 2000.0f;
  positionYCalculated = screenScaleY * 200.0f;
}

void CoinCollitionController::OnDestroy() {
  // Once the coin is collected, the delayed callback in OnTriggerEnter2D removes the label, so it
  // is left alone here.
  if (flagDestroying) return;
  if (platform::GameObject* l = label.Get()) platform::Object::Destroy(l);
}

void CoinCollitionController::FixedUpdate() {
  static const platform::Quaternion kTurn = platform::Quaternion::Euler(0, 0, 4.0f);  // 4 degrees a step
  transform()->Rotate(kTurn);
}

void CoinCollitionController::OnTriggerEnter2D(platform::GameObject& /*other*/) {
  if (flagDestroying) return;
  // Set before anything else: the coin stays in the scene during its animation, and another
  // contact would pay again.
  flagDestroying = true;
  CharacterController* characters = CharacterController::Find();
  float increased = characters ? characters->GetPlayerUpdates().playerCoinsIncreased : 0;
  InflationUtils fallback;
  InflationUtils* inflation = characters && characters->inflationUtils ? characters->inflationUtils : &fallback;
  const int reward = inflation->GetCoinsWithInflation(static_cast<float>(G::BonusCoinRegularPrice), increased);
  ArenaGameListener* listener = FindArenaGameListener();
  if (characters) characters->MessageBonusCoin(reward);
  else if (listener) listener->OnBonusCoinGet(reward);
  ArenaFeedback::PlaySfx("SfxBonusCoinGet");
  if (auto* collect = GetComponent<CoinCollectAnimation>()) {
    collect->SetEnabled(true);
  }
  if (platform::Transform* shadow = transform()->Find("FakeShadow")) platform::Object::Destroy(shadow->gameObject());
  if (platform::GameObject* l = label.Get()) {
    platform::Transform* textT = l->transform()->Find("Root/TextGoldNumber");
    if (auto* text = textT ? textT->gameObject()->GetComponent<FloatingLabel>() : nullptr) {
      text->text = CoinLabelText(reward, listener && listener->IsDoubleCoins());
    }
    l->SetActive(true);
    platform::Transform* holder = transform()->Parent();
    platform::Vector3 at = holder ? holder->Position() : transform()->Position();
    if (platform::Camera* cam = platform::Camera::Main()) {
      platform::Vector3 screen = cam->WorldToScreenPoint(at);
      PlaceOnScreen(l->transform()->Find("Root"), {screen.x, screen.y + positionYCalculated, 0});
    }
  }
  // The callback captures handles and not the coin itself, which may be removed with its stage
  // before the delay ends. Destroying the holder takes the coin with it; a coin without a parent
  // is its own holder.
  platform::Handle<platform::GameObject> labelHandle = label;
  platform::Handle<platform::GameObject> holder(transform()->Parent() ? transform()->Parent()->gameObject() : gameObject());
  platform::Sequences::After(G::EffectBonusCoinDestroyAnimation, [labelHandle, holder] {
    if (platform::GameObject* l = labelHandle.Get()) platform::Object::Destroy(l);
    if (platform::GameObject* h = holder.Get()) platform::Object::Destroy(h);
  });
}

void CoinCollectAnimation::ReadFields(platform::FieldReader& f) {
  f.Read("duration", duration);
  f.Read("rise", rise);
}

// The start pose is taken at switch-on, so enabling the component again restarts the motion from
// wherever the coin is then.
void CoinCollectAnimation::OnEnable() {
  elapsed = 0;
  startPosition = transform()->LocalPosition();
  startScale = transform()->LocalScale();
}

float CoinCollectAnimation::Progress() const {
  // A duration of 0 or less counts as finished, which avoids the division and makes Update leave
  // the coin as it is.
  return duration > 0 ? platform::Mathf::Clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
}

void CoinCollectAnimation::Update() {
  // Tested before this frame's time is added, so the frame that passes the end still writes the
  // final pose with size 0. Halfway, lift and size are both 0.75, and a rise of 0.6 has moved the
  // coin by 0.45.
  if (Progress() >= 1.0f) return;
  elapsed += platform::Time::DeltaTime();
  const float k = Progress();
  const float lift = platform::ui::Evaluate(platform::ui::Ease::OutQuad, k);
  const float size = 1.0f - platform::ui::Evaluate(platform::ui::Ease::InQuad, k);
  transform()->SetLocalPosition({startPosition.x, startPosition.y, startPosition.z - rise * lift});
  transform()->SetLocalScale({startScale.x * size, startScale.y * size, startScale.z * size});
}

// ------------------------------------------------------------ skin effects

void PlayerBallEffect::ReadFields(platform::FieldReader& f) { f.Read("effectType", effectType); }

// Update does nothing until this has run. The renderer is kept as a plain pointer, so Update
// checks the ball's handle before using it.
void PlayerBallEffect::Initialize(platform::GameObject* playerObject, platform::GameObject* effectTrail, int type) {
  player = playerObject;
  effect = effectTrail;
  effectType = type;
  ballRenderer = playerObject ? playerObject->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
  initialized = true;
}

void PlayerBallEffect::Update() {
  if (!initialized || effectType != 1) return;
  platform::GameObject* ball = player.Get();
  if (!ball) return;
  if (ballRenderer) {
    // Swings between 1 and 3 with a period of 2 seconds: 2 at 0.5 s, 3 at 1 s, 2 again at 1.5 s.
    ballRenderer->material.SetFloat("_RimPower", platform::Mathf::PingPong(2.0f * platform::Time::GameTime(), 2.0f) + 1.0f);
  }
  transform()->SetEulerAngles({0, 0, 0});
  if (platform::GameObject* fx = effect.Get()) fx->transform()->SetPosition(ball->transform()->Position());
}

void EffectFadeParticles::ReadFields(platform::FieldReader& f) {
  f.Read("particles", particles);
  f.Read("maxAlpha", maxAlpha);
}

void EffectFadeParticles::Update() {
  auto* mesh = GetComponent<platform::MeshRenderer>();
  if (!mesh) return;
  platform::Color c = mesh->material.color;
  // The cap applies to a copy, not to the fog's own material: with maxAlpha 0.5, an alpha of 0.8
  // is passed on as 0.5 and 0.3 stays 0.3.
  c.a = platform::Mathf::Clamp(c.a, 0.0f, maxAlpha);
  for (platform::ParticleSystem* ps : particles) {
    if (ps) ps->material.SetColor("_TintColor", c);
  }
}

void PlayerArrow::ReadFields(platform::FieldReader& f) { f.Read("homeScreen", homeScreen); }

void PlayerArrow::Start() {
  screenScale = static_cast<float>(platform::Device::ScreenHeight()) / 2000.0f;
  positionCalculated = screenScale * 150.0f;
}

void PlayerArrow::LateUpdate() {
  platform::GameObject* player = platform::GameObject::FindWithTag("Player");
  if (!player) return;
  if (platform::Camera* cam = platform::Camera::Main()) {
    platform::Vector3 screen = cam->WorldToScreenPoint(player->transform()->Position());
    PlaceOnScreen(transform(), {screen.x, screen.y + positionCalculated, 0});
  }
  platform::Transform* arrow = transform()->Find("PlayerArrow");
  if (!arrow) return;
  auto* pc = player->GetComponent<PlayerController>();
  const bool hidden = (homeScreen && homeScreen->ActiveInHierarchy()) || (pc && pc->IsStopped());
  // Only the child is hidden. Switching off this object would stop LateUpdate, and the arrow could
  // not bring itself back.
  arrow->gameObject()->SetActive(!hidden);
}

void TrailScaleFix::Start() {
  auto* trail = GetComponent<platform::TrailRenderer>();
  platform::Transform* parent = transform()->Parent();
  platform::Transform* grand = parent ? parent->Parent() : nullptr;
  // Read once, so later changes of the ball's size are not followed. A scale of 0.5 gives a
  // multiplier of 1.
  if (trail && grand) trail->widthMultiplier = 2.0f * grand->LocalScale().x;
}

// ------------------------------------------------------------ wings

void PlayerWings::ReadFields(platform::FieldReader& f) {
  f.Read("wingRight", wingRight);
  f.Read("wingLeft", wingLeft);
}

void PlayerWings::OnEnable() {
  // A fade still running would go on lowering the alpha after the wings are shown again.
  platform::ui::Tween::Kill(gameObject());
  SetAnimatorsEnabled(true);
  SetAlpha(1);
}

void PlayerWings::FadeOut() {
  SetAnimatorsEnabled(false);
  platform::ui::Tween::Kill(gameObject());
  // Starting from the alpha reached so far keeps a repeated call from flashing the wings back to
  // opaque.
  const float from = wingRight ? wingRight->color.a : wingLeft ? wingLeft->color.a : 1.0f;
  platform::ui::Tween::Value(gameObject(), from, 0, G::EffectPlayerWingsFadeOutTime, [this](float a) { SetAlpha(a); });
}

void PlayerWings::SetAnimatorsEnabled(bool on) {
  for (platform::ui::Image* wing : {wingRight, wingLeft}) {
    platform::Transform* parent = wing ? wing->transform()->Parent() : nullptr;
    auto* animator = parent ? parent->gameObject()->GetComponent<platform::ui::Animator>() : nullptr;
    if (animator) animator->SetEnabled(on);
  }
}

void PlayerWings::SetAlpha(float alpha) {
  for (platform::ui::Image* wing : {wingRight, wingLeft}) {
    if (wing) wing->color.a = alpha;
  }
}

}  // namespace Torvelle
