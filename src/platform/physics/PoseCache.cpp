#include "platform/physics/PoseCache.h"

namespace platform::physics_detail {

void PoseCache::Clear() {
  for (Entry& e : entries_) e.parent = nullptr;
}

const PoseCache::Entry& PoseCache::For(const Transform& parent) {
  for (const Entry& e : entries_) {
    if (e.parent == &parent) return e;
  }
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % entries_.size();
  e.parent = &parent;
  e.toWorld = parent.LocalToWorldMatrix();
  e.invertible = e.toWorld.InverseAffine(e.toLocal);
  e.position = parent.Position();
  e.rotation = parent.Rotation();
  e.inverseRotation = Quaternion::Inverse(e.rotation);
  e.scale = parent.LossyScale();
  return e;
}

Vector3 PoseCache::Position(const Transform& t) {
  const Transform* p = t.Parent();
  return p ? For(*p).toWorld.MultiplyPoint3x4(t.LocalPosition()) : t.LocalPosition();
}

Quaternion PoseCache::Rotation(const Transform& t) {
  const Transform* p = t.Parent();
  return p ? (For(*p).rotation * t.LocalRotation()).Normalized() : t.LocalRotation();
}

Vector3 PoseCache::LossyScale(const Transform& t) {
  const Transform* p = t.Parent();
  return p ? Vector3::Scale(For(*p).scale, t.LocalScale()) : t.LocalScale();
}

void PoseCache::SetPosition(Transform& t, Vector3 world) {
  const Transform* p = t.Parent();
  if (!p) {
    t.SetLocalPosition(world);
  } else {
    const Entry& e = For(*p);
    t.SetLocalPosition(e.invertible ? e.toLocal.MultiplyPoint3x4(world) : world - e.position);
  }
  Wrote(t);
}

void PoseCache::SetRotation(Transform& t, Quaternion world) {
  const Transform* p = t.Parent();
  t.SetLocalRotation(p ? For(*p).inverseRotation * world : world);
  Wrote(t);
}

void PoseCache::Wrote(const Transform& t) {
  if (t.ChildCount() == 0) return;
  for (Entry& e : entries_) {
    if (e.parent && e.parent->IsChildOf(t)) e.parent = nullptr;
  }
}

}  // namespace platform::physics_detail
