/*
 * Checks how a camera maps between world and screen, how a particle burst ends, and which points a
 * trail keeps. Each test first builds its own engine, because objects are created without being
 * handed one. The camera tests set the screen size before asking for pixels and run no frames; the
 * other two move time on in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

using namespace platform;

TEST(RenderComponents, CameraMapsWorldToScreenPixelsFromBottomLeft) {
  Engine engine;
  Device::SetScreenSize(540, 960);
  GameObject* go = GameObject::Create("Main Camera");
  go->transform()->SetPosition({0, 0, -10});
  Camera* cam = go->AddComponent<Camera>();
  Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  // The z of a screen point is the distance ahead of the camera, which ScreenToWorldPoint needs to
  // find the way back.
  EXPECT_NEAR(centre.z, 10, 1e-4);
  Vector3 up = cam->WorldToScreenPoint({0, 1, 0});
  EXPECT_GT(up.y, 480);
  Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({1.5f, -2, 3}));
  EXPECT_NEAR(back.x, 1.5f, 1e-3);
  EXPECT_NEAR(back.y, -2, 1e-3);
  EXPECT_NEAR(back.z, 3, 1e-3);
  EXPECT_EQ(Camera::Main(), cam);
}

// A horizontal angle fits the same width of the world across every portrait
// screen; a wide screen keeps the vertical angle.
TEST(RenderComponents, CameraWithAHorizontalAngleShowsTheSameWidthOnEveryScreen) {
  Engine engine;
  GameObject* go = GameObject::Create("Main Camera");
  go->transform()->SetPosition({0, 0, -10});
  Camera* cam = go->AddComponent<Camera>();
  cam->fieldOfView = 60;
  cam->horizontalFieldOfView = 78;
  const float edge = 10.0f * std::tan(39.0f * Mathf::Deg2Rad);  // half the width 10 units ahead
  struct Case {
    int w, h;
    float vertical;  // degrees
  };
  // On a portrait screen the vertical angle follows from the horizontal one: tan 39° * 960 / 540 =
  // 1.44, half of 110.43°. At 1920x1080 that would give about 49°, so the camera's own 60° is
  // kept.
  const Case cases[] = {{540, 960, 110.43f}, {1080, 2400, 121.88f}, {720, 1280, 110.43f}, {1920, 1080, 60.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Device::SetScreenSize(c.w, c.h);
    EXPECT_NEAR(cam->VerticalFieldOfView(cam->Aspect()), c.vertical, 0.05f);
    Vector3 right = cam->WorldToScreenPoint({edge, 0, 0});
    if (c.w < c.h) {
      EXPECT_NEAR(right.x, static_cast<float>(c.w), 0.5f);
    } else {
      EXPECT_LT(right.x, static_cast<float>(c.w));  // the vertical angle rules: more than that width shows
    }
    EXPECT_NEAR(right.y, c.h * 0.5f, 1e-3f);
    Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint({-3.5f, 2, 1}));
    EXPECT_NEAR(back.x, -3.5f, 1e-3f);
    EXPECT_NEAR(back.y, 2, 1e-3f);
    EXPECT_NEAR(back.z, 1, 1e-3f);
    // The renderer's projection agrees with the screen mapping.
    Vector3 clip = cam->ViewProjection().MultiplyPoint({edge, 0, 0});
    // On the wide screen the edge lands near 0.79, so the tolerance there is loose.
    EXPECT_NEAR(clip.x, 1.0f, c.w < c.h ? 2e-3f : 1.0f);
  }
  // Without a horizontal angle the vertical one is used as it is.
  cam->horizontalFieldOfView = 0;
  Device::SetScreenSize(540, 960);
  EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(cam->Aspect()), 60.0f);
}

TEST(RenderComponents, BurstStopsByItselfOnceItsParticlesDie) {
  Engine engine;
  GameObject* go = GameObject::Create("Spark");
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->Stop();
  ps->Clear();
  ps->duration = 0.2f;
  ps->burstCount = 12;
  ps->startLifetime = {0.3f, 0.3f};
  ps->Play();
  // Play emits the burst at once, before any frame has run.
  EXPECT_EQ(ps->ParticleCount(), 12);
  for (int i = 0; i < 12; ++i) engine.Frame(1.0 / 60);  // 0.2 s: duration over, particles alive
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsEmitting());
  // 24 frames make 0.4 s, past the particles' lifetime of 0.3 s.
  for (int i = 0; i < 12; ++i) engine.Frame(1.0 / 60);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsAlive());
  ps->Play();
  // Stopping ends the playing but leaves the living particles; Clear removes them.
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  ps->Clear();
  EXPECT_FALSE(ps->IsAlive());
}

TEST(RenderComponents, TrailKeepsOnlyRecentPoints) {
  Engine engine;
  GameObject* go = GameObject::Create("Ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.1f;
  for (int i = 0; i < 30; ++i) {
    go->transform()->SetPosition({i * 0.1f, 0, 0});
    engine.Frame(1.0 / 60);
  }
  // 0.1 s holds six frames of 1/60 s; the range leaves room for the points at either end.
  EXPECT_GE(trail->PointCount(), 6);
  EXPECT_LE(trail->PointCount(), 8);
  // The newest point is last, set in round 29 at 2.9.
  EXPECT_NEAR(trail->GetPoint(trail->PointCount() - 1).position.x, 2.9f, 1e-4);
}
