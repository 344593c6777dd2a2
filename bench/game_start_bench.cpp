// The game's start and its frame while a stage is being played.
//
// - Cold start: from nothing to the first interactive home screen, the way the
//   program starts: the engine, the loading scene, the game scene built in the
//   background, its activation and its first frame (the controllers' start
//   steps, the home screen). The loading scene's 1.5 s hold is not counted: the
//   frame that would wait is given the whole hold as its real time.
// - The game scene alone (built, wired and on its home screen), as before.
// - The frame step while a stage is really being played (the play screen is
//   up, the player ball is on the arena and enemies of the wave stand on it;
//   checked before and after every measured run of frames, runs that leave
//   play are dropped and play is set up again), without rendering (the
//   headless loop) and with the GL renderer through SDL's offscreen driver at
//   540 x 960 (engine step, interface draw list, render, swap and glFinish).
// - Peak memory of the process.
//
// A summary of the figures is printed at the end.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arena/CharacterController.h"
#include "core/Settings.h"
#include "game/GameComponents.h"
#include "game/GameController.h"
#include "game/StartUp.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Handlers.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/GlApi.h"
#include "platform/sdl/GlContext.h"
#include "platform/sdl/SdlBackend.h"
#include "ui/UIController.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Screen = Torvelle::UIControllerBase::UIScreens;

constexpr float kFrame = platform::Time::DefaultFixedDeltaTime;

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The figures for the summary, by name.
std::map<std::string, double>& Summary() {
  static std::map<std::string, double> s;
  return s;
}

void FreshDataFolder() {
  static const fs::path dir = fs::temp_directory_path() / "torvelle-game-bench";
  RorOdoz::Settings::Close();
  fs::remove_all(dir);
  platform::DataFolder::Set(dir);
}

// The engine with the physics world, torn down with the scene.
struct Session {
  platform::PhysicsWorld world;
  platform::Engine engine;
  Session() { engine.SetPhysics(&world); }
  ~Session() {
    platform::SceneLoader::Reset();
    platform::Input::Reset();
    platform::Time::Reset();
  }
};

bool OnInteractiveHomeScreen() {
  Torvelle::GameController* game = Torvelle::GameController::Find();
  if (!game || !game->flagInitialized || !game->uiController) return false;
  // A first run opens the daily bonus window over the home screen.
  const Screen s = game->uiController->CurrentScreen();
  return game->flagHomeScreen && (s == Screen::HOME || s == Screen::LOGIN_BONUS);
}

void BM_ColdStartToHomeScreen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshDataFolder();
    state.ResumeTiming();
    auto session = std::make_unique<Session>();
    platform::SceneLoader::LoadNow("Scenes/Loading");
    session->engine.Frame(kFrame);                          // loading screen; the game scene is built
    session->engine.Frame(Torvelle::GameLoadScreenMinTime);  // the hold, as one frame: the switch
    session->engine.Frame(kFrame);                          // the game's start steps, the home screen
    state.PauseTiming();
    if (!OnInteractiveHomeScreen()) {
      state.SkipWithError("the home screen did not come up");
      return;
    }
    session.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ColdStartToHomeScreen)->Unit(benchmark::kMillisecond);

void BM_GameSceneColdStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshDataFolder();
    state.ResumeTiming();
    auto session = std::make_unique<Session>();
    platform::SceneLoader::LoadNow("Scenes/Game");
    session->engine.Frame(kFrame);
    benchmark::DoNotOptimize(Torvelle::GameController::Find());
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GameSceneColdStart)->Unit(benchmark::kMillisecond);

// --- play

int EnemyCount() { return static_cast<int>(platform::GameObject::FindGameObjectsWithTag("Enemy").size()); }

bool InPlay() {
  Torvelle::GameController* game = Torvelle::GameController::Find();
  if (!game || !game->uiController || !game->characterController) return false;
  return !game->flagHomeScreen && !game->flagDestroying && game->uiController->CurrentScreen() == Screen::PLAY &&
         !game->characterController->IsCharacterOut() && game->characterController->PlayerObject() && EnemyCount() > 0;
}

// A fresh game on its first stage, played from the home screen as a player
// would: the daily bonus taken, the play button pressed, the first wave in.
bool SetUpPlay(const std::function<void()>& frame) {
  FreshDataFolder();
  platform::SceneLoader::LoadNow("Scenes/Game");
  frame();
  Torvelle::GameController* game = Torvelle::GameController::Find();
  if (!game || !game->uiController) return false;
  for (int i = 0; i < 120; ++i) {
    // The bonus window's OK button.
    if (game->uiController->CurrentScreen() == Screen::LOGIN_BONUS) platform::Handlers::Invoke("UIController.AcceptLoginBonus");
    frame();
  }
  if (game->uiController->CurrentScreen() != Screen::HOME) return false;
  game->StartPlay();
  for (int i = 0; i < 600 && !InPlay(); ++i) frame();
  for (int i = 0; i < 60; ++i) frame();  // the wave's enemies in, effects running
  return InPlay();
}

struct PlayFigures {
  std::vector<double> us;  // per frame
  int dropped = 0;
  int setups = 0;
  int enemiesSeen = 0;
};

// Measures `frames` frames in runs of 60; a run that ends out of play is
// dropped and play is set up again (neither is timed).
bool MeasurePlay(const std::function<void()>& frame, int frames, PlayFigures& out) {
  constexpr int kRun = 60;
  std::vector<double> run(kRun);
  while (static_cast<int>(out.us.size()) < frames) {
    if (!InPlay()) {
      if (out.setups > 20) return false;
      ++out.setups;
      if (!SetUpPlay(frame)) continue;
    }
    out.enemiesSeen = std::max(out.enemiesSeen, EnemyCount());
    for (int i = 0; i < kRun; ++i) {
      const auto start = Clock::now();
      frame();
      run[static_cast<size_t>(i)] = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    if (InPlay()) out.us.insert(out.us.end(), run.begin(), run.end());
    else ++out.dropped;
  }
  return true;
}

void Report(benchmark::State& state, PlayFigures& f, const std::string& name) {
  std::sort(f.us.begin(), f.us.end());
  double sum = 0;
  for (double v : f.us) sum += v;
  const double mean = sum / static_cast<double>(f.us.size());
  const double median = f.us[f.us.size() / 2];
  const double p95 = f.us[std::min(f.us.size() - 1, f.us.size() * 95 / 100)];
  state.counters["mean_us"] = mean;
  state.counters["median_us"] = median;
  state.counters["p95_us"] = p95;
  state.counters["frames"] = static_cast<double>(f.us.size());
  state.counters["dropped_runs"] = f.dropped;
  state.counters["setups"] = f.setups;
  state.counters["enemies"] = f.enemiesSeen;
  state.counters["peak_MB"] = PeakMegabytes();
  Summary()[name + " median us"] = median;
  Summary()[name + " mean us"] = mean;
  Summary()[name + " p95 us"] = p95;
  Summary()["peak memory MB after the " + name] = PeakMegabytes();
}

void BM_PlayFrameNoRendering(benchmark::State& state) {
  platform::Device::SetScreenSize(540, 960);
  auto session = std::make_unique<Session>();
  auto frame = [&] {
    session->engine.Frame(kFrame);
    platform::Input::EndFrame();
  };
  PlayFigures figures;
  for (auto _ : state) {
    if (!MeasurePlay(frame, 6000, figures)) {
      state.SkipWithError("play could not be kept going");
      return;
    }
  }
  Report(state, figures, "frame without rendering");
}
BENCHMARK(BM_PlayFrameNoRendering)->Iterations(1)->Unit(benchmark::kMillisecond);

// Under a profiler (callgrind counts llvmpipe's threads as well),
// TORVELLE_BENCH_FRAMES shortens the GL play (default 1200 frames; whole
// runs of 60, so the difference of two lengths is what those frames cost).
int GlPlayFrames() {
  const char* v = std::getenv("TORVELLE_BENCH_FRAMES");
  return v && *v ? std::max(60, std::atoi(v)) : 1200;
}

void BM_PlayFrameOffscreenGl(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  platform::Device::SetScreenSize(540, 960);
  platform::GlContext::Options o;
  o.visible = false;
  o.width = 540;
  o.height = 960;
  std::string error;
  auto context = platform::GlContext::Create(o, &error);
  if (!context) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  PlayFigures figures;
  {
    auto session = std::make_unique<Session>();
    platform::SdlBackend backend(session->engine, *context);
    auto frame = [&] {
      backend.RunFrames(1);
      platform::gl::glFinish();  // count the renderer's (llvmpipe's) work in the frame
    };
    for (auto _ : state) {
      if (!MeasurePlay(frame, GlPlayFrames(), figures)) {
        state.SkipWithError("play could not be kept going");
        return;
      }
    }
    state.counters["draw_calls"] = context->Renderer().LastStats().drawCalls;
  }
  Report(state, figures, "frame with GL rendering");
}
BENCHMARK(BM_PlayFrameOffscreenGl)->Iterations(1)->Unit(benchmark::kMillisecond);

// The summary line of a run: the cold start's mean, the frames' figures, the peak.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      if (name.rfind("BM_ColdStartToHomeScreen", 0) == 0 && !r.error_occurred) {
        Summary()["cold start to the home screen ms"] = r.GetAdjustedRealTime();
        // The rest of the wall time is waiting for the disk (the new data folder's files).
        Summary()["cold start to the home screen ms (CPU)"] = r.GetAdjustedCPUTime();
        Summary()["peak memory MB after the cold starts"] = PeakMegabytes();
      }
      if (name.rfind("BM_GameSceneColdStart", 0) == 0 && !r.error_occurred) {
        Summary()["game scene ready ms"] = r.GetAdjustedRealTime();
        Summary()["game scene ready ms (CPU)"] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetConsole(false);
  Torvelle::RegisterGameComponents();
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  platform::ReleaseOffscreenContext();
  std::printf("\nGame start and play (1.5 s loading hold excluded):\n");
  for (const auto& [name, value] : Summary()) std::printf("  %-50s %10.3f\n", name.c_str(), value);
  return 0;
}
