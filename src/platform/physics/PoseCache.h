#pragma once
// Inside the physics world only: world poses of objects computed as
// Transform computes them (bit for bit), with each parent's world matrix,
// rotation and scale worked out once per phase of a step instead of once
// per object (balls share a few layer objects as parents).
#include <array>

#include "platform/Math.h"
#include "platform/Transform.h"

namespace platform::physics_detail {

class PoseCache {
 public:
  void Clear();
  Vector3 Position(const Transform& t);
  Quaternion Rotation(const Transform& t);
  Vector3 LossyScale(const Transform& t);
  // As Transform::SetPosition / SetRotation.
  void SetPosition(Transform& t, Vector3 world);
  void SetRotation(Transform& t, Quaternion world);

 private:
  struct Entry {
    const Transform* parent = nullptr;
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    bool invertible = false;
    Vector3 position;
    Quaternion rotation;
    Quaternion inverseRotation;
    Vector3 scale;
  };
  const Entry& For(const Transform& parent);
  // t was written: parents at or below it are stale.
  void Wrote(const Transform& t);

  std::array<Entry, 4> entries_{};
  size_t next_ = 0;
};

}  // namespace platform::physics_detail
