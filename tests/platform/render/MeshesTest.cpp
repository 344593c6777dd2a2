// The built-in meshes: size, closed index ranges, unit normals, and one
// winding rule for all (seen from the side a face's normal points to, its
// corners turn counter-clockwise on screen; in the host's left-handed world
// that makes the right-handed cross product point against the normal).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Math.h"
#include "platform/render/Meshes.h"

using namespace platform;

namespace {
Vector3 Pos(const MeshData& m, int i) {
  const float* v = &m.vertices[static_cast<size_t>(i) * MeshData::kFloatsPerVertex];
  return {v[0], v[1], v[2]};
}
Vector3 Normal(const MeshData& m, int i) {
  const float* v = &m.vertices[static_cast<size_t>(i) * MeshData::kFloatsPerVertex];
  return {v[3], v[4], v[5]};
}
// Every corner within the unit box (or `reach`), unit normals, and one winding rule.
void ExpectUnitBoxUnitNormalsOneWinding(const MeshData& m, float reach = 0.5001f) {
  ASSERT_GT(m.TriangleCount(), 0);
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint16_t i : m.indices) ASSERT_LT(i, m.VertexCount());
  for (int i = 0; i < m.VertexCount(); ++i) {
    Vector3 p = Pos(m, i);
    EXPECT_LE(std::fabs(p.x), reach);
    EXPECT_LE(std::fabs(p.y), reach);
    EXPECT_LE(std::fabs(p.z), reach);
    EXPECT_NEAR(Normal(m, i).Magnitude(), 1.0f, 1e-4f);
  }
  int against = 0, along = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    Vector3 a = Pos(m, m.indices[t]), b = Pos(m, m.indices[t + 1]), c = Pos(m, m.indices[t + 2]);
    Vector3 cross = Vector3::Cross(b - a, c - a);
    if (cross.Magnitude() < 1e-7f) continue;  // a degenerate sliver at a pole
    Vector3 n = Normal(m, m.indices[t]) + Normal(m, m.indices[t + 1]) + Normal(m, m.indices[t + 2]);
    (Vector3::Dot(cross, n) < 0 ? against : along)++;
  }
  EXPECT_GT(against, 0);
  EXPECT_EQ(along, 0);
}
}  // namespace

class MeshesTest : public ::testing::TestWithParam<MeshKind> {};

TEST_P(MeshesTest, FitsTheUnitBoxWithUnitNormalsAndOneWinding) { ExpectUnitBoxUnitNormalsOneWinding(Meshes::Build(GetParam())); }

TEST(SmallSphereTest, FitsTheUnitBoxWithUnitNormalsAndOneWindingInFewerTriangles) {
  const MeshData small = Meshes::BuildSmallSphere();
  ExpectUnitBoxUnitNormalsOneWinding(small);
  EXPECT_LT(small.TriangleCount() * 2, Meshes::Build(MeshKind::Sphere).TriangleCount() + 1);
}

// The small disc's chords pass just outside the circle of diameter 1 (the
// mesh shader cuts the circle out of it): its corners beyond 0.5, the
// middle of every chord at 0.5.
TEST(SmallDiscTest, ItsChordsRunJustOutsideTheCircleInFewerTriangles) {
  const MeshData small = Meshes::BuildSmallDisc();
  ExpectUnitBoxUnitNormalsOneWinding(small, 0.52f);
  EXPECT_LT(small.TriangleCount() * 4, Meshes::Build(MeshKind::Disc).TriangleCount());
  for (size_t t = 0; t < small.indices.size(); t += 3) {
    const Vector3 a = Pos(small, small.indices[t]), b = Pos(small, small.indices[t + 1]);
    EXPECT_GT(a.Magnitude(), 0.5f);
    EXPECT_NEAR(((a + b) * 0.5f).Magnitude(), 0.5f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, MeshesTest,
                         ::testing::Values(MeshKind::Sphere, MeshKind::Disc, MeshKind::Cylinder, MeshKind::Quad,
                                           MeshKind::Ring));
