#pragma once
// A 2D physics body on a scene object (a Box2D dynamic or kinematic body in
// the x–y plane; z is visual only and never touched by physics).
//
//   mass          explicit, in mass units; kept across kinematic switches
//   linear drag   Box2D linearDamping:  each step v ← v · 1 / (1 + h · drag)
//   angular drag  Box2D angularDamping: the same for the angular velocity
//   AddForce      ordinary force: acts during the next physics step only
//   AddImpulse    v += impulse / mass at once
//   kinematic     moved only by its velocity and by the game; pushes dynamic
//                 bodies as if infinitely heavy; forces and impulses ignored
//
// The body follows its object: when the game moves or turns the object
// (x, y, rotation about z) the body is put there before the next step (a
// turn only matters to shapes that are not circles centred on the body, so
// a ball's body is left alone when the game merely turns the ball); after
// each step the object takes the body's x, y (its z kept) and turns about z
// by what the body turned. Colliders (Collider2D) on the same object give it
// its shape. Deactivating the object (or disabling this component) takes the
// body out of the world until it comes back; destroying it removes the body.
//
// Without a physics world (PhysicsWorld) the component only keeps its values.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/physics/PoseCache.h"

class b2Body;

namespace platform {

class Collider2D;
class PhysicsWorld;

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  float Mass() const { return mass_; }
  // Values ≤ 0 or not finite are refused (logged) and keep the old mass.
  void SetMass(float mass);
  float LinearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  // Units per second in the x–y plane.
  Vector2 Velocity() const;
  void SetVelocity(Vector2 velocity);
  // Degrees per second about z (counter-clockwise positive).
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  bool IsKinematic() const { return kinematic_; }
  // Switching back to dynamic re-applies the explicit mass. While the world
  // is stepping the switch waits until the step is over.
  void SetKinematic(bool kinematic);

  // Wakes the body. Ignored on a kinematic body.
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vector2 impulse);

  // The body's position (the object's x, y after the last step or move).
  Vector2 Position() const;
  // Angle about z in degrees: the body's; for a body of centred circles,
  // whose angle changes nothing, the object's.
  float Rotation() const;

  // The world this body lives in (nullptr: none).
  PhysicsWorld* World() const { return world_; }
  b2Body* Body() const { return body_; }

  // "mass", "linearDrag", "angularDrag", "isKinematic".
  void ReadFields(FieldReader& f) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void CreateBody();
  void DestroyBody();
  void ApplyMass();
  void ApplyType();
  // Puts the body where the object is when the game moved it.
  void PullFromTransform(bool force, physics_detail::PoseCache& poses);
  void PushToTransform(physics_detail::PoseCache& poses);
  // Whether the body's angle changes its shapes (anything but centred circles).
  bool TurnMatters() const;
  void Attach(Collider2D* collider);
  void Detach(Collider2D* collider);

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  float mass_ = 1.0f;
  float linearDrag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vector2 velocity_;             // kept while there is no body
  float angularVelocity_ = 0;    // degrees per second, idem
  bool kinematic_ = false;
  bool typePending_ = false;     // a switch waiting for the step to end
  // What the object's transform read when the body last matched it.
  Vector2 syncedPosition_;
  physics_detail::SyncedRotation syncedRotation_;
  float syncedAngle_ = 0;        // the body's angle (radians) then
  size_t worldIndex_ = 0;
};

}  // namespace platform
