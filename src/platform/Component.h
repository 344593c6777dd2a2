#pragma once
#include <cstdint>
// A behaviour attached to a GameObject. The host calls its virtual steps at
// fixed moments (see Engine for the frame order):
//   Awake        once, when its object is first active in the hierarchy
//                (at creation, or later at its first activation);
//   OnEnable     each time it becomes enabled on an active object;
//   Start        once, before its first FixedUpdate or Update;
//   FixedUpdate  every physics step;  Update / LateUpdate  every frame;
//   contacts     OnCollision*2D / OnTrigger*2D, sent by the physics world;
//   application  OnApplicationPause / OnApplicationFocus / OnApplicationQuit;
//   OnDisable    each time it stops being enabled on an active object;
//   OnDestroy    once when removed, if it was ever awake.
// No step except OnDestroy reaches a disabled component or one on an
// inactive object. A component added during a frame starts in the next
// start turn (the same frame when added before Update, else the next).
#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Time.h"

namespace platform {

class GameObject;
class Transform;
class FieldReader;
class Sequence;
class SequenceHandle;
// Physics types, defined by the physics world.
class Rigidbody2D;
class Collider2D;

struct ContactPoint2D {
  Vector2 point;
  Vector2 normal;
  float normalImpulse = 0;
  float tangentImpulse = 0;
};

// One contact report, as seen from the receiving object.
struct Collision2D {
  static constexpr int MaxContacts = 2;
  GameObject* gameObject = nullptr;       // the other object
  Rigidbody2D* rigidbody = nullptr;       // the other object's body (may be null)
  Collider2D* collider = nullptr;         // the other object's collider
  Rigidbody2D* otherRigidbody = nullptr;  // the receiving object's body
  Collider2D* otherCollider = nullptr;    // the receiving object's collider
  Vector2 relativeVelocity;               // other body's velocity minus ours at the contact
  int contactCount = 0;
  std::array<ContactPoint2D, MaxContacts> contacts{};

  const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const { return enableDelivered_; }
  bool IsDestroyed() const override;

  // The registered type name ("EnemyController"), else the C++ type name.
  std::string TypeName() const;

  // Shortcuts to the owning object.
  const std::string& Name() const;
  bool CompareTag(const std::string& tag) const;
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Timed sequences owned by this component: they stop when its object is
  // destroyed or deactivated.
  SequenceHandle StartSequence(Sequence sequence);
  // Runs fn once, `seconds` of game time from now, in the sequence turn.
  SequenceHandle After(float seconds, std::function<void()> fn);
  void StopAllSequences();

  // --- steps the host calls (override what the behaviour needs)
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame steps below do nothing unless overridden. A component made
  // as its own type (AddComponent, templates) is marked with the steps its
  // type leaves as these empty versions, and the loop passes it by there;
  // otherwise the first call that reaches an empty version marks it (an
  // override must not call these base versions).
  virtual void FixedUpdate() { emptySteps_ |= kEmptyFixedUpdate; }
  virtual void Update() { emptySteps_ |= kEmptyUpdate; }
  virtual void LateUpdate() { emptySteps_ |= kEmptyLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(GameObject& /*other*/) {}
  virtual void OnTriggerStay2D(GameObject& /*other*/) {}
  virtual void OnTriggerExit2D(GameObject& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Reads the component's fields from a template or scene file (before Awake).
  virtual void ReadFields(FieldReader&) {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  friend class TreeBuilder;
  friend class ComponentRegistry;
  // The frame steps T does not override.
  template <class T>
  static constexpr uint8_t EmptyStepsOf() {
    using Step = void (Component::*)();
    return (std::is_same_v<decltype(&T::FixedUpdate), Step> ? kEmptyFixedUpdate : 0) |
           (std::is_same_v<decltype(&T::Update), Step> ? kEmptyUpdate : 0) |
           (std::is_same_v<decltype(&T::LateUpdate), Step> ? kEmptyLateUpdate : 0);
  }
  GameObject* gameObject_ = nullptr;
  size_t sceneIndex_ = 0;
  bool enabled_ = true;
  bool registered_ = false;       // in the scene's component list
  bool awoken_ = false;           // Awake ran
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable did not since
  bool startQueued_ = false;
  bool started_ = false;
  bool dying_ = false;  // being removed
  static constexpr uint8_t kEmptyFixedUpdate = 1, kEmptyUpdate = 2, kEmptyLateUpdate = 4;
  uint8_t emptySteps_ = 0;  // frame steps found to be the empty base versions
};

}  // namespace platform

#include "platform/GameObject.h"
#include "platform/Sequences.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace platform
