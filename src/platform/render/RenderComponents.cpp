/*
 * Fills materials, mesh renderers and lights from template fields and answers lookups of named
 * material parameters. MeshRenderer::ReadFields hands its "material" field to Material::Read,
 * which walks the JSON object member by member and stops at the first error. Problems are reported
 * through FieldReader::Fail, and values not mentioned in the input keep what they had.
 */
#include "platform/FieldReader.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

void Material::SetColor(const std::string& name, Color value) {
  // "_Color" is stored twice, so code that reads the `color` member directly sees the change as
  // well.
  if (name == "_Color") color = value;
  colors[name] = value;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors.find(name);
  if (it != colors.end()) return it->second;
  // Any name that was never set yields the base colour, so a caller that wants another default
  // must ask HasColor first.
  return color;
}

float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = floats.find(name);
  return it == floats.end() ? fallback : it->second;
}

namespace {
bool ColorFromJson(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red. `out` is written only after every
  // component has proved to be a number.
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    v[i] = j[i].get<float>();
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}
}  // namespace

bool Material::Read(FieldReader& f, const char* field, Material& out) {
  const nlohmann::json* raw = f.Raw(field);
  // An absent or null field returns false without reporting an error, and `out` keeps its values.
  if (!raw || raw->is_null()) return false;
  auto fail = [&](const std::string& why) {
    f.Fail(field, why);
    return false;
  };
  if (!raw->is_object()) return fail("expected an object");
  // Members are applied as they are met, so on failure those handled earlier have already changed
  // `out`.
  for (auto it = raw->begin(); it != raw->end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    if (key == "shader" || key == "pattern" || key == "texture" || key == "face") {
      if (!v.is_string()) return fail(key + ": expected a string");
      (key == "shader" ? out.shader : key == "pattern" ? out.pattern : key == "face" ? out.face : out.texture) =
          v.get<std::string>();
    } else if (key == "color" || key == "patternColor") {
      if (!ColorFromJson(v, key == "color" ? out.color : out.patternColor)) return fail(key + ": expected [r, g, b] or [r, g, b, a]");
    } else if (key == "colors") {
      if (!v.is_object()) return fail("colors: expected an object");
      for (auto c = v.begin(); c != v.end(); ++c) {
        Color color;
        if (!ColorFromJson(c.value(), color)) return fail("colors." + c.key() + ": expected [r, g, b] or [r, g, b, a]");
        out.colors[c.key()] = color;
      }
    } else if (key == "floats") {
      if (!v.is_object()) return fail("floats: expected an object");
      for (auto c = v.begin(); c != v.end(); ++c) {
        if (!c.value().is_number()) return fail("floats." + c.key() + ": expected a number");
        out.floats[c.key()] = c.value().get<float>();
      }
    } else if (key.rfind('_', 0) != 0) {
      return fail("unknown member " + key);
    }
  }
  return true;
}

// Names are matched exactly, including case. On failure `out` is untouched, so ReadFields keeps
// the previous mesh after reporting the error.
bool MeshRenderer::ParseMeshKind(const std::string& text, MeshKind& out) {
  if (text == "sphere") out = MeshKind::Sphere;
  else if (text == "disc") out = MeshKind::Disc;
  else if (text == "cylinder") out = MeshKind::Cylinder;
  else if (text == "quad") out = MeshKind::Quad;
  else if (text == "ring") out = MeshKind::Ring;
  else return false;
  return true;
}

void MeshRenderer::ReadFields(FieldReader& f) {
  std::string kind;
  if (f.Read("mesh", kind) && !ParseMeshKind(kind, mesh)) f.Fail("mesh", "expected sphere, disc, cylinder, quad or ring");
  Material::Read(f, "material", material);
  f.Read("castShadow", castShadow);
  f.Read("sortingOrder", sortingOrder);
}

void Light::ReadFields(FieldReader& f) {
  f.Read("color", color);
  f.Read("intensity", intensity);
}

}  // namespace platform
