#pragma once
// A directional light: shines along its object's forward axis.
#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1.0f;

  void ReadFields(FieldReader& f) override;
};

}  // namespace platform
