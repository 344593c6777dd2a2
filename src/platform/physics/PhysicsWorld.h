#pragma once
// The game's 2D physics world: a Box2D world in the x–y plane with no
// gravity (a top-down arena), stepped by the engine once per physics step
// (8 velocity and 3 position iterations), after every FixedUpdate:
//
//   1. bodies and static colliders whose objects the game moved are put
//      there; colliders follow their objects' scale;
//   2. Box2D steps; contact beginnings, solver impulses and endings are
//      gathered (nothing of the game runs inside the step);
//   3. objects take their bodies' x, y and turn;
//   4. DeliverContacts sends the gathered reports to both objects:
//      OnCollisionEnter2D / OnCollisionExit2D, OnTriggerEnter2D /
//      OnTriggerExit2D. A handler may destroy objects, bodies or colliders;
//      reports that involve something already removed are dropped.
//
// A collision report as seen by one object: the other object and its body
// and collider; the contact points in world units with the impulse the
// solver applied along the normal at each point in the step the contact
// began; the normal, pointing from the other object toward the receiver; the
// relative velocity at the first point when the contact began, before the
// solver acted: the other body's velocity there minus the receiver's.
// Touching that goes on gives no per-step report (no OnCollisionStay2D).
//
// The engine does not own the world: make it, hand it to
// Engine::SetPhysics before the first scene loads, destroy it after the
// engine's Shutdown. Components find it through the current engine.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/PhysicsStep.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PoseCache.h"
#include "platform/physics/Rigidbody2D.h"

class b2World;

namespace platform {

class PhysicsWorld final : public PhysicsStep {
 public:
  static constexpr int VelocityIterations = 8;
  static constexpr int PositionIterations = 3;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of the current engine (nullptr: none, or not this kind).
  static PhysicsWorld* Current();

  void Step(float dt) override;
  void DeliverContacts() override;

  // True while Box2D steps (bodies cannot change type then).
  bool IsLocked() const;
  b2World& Box2D() { return *world_; }
  int BodyCount() const;
  // Reports gathered and not yet delivered (for tests).
  int PendingContactCount() const;

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  class Listener;
  struct Report;

  void Register(Rigidbody2D* body);
  void Unregister(Rigidbody2D* body);
  void Register(Collider2D* collider);
  void Unregister(Collider2D* collider);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Report> reports_;     // gathered since the last delivery
  std::vector<Report> delivering_;  // being delivered now
  std::vector<Rigidbody2D*> typeSwitches_;
  physics_detail::PoseCache poses_;
  size_t stepStart_ = 0;  // first report of the running step
  int stepEnters_ = 0;    // collision beginnings in the running step
  bool deliveringNow_ = false;
};

}  // namespace platform
