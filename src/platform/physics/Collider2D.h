#pragma once
// The shape of a physics body. A collider gives the Rigidbody2D on the same
// object its shape; without one it is a static (immovable) shape at its
// object's place. A trigger (Box2D sensor) is sensed, not bumped into: it
// reports OnTriggerEnter2D / OnTriggerExit2D to both objects and no points or
// impulses. Disabling the collider (or deactivating its object) takes the
// shape out until it is enabled again.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsMaterial2D.h"
#include "platform/physics/PoseCache.h"

class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace platform {

class PhysicsWorld;
class Rigidbody2D;
namespace physics_detail {
class PoseCache;
}

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // Centre of the shape in the object's local units (times its scale).
  Vector2 Offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  const PhysicsMaterial2D& Material() const { return material_; }
  void SetMaterial(const PhysicsMaterial2D& material);

  // The body it shapes (nullptr: a static collider).
  Rigidbody2D* AttachedRigidbody() const { return rigidbody_; }
  b2Fixture* Fixture() const { return fixture_; }

  // "isTrigger", "offset" [x, y], "friction", "bounciness".
  void ReadFields(FieldReader& f) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider2D() = default;
  // Makes the Box2D shape for the object's scale, points def.shape at it and
  // creates the fixture on body.
  virtual b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, float scale) const = 0;
  // Resizes the live fixture's shape in place for a new scale (contacts kept).
  virtual void ResizeFixture(b2Fixture& fixture, float scale) const = 0;
  // After a change of the shape's size or offset.
  void ShapeChanged();
  // Whether turning the object about its centre moves the shape (a circle
  // round the centre stays where it is).
  virtual bool TurnsWithObject() const { return true; }
  // The larger of the object's x and y world scale.
  float ObjectScale() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  // Creates the fixture on the rigidbody's body or on its own static body.
  void CreateFixture();
  void DestroyFixture();
  // Follows a change of the object's scale (and, when static, its place).
  void FollowTransform(physics_detail::PoseCache& poses);

  PhysicsWorld* world_ = nullptr;
  Rigidbody2D* rigidbody_ = nullptr;
  b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigidbody
  b2Fixture* fixture_ = nullptr;
  PhysicsMaterial2D material_;
  Vector2 offset_;
  bool trigger_ = false;
  float builtScale_ = 1.0f;
  Vector2 syncedPosition_;
  physics_detail::SyncedRotation syncedRotation_;
  size_t worldIndex_ = 0;
};

// A circle; its radius is in the object's local units times the larger of
// the object's x and y world scale, and follows scale changes.
class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() = default;

  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // The radius in world units (radius × scale).
  float WorldRadius() const;

  // "radius" plus the fields of Collider2D.
  void ReadFields(FieldReader& f) override;

 protected:
  b2Fixture* MakeFixture(b2Body& body, b2FixtureDef& def, float scale) const override;
  void ResizeFixture(b2Fixture& fixture, float scale) const override;
  bool TurnsWithObject() const override { return Offset() != Vector2{}; }

 private:
  float radius_ = 0.5f;
};

}  // namespace platform
