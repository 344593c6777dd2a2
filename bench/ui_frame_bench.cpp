// The interface's per-frame cost: a full screen of widgets (panels, buttons
// with labels, a scroll view with a grid of 40 cells, a radial fill, English
// and Japanese text) — the engine frame with the pointer handling, then the
// draw list build. Also counts heap allocations in the steady state, which
// should be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"

#include "CountingAllocator.h"

using bench::g_allocations;
using bench::g_count;

using namespace platform;
using namespace platform::ui;

namespace {
// Position and size go straight into anchoredPosition and sizeDelta while the anchors keep their
// defaults. A caller that needs other anchors sets them on the returned transform, as Label does
// through Stretch().
RectTransform* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// The text sits on a child object of its own, so one box can carry an Image and a Button and still
// have a label.
Text* Label(RectTransform* parent, const char* text, int size) {
  RectTransform* rt = Box("Text", parent->transform(), {0, 0}, {0, 0});
  rt->Stretch();
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(text);
  t->fontSize = size;
  t->alignment = TextAlign::Center;
  t->verticalAlignment = TextVAlign::Middle;
  return t;
}

void BuildScreen() {
  GameObject* canvasGo = GameObject::Create("CanvasUI");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<Canvas>();
  Transform* root = canvasGo->transform();
  for (int i = 0; i < 6; ++i) {
    // x runs from -150 (i = 0) to 150 (i = 5) in steps of 60, less than the width of 100, so
    // neighbouring buttons overlap by 40 units.
    RectTransform* b = Box("Button" + std::to_string(i), root, {-150.f + 60.f * static_cast<float>(i), -380}, {100, 60});
    b->gameObject()->AddComponent<Image>()->color = {0.2f, 0.7f, 0.3f, 1};
    b->gameObject()->AddComponent<Button>();
    Label(b, i % 2 ? "プレイ" : "Play", 24);
  }
  RectTransform* coins = Box("Coins", root, {0, 420}, {300, 60});
  Label(coins, "12,345 coins", 36);
  RectTransform* timer = Box("Timer", root, {200, 420}, {80, 80});
  auto* fill = timer->gameObject()->AddComponent<Image>();
  fill->type = Image::Type::Filled;
  fill->fillAmount = 0.63f;
  RectTransform* view = Box("View", root, {0, 0}, {480, 500});
  view->gameObject()->AddComponent<Image>()->color = {0, 0, 0, 0.3f};
  view->gameObject()->AddComponent<RectMask2D>();
  GameObject* contentGo = GameObject::Create("Content", view->transform());
  auto* content = contentGo->AddComponent<RectTransform>();
  // Both anchors lie on one edge of the view and the pivot is on that same edge, so a change of
  // the content's height leaves that edge in place.
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  content->sizeDelta = {0, 100};
  auto* grid = contentGo->AddComponent<GridLayoutGroup>();
  grid->cellSize = {110, 110};
  grid->spacing = {10, 10};
  grid->columns = 4;
  // 40 cells in 4 columns make 10 rows, 10 * 110 + 9 * 10 = 1190 units high against the view's
  // 500, so there is content to scroll and to clip. The width, 4 * 110 + 3 * 10 = 470, fits in
  // 480.
  grid->fitContentHeight = true;
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  for (int i = 0; i < 40; ++i) {
    RectTransform* cell = Box("Cell" + std::to_string(i), content->transform(), {0, 0}, {1, 1});
    cell->gameObject()->AddComponent<Image>()->color = {0.9f, 0.9f, 1, 1};
    Label(cell, i % 3 ? "Skin" : "スキン", 20);
  }
}

void BM_UiFrame(benchmark::State& state) {
  Device::SetScreenSize(540, 960);
  Engine engine;
  BuildScreen();
  Input::MouseMove(270, 480);
  // The warm-up makes the same three calls as the timed loop, so one-time allocations fall before
  // counting starts.
  for (int i = 0; i < 10; ++i) {  // glyphs rasterised, lists at their size
    engine.Frame(1.0 / 60);
    BuildUiDrawList(540, 960);
    Input::EndFrame();
  }
  g_allocations = 0;
  g_count = true;
  long frames = 0;
  size_t commands = 0, vertices = 0;
  for (auto _ : state) {
    engine.Frame(1.0 / 60);
    // Just the two sizes are copied out, so no reference to the list is kept into the next build;
    // the counters show the last frame's figures.
    const UiDrawList& list = BuildUiDrawList(540, 960);
    commands = list.commands.size();
    vertices = list.vertices.size();
    Input::EndFrame();
    ++frames;
  }
  // Counting stops before the counters are filled in, because adding entries to state.counters
  // allocates too.
  g_count = false;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(g_allocations.load()) / frames : 0;
  state.counters["draw_commands"] = static_cast<double>(commands);
  state.counters["vertices"] = static_cast<double>(vertices);
}
// With no fixed iteration count, the library may call the function several times while it looks
// for one; each call builds its own engine and screen.
BENCHMARK(BM_UiFrame);
}  // namespace

int main(int argc, char** argv) {
  Log::SetConsole(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
