// The interface's small behaviours on the shipped game scene: buttons that
// shrink and darken while pressed (their hit areas keep full size), disabled
// looks, video buttons that keep taking presses, windows that pop in every
// time they open, decorations that start out of step, and the debug counter.
#include <gtest/gtest.h>

#include <regex>

#include "../game/GameFixture.h"
#include "platform/Handlers.h"
#include "platform/Transform.h"
#include "platform/render/HighResSS.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/SkinController.h"
#include "ui/UIController.h"
#include "ui/Widgets.h"

using platform::GameObject;
using Torvelle::UIController;

namespace {

class WidgetsTest : public GameTest::Fixture {
 protected:
  void SetUp() override {
    GameTest::Fixture::SetUp();
    ui = game->uiController;
    ASSERT_NE(ui, nullptr);
    UIController::SetActive(ui->UILoginBonusScreen, false);  // a first run opens the daily bonus
    Seconds(0.4f);
  }

  // The finger goes down on an object's centre (one frame).
  void Press(const std::string& path) {
    platform::TapTarget t = platform::ui::ResolveTap(path);
    ASSERT_TRUE(t.ok) << path << ": " << t.error;
    platform::Input::MousePress(t.x, t.y);
    Frame();
    platform::Input::EndFrame();
  }
  // ... and comes up away from every button, so nothing is clicked.
  void ReleaseAside() {
    platform::Input::MouseRelease(1, 1);
    Frame();
    platform::Input::EndFrame();
  }

  static float Scale(GameObject* o) { return o->transform()->LocalScale().x; }
  static float MaskAlpha(GameObject* o) {
    GameObject* mask = UIController::FindPath(o, "Mask");
    auto* img = mask ? mask->GetComponent<platform::ui::Image>() : nullptr;
    return img ? img->color.a : -1;
  }

  UIController* ui = nullptr;
};

}  // namespace

TEST_F(WidgetsTest, PressableButtonsShrinkAndDarkenWhilePressedAndTheirHitAreasKeepFullSize) {
  game->BuyCoins(1000000);
  game->GoToStage(8);  // stage 9: the upgrade panel is there, on its force tab
  game->RetryStage();
  Frames(2);
  UIController::SetActive(ui->UILoginBonusScreen, false);
  ui->ToggleOptions();  // the sound and vibration switches
  Seconds(0.4f);
  struct Case {
    const char* press;   // where the finger goes down
    const char* shrinks;  // the object that takes the pressed look
    bool mask;            // it has a "Mask" that darkens
    bool collider;        // the press lands on its full-size hit area "Collider"
  } cases[] = {
      {"UIHomeScreen/UITitle/Play/ButtonPlay", "UIHomeScreen/UITitle/Play/ButtonPlay", true, false},
      {"UIHomeScreen/UISkinAndOption/ButtonSkin", "UIHomeScreen/UISkinAndOption/ButtonSkin", true, false},
      {"UIHomeScreen/UISkinAndOption/UIOptionList/ButtonSoundSet/ButtonSoundOn/Collider",
       "UIHomeScreen/UISkinAndOption/UIOptionList/ButtonSoundSet/ButtonSoundOn", true, true},
      {"UIPowerUp/Root/UpgradePower/ButtonUpgrade", "UIPowerUp/Root/UpgradePower/ButtonUpgrade", true, false},
  };
  for (const Case& c : cases) {
    GameObject* o = UIController::FindPath(nullptr, c.shrinks);
    ASSERT_NE(o, nullptr) << c.shrinks;
    EXPECT_FLOAT_EQ(Scale(o), 1.0f) << c.shrinks;
    Press(c.press);
    EXPECT_FLOAT_EQ(Scale(o), 0.9f) << c.shrinks;
    if (c.mask) {
      EXPECT_NEAR(MaskAlpha(o), 0.15f, 1e-4f) << c.shrinks;
    }
    if (c.collider) {
      GameObject* hit = UIController::FindPath(o, "Collider");
      EXPECT_NEAR(Scale(hit) * Scale(o), 1.0f, 1e-5f) << c.shrinks;
    }
    ReleaseAside();
    EXPECT_FLOAT_EQ(Scale(o), 1.0f) << c.shrinks;
    if (c.mask) {
      EXPECT_NEAR(MaskAlpha(o), 0.0f, 1e-4f) << c.shrinks;
    }
    if (c.collider) {
      EXPECT_FLOAT_EQ(Scale(UIController::FindPath(o, "Collider")), 1.0f);
    }
  }
  // A tap still clicks: the buy button takes a force level.
  const int before = game->updatesController->GetForceLevels().level * 100 + game->updatesController->GetForceLevels().percent;
  Tap("UIPowerUp/Root/UpgradePower/ButtonUpgrade");
  EXPECT_GT(game->updatesController->GetForceLevels().level * 100 + game->updatesController->GetForceLevels().percent,
            before);
}

TEST_F(WidgetsTest, DisabledButtonsShowTheirDisabledLook) {
  // The age window's play button, not ticked: shown pressed, takes no press,
  // and a release does not bring it back; ticking the box does.
  ui->ShowAgeConfirmationScreen();
  Seconds(0.4f);
  GameObject* play = UIController::FindPath(ui->UIAgeConfirmRoot, "ButtonPlay");
  EXPECT_FLOAT_EQ(Scale(play), 0.9f);
  EXPECT_NEAR(MaskAlpha(play), 0.15f, 1e-4f);
  EXPECT_FALSE(play->GetComponent<platform::ui::Button>()->interactable);
  Tap("UIAgeConfirmWindow/Root/ButtonPlay");
  EXPECT_TRUE(UIController::IsShowing(ui->UIAgeConfirmWindow));
  EXPECT_FLOAT_EQ(Scale(play), 0.9f);
  Tap("UIAgeConfirmWindow/Root/ButtonChecker");
  EXPECT_FLOAT_EQ(Scale(play), 1.0f);
  EXPECT_NEAR(MaskAlpha(play), 0.0f, 1e-4f);
  ui->HideAgeConfirmationScreen();

  // A disabled video button looks idle and keeps that look while pressed.
  auto* skins = ui->GetSkinController();
  ASSERT_NE(skins, nullptr);
  while (skins->CanBuyNewSkin()) skins->BuyNewSkin(false);
  game->ShowSkinsLayer();
  Seconds(0.4f);
  GameObject* video = UIController::FindPath(ui->UISkinScreenRoot, "ButtonADReward");
  EXPECT_FALSE(video->GetComponent<Torvelle::ADButton>()->IsEnabled());
  Press("UISkinScreen/Root/ButtonADReward");
  EXPECT_FLOAT_EQ(Scale(video), 1.0f);
  ReleaseAside();
  // Enabled again, it shrinks while pressed.
  video->GetComponent<Torvelle::ADButton>()->Enable(true);
  Press("UISkinScreen/Root/ButtonADReward");
  EXPECT_FLOAT_EQ(Scale(video), 0.9f);
  ReleaseAside();
  EXPECT_FLOAT_EQ(Scale(video), 1.0f);
}

TEST_F(WidgetsTest, EveryPressLookHasItsPressAndReleaseEventsBoundInTheScene) {
  std::vector<GameObject*> stack{GameObject::Find("CanvasUI")};
  int looks = 0;
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (int i = 0; i < o->transform()->ChildCount(); ++i) stack.push_back(o->transform()->GetChild(i)->gameObject());
    std::string type;
    if (o->GetComponent<Torvelle::ButtonAnimation>()) type = "ButtonAnimation";
    if (o->GetComponent<Torvelle::ADButton>()) type = "ADButton";
    if (o->GetComponent<Torvelle::UpgradeButton>()) type = "UpgradeButton";
    if (type.empty()) continue;
    ++looks;
    auto* button = o->GetComponent<platform::ui::Button>();
    if (!button) {
      GameObject* hit = UIController::FindPath(o, "Collider");
      button = hit ? hit->GetComponent<platform::ui::Button>() : nullptr;
    }
    ASSERT_NE(button, nullptr) << o->Name();
    EXPECT_EQ(button->onPointerDown.name, type + ".ButtonPressed") << o->Name();
    EXPECT_EQ(button->onPointerUp.name, type + ".ButtonReleased") << o->Name();
  }
  EXPECT_GT(looks, 30);
  // The video offers are video buttons, the buy buttons buy buttons.
  for (const char* path :
       {"UIHomeScreen/UIButtonDoubleCoin/Root/ButtonDoubleCoin", "UIHomeScreen/UIButtonDoubleSize/Root/ButtonDoubleSize",
        "UIHomeScreen/UIButtonLifeSaver/Root/ButtonLifeSaver", "UIHomeScreen/UIButtonBonusStage/Root/ButtonSpecialBonus",
        "UIPowerUp/Root/UpgradePower/UIButtonFreeUpgrade/Root/ButtonFreeUpgrade",
        "UIPowerUp/Root/UpgradeResistence/UIButtonFreeUpgrade/Root/ButtonFreeUpgrade",
        "UIDeadScreen/UICountDown/UIButtonContinue", "UICompleteScreen/Root/UIButtonDoubleCoin",
        "UISkinScreen/Root/ButtonADReward", "UIWelcomeRewardScreen/UIComeBackReward/Root/ButtonDouble"})
    EXPECT_NE(UIController::FindPath(nullptr, path)->GetComponent<Torvelle::ADButton>(), nullptr) << path;
  for (const char* path : {"UIPowerUp/Root/UpgradePower/ButtonUpgrade", "UIPowerUp/Root/UpgradeResistence/ButtonUpgrade",
                           "UIPowerUp/Root/UpgradeCoin/ButtonUpgrade", "UISkinScreen/Root/ButtonUnlock"})
    EXPECT_NE(UIController::FindPath(nullptr, path)->GetComponent<Torvelle::UpgradeButton>(), nullptr) << path;
}

TEST_F(WidgetsTest, WindowsPopInEveryTimeTheyOpen) {
  for (int opening = 0; opening < 2; ++opening) {
    ui->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorNoVideo");
    Frame();
    GameObject* root = ui->UIMessageWindowRoot;
    EXPECT_LT(Scale(root), 0.7f) << opening;  // from half size (one frame on)
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
      Frame();
      peak = std::max(peak, Scale(root));
    }
    EXPECT_GT(peak, 1.02f) << opening;  // the out-back overshoot
    EXPECT_FLOAT_EQ(Scale(root), 1.0f) << opening;
    ui->HideMessageWindow();
    Frame();
  }
  // The three kinds, on a plain object: the axis that grows starts at 0.
  struct Case {
    int type;
    platform::Vector3 start;
  } cases[] = {{0, {0.5f, 0.5f, 0.5f}}, {1, {0, 1, 1}}, {2, {1, 0, 1}}, {7, {1, 1, 1}}};
  for (const Case& c : cases) {
    GameObject* o = GameObject::Create("PopIn");
    o->SetActive(false);
    auto* pop = o->AddComponent<Torvelle::UICommonAnimation>();
    pop->animationType = static_cast<Torvelle::UICommonAnimation::AnimationType>(c.type);  // 7: unknown, nothing plays
    o->SetActive(true);
    Frame();
    const platform::Vector3 s = o->transform()->LocalScale();
    EXPECT_LT(std::fabs(s.x - c.start.x) + std::fabs(s.y - c.start.y), 0.25f) << c.type;
    Seconds(0.4f);
    EXPECT_EQ(o->transform()->LocalScale(), platform::Vector3(1, 1, 1)) << c.type;
    platform::Object::DestroyImmediate(o);
  }
}

// A tap lands on the button the finger went down on while the finger stays
// where it went down: a window popping in moves its buttons under a still
// finger, and a pressed button shrinks under it. A finger that slides away
// still lets go of the button without a click.
TEST_F(WidgetsTest, ATapOnAShowingButtonLandsWhileItsWindowPopsIn) {
  struct Case {
    int framesIn;    // frames since the window opened when the finger goes down
    int heldFrames;  // frames the finger stays down
    float across;    // where on the button: 0 its centre, 0.48 near its top edge (a share of its height)
    float slide;     // how far the finger moves before it lifts (pixels)
    bool lands;
  } cases[] = {
      {1, 1, 0, 0, true},    {1, 8, 0, 0, true},   {4, 6, 0, 0, true},     {10, 6, 0.3f, 0, true},
      {30, 6, 0.48f, 0, true}, {2, 6, 0.4f, 5, true}, {30, 2, 0, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesIn << " frames in, held " << c.heldFrames << ", at " << c.across
                                    << ", sliding " << c.slide);
    ui->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorNoVideo");
    Frames(c.framesIn);
    GameObject* ok = UIController::FindPath(ui->UIMessageWindowRoot, "ButtonOK");
    platform::ui::UiRect r;
    ASSERT_TRUE(ok->GetComponent<platform::ui::RectTransform>()->ScreenRect(r));
    const float x = r.Center().x, y = r.Center().y + c.across * r.height;
    platform::Input::MousePress(x, y);
    Frame();
    platform::Input::EndFrame();
    for (int i = 1; i < c.heldFrames; ++i) {
      Frame();
      platform::Input::EndFrame();
    }
    platform::Input::MouseMove(x, y - c.slide);
    platform::Input::MouseRelease(x, y - c.slide);
    Frame();
    platform::Input::EndFrame();
    EXPECT_EQ(UIController::IsShowing(ui->UIMessageWindow), !c.lands);
    EXPECT_FLOAT_EQ(Scale(ok), 1.0f);  // released, back to its full size
    ui->HideMessageWindow();
    Frame();
  }
}

TEST_F(WidgetsTest, IdenticalLoopingDecorationsStartOutOfStep) {
  std::vector<platform::ui::Animator*> badges;
  for (const char* path : {"TabPower/NotificationShiny", "TabResistence/NotificationShiny", "TabCoin/NotificationShiny"}) {
    GameObject* tab = UIController::FindPath(ui->UIPowerUpLayerRoot, std::string(path).substr(0, std::string(path).find('/')));
    UIController::SetActive(tab, true);
    GameObject* badge = UIController::FindPath(ui->UIPowerUpLayerRoot, path);
    ASSERT_NE(badge, nullptr) << path;
    UIController::SetActive(badge, true);
    badges.push_back(badge->GetComponent<platform::ui::Animator>());
  }
  UIController::SetActive(ui->UIPowerUpLayer, true);
  Frame();
  for (auto* a : badges) EXPECT_EQ(a->CurrentStateName(), "Pulse");
  EXPECT_FALSE(badges[0]->NormalizedTime() == badges[1]->NormalizedTime() &&
               badges[1]->NormalizedTime() == badges[2]->NormalizedTime());
}

TEST_F(WidgetsTest, TheDebugToggleCyclesTheCounterAndTheOverlay) {
  struct Mode {
    bool fps, overlay;
  } modes[] = {{true, false}, {false, false}, {true, true}};  // modes 2, 3, 1
  for (const Mode& m : modes) {
    ui->ToggleDebugVisibility();
    EXPECT_EQ(UIController::IsShowing(ui->debugTextFps), m.fps);
    EXPECT_EQ(UIController::IsShowing(ui->debugUiOptionsLayer), m.overlay);
    if (m.fps) {
      Seconds(1.1f);
      const std::string shown = ui->debugTextFps->GetComponent<platform::ui::Text>()->GetText();
      EXPECT_TRUE(std::regex_match(shown, std::regex("[0-9]+ FPS"))) << shown;
    }
  }
  EXPECT_EQ(ui->debugMode, 1);
  // The screenshot's debug control: the game scene's HighResSS takes it at the end of the frame.
  auto* shot = GameObject::Find("HighResSS")->GetComponent<platform::HighResSS>();
  ASSERT_TRUE(platform::Handlers::Invoke("HighResSS.TakeHiResShot"));
  EXPECT_TRUE(shot->takeHiResShot);
  shot->takeHiResShot = false;  // (no picture in this test)
  struct Count {
    int frames;
    double seconds;
    const char* text;
  } counts[] = {{60, 1.0, "60 FPS"}, {59, 1.0, "59 FPS"}, {30, 0.5, "60 FPS"}, {89, 1.5, "59 FPS"}, {0, 0, "0 FPS"}};
  for (const Count& c : counts) EXPECT_EQ(Torvelle::FpsDisplay::FpsText(c.frames, c.seconds), c.text);
}
