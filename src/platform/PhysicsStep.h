#pragma once
// What the main loop asks of the physics world once per physics step, after
// every component's FixedUpdate: advance the bodies by the fixed step, then
// send the step's contact reports to the objects' components
// (GameObject::SendCollision / SendTrigger).
namespace platform {

class PhysicsStep {
 public:
  virtual ~PhysicsStep() = default;
  virtual void Step(float dt) = 0;
  virtual void DeliverContacts() = 0;
};

}  // namespace platform
