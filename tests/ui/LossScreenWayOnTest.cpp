// The loss screen never leaves the player stuck: the continue card still says
// what happened once its countdown has run out and offers the decline as a
// real button that retries the stage; the retry card's picture is not a
// press target, only its button is.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "core/TranslationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;
using Torvelle::UIController;

class LossScreenWayOn : public GameTest::Fixture {
 protected:
  void SetUp() override {
    GameTest::Fixture::SetUp();
    ui = UIController::Find();
    ASSERT_NE(ui, nullptr);
    UIController::SetActive(ui->UILoginBonusScreen, false);
  }
  void TearDown() override {
    RorOdoz::TranslationService::Instance().SetLocale("en");
    GameTest::Fixture::TearDown();
  }
  std::string TextOf(GameObject* parent, const std::string& path) {
    GameObject* o = UIController::FindPath(parent, path);
    auto* t = o ? o->GetComponent<platform::ui::Text>() : nullptr;
    return t ? t->GetText() : "<missing " + path + ">";
  }
  // The button a press at the object's centre reaches, or nullptr.
  platform::ui::Button* ButtonAtCentreOf(GameObject* o) {
    platform::ui::UiRect r;
    if (!o->GetComponent<platform::ui::RectTransform>()->ScreenRect(r)) return nullptr;
    platform::ui::UiHit hit = platform::ui::HitTest(r.x + r.width / 2, r.y + r.height / 2);
    for (GameObject* x = hit.graphic ? hit.graphic->gameObject() : nullptr; x;
         x = x->transform()->Parent() ? x->transform()->Parent()->gameObject() : nullptr)
      if (auto* b = x->GetComponent<platform::ui::Button>()) return b;
    return nullptr;
  }
  UIController* ui = nullptr;
};

TEST_F(LossScreenWayOn, TheRunOutContinueCardSaysWhatHappenedAndTheDeclineRetries) {
  auto& ts = RorOdoz::TranslationService::Instance();
  ts.SetLocale("ja");
  stage->NextWave();
  ui->ShowDeadScreen(*stage, 0, false);
  ASSERT_EQ(ui->ShownDeadLayout(), 2);
  GameObject* card = ui->UIDeadCountDownLayout;
  GameObject* timeUp = UIController::FindPath(card, "TimeUp/TextTimeUp");
  GameObject* noThanks = UIController::FindPath(card, "UIButtonNoThanks");
  ASSERT_NE(timeUp, nullptr);
  ASSERT_NE(noThanks, nullptr);
  Frame();
  // While counting, the continue button covers the time-up note.
  EXPECT_EQ(TextOf(card, "TextTitle"), ts.GetText("DeadRetryCompleted"));
  auto* hit = ButtonAtCentreOf(timeUp);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->Name(), "UIButtonContinue");

  Seconds(6.0f);
  ASSERT_FALSE(UIController::IsShowing(UIController::FindPath(card, "UIButtonContinue")));
  EXPECT_TRUE(UIController::IsShowing(timeUp));
  EXPECT_EQ(TextOf(card, "TimeUp/TextTimeUp"), ts.GetText("DeadCountDownTimeUp"));
  EXPECT_EQ(TextOf(card, "TextTitle"), ts.GetText("DeadRetryCompleted"));
  EXPECT_EQ(ButtonAtCentreOf(timeUp), nullptr) << "the note is not a control";

  // The decline looks like a button (a sprite, a finger's size) and a press
  // on it retries the stage.
  ASSERT_TRUE(UIController::IsShowing(noThanks));
  auto* face = noThanks->GetComponent<platform::ui::Image>();
  ASSERT_NE(face, nullptr);
  EXPECT_FALSE(face->Sprite().empty());
  EXPECT_GT(face->color.a, 0.9f);
  platform::ui::UiRect r;
  ASSERT_TRUE(noThanks->GetComponent<platform::ui::RectTransform>()->ScreenRect(r));
  EXPECT_GE(r.height, 48.0f);
  Tap("UIDeadScreen/UICountDown/UIButtonNoThanks");
  Seconds(1.0f);
  EXPECT_FALSE(UIController::IsShowing(ui->UIDeadScreen));
}

TEST_F(LossScreenWayOn, TheRetryCardsPictureIsDecorationAndItsButtonRetries) {
  ui->ShowDeadScreen(*stage, 0, false);
  ASSERT_EQ(ui->ShownDeadLayout(), 1);
  Frame();
  GameObject* picture = UIController::FindPath(ui->UIDeadRetryLayout, "Picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(ButtonAtCentreOf(picture), nullptr);
  Tap("UIDeadScreen/UIRetry/UIButtonRetryStage");
  Seconds(1.0f);
  EXPECT_FALSE(UIController::IsShowing(ui->UIDeadScreen));
}

}  // namespace
