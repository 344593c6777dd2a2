#pragma once
// The built-in meshes, built once on the CPU. Every mesh is centred on its
// object's origin and fits a unit box, so an object's scale is its size:
//   Sphere    diameter 1;
//   Disc      a flat round of diameter 1 in the local x-y plane, facing -z;
//   Cylinder  diameter 1 around the local z axis, from z = -0.5 (top cap,
//             facing -z, towards a camera that looks along +z) to z = 0.5;
//   Quad      1 × 1 in the local x-y plane, facing -z;
//   Ring      a flat band in the x-y plane from radius 0.4 to 0.5, facing -z.
// Vertices are position (3), normal (3), uv (2); triangles are 16-bit indices.
#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace platform {

struct MeshData {
  static constexpr int kFloatsPerVertex = 8;
  std::vector<float> vertices;
  std::vector<uint16_t> indices;

  int VertexCount() const { return static_cast<int>(vertices.size() / kFloatsPerVertex); }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
};

namespace Meshes {
MeshData Build(MeshKind kind);
// A sphere of fewer triangles, for balls that cover few pixels: its outline
// stays within a third of a pixel of a circle up to 40 pixels across.
MeshData BuildSmallSphere();
// A disc of 16 chords, for see-through discs (shadows) that cover few
// pixels: its chords lie just outside the circle of diameter 1, which the
// mesh shader cuts out (so it reaches 2 % beyond the unit box).
MeshData BuildSmallDisc();
constexpr int kKindCount = 5;
}  // namespace Meshes

}  // namespace platform
