/*
 * Simulates particles in a fixed-size pool whose first `count_` entries are the living ones. Play
 * resets the clock and emits the burst; Simulate then ages and moves the living particles, adds
 * new ones at the steady rate and handles the end of the duration. Stop ends emission only, so
 * Simulate keeps moving what is left until it dies. ParticleColor and ParticleSize derive the
 * current look from age and change nothing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/FieldReader.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace platform {

void ParticleSystem::ReadFields(FieldReader& f) {
  f.Read("duration", duration);
  f.Read("looping", looping);
  f.Read("playOnAwake", playOnAwake);
  f.Read("startLifetime", startLifetime);
  f.Read("startSpeed", startSpeed);
  f.Read("startSize", startSize);
  f.Read("startColor", startColor);
  f.Read("endColor", endColor);
  f.Read("endSizeMultiplier", endSizeMultiplier);
  f.Read("burstCount", burstCount);
  f.Read("rateOverTime", rateOverTime);
  f.Read("shapeRadius", shapeRadius);
  f.Read("direction", direction);
  f.Read("coneAngle", coneAngle);
  f.Read("gravity", gravity);
  f.Read("drag", drag);
  f.Read("worldSpace", worldSpace);
  f.Read("maxParticles", maxParticles);
  Material::Read(f, "material", material);
  maxParticles = std::clamp(maxParticles, 1, 5000);
}

void ParticleSystem::Awake() {
  // Clamped again because the value may have been set in code without passing through ReadFields.
  maxParticles = std::clamp(maxParticles, 1, 5000);
  particles_.resize(static_cast<size_t>(maxParticles));
  // Each system gets its own sequence, spread by its address.
  rng_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4);
  // Xorshift maps zero to zero, so a zero state would yield the same number for ever.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  // Enabling a system that is already playing does not restart its clock or repeat its burst.
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() {
  if (particles_.size() != static_cast<size_t>(maxParticles)) particles_.resize(static_cast<size_t>(maxParticles));
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitAccumulator_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() {
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::Clear() { count_ = 0; }

float ParticleSystem::Rand01() {
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and strictly below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int n) {
  Vector3 origin = worldSpace ? transform()->Position() : Vector3{0, 0, 0};
  Vector3 axis = direction.Normalized();
  bool cone = axis.Magnitude() > 0.5f;
  // When the pool is full, the rest of the request is dropped; no living particle is replaced.
  for (int i = 0; i < n && count_ < static_cast<int>(particles_.size()); ++i) {
    // A uniform direction on the sphere.
    float u = Rand01() * 2.0f - 1.0f;
    float phi = Rand01() * 2.0f * Mathf::PI;
    float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
    Vector3 dir{s * std::cos(phi), s * std::sin(phi), u};
    if (cone) {
      // Adding a vector of length sin(angle) to the unit axis tilts it by at most that angle: 30
      // degrees gives 0.5, and asin(0.5) is 30 degrees again.
      float spread = std::sin(coneAngle * Mathf::Deg2Rad);
      dir = (axis + dir * spread).Normalized();
      if (worldSpace) dir = transform()->TransformDirection(dir);
    }
    Particle& p = particles_[static_cast<size_t>(count_++)];
    p.position = origin + dir * (shapeRadius * Rand01());
    p.velocity = dir * RandRange(startSpeed);
    p.age = 0;
    // The lower limit keeps the later division of age by lifetime away from zero.
    p.lifetime = std::max(0.01f, RandRange(startLifetime));
    p.size = RandRange(startSize);
    p.rotation = Rand01() * 360.0f;
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (int i = 0; i < count_;) {
    Particle& p = particles_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last living particle fills the gap, and `i` stays put so that the moved one is also
      // advanced in this step. Particle order therefore changes.
      p = particles_[static_cast<size_t>(--count_)];
      continue;
    }
    p.velocity = p.velocity + gravity * dt;
    if (drag > 0) p.velocity = p.velocity * std::max(0.0f, 1.0f - drag * dt);
    p.position = p.position + p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  time_ += dt;
  if (emitting_ && rateOverTime > 0) {
    emitAccumulator_ += rateOverTime * dt;
    // Only whole particles are emitted and the fraction is carried over: at 10 per second and
    // steps of 0.016 s, the seventh step reaches 1.12, emits one and keeps 0.12.
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(n);
    Emit(n);
  }
  if (time_ >= duration) {
    if (looping) {
      // Subtracting, rather than zeroing, carries the overshoot into the next cycle.
      time_ -= duration;
      Emit(burstCount);
    } else {
      emitting_ = false;
      if (count_ == 0) playing_ = false;
    }
  }
}

Color ParticleSystem::ParticleColor(const Particle& p) const {
  return Color::Lerp(startColor, endColor, Mathf::Clamp01(p.age / p.lifetime));
}

float ParticleSystem::ParticleSize(const Particle& p) const {
  return p.size * Mathf::Lerp(1.0f, endSizeMultiplier, Mathf::Clamp01(p.age / p.lifetime));
}

}  // namespace platform
