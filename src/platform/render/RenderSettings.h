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
  // Fog by depth below the arena plane (world z): the columns under the
  // arenas, sinking balls and stages fade into the void.
  float depthFogStart = 1.5f;
  float depthFogEnd = 16.0f;
  Color ambientSkyColor{0.55f, 0.6f, 0.7f, 1};
  Color ambientEquatorColor{0.35f, 0.35f, 0.4f, 1};
  Color ambientGroundColor{0.15f, 0.15f, 0.2f, 1};
  // Deep space: the backdrop runs from this colour mixed with the fog colour
  // (haze at the top of the screen) to nearly this colour (the void below).
  Color backgroundColor{0.02f, 0.02f, 0.06f, 1};
};

}  // namespace platform
