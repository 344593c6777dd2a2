// The interface controller on the real game scene: every bound path exists,
// the screen model and the back key, the text binding in two languages, the
// loss screen's layouts with the continue countdown, and a tap on the play
// button reaching the game controller's handler.
#include <gtest/gtest.h>

#include "../game/GameFixture.h"
#include "core/TranslationService.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/Resources.h"
#include "progression/ThemeController.h"
#include "ui/UIController.h"

namespace {

using platform::GameObject;
using Torvelle::UIController;
using Screens = Torvelle::UIControllerBase::UIScreens;

// Every test gets a freshly set up game scene with a log capture around it, and drives the
// controller either directly through its methods or through simulated keys and taps. State changes
// that need time are reached by stepping the game with Seconds or Frame before anything is read
// back.
class UIControllerTest : public GameTest::Fixture {
 protected:
  void SetUp() override {
    // The capture has to exist before the base SetUp builds the scene, because the messages about
    // missing paths are logged while the interface is being bound. Created later, it would miss
    // them and the first test would have nothing to scan.
    capture_ = std::make_unique<platform::LogCapture>();
    GameTest::Fixture::SetUp();
    ui = UIController::Find();
    // A fatal failure here makes gtest skip the test body, which is why the tests use ui without
    // checking it again.
    ASSERT_NE(ui, nullptr);
    // The first run opens the login bonus over the home screen.
    UIController::SetActive(ui->UILoginBonusScreen, false);
  }
  // The scene goes first, so the capture is still there for whatever is logged during shutdown.
  // The translation service is shared by the whole process, and a test that ends in "ja" would
  // otherwise hand that language to the next one.
  void TearDown() override {
    GameTest::Fixture::TearDown();
    capture_.reset();
    RorOdoz::TranslationService::Instance().SetLocale("en");
  }

  // A missing object or a missing Text component gives "<no text>" instead of a crash, so the
  // comparison fails with a readable value. With the default path the text is read from obj
  // itself.
  std::string TextOf(GameObject* obj, const std::string& path = "") {
    GameObject* target = UIController::FindPath(obj, path);
    auto* t = target ? target->GetComponent<platform::ui::Text>() : nullptr;
    return t ? t->GetText() : "<no text>";
  }

  // CurrentScreen is worked out from which of these roots are active, so a root left open by an
  // earlier step could decide the answer. A new screen or window has to be added to this list as
  // well, or it leaks from one case into the next.
  void CloseAll() {
    for (GameObject* root : {ui->UIHomeScreen, ui->UIPlayScreen, ui->UIDeadScreen, ui->UICompleteScreen,
                             ui->UIThemeScreen, ui->UISkinScreen, ui->UIWelcomeRewardScreen, ui->UILoginBonusScreen,
                             ui->UICollectRewardWindow, ui->UIReviewWindow, ui->UIMessageWindow,
                             ui->UIAgeConfirmWindow}) {
      UIController::SetActive(root, false);
    }
  }

  std::unique_ptr<platform::LogCapture> capture_;
  // Not owned: it points at the controller found in the scene and is set again for each test.
  UIController* ui = nullptr;
};

TEST_F(UIControllerTest, EveryBoundPathExistsInTheScene) {
  // A failed lookup leaves a log line rather than an exception, so the scan covers paths that have
  // no field in the list below.
  for (const auto& line : capture_->Lines()) {
    EXPECT_EQ(line.text.find("UI: missing interface"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("UI: no text at"), std::string::npos) << line.text;
  }
  for (GameObject* o : {ui->UIHomeScreen, ui->UIPlayScreen, ui->UIDeadScreen, ui->UICompleteScreen,
                        ui->UIPowerUpLayerRoot, ui->UIMessageWindowRoot, ui->UIStageStats, ui->conffetiEffect,
                        ui->UIPlayerRank, ui->UIPlayerWing, ui->UITextCoinsTotal, ui->UIHomeButtonPlay,
                        ui->UIPowerUpPowerPercent, ui->UIPowerUpResistanceFreeButton, ui->UIPowerUpCoinBuffNumber,
                        ui->UIDeadCountDownLayout, ui->UICompleteProgressNumberText, ui->UIButtonSoundColliderOff}) {
    EXPECT_NE(o, nullptr);
  }
  EXPECT_NE(ui->upgradeTabController, nullptr);
  // The widths are plain numbers, so a null check cannot cover them; they must come out above
  // zero.
  EXPECT_GT(ui->UIStatsBarWidth, 0);
  EXPECT_GT(ui->UIPowerUpPowerPercentParentWidth, 0);
  EXPECT_NE(ui->GetCountDown(), nullptr);
}

TEST_F(UIControllerTest, FirstRunShowsTheHomeScreenWithStageOneAndNoCoins) {
  Seconds(0.5f);
  EXPECT_EQ(ui->CurrentScreen(), Screens::HOME);
  EXPECT_EQ(ui->GetScreenName(), "Main Screen");
  EXPECT_TRUE(UIController::IsShowing(ui->UIHomeButtonPlay));
  EXPECT_EQ(TextOf(ui->UIHomeCurrentStageText), "Stage 1");
  EXPECT_EQ(TextOf(ui->UITextCoinsTotal), "0");
  EXPECT_FALSE(UIController::IsShowing(ui->UIPowerUpLayer));  // no upgrades before stage 6
}

// Two answers are checked for each set of roots. CurrentScreen lets some windows take over: play
// plus message gives MESSAGE, yet dead plus message stays DEAD. GetScreenName looks past the
// windows and falls back to "Main Screen", so play plus message is still "Play Screen" and a
// review window alone is "Main Screen".
TEST_F(UIControllerTest, CurrentScreenFollowsTheActiveRoots) {
  struct Case {
    std::vector<GameObject*> on;
    Screens screen;
    const char* name;
  };
  const Case cases[] = {
      {{}, Screens::UNDEFINED, "Main Screen"},
      {{ui->UIHomeScreen}, Screens::HOME, "Main Screen"},
      {{ui->UIHomeScreen, ui->UISkinScreen}, Screens::BALL_SKIN, "Main Screen"},
      {{ui->UIDeadScreen, ui->UIMessageWindow}, Screens::DEAD, "Dead Screen"},
      {{ui->UICompleteScreen, ui->UIReviewWindow}, Screens::COMPLETE, "Complete Screen"},
      {{ui->UIReviewWindow}, Screens::REVIEW, "Main Screen"},
      {{ui->UIPlayScreen}, Screens::PLAY, "Play Screen"},
      {{ui->UIPlayScreen, ui->UIMessageWindow}, Screens::MESSAGE, "Play Screen"},
  };
  for (const Case& c : cases) {
    // Each case starts from no active root; otherwise the home screen of case two would still be
    // on in the later ones.
    CloseAll();
    for (GameObject* o : c.on) UIController::SetActive(o, true);
    EXPECT_EQ(ui->CurrentScreen(), c.screen) << UIController::ScreenName(c.screen);
    EXPECT_EQ(ui->GetScreenName(), c.name) << UIController::ScreenName(c.screen);
  }
}

TEST_F(UIControllerTest, BackKeyClosesSkinScreenThenDoesNothingAndClosesMessageWindow) {
  Seconds(0.5f);
  UIController::SetActive(ui->UISkinScreen, true);
  ASSERT_EQ(ui->CurrentScreen(), Screens::BALL_SKIN);
  // The order of these three calls matters: the press is registered, Frame lets the controller
  // read it, and EndFrame closes that input frame before the next step begins.
  platform::Input::KeyPress(platform::Key::Escape);
  Frame();
  platform::Input::EndFrame();
  EXPECT_FALSE(UIController::IsShowing(ui->UISkinScreen));
  EXPECT_TRUE(UIController::IsShowing(ui->UIHomeScreen));
  // Closing the skin screen checks the in-game notices again, which reopens
  // the first run's login bonus; close it for the rest of the test.
  UIController::SetActive(ui->UILoginBonusScreen, false);
  EXPECT_EQ(ui->CurrentScreen(), Screens::HOME);
  platform::Input::KeyPress(platform::Key::Escape);
  Frame();
  platform::Input::EndFrame();
  // With nothing open over the home screen the key has no effect, so the screen must be the same
  // as before the press.
  EXPECT_EQ(ui->CurrentScreen(), Screens::HOME);

  // The arguments are translation keys, not finished texts, which is why the title is compared
  // with what the service returns for the same key.
  ui->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorNoVideo");
  EXPECT_EQ(ui->CurrentScreen(), Screens::MESSAGE);
  EXPECT_EQ(TextOf(ui->UIMessageWindowRoot, "TextTitle"),
            RorOdoz::TranslationService::Instance().GetText("MessageWindowTitleError"));
  platform::Input::KeyPress(platform::Key::Escape);
  Frame();
  platform::Input::EndFrame();
  EXPECT_EQ(ui->CurrentScreen(), Screens::HOME);

  // Over the loss screen the back key leaves the message window open.
  CloseAll();
  // For this pair CurrentScreen reports DEAD and not MESSAGE, as the table in
  // CurrentScreenFollowsTheActiveRoots shows, so the key press is not handled as it was over the
  // home screen.
  UIController::SetActive(ui->UIDeadScreen, true);
  UIController::SetActive(ui->UIMessageWindow, true);
  platform::Input::KeyPress(platform::Key::Escape);
  Frame();
  platform::Input::EndFrame();
  EXPECT_TRUE(UIController::IsShowing(ui->UIMessageWindow));
}

// Expected texts come from the service under the same keys, so the test checks which key is bound
// to which label and survives a change of wording.
TEST_F(UIControllerTest, FixedTextsFollowTheLanguage) {
  auto& ts = RorOdoz::TranslationService::Instance();
  for (const char* locale : {"en", "ja"}) {
    ts.SetLocale(locale);
    ui->UpdateTranslationsText();
    ui->UpdateTranslationsText();  // a second run rewrites the same texts
    EXPECT_EQ(TextOf(ui->UIHomeButtonPlayText), ts.GetText("HomePlay")) << locale;
    EXPECT_EQ(TextOf(ui->UIPlayTutorialDragText), ts.GetText("HomeTutorialDrag")) << locale;
    EXPECT_EQ(TextOf(ui->UIDeadScreen, "UICountDown/UIButtonContinue/TextContinue"), ts.GetText("DeadCountDownContinue"))
        << locale;
    // This text takes a number, and a plain refresh is expected to fill it with 1.
    EXPECT_EQ(TextOf(ui->UICompleteClearText), ts.GetText("CompleteClear", {RorOdoz::FormatArg(1)})) << locale;
  }
  ts.SetLocale("en");
  ui->UpdateTranslationsText();
  // The loop above would also pass if both languages returned the same string. Keeping the English
  // text and comparing it with the Japanese one proves that the label really changes.
  const std::string en = TextOf(ui->UIHomeButtonPlayText);
  ts.SetLocale("ja");
  ui->UpdateTranslationsText();
  EXPECT_NE(TextOf(ui->UIHomeButtonPlayText), en);
  // An empty path writes the object's own text.
  ui->SetTextMesh(ui->UITextCoinsTotal, "", "42");
  EXPECT_EQ(TextOf(ui->UITextCoinsTotal), "42");
}

// The layout numbers are 1 for retry, 2 for the continue countdown and 3 for the power-up hint,
// which has its own test further down. The flag passed last says whether a continue was already
// used in this stage.
TEST_F(UIControllerTest, LossScreenLayoutsAndTheContinueCountdown) {
  // First wave: retry.
  ui->ShowDeadScreen(*stage, 0, false);
  EXPECT_EQ(ui->CurrentScreen(), Screens::DEAD);
  EXPECT_EQ(ui->GetScreenName(), "Dead Screen");
  EXPECT_EQ(ui->ShownDeadLayout(), 1);

  // A later wave: the continue countdown, whatever the video.
  stage->NextWave();
  // Waves count from 0, and wave 0 gives the retry layout, so the countdown checks below mean
  // nothing unless the wave has moved on.
  ASSERT_GT(stage->CurrentWave(), 0);
  ui->ShowDeadScreen(*stage, 0, false);
  EXPECT_EQ(ui->ShownDeadLayout(), 2);
  GameObject* noThanks = UIController::FindPath(ui->UIDeadCountDownLayout, "UIButtonNoThanks");
  GameObject* cont = UIController::FindPath(ui->UIDeadCountDownLayout, "UIButtonContinue");
  GameObject* number = UIController::FindPath(ui->UIDeadCountDownLayout, "CountDownCircle/TextCountDownNumber");
  EXPECT_FALSE(UIController::IsShowing(noThanks));
  EXPECT_EQ(TextOf(number), "5");
  // The decline button appears late: still hidden after 1.0 s, visible by 1.6 s. The two steps
  // bracket the delay without fixing its exact length.
  Seconds(1.0f);
  EXPECT_FALSE(UIController::IsShowing(noThanks));
  Seconds(0.6f);
  EXPECT_TRUE(UIController::IsShowing(noThanks));
  EXPECT_TRUE(UIController::IsShowing(cont));
  // 1.0 + 0.6 + 2.5 = 4.1 s, close to the end of the five seconds but still inside them.
  Seconds(2.5f);  // about 4.1 s
  EXPECT_TRUE(ui->GetCountDown()->IsCounting());
  // Without the reset about 0.9 s would remain. After it the number is back at 5, and the 5.8 s
  // that follow cover a full new countdown with some margin.
  ui->ResetContinueCountDown();
  EXPECT_EQ(TextOf(number), "5");
  Seconds(5.8f);
  // When the countdown runs out the offer to continue goes away, but the decline button must stay,
  // as it is the way on from this layout.
  EXPECT_FALSE(UIController::IsShowing(cont));
  EXPECT_FALSE(ui->GetCountDown()->IsCounting());
  EXPECT_TRUE(UIController::IsShowing(noThanks));

  // After a continue in the same stage: retry again.
  ui->ShowDeadScreen(*stage, 0, true);
  // The wave is still above 0 here, so the used continue outweighs the wave when the layout is
  // chosen.
  EXPECT_EQ(ui->ShownDeadLayout(), 1);
}

// No controller method is called to start play, so this fails if the button in the scene is not
// wired to its handler, even when the handler itself works.
TEST_F(UIControllerTest, TapOnThePlayButtonStartsPlay) {
  Seconds(0.5f);
  ASSERT_EQ(ui->CurrentScreen(), Screens::HOME);
  Tap("UIHomeScreen/UITitle/Play/ButtonPlay");
  Seconds(0.2f);
  EXPECT_EQ(ui->CurrentScreen(), Screens::PLAY);
  EXPECT_TRUE(UIController::IsShowing(ui->UIStageStats));
  EXPECT_FALSE(UIController::IsShowing(ui->UIPlayerRank));
  // Pause shows its layer and swaps the pause button for the play button.
  Tap("UIPlayScreen/UIPause/ButtonPause/Collider");
  EXPECT_TRUE(UIController::IsShowing(ui->UIPauseLayer));
  EXPECT_TRUE(UIController::IsShowing(ui->UIButtonPauseImageOff));
}

// The panel is hidden at stage 5 and opens at 6 with the power tab. Resistance joins at 8, and
// coin is absent at 9 but present at 12. The selected tab, counted from 1, is the newest one
// unlocked: stage 8 shows two tabs and selects 2.
TEST_F(UIControllerTest, UpgradeTabsUnlockWithTheStage) {
  ui->ShowPowerUpButtons(5);
  EXPECT_FALSE(UIController::IsShowing(ui->UIPowerUpLayer));
  struct Case {
    int stage;
    bool power, resistance, coin;
    int selected;
  };
  const Case cases[] = {{6, true, false, false, 1}, {7, true, false, false, 1}, {8, true, true, false, 2},
                        {9, true, true, false, 2},  {12, true, true, true, 3}};
  for (const Case& c : cases) {
    UIController::SetActive(ui->UIHomeScreen, true);
    ui->ShowPowerUpButtons(c.stage);
    EXPECT_TRUE(UIController::IsShowing(ui->UIPowerUpLayer)) << c.stage;
    EXPECT_EQ(UIController::IsShowing(UIController::FindPath(ui->UIPowerUpLayerRoot, "TabPower")), c.power) << c.stage;
    EXPECT_EQ(UIController::IsShowing(UIController::FindPath(ui->UIPowerUpLayerRoot, "TabResistence")), c.resistance)
        << c.stage;
    EXPECT_EQ(UIController::IsShowing(UIController::FindPath(ui->UIPowerUpLayerRoot, "TabCoin")), c.coin) << c.stage;
    EXPECT_EQ(ui->upgradeTabController->CurrentTab(), c.selected) << c.stage;
  }
}

}  // namespace

namespace {

TEST_F(UIControllerTest, ClearScreenLayoutAndNextUpgradeHint) {
  auto* theme = game->themeController;
  ASSERT_NE(theme, nullptr);
  ASSERT_NE(ui->GetUpdatesController(), nullptr);
  // The price is read from the game rather than written here, so the amounts below stay right when
  // upgrade prices change.
  const float price = ui->GetUpdatesController()->GetNeccessaryCoinsForUpdateForce();
  auto& ts = RorOdoz::TranslationService::Instance();
  GameObject* panel = UIController::FindPath(ui->UICompleteScreenRoot, "Panel");
  GameObject* doubleButton = UIController::FindPath(ui->UICompleteScreenRoot, "UIButtonDoubleCoin");
  // Read anew on every call, because each ShowCompleteScreen may resize the panel.
  auto height = [&] { return panel->GetComponent<platform::ui::RectTransform>()->sizeDelta.y; };

  // T < price < T + 2 x stage coins: the force hint shows with its price.
  const int total = static_cast<int>(price) - 40;
  // With a price of 100, total is 60 and the stage gives 30: 60 < 100 < 60 + 2 x 30 = 120, so the
  // hint shows. The flag after total offers the doubled coins, which also makes the panel taller
  // and turns the lower text into a refusal.
  ui->ShowCompleteScreen(*theme, 1, 30, total, true, false);
  EXPECT_EQ(ui->CurrentScreen(), Screens::COMPLETE);
  EXPECT_EQ(TextOf(ui->UICompleteCoinText), "+30");
  EXPECT_EQ(TextOf(ui->UICompleteClearText), ts.GetText("CompleteClear", {RorOdoz::FormatArg(1)}));
  EXPECT_TRUE(UIController::IsShowing(ui->UICompleteUpgradeInfoPower));
  EXPECT_TRUE(UIController::IsShowing(doubleButton));
  EXPECT_FLOAT_EQ(height(), 638);
  EXPECT_EQ(TextOf(ui->UICompleteNoThanksText), ts.GetText("CompleteNoThanks"));

  // The bound is strict: price == T + 2 x stage coins shows no hint.
  ui->ShowCompleteScreen(*theme, 1, 20, total, false, false);
  // With the same price of 100 the bound is 60 + 2 x 20 = 100, which is not above the price. If
  // the price has a fraction, the cast rounds total down, so the bound falls below it and the
  // result is the same.
  EXPECT_FALSE(UIController::IsShowing(ui->UICompleteUpgradeInfoPower));
  EXPECT_FALSE(UIController::IsShowing(doubleButton));
  EXPECT_FLOAT_EQ(height(), 450);
  EXPECT_EQ(TextOf(ui->UICompleteNoThanksText), ts.GetText("CompleteCollect"));

  // The last flag replaces both the title and the lower text with the special bonus ones, even
  // though the doubled coins are offered too.
  ui->ShowCompleteScreen(*theme, 1, 20, total, true, true);
  EXPECT_EQ(TextOf(ui->UICompleteNoThanksText), ts.GetText("CompleteSpecialBonusReturn"));
  EXPECT_EQ(TextOf(ui->UICompleteClearText), ts.GetText("CompleteSpecialBonusSubTitle"));
}

}  // namespace

namespace {

TEST_F(UIControllerTest, PowerUpHintOnTheLossScreenShowsOnce) {
  game->GoToStage(7);
  Frames(2);
  ASSERT_GE(stage->CurrentStage() + 1, 6);
  const float price = ui->GetUpdatesController()->GetNeccessaryCoinsForUpdateForce();
  // One coin short is refused, while the exact price passes in the next call. The refusal must not
  // use up the hint, or layout 3 could not appear below.
  EXPECT_FALSE(ui->CanShowTutorial(*stage, price - 1));  // cannot pay the force upgrade
  ui->ShowDeadScreen(*stage, price, false);
  EXPECT_EQ(ui->ShownDeadLayout(), 3);
  // Showing the hint stores this flag, and that is what keeps the second call, made with the same
  // arguments, from showing it again.
  EXPECT_TRUE(RorOdoz::Settings::Load("PowerUpTutorialShowed", false));
  ui->ShowDeadScreen(*stage, price, false);
  // Once the hint is spent the normal choice returns: retry on wave 0, the countdown on a later
  // one.
  EXPECT_EQ(ui->ShownDeadLayout(), stage->CurrentWave() == 0 ? 1 : 2);
}

}  // namespace

TEST_F(UIControllerTest, TheClearScreenDrawsTheNextThemeIconUnderEveryTheme) {
  // Under the last theme no theme follows: its next icon is "Soon", a sprite
  // like the others (never the blank square of a missing one).
  auto* themes = ui->GetThemeController();
  ASSERT_NE(themes, nullptr);
  bool soon = false;
  for (const auto* theme : themes->GetThemeList()) {
    // The current theme is set directly, without playing up to it, so that GetNextTheme can be
    // asked about each theme in the list.
    themes->currentTheme = theme->name;
    const std::string next = themes->GetNextTheme();
    soon = soon || next == "Soon";
    ui->ShowCompleteScreenMap(*themes, 31);
    auto* icon = ui->UICompleteNextStageIcon->GetComponent<platform::ui::Image>();
    // The three checks catch different failures: the wrong name, a name with no resource behind
    // it, and a resource that did not become a texture. For the last theme the name is
    // "Textures/UI/StageSkin/IconStageSoon".
    EXPECT_EQ(icon->Sprite(), "Textures/UI/StageSkin/IconStage" + next) << theme->name;
    EXPECT_TRUE(platform::Resources::Exists(icon->Sprite())) << theme->name << " -> " << next;
    EXPECT_NE(icon->Texture(), platform::ui::kNoTexture) << theme->name;
  }
  // Proves that the loop really reached the case with no following theme.
  EXPECT_TRUE(soon);
}
