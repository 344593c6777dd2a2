/*
 * Keeps world poses of parent transforms in a small ring of entries and turns world positions and
 * rotations into local ones through them. For finds or claims a parent's entry and forgets its
 * parts if its chain changed since an earlier phase; Complete then works out just the missing
 * parts. Both setters end in Wrote, which drops entries the write made stale.
 */
#include "platform/physics/PoseCache.h"

#include <algorithm>
#include <cstring>

namespace platform::physics_detail {

void PoseCache::Clear() {
  for (size_t i = 0; i < used_; ++i) entries_[i].parent = nullptr;
  used_ = 0;
  next_ = 0;
  last_ = nullptr;
}

namespace {
// Bitwise, so 0 and -0 count as different while a NaN equals its own copy.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }
}  // namespace

void PoseCache::Snapshot(Entry& e, const Transform& parent) {
  size_t n = 0;
  for (const Transform* t = &parent; t; t = t->Parent()) {
    // Eight transforms fit; a ninth sets the length to 0, which Unchanged takes as changed.
    if (n == kChain) {
      e.chainLength = 0;
      return;
    }
    e.chain[n++] = {t, t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
  }
  e.chainLength = static_cast<uint8_t>(n);
}

bool PoseCache::Unchanged(const Entry& e, const Transform& parent) {
  if (e.chainLength == 0) return false;
  const Transform* t = &parent;
  for (size_t i = 0; i < e.chainLength; ++i, t = t->Parent()) {
    const Link& l = e.chain[i];
    // If the chain got shorter, t is null here and differs from the stored pointer, so it is not
    // read.
    if (t != l.t) return false;
    const Vector3 p = t->LocalPosition();
    const Quaternion r = t->LocalRotation();
    const Vector3 s = t->LocalScale();
    if (!SameBits(&p, &l.position, sizeof p) || !SameBits(&r, &l.rotation, sizeof r) ||
        !SameBits(&s, &l.scale, sizeof s))
      return false;
  }
  // A t left over means the chain gained an ancestor on top.
  return t == nullptr;
}

PoseCache::Entry& PoseCache::For(const Transform& parent) {
  for (size_t i = 0; i < used_; ++i) {
    Entry& e = entries_[i];
    if (e.parent != &parent) continue;
    if (e.phase != phase_) {
      // Known from an earlier phase: still so if nothing in the chain moved.
      if (!Unchanged(e, parent)) {
        e.known = 0;
        Snapshot(e, parent);
      }
      e.phase = phase_;
    }
    return e;
  }
  Entry& e = entries_[next_];
  next_ = (next_ + 1) % entries_.size();
  // After slot 31 next_ wraps to 0 and used_ stays at 32; from then on the oldest claimed slot is
  // overwritten.
  used_ = std::max(used_, next_ == 0 ? entries_.size() : next_);
  e.parent = &parent;
  e.known = 0;
  e.phase = phase_;
  Snapshot(e, parent);
  return e;
}

const PoseCache::Entry& PoseCache::Complete(const Transform& parent, uint8_t parts) {
  Entry& e = For(parent);
  last_ = &e;
  const uint8_t missing = parts & static_cast<uint8_t>(~e.known);
  if (!missing) return e;
  // The inverse is made from the matrix: asking for kInverse (2) alone takes known from 0 to 1,
  // then 3.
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
    // Clearing parent is enough, as For and With both compare it, so last_ misses too.
    Entry& e = entries_[i];
    // An entry not yet used in this phase is checked before its next use
    // (and its parent may be gone: it is not followed).
    if (e.parent && e.phase == phase_ && e.parent->IsChildOf(t)) e.parent = nullptr;
  }
}

}  // namespace platform::physics_detail
