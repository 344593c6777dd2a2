#pragma once
// The game's one analytics facade: game code names an event once and the
// facade fans it out to the engine's analytics, Facebook app events and the
// Tenjin attribution service (platform::AnalyticsBackends). Facebook receives
// an event only once its SDK is initialised: the first event sent before that
// starts the initialisation and is lost for Facebook (only). Besides single
// events, the facade keeps a summary of the player's first two days in the
// settings store (play minutes, last screen, stage bucket, ad counts) and
// sends it to Facebook once for each day. Fire-and-forget: nothing is
// reported back and nothing throws. Main thread only.
#include <cstdint>
#include <string>

#include "platform/ServiceCalls.h"

namespace RorOdoz {

using EventData = platform::Params;

class AnalyticsService {
 public:
  static constexpr int AnalyticsDivideScreenInParts = 20;
  // Date-time ticks: 100-nanosecond units since 0001-01-01 00:00.
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

  static void Initialize();
  static void InitializeWithOutSendData();

  static void AppStart();
  static void AppFinish();
  static void GameStart();
  static void GameOver();
  static void GameOver(const EventData& eventData);
  static void CustomEvent(const std::string& customEventName, const EventData& eventData);
  static void ScreenShow(const std::string& screenName);
  static void Sound(bool enabled);
  static void Vibration(bool enabled);
  static void AdOffer(bool rewarded);
  static void AdStartShow(bool rewarded);
  static void AdFinishShow(bool rewarded);
  static void AdSkiped(bool rewarded);
  static void AdCompleteAdAction(bool rewarded);
  static void StageComplete(int stage);
  static void LevelStart(const std::string& levelName);
  static void LevelComplete(const std::string& levelName);
  static void LevelFail(const std::string& levelName);
  static void LevelQuit(const std::string& levelName);
  static void LevelSkip(const std::string& levelName);
  static void LevelUp(const std::string& levelName);
  static void SendToTenjin(const std::string& customEventName);
  static void SendToTenjin(const std::string& customEventName, int value);

  // Whole calendar days since the first play: 0 on its day, 1 on the next.
  static int GetPlayedDays();
  static void SendAutoDataToFacebook(bool force);
  static void FinalizeFacebookAutoData(float currentSessionTime, const std::string& lastScreen, int stage,
                                       int showedAdInterstitials, int showedAdRewardMovie);

  // Buckets of the first-days summary.
  static std::string ConvertInterstitialsCount(int count);
  static std::string ConvertRewardCount(int count);
  static std::string ConvertStage(int stage);

  // The local date and time now, in ticks.
  static int64_t NowTicks();

 private:
  static bool UseFacebook();
  static bool UseFacebookWithOutSendData();
  static void SendToFacebook(const std::string& eventName, const std::string& parameterName = "",
                             const std::string& parameterValue = "", const std::string& parameterName2 = "",
                             const std::string& parameterValue2 = "");
  static void SendToFacebook(const std::string& eventName, const EventData& parameters);
  static void SendFirstDaysEvents(bool firstDay);
  static void AdEvent(const char* logText, const char* standardName, const char* name, bool rewarded);
};

}  // namespace RorOdoz
