#pragma once
// Inside the physics world only: world poses of objects computed as
// Transform computes them (bit for bit), with each parent's world matrix,
// rotation and scale worked out once per phase of a step instead of once
// per object (balls share a few layer objects as parents).
#include <array>
#include <cstdint>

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
  // What is known of one parent; each part is worked out the first time a
  // caller needs it (a collider on a ball's child needs only the scale).
  enum Part : uint8_t { kMatrix = 1, kInverse = 2, kPosition = 4, kRotation = 8, kScale = 16 };
  struct Entry {
    const Transform* parent = nullptr;
    uint8_t known = 0;
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    bool invertible = false;
    Vector3 position;
    Quaternion rotation;
    Quaternion inverseRotation;
    Vector3 scale;
  };
  Entry& For(const Transform& parent);
  const Entry& With(const Transform& parent, uint8_t parts);
  // t was written: parents at or below it are stale.
  void Wrote(const Transform& t);

  // Enough for every parent a step meets (the ball layers, the arena's and
  // the coins' groups): a parent pushed out has its matrices worked out
  // again, which costs more than looking through all the entries.
  std::array<Entry, 32> entries_{};
  size_t used_ = 0;  // entries in use (from the front)
  size_t next_ = 0;
};

}  // namespace platform::physics_detail
