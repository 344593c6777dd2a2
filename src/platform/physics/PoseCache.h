#pragma once
// Inside the physics world only: world poses of objects computed as
// Transform computes them (bit for bit), with each parent's world matrix,
// rotation and scale worked out once per phase of a step instead of once
// per object (balls share a few layer objects as parents), and kept from one
// phase to the next while the parent and everything above it hold the same
// local values (a coin turns on its holder every step; the holder and the
// arena above it stand still).
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/Math.h"
#include "platform/Transform.h"

namespace platform::physics_detail {

class PoseCache {
 public:
  // Forgets every parent.
  void Clear();
  // A new phase: the game may have moved anything since the last one. What
  // is known of a parent is used again once its chain is found unchanged.
  void NextPhase() {
    ++phase_;
    last_ = nullptr;
  }
  Vector3 Position(const Transform& t) {
    const Transform* p = t.Parent();
    const Vector3 l = t.LocalPosition();
    if (!p) return l;
    const Matrix4x4& m = With(*p, kMatrix).toWorld;
    return {Row(m, 0, l), Row(m, 1, l), Row(m, 2, l)};
  }
  // Parts of Position(t), each worked out as there.
  float PositionZ(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? Row(With(*p, kMatrix).toWorld, 2, t.LocalPosition()) : t.LocalPosition().z;
  }
  Vector2 PositionXY(const Transform& t) {
    const Transform* p = t.Parent();
    const Vector3 l = t.LocalPosition();
    if (!p) return {l.x, l.y};
    const Matrix4x4& m = With(*p, kMatrix).toWorld;
    return {Row(m, 0, l), Row(m, 1, l)};
  }
  Quaternion Rotation(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? (With(*p, kRotation).rotation * t.LocalRotation()).Normalized() : t.LocalRotation();
  }
  Vector3 LossyScale(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? Vector3::Scale(With(*p, kScale).scale, t.LocalScale()) : t.LocalScale();
  }
  // As Transform::SetPosition / SetRotation.
  void SetPosition(Transform& t, Vector3 world);
  void SetRotation(Transform& t, Quaternion world);
  // The parent's world rotation (false: t has no parent).
  bool ParentRotation(const Transform& t, Quaternion& out) {
    const Transform* p = t.Parent();
    if (p) out = With(*p, kRotation).rotation;
    return p != nullptr;
  }

 private:
  // What is known of one parent; each part is worked out the first time a
  // caller needs it (a collider on a ball's child needs only the scale).
  enum Part : uint8_t { kMatrix = 1, kInverse = 2, kPosition = 4, kRotation = 8, kScale = 16 };
  // One transform of a parent's chain, with the local values its world pose
  // was worked out from (compared bit for bit).
  struct Link {
    const Transform* t = nullptr;  // compared, never followed: it may be gone
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  static constexpr size_t kChain = 8;  // a deeper chain is worked out anew every phase
  struct Entry {
    const Transform* parent = nullptr;
    uint8_t known = 0;
    uint8_t chainLength = 0;  // 0: not kept past its phase
    uint64_t phase = 0;       // the phase it was last found valid in
    std::array<Link, kChain> chain;
    Matrix4x4 toWorld;
    Matrix4x4 toLocal;
    bool invertible = false;
    Vector3 position;
    Quaternion rotation;
    Quaternion inverseRotation;
    Vector3 scale;
  };
  Entry& For(const Transform& parent);
  // The entry of parent with at least those parts worked out.
  const Entry& With(const Transform& parent, uint8_t parts) {
    const Entry* e = last_;
    if (e && e->parent == &parent && (e->known & parts) == parts) return *e;
    return Complete(parent, parts);
  }
  const Entry& Complete(const Transform& parent, uint8_t parts);
  static void Snapshot(Entry& e, const Transform& parent);
  static bool Unchanged(const Entry& e, const Transform& parent);
  // Row r of Matrix4x4::MultiplyPoint3x4, in its order of operations.
  static float Row(const Matrix4x4& m, int r, Vector3 p) {
    return m.m[r][0] * p.x + m.m[r][1] * p.y + m.m[r][2] * p.z + m.m[r][3];
  }
  // t was written: parents at or below it are stale.
  void Wrote(const Transform& t);

  // Enough for every parent a step meets (the ball layers, the arena's and
  // the coins' groups): a parent pushed out has its matrices worked out
  // again, which costs more than looking through all the entries.
  std::array<Entry, 32> entries_{};
  size_t used_ = 0;  // entries in use (from the front)
  size_t next_ = 0;
  const Entry* last_ = nullptr;  // the entry asked for last (always valid in this phase)
  uint64_t phase_ = 1;
};

// An object's world rotation at one moment, kept as what it is made of (the
// parent's world rotation and the object's own) and worked out as
// PoseCache::Rotation does only when it is asked for: a ball turns every
// step, and most steps never look at the rotation it last had.
class SyncedRotation {
 public:
  void Set(Quaternion world) {
    value_ = world;
    known_ = true;
    hasParts_ = false;
  }
  // t's world rotation as it is now; `now`, when given, is that rotation as
  // Matches worked it out (PoseCache::Rotation of the same parts).
  void SetCurrent(PoseCache& poses, const Transform& t, const std::optional<Quaternion>& now = std::nullopt) {
    local_ = t.LocalRotation();
    hasParts_ = poses.ParentRotation(t, parent_);
    known_ = !hasParts_;
    if (known_) {
      value_ = local_;
    } else if (now) {
      value_ = *now;
      known_ = true;
    }
  }
  Quaternion Get() {
    if (!known_) {
      value_ = (parent_ * local_).Normalized();
      known_ = true;
    }
    return value_;
  }
  // Whether t's world rotation now equals (==) the kept one. Parts equal to
  // the kept parts make an equal rotation (finite parts of about unit size
  // cannot overflow), so it need not be worked out then.
  // When it works t's rotation out, `now` receives it.
  bool Matches(PoseCache& poses, const Transform& t, std::optional<Quaternion>* now = nullptr) {
    Quaternion parent;
    if (hasParts_ && poses.ParentRotation(t, parent) && parent == parent_ && t.LocalRotation() == local_ &&
        Small(parent_) && Small(local_)) {
      return true;
    }
    const Quaternion current = poses.Rotation(t);
    if (now) *now = current;
    return current == Get();
  }

 private:
  static bool Small(Quaternion q) {
    return std::fabs(q.x) <= 2 && std::fabs(q.y) <= 2 && std::fabs(q.z) <= 2 && std::fabs(q.w) <= 2;
  }
  Quaternion parent_;
  Quaternion local_;
  Quaternion value_;
  bool hasParts_ = false;  // parent_ * local_ makes value_
  bool known_ = true;      // value_ is worked out
};

}  // namespace platform::physics_detail
