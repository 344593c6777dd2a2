/*
 * Steps Box2D and turns its contact callbacks into messages to game objects. Step copies the
 * objects' poses into their bodies, simulates and copies the results back, while Listener appends
 * a Report to reports_ for contacts that begin or end. DeliverContacts is a separate call that
 * sends the gathered reports to both objects, so game handlers run outside the simulation, where
 * Box2D lets bodies be created and destroyed. Bodies and colliders are held as plain pointers, so
 * they must unregister before they go away.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

// One gathered contact report. Colliders are held by Handle so that a report
// whose collider went away meanwhile is dropped instead of touching freed
// memory; the Box2D contact is only a key while its step runs.
struct PhysicsWorld::Report {
  enum class Kind : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  Kind kind = Kind::CollisionEnter;
  Handle<Collider2D> a;
  Handle<Collider2D> b;
  const b2Contact* contact = nullptr;
  // Only the first pointCount entries of the arrays count; it stays 0 for triggers and exits.
  int pointCount = 0;
  b2Vec2 points[b2_maxManifoldPoints];
  float normalImpulses[b2_maxManifoldPoints] = {};
  float tangentImpulses[b2_maxManifoldPoints] = {};
  b2Vec2 normal{0, 0};    // from A toward B
  b2Vec2 relative{0, 0};  // B's velocity minus A's at the first point
};

class PhysicsWorld::Listener final : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld& world) : world_(world) {}

  void BeginContact(b2Contact* contact) override { Add(contact, true); }
  void EndContact(b2Contact* contact) override { Add(contact, false); }

  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override {
    // Box2D calls this for resting contacts as well; the counter spares them the search in steps
    // where no collision began.
    if (world_.stepEnters_ == 0) return;
    auto& reports = world_.reports_;
    // The search starts at this step's reports: an older one may hold the address of a contact
    // since freed and used again.
    for (size_t i = world_.stepStart_; i < reports.size(); ++i) {
      Report& r = reports[i];
      if (r.contact != contact || r.kind != Report::Kind::CollisionEnter) continue;
      // Taking the smaller count keeps the copy to points that BeginContact recorded.
      const int n = impulse->count < r.pointCount ? impulse->count : r.pointCount;
      for (int k = 0; k < n; ++k) {
        r.normalImpulses[k] = impulse->normalImpulses[k];
        r.tangentImpulses[k] = impulse->tangentImpulses[k];
      }
      return;
    }
  }

 private:
  void Add(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    // A fixture without a collider behind it is not reported.
    if (!ca || !cb) return;
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    Report& r = world_.reports_.emplace_back();
    r.a = ca;
    r.b = cb;
    // Sensor contacts have no points and are not solved, so the kind and the two colliders are all
    // there is to store.
    if (sensor) {
      r.kind = begin ? Report::Kind::TriggerEnter : Report::Kind::TriggerExit;
      return;
    }
    r.kind = begin ? Report::Kind::CollisionEnter : Report::Kind::CollisionExit;
    if (!begin) return;
    r.contact = contact;
    ++world_.stepEnters_;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    r.pointCount = contact->GetManifold()->pointCount;
    r.normal = wm.normal;
    for (int k = 0; k < r.pointCount; ++k) r.points[k] = wm.points[k];
    // Velocities taken at the touching point include the bodies' spin; without a point the bodies'
    // linear velocities have to do.
    if (r.pointCount > 0) {
      const b2Vec2 p = wm.points[0];
      r.relative = fb->GetBody()->GetLinearVelocityFromWorldPoint(p) - fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
    } else {
      r.relative = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
    }
  }

  PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), listener_(std::make_unique<Listener>(*this)) {
  world_->SetContactListener(listener_.get());
  // Balls move at most 10 units/s, far below what could tunnel through a
  // ball in one step; no time-of-impact solving is needed.
  world_->SetContinuousPhysics(false);
  reports_.reserve(64);
  delivering_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  world_->SetContactListener(nullptr);
  // Components that outlive the world keep their values and lose their
  // Box2D parts (freed with the world below).
  for (Rigidbody2D* rb : bodies_) {
    rb->world_ = nullptr;
    rb->body_ = nullptr;
  }
  for (Collider2D* c : colliders_) {
    // With world_ null, a collider destroyed later returns early from DestroyFixture and does not
    // touch freed Box2D memory.
    c->world_ = nullptr;
    c->fixture_ = nullptr;
    c->ownBody_ = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
  reports_.clear();
  delivering_.clear();
  world_.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
  Engine* engine = Engine::Current();
  // Null without an engine, or when the engine's physics is not a PhysicsWorld.
  return engine ? dynamic_cast<PhysicsWorld*>(engine->Physics()) : nullptr;
}

bool PhysicsWorld::IsLocked() const { return world_->IsLocked(); }
int PhysicsWorld::BodyCount() const { return world_->GetBodyCount(); }
int PhysicsWorld::PendingContactCount() const { return static_cast<int>(reports_.size()); }

void PhysicsWorld::Step(float dt) {
  // Written this way round so that NaN is refused along with zero and negative steps.
  if (!(dt > 0)) return;
  // 1. What the game did to the objects since the last step.
  poses_.NextPhase();
  for (Rigidbody2D* rb : bodies_) {
    if (rb->body_ && rb->body_->IsEnabled()) rb->PullFromTransform(false, poses_);
  }
  for (Collider2D* c : colliders_) {
    if (c->fixture_) c->FollowTransform(poses_);
  }
  // 2. Box2D.
  stepStart_ = reports_.size();
  // Counts the collisions that begin in this step, for PostSolve.
  stepEnters_ = 0;
  world_->Step(dt, VelocityIterations, PositionIterations);
  stepEnters_ = 0;
  // Box2D refuses to change a body's type while it is stepping, so queued switches are applied
  // here, once the world is unlocked and before the objects take their new poses.
  for (Rigidbody2D* rb : typeSwitches_) {
    rb->typePending_ = false;
    rb->ApplyType();
  }
  typeSwitches_.clear();
  // 3. The objects follow their bodies.
  poses_.NextPhase();
  for (Rigidbody2D* rb : bodies_) {
    if (rb->body_ && rb->body_->IsEnabled()) rb->PushToTransform(poses_);
  }
}

namespace {
Vector2 V(b2Vec2 v) { return {v.x, v.y}; }
}  // namespace

void PhysicsWorld::DeliverContacts() {
  // A handler that calls this again gets nothing: the outer loop is still walking delivering_.
  if (deliveringNow_ || reports_.empty()) return;
  deliveringNow_ = true;
  // Reports raised while delivering (a handler destroying a touching body)
  // go to the fresh buffer and wait for the next delivery.
  std::swap(reports_, delivering_);
  Scene* scene = Scene::Active();
  {
    // Stays empty without an active scene; otherwise one scope spans the whole batch.
    std::optional<Scene::CallbackScope> scope;
    if (scene) scope.emplace(*scene);
    for (size_t i = 0; i < delivering_.size(); ++i) {
      const Report& r = delivering_[i];
      Collider2D* a = r.a.Get();
      Collider2D* b = r.b.Get();
      if (!a || !b) continue;
      GameObject* ga = a->gameObject();
      GameObject* gb = b->gameObject();
      if (r.kind == Report::Kind::TriggerEnter || r.kind == Report::Kind::TriggerExit) {
        const ContactEvent ev = r.kind == Report::Kind::TriggerEnter ? ContactEvent::Enter : ContactEvent::Exit;
        ga->SendTrigger(ev, *gb);
        // A's handler may have destroyed either collider, so both handles are asked again before B
        // is told.
        if (r.a.Get() && r.b.Get()) gb->SendTrigger(ev, *ga);
        continue;
      }
      const ContactEvent ev = r.kind == Report::Kind::CollisionEnter ? ContactEvent::Enter : ContactEvent::Exit;
      Collision2D c;
      c.contactCount = r.pointCount;
      for (int k = 0; k < r.pointCount; ++k) {
        ContactPoint2D& p = c.contacts[static_cast<size_t>(k)];
        p.point = V(r.points[k]);
        p.normalImpulse = r.normalImpulses[k];
        p.tangentImpulse = r.tangentImpulses[k];
      }
      // As A sees it: the normal points from B toward A.
      c.gameObject = gb;
      c.collider = b;
      c.rigidbody = b->AttachedRigidbody();
      c.otherCollider = a;
      c.otherRigidbody = a->AttachedRigidbody();
      // If A rests and B comes down at (0, -3) without spin, A is told (0, -3) and B, further
      // down, (0, 3).
      c.relativeVelocity = V(r.relative);
      for (int k = 0; k < r.pointCount; ++k) c.contacts[static_cast<size_t>(k)].normal = -V(r.normal);
      ga->SendCollision(ev, c);
      // The pointers from before A's handler may be stale; if either collider is gone, B's side is
      // dropped.
      a = r.a.Get();
      b = r.b.Get();
      if (!a || !b) continue;
      // B's view swaps the roles and flips the velocity and normal; points and impulses stay as
      // filled in above.
      c.gameObject = ga;
      c.collider = a;
      c.rigidbody = a->AttachedRigidbody();
      c.otherCollider = b;
      c.otherRigidbody = b->AttachedRigidbody();
      c.relativeVelocity = -V(r.relative);
      for (int k = 0; k < r.pointCount; ++k) c.contacts[static_cast<size_t>(k)].normal = V(r.normal);
      gb->SendCollision(ev, c);
    }
    // Clearing keeps the capacity, so the buffer can be reused after the next swap.
    delivering_.clear();
  }
  deliveringNow_ = false;
}

void PhysicsWorld::Register(Rigidbody2D* body) {
  // The stored index lets Unregister find the entry without a search.
  body->worldIndex_ = bodies_.size();
  bodies_.push_back(body);
}

void PhysicsWorld::Unregister(Rigidbody2D* body) {
  const size_t i = body->worldIndex_;
  // The check leaves the list alone when the index is out of range or the slot holds another body.
  if (i < bodies_.size() && bodies_[i] == body) {
    // The last entry fills the gap: removing a from [a, b, c] leaves [c, b], with c's index now 0.
    // The order of bodies is therefore not kept.
    bodies_[i] = bodies_.back();
    bodies_[i]->worldIndex_ = i;
    bodies_.pop_back();
  }
  // A body still waiting for its type switch has to leave the queue, or Step would later call
  // ApplyType through a dangling pointer.
  if (body->typePending_) {
    std::erase(typeSwitches_, body);
    body->typePending_ = false;
  }
}

void PhysicsWorld::Register(Collider2D* collider) {
  collider->worldIndex_ = colliders_.size();
  colliders_.push_back(collider);
}

void PhysicsWorld::Unregister(Collider2D* collider) {
  const size_t i = collider->worldIndex_;
  // Same swap with the last entry as for bodies; the moved collider's index must be updated or its
  // own removal would miss it.
  if (i < colliders_.size() && colliders_[i] == collider) {
    colliders_[i] = colliders_.back();
    colliders_[i]->worldIndex_ = i;
    colliders_.pop_back();
  }
}

}  // namespace platform
