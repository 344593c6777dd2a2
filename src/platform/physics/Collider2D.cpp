/*
 * Keeps a collider's Box2D fixture in line with its object. Awake finds the world and attaches to
 * a rigidbody that has a body; OnEnable builds the fixture there or on a static body of the
 * collider's own, and OnDisable takes it away. Size and offset changes edit the live shape in
 * place, while a trigger change rebuilds it. PhysicsWorld::Step calls FollowTransform before
 * simulating, to pick up scale changes and, for static colliders, moves and turns.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoseCache.h"
#include "platform/physics/Rigidbody2D.h"

namespace platform {
namespace {

// Turns the right vector by q and measures its direction in the xy plane, in radians: a quarter
// turn gives (0, 1) and so about 1.57.
float AngleOf(Quaternion q) {
  const Vector3 r = q * Vector3::Right();
  return std::atan2(r.y, r.x);
}

}  // namespace

Collider2D::~Collider2D() {
  DestroyFixture();
  if (rigidbody_) rigidbody_->Detach(this);
  if (world_) world_->Unregister(this);
}

void Collider2D::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  // A shape that turns into a trigger (or back) starts its contacts afresh.
  if (fixture_) {
    DestroyFixture();
    CreateFixture();
  }
}

void Collider2D::SetOffset(Vector2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& material) {
  material_ = material;
  // Without a fixture the stored material waits for CreateFixture.
  if (!fixture_) return;
  fixture_->SetFriction(material_.friction);
  fixture_->SetRestitution(material_.bounciness);
  // Touching contacts mix the new surface from now on.
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    // The list holds the contacts of the whole body, which may carry other colliders. A Box2D
    // contact keeps its own mixed values, so changing the fixture alone would not reach it.
    if (c->GetFixtureA() == fixture_ || c->GetFixtureB() == fixture_) {
      c->ResetFriction();
      c->ResetRestitution();
    }
  }
}

void Collider2D::ReadFields(FieldReader& f) {
  bool trigger = trigger_;
  if (f.Read("isTrigger", trigger)) SetTrigger(trigger);
  Vector2 offset = offset_;
  if (f.Read("offset", offset)) SetOffset(offset);
  PhysicsMaterial2D m = material_;
  // Both reads run before the test below; inside the || a friction value would skip bounciness. A
  // field that is absent keeps its current value.
  const bool friction = f.Read("friction", m.friction);
  const bool bounciness = f.Read("bounciness", m.bounciness);
  if (friction || bounciness) SetMaterial(m);
}

void Collider2D::Awake() {
  world_ = PhysicsWorld::Current();
  // Without a world the collider stays inert, as CreateFixture and DestroyFixture both return when
  // world_ is null.
  if (!world_) return;
  world_->Register(this);
  Rigidbody2D* rb = gameObject()->GetComponent<Rigidbody2D>();
  if (rb && rb->body_) rb->Attach(this);
}

void Collider2D::OnEnable() { CreateFixture(); }
void Collider2D::OnDisable() { DestroyFixture(); }

void Collider2D::OnDestroy() {
  // DestroyFixture needs world_, so it runs before the pointer is cleared.
  DestroyFixture();
  if (rigidbody_) rigidbody_->Detach(this);
  if (world_) world_->Unregister(this);
  world_ = nullptr;
}

float Collider2D::ObjectScale() const {
  const Vector3 s = transform()->LossyScale();
  // The absolute values keep a mirrored object's size positive: a scale of (-2, 1.5) gives 2.
  const float x = std::fabs(s.x);
  const float y = std::fabs(s.y);
  return x > y ? x : y;
}

void Collider2D::CreateFixture() {
  if (!world_ || fixture_) return;
  b2Body* body = nullptr;
  if (rigidbody_ && rigidbody_->body_) {
    body = rigidbody_->body_;
  } else {
    const Transform* t = transform();
    const Vector3 p = t->Position();
    // Remembers the pose the static body is built at, so FollowTransform moves it only after a
    // real change.
    syncedPosition_ = {p.x, p.y};
    physics_detail::PoseCache poses;
    syncedRotation_.SetCurrent(poses, *t);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = AngleOf(syncedRotation_.Get());
    def.userData.pointer = 0;
    ownBody_ = world_->Box2D().CreateBody(&def);
    body = ownBody_;
  }
  b2FixtureDef def;
  def.friction = material_.friction;
  def.restitution = material_.bounciness;
  def.isSensor = trigger_;
  def.density = 1.0f;
  // PhysicsWorld's listener casts this back to Collider2D* to find out who touched.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  builtScale_ = ObjectScale();
  fixture_ = MakeFixture(*body, def, builtScale_);
  if (rigidbody_ && body == rigidbody_->body_) rigidbody_->ApplyMass();
}

void Collider2D::DestroyFixture() {
  if (!world_) return;
  if (fixture_) {
    // The body is fetched first because the fixture is gone after the next call.
    b2Body* body = fixture_->GetBody();
    body->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (rigidbody_ && body == rigidbody_->body_) rigidbody_->ApplyMass();
  }
  // Destroying a body frees its fixtures too, so the fixture is removed and its pointer cleared
  // before this.
  if (ownBody_) {
    world_->Box2D().DestroyBody(ownBody_);
    ownBody_ = nullptr;
  }
}

void Collider2D::ShapeChanged() {
  if (!fixture_) return;
  // This edits the shape directly, without Box2D noticing; the bounds and the mass have to be
  // brought up to date afterwards.
  ResizeFixture(*fixture_, builtScale_);
  b2Body* body = fixture_->GetBody();
  // Re-placing the body at its own pose refreshes the shape's bounds.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (rigidbody_ && body == rigidbody_->body_) rigidbody_->ApplyMass();
}

void Collider2D::FollowTransform(physics_detail::PoseCache& poses) {
  const Transform& t = *transform();
  const Vector3 scale = poses.LossyScale(t);
  const float s = std::fabs(scale.x) > std::fabs(scale.y) ? std::fabs(scale.x) : std::fabs(scale.y);
  if (s != builtScale_) {
    builtScale_ = s;
    ShapeChanged();
  }
  // With a rigidbody, the pose is taken over by Rigidbody2D::PullFromTransform; here only the
  // scale matters.
  if (!ownBody_) return;
  const Vector3 p = poses.Position(t);
  const bool samePlace = Vector2(p.x, p.y) == syncedPosition_;
  // A shape that turning leaves as it was (a circle round the object's
  // centre: a spinning coin) follows its object's moves, not its turns.
  if (samePlace && !TurnsWithObject()) return;
  std::optional<Quaternion> now;  // worked out by Matches: not worked out twice
  if (samePlace && syncedRotation_.Matches(poses, t, &now)) return;
  syncedPosition_ = {p.x, p.y};
  syncedRotation_.SetCurrent(poses, t, now);
  ownBody_->SetTransform(b2Vec2(p.x, p.y), AngleOf(syncedRotation_.Get()));
}

// ---------------------------------------------------------------- circle

void CircleCollider2D::SetRadius(float radius) {
  // NaN needs the isfinite test, since NaN < 0 is false. A refused value leaves the old radius in
  // place.
  if (!std::isfinite(radius) || radius < 0) {
    Log::Error("CircleCollider2D: radius " + std::to_string(radius) + " refused (must be 0 or more)");
    return;
  }
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

float CircleCollider2D::WorldRadius() const { return radius_ * ObjectScale(); }

void CircleCollider2D::ReadFields(FieldReader& f) {
  Collider2D::ReadFields(f);
  float r = radius_;
  if (f.Read("radius", r)) SetRadius(r);
}

b2Fixture* CircleCollider2D::MakeFixture(b2Body& body, b2FixtureDef& def, float scale) const {
  b2CircleShape shape;
  // The offset scales with the radius: radius 0.5 and offset (1, 0) at scale 2 give a circle of
  // radius 1 centred at (2, 0) on the body.
  shape.m_radius = radius_ * scale;
  shape.m_p.Set(Offset().x * scale, Offset().y * scale);
  def.shape = &shape;
  // Box2D clones the shape, so the local one may go out of scope.
  return body.CreateFixture(&def);
}

void CircleCollider2D::ResizeFixture(b2Fixture& fixture, float scale) const {
  // The cast holds because MakeFixture builds nothing but circles.
  auto* shape = static_cast<b2CircleShape*>(fixture.GetShape());
  shape->m_radius = radius_ * scale;
  shape->m_p.Set(Offset().x * scale, Offset().y * scale);
}

}  // namespace platform
