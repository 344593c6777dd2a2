#pragma once
// A CPU particle system: bursts and a steady emission rate, each particle
// with a lifetime, a speed, a size and a colour that change over its life.
// It simulates in game time (it stops with the game clock) and draws as
// camera-facing quads with its material. It draws its random numbers from a
// source of its own, so effects never change the game's random sequence.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Material.h"

namespace platform {

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  float rotation = 0;
};

class ParticleSystem : public Component {
 public:
  // --- settings (template fields of the same names)
  float duration = 1.0f;
  bool looping = false;
  bool playOnAwake = true;
  Vector2 startLifetime{0.5f, 1.0f};  // [min, max] seconds
  Vector2 startSpeed{1.0f, 2.0f};
  Vector2 startSize{0.1f, 0.2f};
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);  // colour at the end of a particle's life
  float endSizeMultiplier = 1.0f;                // size at the end of life, × start size
  int burstCount = 0;                            // particles emitted at once when it starts
  float rateOverTime = 0;                        // particles per second while emitting
  float shapeRadius = 0;                         // emitted from a sphere of this radius
  Vector3 direction{0, 0, 0};                    // (0,0,0): every direction; else a cone around it
  float coneAngle = 30.0f;                       // degrees, with a direction
  Vector3 gravity{0, 0, 0};
  float drag = 0;                                // fraction of speed lost per second
  bool worldSpace = true;                        // particles stay where they were emitted
  int maxParticles = 200;
  Material material;

  // --- operations
  void Play();
  // Restarts the system's random sequence from `seed` (each system's own
  // otherwise differs from run to run): a repeatable picture.
  void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1; }
  // Stops emitting; living particles finish their lives.
  void Stop();
  // Removes every living particle.
  void Clear();
  // Emitting (started and not stopped; a non-looping system stops by itself
  // once its duration has passed and its last particle has died).
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int ParticleCount() const { return count_; }
  const Particle& GetParticle(int i) const { return particles_[static_cast<size_t>(i)]; }
  // Colour and size of a living particle, from its age.
  Color ParticleColor(const Particle& p) const;
  float ParticleSize(const Particle& p) const;
  // Advances by dt seconds (called each frame with the game clock's frame time).
  void Simulate(float dt);

  void ReadFields(FieldReader& f) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Emit(int n);
  float Rand01();
  float RandRange(Vector2 r) { return r.x + (r.y - r.x) * Rand01(); }

  std::vector<Particle> particles_;
  int count_ = 0;
  float time_ = 0;
  float emitAccumulator_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace platform
