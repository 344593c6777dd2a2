// The game scene's cold start (scene built, every controller wired, the home
// screen of the first stage after its first frame; the loading scene's
// 1.5 s hold is not part of it), one frame of play with the physics world
// and no rendering, and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "core/Settings.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

namespace fs = std::filesystem;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

struct Session {
  platform::PhysicsWorld world;
  platform::Engine engine;
  Session() {
    engine.SetPhysics(&world);
    platform::SceneLoader::LoadNow("Scenes/Game");
    engine.Frame(platform::Time::DefaultFixedDeltaTime);
  }
  ~Session() {
    platform::SceneLoader::Reset();
    platform::Time::Reset();
  }
};

void FreshDataFolder() {
  static const fs::path dir = fs::temp_directory_path() / "torvelle-game-bench";
  RorOdoz::Settings::Close();
  fs::remove_all(dir);
  platform::DataFolder::Set(dir);
}

void BM_GameSceneColdStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshDataFolder();
    state.ResumeTiming();
    auto session = std::make_unique<Session>();
    benchmark::DoNotOptimize(Torvelle::GameController::Find());
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GameSceneColdStart)->Unit(benchmark::kMillisecond);

void BM_GameFramePlaying(benchmark::State& state) {
  FreshDataFolder();
  Session session;
  Torvelle::GameController* game = Torvelle::GameController::Find();
  if (game) game->StartPlay();
  for (int i = 0; i < 60; ++i) session.engine.Frame(platform::Time::DefaultFixedDeltaTime);
  for (auto _ : state) session.engine.Frame(platform::Time::DefaultFixedDeltaTime);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GameFramePlaying)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetConsole(false);
  Torvelle::RegisterGameComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
