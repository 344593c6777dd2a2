#pragma once
// A ribbon behind a moving object: the positions of the last `time` seconds,
// drawn from full width at the head to `endWidth` at the tail.
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Material.h"

namespace platform {

class TrailRenderer : public Component {
 public:
  struct Point {
    Vector3 position;
    float time = 0;
  };

  float time = 0.4f;  // seconds a point stays
  float startWidth = 0.5f;
  float endWidth = 0.0f;
  float widthMultiplier = 1.0f;
  float minVertexDistance = 0.05f;
  bool emitting = true;
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0);
  Material material;
  static constexpr int kMaxPoints = 64;

  void Clear() { count_ = 0; }
  int PointCount() const { return count_; }
  // Oldest first.
  const Point& GetPoint(int i) const;

  void ReadFields(FieldReader& f) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;  // ring buffer
  int head_ = 0;               // index of the oldest point
  int count_ = 0;
};

}  // namespace platform
