#pragma once
// A scroll view: dragging moves its content inside the viewport on the
// enabled axes, clamped so the content never leaves a gap; on release the
// content glides on with the drag's velocity and slows down (inertia).
// Normalised position: x 0 = left edge shown, 1 = right edge; y 0 = bottom
// edge shown, 1 = top edge.
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform::ui {

class RectTransform;

class ScrollRect : public Component {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // default: this object's rect
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  // Share of the velocity left after one second.
  float decelerationRate = 0.135f;

  Vector2 NormalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  // Screen pixels per second.
  Vector2 Velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool Dragging() const { return dragging_; }

  // --- called by the interface's input, in screen pixels
  void BeginDrag();
  void Drag(float dx, float dy);
  void EndDrag();

  void LateUpdate() override;
  void OnDisable() override;
  void ReadFields(FieldReader& f) override;

 private:
  // Moves the content by a screen-pixel offset on the enabled axes, clamped;
  // answers the movement actually made.
  Vector2 MoveContent(float dx, float dy);
  bool Bounds(float& minDx, float& maxDx, float& minDy, float& maxDy) const;
  RectTransform* View() const;
  Vector2 velocity_;
  Vector2 dragThisFrame_;
  bool dragging_ = false;
};

}  // namespace platform::ui
