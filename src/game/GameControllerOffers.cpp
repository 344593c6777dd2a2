// The rewarded offers of the game controller: each offer's button asks the
// rewarded-video service for a video and its completion pays the reward.
// The service calls back exactly one of the two handlers later on the main
// loop (none when the player leaves the video early); by then the game may
// have moved on, so each handler acts on the state it finds.
#include <algorithm>
#include <functional>
#include <string>

#include "ads/IronSourceService.h"
#include "analytics/AnalyticsService.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "game/GameController.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "progression/SkinController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;

namespace {

// Multiplier behind Doubled, which both the windows that show a doubled reward and the code that
// pays the welcome reward use, so changing it keeps the shown and paid amounts in step.
constexpr float ADRewardCoinMultiplicate = 2.0f;
constexpr float TutorialShowMinTime = 0.1f;

// Every completion handler starts its reward with the same log line, the
// completed-video count and the completed event of its kind.
void LogCompleted(const platform::AdPlacement& placement) {
  platform::Log::Info("[Torvelle]: Reward AD: Showed completed! " + placement.ToString());
}

// The product is formed in float and truncated back to int: 150 coins give 300. A float holds
// whole numbers exactly up to 16,777,216, so up to there no coin is lost to rounding.
int Doubled(int coins) { return static_cast<int>(static_cast<float>(coins) * ADRewardCoinMultiplicate); }

}  // namespace

// Binds the names used by the buttons to the methods below. The lambdas capture this, so the
// controller must outlive the registered handlers. The last entry differs from the rest: it asks
// for no video but pays the doubled welcome reward when the player collects it.
void GameController::RegisterOfferHandlers() {
  AddHandlers({
      {"ShowAdForFreeForce", [this] { ShowAdForFreeForce(); }},
      {"ShowAdForFreeResistance", [this] { ShowAdForFreeResistance(); }},
      {"ShowAdForFreeBall", [this] { ShowAdForFreeBall(); }},
      {"ShowAdAndDoubleWelcomeReward", [this] { ShowAdAndDoubleWelcomeReward(); }},
      {"ShowAdAndContinue", [this] { ShowAdAndContinue(); }},
      {"ShowAdAndDouble", [this] { ShowAdAndDouble(); }},
      {"ShowAdForDoubleCharacterSize", [this] { ShowAdForDoubleCharacterSize(); }},
      {"ShowAdAndDoubleStartCoins", [this] { ShowAdAndDoubleStartCoins(); }},
      {"ShowAdAndGoSpecialBonusStage", [this] { ShowAdAndGoSpecialBonusStage(); }},
      {"ShowAdForLifeSave", [this] { ShowAdForLifeSave(); }},
      {"GetDoubleWelcomeReward", [this] { GetDoubleWelcomeReward(); }},
  });
}

// --- asking for a video

namespace {

// The steps every offer shares around its own: the availability check with
// the no-video answer, the play event, the show and its log line. `afterCheck`
// runs once a video is known to be there, before the play event.
struct VideoRequest {
  // Only the pointer is kept, so the text must outlive the request; the callers pass string
  // literals.
  const char* playEvent;
  EventData playParameters;
  std::function<void(const platform::AdError&)> onFailed;
  std::function<void(const platform::AdPlacement&)> onComplete;
  // Optional. An empty function is skipped, so an offer without a step of its own simply leaves it
  // out.
  std::function<void()> afterCheck;
  // Covers only the case where no video is available. When a video was requested and then fails,
  // ShowAdContinueFail resets the countdown instead.
  bool resetContinueCountDown = false;
};

}  // namespace

// Takes the request by value so that its two handlers can be moved on to the service. Nothing is
// rewarded here: the function returns as soon as the show has been asked for, and the payment
// waits for onComplete.
static void RequestVideo(GameController& game, VideoRequest request) {
  RorOdoz::IronSourceService* ads = game.ironSourceService;
  // A missing service is treated like a missing video. On this path neither handler runs and
  // afterCheck is skipped, so the error event, the message and the countdown reset have to be done
  // right here.
  if (!ads || !ads->IsRewardVideoAvailable()) {
    AnalyticsService::CustomEvent("Movie Reward Error", EventData{{"errorCode", std::string("noLoaded")}});
    platform::Log::Error("[Torvelle]: Reward AD: Error: No loaded");
    if (game.uiController) {
      game.uiController->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorNoVideo");
      if (request.resetContinueCountDown) game.uiController->ResetContinueCountDown();
    }
    return;
  }
  // Must stay behind the availability check: the special bonus stage marks its offer as used in
  // this step, and without a video the offer has to remain open.
  if (request.afterCheck) request.afterCheck();
  AnalyticsService::CustomEvent(request.playEvent, request.playParameters);
  // The handlers are moved out, so request.onFailed and request.onComplete must not be used after
  // this call.
  ads->ShowRewardVideo(std::move(request.onFailed), std::move(request.onComplete));
  platform::Log::Info("[Torvelle]: Reward AD: Showing!");
}

// The type parameter is worked out when the button is pressed. It has to be, because the
// completion handler sets timesDeadInStage to 0, after which the answer would be "free" whatever
// the number of losses had been.
void GameController::ShowAdForFreeForce() {
  RequestVideo(*this, {"Movie Reward Play_powerUp",
                       EventData{{"power", std::string("Force")},
                                 {"type", GetPowerUpFreeTypeForForce(currentCoins, timesDeadInStage)},
                                 {"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdForFreePowerComplete(p); }});
}

void GameController::ShowAdForFreeResistance() {
  RequestVideo(*this, {"Movie Reward Play_powerUp",
                       EventData{{"power", std::string("Resistance")},
                                 {"type", GetPowerUpFreeTypeForResistance(currentCoins, timesDeadInStage)},
                                 {"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdForFreeResistanceComplete(p); }});
}

void GameController::ShowAdForFreeBall() {
  RequestVideo(*this, {"Movie Reward Play", EventData{{"type", std::string("ballSkin")}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdForFreeBallComplete(p); }});
}

void GameController::ShowAdAndDoubleWelcomeReward() {
  // The reward as it stands now: if the last play time moves on while the
  // video plays, this is what the doubled collect pays.
  addTemporalReward = welcomeReward.GetReward(updatesController->GetUpdateCoinsPercent());
  // Kept together with the reward above: if that stored amount is what gets paid,
  // GetDoubleWelcomeReward reports the time away counted from this moment, not from the newer last
  // play time.
  addTemporalRewardTime = welcomeReward.GetLastPlayTime();
  RequestVideo(*this, {"Movie Reward Play_doubleReward", EventData{{"hours", welcomeReward.GetElapsedHours()}},
                       [this](const platform::AdError& e) { ShowAdAndDoubleWelcomeRewardFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdAndDoubleWelcomeRewardComplete(p); }});
}

// The request is built as a named variable because the countdown flag has to be set on it before
// it is handed over. The wave is reported one higher than the stored index, so index 0 is sent as
// wave 1.
void GameController::ShowAdAndContinue() {
  VideoRequest request{"Movie Reward Play_continue",
                       EventData{{"stage", StageNumber()}, {"wave", stageController->CurrentWave() + 1}},
                       [this](const platform::AdError& e) { ShowAdContinueFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdAndContinueComplete(p); }};
  request.resetContinueCountDown = true;
  RequestVideo(*this, std::move(request));
}

// Watching the video does not pay by itself. The completion handler only opens the collect window
// with the doubled stage coins.
void GameController::ShowAdAndDouble() {
  RequestVideo(*this, {"Movie Reward Play_stageClear",
                       EventData{{"isBonusStage", stageController->IsBonusStage()}, {"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdAndDoubleComplete(p); }});
}

void GameController::ShowAdForDoubleCharacterSize() {
  RequestVideo(*this, {"Movie Reward Play_doubleSize", EventData{{"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdForDoubleCharacterSizeComplete(p); }});
}

void GameController::ShowAdAndDoubleStartCoins() {
  RequestVideo(*this, {"Movie Reward Play_coinsX2", EventData{{"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdAndDoubleStartCoinsComplete(p); }});
}

void GameController::ShowAdAndGoSpecialBonusStage() {
  // Taken at the request: a video that then fails leaves the offer spent.
  RequestVideo(*this, {"Movie Reward Play_specialBonus", EventData{{"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdAndGoSpecialBonusStageComplete(p); },
                       [this] { isSpecialBonusStageUsed = true; }});
}

void GameController::ShowAdForLifeSave() {
  RequestVideo(*this, {"Movie Reward Play_lifeSaver", EventData{{"stage", StageNumber()}},
                       [this](const platform::AdError& e) { ShowAdFail(e); },
                       [this](const platform::AdPlacement& p) { ShowAdForLifeSaveComplete(p); }});
}

// --- completed videos

namespace {
// The counter is passed by reference, so the controller's own field goes up. The two free-upgrade
// handlers do not use this helper: they count first and send their completed event only after the
// upgrade, so there it follows the purchase's own events.
void CountAndReport(int& showed, const char* type) {
  showed += 1;
  AnalyticsService::CustomEvent("Movie Reward Completed", EventData{{"type", std::string(type)}});
}
}  // namespace

// Passing false to BuyUpdateForce skips SpendCoins, so the upgrade costs nothing, while the
// animation, the saving, the power-up event and the notification check run as for a paid one.
void GameController::ShowAdForFreePowerComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  // Starts the count of losses afresh, so the "gameOver" kind needs two more losses before it can
  // be reported again. The visibility call below passes a literal 0 for the same count.
  timesDeadInStage = 0;
  showedAdRewardMovie += 1;
  if (uiController) uiController->SetPowerUpFreeVisibility(StageNumber(), currentCoins, 0, RewardVideoAvailable());
  BuyUpdateForce(false);
  AnalyticsService::CustomEvent("Movie Reward Completed", EventData{{"type", std::string("powerUpForce")}});
}

// The resistance twin of the handler above, with the same order: reset the losses, refresh the
// free buttons, upgrade without charge, then report.
void GameController::ShowAdForFreeResistanceComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  timesDeadInStage = 0;
  showedAdRewardMovie += 1;
  if (uiController) uiController->SetPowerUpFreeVisibility(StageNumber(), currentCoins, 0, RewardVideoAvailable());
  BuyUpdateResistance(false);
  AnalyticsService::CustomEvent("Movie Reward Completed", EventData{{"type", std::string("powerUpResistance")}});
}

void GameController::ShowAdForFreeBallComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "ballSkin");
  // Checked again on completion because the last skin may have been unlocked since the button was
  // pressed. In that case only the skin screen is refreshed; the video has already been counted
  // and reported.
  if (!skinController->CanBuyNewSkin()) {
    if (uiController) uiController->SkinCheckMax(*skinController);
    return;
  }
  // This path does not go through FinishSkinGrant, so updatesController->BuyNewSkin() is not
  // called and the price of the next skin bought with coins stays as it was.
  const std::string name = skinController->BuyNewSkin(true);
  platform::Log::Info("[Torvelle] Skin FREE Buyed: " + name);
  // Has to come before the calls below that read GetCurrentSkinData, or the bonuses and the
  // upgrade panel would be taken from the skin worn before.
  skinController->SetSkin(name, false);
  // The new skin is the one worn now: its bonuses apply at once, as when the
  // player picks a skin.
  updatesController->SetIncreaseBySkin(skinController->GetCurrentSkinData());
  if (uiController) {
    uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
    uiController->SetSkinNumber(*skinController);
    uiController->SkinCheckMax(*skinController);
  }
  characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                     stageController->GetCurrentGameStageRadius());
  characterController->StopInput();
  AnalyticsService::CustomEvent("Ball Skin Unlock", EventData{{"skinId", skinController->buyedSkinCount}});
  CheckIngameNotifications();
}

// Only looks at the reward and shows it. GetReward is used here rather than GetRewardAndProcess,
// so the coins and the restart of the offline clock are left to GetDoubleWelcomeReward. With a
// reward of 120 the collect window shows 240.
void GameController::ShowAdAndDoubleWelcomeRewardComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "doubleReward");
  if (uiController) uiController->HideWelcomeRewardScreen();
  int reward = welcomeReward.GetReward(updatesController->GetUpdateCoinsPercent());
  if (reward == 0) reward = addTemporalReward;  // the last play time moved on while the video played
  if (uiController) uiController->ShowWelcomeRewardCollectScreen(Doubled(reward));
}

// Puts the player back into the current stage. The play screen and the tutorial state are set up
// first, then the level is reset between switching the player effect off and on.
void GameController::ShowAdAndContinueComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "continue");
  // Stays set until something clears it, as ShowAdAndDoubleComplete does once a stage has been
  // cleared and its coins doubled.
  flagUsedContinue = true;
  // Weaker enemies until the continue to the next stage, a retry, the special
  // bonus stage, a life-saver respawn or the double-size reward.
  characterController->ReduceEnemyForce(true);
  if (uiController) uiController->ShowPlayScreen(StageNumber(), false);
  flagShowingTutorialTime = TutorialShowMinTime;
  flagShowingTutorial = true;
  if (uiController) uiController->canShowOptions = true;
  characterController->DisablePlayerEffect();
  ResetLevel();
  // The position is read after ResetLevel, so the effect appears where the reset stage places it.
  characterController->EnablePlayerEffect(stageController->GetCurrentStagePosition());
  flagUpdatingLevel = false;
}

// With 75 stage coins the window receives 75 and 150. No balance changes here.
void GameController::ShowAdAndDoubleComplete(const platform::AdPlacement& placement) {
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "stageClear");
  flagUsedContinue = false;
  // The window shows the full double; its collect button pays it, capped.
  if (uiController) uiController->ShowCollectRewardScreen(stageCoins, Doubled(stageCoins));
}

void GameController::ShowAdForDoubleCharacterSizeComplete(const platform::AdPlacement& placement) {
  if (uiController) uiController->HideHomeBonusButtons();
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "doubleSize");
  if (uiController) uiController->ShowDoubleSizeButton(false);
  // Size and enemy force are both set before DrawCharacter, so the character is drawn from the
  // final state. Turning the force reduction off also ends the help given by an earlier continue.
  characterController->SetDoubleCharacterSize(true);
  characterController->ReduceEnemyForce(false);
  characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                     stageController->GetCurrentGameStageRadius());
}

void GameController::ShowAdAndDoubleStartCoinsComplete(const platform::AdPlacement& placement) {
  if (uiController) uiController->HideHomeBonusButtons();
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "coinsX2");
  // Only raises the flag and changes the play button; the coins themselves are not touched at this
  // point.
  flagCoinX2 = true;
  if (uiController) uiController->ShowHomePlayButtonDoubleCoin();
}

void GameController::ShowAdAndGoSpecialBonusStageComplete(const platform::AdPlacement& placement) {
  if (uiController) uiController->HideHomeBonusButtons();
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "specialBonus");
  // The offer was already marked as used when the video was requested, so all that remains is the
  // move to the stage.
  GoToSpecialBonusStage();
}

void GameController::ShowAdForLifeSaveComplete(const platform::AdPlacement& placement) {
  if (uiController) uiController->HideHomeBonusButtons();
  LogCompleted(placement);
  CountAndReport(showedAdRewardMovie, "lifeSaver");
  if (uiController) uiController->ShowPlayerWings();
  // Adds to the count rather than setting it, so two completed videos give two life savers.
  lifeSaveCount += 1;
  characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                     stageController->GetCurrentGameStageRadius());
  characterController->StopInput();
}

// --- videos that did not play

void GameController::ShowAdFail(const platform::AdError& error) {
  platform::Log::Error("[Torvelle]: Reward AD: Error: " + error.ToString());
  // The code is sent as text because the same parameter carries the word "noLoaded" when no video
  // was available, which keeps the event's type uniform.
  AnalyticsService::CustomEvent("Movie Reward Error", EventData{{"errorCode", std::to_string(error.code)}});
  if (uiController) uiController->ShowMessageWindow("MessageWindowTitleError", "MessageWindowErrorPlaying");
}

void GameController::ShowAdContinueFail(const platform::AdError& error) {
  ShowAdFail(error);
  // The continue offer runs against a countdown, so the player gets it anew after the error
  // message, just as when no video was available.
  if (uiController) uiController->ResetContinueCountDown();
}

// The amount stored at the request needs no clearing: the next request overwrites it, and the
// undoubled reward has not been taken.
void GameController::ShowAdAndDoubleWelcomeRewardFail(const platform::AdError& error) { ShowAdFail(error); }

// --- the free-upgrade kind and the doubled welcome reward's collect

std::string GameController::GetPowerUpFreeTypeForForce(int coins, int deadInStageCount) const {
  // True at 2, 4, 6 and so on; 0, 1 and odd counts give false.
  const bool afterLosses = deadInStageCount >= 2 && deadInStageCount % 2 == 0;
  // Both conditions must hold for "gameOver". After 2 losses with 100 coins, a price of 150 gives
  // "gameOver", while a price of exactly 100 can be paid and gives "free".
  return afterLosses && updatesController->GetNeccessaryCoinsForUpdateForce() > static_cast<float>(coins) ? "gameOver"
                                                                                                         : "free";
}

std::string GameController::GetPowerUpFreeTypeForResistance(int coins, int deadInStageCount) const {
  // Same rule as for force, measured against the resistance price.
  const bool afterLosses = deadInStageCount >= 2 && deadInStageCount % 2 == 0;
  return afterLosses && updatesController->GetNeccessaryCoinsForUpdateResistance() > static_cast<float>(coins)
             ? "gameOver"
             : "free";
}

// Pays what the collect window showed. If the offline reward is still there it is taken in the
// normal way; if the last play time has moved on and it reads 0, the amount stored at the request
// is paid and the steps around it are done by hand.
void GameController::GetDoubleWelcomeReward() {
  if (uiController) uiController->HideWelcomeRewardCollectScreen();
  const float percent = updatesController->GetUpdateCoinsPercent();
  // The coins and the restarted offline clock are stored together.
  RorOdoz::Settings::Batch batch;
  // Added to what may still be counting up (stage coins of an arrival), never
  // in place of it.
  if (welcomeReward.GetReward(percent) != 0) {
    // GetRewardAndProcess also restarts the offline clock, so it must run once only, after the
    // check with GetReward.
    remainSumCoins += Doubled(welcomeReward.GetRewardAndProcess(percent));
  } else {
    remainSumCoins += Doubled(addTemporalReward);
    const int64_t now = platform::WallClock::NowUnixSeconds();
    // Seconds between the last play time held at the request and now, so the event describes the
    // absence that earned this reward.
    welcomeReward.SendRewardGetEvent(now - addTemporalRewardTime);
    // Twice the current time is the in-play marker that KeepInPlayMarker checks: at 1000 it stores
    // 2000, and a value above the present means playing, not away.
    welcomeReward.SetLastPlayTime(2 * now);
  }
  // Cleared once paid, so a later collect that falls back on the stored amount adds nothing.
  addTemporalReward = 0;
  SaveCoins();
  // Runs after the reward has been added and the clock restarted: it compares the upgrade prices
  // with currentCoins plus remainSumCoins, and it would open the welcome screen again if a reward
  // were still waiting.
  CheckIngameNotifications();
}

}  // namespace Torvelle
