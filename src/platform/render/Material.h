#pragma once
// What a surface looks like: a base colour, a procedural pattern or texture,
// and named colour and float parameters that shaders read ("_RimPower" for
// the fire-ball skin, "_TintColor" for particles inside the fog).
#include <map>
#include <string>

#include "platform/Math.h"

namespace platform {

class FieldReader;

struct Material {
  std::string shader = "lit";  // "lit", "unlit", "particle", "rim", "fog"
  Color color = Color::White();
  std::string pattern;  // procedural pattern name ("stripes", "spots", "checker", …) or empty
  Color patternColor = Color::Black();
  // An animal face drawn on a ball ("panda", "lion", "hedgehog", "bee",
  // "elephant"), on top of the pattern; empty for none.
  std::string face;
  std::string texture;  // texture resource key, or empty
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;

  void SetColor(const std::string& name, Color value);
  // "_Color" and "_TintColor" fall back to `color` when never set.
  Color GetColor(const std::string& name) const;
  bool HasColor(const std::string& name) const { return colors.count(name) > 0; }
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  float GetFloat(const std::string& name, float fallback = 0) const;

  // Reads {"shader", "color", "pattern", "patternColor", "face", "texture", "colors": {...}, "floats": {...}}.
  static bool Read(FieldReader& f, const char* field, Material& out);
};

}  // namespace platform
