#pragma once
// Scene-wide lighting the renderer reads each frame: the global fog colour
// and the three-colour gradient ambient light (sky, equator, ground).
#include "platform/Math.h"

namespace platform {

struct RenderSettings {
  static RenderSettings& Get();
  static void Reset() { Get() = RenderSettings{}; }

  bool fog = true;
  Color fogColor{0.05f, 0.06f, 0.12f, 1};
  float fogStart = 12.0f;  // distance from the camera where fog begins
  float fogEnd = 60.0f;    // distance where it is complete
  Color ambientSkyColor{0.55f, 0.6f, 0.7f, 1};
  Color ambientEquatorColor{0.35f, 0.35f, 0.4f, 1};
  Color ambientGroundColor{0.15f, 0.15f, 0.2f, 1};
  Color backgroundColor{0.02f, 0.02f, 0.06f, 1};
};

}  // namespace platform
