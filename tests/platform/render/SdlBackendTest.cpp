// The window backend with SDL's offscreen driver: life-cycle and window
// events become pause, focus and quit (and a paused game's clock stands
// still), the mouse stands for finger 0 with a bottom-left origin, touches
// and keys reach platform::Input, and the screenshot comes from the window;
// the scene's edges are smoothed by multisampling in the window and in
// screenshots, and drawn plainly where it is turned off.
#include <gtest/gtest.h>
#include <SDL.h>
#include <stb_image.h>

#include <filesystem>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/SdlBackend.h"
#include "support/PixelDifference.h"

using namespace platform;

// The GL driver (Mesa) keeps a few allocations for the life of the process;
// they are not the game's. Keeping the driver loaded (below) lets the leak
// checker name its libraries, and these lines skip them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:libGLX_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n"
         "leak:libdrm\nleak:libGLdispatch\n";
}

namespace {

// Starts SDL's offscreen video once and keeps the GL library loaded for the
// test run, so each test's window and context come and go without
// unloading the driver.
void KeepVideoUp() {
  static bool done = [] {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    return SDL_GL_LoadLibrary(nullptr) == 0;
  }();
  (void)done;
}

struct AppEvents : Component {
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

void Push(Uint32 type, Uint8 windowEvent = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
  SDL_PushEvent(&e);
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeepVideoUp();
    GlContext::Options o;
    o.width = 540;
    o.height = 960;
    std::string error;
    context_ = GlContext::Create(o, &error);
    ASSERT_TRUE(context_) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Reset();
    Input::SetMouseStandsForFinger(true);
  }
  void TearDown() override { Input::Reset(); }

  std::unique_ptr<GlContext> context_;
};

TEST_F(SdlBackendTest, BackgroundAndMinimisedWindowsStopTheGameClockUntilTheyReturn) {
  Engine engine;
  auto* events = GameObject::Create("App")->AddComponent<AppEvents>();
  SdlBackend backend(engine, *context_);
  EXPECT_EQ(Device::ScreenWidth(), 540);
  EXPECT_EQ(Device::ScreenHeight(), 960);
  backend.RunFrames(6);
  const float before = Time::GameTime();
  EXPECT_NEAR(before, 0.1f, 1e-3f);

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  backend.RunFrames(30);
  EXPECT_TRUE(backend.Paused());
  EXPECT_FLOAT_EQ(Time::GameTime(), before);
  Push(SDL_APP_DIDENTERBACKGROUND);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);  // still in the background
  backend.RunFrames(5);
  EXPECT_TRUE(backend.Paused());
  EXPECT_FLOAT_EQ(Time::GameTime(), before);
  Push(SDL_APP_DIDENTERFOREGROUND);
  backend.RunFrames(6);
  EXPECT_FALSE(backend.Paused());
  EXPECT_NEAR(Time::GameTime(), before + 0.1f, 1e-3f);

  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  Push(SDL_QUIT);
  backend.RunFrames(3);
  EXPECT_TRUE(backend.QuitRequested());
  EXPECT_EQ(events->seen, (std::vector<std::string>{"pause", "resume", "blur", "focus", "quit"}));
}

TEST_F(SdlBackendTest, PointerTouchesAndKeysReachInputWithABottomLeftOrigin) {
  Engine engine;
  SdlBackend backend(engine, *context_);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 60;
  SDL_PushEvent(&e);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.touchId = 1;
  f.tfinger.fingerId = 3;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  SDL_PushEvent(&f);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  k.key.keysym.sym = SDLK_F8;
  SDL_PushEvent(&k);

  struct Probe : Component {
    bool down = false, back = false, shot = false;
    float mx = 0, my = 0;
    int touches = 0;
    Touch touch;
    void Update() override {
      down = Input::GetMouseButtonDown();
      mx = Input::MouseX();
      my = Input::MouseY();
      touches = Input::TouchCount();
      if (touches) touch = Input::GetTouch(0);
      back = Input::GetKeyDown(Key::Escape);
      shot = Input::GetKeyDown(Key::F8);
    }
  };
  auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
  backend.RunFrames(1);
  EXPECT_TRUE(probe->down);
  EXPECT_FLOAT_EQ(probe->mx, 100);
  EXPECT_FLOAT_EQ(probe->my, 900);
  ASSERT_EQ(probe->touches, 1);
  EXPECT_EQ(probe->touch.fingerId, 3);
  EXPECT_FLOAT_EQ(probe->touch.x, 270);
  EXPECT_FLOAT_EQ(probe->touch.y, 720);
  EXPECT_EQ(probe->touch.phase, TouchPhase::Began);
  EXPECT_TRUE(probe->back);
  EXPECT_TRUE(probe->shot);
  backend.RunFrames(1);
  EXPECT_FALSE(probe->down);  // edges last one frame
  EXPECT_FALSE(probe->back);
}

TEST_F(SdlBackendTest, ScreenshotIsThePngOfTheWindowsPicture) {
  Engine engine;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>();
  GameObject* ball = GameObject::Create("Ball");
  auto* mr = ball->AddComponent<MeshRenderer>();
  mr->material.shader = "unlit";
  mr->material.color = Color{1, 0, 0, 1};
  SdlBackend backend(engine, *context_);
  backend.RunFrames(1);
  std::string file = (DataFolder::Path() / "shot.png").string();
  ASSERT_FALSE(backend.Screenshot(file).has_value());
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
  ASSERT_TRUE(px);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  const unsigned char* centre = px + (static_cast<size_t>(h / 2) * w + w / 2) * 3;
  EXPECT_GT(centre[0], 240);  // the red ball fills the middle
  EXPECT_LT(centre[1], 16);
  stbi_image_free(px);
  EXPECT_TRUE(backend.Screenshot("").has_value());
  EXPECT_TRUE(backend.Screenshot((DataFolder::Path() / "no-such-dir" / "x.png").string()).has_value());
}

// Pixels on a red ball's outline that are neither the backdrop nor the
// ball: blends that only multisampling makes (rows from either end).
int BlendedEdgePixels(const std::vector<uint8_t>& rgba) {
  int n = 0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i] > 50 && rgba[i] < 200 && rgba[i + 1] < 40) ++n;
  return n;
}

TEST_F(SdlBackendTest, EdgesAreSmoothedInTheWindowAndInShotsEitherWayAndCanBeTurnedOff) {
  Engine engine;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>();
  GameObject* ball = GameObject::Create("Ball");
  auto* mr = ball->AddComponent<MeshRenderer>();
  mr->material.shader = "unlit";
  mr->material.color = Color{1, 0, 0, 1};
  GlRenderer& r = context_->Renderer();
  ASSERT_EQ(r.Samples(), 4);  // what the options ask for, and llvmpipe offers
  // llvmpipe renders in software: its frames smooth by coverage unless told.
  ASSERT_TRUE(r.SoftwareRasterizer());
  EXPECT_EQ(r.FrameSmoothing(), GlRenderer::Smoothing::Coverage);
  SdlBackend backend(engine, *context_);

  using S = GlRenderer::Smoothing;
  struct Case {
    S how;
    int samples;
    bool smooth;
  };
  for (const Case c : {Case{S::Multisample, 4, true}, Case{S::Coverage, 4, true}, Case{S::Multisample, 1, false},
                       Case{S::Coverage, 0, false}, Case{S::Coverage, 4, true}, Case{S::Multisample, 4, true}}) {
    SCOPED_TRACE(std::to_string(c.samples) + (c.how == S::Coverage ? " coverage" : " multisample"));
    r.SetFrameSmoothing(c.how);
    r.SetSamples(c.samples);
    // The window's picture.
    backend.RunFrames(1);
    std::vector<uint8_t> window(540 * 960 * 4);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glReadPixels(0, 0, 540, 960, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    // A shot of the window's size and one of another size.
    std::vector<uint8_t> shot, big;
    std::string error;
    ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, shot, &error)) << error;
    ASSERT_TRUE(r.Capture(Scene::Active(), 1080, 1920, false, nullptr, big, &error)) << error;
    for (const auto* picture : {&window, &shot, &big}) {
      if (c.smooth) {
        // Coverage fades only the pixels inside the outline, samples those on both sides of it.
        EXPECT_GT(BlendedEdgePixels(*picture), c.how == S::Coverage ? 120 : 200);
      } else {
        EXPECT_LT(BlendedEdgePixels(*picture), 20);
      }
    }
    // The ball's middle is its own colour either way.
    const uint8_t* centre = shot.data() + (480 * 540 + 270) * 4;
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(centre[1], 16);
  }
  // More samples than the context offers: capped, still smooth.
  r.SetSamples(4096);
  EXPECT_GT(r.Samples(), 1);
  EXPECT_LT(r.Samples(), 4096);
}

// Coverage smoothing on every outline the game draws: a sphere's, a disc's
// rim, a cylinder's side, caps and rims. Only the outermost pixels blend:
// inside, each keeps its colour.
TEST_F(SdlBackendTest, EverySurfaceFadesOnlyItsOwnOutermostPixelsWhenSmoothingByCoverage) {
  Engine engine;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>();
  GlRenderer& r = context_->Renderer();
  r.SetFrameSmoothing(GlRenderer::Smoothing::Coverage);
  r.SetSamples(4);
  SdlBackend backend(engine, *context_);
  GameObject* go = GameObject::Create("Shape");
  go->transform()->SetLocalScale({2, 2, 2});
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->material.shader = "unlit";
  mr->material.color = Color{1, 0, 0, 1};
  struct Case {
    MeshKind mesh;
    Vector3 tilt;
    bool openTop;
  };
  for (const Case c : {Case{MeshKind::Sphere, {}, false}, Case{MeshKind::Disc, {}, false},
                       Case{MeshKind::Cylinder, {60, 0, 0}, false}, Case{MeshKind::Cylinder, {-60, 0, 0}, true}}) {
    SCOPED_TRACE(static_cast<int>(c.mesh));
    mr->mesh = c.mesh;
    mr->material.SetFloat("_OpenTop", c.openTop ? 1.0f : 0.0f);
    go->transform()->SetLocalEulerAngles(c.tilt);
    std::vector<uint8_t> shot;
    std::string error;
    ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, shot, &error)) << error;
    int red = 0;
    for (size_t i = 0; i + 3 < shot.size(); i += 4)
      if (shot[i] > 240 && shot[i + 1] < 16) ++red;
    const int blended = BlendedEdgePixels(shot);
    EXPECT_GT(red, 5000);            // the inside is untouched
    EXPECT_GT(blended, 120);         // its outline is smooth
    EXPECT_LT(blended, red / 4);     // ... and only its outline
  }
}

// Shaders built for one look leave out the code of every other: the picture
// must be exactly the general shaders' one, look by look.
TEST_F(SdlBackendTest, ShadersBuiltForOneLookDrawExactlyWhatTheGeneralOnesDraw) {
  Engine engine;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({0, -4, -7});
  cam->transform()->SetLocalEulerAngles({-30, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetLocalEulerAngles({-35, 30, 0});
  sun->AddComponent<Light>();
  auto mesh = [](MeshKind kind, Vector3 at, float size, const char* shader, const char* pattern, const char* face = "") {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale({size, size, size});
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->material.shader = shader;
    mr->material.pattern = pattern;
    mr->material.face = face;
    mr->material.color = Color{0.9f, 0.6f, 0.4f, 1};
    mr->material.patternColor = Color{0.2f, 0.3f, 0.8f, 1};
    return mr;
  };
  mesh(MeshKind::Cylinder, {0, 0, 0.6f}, 7, "lit", "stripes")->material.SetFloat("_OpenTop", 1);
  mesh(MeshKind::Disc, {0, 0, 0}, 6.8f, "lit", "rings");
  mesh(MeshKind::Ring, {0, 0, -0.01f}, 2, "unlit", "");
  mesh(MeshKind::Cylinder, {2.2f, -1, -0.2f}, 0.6f, "rim", "dots");
  mesh(MeshKind::Disc, {-2, 1, -0.02f}, 1, "lit", "grid");
  const char* faces[] = {"panda", "lion", "hedgehog", "bee", "elephant", ""};
  const char* patterns[] = {"spots", "checker", "", "gradient", "stripes", "spots"};
  for (int i = 0; i < 6; ++i)
    mesh(MeshKind::Sphere, {-2.5f + static_cast<float>(i), 0.5f * static_cast<float>(i % 2), -0.45f}, 0.9f, i == 5 ? "rim" : "lit",
         patterns[i], faces[i]);
  auto* player = mesh(MeshKind::Sphere, {0, -1.5f, -0.55f}, 1.1f, "lit", "");
  player->material.SetFloat("_Metallic", 1);
  player->material.SetFloat("_Halo", 1);
  auto* shadow = mesh(MeshKind::Disc, {0, -1.5f, -0.01f}, 1, "unlit", "");
  shadow->material.color = Color{0, 0, 0, 0.3f};
  GlRenderer& r = context_->Renderer();
  r.SetFrameSmoothing(GlRenderer::Smoothing::Coverage);
  r.SetSamples(4);
  std::vector<uint8_t> general, looks;
  std::string error;
  r.SetLookShaders(false);
  ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, general, &error)) << error;
  r.SetLookShaders(true);
  ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, looks, &error)) << error;
  ASSERT_EQ(general.size(), looks.size());
  size_t differ = 0;
  for (size_t i = 0; i < general.size(); ++i) differ += general[i] != looks[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_GT(r.LastStats().drawCalls, 10);  // one batch per look
}

// The game's camera over the arena, and a sun.
GameObject* GameCameraAndSun() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({-0.3f, -4.9f, -7.4f});
  cam->transform()->SetLocalEulerAngles({-33.5f, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetLocalEulerAngles({-35, 30, 0});
  sun->AddComponent<Light>();
  return cam;
}

// A theme's mist layer under the arenas goes into a copy of the backdrop,
// drawn again only when the layer or the view changes (not when the camera
// travels: the layer travels with it). The picture is the one the layer
// blended over every frame gives, but for the outermost pixels of what
// stands against the mist, and a level of rounding beyond the layer.
TEST_F(SdlBackendTest, TheMistLayerDrawnIntoTheBackdropGivesTheSamePicture) {
  Engine engine;
  GameObject* cam = GameCameraAndSun();
  auto mesh = [](MeshKind kind, Vector3 at, Vector3 size, Color color) {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->material.color = color;
    return mr;
  };
  mesh(MeshKind::Disc, {0, 0, 0}, {6, 6, 1}, {0.9f, 0.8f, 0.6f, 1});
  mesh(MeshKind::Cylinder, {3, 14, 6}, {5, 5, 3}, {0.5f, 0.8f, 0.9f, 1});  // reaches through the layer
  auto* mist = mesh(MeshKind::Quad, {0, 0, 5.5f}, {4000, 4000, 1}, {0.4f, 0.3f, 0.6f, 0.3f});
  mist->material.shader = "fog";
  GlRenderer& r = context_->Renderer();
  r.SetFrameSmoothing(GlRenderer::Smoothing::Coverage);
  r.SetSamples(4);
  std::string error;
  auto shot = [&](bool inBackdrop, int* calls = nullptr) {
    r.SetMistInBackdrop(inBackdrop);
    std::vector<uint8_t> px;
    EXPECT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, px, &error)) << error;
    if (calls) *calls = r.LastStats().drawCalls;
    return px;
  };
  shot(false);  // the backdrop's texture is made
  int blended = 0, copied = 0;
  const auto before = shot(false, &blended);
  const auto baked = shot(true);
  const auto after = shot(true, &copied);
  EXPECT_EQ(copied, blended - 1);  // the layer is not drawn in the frame
  EXPECT_EQ(after, baked);
  const Difference d = Compare(before, after, 1);
  EXPECT_GT(d.differ, 0u);                                       // the deep column's rounding, the outlines
  EXPECT_LT(static_cast<size_t>(d.beyond), before.size() / 400);  // outlines only: a quarter of a percent of the pixels
  // The lowest rows show the misted backdrop only: exactly the same.
  const size_t bottom = 540 * 4 * 100;
  EXPECT_TRUE(std::equal(before.end() - bottom, before.end(), after.end() - bottom));
  // The camera travels, the layer with it: the copy stays.
  cam->transform()->SetPosition({2.7f, 5.1f, -7.4f});
  int moved = 0;
  shot(true, &moved);
  EXPECT_EQ(moved, copied);
  // Another colour: drawn again, and the same as the layer blended.
  mist->material.color = Color{0.9f, 0.5f, 0.2f, 0.5f};
  int redrawn = 0;
  const auto orange = shot(true, &redrawn);
  EXPECT_EQ(redrawn, copied + 1);
  EXPECT_NE(orange, after);
  EXPECT_LT(static_cast<size_t>(Compare(shot(false), orange, 1).beyond), before.size() / 400);

  // A ball falling through the layer takes the mist on, with the shader it
  // had above it: no shader is built in the middle of play at a fall.
  auto* ball = mesh(MeshKind::Sphere, {-1, 9, -0.5f}, {1, 1, 1}, {0.9f, 0.3f, 0.3f, 1});
  shot(true);
  const int shaders = r.LastStats().surfaceShaders;
  const auto resting = shot(true);
  ball->transform()->SetPosition({-1, 13, 8});
  const auto sunk = shot(true);
  EXPECT_EQ(r.LastStats().surfaceShaders, shaders);
  EXPECT_GT(Compare(sunk, orange, 0).differ, 400u);  // it shows
  EXPECT_TRUE(sunk != resting);
  EXPECT_LT(static_cast<size_t>(Compare(shot(false), sunk, 1).beyond), before.size() / 400);
}

// Without multisampling a ball is a square whose pixels meet the true
// sphere: the picture is the sphere of triangles' one but for its outline
// (a circle's, not a polygon's) and the rounding of its shading; a ball
// resting on the floor and two that touch cut each other where the spheres
// do.
TEST_F(SdlBackendTest, BallsDrawnAsSquaresLookLikeTheSpheresOfTriangles) {
  Engine engine;
  GameCameraAndSun();
  auto mesh = [](MeshKind kind, Vector3 at, Vector3 size, const char* pattern, const char* face) {
    GameObject* go = GameObject::Create("Shape");
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(size);
    go->transform()->SetLocalEulerAngles({20, 40, 10});
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = kind;
    mr->material.pattern = pattern;
    mr->material.face = face;
    mr->material.color = Color{0.9f, 0.6f, 0.4f, 1};
    mr->material.patternColor = Color{0.2f, 0.3f, 0.8f, 1};
    return mr;
  };
  mesh(MeshKind::Disc, {0, 0, 0}, {7, 7, 1}, "", "")->transform()->SetLocalEulerAngles({0, 0, 0});
  const char* faces[] = {"panda", "lion", "", "bee", ""};
  const char* patterns[] = {"", "spots", "stripes", "checker", "rings"};
  for (int i = 0; i < 5; ++i)
    mesh(MeshKind::Sphere, {-2.4f + 1.2f * static_cast<float>(i), 0, -0.6f}, {1.2f, 1.2f, 1.2f}, patterns[i], faces[i]);
  mesh(MeshKind::Sphere, {0, 1.6f, -0.5f}, {1, 1, 0.8f}, "grid", "");  // a squashed one
  auto* metal = mesh(MeshKind::Sphere, {0.55f, -1.6f, -0.6f}, {1.2f, 1.2f, 1.2f}, "", "");
  metal->material.SetFloat("_Metallic", 1);
  metal->material.SetFloat("_Halo", 1);
  mesh(MeshKind::Sphere, {-0.55f, -1.6f, -0.6f}, {1.2f, 1.2f, 1.2f}, "", "elephant");  // touching the metal one
  GlRenderer& r = context_->Renderer();
  r.SetFrameSmoothing(GlRenderer::Smoothing::Coverage);
  for (int samples : {4, 0}) {
    SCOPED_TRACE(samples);
    r.SetSamples(samples);
    std::vector<uint8_t> triangles, squares;
    std::string error;
    r.SetBallSquares(false);
    ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, triangles, &error)) << error;
    r.SetBallSquares(true);
    ASSERT_TRUE(r.Capture(Scene::Active(), 540, 960, false, nullptr, squares, &error)) << error;
    ASSERT_EQ(triangles.size(), squares.size());
    const Difference d = Compare(triangles, squares, 24);
    const size_t pixels = triangles.size() / 4;
    EXPECT_GT(d.differ, 0u);  // drawn the other way
    // Outlines, the edges of patterns a fraction of a pixel away, the
    // squashed ball's highlight (its normals now bend as an ellipsoid's do):
    // eight balls of about 110 pixels across.
    EXPECT_LT(static_cast<size_t>(d.beyond), pixels / 40);
    // A level or so of rounding on the balls' insides (a quarter of the picture).
    EXPECT_LT(static_cast<double>(d.levels) / static_cast<double>(pixels), 6.0);
  }
}

TEST_F(SdlBackendTest, TheBackdropIsDrawnOnceAndCopiedUntilItsColoursOrTheSizeChange) {
  Engine engine;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({0, 0, -5});
  cam->AddComponent<Camera>();
  GlRenderer& r = context_->Renderer();
  RenderSettings::Reset();
  auto shot = [&](int w, int h) {
    std::vector<uint8_t> px;
    std::string error;
    EXPECT_TRUE(r.Capture(Scene::Active(), w, h, false, nullptr, px, &error)) << error;
    return px;
  };
  // The first frame draws it in place, before the copy's shader is built.
  const auto first = shot(540, 960);
  const auto drawn = shot(540, 960);
  EXPECT_EQ(drawn, first);
  const int drawnCalls = r.LastStats().drawCalls;
  const auto copied = shot(540, 960);
  EXPECT_EQ(r.LastStats().drawCalls, drawnCalls - 1);  // no backdrop of its own this time
  EXPECT_EQ(copied, drawn);
  // Another theme's fog: drawn anew, then copied again.
  RenderSettings::Get().fogColor = Color{0.6f, 0.2f, 0.1f, 1};
  const auto dusk = shot(540, 960);
  EXPECT_EQ(r.LastStats().drawCalls, drawnCalls);
  EXPECT_NE(dusk, drawn);
  EXPECT_EQ(shot(540, 960), dusk);
  // Another size: drawn anew at that size.
  shot(360, 640);
  EXPECT_EQ(r.LastStats().drawCalls, drawnCalls);
  EXPECT_EQ(shot(540, 960), dusk);
  RenderSettings::Reset();
}

}  // namespace
