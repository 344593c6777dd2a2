// The automation tap resolver over a scene file: the three errors and a tap
// that clicks a button bound in the file.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiFixture.h"
#include "game/GameComponents.h"
#include "platform/Files.h"
#include "platform/Handlers.h"
#include "platform/Resources.h"
#include "platform/SceneLoader.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace uitest;
using nlohmann::json;

namespace {
// Each child of Home stands for one outcome of a tap. ButtonPlay can be pressed, Hidden is
// inactive, Inside is under a group of alpha 0, Away lies 2000 units off to the side and Plain has
// no RectTransform. ButtonPlay is 240x90 with its bottom edge 100 above the screen's, so its
// centre is at (270, 145) on a 540 wide screen.
const char* kScene = R"({
  "roots": [
    { "name": "GameController" },
    { "name": "CanvasUI",
      "components": [ { "type": "RectTransform" },
                      { "type": "Canvas", "fields": { "matchWidthOrHeight": 0 } } ],
      "children": [
        { "name": "Home",
          "components": [ { "type": "RectTransform",
                            "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } } ],
          "children": [
            { "name": "ButtonPlay",
              "components": [
                { "type": "RectTransform",
                  "fields": { "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                              "anchoredPosition": [0, 100], "sizeDelta": [240, 90] } },
                { "type": "Image", "fields": { "color": [0.2, 0.8, 0.3, 1] } },
                { "type": "Button", "fields": { "onClick": "GameController.StartPlay" } } ] },
            { "name": "Hidden", "active": false,
              "components": [ { "type": "RectTransform" }, { "type": "Image" } ] },
            { "name": "Faded",
              "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup", "fields": { "alpha": 0 } } ],
              "children": [ { "name": "Inside", "components": [ { "type": "RectTransform" } ] } ] },
            { "name": "Away",
              "components": [ { "type": "RectTransform", "fields": { "anchoredPosition": [2000, 0] } } ] },
            { "name": "Plain" }
          ] }
      ] }
  ]
})";
}  // namespace

// Loads kScene through the real resource path before each test: the text is written to a file, the
// resource override is pointed at its folder, and the scene loader reads it from there. TearDown
// undoes the override, the handlers and the loader's state so that the next test starts afresh.
class UiTap : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Torvelle::RegisterGameComponents();
    overrideDir = std::filesystem::path(DataFolder::Path()) / "ui-tap-resources";
    std::filesystem::create_directories(overrideDir / "Scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(overrideDir / "Scenes" / "UiTap.json") << kScene;
    Resources::SetOverride(overrideDir);
    // A failed assertion in SetUp makes googletest skip the test body but still run TearDown.
    ASSERT_TRUE(SceneLoader::LoadNow("Scenes/UiTap"));
  }
  void TearDown() override {
    Resources::SetOverride({});
    // Handlers added by a test may capture its local variables by reference, as the click counter
    // does. They must go before anything could call them after the test body has returned.
    Handlers::Clear();
    UiFixture::TearDown();
    SceneLoader::Reset();
  }
  // Kept as a member because a test can write further scene files into the same folder and load
  // them.
  std::filesystem::path overrideDir;
};

TEST_F(UiTap, ErrorsNameThePath) {
  // The cases separate three failures: nothing at the path, an object that exists but cannot be
  // seen, and a visible object without a rectangle to aim at. Faded/Inside is active itself and
  // fails because of its parent's alpha, so the check has to look at the ancestors too.
  const std::pair<const char*, const char*> cases[] = {
      {"Nowhere", "no interface object at Nowhere"},
      {"Home/Missing", "no interface object at Home/Missing"},
      {"Home/Hidden", "Home/Hidden is not showing"},
      {"Faded/Inside", "Faded/Inside is not showing"},
      {"Home/Away", "Home/Away is not showing"},
      {"Home/Plain", "Home/Plain has no rectangle"},
      {"GameController", "GameController has no rectangle"},
  };
  for (auto [path, error] : cases) {
    TapTarget t = ResolveTap(path);
    EXPECT_FALSE(t.ok) << path;
    EXPECT_EQ(t.error, error);
  }
}

TEST_F(UiTap, FindsByRootPathOrFirstName) {
  // The full path from the root, a path starting at an inner object and a bare name must all lead
  // to the same button, and so to the same point.
  for (const char* path : {"CanvasUI/Home/ButtonPlay", "Home/ButtonPlay", "ButtonPlay"}) {
    TapTarget t = ResolveTap(path);
    ASSERT_TRUE(t.ok) << path << ": " << t.error;
    EXPECT_FLOAT_EQ(t.x, 270);
    // The tap point is the centre of the rect: the pivot is on the bottom edge, so half of the 90
    // height is added to the offset of 100.
    EXPECT_FLOAT_EQ(t.y, 100 + 45);
  }
  Device::SetScreenSize(1080, 2400);
  TapTarget big = ResolveTap("ButtonPlay");
  ASSERT_TRUE(big.ok);
  // Twice the width gives canvas scale 2, so both coordinates double. The taller screen does not
  // shift y, because the button is anchored to the bottom edge.
  EXPECT_FLOAT_EQ(big.x, 540);
  EXPECT_FLOAT_EQ(big.y, 290);
}

TEST_F(UiTap, TapThroughTheRunnerClicksTheButton) {
  int clicks = 0;
  // The name has to equal the button's onClick string in the scene file, as that string is what
  // ties the click to this handler.
  Handlers::Add("GameController.StartPlay", [&] { ++clicks; });
  HeadlessBackend backend(engine);
  std::ostringstream out;
  ScriptRunner runner(backend, out);
  // With the mouse as the finger (desktop) and with touches (a phone's browser).
  for (bool mouse : {true, false}) {
    Input::SetMouseStandsForFinger(mouse);
    json ok = runner.RunLine(R"({"cmd":"tap","path":"Home/ButtonPlay"})", 1);
    EXPECT_FALSE(ok.contains("error")) << ok.dump();
    // The counter is not reset between rounds, so it must read 1 after the mouse round and 2 after
    // the touch round. A tap that clicked twice, or not at all, would show in either.
    EXPECT_EQ(clicks, mouse ? 1 : 2);
  }
  // Puts the mouse setting back on, since the loop ended with it off.
  Input::SetMouseStandsForFinger(true);
  json bad = runner.RunLine(R"({"cmd":"tap","path":"Home/Hidden"})", 2);
  // The runner hands on the resolver's own message, so a script sees the same text that ResolveTap
  // gives.
  EXPECT_EQ(bad.value("error", ""), "Home/Hidden is not showing");
  // "where" tells the point a tap presses and presses nothing.
  json where = runner.RunLine(R"({"cmd":"where","path":"Home/ButtonPlay"})", 3);
  EXPECT_FLOAT_EQ(where.value("x", 0.0f), 270);
  EXPECT_FLOAT_EQ(where.value("y", 0.0f), 145);
  EXPECT_EQ(runner.RunLine(R"({"cmd":"where","path":"Home/Hidden"})", 4).value("error", ""), "Home/Hidden is not showing");
  // Still the two clicks of the loop: neither the refused tap nor the where commands pressed the
  // button.
  EXPECT_EQ(clicks, 2);
}

namespace {
// Holds widget fields that need more than a plain copy: names that become enum values, a path that
// becomes a component pointer, arrays that spread over several members, and nested animation
// states. Pulse begins and ends at scale 1, so its loop has no jump.
const char* kWidgets = R"({
  "roots": [
    { "name": "CanvasUI",
      "components": [ { "type": "RectTransform" }, { "type": "Canvas", "fields": { "sortingOrder": 2 } } ],
      "children": [
        { "name": "Title",
          "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [300, 60] } },
                          { "type": "Text", "fields": { "text": "Stage 5", "fontSize": 40, "alignment": "MiddleRight",
                                                         "bestFit": true, "minSize": 12, "wrap": false } },
                          { "type": "Animator", "fields": { "defaultState": "Pulse", "states": [
                              { "name": "Pulse", "duration": 1, "loop": true,
                                "tracks": [ { "property": "scale", "keys": [[0, 1], [0.5, 1.2], [1, 1]] } ] } ] } } ] },
        { "name": "Bar",
          "components": [ { "type": "RectTransform" },
                          { "type": "Image", "fields": { "type": "Filled", "fillMethod": "Horizontal",
                                                          "fillOrigin": 1, "fillAmount": 0.4 } } ] },
        { "name": "View",
          "components": [ { "type": "RectTransform", "fields": { "sizeDelta": [400, 300] } },
                          { "type": "RectMask2D" },
                          { "type": "ScrollRect", "fields": { "content": "CanvasUI/View/Grid", "horizontal": true,
                                                               "vertical": false, "decelerationRate": 0.2 } } ],
          "children": [
            { "name": "Grid",
              "components": [ { "type": "RectTransform" },
                              { "type": "GridLayoutGroup", "fields": { "cellSize": [80, 80], "spacing": [4, 4],
                                                                        "padding": [1, 2, 3, 4], "columns": 3 } } ] } ] }
      ] }
  ]
})";
}  // namespace

TEST_F(UiTap, WidgetFieldsReadFromASceneFile) {
  std::ofstream(overrideDir / "Scenes" / "UiWidgets.json") << kWidgets;
  // This replaces the scene from SetUp. Both have a root called CanvasUI, so the sortingOrder of 2
  // checked further down also shows that the lookup finds the new one.
  ASSERT_TRUE(SceneLoader::LoadNow("Scenes/UiWidgets"));
  GameObject* title = GameObject::Find("CanvasUI/Title");
  ASSERT_NE(title, nullptr);
  auto* text = title->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "Stage 5");
  // The single value MiddleRight is split into two members, one for each axis.
  EXPECT_EQ(text->alignment, TextAlign::Right);
  EXPECT_EQ(text->verticalAlignment, TextVAlign::Middle);
  EXPECT_TRUE(text->bestFit);
  EXPECT_FALSE(text->wrap);
  auto* anim = title->GetComponent<Animator>();
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->states.size(), 1u);
  EXPECT_EQ(anim->states[0].tracks[0].keys.size(), 3u);
  auto* bar = GameObject::Find("CanvasUI/Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->type, Image::Type::Filled);
  EXPECT_EQ(bar->fillMethod, Image::FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.4f);
  auto* scroll = GameObject::Find("CanvasUI/View")->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // The scene gives the content as a path to an object that appears further down in the file, so
  // the link can be made only once that object exists.
  EXPECT_EQ(scroll->content, GameObject::Find("CanvasUI/View/Grid")->GetComponent<RectTransform>());
  EXPECT_TRUE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  auto* grid = GameObject::Find("CanvasUI/View/Grid")->GetComponent<GridLayoutGroup>();
  // The bottom padding is the last of the four numbers in the array.
  EXPECT_FLOAT_EQ(grid->paddingBottom, 4);
  EXPECT_EQ(grid->columns, 3);
  EXPECT_EQ(GameObject::Find("CanvasUI")->GetComponent<Canvas>()->sortingOrder, 2);
  Frame();
  // After one frame the animator is in its defaultState, although no code asked it to play.
  EXPECT_EQ(anim->CurrentStateName(), "Pulse");

  // A bad value fails the load with a message naming the field.
  LogCapture log;
  std::ofstream(overrideDir / "Scenes" / "UiBad.json")
      << R"({"roots": [{"name": "C", "components": [{"type": "Image", "fields": {"type": "Round"}}]}]})";
  // One unknown enum name makes the whole load return false instead of falling back to a default,
  // and the error lists the names that are accepted.
  EXPECT_FALSE(SceneLoader::LoadNow("Scenes/UiBad"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "expected Simple, Sliced or Filled"));
}
