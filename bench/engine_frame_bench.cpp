// The main loop's own cost: one frame of an engine with N busy components
// (lookups by tag, transforms, a smoothing step) and two waiting sequences,
// at half time scale with the matching fixed step. Also counts heap
// allocations in the steady state, which should be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

#include "CountingAllocator.h"

using bench::g_allocations;
using bench::g_count;

using namespace platform;

namespace {
struct NullPhysics : PhysicsStep {
  void Step(float) override {}
  void DeliverContacts() override {}
};

struct Busy : Component {
  std::vector<GameObject*> found;
  Vector3 velocity;
  float t = 0;
  void FixedUpdate() override {
    Vector3 p = transform()->LocalPosition();
    transform()->SetLocalPosition(Vector3::MoveTowards(p, {1, 1, 0}, 0.01f));
  }
  void Update() override {
    GameObject::FindGameObjectsWithTag("Enemy", found);
    if (GameObject::FindWithTag("Player") == nullptr) t += 1;
    if (GetComponent<Busy>() != this) t += 1;
    transform()->Rotate({0, 0, 4});
  }
  void LateUpdate() override {
    Vector3 p = transform()->Position();
    transform()->SetPosition(Vector3::SmoothDamp(p, {0, 0, -7}, velocity, 0.2f));
  }
};

bool never = false;

void Populate(int count) {
  GameObject* layer = GameObject::Create("Enemies");
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::Create("Enemy", layer->transform());
    go->SetTag(i % 2 ? "Enemy" : "Coin");
    go->AddComponent<Busy>();
    if (i % 5 == 0) go->SetActive(false);
  }
  GameObject::Create("Player")->SetTag("Player");
  Sequences::Start(Sequence().Wait(1e6f).Then([] {}));
  Sequences::Start(Sequence().WaitUntil([] { return never; }).Then([] {}));
  Time::SetTimeScale(0.5f);
  Time::SetFixedDeltaTime(0.5f * Time::DefaultFixedDeltaTime);
}

void BM_EngineFrame(benchmark::State& state) {
  Engine engine;
  NullPhysics physics;
  engine.SetPhysics(&physics);
  Populate(static_cast<int>(state.range(0)));
  for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60);  // lists reach their size
  g_allocations = 0;
  g_count = true;
  long frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    ++frames;
  }
  g_count = false;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(g_allocations.load()) / frames : 0;
}
BENCHMARK(BM_EngineFrame)->Arg(30)->Arg(300);
}  // namespace

int main(int argc, char** argv) {
  Log::SetConsole(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
