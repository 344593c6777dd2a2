#pragma once
// Draws a built-in mesh with a material at its object's world transform.
#include <string>

#include "platform/Component.h"
#include "platform/render/Material.h"

namespace platform {

enum class MeshKind { Sphere, Disc, Cylinder, Quad, Ring };

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Sphere;
  Material material;
  bool castShadow = false;
  int sortingOrder = 0;  // transparent meshes draw back to front, then by this

  void ReadFields(FieldReader& f) override;
  static bool ParseMeshKind(const std::string& text, MeshKind& out);
};

}  // namespace platform
