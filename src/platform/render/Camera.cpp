/*
 * Turns a vertical lens angle, the screen's shape and the camera's transform into the numbers that
 * place the world on the screen. VerticalFieldOfView settles the angle, Focal makes a scale of it,
 * and both point conversions and ViewProjection build on that scale, so the three share one lens.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/Device.h"
#include "platform/FieldReader.h"
#include "platform/Scene.h"
#include "platform/render/RenderSettings.h"

namespace platform {

RenderSettings& RenderSettings::Get() {
  static RenderSettings settings;
  return settings;
}

Camera* Camera::Main() {
  Scene* scene = Scene::Active();
  return scene ? scene->FindObjectOfType<Camera>() : nullptr;
}

float Camera::Aspect() const {
  int h = Device::ScreenHeight();
  return h > 0 ? static_cast<float>(Device::ScreenWidth()) / static_cast<float>(h) : 1.0f;
}

float Camera::VerticalFieldOfView(float aspect) const {
  float vertical = fieldOfView;
  if (horizontalFieldOfView > 0 && horizontalFieldOfView < 179 && aspect > 0) {
    // Dividing the half angle's tangent by the aspect turns a horizontal angle into a vertical
    // one: 90 degrees at aspect 0.5 gives 2 × atan(1 / 0.5), about 127 degrees.
    float fromHorizontal =
        2.0f * std::atan(std::tan(horizontalFieldOfView * Mathf::Deg2Rad * 0.5f) / aspect) * Mathf::Rad2Deg;
    vertical = std::max(vertical, fromHorizontal);
  }
  return std::clamp(vertical, 1.0f, 179.0f);
}

namespace {
// 1 / tan(half the vertical angle): the projection's y scale.
float Focal(const Camera& c, float aspect) {
  return 1.0f / std::tan(c.VerticalFieldOfView(aspect) * Mathf::Deg2Rad * 0.5f);
}
}  // namespace

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = transform()->InverseTransformPoint(world);
  float f = Focal(*this, Aspect());
  float z = v.z;
  // A point in the camera's own plane would divide by zero; the sign is kept so that it stays on
  // its side. The returned z is the unchanged v.z.
  if (std::fabs(z) < 1e-6f) z = z < 0 ? -1e-6f : 1e-6f;
  float ndcX = (f / Aspect()) * v.x / z;
  float ndcY = f * v.y / z;
  return {(ndcX * 0.5f + 0.5f) * static_cast<float>(Device::ScreenWidth()),
          (ndcY * 0.5f + 0.5f) * static_cast<float>(Device::ScreenHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  float f = Focal(*this, Aspect());
  float ndcX = screen.x / static_cast<float>(Device::ScreenWidth()) * 2.0f - 1.0f;
  float ndcY = screen.y / static_cast<float>(Device::ScreenHeight()) * 2.0f - 1.0f;
  // Undoes the division by z and the scale of WorldToScreenPoint.
  Vector3 local{ndcX * screen.z * Aspect() / f, ndcY * screen.z / f, screen.z};
  return transform()->TransformPoint(local);
}

Matrix4x4 Camera::ViewProjection(float aspect) const {
  float f = Focal(*this, aspect);
  float n = nearClipPlane, fa = farClipPlane;
  Matrix4x4 proj{};
  for (auto& row : proj.m)
    for (float& x : row) x = 0;
  // View space looks along +z, so w = z and depth maps near..far to -1..1.
  proj.m[0][0] = f / (aspect > 0 ? aspect : 1.0f);
  proj.m[1][1] = f;
  proj.m[2][2] = (fa + n) / (fa - n);
  // With near 1 and far 3 the depth row gives 2z - 3: -1 / 1 at z = 1 and 3 / 3 at z = 3.
  proj.m[2][3] = -2.0f * fa * n / (fa - n);
  proj.m[3][2] = 1.0f;
  return proj * transform()->WorldToLocalMatrix();
}

void Camera::ReadFields(FieldReader& f) {
  f.Read("fieldOfView", fieldOfView);
  f.Read("horizontalFieldOfView", horizontalFieldOfView);
  f.Read("nearClipPlane", nearClipPlane);
  f.Read("farClipPlane", farClipPlane);
}

}  // namespace platform
