// The window's first frame composed on the CPU (platform::soft): the real
// loading screen's interface (its first frame's draw list, on the shipped
// resources) over the backdrop at 540 x 960, as the renderer composes it
// (the backdrop under the background left out), and the backdrop and the
// interface each drawn in full.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/GameComponents.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/SoftFrame.h"
#include "platform/ui/UiDrawList.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct LoadingScreen {
  Engine engine;
  const ui::UiDrawList* list = nullptr;
  FrameLighting lighting;
  LoadingScreen() {
    DataFolder::Set(std::filesystem::temp_directory_path() / "torvelle-soft-frame-bench");
    SceneLoader::LoadNow("Scenes/Loading");
    engine.Frame(1.0f / 60.0f);
    list = &ui::BuildUiDrawList(kWidth, kHeight);
    RenderQueue queue;
    queue.Build(nullptr, static_cast<float>(kWidth) / kHeight, kHeight);
    lighting = queue.Lighting();
  }
};

LoadingScreen& Screen() {
  static LoadingScreen s;
  return s;
}

void BM_LoadingScreenFirstFrame(benchmark::State& state) {
  LoadingScreen& s = Screen();
  SoftPicture picture;
  for (auto _ : state) {
    picture.Resize(kWidth, kHeight);
    soft::ComposeFrame(picture, s.lighting.backdropTop, s.lighting.backdropBottom, s.lighting.backdropGlow, s.list,
                       &ui::FindUiTexture);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
  state.counters["commands"] = static_cast<double>(s.list->commands.size());
}
BENCHMARK(BM_LoadingScreenFirstFrame)->Unit(benchmark::kMillisecond);

void BM_Backdrop(benchmark::State& state) {
  LoadingScreen& s = Screen();
  SoftPicture picture;
  picture.Resize(kWidth, kHeight);
  for (auto _ : state) {
    soft::DrawBackdrop(picture, s.lighting.backdropTop, s.lighting.backdropBottom, s.lighting.backdropGlow);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_Backdrop)->Unit(benchmark::kMillisecond);

void BM_LoadingScreenInterfaceInFull(benchmark::State& state) {
  LoadingScreen& s = Screen();
  SoftPicture picture;
  picture.Resize(kWidth, kHeight);
  for (auto _ : state) {
    soft::DrawUi(picture, *s.list, &ui::FindUiTexture);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_LoadingScreenInterfaceInFull)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsole(false);
  Torvelle::RegisterGameComponents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
