/*
 * Keeps an object's recent positions in a fixed ring of points. LateUpdate first drops expired
 * points at the old end, then may append the current position at the new end; Awake must have
 * sized the ring before that.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/FieldReader.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace platform {

void TrailRenderer::ReadFields(FieldReader& f) {
  f.Read("time", time);
  f.Read("startWidth", startWidth);
  f.Read("endWidth", endWidth);
  f.Read("widthMultiplier", widthMultiplier);
  f.Read("minVertexDistance", minVertexDistance);
  f.Read("emitting", emitting);
  f.Read("startColor", startColor);
  f.Read("endColor", endColor);
  Material::Read(f, "material", material);
}

void TrailRenderer::Awake() { points_.resize(kMaxPoints); }

const TrailRenderer::Point& TrailRenderer::GetPoint(int i) const {
  return points_[static_cast<size_t>((head_ + i) % kMaxPoints)];
}

void TrailRenderer::LateUpdate() {
  float now = Time::GameTime();
  // Points lie in time order, so the loop can stop at the first one still young enough.
  while (count_ > 0 && now - points_[static_cast<size_t>(head_)].time > time) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  // Placed after the expiry loop so that an existing trail still fades out once emitting stops.
  if (!emitting) return;
  Vector3 p = transform()->Position();
  if (count_ > 0 && Vector3::Distance(GetPoint(count_ - 1).position, p) < minVertexDistance) return;
  if (count_ == kMaxPoints) {
    head_ = (head_ + 1) % kMaxPoints;
    --count_;
  }
  points_[static_cast<size_t>((head_ + count_) % kMaxPoints)] = {p, now};
  ++count_;
}

}  // namespace platform
