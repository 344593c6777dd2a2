// Hit testing, button clicks, scroll drags with inertia, and whether a
// press belongs to the interface.
#include <functional>

#include "UiFixture.h"
#include "platform/Handlers.h"
#include "platform/ui/ScrollRect.h"

using namespace uitest;

class UiInputTest : public UiFixture {
 protected:
  void TearDown() override {
    Handlers::Clear();
    UiFixture::TearDown();
  }
};

TEST_F(UiInputTest, TopmostShowingTargetTakesThePoint) {
  Canvas* canvas = MakeCanvas();
  Image* back = Solid(Box("Back", canvas, {0, 0}, {540, 960}));
  Image* a = Solid(Box("A", canvas, {0, 0}, {200, 200}));
  Image* b = Solid(Box("B", canvas, {50, 0}, {200, 200}));  // drawn after A, overlaps its right part
  Canvas* overlay = MakeCanvas("Overlay", 0, 5);
  Image* top = Solid(Box("Top", overlay, {0, 300}, {100, 100}));

  EXPECT_EQ(HitTest(200, 480).graphic, a);      // only A there
  EXPECT_EQ(HitTest(300, 480).graphic, b);      // both: the later one
  EXPECT_EQ(HitTest(10, 10).graphic, back);
  EXPECT_EQ(HitTest(270, 780).graphic, top);    // the higher sorting order
  EXPECT_EQ(HitTest(600, 480).graphic, nullptr);  // off the screen's canvas rects

  b->gameObject()->SetActive(false);
  EXPECT_EQ(HitTest(300, 480).graphic, a);
  a->raycastTarget = false;
  EXPECT_EQ(HitTest(300, 480).graphic, back);
  a->raycastTarget = true;
  auto* group = a->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(HitTest(300, 480).graphic, back);
  group->blocksRaycasts = true;
  group->alpha = 0;  // faded out: not showing, takes no press
  EXPECT_EQ(HitTest(300, 480).graphic, back);
  group->alpha = 1;
  a->SetEnabled(false);
  EXPECT_EQ(HitTest(300, 480).graphic, back);
  overlay->gameObject()->SetActive(false);
  EXPECT_EQ(HitTest(270, 780).graphic, back);
}

TEST_F(UiInputTest, ClickCallsTheBoundHandlerOnce) {
  int clicks = 0, listened = 0;
  Handlers::Add("GameController.StartPlay", [&] { ++clicks; });
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Box("ButtonPlay", canvas, {0, -200}, {200, 80});
  Image* img = Solid(rt);
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->onClick = {"GameController.StartPlay", ""};
  button->AddListener([&] { ++listened; });
  std::string presses;
  button->AddPressListener([&](bool down) { presses += down ? "D" : "U"; });
  Frame();

  Press(270, 280);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_FLOAT_EQ(img->tint.r, button->pressedColor.r);
  EXPECT_EQ(clicks, 0);
  Release(270, 280);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(listened, 1);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(presses, "DU");
  Frame();
  Frame();
  EXPECT_EQ(clicks, 1);

  // Released away from the button: no click.
  Press(270, 280);
  MoveTo(270, 600);
  Release(270, 600);
  EXPECT_EQ(clicks, 1);

  // Not interactable: no press, no click, the disabled tint.
  button->SetInteractable(false);
  Press(270, 280);
  Release(270, 280);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(img->tint.a, button->disabledColor.a);

  // A press on a child image reaches the button above it.
  button->SetInteractable(true);
  Image* icon = Solid(Box("Icon", rt, {0, 0}, {40, 40}));
  (void)icon;
  Press(270, 280);
  Release(270, 280);
  EXPECT_EQ(clicks, 2);

  // A finger (a phone's browser): a tap held over frames, and one quicker
  // than a frame (down and up before the next frame) both click once.
  Input::SetMouseStandsForFinger(false);
  Input::FingerDown(7, 270, 280);
  Frame();
  Input::FingerUp(7, 270, 280);
  Frame();
  EXPECT_EQ(clicks, 3);
  Input::FingerDown(8, 270, 280);
  Input::FingerUp(8, 270, 280);
  Frame();
  EXPECT_EQ(Input::TouchCount(), 1);  // seen as begun this frame...
  Frame();
  EXPECT_EQ(clicks, 4);  // ...and lifted in the next
  EXPECT_EQ(Input::TouchCount(), 0);
  Input::SetMouseStandsForFinger(true);
}

// A finger that stays where it went down clicks the button it pressed, even
// when the button moved away under it (a window popping in), as long as the
// button still takes presses; a finger that slid away does not.
TEST_F(UiInputTest, AStillFingerClicksTheButtonItPressedWhereverTheButtonWent) {
  struct Case {
    const char* what;
    float slide;  // how far the finger moves before it lifts (pixels)
    std::function<void(RectTransform*, Button*)> meanwhile;
    bool clicks;
  };
  const Case cases[] = {
      {"the button moves away", 0, [](RectTransform* rt, Button*) { rt->anchoredPosition.y += 150; }, true},
      {"the finger trembles within the drag threshold", 6, [](RectTransform* rt, Button*) { rt->anchoredPosition.y += 150; }, true},
      {"the finger slides away", 40, [](RectTransform* rt, Button*) { rt->anchoredPosition.y += 150; }, false},
      {"the button is hidden", 0, [](RectTransform* rt, Button*) { rt->gameObject()->SetActive(false); }, false},
      {"the button is no longer interactable", 0, [](RectTransform*, Button* b) { b->SetInteractable(false); }, false},
      {"the button fades out", 0,
       [](RectTransform* rt, Button*) { rt->gameObject()->AddComponent<CanvasGroup>()->alpha = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int clicks = 0;
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = Box("Button", canvas, {0, -200}, {200, 80});  // y 240-320 on the screen
    Solid(rt);
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->AddListener([&] { ++clicks; });
    Frame();
    Press(270, 280);
    c.meanwhile(rt, button);
    MoveTo(270, 280 + c.slide);
    Release(270, 280 + c.slide);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    Object::DestroyImmediate(canvas->gameObject());
    Frame();
  }
}

TEST_F(UiInputTest, PressOnInterfaceIsReportedForTheWholeDrag) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Box("Button", canvas, {0, -300}, {200, 80});
  Solid(rt);
  rt->gameObject()->AddComponent<Button>();
  Frame();

  Input::MouseMove(270, 700);
  EXPECT_FALSE(UiInput::PointerOverUi());
  Input::MousePress(270, 180);
  EXPECT_TRUE(UiInput::PointerOverUi());  // asked before the interface's turn
  Frame();
  Input::MouseMove(270, 700);  // dragged off the button, still the button's press
  EXPECT_TRUE(UiInput::PointerOverUi());
  Frame();
  Release(270, 700);
  EXPECT_FALSE(UiInput::PointerOverUi());

  Input::MousePress(270, 700);  // a press on the arena stays the game's
  Frame();
  Input::MouseMove(270, 180);
  EXPECT_FALSE(UiInput::PointerOverUi());
  Frame();
  Release(270, 180);
}

class UiScroll : public UiInputTest {
 protected:
  void SetUp() override {
    UiInputTest::SetUp();
    Canvas* canvas = MakeCanvas();
    // A 200 × 200 view centred on the screen (x 170–370, y 380–580) over a
    // 1000-tall content.
    view = Box("View", canvas, {0, 0}, {200, 200});
    Solid(view, {0, 0, 0, 0.2f});
    view->gameObject()->AddComponent<RectMask2D>();
    content = Rect("Content", view, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {200, 1000});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    RectTransform* b = Box("Item", content, {0, 450}, {100, 60});  // near the top: y 500–560
    Solid(b);
    item = b->gameObject()->AddComponent<Button>();
    item->AddListener([this] { ++clicks; });
    Frame();
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  Button* item = nullptr;
  int clicks = 0;
};

TEST_F(UiScroll, DragMovesTheContentAndIsNoClick) {
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);
  Press(270, 550);  // on the item
  EXPECT_TRUE(item->IsPressed());
  MoveTo(270, 556);  // within the threshold: still a press
  EXPECT_TRUE(item->IsPressed());
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  for (int i = 1; i <= 10; ++i) MoveTo(270, 550 + 30.f * static_cast<float>(i));
  EXPECT_FALSE(item->IsPressed());
  EXPECT_NEAR(content->anchoredPosition.y, 300, 0.01f);  // the whole way since the press
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 300.f / 800.f, 1e-4f);
  Release(270, 850);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiScroll, DragIsClampedAtBothEnds) {
  Press(270, 400);
  for (int i = 1; i <= 20; ++i) MoveTo(270, 400 - 20.f * static_cast<float>(i));  // pull down at the top
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  for (int i = 1; i <= 60; ++i) MoveTo(270, 20 * static_cast<float>(i));  // far up
  EXPECT_NEAR(content->anchoredPosition.y, 800, 0.01f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);
  Release(270, 1200);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition.y, 800, 0.01f);  // inertia stops at the end too
  EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
}

TEST_F(UiScroll, ReleaseGlidesOnAndSlowsDown) {
  Press(270, 400);
  for (int i = 1; i <= 8; ++i) MoveTo(270, 400 + 10.f * static_cast<float>(i));
  Release(270, 480);
  float atRelease = content->anchoredPosition.y;
  float v0 = scroll->Velocity().y;
  EXPECT_GT(v0, 100);
  Frame();
  float oneFrame = content->anchoredPosition.y - atRelease;
  EXPECT_GT(oneFrame, 0);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_LT(scroll->Velocity().y, v0);
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
  float settled = content->anchoredPosition.y;
  Frame();
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, settled);
  EXPECT_GT(settled, atRelease);

  scroll->inertia = false;
  Press(270, 400);
  for (int i = 1; i <= 5; ++i) MoveTo(270, 400 + 12.f * static_cast<float>(i));
  Release(270, 460);
  float stopped = content->anchoredPosition.y;
  Frame();
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, stopped);
}

TEST_F(UiScroll, NormalisedPositionCanBeSet) {
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(content->anchoredPosition.y, 600, 0.01f);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-4f);
  scroll->SetVerticalNormalizedPosition(2);  // clamped
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
  // Horizontal scrolling is off: x never moves.
  scroll->SetNormalizedPosition({1, 0});
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
}
