#pragma once
// The arena's small actors: the slow-motion pause of the game clock, the
// self-removing particle effects, the bonus coins, the fire effect of special
// skins, the fog tint of particles and the trail width of the ball.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class MeshRenderer;
class ParticleSystem;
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

  std::string effectGoldNumber = "Prefabs/Effect/EffectGoldNumber";
  bool flagDestroying = false;
  float coinReward = 10;
  float screenScaleY = 1;
  float positionYCalculated = 200;
  platform::Handle<platform::GameObject> label;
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
  void Update() override;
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

}  // namespace Torvelle
