#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "platform/FieldReader.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoseCache.h"

namespace platform {
namespace {

float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// The object's turn about z: the angle of its rotated x axis in the x–y plane.
float AngleOf(Quaternion q) {
  const Vector3 r = q * Vector3::Right();
  return std::atan2(r.y, r.x);
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::SetMass(float mass) {
  if (!std::isfinite(mass) || mass <= 0) {
    Log::Error("Rigidbody2D: mass " + std::to_string(mass) + " refused (must be above 0)");
    return;
  }
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = NonNegative(drag);
  if (body_) body_->SetLinearDamping(linearDrag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = NonNegative(drag);
  if (body_) body_->SetAngularDamping(angularDrag_);
}

Vector2 Rigidbody2D::Velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::AngularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_ && !typePending_) return;
  kinematic_ = kinematic;
  ApplyType();
}

void Rigidbody2D::ApplyType() {
  if (!body_) return;
  const b2BodyType wanted = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  if (body_->GetType() == wanted) return;
  if (world_->IsLocked()) {
    if (!typePending_) {
      typePending_ = true;
      world_->typeSwitches_.push_back(this);
    }
    return;
  }
  // Box2D zeroes the mass of a kinematic body and recomputes it from the
  // shapes' densities when it turns dynamic again: put the explicit mass back.
  body_->SetType(wanted);
  ApplyMass();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (mode == ForceMode2D::Impulse) {
    AddImpulse(force);
    return;
  }
  if (body_ && !kinematic_) body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddImpulse(Vector2 impulse) {
  if (kinematic_) return;
  if (body_) {
    body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
  } else {
    velocity_ += impulse / mass_;
  }
}

Vector2 Rigidbody2D::Position() const {
  if (body_) {
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
  }
  const Vector3 p = transform()->Position();
  return {p.x, p.y};
}

float Rigidbody2D::Rotation() const {
  return (body_ && TurnMatters() ? body_->GetAngle() : AngleOf(transform()->Rotation())) * Mathf::Rad2Deg;
}

void Rigidbody2D::ReadFields(FieldReader& f) {
  float mass = mass_;
  if (f.Read("mass", mass)) SetMass(mass);
  float drag = 0;
  if (f.Read("linearDrag", drag)) SetLinearDrag(drag);
  if (f.Read("angularDrag", drag)) SetAngularDrag(drag);
  bool kinematic = kinematic_;
  if (f.Read("isKinematic", kinematic)) SetKinematic(kinematic);
}

void Rigidbody2D::Awake() {
  world_ = PhysicsWorld::Current();
  if (!world_) return;
  world_->Register(this);
  CreateBody();
}

void Rigidbody2D::OnEnable() {
  if (!body_) return;
  physics_detail::PoseCache poses;
  PullFromTransform(true, poses);
  body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  if (!body_) return;
  const b2Vec2 v = body_->GetLinearVelocity();
  velocity_ = {v.x, v.y};
  angularVelocity_ = body_->GetAngularVelocity() * Mathf::Rad2Deg;
  body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

void Rigidbody2D::CreateBody() {
  const Vector3 p = transform()->Position();
  const Quaternion q = transform()->Rotation();
  b2BodyDef def;
  def.type = kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  def.position.Set(p.x, p.y);
  def.angle = AngleOf(q);
  def.linearVelocity.Set(velocity_.x, velocity_.y);
  def.angularVelocity = angularVelocity_ * Mathf::Deg2Rad;
  def.linearDamping = linearDrag_;
  def.angularDamping = angularDrag_;
  // A ball at rest is still in play (pushed, sensed by coins, moved by the
  // game): bodies never sleep.
  def.allowSleep = false;
  def.enabled = false;  // OnEnable puts it in the world
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->Box2D().CreateBody(&def);
  syncedPosition_ = {p.x, p.y};
  syncedRotation_.Set(q);
  syncedAngle_ = def.angle;
  // Colliders that woke up first made themselves static: give them to the body.
  std::vector<Collider2D*> mine;
  gameObject()->GetComponents(mine);
  for (Collider2D* c : mine) {
    if (!c->world_ || c->rigidbody_ == this) continue;
    c->DestroyFixture();
    Attach(c);
    if (c->IsActiveAndEnabled()) c->CreateFixture();
  }
  ApplyMass();
}

void Rigidbody2D::DestroyBody() {
  if (!world_) return;
  if (body_) {
    // The body's fixtures go with it; colliders left on a live object fall
    // back to static shapes.
    std::vector<Collider2D*> colliders;
    colliders.swap(colliders_);
    for (Collider2D* c : colliders) {
      c->fixture_ = nullptr;
      c->rigidbody_ = nullptr;
    }
    world_->Box2D().DestroyBody(body_);
    body_ = nullptr;
    for (Collider2D* c : colliders) {
      if (!c->IsDestroyed() && c->IsActiveAndEnabled()) c->CreateFixture();
    }
  }
  world_->Unregister(this);
  world_ = nullptr;
}

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // The shapes (all at density 1) give the centre and the spread of the
  // mass; the explicit mass scales it.
  body_->ResetMassData();
  b2MassData shapes;
  body_->GetMassData(&shapes);
  b2MassData md;
  const bool hasShapes = body_->GetFixtureList() != nullptr && shapes.mass > 0;
  md.mass = mass_;
  md.center = hasShapes ? shapes.center : b2Vec2(0, 0);
  md.I = hasShapes ? shapes.I * (mass_ / shapes.mass) : 0.0f;
  body_->SetMassData(&md);
}

bool Rigidbody2D::TurnMatters() const {
  // Circles centred on the body look the same at every angle.
  for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() != b2Shape::e_circle) return true;
    const b2Vec2 c = static_cast<const b2CircleShape*>(shape)->m_p;
    if (c.x != 0 || c.y != 0) return true;
  }
  return false;
}

void Rigidbody2D::PullFromTransform(bool force, physics_detail::PoseCache& poses) {
  const Transform& t = *transform();
  const Vector3 p = poses.Position(t);
  const Vector2 p2{p.x, p.y};
  const bool moved = force || !(p2 == syncedPosition_);
  // A turn alone of a body whose shapes do not depend on it (a ball) leaves
  // the body as it is; the object's own turn answers Rotation().
  if (!moved && !TurnMatters()) {
    syncedRotation_.SetCurrent(poses, t);
    return;
  }
  const Quaternion q = poses.Rotation(t);
  const bool turned = force || !(q == syncedRotation_.Get());
  if (!moved && !turned) return;
  syncedPosition_ = p2;
  syncedRotation_.Set(q);
  const float angle = turned ? AngleOf(q) : body_->GetAngle();
  body_->SetTransform(b2Vec2(p.x, p.y), angle);
  syncedAngle_ = angle;
}

void Rigidbody2D::PushToTransform(physics_detail::PoseCache& poses) {
  const b2Vec2 bp = body_->GetPosition();
  const float angle = body_->GetAngle();
  Transform& t = *transform();
  if (bp.x != syncedPosition_.x || bp.y != syncedPosition_.y) {
    poses.SetPosition(t, {bp.x, bp.y, poses.PositionZ(t)});
    syncedPosition_ = poses.PositionXY(t);
  }
  if (angle != syncedAngle_) {
    // A turn about z by what the body turned (Quaternion::AngleAxis about z).
    const float half = (angle - syncedAngle_) * 0.5f;
    const Quaternion turn{0, 0, std::sin(half), std::cos(half)};
    poses.SetRotation(t, turn * poses.Rotation(t));
    syncedRotation_.SetCurrent(poses, t);
    syncedAngle_ = angle;
  }
}

void Rigidbody2D::Attach(Collider2D* collider) {
  collider->rigidbody_ = this;
  colliders_.push_back(collider);
}

void Rigidbody2D::Detach(Collider2D* collider) {
  std::erase(colliders_, collider);
  if (collider->rigidbody_ == this) collider->rigidbody_ = nullptr;
}

}  // namespace platform
