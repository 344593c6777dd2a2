/*
 * Runs the engine by hand in steps of 1/60 s. A test builds rects under a canvas and then presses,
 * moves and releases at screen points. Screen size and input state are static and outlive the
 * engine member, so the input is reset both before and after a test.
 */
#pragma once
// A small interface scene for the Ui* tests: an engine, a 540×960 screen and
// helpers that make canvases and rects.
#include <gtest/gtest.h>

#include <string>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

using namespace platform;
using namespace platform::ui;

class UiFixture : public testing::Test {
 protected:
  void SetUp() override {
    Device::SetScreenSize(540, 960);
    Input::Reset();
    UiInput::Reset();
  }
  void TearDown() override {
    engine.Shutdown();
    Input::Reset();
    UiInput::Reset();
  }
  void Frame() {
    engine.Frame(1.0 / 60);
    // Comes after the engine's frame, so the interface sees a press or release before the input
    // frame is closed.
    Input::EndFrame();
  }
  Canvas* MakeCanvas(const char* name = "CanvasUI", float match = 0, int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->matchWidthOrHeight = match;
    c->sortingOrder = order;
    return c;
  }
  static RectTransform* Rect(const char* name, Component* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                             Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  // A centred rect of the given size at an offset from its parent's centre.
  static RectTransform* Box(const char* name, Component* parent, Vector2 pos, Vector2 size) {
    // With both anchors on one point, sizeDelta is the size itself. Under a canvas filling the
    // screen, offset {0, -200} and size {200, 80} cover x 170–370 and y 240–320.
    return Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  }
  static Image* Solid(RectTransform* rt, Color c = {1, 1, 1, 1}) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = c;
    return img;
  }
  // The frame has already run on return, so its effects can be checked at once.
  void Press(float x, float y) {
    Input::MousePress(x, y);
    Frame();
  }
  void MoveTo(float x, float y) {
    Input::MouseMove(x, y);
    Frame();
  }
  void Release(float x, float y) {
    Input::MouseRelease(x, y);
    Frame();
  }
  Engine engine;
};

}  // namespace uitest
