// The game controller's stage flow: play, pause, clear and payout, loss,
// retry and the continue, the special bonus stage and the full reset.
#include <algorithm>
#include "game/GameController.h"

#include "analytics/AnalyticsService.h"
#include "arena/CameraController.h"
#include "arena/PlayerController.h"
#include "arena/CharacterController.h"
#include "arena/StageController.h"
#include "core/Settings.h"
#include "progression/LoginBonusController.h"
#include "progression/Skin.h"
#include "progression/SkinController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;
using RorOdoz::Settings;

namespace {
// Handed to flagShowingTutorialTime when play starts, together with flagShowingTutorial.
constexpr float TutorialShowMinTime = 0.1f;
// The delay between clearing the last wave, or the special bonus stage, and the complete screen;
// the confetti and the haptic have already started by then.
constexpr float PlayerCompleteEndTime = 1.5f;
constexpr float RespawnTime = 1.5f;
// A free skin comes when the stage number divides evenly by this: stages 4, 8 and 12 give one,
// stage 9 leaves 1 and gives none.
constexpr int SkinOneFreeSkinEachStages = 4;
// The ceiling for a doubled payout: 6,000,000 stage coins double to 12,000,000 and are paid as
// 10,000,000.
constexpr int ADRewardClearDoubleMaxLimit = 10000000;
}  // namespace

// --- stage flow

void GameController::StartPlay() {
  // Play starts only from the home screen, and not while the character is still being placed in a
  // new stage or the power-up tutorial is up. Clearing flagHomeScreen below also makes a second
  // call return here.
  if (!flagHomeScreen || flagShowingInNewScene || flagShowingPowerUpTutorial) return;
  if (uiController) uiController->ShowDoubleSizeButton(false);
  flagHomeScreen = false;
  characterController->ResumeInput();
  if (uiController) uiController->ShowPlayScreen(StageNumber(), false);
  flagShowingTutorialTime = TutorialShowMinTime;
  flagShowingTutorial = true;
  if (uiController) uiController->canShowOptions = true;
  DrawLevel(false, false);
}

// Flips the pause state and passes it to the UI. The request is dropped while the level is being
// updated, on the home screen or during a loss, so the flag and the UI stay as they were.
void GameController::PauseResume() {
  if (flagUpdatingLevel || flagHomeScreen || flagDestroying) return;
  flagPaused = !flagPaused;
  if (uiController) uiController->SetPause(flagPaused);
}

// Called when the current wave is beaten, with three outcomes tested in order: a special bonus
// stage has its own ending, a wave that is not the stage's last simply leads to the next one, and
// the last wave runs the full clear. The clear only schedules the complete screen; the stage
// itself advances later, in ContinueToNextStage.
void GameController::NextLevel() {
  flagDestroying = false;
  if (stageController->IsSpecialBonusStage()) {
    NextLevelFromSpecialBonusStage();
    return;
  }
  // Between waves nothing is paid and flagHomeScreen is not touched, so play carries on without a
  // complete screen.
  if (!stageController->IsStageFinishWave()) {
    stageController->NextWave();
    DrawLevel(false, false);
    flagUpdatingLevel = false;
    return;
  }
  isSpecialBonusStageUsed = false;
  flagUpdatingLevel = true;
  if (uiController) uiController->HidePlayerWings();
  EventData stageOnly{{"stage", StageNumber()}};
  if (characterController->IsDoubleCharacterSize()) AnalyticsService::CustomEvent("SizeX2 Win", stageOnly);
  if (flagUsedContinue) AnalyticsService::CustomEvent("Continue Win", stageOnly);
  // stageCoins is not yet part of the saved sum here; ContinueToNextStage moves it over and saves
  // again.
  SaveCoins();
  characterController->StopInput();
  ShowCompleteScreenAfterTime(PlayerCompleteEndTime);
  SuccessHaptic();
  // Raised before the complete screen shows, so PauseResume ignores requests during the delay even
  // after flagUpdatingLevel is cleared below.
  flagHomeScreen = true;
  if (uiController) uiController->ShowConffetiEffect(true);
  DrawLevel(false, false);
  flagUpdatingLevel = false;
  const int waves = stageController->GetStageWaveCount();
  if (uiController) uiController->DrawStagesMap(waves, waves);
}

// The bonus stage's version of the clear: the same save, stop, delayed complete screen and
// effects, but without the win events, the redraw or the stage map. isSpecialBonusStageUsed is
// left as it is; only a normal clear sets it back to false.
void GameController::NextLevelFromSpecialBonusStage() {
  flagUpdatingLevel = true;
  SaveCoins();
  characterController->StopInput();
  ShowCompleteScreenAfterTime(PlayerCompleteEndTime);
  SuccessHaptic();
  flagHomeScreen = true;
  if (uiController) uiController->ShowConffetiEffect(true);
  flagUpdatingLevel = false;
}

// The callback captures only the controller, so the stage number, the coins and the reward video's
// availability are read when the delay ends, not when it is scheduled. The stage must therefore
// not advance before then, or the event and the screen would describe the wrong one.
void GameController::ShowCompleteScreenAfterTime(float wait) {
  After(wait, [this] {
    AnalyticsService::CustomEvent(
        "Stage Clear", EventData{{"stage", StageNumber()},
                                 {"daysSinceInstall", AnalyticsService::GetPlayedDays()},
                                 {"loginBonusDay", loginBonusController ? loginBonusController->GetBonusCount()
                                                                        : static_cast<int64_t>(0)}});
    flagUpdatingLevel = false;
    if (uiController) {
      // The total shown is the coins already counted plus those still counting up; stageCoins goes
      // in separately because it has not been added to either yet.
      uiController->ShowCompleteScreen(*themeController, StageNumber(), stageCoins, remainSumCoins + currentCoins,
                                       RewardVideoAvailable(), stageController->IsSpecialBonusStage());
      uiController->ShowDoubleSizeButton(false);
    }
    OfferReviewAfterClear();
  });
}

void GameController::ContinueToNextStageWithOutDouble() {
  AnalyticsService::CustomEvent("Stage Clear_noThanks",
                                EventData{{"stage", StageNumber()}, {"wave", stageController->CurrentWave() + 1}});
  ContinueToNextStage();
}

// Doubles the payout before the shared continue path banks it: 300 stage coins become 600. The
// product is computed in 64 bits, since doubling an int above 1,073,741,823 would overflow, and it
// is clamped before being narrowed back.
void GameController::ContinueToNextStageAfterDouble() {
  const int64_t doubled = static_cast<int64_t>(stageCoins) * 2;
  stageCoins = static_cast<int>(std::clamp<int64_t>(doubled, 0, ADRewardClearDoubleMaxLimit));
  ContinueToNextStage();
}

void GameController::ContinueToNextStage() {
  // The payout, the next stage and whatever the stage change stores reach the
  // disk together when this ends: a kill never keeps the next stage without
  // the coins that cleared it. A free skin is written first, before the batch.
  Settings::Batch batch;
  ResetLifeSave();
  flagCoinX2 = false;
  // Added to what may still be counting up, never in place of it.
  remainSumCoins = std::max(0, remainSumCoins) + stageCoins;
  // Emptied once it has been added, so the same payout cannot be banked twice. With 50 still
  // counting up and 200 earned, remainSumCoins is now 250 and stageCoins 0, and the save below
  // sees the new sum.
  stageCoins = 0;
  SaveCoins();
  characterController->DisablePlayerEffect();
  if (uiController) uiController->HideCollectRewardScreen();
  flagUsedContinue = false;
  // Read once before the stage changes, so both branches that depend on it follow the stage being
  // left and not the one being entered.
  const bool special = stageController->IsSpecialBonusStage();
  if (!special) addCoinWithInflaction = CoinStep();
  characterController->SetDoubleCharacterSize(false);
  characterController->ReduceEnemyForce(false);
  // Tested before the stage controller advances, so the number is that of the stage just left.
  if (StageNumber() % SkinOneFreeSkinEachStages == 0) {
    BuyNewSkin();
    flagShowSkinNotification = true;
  }
  if (uiController) uiController->ShowConffetiEffect(false);
  if (!special) {
    stageController->NextWave();
    stageController->DrawStage();
  } else {
    stageController->GoFromSpecialBonusStage();
  }
  // Has to follow the stage change above, because the position asked for is that of the new
  // current stage.
  cameraController->FollowToNextStage(CurrentStagePosition(), -1);
  if (uiController) uiController->ShowPlayScreen(StageNumber(), true);
  characterController->StopInput();
  platform::GameObject* nextFog = stageController->GetNextStageFog();
  platform::GameObject* fog = stageController->GetStageFog();
  // Fogs are compared by name and not by pointer, so neighbouring stages with separate but equally
  // named fog objects keep their lighting. A null fog is replaced by an empty name before the
  // comparison.
  const std::string nextName = nextFog ? nextFog->Name() : "";
  const std::string name = fog ? fog->Name() : "";
  if (nextName != name) StartLightingTransition();
}

void GameController::NextStage() {
  flagDestroying = false;
  flagHomeScreen = false;
  if (uiController) uiController->canShowOptions = true;
  ResetLevel();
  flagUpdatingLevel = false;
}

// Redraws first and then moves the character to the stage's position. Unlike ResetStage, it does
// not recalculate the updates.
void GameController::ResetLevel() {
  flagDestroying = false;
  DrawLevel(true, false);
  characterController->MoveCharacterToPosition(CurrentStagePosition());
  flagUpdatingLevel = false;
}

// Recalculates the updates for the current stage number before drawing, so the stage controller
// must already stand on the intended stage. RetryStage ensures this by resetting the stage
// controller first.
void GameController::ResetStage() {
  flagDestroying = false;
  characterController->MoveCharacterToPosition(CurrentStagePosition());
  updatesController->CalculateUpdates(StageNumber());
  DrawLevel(true, false);
  flagUpdatingLevel = false;
}

void GameController::ShowCharacterInNewStage(float wait) {
  After(wait, [this] {
    DrawLevel(true, false);
    characterController->MoveCharacterToPosition(CurrentStagePosition());
    characterController->StopInput();
    // StartPlay refuses to run while this is set. It is cleared only after the character is in
    // place and its input stopped, so play cannot begin on a half-prepared stage.
    flagShowingInNewScene = false;
    characterController->EnablePlayerEffect(CurrentStagePosition());
  });
}

void GameController::ShowDeadScreenAfterTime(float wait) {
  After(wait, [this] {
    // One is added to the wave so that a current wave of 0 is reported as 1; the other stage
    // events count the same way.
    AnalyticsService::GameOver(EventData{{"stage", StageNumber()}, {"wave", stageController->CurrentWave() + 1}});
    if (uiController) uiController->ShowDoubleSizeButton(true);
    characterController->DeleteAllEnemies();
    characterController->HideAndStopCharacter();
    if (uiController)
      uiController->ShowDeadScreen(*stageController, static_cast<float>(currentCoins + remainSumCoins),
                                   flagUsedContinue);
  });
}

// Returns to the home screen at the start of the current stage. The coins of the failed attempt
// are dropped, while currentCoins and remainSumCoins keep what was banked earlier.
void GameController::RetryStage() {
  stageCoins = 0;
  flagCoinX2 = false;
  // A retry from the pause menu still has live enemies, whereas the dead screen has already
  // deleted them. The flag is cleared directly because PauseResume would ignore the request while
  // flagUpdatingLevel or flagDestroying is set.
  if (flagPaused) {
    characterController->DeleteAllEnemies();
    flagPaused = false;
    if (uiController) uiController->SetPause(false);
  }
  flagUsedContinue = false;
  characterController->DisablePlayerEffect();
  ShowHomeScreenNow(timesDeadInStage);
  if (uiController) {
    uiController->HideOptions(false);
    uiController->canShowOptions = true;
  }
  flagHomeScreen = true;
  // The stage controller goes first; this class's own ResetStage then reads the stage number and
  // position from it.
  stageController->ResetStage();
  ResetStage();
  characterController->EnablePlayerEffect(CurrentStagePosition());
  characterController->StopInput();
  flagUpdatingLevel = false;
  CheckIngameNotifications();
}

// Gives up the saved lives as well as the size and force boosts. ShowInterstitialAndRetryStage
// removes only the boosts and leaves lifeSaveCount alone.
void GameController::GoToRetryStage() {
  ResetLifeSave();
  characterController->SetDoubleCharacterSize(false);
  characterController->ReduceEnemyForce(false);
  RetryStage();
}

void GameController::ShowInterstitialAndRetryStage() {
  characterController->SetDoubleCharacterSize(false);
  characterController->ReduceEnemyForce(false);
  RetryStage();
}

void GameController::ShowIntersitialAndRetryStageForNoThanks() {
  AnalyticsService::CustomEvent("Continue_noThanks",
                                EventData{{"stage", StageNumber()}, {"wave", stageController->CurrentWave() + 1}});
  ShowInterstitialAndRetryStage();
}

// Spends a saved life in one or two phases, with flagRespawn marking that a respawn is under way.
// Normally the first call respawns at once. After an app resume it only schedules the camera's
// move, and later calls wait for the camera to arrive before respawning, so this must be called
// repeatedly until flagRespawn is clear.
void GameController::ProcessUpdateLifeSave() {
  if (!flagRespawn) {
    flagRespawn = true;
    if (flagAppResumed) {
      After(RespawnTime, [this] {
        characterController->DisablePlayerEffect();
        characterController->ReduceEnemyForce(false);
        cameraController->FollowToNextStage(CurrentStagePosition(), -1);
      });
      // Cleared before the delayed camera move, so an earlier arrival is not mistaken for this one
      // and the respawn really waits.
      cameraController->ResetArriveFlag();
      if (uiController) uiController->MakePlayerWingsFadeOutEffect();
      return;
    }
    if (uiController) uiController->HidePlayerWings();
    RespawnNow();
    flagDestroying = false;
    return;
  }
  if (!cameraController->HasArriveToStage()) return;
  if (uiController) {
    uiController->ShowRespawnEffect();
    uiController->HidePlayerWings();
  }
  // Input is off only while the character is redrawn; RespawnNow turns it on again.
  characterController->StopInput();
  RespawnNow();
  flagDestroying = false;
}

// Uses up one saved life, so a count of 2 becomes 1. The count is not tested here: callers must
// know that a life is left. Clearing flagRespawn lets the next loss start again from the first
// phase.
void GameController::RespawnNow() {
  lifeSaveCount -= 1;
  characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                     stageController->GetCurrentGameStageRadius());
  characterController->ReStartEnemyMovement();
  cameraController->ResetArriveFlag();
  characterController->ResumeInput();
  flagDestroying = false;
  flagRespawn = false;
}

void GameController::ResetLifeSave() {
  lifeSaveCount = 0;
  if (uiController) uiController->HidePlayerWings();
}

// The bonus stage must be created before it is entered and its position read. stageCoins is not
// banked here; ContinueToNextStage does that and leaves the bonus stage again. The lighting
// transition starts without the fog comparison made between normal stages.
void GameController::GoToSpecialBonusStage() {
  stageController->CreateSpecialBonusStage();
  stageController->GoToSpecialBonusStage();
  characterController->DisablePlayerEffect();
  if (uiController) uiController->HideCollectRewardScreen();
  flagUsedContinue = false;
  characterController->SetDoubleCharacterSize(false);
  characterController->ReduceEnemyForce(false);
  characterController->StopInput();
  cameraController->FollowToNextStage(stageController->GetSpecialBonusStagePosition(), -1);
  if (uiController) uiController->ShowPlayScreen(StageNumber(), true);
  StartLightingTransition();
}

void GameController::ResetGame() {
  flagDestroying = false;
  if (uiController) {
    uiController->canShowOptions = true;
    uiController->ShowConffetiEffect(false);
  }
  // Both parts of the balance are zeroed before the save; a leftover remainSumCoins would
  // otherwise still count towards the total.
  currentCoins = 0;
  remainSumCoins = 0;
  flagCoinX2 = false;
  SaveCoins();
  if (uiController) uiController->DrawCoins(0);
  Settings::Save("PowerUpTutorialShowed", false);
  inflationUtils.Reset();
  updatesController->ResetAllData();
  if (uiController) uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  skinController->ResetBuyedSkins();
  // Ownership is reset, the selection is not: a ball wearing a skin no longer
  // owned goes back to the default skin, and loses that skin's bonuses.
  const Skin* worn = skinController->FindSkin(skinController->GetCurrentSkin());
  // A skin that cannot be found is treated like one that is not owned. This must come after the
  // purchases are reset, or the test would still see the old ownership.
  if (!worn || !worn->buyed) skinController->SetSkin(SkinController::SkinDefaultFile, true);
  updatesController->SetIncreaseBySkin(skinController->GetCurrentSkinData());
  // Drawn a second time because the worn skin, and with it the bonuses, may have changed since the
  // first draw.
  if (uiController) uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  // The steps below read the position and number of the current stage, so the stage goes back to
  // the start before them.
  stageController->ResetCurrent();
  characterController->MoveCharacterToPosition(CurrentStagePosition());
  DrawLevel(true, false);
  updatesController->CalculateUpdates(StageNumber());
  flagUpdatingLevel = false;
}

}  // namespace Torvelle
