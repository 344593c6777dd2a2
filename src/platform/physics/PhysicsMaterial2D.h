#pragma once
// The surface of a collider. When two surfaces touch, the contact's friction
// is sqrt(f1 · f2) and its bounciness (restitution) the larger of the two;
// bounciness only acts above an approach speed of 1 unit/s.
namespace platform {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;

  constexpr bool operator==(const PhysicsMaterial2D&) const = default;
};

}  // namespace platform
