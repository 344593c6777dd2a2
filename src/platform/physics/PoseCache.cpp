#include "platform/physics/PoseCache.h"

#include <algorithm>

namespace platform::physics_detail {

void PoseCache::Clear() {
  for (size_t i = 0; i < used_; ++i) entries_[i].parent = nullptr;
  used_ = 0;
  next_ = 0;
  last_ = nullptr;
}

PoseCache::Entry& PoseCache::For(const Transform& parent) {
  for (size_t i = 0; i < used_; ++i) {
    if (entries_[i].parent == &parent) return entries_[i];
  }
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % entries_.size();
  used_ = std::max(used_, next_ == 0 ? entries_.size() : next_);
  e.parent = &parent;
  e.known = 0;
  return e;
}

const PoseCache::Entry& PoseCache::Complete(const Transform& parent, uint8_t parts) {
  Entry& e = For(parent);
  last_ = &e;
  const uint8_t missing = parts & static_cast<uint8_t>(~e.known);
  if (!missing) return e;
  if (missing & (kMatrix | kInverse) && !(e.known & kMatrix)) {
    e.toWorld = parent.LocalToWorldMatrix();
    e.known |= kMatrix;
  }
  if (missing & kInverse) e.invertible = e.toWorld.InverseAffine(e.toLocal);
  if (missing & kPosition) e.position = parent.Position();
  if (missing & kRotation) {
    e.rotation = parent.Rotation();
    e.inverseRotation = Quaternion::Inverse(e.rotation);
  }
  if (missing & kScale) e.scale = parent.LossyScale();
  e.known |= missing;
  return e;
}

void PoseCache::SetPosition(Transform& t, Vector3 world) {
  const Transform* p = t.Parent();
  if (!p) {
    t.SetLocalPosition(world);
  } else {
    const Entry& e = With(*p, kInverse);
    t.SetLocalPosition(e.invertible ? e.toLocal.MultiplyPoint3x4(world) : world - With(*p, kPosition).position);
  }
  Wrote(t);
}

void PoseCache::SetRotation(Transform& t, Quaternion world) {
  const Transform* p = t.Parent();
  t.SetLocalRotation(p ? With(*p, kRotation).inverseRotation * world : world);
  Wrote(t);
}

void PoseCache::Wrote(const Transform& t) {
  if (t.ChildCount() == 0) return;
  for (size_t i = 0; i < used_; ++i) {
    Entry& e = entries_[i];
    if (e.parent && e.parent->IsChildOf(t)) e.parent = nullptr;
  }
}

}  // namespace platform::physics_detail
