#pragma once
// A perspective camera. It looks along its object's forward axis (+z local);
// x is right and y up in its view. Screen points are pixels with the origin
// at the bottom-left corner; their z is the distance in front of the camera.
//
// The lens: `fieldOfView` is the vertical angle. A portrait phone screen is
// narrow, so a camera may also ask for a horizontal angle
// (`horizontalFieldOfView` > 0): the lens then widens its vertical angle as
// far as needed for that horizontal one on the current screen shape, so the
// same width of the world shows on every phone; it never narrows below
// `fieldOfView` (a wide screen keeps the vertical angle).
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;           // vertical, degrees
  float horizontalFieldOfView = 0.0f;  // degrees; 0 = none asked
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  // The first enabled camera on an active object (the scene's main camera).
  static Camera* Main();

  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The world point at a screen point, `z` units in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  float Aspect() const;
  // The vertical angle, in degrees, the lens uses on a target of that shape
  // (width ÷ height).
  float VerticalFieldOfView(float aspect) const;
  // Projection × view, for the renderer (OpenGL clip space, right-handed
  // clip z from -1 near to 1 far).
  Matrix4x4 ViewProjection() const { return ViewProjection(Aspect()); }
  // The same for a target of another shape (an off-screen capture).
  Matrix4x4 ViewProjection(float aspect) const;

  void ReadFields(FieldReader& f) override;
};

}  // namespace platform
