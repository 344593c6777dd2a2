#include "platform/render/Meshes.h"

#include <cmath>

#include "platform/Math.h"

namespace platform {
namespace {

constexpr int kSegments = 48;  // around a round mesh

void Vertex(MeshData& m, float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  // One value at a time: gcc 12 misreads an initializer-list insert into an
  // empty vector as an overflow.
  for (float value : {x, y, z, nx, ny, nz, u, v}) m.vertices.push_back(value);
}

uint16_t Next(const MeshData& m) { return static_cast<uint16_t>(m.VertexCount()); }

void Tri(MeshData& m, int a, int b, int c) {
  m.indices.insert(m.indices.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)});
}

MeshData Sphere(int rings = 14, int segments = 24) {
  MeshData m;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * Mathf::PI;  // from the top (+y) down
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float theta = u * 2 * Mathf::PI;
      float nx = std::sin(phi) * std::cos(theta), ny = std::cos(phi), nz = std::sin(phi) * std::sin(theta);
      Vertex(m, nx * 0.5f, ny * 0.5f, nz * 0.5f, nx, ny, nz, u, v);
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      int a = r * (segments + 1) + s, b = a + segments + 1;
      Tri(m, a, b, a + 1);
      Tri(m, a + 1, b, b + 1);
    }
  return m;
}

// A fan in the plane z = `z` with the given normal direction (±1 along z).
void Cap(MeshData& m, float z, float nz, float inner) {
  uint16_t base = Next(m);
  for (int s = 0; s <= kSegments; ++s) {
    float t = static_cast<float>(s) / kSegments * 2 * Mathf::PI;
    float c = std::cos(t), sn = std::sin(t);
    Vertex(m, c * 0.5f, sn * 0.5f, z, 0, 0, nz, 0.5f + c * 0.5f, 0.5f - sn * 0.5f);
    Vertex(m, c * inner, sn * inner, z, 0, 0, nz, 0.5f + c * inner, 0.5f - sn * inner);
  }
  for (int s = 0; s < kSegments; ++s) {
    int o0 = base + 2 * s, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
    if (nz < 0) {
      Tri(m, o0, o1, i0);
      Tri(m, o1, i1, i0);
    } else {
      Tri(m, o0, i0, o1);
      Tri(m, o1, i0, i1);
    }
  }
}

MeshData Disc(float inner) {
  MeshData m;
  Cap(m, 0, -1, inner);
  return m;
}

// The side first, then the caps: a cap's smoothed edge blends over the
// side behind it.
MeshData Cylinder() {
  MeshData m;
  uint16_t base = Next(m);
  for (int s = 0; s <= kSegments; ++s) {
    float u = static_cast<float>(s) / kSegments;
    float t = u * 2 * Mathf::PI;
    float c = std::cos(t), sn = std::sin(t);
    Vertex(m, c * 0.5f, sn * 0.5f, -0.5f, c, sn, 0, u, 0);
    Vertex(m, c * 0.5f, sn * 0.5f, 0.5f, c, sn, 0, u, 1);
  }
  for (int s = 0; s < kSegments; ++s) {
    int a = base + 2 * s;
    Tri(m, a, a + 1, a + 2);
    Tri(m, a + 1, a + 3, a + 2);
  }
  Cap(m, -0.5f, -1, 0);
  Cap(m, 0.5f, 1, 0);
  return m;
}

MeshData Quad() {
  MeshData m;
  Vertex(m, -0.5f, -0.5f, 0, 0, 0, -1, 0, 1);
  Vertex(m, 0.5f, -0.5f, 0, 0, 0, -1, 1, 1);
  Vertex(m, 0.5f, 0.5f, 0, 0, 0, -1, 1, 0);
  Vertex(m, -0.5f, 0.5f, 0, 0, 0, -1, 0, 0);
  Tri(m, 0, 1, 2);
  Tri(m, 0, 2, 3);
  return m;
}

}  // namespace

MeshData Meshes::BuildSmallSphere() { return Sphere(10, 16); }

MeshData Meshes::BuildSmallDisc() {
  // Sixteen chords round the circle rather than through it: the mesh
  // shader's outline (a circle) lies wholly inside, and cuts it.
  constexpr int kChords = 16;
  const float out = 0.5f / std::cos(Mathf::PI / kChords);
  MeshData m;
  Vertex(m, 0, 0, 0, 0, 0, -1, 0.5f, 0.5f);
  for (int s = 0; s < kChords; ++s) {
    const float t = static_cast<float>(s) / kChords * 2 * Mathf::PI;
    const float c = std::cos(t), sn = std::sin(t);
    Vertex(m, c * out, sn * out, 0, 0, 0, -1, 0.5f + c * out, 0.5f - sn * out);
  }
  for (int s = 0; s < kChords; ++s) Tri(m, 1 + s, 1 + (s + 1) % kChords, 0);
  return m;
}

MeshData Meshes::Build(MeshKind kind) {
  switch (kind) {
    case MeshKind::Sphere: return Sphere();
    case MeshKind::Disc: return Disc(0);
    case MeshKind::Cylinder: return Cylinder();
    case MeshKind::Quad: return Quad();
    case MeshKind::Ring: return Disc(0.4f);
  }
  return Quad();
}

}  // namespace platform
