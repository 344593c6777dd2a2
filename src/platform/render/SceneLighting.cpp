/*
 * Lighting reaches the global RenderSettings by two routes, both starting from a copy of the
 * current values and ending in one whole-struct assignment. A component fills its copy in
 * ReadFields and publishes it in Awake, so the fields must be read first. The script command
 * parses JSON into a local copy and publishes at once.
 */
#include "platform/render/SceneLighting.h"

#include <stdexcept>

#include "platform/FieldReader.h"
#include "platform/automation/ScriptRunner.h"

namespace platform {
namespace {

// A three-element array gets alpha 1, not the fallback's alpha: [0.1, 0.2, 0.3] over a colour with
// alpha 0.5 yields alpha 1.
Color ColorOf(const nlohmann::json& c, const char* key, Color fallback) {
  if (!c.contains(key)) return fallback;
  const nlohmann::json& v = c[key];
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw std::invalid_argument(std::string(key) + ": expected [r, g, b(, a)]");
  float x[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) throw std::invalid_argument(std::string(key) + ": expected numbers");
    x[i] = v[i].get<float>();
  }
  return {x[0], x[1], x[2], x[3]};
}

// Integers pass too, so 12 reads as 12.0f; a present null throws rather than giving the fallback.
float FloatOf(const nlohmann::json& c, const char* key, float fallback) {
  if (!c.contains(key)) return fallback;
  if (!c[key].is_number()) throw std::invalid_argument(std::string(key) + ": expected a number");
  return c[key].get<float>();
}

}  // namespace

void SceneLighting::ReadFields(FieldReader& f) {
  settings = RenderSettings::Get();
  f.Read("fog", settings.fog);
  f.Read("fogColor", settings.fogColor);
  f.Read("fogStart", settings.fogStart);
  f.Read("fogEnd", settings.fogEnd);
  f.Read("depthFogStart", settings.depthFogStart);
  f.Read("depthFogEnd", settings.depthFogEnd);
  f.Read("ambientSkyColor", settings.ambientSkyColor);
  f.Read("ambientEquatorColor", settings.ambientEquatorColor);
  f.Read("ambientGroundColor", settings.ambientGroundColor);
  f.Read("backgroundColor", settings.backgroundColor);
}

// Replaces every field, so of several components the last to wake wins.
void SceneLighting::Awake() { RenderSettings::Get() = settings; }

void SceneLighting::RegisterCommand() {
  ScriptRunner::AddCommand("lighting", [](const nlohmann::json& c) {
    // Edited as a copy: a bad value throws before the final assignment, leaving the live settings
    // untouched.
    RenderSettings s = RenderSettings::Get();
    if (c.contains("fog")) {
      if (!c["fog"].is_boolean()) throw std::invalid_argument("fog: expected true or false");
      s.fog = c["fog"].get<bool>();
    }
    s.fogColor = ColorOf(c, "fogColor", s.fogColor);
    s.fogStart = FloatOf(c, "fogStart", s.fogStart);
    s.fogEnd = FloatOf(c, "fogEnd", s.fogEnd);
    s.depthFogStart = FloatOf(c, "depthFogStart", s.depthFogStart);
    s.depthFogEnd = FloatOf(c, "depthFogEnd", s.depthFogEnd);
    s.ambientSkyColor = ColorOf(c, "ambientSkyColor", s.ambientSkyColor);
    s.ambientEquatorColor = ColorOf(c, "ambientEquatorColor", s.ambientEquatorColor);
    s.ambientGroundColor = ColorOf(c, "ambientGroundColor", s.ambientGroundColor);
    s.backgroundColor = ColorOf(c, "backgroundColor", s.backgroundColor);
    RenderSettings::Get() = s;
    return nlohmann::json::object();
  });
}

}  // namespace platform
