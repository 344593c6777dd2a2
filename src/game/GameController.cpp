/*
 * Wires the game scene's controllers together at start and then runs the play cycle frame by
 * frame. Awake publishes the controller and its named handlers, Start connects the controllers and
 * draws the saved stage, and Update counts coins, blends lighting, handles arrival and checks for
 * a clear or a loss. The steps are held apart by shared flags, mainly flagHomeScreen,
 * flagUpdatingLevel, flagEnemiesCreating and flagDestroying, so a new step must raise and drop
 * them in the right order. Pause, focus and quit events save progress, but only after Start has
 * finished.
 */
#include "game/GameController.h"

#include "game/FogAlpha.h"

#include "ads/IronSourceService.h"
#include "analytics/AnalyticsService.h"
#include "arena/CameraController.h"
#include "arena/PlayerController.h"
#include "arena/CharacterController.h"
#include "arena/Effects.h"
#include "arena/InputUtils.h"
#include "arena/StageController.h"
#include "core/GameSettingService.h"
#include "core/Settings.h"
#include "platform/Handlers.h"
#include "platform/Log.h"
#include "platform/automation/GameState.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/WallClock.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"
#include "ui/UIController.h"

namespace Torvelle {

using RorOdoz::AnalyticsService;
using RorOdoz::EventData;
using RorOdoz::Settings;

namespace {
// Base of the count-up step. The constructor uses it as it stands, and CoinStep() later raises it
// by the current skin's coin bonus.
constexpr float EffectCoinAddEachFrame = 0.5f;
constexpr float StageChangeIlluminationFactor = 0.5f;  // 1 / the 2 s of the lighting transition
constexpr float StageMoveClearStageDownEachFrame = 1.0f;
// Seconds between drawing a level and its enemies. flagEnemiesCreating stays up for the whole
// wait, so the still empty arena does not count as cleared.
constexpr float EnemyStartCreateTime = 0.5f;
// Compared with a strict "greater than", so stage number 9 is the first that can show the
// tutorial.
constexpr int TutorialShowPowerUpOverStage = 8;
// Counted from the same moment as StopCameraTime, so the camera stops at 0.3 s and the loss screen
// is due 1.7 s after that.
constexpr float GameDeadShowUITime = 2.0f;
constexpr float ShowCharacterInNewStageTime = 0.2f;
constexpr float StopCameraTime = 0.3f;

GameController* g_current = nullptr;

void SetLightIntensity(platform::GameObject* light, float intensity) {
  if (!light) return;
  if (auto* l = light->GetComponentInChildren<platform::Light>(true)) l->intensity = intensity;
}

// The clamp matters because the blend clock keeps running past 1 when the camera travels longer
// than the blend. With t = 0.25 a channel going from 0.2 to 0.6 gives 0.3, and any t above 1 stays
// at 0.6.
platform::Color LerpColor(platform::Color a, platform::Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

// {"cmd":"game","call":"StartPlay"} runs the game controller's handler of
// that name ("arg" gives its text argument, as a debug button does).
nlohmann::json GameCommand(const nlohmann::json& c) {
  if (!c.contains("call") || !c["call"].is_string()) throw std::invalid_argument("game: 'call' names a handler");
  const std::string name = "GameController." + c["call"].get<std::string>();
  // Checked before the call so that a mistyped name comes back as an error to the script.
  if (!platform::Handlers::Has(name)) throw std::invalid_argument("game: no handler " + name);
  std::string arg;
  // Handlers take text, so an argument that is not a string is passed as its JSON text: the number
  // 5 arrives as "5", which the integer handlers can parse.
  if (c.contains("arg")) arg = c["arg"].is_string() ? c["arg"].get<std::string>() : c["arg"].dump();
  platform::Handlers::Invoke(name, arg);
  return nlohmann::json{{"ok", true}};
}

void GameController::RegisterComponent() {
  platform::ComponentRegistry::Register<GameController>("GameController");
  platform::ScriptRunner::AddCommand("game", &GameCommand);
}

// A controller already marked destroyed counts as absent even while g_current still points to it,
// so callers must be ready for null.
GameController* GameController::Find() {
  if (g_current && !g_current->IsDestroyed()) return g_current;
  return nullptr;
}

// flagAppResumed starts true, so a focus event that arrives before any pause or loss of focus
// returns early in OnApplicationFocus.
GameController::GameController() {
  flagHomeScreen = true;
  flagAppResumed = true;
  addCoinWithInflaction = EffectCoinAddEachFrame;
}

// --- creation, start and the frame step

void GameController::Awake() {
  g_current = this;
  welcomeReward.Initialize();
  welcomeReward.analyticsEvent = [](const std::string& name, const nlohmann::json& parameters) {
    EventData data;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
      // Integers must be tested first because is_number() is true for them too, and they would
      // otherwise be sent as floats. Null, array and object values match no branch and are left
      // out of the event.
      if (it->is_number_integer()) data.Set(it.key(), static_cast<int32_t>(it->get<int64_t>()));
      else if (it->is_number()) data.Set(it.key(), it->get<float>());
      else if (it->is_boolean()) data.Set(it.key(), it->get<bool>());
      else if (it->is_string()) data.Set(it.key(), it->get<std::string>());
    }
    AnalyticsService::CustomEvent(name, data);
  };
  NotificationsInitialize(notificationsUtils, gameNotificationsManager, flagSendNotifications);

  // These callbacks capture this, so they may live no longer than the controller. Their tokens are
  // collected in handlerTokens_ and given back in OnDestroy.
  AddHandlers({
      {"StartPlay", [this] { StartPlay(); }},
      {"PauseResume", [this] { PauseResume(); }},
      {"ContinueToNextStageWithOutDouble", [this] { ContinueToNextStageWithOutDouble(); }},
      {"ContinueToNextStageAfterDouble", [this] { ContinueToNextStageAfterDouble(); }},
      {"NextStage", [this] { NextStage(); }},
      {"GoToRetryStage", [this] { GoToRetryStage(); }},
      {"RetryStage", [this] { RetryStage(); }},
      {"ShowInterstitialAndRetryStage", [this] { ShowInterstitialAndRetryStage(); }},
      {"ShowIntersitialAndRetryStageForNoThanks", [this] { ShowIntersitialAndRetryStageForNoThanks(); }},
      {"ResetGame", [this] { ResetGame(); }},
      {"BuyUpdateForce", [this] { BuyUpdateForce(true); }},
      {"BuyUpdateResistance", [this] { BuyUpdateResistance(true); }},
      {"BuyUpdateCoins", [this] { BuyUpdateCoins(); }},
      {"ShowPowerUpTutorial", [this] { ShowPowerUpTutorial(); }},
      {"HideSkinLayer", [this] { HideSkinLayer(); }},
      {"HideThemeLayer", [this] { HideThemeLayer(); }},
      {"AcceptLoginBonus", [this] { AcceptLoginBonus(); }},
      {"AcceptWelcomeReward", [this] { AcceptWelcomeReward(); }},
      {"AllThemes", [this] { AllThemes(); }},
      {"DeleteAllPrefs", [this] { DeleteAllPrefs(); }},
      {"ForceSendAnalytics", [this] { ForceSendAnalytics(); }},
  });
  // std::stoi reads a leading number and ignores the rest, so "12abc" gives 12 and "12.7" gives
  // 12. Empty, non-numeric or out-of-range text throws and gives the fallback.
  auto intArg = [](const std::string& a, int fallback) {
    try {
      return std::stoi(a);
    } catch (...) {
      return fallback;
    }
  };
  AddHandler("BuySkins", [this, intArg](const std::string& a) { BuySkins(intArg(a, 0)); });
  AddHandler("BuyCoins", [this, intArg](const std::string& a) { BuyCoins(static_cast<float>(intArg(a, 0))); });
  // The state providers are read later, on request, so they capture this and return the values of
  // that moment. They need the same removal in OnDestroy as the handlers.
  stateToken_ = platform::GameState::Add("flags", [this] { return FlagsJson(); });
  extraStateTokens_.push_back(platform::GameState::Add("coins", [this] {
    return nlohmann::json{{"current", currentCoins}, {"remain", remainSumCoins}, {"stage", stageCoins}};
  }));
  extraStateTokens_.push_back(platform::GameState::Add("stageCoins", [this] { return nlohmann::json(stageCoins); }));
  extraStateTokens_.push_back(
      platform::GameState::Add("timesDeadInStage", [this] { return nlohmann::json(timesDeadInStage); }));
  extraStateTokens_.push_back(
      platform::GameState::Add("lifeSaveCount", [this] { return nlohmann::json(lifeSaveCount); }));
  // The return type is spelled out because one path returns null, when there is no interface yet,
  // and the other returns the screen's name.
  extraStateTokens_.push_back(platform::GameState::Add("screen", [this]() -> nlohmann::json {
    if (!uiController) return nullptr;
    return UIControllerBase::ScreenName(uiController->CurrentScreen());
  }));
  AddHandler("ChangeSkin", [this](const std::string& a) { ChangeSkin(a); });
  AddHandler("ChangeTheme", [this](const std::string& a) { ChangeTheme(a); });
  AddHandler("GoToStage", [this, intArg](const std::string& a) { GoToStage(intArg(a, 0)); });
  RegisterOfferHandlers();
  RegisterScreenHandlers();
}

// The prefix added here is the one GameCommand puts in front of its "call" value, so the two must
// change together.
void GameController::AddHandlers(std::initializer_list<NamedHandler> handlers) {
  for (const auto& [name, fn] : handlers)
    handlerTokens_.push_back(platform::Handlers::Add(std::string("GameController.") + name, fn));
}

void GameController::AddHandler(const char* name, std::function<void(const std::string&)> fn) {
  handlerTokens_.push_back(platform::Handlers::Add(std::string("GameController.") + name, std::move(fn)));
}

// Removes the callbacks that hold this pointer, since one left behind would run on a dead object.
// g_current is cleared only when it still names this controller, so a newer one whose Awake has
// already run stays published.
void GameController::OnDestroy() {
  for (int t : handlerTokens_) platform::Handlers::Remove(t);
  handlerTokens_.clear();
  if (stateToken_ >= 0) platform::GameState::Remove(stateToken_);
  for (int t : extraStateTokens_) platform::GameState::Remove(t);
  extraStateTokens_.clear();
  stateToken_ = -1;
  if (g_current == this) g_current = nullptr;
}

nlohmann::json GameController::FlagsJson() const {
  return nlohmann::json{{"flagSendNotifications", flagSendNotifications},
                        {"flagDestroying", flagDestroying},
                        {"flagPaused", flagPaused},
                        {"flagEnemiesCreating", flagEnemiesCreating},
                        {"flagHomeScreen", flagHomeScreen},
                        {"flagShowingInNewScene", flagShowingInNewScene},
                        {"flagAppResumed", flagAppResumed},
                        {"flagInitialized", flagInitialized},
                        {"flagShowSkinNotification", flagShowSkinNotification},
                        {"flagShowingPowerUpTutorial", flagShowingPowerUpTutorial},
                        {"flagUsedContinue", flagUsedContinue},
                        {"flagShowingTutorial", flagShowingTutorial},
                        {"flagUpdatingLevel", flagUpdatingLevel},
                        {"flagRespawn", flagRespawn},
                        {"flagCoinX2", flagCoinX2},
                        {"isSpecialBonusStageUsed", isSpecialBonusStageUsed},
                        {"startChangeStageIllumination", startChangeStageIllumination}};
}

void GameController::Start() {
  // The interface controller joins the controllers' object; the scene may
  // leave the reference empty.
  if (!uiController) uiController = UIController::Find();
  // Taken from the interface controller only when the scene left it empty, and after the line
  // above has had its chance to find that controller.
  if (!upgradeTabController && uiController) upgradeTabController = uiController->upgradeTabController;
  GameBase::Start();
  const int stage = StageNumber();
  // Comes after GameBase::Start() and before the character controller receives updatesController,
  // so the upgrades already match the current stage when they are handed over.
  updatesController->CalculateUpdates(stage);
  characterController->InitControllers(updatesController, themeController, skinController);
  if (uiController) uiController->SetUpdatesController(updatesController, &welcomeReward, loginBonusController);
  stageController->InitControllers(themeController);
  themeController->SetController(loginBonusController);
  skinController->Initialize(themeController, loginBonusController);
  skinController->ReDrawSkinList();
  if (uiController) uiController->SetSkinNumber(*skinController);
  // The skin's bonus is read after Initialize() has set up the skin controller. CoinStep() below
  // relies on the same skin data, which is why the constructor could use only the base step.
  updatesController->SetIncreaseBySkin(skinController->GetCurrentSkinData());
  if (uiController) uiController->ReorderUIForNotch();
  stageController->FirstLoadStage(true);
  addCoinWithInflaction = CoinStep();
  const auto& lighting = stageController->GetStageGlobalLighting();
  // The first stage gets its colours at once. Blending is only for a trip between two stages.
  ChangeColorSettings(lighting.GetFogColor(), lighting.GetSkyColor(), lighting.GetEquatorColor(),
                      lighting.GetGroundColor());
  const std::string theme = stageController->GetStageTheme(stageController->CurrentStage(), true);
  themeController->ShowThemeFog(theme);
  themeController->ShowThemeLight(theme);
  themeController->ReDrawThemeList();
  characterController->SetGameController(this);
  characterController->SetGameSettingService(gameSettingService);
  ShowHomeScreenNow(timesDeadInStage);
  // flagHomeScreen is still true here, so this draws the stage and the character but schedules no
  // enemies.
  DrawLevel(true, false);
  if (uiController) uiController->DrawUpdates(currentCoins, skinController->GetCurrentSkinData());
  if (upgradeTabController) upgradeTabController->ShowCurrentTab();
  characterController->StopInput();
  // Lets Update() begin its clear and loss checks now that there is a level to check.
  flagUpdatingLevel = false;
  // Raised only after the wiring and first drawing. Until then the pause and quit handlers return
  // before saving, so half-loaded values are not written over the player's stored ones.
  flagInitialized = true;
  CheckIngameNotifications();
  if (uiController) uiController->UpdatePlayerRank();
  if (ironSourceService) ironSourceService->TestIntegration();
  ManageAppOpenFromNotification(notificationsUtils, stageController->CurrentStage());
}

float GameController::CoinStep() const {
  return static_cast<float>(inflationUtils.GetCoinsWithInflation(
      EffectCoinAddEachFrame, static_cast<float>(skinController->GetCurrentSkinData().increaseCoins)));
}

platform::Vector3 GameController::CurrentStagePosition() const { return stageController->GetCurrentStagePosition(); }

void GameController::ShowHomeScreenNow(int deadCount) {
  if (!uiController) return;
  uiController->ShowHomeScreen(*stageController, currentCoins, deadCount, stageController->IsBonusStage(),
                               RewardVideoAvailable(), isSpecialBonusStageUsed);
}

// The step grows with the remainder, so large payouts count faster. With k = 2.5 and 250 left, 250
// / 100 is 2 in whole numbers, 2.5 + 5 is 7.5 and the step is cut to 7: coins of 10 become 17 and
// 243 remain. The sum of coins and remain never changes, even when the last step takes remain
// below zero.
bool GameController::CoinCountUpStep(float k, int& coins, int& remain) {
  if (remain < 1) return false;
  const int step = static_cast<int>(k + k * static_cast<float>(remain / 100));
  coins += step;
  remain -= step;
  return true;
}

void GameController::Update() {
  if (uiController) uiController->ProcessBackNavigation(*this);

  if (flagShowingTutorial) {
    flagShowingTutorialTime -= platform::Time::FixedDeltaTime();
    // The press counts only once the minimum time has run out, so an early tap does not close a
    // tutorial the player has not had time to read.
    if (flagShowingTutorialTime <= 0 && InputUtils::IsScreenPressed(1)) {
      if (uiController) uiController->HideTutorial(StageNumber());
      flagShowingTutorial = false;
    }
  }

  if (CoinCountUpStep(addCoinWithInflaction, currentCoins, remainSumCoins)) {
    // A last step past the remainder shows a coin or two more than were
    // saved with the payout: save what is shown.
    if (remainSumCoins < 0) SaveCoins();
    if (uiController) {
      uiController->DrawCoins(currentCoins);
      // Affordability changes as the shown total climbs, so the upgrade buttons are refreshed
      // along with it.
      uiController->UpdatePowerUpButtons(static_cast<float>(currentCoins));
    }
  }

  if (cameraController && !cameraController->flagArriveToStage) {
    // The old background sinks while the camera travels, except on trips to or from the special
    // bonus stage.
    if (!stageController->IsGoingToSpecialBonusStage() && !stageController->IsGoFromSpecialBonusStage())
      stageController->MoveDownBPreviousBackgroundStage(StageMoveClearStageDownEachFrame);
    if (startChangeStageIllumination) {
      // Blends first and advances the clock afterwards, so the first frame shows t = 0, exactly
      // what StartLightingTransition() left. At a factor of 0.5 the clock reads 0.5 after one
      // second and 1 after two.
      LightingBlend();
      moveToNextStageFogAnimationTime += platform::Time::DeltaTime() * StageChangeIlluminationFactor;
    }
  }

  // ArrivalSteps() raises flagShowingInNewScene, which keeps this from running again on the
  // following frames while the camera rests at the stage.
  if (flagHomeScreen && cameraController && cameraController->IsArriveToStage() && !flagShowingInNewScene)
    ArrivalSteps();

  // Raised by a clear and dropped once a level is laid out. Without this return the finished level
  // would be checked again during the change.
  if (flagUpdatingLevel) return;

  // Passes the pause state to the effects each frame while the character is in play, or while
  // enemies remain after it has gone out and no wave is pending.
  if (characterController &&
      (!characterController->IsCharacterOut() || (!characterController->IsNoEnemies() && !flagEnemiesCreating)))
    Effects::PauseResumeEffect(flagPaused);

  // The clear check comes first. It raises flagUpdatingLevel, and while that stays up the loss
  // check of the same frame does nothing.
  ProcessStageClear();
  ProcessStageDead();
}

void GameController::ChangeColorSettings(platform::Color fogColor, platform::Color ambientSkyColor,
                                         platform::Color ambientEquatorColor, platform::Color ambientGroundColor) {
  auto& r = platform::RenderSettings::Get();
  r.fogColor = fogColor;
  r.ambientSkyColor = ambientSkyColor;
  r.ambientEquatorColor = ambientEquatorColor;
  r.ambientGroundColor = ambientGroundColor;
}

// Cross-fades the current stage's look into the next one's. At t = 0.25 an old light of intensity
// 1.2 is down to 0.9 while a new one headed for 0.8 has reached 0.2. The stored lighting of both
// stages is left alone, so each frame is computed from the same two ends and rounding does not
// build up.
void GameController::LightingBlend() {
  const float t = moveToNextStageFogAnimationTime;
  const auto& from = stageController->GetStageGlobalLighting();
  const auto& to = stageController->GetNextStageGlobalLighting();
  ChangeColorSettings(LerpColor(from.GetFogColor(), to.GetFogColor(), t),
                      LerpColor(from.GetSkyColor(), to.GetSkyColor(), t),
                      LerpColor(from.GetEquatorColor(), to.GetEquatorColor(), t),
                      LerpColor(from.GetGroundColor(), to.GetGroundColor(), t));
  SetFogAlpha(stageController->GetStageFog(), Lerp(1, 0, t));
  SetFogAlpha(stageController->GetNextStageFog(), Lerp(0, 1, t));
  for (auto* l : stageController->GetStageLights()) SetLightIntensity(l, Lerp(from.intensity, 0, t));
  for (auto* l : stageController->GetNextStageLights()) SetLightIntensity(l, Lerp(0, to.intensity, t));
}

// Brings the next stage's fog and lights in at zero strength, so switching them on causes no
// visible jump. Update() then drives the blend until the camera arrives.
void GameController::StartLightingTransition() {
  moveToNextStageFogAnimationTime = 0;
  startChangeStageIllumination = true;
  if (auto* fog = stageController->GetNextStageFog()) {
    fog->SetActive(true);
    SetFogAlpha(fog, 0);
  }
  for (auto* l : stageController->GetNextStageLights()) {
    // The light lists may hold null entries, which are skipped here and in SetLightIntensity().
    if (!l) continue;
    l->SetActive(true);
    SetLightIntensity(l, 0);
  }
}

// Closes a trip between stages: the next stage's lighting becomes the current one, then the
// counters, the interface and the upgrades are set for the new stage. It runs without the lighting
// part when no transition was started.
void GameController::ArrivalSteps() {
  // Marks the arrival before the branches below ask whether this is the special bonus stage.
  if (stageController->IsGoingToSpecialBonusStage()) stageController->SetArriveToSpecialBonusStage();
  if (startChangeStageIllumination) {
    const int index = stageController->CurrentStage();
    const std::string nextTheme = stageController->GetStageTheme(index, false);
    platform::Log::Info("[Torvelle] Next Stage: " + std::to_string(index) + ".  Next Theme: " + nextTheme);
    stageController->SetCurrentStageGlobalLighting(stageController->GetNextStageGlobalLighting());
    const auto& l = stageController->GetStageGlobalLighting();
    // Applies the final colours outright, because the camera can arrive before the two-second
    // blend has reached its end.
    ChangeColorSettings(l.GetFogColor(), l.GetSkyColor(), l.GetEquatorColor(), l.GetGroundColor());
    if (stageController->IsSpecialBonusStage()) {
      themeController->ShowThemeFog("Bonus");
      themeController->ShowThemeLight("Bonus");
    } else if (stageController->IsGoFromSpecialBonusStage()) {
      // On the way back from the special bonus stage the current fog and lights are switched off,
      // and no theme is shown in this branch.
      if (auto* fog = stageController->GetStageFog()) fog->SetActive(false);
      for (auto* light : stageController->GetStageLights())
        if (light) light->SetActive(false);
    } else {
      stageController->SetNextStageFog(stageController->GetNextStageFog());
      themeController->ShowThemeFog(nextTheme);
      stageController->SetNextStageLights(stageController->GetNextStageLights());
      themeController->ShowThemeLight(nextTheme);
    }
  }
  startChangeStageIllumination = false;
  // Left until here because the lighting branch above still has to ask whether the trip came from
  // the special bonus stage.
  if (stageController->IsGoFromSpecialBonusStage()) stageController->SetArriveFromSpecialBonusStage();
  // Losses are counted per stage, so a new stage starts from zero, and the home screen below is
  // shown with that same zero.
  timesDeadInStage = 0;
  flagShowingInNewScene = true;
  if (uiController) uiController->DrawUI(currentCoins, *stageController);
  ShowHomeScreenNow(0);
  ShowCharacterInNewStage(ShowCharacterInNewStageTime);
  CheckIngameNotifications();
  updatesController->CalculateUpdates(StageNumber());
  // Coins still waiting to be counted up belong to the player already, so they are included: 40
  // shown and 60 waiting are tested as 100.
  if (StageNumber() > TutorialShowPowerUpOverStage && uiController &&
      uiController->CanShowTutorial(*stageController, static_cast<float>(currentCoins + remainSumCoins))) {
    // Stored before the tutorial opens, so it is already marked as shown if the player leaves
    // while it is on screen.
    Settings::Save("PowerUpTutorialShowed", true);
    ShowPowerUpTutorial();
  }
}

// Draws the stage, places the character and, during play, schedules the enemies.
// repaintSpecialBonusStage takes precedence over repaintPlayer: it builds the bonus stage first,
// so the stage and radius given to the character are asked for after that. With both false the
// existing character is only given the new stage.
void GameController::DrawLevel(bool repaintPlayer, bool repaintSpecialBonusStage) {
  stageController->DrawStage();
  if (repaintSpecialBonusStage) {
    stageController->CreateSpecialBonusStage();
    stageController->SetIsInSpecialBonusStage();
    characterController->SetCharacterNewStage(stageController->GetCurrentGameStage(),
                                              stageController->GetCurrentGameStageRadius());
  } else if (repaintPlayer) {
    characterController->DrawCharacter(stageController->GetCurrentGameStage(),
                                       stageController->GetCurrentGameStageRadius());
  } else {
    characterController->SetCharacterNewStage(stageController->GetCurrentGameStage(),
                                              stageController->GetCurrentGameStageRadius());
  }
  // A leftover bonus stage is removed on an ordinary drawing, but kept while the bonus trip is
  // still in progress.
  if (!stageController->IsProcessingSpecialBonusStage()) stageController->DestroySpecialBonusStage();
  if (!flagHomeScreen && !stageController->IsSpecialBonusStage()) {
    // Raised right away, not when the wave appears: ProcessStageClear() would otherwise see an
    // arena without enemies during the wait and clear the level.
    flagEnemiesCreating = true;
    DrawEnemiesAfterTime(EnemyStartCreateTime);
  }
  if (uiController) uiController->DrawUI(currentCoins, *stageController);
}

// The wave arrives after the wait, unless play has ended in between (a retry
// from the pause layer takes the player back to the home screen: enemies there
// would push the idle ball off) or a newer drawing of the level has scheduled
// its own wave.
void GameController::DrawEnemiesAfterTime(float wait) {
  const int round = ++enemyWaveRound_;
  After(wait, [this, round] {
    // With drawings at 0 s and 0.2 s the rounds are 1 and 2. The first wait ends at 0.5 s, finds 2
    // and leaves without touching the flag, and the second ends at 0.7 s and draws the wave.
    if (round != enemyWaveRound_) return;
    if (!flagHomeScreen && !characterController->IsCharacterOut())
      characterController->DrawEnemies(stageController->GetCurrentStage().enemy, stageController->GetCurrentWave(),
                                       stageController->GetCurrentGameStage(),
                                       stageController->GetCurrentGameStageRadius());
    // Dropped by the newest round even when it drew no wave, so the flag does not stay up after
    // play has ended.
    flagEnemiesCreating = false;
  });
}

// Decides whether the level is finished, by a different test for each kind of stage: no enemies on
// a normal one, no coins on a bonus one, no special coins on the special one. Nothing is decided
// on the home screen, after a loss, during a respawn or while enemies are still being made, since
// an empty arena proves nothing then.
void GameController::ProcessStageClear() {
  if (flagHomeScreen || flagDestroying || flagEnemiesCreating || flagRespawn) return;
  if (characterController->IsCreatingEnemies()) return;
  const bool bonus = stageController->IsBonusStage();
  const bool special = stageController->IsSpecialBonusStage();
  bool cleared = false;
  if (!bonus && !special) cleared = characterController->IsNoEnemies();
  else if (bonus && !special) cleared = characterController->IsNoCoins();
  else if (special && !bonus) cleared = characterController->IsNoSpecialBonusCoins();
  if (!cleared) return;
  Effects::CancelPause();
  // Raised before NextLevel() so that the level change begins with the frame checks already held
  // off.
  flagUpdatingLevel = true;
  NextLevel();
}

// Handles the character leaving the arena. A stored life is used first, and that path returns
// before the loss is counted or flagDestroying is raised. Otherwise enemy creation stops, the loss
// is recorded, and the camera stop and loss screen follow after their waits.
void GameController::ProcessStageDead() {
  if (flagHomeScreen || !characterController || flagUpdatingLevel || flagDestroying) return;
  if (!characterController->IsCharacterOut()) return;
  Effects::CancelPause();
  if (lifeSaveCount > 0) {
    ProcessUpdateLifeSave();
    return;
  }
  characterController->StopAllEnemyCreation();
  if (uiController) uiController->HidePlayerWings();
  if (VibrationEnabled()) platform::Haptics::Play(platform::HapticType::Failure);
  // Makes one fall count as one loss: the character stays out on later frames, and the check at
  // the top returns while this is up.
  flagDestroying = true;
  timesDeadInStage += 1;
  After(StopCameraTime, [this] {
    // Tested when the wait ends, not when it is scheduled.
    if (cameraController) cameraController->Stop();
  });
  ShowDeadScreenAfterTime(GameDeadShowUITime);
  ProcessDeadEvents();
}

void GameController::ProcessDeadEvents() {
  // The wave index starts at 0 and is reported from 1. One loss can send both events below when
  // the size bonus and the continue were both used.
  EventData data{{"stage", StageNumber()}, {"wave", stageController->CurrentWave() + 1}};
  if (characterController->IsDoubleCharacterSize()) AnalyticsService::CustomEvent("SizeX2 Loss", data);
  if (flagUsedContinue) AnalyticsService::CustomEvent("Continue Loss", data);
}

// Without a settings service vibration counts as off.
bool GameController::VibrationEnabled() const {
  return gameSettingService && gameSettingService->gameSettings.vibrationEnabled;
}

void GameController::SuccessHaptic() {
  if (VibrationEnabled()) platform::Haptics::Play(platform::HapticType::Success);
}

// --- application pause, focus and quit

void GameController::FinalizeAutoData() {
  // Pause is reported by its own name, ahead of the interface's screen name. The ad count is reset
  // after being sent, so each report covers only the ads since the one before.
  const std::string screen = flagPaused ? "Pause Screen" : (uiController ? uiController->GetScreenName() : "");
  AnalyticsService::FinalizeFacebookAutoData(platform::Time::GameTime(), screen, StageNumber(), 0,
                                             showedAdRewardMovie);
  showedAdRewardMovie = 0;
}

void GameController::OnApplicationPause(bool pause) {
  platform::Log::Info(std::string("[Torvelle]: APP PAUSED: ") + TrueFalse(pause));
  // A resume goes through the focus handler, so both events share one path. When a resume brings
  // both, flagAppResumed lets the first do the work and turns the second away.
  if (!pause) {
    OnApplicationFocus(true);
    return;
  }
  // Dropped before the early return, so the next resume is handled even if the pause came during
  // start-up.
  flagAppResumed = false;
  if (!flagInitialized) return;
  {
    // The batch covers the leave time and the coins together, and the braces end it before the
    // analytics calls.
    Settings::Batch batch;
    welcomeReward.SetLastPlayTimeOnLeave();
    SaveCoins();
  }
  const bool music = gameSettingService && gameSettingService->gameSettings.musicEnabled;
  AnalyticsService::Sound(music);
  AnalyticsService::Vibration(VibrationEnabled());
  FinalizeAutoData();
}

// Losing focus records the leave time. Regaining it schedules notifications, checks whether one
// opened the game and may offer a reward window. The login bonus comes first: while one is due the
// welcome reward is not considered, even if the current screen keeps the bonus window from
// opening.
void GameController::OnApplicationFocus(bool focus) {
  platform::Log::Info(std::string("[Torvelle]: APP FOCUSED: ") + TrueFalse(focus));
  if (!focus) {
    flagAppResumed = false;
    welcomeReward.SetLastPlayTimeOnLeave();
    return;
  }
  if (flagAppResumed) return;
  if (flagInitialized) {
    platform::Log::Info("[Torvelle] Notifications: SCHEDULE NOTIFICATIONS");
    ScheduleNotifications(notificationsUtils, flagSendNotifications);
  }
  // Focus can return before the stage controller is set, and stage 0 is passed then.
  ManageAppOpenFromNotification(notificationsUtils, stageController ? stageController->CurrentStage() : 0);
  // Set before the interface check, so a resume without a ready interface still counts as handled
  // and is not repeated.
  flagAppResumed = true;
  if (!uiController || !uiController->Initialized()) return;
  if (loginBonusController && loginBonusController->IsBonusTime()) {
    if (uiController->IsHomeScreen() && !uiController->IsBallSkinScreen() && !uiController->IsThemeSkinScreen() &&
        !uiController->IsRewardScreen())
      uiController->ShowLoginBonusScreen();
  } else if (welcomeReward.IsRewardTime()) {
    if (uiController->IsHomeScreen() && !uiController->IsBallSkinScreen() && !uiController->IsThemeSkinScreen() &&
        !uiController->IsLoginBonusScreen())
      uiController->ShowWelcomeRewardScreen(welcomeReward.GetReward(updatesController->GetUpdateCoinsPercent()),
                                            RewardVideoAvailable());
  } else {
    welcomeReward.SetLastPlayTime(2 * platform::WallClock::NowUnixSeconds());
  }
}

// Saves as the pause handler does, and only after start-up has finished. On phones no analytics
// report is sent from here, as OnApplicationPause() sends one.
void GameController::OnApplicationQuit() {
  platform::Log::Info("[Torvelle]: APP QUIT");
  flagAppResumed = false;
  if (!flagInitialized) return;
  {
    Settings::Batch batch;
    welcomeReward.SetLastPlayTimeOnLeave();
    SaveCoins();
  }
  // The desktop and headless programs are the development host.
  if (platform::Device::Platform() != "Android" && platform::Device::Platform() != "IPhonePlayer")
    FinalizeAutoData();
}

}  // namespace Torvelle
