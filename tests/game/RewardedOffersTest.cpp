// The rewarded offers on the real game scene with the simulated ad network:
// what each video pays when it completes, nothing when it fails or is closed
// early, the answer when no video is loaded, the continue, the capped double
// of a stage reward, the special bonus stage, the doubled welcome reward, and
// offer buttons pressed by their scene paths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/Utils.h"
#include "GameFixture.h"
#include "core/TranslationService.h"
#include "game/EngineTarget.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "platform/ads/SimulatedAdProvider.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/ui/Text.h"
#include "progression/PlayerUpdates.h"
#include "progression/SkinController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace {

using nlohmann::json;
using platform::SimulatedAdProvider;
using Torvelle::UIControllerBase;

// Tap puts this in front of its path, so the tests name buttons from the screen downwards; the
// lookups through FindPath start from a window's own root and do without it.
constexpr const char* kUI = "CanvasUI/GameUI/";

// Playing and closing take 0.3 + 0.1 = 0.4 s together, well inside the second that RunVideo waits.
// Raising these values past that second would let the checks run before the video has ended.
SimulatedAdProvider::Config QuickVideos() {
  SimulatedAdProvider::Config c;
  c.loadDelay = 0;
  c.duration = 0.3f;
  c.closeDelay = 0.1f;
  return c;
}

// Fixture that puts a simulated video provider behind the real scene. Tests set the next video's
// outcome with ads.Apply, press an offer through its handler or by tapping its button, let the
// video run out, and read the result from the game's fields, the recorded events and the message
// window.
class RewardedOffers : public GameTest::Fixture {
 protected:
  // Ads keeps a plain pointer to a member of this fixture, so it has to be cleared in TearDown
  // before the fixture is destroyed.
  void BeforeSceneLoad() override { platform::Ads::SetMediation(&ads); }
  // The base SetUp creates the game, so ui can be read only after it. A failed ASSERT here makes
  // gtest skip the test body, which uses ui without checking it.
  void SetUp() override {
    Fixture::SetUp();
    ui = game->uiController;
    ASSERT_NE(ui, nullptr);
    ui->HideLoginBonusScreen();  // the first day's bonus window would cover the offers
    Frames(2);
  }
  // The scene goes down first, while its provider is still registered; then the pointer is
  // cleared, because ads dies with the fixture right after this.
  void TearDown() override {
    Fixture::TearDown();
    platform::Ads::SetMediation(nullptr);
  }

  // Sets how the next video ends, presses the offer and lets the video run out.
  void Watch(const std::string& handler, const char* result) {
    // Both settings are written, so an outcome or an unavailable state left by an earlier step
    // does not leak into this video.
    ads.Apply(json{{"result", result}, {"available", true}});
    Frames(2);
    // Calls the handler directly, so the offer's button need not be on screen. An ASSERT in a
    // helper leaves the helper alone: the calling test goes on, without RunVideo having run.
    ASSERT_TRUE(platform::Handlers::Invoke("GameController." + handler)) << handler;
    RunVideo();
  }
  // Steps past the 0.4 s video, flushes what the provider still holds, then gives the game two
  // frames to act on it.
  void RunVideo() {
    Seconds(1.0f);
    ads.Flush();
    Frames(2);
  }

  // Runs one script line as the automation would and returns its JSON answer. Target and runner
  // are built anew for the call, so nothing in them carries over between lines.
  json Run(const std::string& line) {
    GameTest::EngineTarget target(GameEngine());
    std::ostringstream answers;
    platform::ScriptRunner runner(target, answers);
    return runner.RunLine(line, 1);
  }
  // Presses a button by path, unlike Handlers::Invoke, which skips the button. The path is pasted
  // into the JSON unescaped, so it must hold no quotes or backslashes. Callers read "ok" with a
  // default of false, so an answer without it counts as a failed press.
  json Tap(const std::string& path) { return Run(R"({"cmd":"tap","path":")" + std::string(kUI) + path + R"("})"); }

  // A missing label or text component gives an empty string, so the caller's comparison reports
  // the failure instead of a null pointer crashing the run.
  std::string MessageText() const {
    platform::GameObject* t = UIControllerBase::FindPath(ui->UIMessageWindowRoot, "TextMessage");
    auto* text = t ? t->GetComponent<platform::ui::Text>() : nullptr;
    return text ? text->GetText() : "";
  }
  static std::string Translated(const std::string& key) { return RorOdoz::TranslationService::Instance().GetText(key); }
  std::string LastParam(const std::string& event, const std::string& key) const {
    const platform::ServiceCall* e = LastEvent(event);
    const platform::ParamValue* v = e ? e->params.Find(key) : nullptr;
    return v ? v->Text() : "<none>";
  }
  // Counts the requests that reached the ad service, which tells an offer that was refused
  // beforehand from one whose video was started.
  int Shows() const {
    int n = 0;
    for (const auto& c : platform::ServiceCalls::Of("ironsource"))
      if (c.name == "showRewardedVideo") ++n;
    return n;
  }

  // Plays into the stage's second wave and loses there: the loss screen
  // with the continue countdown. Answers the size of that wave.
  int LoseOnSecondWave() {
    game->StartPlay();
    // ASSERT needs a function returning void, so a wave that does not come is recorded with EXPECT
    // and the helper carries on.
    EXPECT_TRUE(WaitForWave());
    PushEnemiesOut();
    // CurrentWave counts from 0, so leaving 0 means the second wave. The limit of 200 frames keeps
    // a stuck stage from hanging the test.
    for (int i = 0; i < 200 && stage->CurrentWave() == 0; ++i) Frame();
    EXPECT_TRUE(WaitForWave());
    // Read before the player is pushed out, while the wave is still complete; the continue test
    // expects this same number again.
    const int waveSize = EnemyCount();
    PushPlayerOut();
    Seconds(2.5f);
    return waveSize;
  }

  // gtest builds a new fixture for every test, so settings applied in one test do not reach the
  // next.
  SimulatedAdProvider ads{QuickVideos()};
  Torvelle::UIController* ui = nullptr;
};

// Each home-screen, upgrade-panel and skin-screen offer: a failed and an early
// closed video leave everything as it was; the completed one pays once.
TEST_F(RewardedOffers, EachRewardIsPaidByACompletedVideoOnly) {
  auto* updates = game->updatesController;
  auto* skins = game->skinController;
  // prepare sets up and records the state before the videos; paid compares the game with that
  // record. The same paid must be false after the failed and the early closed video and true after
  // the completed one.
  struct Case {
    const char* handler;
    const char* completedType;
    std::function<void()> prepare;
    std::function<bool()> paid;
  };
  // The lambdas below capture these by reference: prepare writes them and paid reads them later,
  // so they must live as long as the cases.
  int forceLevel = 0, resistanceLevel = 0;
  size_t skinCount = 0;
  // Two losses put the upgrade offers in their "gameOver" kind, and the payment must also set the
  // loss count back to 0. The double size case first weakens the enemies, because that reward has
  // to end the weakening as well.
  const Case cases[] = {
      {"ShowAdForFreeForce", "powerUpForce", [&] { game->timesDeadInStage = 2; forceLevel = updates->GetForceLevels().level; },
       [&] { return updates->GetForceLevels().level == forceLevel + 1 && game->timesDeadInStage == 0; }},
      {"ShowAdForFreeResistance", "powerUpResistance",
       [&] { game->timesDeadInStage = 2; resistanceLevel = updates->GetResistanceLevels().level; },
       [&] { return updates->GetResistanceLevels().level == resistanceLevel + 1 && game->timesDeadInStage == 0; }},
      {"ShowAdForFreeBall", "ballSkin", [&] { skinCount = skins->buyedSkinList.size(); },
       [&] {
         // The unlocked skin is worn, with its bonuses.
         const auto& worn = skins->GetCurrentSkinData();
         // The unlocked skin is not known beforehand: it is taken to be the last entry of the
         // list, so this relies on new skins being appended.
         return skins->buyedSkinList.size() == skinCount + 1 && skins->GetCurrentSkin() == skins->buyedSkinList.back() &&
                updates->playerUpdates.playerForceIncreased == static_cast<float>(worn.increaseForce) &&
                updates->playerUpdates.playerCoinsIncreased == static_cast<float>(worn.increaseCoins);
       }},
      {"ShowAdForDoubleCharacterSize", "doubleSize", [&] { chars->ReduceEnemyForce(true); },
       [&] { return chars->IsDoubleCharacterSize() && !updates->playerUpdates.reduceEnemyStrength; }},
      {"ShowAdAndDoubleStartCoins", "coinsX2", [] {},
       [&] { return game->flagCoinX2 && UIControllerBase::IsShowing(ui->UIHomeButtonPlayDoubleCoin); }},
      {"ShowAdForLifeSave", "lifeSaver", [] {}, [&] { return game->lifeSaveCount == 1; }},
  };
  const int coins = game->currentCoins;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    c.prepare();
    const int completed = EventCount("Movie Reward Completed");
    const int errors = EventCount("Movie Reward Error");
    const int movies = game->showedAdRewardMovie;
    // Closes a window left by the previous offer, so that the one seen below was opened by this
    // failure.
    ui->HideMessageWindow();
    Watch(c.handler, "fail");
    EXPECT_FALSE(c.paid());
    EXPECT_EQ(EventCount("Movie Reward Error"), errors + 1);
    EXPECT_EQ(LastParam("Movie Reward Error", "errorCode"), "520");
    EXPECT_TRUE(UIControllerBase::IsShowing(ui->UIMessageWindow));
    EXPECT_EQ(MessageText(), Translated("MessageWindowErrorPlaying"));
    Watch(c.handler, "closeEarly");
    EXPECT_FALSE(c.paid());
    EXPECT_EQ(EventCount("Movie Reward Completed"), completed);
    EXPECT_EQ(game->showedAdRewardMovie, movies);

    // Capturing starts after the first two videos, so the message found below belongs to the
    // completed one.
    platform::LogCapture logs;
    Watch(c.handler, "complete");
    EXPECT_TRUE(c.paid());
    EXPECT_EQ(EventCount("Movie Reward Completed"), completed + 1);
    EXPECT_EQ(LastParam("Movie Reward Completed", "type"), c.completedType);
    EXPECT_EQ(game->showedAdRewardMovie, movies + 1);
    EXPECT_TRUE(logs.Contains(platform::LogLevel::Info, "[Torvelle]: Reward AD: Showed completed! placement name: "));
    // Still the one error of the failed video: neither closing early nor completing counts as an
    // error.
    EXPECT_EQ(EventCount("Movie Reward Error"), errors + 1);
  }
  EXPECT_EQ(game->currentCoins, coins);  // nothing was paid for with coins
  // The resistance offer ran after the force offer, so the newest power-up event is its own.
  EXPECT_EQ(LastParam("Movie Reward Play_powerUp", "power"), "Resistance");
  EXPECT_EQ(LastParam("Movie Reward Play_powerUp", "type"), "gameOver");  // shown after two losses, unaffordable
  EXPECT_EQ(LastParam("Movie Reward Play_lifeSaver", "stage"), "1");

  // The rewards of the home screen last until the retry.
  game->GoToRetryStage();
  EXPECT_FALSE(game->flagCoinX2);
  EXPECT_FALSE(chars->IsDoubleCharacterSize());
  EXPECT_EQ(game->lifeSaveCount, 0);
}

TEST_F(RewardedOffers, WithNoVideoEveryOfferAnswersAndPaysNothing) {
  ads.Apply(json{{"available", false}});
  Frames(2);
  const char* offers[] = {"ShowAdForFreeForce", "ShowAdForFreeResistance", "ShowAdForFreeBall",
                          "ShowAdAndDoubleWelcomeReward", "ShowAdAndContinue", "ShowAdAndDouble",
                          "ShowAdForDoubleCharacterSize", "ShowAdAndDoubleStartCoins",
                          "ShowAdAndGoSpecialBonusStage", "ShowAdForLifeSave"};
  const int force = game->updatesController->GetForceLevels().level;
  const size_t skins = game->skinController->buyedSkinList.size();
  for (const char* offer : offers) {
    SCOPED_TRACE(offer);
    ui->HideMessageWindow();
    const int errors = EventCount("Movie Reward Error");
    // A new capture for each offer, so that a line logged by the previous one cannot satisfy the
    // check.
    platform::LogCapture logs;
    ASSERT_TRUE(platform::Handlers::Invoke(std::string("GameController.") + offer));
    EXPECT_EQ(EventCount("Movie Reward Error"), errors + 1);
    EXPECT_EQ(LastParam("Movie Reward Error", "errorCode"), "noLoaded");
    EXPECT_TRUE(logs.Has(platform::LogLevel::Error, "[Torvelle]: Reward AD: Error: No loaded"));
    EXPECT_TRUE(UIControllerBase::IsShowing(ui->UIMessageWindow));
    EXPECT_EQ(MessageText(), Translated("MessageWindowErrorNoVideo"));
  }
  // Gives a video started by mistake the time to finish and pay, so the checks below would notice
  // it.
  RunVideo();
  EXPECT_EQ(Shows(), 0);
  EXPECT_EQ(EventCount("Movie Reward Completed"), 0);
  EXPECT_EQ(game->updatesController->GetForceLevels().level, force);
  EXPECT_EQ(game->skinController->buyedSkinList.size(), skins);
  EXPECT_FALSE(game->flagCoinX2);
  EXPECT_FALSE(chars->IsDoubleCharacterSize());
  EXPECT_EQ(game->lifeSaveCount, 0);
  // A refused offer does not use up the bonus stage, whereas a request that starts a video does,
  // even if that video fails.
  EXPECT_FALSE(game->isSpecialBonusStageUsed);
  EXPECT_FALSE(game->flagUsedContinue);
}

// A tap on the loss screen's continue: the same wave again with all its
// enemies, weaker, and a new ball at the stage centre; the next loss on the
// stage offers only the retry.
TEST_F(RewardedOffers, ContinueByTapResumesTheSameWaveWithWeakerEnemies) {
  const int waveSize = LoseOnSecondWave();
  // Layout 2 is the one with the continue countdown; layout 1, expected after the second loss, has
  // the retry alone.
  ASSERT_EQ(ui->ShownDeadLayout(), 2);
  ASSERT_EQ(stage->CurrentWave(), 1);

  // Without a video the press restarts the countdown.
  ads.Apply(json{{"available", false}});
  // Two seconds bring the countdown under 4.0, so a reading above 4.5 after the press can only
  // come from a restart.
  Seconds(2.0f);
  ASSERT_LT(ui->GetCountDown()->SecondsLeft(), 4.0f);
  ASSERT_TRUE(Tap("UIDeadScreen/UICountDown/UIButtonContinue").value("ok", false));
  EXPECT_EQ(LastParam("Movie Reward Error", "errorCode"), "noLoaded");
  EXPECT_GT(ui->GetCountDown()->SecondsLeft(), 4.5f);
  EXPECT_FALSE(game->flagUsedContinue);

  ui->HideMessageWindow();
  ads.Apply(json{{"available", true}, {"result", "complete"}});
  Frames(2);
  ASSERT_TRUE(Tap("UIDeadScreen/UICountDown/UIButtonContinue").value("ok", false));
  // The event counts waves from 1, so CurrentWave() == 1 is reported as "2".
  EXPECT_EQ(LastParam("Movie Reward Play_continue", "wave"), "2");
  RunVideo();
  EXPECT_EQ(LastParam("Movie Reward Completed", "type"), "continue");
  EXPECT_TRUE(game->flagUsedContinue);
  EXPECT_TRUE(game->updatesController->playerUpdates.reduceEnemyStrength);
  EXPECT_TRUE(UIControllerBase::IsShowing(ui->UIPlayScreen));
  EXPECT_FALSE(UIControllerBase::IsShowing(ui->UIDeadScreen));
  EXPECT_EQ(stage->CurrentWave(), 1);
  ASSERT_TRUE(WaitForWave());
  EXPECT_EQ(EnemyCount(), waveSize);
  ASSERT_NE(chars->PlayerObject(), nullptr);
  const platform::Vector3 ball = chars->PlayerObject()->transform()->Position();
  const platform::Vector3 centre = stage->GetCurrentStagePosition();
  EXPECT_LT(std::abs(ball.x - centre.x) + std::abs(ball.y - centre.y), 1.0f);

  PushPlayerOut();
  Seconds(2.5f);
  EXPECT_EQ(ui->ShownDeadLayout(), 1);
  game->GoToRetryStage();
  EXPECT_FALSE(game->updatesController->playerUpdates.reduceEnemyStrength);
  EXPECT_FALSE(game->flagUsedContinue);
}

TEST_F(RewardedOffers, AFailedContinueVideoRestartsTheCountdown) {
  LoseOnSecondWave();
  ASSERT_EQ(ui->ShownDeadLayout(), 2);
  ads.Apply(json{{"result", "fail"}});
  Seconds(2.0f);
  ASSERT_LT(ui->GetCountDown()->SecondsLeft(), 4.0f);
  ASSERT_TRUE(platform::Handlers::Invoke("GameController.ShowAdAndContinue"));
  // Flush delivers the failure at once. RunVideo would let a further second pass, and the
  // restarted countdown would run on before it is compared with 4.5.
  ads.Flush();
  Frames(1);
  EXPECT_EQ(MessageText(), Translated("MessageWindowErrorPlaying"));
  EXPECT_GT(ui->GetCountDown()->SecondsLeft(), 4.5f);
  EXPECT_FALSE(game->flagUsedContinue);
}

// The complete screen's double, pressed by its path: the window shows the
// full double and the collect pays it, capped at 10000000.
TEST_F(RewardedOffers, DoubledStageRewardIsPaidAndCapped) {
  struct Case {
    int stageCoins;
    int paid;
  };
  // 120 doubles to 240, below the cap. 6000000 doubles to 12000000, which the window still shows,
  // but 10000000 is paid. The paid amount is the whole reward, not just the extra half.
  const Case cases[] = {{120, 240}, {6000000, 10000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stageCoins);
    if (game->flagHomeScreen) game->StartPlay();
    ASSERT_TRUE(ClearStage());
    Seconds(1.6f);
    ASSERT_TRUE(UIControllerBase::IsShowing(ui->UICompleteScreen));
    // Replaces what the stage really earned, so the expected sums do not depend on how it was
    // played.
    game->stageCoins = c.stageCoins;
    // Coins still counting up wait in remainSumCoins and move to currentCoins over the frames; the
    // sum of both stays steady meanwhile.
    const int before = game->currentCoins + game->remainSumCoins;

    // A video closed early opens no collect window and leaves the button usable, so the same offer
    // can be pressed again below.
    ads.Apply(json{{"result", "closeEarly"}});
    Frames(2);
    ASSERT_TRUE(Tap("UICompleteScreen/Root/UIButtonDoubleCoin").value("ok", false));
    RunVideo();
    EXPECT_FALSE(UIControllerBase::IsShowing(ui->UICollectRewardWindow));

    ads.Apply(json{{"result", "complete"}});
    Frames(2);
    ASSERT_TRUE(Tap("UICompleteScreen/Root/UIButtonDoubleCoin").value("ok", false));
    EXPECT_EQ(LastParam("Movie Reward Play_stageClear", "isBonusStage"), "False");
    RunVideo();
    EXPECT_EQ(LastParam("Movie Reward Completed", "type"), "stageClear");
    ASSERT_TRUE(UIControllerBase::IsShowing(ui->UICollectRewardWindow));
    // The window shows the stage's coins and twice as many, as the counter writes them.
    for (const auto& [path, coins] : {std::pair<std::string, int>{"PanelInside/TextCurrentCoin", c.stageCoins},
                                      std::pair<std::string, int>{"PanelInside/TextDoubledCoin", 2 * c.stageCoins}}) {
      platform::GameObject* label = UIControllerBase::FindPath(ui->UICollectRewardRoot, path);
      auto* text = label ? label->GetComponent<platform::ui::Text>() : nullptr;
      ASSERT_NE(text, nullptr) << path;
      EXPECT_EQ(text->GetText(), Torvelle::Utils::GetTextWithDecimal(static_cast<float>(coins), 2)) << path;
    }
    ASSERT_TRUE(platform::Handlers::Invoke("GameController.ContinueToNextStageAfterDouble"));
    EXPECT_EQ(game->currentCoins + game->remainSumCoins, before + c.paid);
    Seconds(4.0f);  // the travel to the next stage and its home screen
  }
}

TEST_F(RewardedOffers, SpecialBonusOfferTravelsToTheBonusStage) {
  game->GoToStage(5);  // stage number 6: the offer shows on a stage without a loss
  game->RetryStage();
  ui->HideLoginBonusScreen();  // due again at the home screen
  // Set so that the check after the completed video can show that leaving for the bonus stage ends
  // the double size.
  chars->SetDoubleCharacterSize(true);
  Frames(2);
  const std::string button = "UIHomeScreen/UIButtonBonusStage/Root/ButtonSpecialBonus";
  ads.Apply(json{{"result", "fail"}});
  Frames(2);
  ASSERT_TRUE(UIControllerBase::IsShowing(ui->UIHomeButtonBonusStage));
  json answer = Tap(button);
  ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
  EXPECT_EQ(Shows(), 1);
  EXPECT_TRUE(game->isSpecialBonusStageUsed);  // spent at the request
  RunVideo();
  EXPECT_FALSE(stage->IsGoingToSpecialBonusStage());
  EXPECT_TRUE(game->isSpecialBonusStageUsed);

  ui->HideMessageWindow();
  ads.Apply(json{{"result", "complete"}});
  Frames(2);
  // The offer is already marked as used, yet the handler still accepts the request: the mark does
  // not block it here.
  ASSERT_TRUE(platform::Handlers::Invoke("GameController.ShowAdAndGoSpecialBonusStage"));
  EXPECT_EQ(LastParam("Movie Reward Play_specialBonus", "stage"), "6");
  RunVideo();
  EXPECT_EQ(LastParam("Movie Reward Completed", "type"), "specialBonus");
  EXPECT_FALSE(chars->IsDoubleCharacterSize());
  EXPECT_FALSE(UIControllerBase::IsShowing(ui->UIHomeButtonBonusStage));
  EXPECT_TRUE(RunUntil([&] { return stage->IsSpecialBonusStage(); }, 10.0, "the special bonus arena"));
}

// The doubled welcome reward pays twice the amount due at the press, also
// when the last play time moved on while the video played.
TEST_F(RewardedOffers, DoubledWelcomeRewardPaysTwiceTheAmountOfThePress) {
  for (bool backgroundDuringVideo : {false, true}) {
    SCOPED_TRACE(backgroundDuringVideo);
    ui->HideLoginBonusScreen();  // the collect reopens the due bonus window
    const int64_t now = platform::WallClock::NowUnixSeconds();
    // Two hours away make a reward due, and the offer's event must report the same "2".
    game->welcomeReward.SetLastPlayTime(now - 2 * 3600);
    const float percent = game->updatesController->GetUpdateCoinsPercent();
    // Worked out before the press with the same percentage, as the amount that the collect has to
    // double: a due of 100 must add 200.
    const int due = game->welcomeReward.GetReward(percent);
    ASSERT_GT(due, 0);
    const int offline = EventCount("Offline Earnings");
    game->remainSumCoins += 500;  // stage coins still counting up are kept
    const int before = game->currentCoins + game->remainSumCoins;

    ads.Apply(json{{"result", "complete"}});
    Frames(2);
    ASSERT_TRUE(platform::Handlers::Invoke("GameController.ShowAdAndDoubleWelcomeReward"));
    EXPECT_EQ(LastParam("Movie Reward Play_doubleReward", "hours"), "2");
    // Moves the last play time far into the future, so a reward worked out again when the video
    // ends would no longer match; the amount fixed at the press has to be used.
    if (backgroundDuringVideo) game->welcomeReward.SetLastPlayTime(2 * now);  // the in-play marker
    RunVideo();
    EXPECT_EQ(LastParam("Movie Reward Completed", "type"), "doubleReward");
    ASSERT_TRUE(Tap("UIWelcomeRewardScreen/UICollectReward/Root/ButtonCollect").value("ok", false));
    EXPECT_EQ(game->currentCoins + game->remainSumCoins, before + 2 * due);
    EXPECT_EQ(EventCount("Offline Earnings"), offline + 1);
    EXPECT_EQ(LastParam("Offline Earnings", "hours"), "1");
    EXPECT_EQ(game->addTemporalReward, 0);
    EXPECT_FALSE(game->welcomeReward.IsRewardTime());
  }
}

TEST_F(RewardedOffers, FreeUpgradeKindNamesTheRuleThatShowedIt) {
  // The price is a float and the cast drops its fraction, so the two amounts lie on either side of
  // it: 150.5 gives 149 and 151.
  const float price = game->updatesController->GetNeccessaryCoinsForUpdateForce();
  const int poor = static_cast<int>(price) - 1;
  const int rich = static_cast<int>(price) + 1;
  struct Case {
    int coins;
    int deaths;
    const char* kind;
  };
  // With too few coins, 2 and 4 losses give "gameOver", while 0, 1 and 3 give "free". With enough
  // coins, 2 losses give "free" as well.
  const Case cases[] = {{poor, 0, "free"}, {poor, 1, "free"}, {poor, 2, "gameOver"}, {poor, 3, "free"},
                        {poor, 4, "gameOver"}, {rich, 2, "free"}};
  for (const Case& c : cases) {
    EXPECT_EQ(game->GetPowerUpFreeTypeForForce(c.coins, c.deaths), c.kind) << c.coins << " " << c.deaths;
  }
  // Adding 2 to the amount just below the price gives the one just above it, as with poor and
  // rich: 149 becomes 151.
  const int poorResistance = static_cast<int>(game->updatesController->GetNeccessaryCoinsForUpdateResistance()) - 1;
  EXPECT_EQ(game->GetPowerUpFreeTypeForResistance(poorResistance, 2), "gameOver");
  EXPECT_EQ(game->GetPowerUpFreeTypeForResistance(poorResistance + 2, 2), "free");
}

}  // namespace
