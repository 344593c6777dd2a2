// A play-like frame rendered at 540 × 960 through the game's camera: an
// arena on its rock column over the space backdrop, 30 enemy balls with
// animal faces and shadows, the metal player ball with a trail, sparks, confetti and a fog of particles,
// and an interface of 60 quads. Measures the frame (engine step + render) on
// the headless null renderer (the CPU side only) and on the real GL renderer
// through SDL's offscreen driver, with median / p95 frame time, draw calls
// per frame and heap allocations per frame in the steady state. llvmpipe's
// thread count (LP_NUM_THREADS; unset = one per core) changes the GL figures.
// On a shared machine the wall times wander with the load; the process's CPU
// time per frame (the game's thread and llvmpipe's together) wanders less.
// TORVELLE_MSAA=N sets the multisampling (default 4; 0 = no smoothing at
// all), TORVELLE_AA=multisample|coverage how frames smooth their edges
// (llvmpipe's default: coverage).
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>
#include <new>
#include <thread>
#include <vector>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/TrailRenderer.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/ScreenCapture.h"

#include "CountingAllocator.h"

using bench::g_allocations;
using bench::g_count;

using namespace platform;

namespace {

// Moves its object round the arena.
struct Orbit : Component {
  float radius = 3, speed = 1, phase = 0, t = 0;
  void Update() override {
    t += 1.0f / 60;
    float a = phase + t * speed;
    transform()->SetPosition({std::cos(a) * radius, std::sin(a) * radius, -0.45f});
  }
};

MeshRenderer* Mesh(const char* name, MeshKind kind, Vector3 pos, Vector3 scale, Color color, const char* pattern = "") {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  go->transform()->SetLocalScale(scale);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->mesh = kind;
  mr->material.color = color;
  mr->material.pattern = pattern;
  mr->material.patternColor = Color{1, 1, 1, 1};
  return mr;
}

ParticleSystem* Particles(const char* name, Vector3 pos, float rate, const char* shader, Color color) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(pos);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->rateOverTime = rate;
  ps->startLifetime = {0.6f, 1.2f};
  ps->startSpeed = {1, 3};
  ps->startColor = color;
  ps->maxParticles = 200;
  ps->material.shader = shader;
  ps->SetSeed(static_cast<uint32_t>(rate * 1000));  // the same sparks every run: pictures compare
  ps->Play();
  return ps;
}

void BuildPlayScene() {
  Device::SetScreenSize(540, 960);
  // The game's camera: its follow offset, tilt and lens (a horizontal angle
  // that fits the widest arena across a portrait screen).
  GameObject* cam = GameObject::Create("Main Camera");
  cam->transform()->SetPosition({-0.3f, -4.9f, -7.4f});
  cam->transform()->SetLocalEulerAngles({-33.5f, 0, 0});
  auto* lens = cam->AddComponent<Camera>();
  lens->fieldOfView = 60;
  lens->horizontalFieldOfView = 78;
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->SetLocalEulerAngles({-35, 30, 0});
  sun->AddComponent<Light>();
  GameObject* fill = GameObject::Create("Fill Light");
  fill->transform()->SetLocalEulerAngles({30, -120, 0});
  fill->AddComponent<Light>()->intensity = 0.35f;

  // Columns under floors leave out their covered tops, as the game's do.
  Mesh("ArenaBase", MeshKind::Cylinder, {0, 0, 0.6f}, {10.4f, 10.4f, 1.2f}, {0.98f, 0.55f, 0.45f, 1}, "rings")
      ->material.SetFloat("_OpenTop", 1);
  Mesh("ArenaRim", MeshKind::Disc, {0, 0, -0.005f}, {10.3f, 10.3f, 1}, {1, 0.97f, 0.92f, 1});
  Mesh("ArenaTop", MeshKind::Disc, {0, 0, -0.012f}, {9.6f, 9.6f, 1}, {1, 0.86f, 0.62f, 1}, "rings");
  Mesh("Centre", MeshKind::Ring, {0, 0, -0.02f}, {2.2f, 2.2f, 1}, {1, 0.62f, 0.5f, 1});
  Mesh("NextArena", MeshKind::Cylinder, {3, 22, 6}, {8, 8, 1.2f}, {0.5f, 0.85f, 0.95f, 1}, "rings");
  Mesh("Planet", MeshKind::Sphere, {-14, 30, 20}, {12, 12, 12}, {0.95f, 0.45f, 0.6f, 1}, "stripes");
  Mesh("Fog", MeshKind::Quad, {0, 0, 5.5f}, {4000, 4000, 1}, {0.4f, 0.3f, 0.6f, 0.3f})->material.shader = "fog";
  for (int i = 0; i < 4; ++i)  // the rock column under the arena
    Mesh("Rock", MeshKind::Cylinder, {0, 0, 1.4f + 2.2f * static_cast<float>(i)},
         {7.4f - 1.7f * static_cast<float>(i), 7.4f - 1.7f * static_cast<float>(i), 2.2f}, {0.45f, 0.35f, 0.25f, 1}, "stripes")
        ->material.SetFloat("_OpenTop", 1);
  const char* faces[] = {"panda", "lion", "hedgehog", "bee", "elephant"};
  for (int i = 0; i < 30; ++i) {
    auto* ball = Mesh("Enemy", MeshKind::Sphere, {0, 0, -0.45f}, {0.9f, 0.9f, 0.9f},
                      {0.3f + 0.02f * static_cast<float>(i), 0.8f, 0.5f, 1});
    ball->material.face = faces[i % 5];
    auto* orbit = ball->gameObject()->AddComponent<Orbit>();
    orbit->radius = 1.0f + 0.12f * static_cast<float>(i);
    orbit->phase = static_cast<float>(i);
    orbit->speed = 0.5f + 0.03f * static_cast<float>(i);
    GameObject* shadow = GameObject::Create("Shadow", ball->transform());
    shadow->transform()->SetLocalPosition({0, 0, 0.45f});
    auto* s = shadow->AddComponent<MeshRenderer>();
    s->mesh = MeshKind::Disc;
    s->material.color = {0, 0, 0, 0.25f};
  }
  auto* player = Mesh("Player", MeshKind::Sphere, {0, 0, -0.55f}, {1.1f, 1.1f, 1.1f}, {0.8f, 0.8f, 0.86f, 1});
  player->material.SetFloat("_Metallic", 1.0f);
  auto* orbit = player->gameObject()->AddComponent<Orbit>();
  orbit->radius = 2;
  orbit->speed = 2;
  auto* trail = player->gameObject()->AddComponent<TrailRenderer>();
  trail->startWidth = 0.8f;
  trail->widthMultiplier = 1.2f;
  Particles("Sparks", {1.7f, 1, -0.6f}, 80, "additive", {1, 0.85f, 0.3f, 1});
  Particles("Confetti", {-1.5f, 0.5f, -2.5f}, 50, "particle", {0.4f, 0.9f, 1, 1})->material.pattern = "square";
  Particles("Smoke", {0, -2, -0.5f}, 30, "particle", {1, 1, 1, 0.4f});
}

// A stand-in interface: 60 quads in 8 commands (panels, buttons, labels).
ui::UiDrawList g_ui;
void BuildUi() {
  g_ui.screenWidth = 540;
  g_ui.screenHeight = 960;
  for (int c = 0; c < 8; ++c) {
    uint32_t first = static_cast<uint32_t>(g_ui.indices.size());
    for (int q = 0; q < 8 - (c % 2); ++q) {
      float x = 20.0f + 60.0f * static_cast<float>(q), y = 40.0f + 110.0f * static_cast<float>(c);
      uint32_t b = static_cast<uint32_t>(g_ui.vertices.size());
      g_ui.vertices.push_back({x, y, 0, 1, 1, 1, 1, 0.8f});
      g_ui.vertices.push_back({x + 50, y, 1, 1, 1, 1, 1, 0.8f});
      g_ui.vertices.push_back({x + 50, y + 50, 1, 0, 1, 1, 1, 0.8f});
      g_ui.vertices.push_back({x, y + 50, 0, 0, 1, 1, 1, 0.8f});
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g_ui.indices.push_back(b + i);
    }
    g_ui.commands.push_back({ui::kNoTexture, {}, first, static_cast<uint32_t>(g_ui.indices.size()) - first});
  }
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Timing {
  std::vector<double> ms;
  double cpuStart = ProcessCpuMs();
  void Report(benchmark::State& state, double drawCalls, long frames) {
    if (frames) state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(frames);
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["draw_calls"] = drawCalls;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(g_allocations.load()) / static_cast<double>(frames) : 0;
  }
};

void BM_PlayFrameNullRenderer(benchmark::State& state) {
  Engine engine;
  BuildPlayScene();
  RenderQueue queue;
  for (int i = 0; i < 120; ++i) {  // particles and trails reach their steady size
    engine.Frame(1.0 / 60);
    queue.Build(Scene::Active(), 540.0f / 960.0f);
  }
  Timing t;
  t.ms.reserve(1 << 16);
  long frames = 0;
  g_allocations = 0;
  g_count = true;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.Frame(1.0 / 60);
    queue.Build(Scene::Active(), 540.0f / 960.0f);
    t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++frames;
  }
  g_count = false;
  // The null renderer issues nothing; these are the calls the GL one would make.
  t.Report(state, queue.DrawCalls() + 1 + static_cast<double>(g_ui.commands.size()), frames);
}
BENCHMARK(BM_PlayFrameNullRenderer)->Unit(benchmark::kMillisecond)->Iterations(600);

// Under a profiler (callgrind counts what llvmpipe's threads run as well),
// TORVELLE_BENCH_WARMUP and TORVELLE_BENCH_FRAMES shorten the GL run: the
// frames before the timed ones (default 120: particles and trails reach
// their steady size) and the timed ones (default 300).
int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::max(1, std::atoi(v)) : fallback;
}
int WarmUpFrames() { return EnvInt("TORVELLE_BENCH_WARMUP", 120); }
int GlFrames() { return EnvInt("TORVELLE_BENCH_FRAMES", 300); }

// TORVELLE_BENCH_SHOT=FILE.png keeps the last frame, to compare pictures
// before and after a renderer change (bench/shot_diff.py).
void WriteShot(int width, int height) {
  const char* file = std::getenv("TORVELLE_BENCH_SHOT");
  if (!file || !*file) return;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4), top(rows.size());
  gl::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride, top.data() + static_cast<size_t>(y) * stride);
  std::string png = ScreenCapture::EncodePng(width, height, top, false);
  if (FILE* f = std::fopen(file, "wb")) {
    std::fwrite(png.data(), 1, png.size(), f);
    std::fclose(f);
  }
}

void BM_PlayFrameOffscreenGl(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  GlContext::Options o;
  o.visible = false;
  o.width = 540;
  o.height = 960;
  std::string error;
  auto context = GlContext::Create(o, &error);
  if (!context) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  Engine engine;
  BuildPlayScene();
  GlRenderer& r = context->Renderer();
  for (int i = 0; i < WarmUpFrames(); ++i) {
    engine.Frame(1.0 / 60);
    r.Render(Scene::Active(), 540, 960, &g_ui);
  }
  gl::glFinish();
  Timing t;
  t.ms.reserve(1 << 16);
  long frames = 0;
  g_allocations = 0;
  g_count = true;
  t.cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    engine.Frame(1.0 / 60);
    r.Render(Scene::Active(), 540, 960, &g_ui);
    gl::glFinish();  // count the GPU's (llvmpipe's) work in the frame
    t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ++frames;
  }
  g_count = false;
  WriteShot(540, 960);
  t.Report(state, r.LastStats().drawCalls, frames);
  state.counters["meshes"] = r.LastStats().meshes;
  state.counters["samples"] = r.Samples();
  state.counters["particles"] = r.LastStats().particles;
}
BENCHMARK(BM_PlayFrameOffscreenGl)->Unit(benchmark::kMillisecond)->Iterations(GlFrames());

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsole(false);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("renderer threads (LP_NUM_THREADS): %s\n",
              threads ? threads : ("unset = one per core, " + std::to_string(std::thread::hardware_concurrency())).c_str());
  BuildUi();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
