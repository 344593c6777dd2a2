// What the renderer's CPU half builds from a scene: batches per mesh kind,
// transparent order, particle and trail vertices, lights and material
// parameters. No GPU involved.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

using namespace platform;

namespace {

class RenderQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Device::SetScreenSize(540, 960);
    RenderSettings::Reset();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
  }
  void TearDown() override { RenderSettings::Reset(); }

  MeshRenderer* Mesh(const char* name, MeshKind kind, Vector3 pos, Color color = Color::White()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->material.color = color;
    return mr;
  }
  bool Build() { return queue.Build(engine.GetScene().Active(), 540.0f / 960.0f); }

  Engine engine;
  RenderQueue queue;
};

TEST_F(RenderQueueTest, NoCameraGivesAnEmptyFrame) {
  GameObject::Find("Main Camera")->SetActive(false);
  Mesh("Ball", MeshKind::Sphere, {0, 0, 0});
  EXPECT_FALSE(Build());
  EXPECT_EQ(queue.DrawCalls(), 0);
  EXPECT_EQ(queue.MeshCount(), 0);
}

// Colours are per instance; a pattern, a face or metal is the batch's look
// (its shader may be built for it alone).
TEST_F(RenderQueueTest, OpaqueMeshesOfOneKindAndLookShareOneBatchWhateverTheirColours) {
  for (int i = 0; i < 30; ++i) {
    auto* mr = Mesh("Enemy", MeshKind::Sphere, {static_cast<float>(i % 6), static_cast<float>(i / 6), 0},
                    Color{i / 30.0f, 0.5f, 1, 1});
    mr->material.pattern = "spots";
    mr->material.face = "panda";
  }
  Mesh("Arena", MeshKind::Cylinder, {0, 0, 1});
  Mesh("Top", MeshKind::Disc, {0, 0, 0.4f});
  Mesh("Hidden", MeshKind::Quad, {0, 0, 0})->gameObject()->SetActive(false);
  Mesh("Off", MeshKind::Ring, {0, 0, 0})->SetEnabled(false);
  ASSERT_TRUE(Build());
  EXPECT_EQ(queue.MeshCount(), 32);
  ASSERT_EQ(queue.MeshBatches().size(), 3u);
  int spheres = 0;
  for (const MeshBatch& b : queue.MeshBatches()) {
    EXPECT_FALSE(b.transparent);
    if (b.mesh == MeshKind::Sphere) {
      spheres = b.instanceCount;
      EXPECT_EQ(MeshLook::Pattern(b.look), static_cast<int>(PatternKind::Spots));
      EXPECT_EQ(MeshLook::Face(b.look), static_cast<int>(FaceKind::Panda));
    }
  }
  EXPECT_EQ(spheres, 30);
  EXPECT_EQ(queue.DrawCalls(), 3);
}

TEST_F(RenderQueueTest, ANewLookStartsANewBatchInTheFarToNearOrder) {
  // Far to near: spots, spots, the metal player, stripes, stripes, spots.
  const char* patterns[] = {"spots", "spots", "", "stripes", "stripes", "spots"};
  for (int i = 0; i < 6; ++i) {
    auto* mr = Mesh("Ball", MeshKind::Sphere, {0, 0, 10.0f - static_cast<float>(i)});
    mr->material.pattern = patterns[i];
    if (i == 2) mr->material.SetFloat("_Metallic", 1);
  }
  ASSERT_TRUE(Build());
  const auto& b = queue.MeshBatches();
  ASSERT_EQ(b.size(), 4u);
  const int counts[] = {2, 1, 2, 1};
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i].instanceCount, counts[i]) << i;
  EXPECT_TRUE(b[1].look & MeshLook::kMetal);
  EXPECT_FALSE(b[0].look & MeshLook::kMetal);
  EXPECT_EQ(MeshLook::Pattern(b[2].look), static_cast<int>(PatternKind::Stripes));
  for (size_t i = 1; i < queue.Instances().size(); ++i)
    EXPECT_LT(queue.Instances()[i].model[14], queue.Instances()[i - 1].model[14]) << i;
}

// Silhouettes may blend their outermost pixels over what is behind them, so
// what things stand on draws first: columns, floors, the rest (coins), balls;
// each far to near.
TEST_F(RenderQueueTest, OpaqueMeshesDrawColumnsThenFloorsThenWhatStandsOnThemEachFarToNear) {
  Mesh("NearBall", MeshKind::Sphere, {0, 0, 1});
  Mesh("Coin", MeshKind::Cylinder, {0, 0, 2});
  Mesh("FarBall", MeshKind::Sphere, {0, 0, 3});
  Mesh("Floor", MeshKind::Disc, {0, 0, 4});
  auto* column = Mesh("Column", MeshKind::Cylinder, {0, 0, 5});
  column->material.SetFloat("_OpenTop", 1);
  auto* deepColumn = Mesh("DeepColumn", MeshKind::Cylinder, {0, 0, 7});
  deepColumn->material.SetFloat("_OpenTop", 1);
  Mesh("FarFloor", MeshKind::Disc, {0, 0, 6});
  ASSERT_TRUE(Build());
  const auto& b = queue.MeshBatches();
  ASSERT_EQ(b.size(), 4u);
  const MeshKind kinds[] = {MeshKind::Cylinder, MeshKind::Disc, MeshKind::Cylinder, MeshKind::Sphere};
  const float depths[] = {7, 5, 6, 4, 2, 3, 1};  // instance order
  for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i].mesh, kinds[i]) << i;
  ASSERT_EQ(queue.Instances().size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(queue.Instances()[i].model[14], depths[i]) << i;
  // The columns' tops are left out (flag 16 on the face slot); the coin keeps its caps.
  EXPECT_FLOAT_EQ(queue.Instances()[0].extra[3], 16.0f);
  EXPECT_FLOAT_EQ(queue.Instances()[4].extra[3], 0.0f);
}

// Balls that cover few pixels are drawn with fewer triangles; near ones,
// and any when the viewport's height is not given, with all of them.
TEST_F(RenderQueueTest, SpheresFewPixelsAcrossGoIntoASmallSphereBatch) {
  auto* near = Mesh("Near", MeshKind::Sphere, {0, 0, -8});  // 2 from the camera: ~200 px across
  Mesh("Far", MeshKind::Sphere, {0, 0, 30});                // 40 away: ~20 px
  near->gameObject()->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
  ASSERT_TRUE(queue.Build(engine.GetScene().Active(), 540.0f / 960.0f, 960));
  const auto& b = queue.MeshBatches();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_FALSE(b[0].small);
  EXPECT_FLOAT_EQ(queue.Instances()[static_cast<size_t>(b[0].firstInstance)].model[14], -8.0f);
  EXPECT_TRUE(b[1].small);
  ASSERT_TRUE(Build());
  ASSERT_EQ(queue.MeshBatches().size(), 1u);
  EXPECT_FALSE(queue.MeshBatches()[0].small);
}

// So do see-through discs (the balls' shadows); opaque discs keep their
// mesh, since the small one reaches a little beyond the circle.
TEST_F(RenderQueueTest, SeeThroughDiscsFewPixelsAcrossGoIntoASmallDiscBatch) {
  Mesh("NearShadow", MeshKind::Disc, {0, 0, -8}, Color{0, 0, 0, 0.3f})->gameObject()->transform()->SetLocalScale({0.5f, 0.5f, 1});
  Mesh("FarShadow", MeshKind::Disc, {0, 0, 30}, Color{0, 0, 0, 0.3f});
  Mesh("FarFloor", MeshKind::Disc, {0, 0, 30});
  ASSERT_TRUE(queue.Build(engine.GetScene().Active(), 540.0f / 960.0f, 960));
  const auto& b = queue.MeshBatches();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_FALSE(b[0].transparent);
  EXPECT_FALSE(b[0].small);
  EXPECT_TRUE(b[1].small);  // far to near: the far one first
  EXPECT_FLOAT_EQ(queue.Instances()[static_cast<size_t>(b[1].firstInstance)].model[14], 30.0f);
  EXPECT_FALSE(b[2].small);
}

TEST_F(RenderQueueTest, TransparentMeshesDrawAfterOpaqueOnesFromFarToNear) {
  Mesh("NearFog", MeshKind::Quad, {0, 0, 2}, Color{1, 1, 1, 0.5f});
  Mesh("Ball", MeshKind::Sphere, {0, 0, 5});
  Mesh("FarFog", MeshKind::Quad, {0, 0, 8}, Color{1, 1, 1, 0.5f});
  Mesh("Shadow", MeshKind::Disc, {0, 0, 4}, Color{0, 0, 0, 0.3f});
  ASSERT_TRUE(Build());
  const auto& b = queue.MeshBatches();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_FALSE(b[0].transparent);
  EXPECT_EQ(b[1].mesh, MeshKind::Quad);
  EXPECT_EQ(b[2].mesh, MeshKind::Disc);
  EXPECT_EQ(b[3].mesh, MeshKind::Quad);
  // The instance's translation is column 3 of its model matrix.
  EXPECT_FLOAT_EQ(queue.Instances()[static_cast<size_t>(b[1].firstInstance)].model[14], 8.0f);
  EXPECT_FLOAT_EQ(queue.Instances()[static_cast<size_t>(b[3].firstInstance)].model[14], 2.0f);
}

TEST_F(RenderQueueTest, MaterialParametersReachTheInstance) {
  auto* fire = Mesh("FireBall", MeshKind::Sphere, {0, 0, 0}, Color{0.9f, 0.2f, 0.1f, 1});
  fire->material.shader = "rim";
  fire->material.SetFloat("_RimPower", 2.5f);
  fire->material.pattern = "checker";
  fire->material.patternColor = Color{0, 0, 1, 1};
  ASSERT_TRUE(Build());
  const MeshInstance& inst = queue.Instances().at(0);
  EXPECT_FLOAT_EQ(inst.params[0], static_cast<float>(PatternKind::Checker));
  EXPECT_FLOAT_EQ(inst.params[1], 2.5f);
  EXPECT_FLOAT_EQ(inst.params[3], static_cast<float>(ShadingMode::Rim));
  EXPECT_FLOAT_EQ(inst.color[0], 0.9f);
  EXPECT_FLOAT_EQ(inst.pattern[2], 1.0f);
  EXPECT_EQ(ParsePattern("nonsense"), PatternKind::None);
}

TEST_F(RenderQueueTest, BallFacesAndMetalReachTheInstance) {
  struct Case {
    const char* face;
    FaceKind kind;
  };
  const Case cases[] = {{"panda", FaceKind::Panda},       {"lion", FaceKind::Lion}, {"hedgehog", FaceKind::Hedgehog},
                        {"bee", FaceKind::Bee},           {"elephant", FaceKind::Elephant},
                        {"", FaceKind::None},             {"Panda", FaceKind::None}, {"unicorn", FaceKind::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    auto* mr = Mesh("Animal", MeshKind::Sphere, {0, 0, 0});
    mr->material.face = c.face;
    ASSERT_TRUE(Build());
    EXPECT_FLOAT_EQ(queue.Instances().at(0).extra[3], static_cast<float>(c.kind));
    EXPECT_FLOAT_EQ(queue.Instances().at(0).extra[2], 0.0f);  // not metal unless asked
    Object::DestroyImmediate(mr->gameObject());
  }
  // "_Metallic" is a strength from 0 to 1; a stray value is clamped.
  auto* metal = Mesh("Metal", MeshKind::Sphere, {0, 0, 0});
  metal->material.SetFloat("_Metallic", 1.7f);
  ASSERT_TRUE(Build());
  EXPECT_FLOAT_EQ(queue.Instances().at(0).extra[2], 1.0f);
}

TEST_F(RenderQueueTest, FogPanelsStayUnderTheCameraAndFadeByTheirDensity) {
  GameObject::Find("Main Camera")->transform()->SetPosition({40, 310, -7});
  auto* fog = Mesh("FakeFog", MeshKind::Quad, {0, 0, 5.5f}, Color{0.6f, 0.8f, 0.9f, 1});
  fog->material.shader = "fog";
  fog->material.SetFloat("_Density", 0.25f);
  ASSERT_TRUE(Build());
  const MeshInstance& inst = queue.Instances().at(0);
  EXPECT_FLOAT_EQ(inst.model[12], 40.0f);  // column-major translation
  EXPECT_FLOAT_EQ(inst.model[13], 310.0f);
  EXPECT_FLOAT_EQ(inst.model[14], 5.5f);
  // The game fades a theme's fog by its colour's alpha: full alpha is the panel's density.
  EXPECT_FLOAT_EQ(inst.color[3], 0.25f);
  // A panel is a batch of its own, drawn with the flat fog shader, even next to other quads.
  Mesh("Glass", MeshKind::Quad, {0, 0, 5.4f}, Color{1, 1, 1, 0.5f});
  ASSERT_TRUE(Build());
  ASSERT_EQ(queue.MeshBatches().size(), 2u);
  EXPECT_TRUE(queue.MeshBatches()[0].fog);
  EXPECT_FALSE(queue.MeshBatches()[1].fog);
  Object::DestroyImmediate(GameObject::Find("Glass"));
  fog->material.color.a = 0.5f;
  ASSERT_TRUE(Build());
  EXPECT_FLOAT_EQ(queue.Instances().at(0).color[3], 0.125f);
  // Faded out (or no density): nothing to blend, nothing drawn.
  for (const auto& [alpha, density] : {std::pair{0.0f, 0.25f}, std::pair{0.5f, 0.0f}}) {
    fog->material.color.a = alpha;
    fog->material.SetFloat("_Density", density);
    ASSERT_TRUE(Build());
    EXPECT_TRUE(queue.MeshBatches().empty());
  }
  fog->material.color.a = 0.5f;
  // Other transparent meshes stay where they are and keep their alpha.
  fog->material.shader = "unlit";
  ASSERT_TRUE(Build());
  EXPECT_FLOAT_EQ(queue.Instances().at(0).model[12], 0.0f);
  EXPECT_FLOAT_EQ(queue.Instances().at(0).color[3], 0.5f);
}

TEST_F(RenderQueueTest, TheBackdropIsADarkGradientInTheFogColour) {
  const Color fogs[] = {{0.62f, 0.83f, 0.95f, 1}, {0.35f, 0.1f, 0.07f, 1}, {0.86f, 0.92f, 0.96f, 1}};
  const Color space{0.02f, 0.02f, 0.06f, 1};
  for (const Color& fog : fogs) {
    RenderSettings::Get().fogColor = fog;
    ASSERT_TRUE(Build());
    const FrameLighting& L = queue.Lighting();
    auto luma = [](Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    // Darker than the fog, the void below darker than the haze above.
    EXPECT_LT(luma(L.backdropTop), luma(fog) * 0.6f);
    EXPECT_LT(luma(L.backdropBottom), luma(L.backdropTop) * 0.5f);
    // Of the theme's hue: its strongest channel stays the fog's strongest.
    auto strongest = [](Color c) { return c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2); };
    EXPECT_EQ(strongest(L.backdropTop), strongest(fog));
    EXPECT_FLOAT_EQ(L.background.b, space.b);
  }
}

TEST_F(RenderQueueTest, LightsAndSceneLightingReachTheFrame) {
  RenderSettings::Get().fogColor = Color{0.1f, 0.2f, 0.3f, 1};
  RenderSettings::Get().ambientEquatorColor = Color{0.4f, 0.5f, 0.6f, 1};
  const float intensities[] = {0.0f, 0.8f, 1.5f, 1.0f};  // the dark one is skipped, at most two are used
  for (float i : intensities) {
    GameObject* go = GameObject::Create("Light");
    auto* l = go->AddComponent<Light>();
    l->color = Color{1, 0.5f, 0.25f, 1};
    l->intensity = i;
  }
  ASSERT_TRUE(Build());
  const FrameLighting& L = queue.Lighting();
  ASSERT_EQ(L.lightCount, 2);
  EXPECT_FLOAT_EQ(L.lightColor[0].g, 0.4f);
  EXPECT_FLOAT_EQ(L.lightColor[1].r, 1.5f);
  EXPECT_NEAR(L.lightDirection[0].z, 1.0f, 1e-5f);  // an unrotated light shines along +z
  EXPECT_FLOAT_EQ(L.fogColor.b, 0.3f);
  EXPECT_FLOAT_EQ(L.ambientEquator.g, 0.5f);
}

TEST_F(RenderQueueTest, ParticlesAreCameraFacingQuadsTintedAndBatchedByBlend) {
  auto make = [](const char* name, const char* shader, int count) {
    GameObject* go = GameObject::Create(name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Clear();
    ps->burstCount = count;
    ps->startSize = {0.4f, 0.4f};
    ps->startSpeed = {0, 0};
    ps->startColor = Color{1, 1, 1, 1};
    ps->endColor = Color{1, 1, 1, 1};
    ps->material.shader = shader;
    ps->Play();
    ps->Simulate(0.01f);
    return ps;
  };
  auto* smoke = make("Smoke", "particle", 10);
  smoke->material.SetColor("_TintColor", Color{1, 1, 1, 0.5f});
  make("Spark", "additive", 4);
  make("Smoke2", "particle", 3);
  ASSERT_TRUE(Build());
  ASSERT_EQ(queue.FxBatches().size(), 2u);
  EXPECT_EQ(queue.FxBatches()[0].blend, FxBlend::Alpha);
  EXPECT_EQ(queue.FxBatches()[0].vertexCount, 13 * 6);
  EXPECT_EQ(queue.FxBatches()[1].vertexCount, 4 * 6);
  EXPECT_EQ(queue.ParticleCount(), 17);
  const FxVertex& v0 = queue.FxVertices()[0];
  EXPECT_FLOAT_EQ(v0.a, 0.5f);
  // The quad faces the camera (which looks along +z): all corners share z, and its side is 0.4.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(queue.FxVertices()[static_cast<size_t>(i)].z, v0.z, 1e-5f);
  const FxVertex& v1 = queue.FxVertices()[1];
  EXPECT_NEAR(std::hypot(v1.x - v0.x, v1.y - v0.y), 0.4f, 1e-4f);
}

TEST_F(RenderQueueTest, TrailWidthFollowsTheWidthMultiplier) {
  GameObject* go = GameObject::Create("Ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->startWidth = 0.5f;
  trail->endWidth = 0.5f;
  trail->widthMultiplier = 2.0f;
  trail->time = 10;
  for (int i = 0; i < 4; ++i) {
    go->transform()->SetPosition({static_cast<float>(i), 0, 0});
    engine.Frame(1.0 / 60);
  }
  ASSERT_EQ(trail->PointCount(), 4);
  ASSERT_TRUE(Build());
  ASSERT_EQ(queue.FxBatches().size(), 1u);
  EXPECT_EQ(queue.FxBatches()[0].vertexCount, 3 * 6);
  // Across the ribbon (y, as it runs along x and faces the camera): width 0.5 × 2.
  const FxVertex& a = queue.FxVertices()[0];
  const FxVertex& b = queue.FxVertices()[1];
  EXPECT_NEAR(std::fabs(a.y - b.y), 1.0f, 1e-4f);
}

}  // namespace
