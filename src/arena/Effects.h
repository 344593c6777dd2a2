#pragma once
// The arena's small actors: the slow-motion pause of the game clock, the
// self-removing particle effects, the bonus coins, the fire effect of special
// skins, the fog tint of particles, the trail width of the ball and the
// player's wings.
#include <string>
#include <vector>

#include "game/constants/GeneralConstants.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class MeshRenderer;
class ParticleSystem;
namespace ui {
class Image;
}  // namespace ui
}  // namespace platform

namespace Torvelle {

class Effects {
 public:
  // One frame of the slow-motion fade: the time scale moves 0.07 toward 0
  // (pausing) or 1 (resuming); the physics step follows the time scale.
  static void PauseResumeEffect(bool isPause);
  // Full speed at once.
  static void CancelPause();
};

// Removes its object once its own particle system has stopped (contact sparks).
class EffectDestroyController : public platform::Component {
 public:
  void Update() override;
  bool flagDestroyed = false;
};

// Removes its object once the particle child "GoldExplode" has stopped
// (gold bursts).
class EffectCoinDestroyController : public platform::Component {
 public:
  void Update() override;
  std::string watched = "GoldExplode";
  bool flagDestroyed = false;
  void ReadFields(platform::FieldReader& f) override;
};

// A bonus coin: any body entering its trigger collects it once; the reward
// goes to the game controller and a "+N" label floats above it.
class CoinCollitionController : public platform::Component {
 public:
  void ReadFields(platform::FieldReader& f) override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(platform::GameObject& other) override;
  // A coin removed uncollected (with its stage) takes its hidden label along;
  // a collected coin's label goes when its animation ends.
  void OnDestroy() override;

  std::string effectGoldNumber = "Prefabs/Effect/EffectGoldNumber";
  bool flagDestroying = false;
  float screenScaleY = 1;
  float positionYCalculated = 200;
  platform::Handle<platform::GameObject> label;
};

// The coin's collect motion: off until the coin is collected; once switched
// on it lifts the coin `rise` units toward the camera (-z) and shrinks it to
// nothing over `duration` seconds of game time, then stays there.
class CoinCollectAnimation : public platform::Component {
 public:
  void ReadFields(platform::FieldReader& f) override;
  void OnEnable() override;
  void Update() override;
  // 0 when switched on, 1 when the motion is over.
  float Progress() const;

  float duration = GeneralConstants::EffectBonusCoinDestroyAnimation;
  float rise = 0.6f;
  float elapsed = 0;
  platform::Vector3 startPosition{};
  platform::Vector3 startScale{1, 1, 1};
};

// The fire-ball skin's effect: pulses the ball's "_RimPower" and keeps the
// flame (in the player-effect layer) on the ball.
class PlayerBallEffect : public platform::Component {
 public:
  void Initialize(platform::GameObject* playerObject, platform::GameObject* effectTrail, int type);
  void Update() override;
  void ReadFields(platform::FieldReader& f) override;

  int effectType = 1;
  bool initialized = false;
  platform::Handle<platform::GameObject> player;
  platform::Handle<platform::GameObject> effect;
  platform::MeshRenderer* ballRenderer = nullptr;
};

// Particles inside the fog fade with the fog: each listed renderer's
// "_TintColor" takes the fog's colour with its alpha capped at maxAlpha.
class EffectFadeParticles : public platform::Component {
 public:
  void ReadFields(platform::FieldReader& f) override;
  void Update() override;
  std::vector<platform::ParticleSystem*> particles;
  float maxAlpha = 0.5f;
};

// The marker above the player ball (an interface object with a child
// "PlayerArrow"): follows the ball's screen point, raised by 150 reference
// pixels; the arrow is hidden while the home screen shows or the ball's
// input is stopped. Field "homeScreen" (path), optional.
class PlayerArrow : public platform::Component {
 public:
  void ReadFields(platform::FieldReader& f) override;
  void Start() override;
  // After the camera has moved this frame, so the marker never lags the ball.
  void LateUpdate() override;
  platform::GameObject* homeScreen = nullptr;
  float screenScale = 1;
  float positionCalculated = 150;
};

// The ball's trail is as wide as the ball: width multiplier = 2 x the x scale
// of the trail object's grandparent.
class TrailScaleFix : public platform::Component {
 public:
  void Start() override;
};

// The wings shown while a life saver is active: two wing images, each under
// a flapping parent with an Animator. Showing the object switches both
// animators on and makes both wings fully opaque at once; FadeOut() switches
// the animators off and fades the wings to transparent over 0.5 s.
// Fields "wingRight", "wingLeft": paths to the two Images.
class PlayerWings : public platform::Component {
 public:
  void ReadFields(platform::FieldReader& f) override;
  void OnEnable() override;
  void FadeOut();

  platform::ui::Image* wingRight = nullptr;
  platform::ui::Image* wingLeft = nullptr;

 private:
  void SetAnimatorsEnabled(bool on);
  void SetAlpha(float alpha);
};

}  // namespace Torvelle
