/*
 * Turns game moments into events for the engine's analytics, Facebook and Tenjin. An event method
 * logs, passes the event to the engine and to Facebook, and in many cases also to Tenjin. Facebook
 * has to be initialized first: UseFacebook starts that on demand, and the event that triggered it
 * is dropped, not queued. Separately, a summary of the player's first days is kept in Settings:
 * FinalizeFacebookAutoData adds a session to one of two blocks, and SendAutoDataToFacebook, run
 * when Facebook finishes initializing, sends a block when it is due and marks it as sent.
 */
#include "analytics/AnalyticsService.h"

#include <algorithm>
#include <cmath>
#include <climits>

#include "analytics/TenjinService.h"
#include "core/ServiceKeys.h"
#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"
#include "platform/WallClock.h"
#include "platform/analytics/AnalyticsBackends.h"

namespace RorOdoz {
namespace {
namespace K = SettingsKeys;
constexpr const char* kTag = "-[RORODOZ] Analytics: ";
constexpr const char* kCheck = "-[RORODOZ] Analytics: Check for AutoData to Facebook.";
// Seconds from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochSeconds = 62'135'596'800;

void Info(const std::string& text) { platform::Log::Info(kTag + text); }
std::string Bool(bool b) { return TextFormat::BoolText(b); }
platform::EngineAnalytics& Engine() { return platform::AnalyticsBackends::Engine(); }
platform::FacebookAppEvents& Facebook() { return platform::AnalyticsBackends::Facebook(); }
std::string TenjinKey() { return ServiceKeys::Get("TENJIN_API"); }

// a - b in whole days toward zero; a corrupt stored time cannot overflow.
int DaysBetween(int64_t laterTicks, int64_t earlierTicks) {
  int64_t diff = 0;
  // A subtraction can only overflow upwards when the subtracted value is negative, and only
  // downwards otherwise, so the sign of earlierTicks picks the limit to use.
  if (__builtin_sub_overflow(laterTicks, earlierTicks, &diff)) diff = earlierTicks < 0 ? INT64_MAX : INT64_MIN;
  return static_cast<int>(std::clamp<int64_t>(diff / AnalyticsService::TicksPerDay, INT_MIN, INT_MAX));
}

// Only reads the stored time. When there is none, the present moment stands in for it and both day
// counts in this class come out as 0.
int64_t FirstPlayTicks() { return Settings::LoadLong(K::FacebookAnalyticsFirstPlayTime.name, AnalyticsService::NowTicks()); }

// Whole minutes of a session; a time that is no number or negative counts 0.
int Minutes(float seconds) {
  // The negated comparison also catches NaN, for which every ordered comparison is false.
  if (!(seconds > 0)) return 0;
  double m = std::floor(static_cast<double>(seconds) / 60.0);
  // Limited while still a double, because converting a value outside the range of int is
  // undefined. 125 seconds give 2; infinity gives INT_MAX.
  return static_cast<int>(std::min(m, static_cast<double>(INT_MAX)));
}

// Adds two counters and stops at the limits of int, so a huge stored total cannot wrap to a
// negative one. On overflow the sign of b tells the direction.
int AddClamped(int a, int b) {
  int out = 0;
  if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT_MAX : INT_MIN;
  return out;
}

}  // namespace

int64_t AnalyticsService::NowTicks() {
  // Shifts UTC to local time, so that days counted from these ticks change at the player's local
  // midnight.
  int64_t localMillis = platform::WallClock::NowUnixMillis() + int64_t{platform::WallClock::UtcOffsetSeconds()} * 1000;
  // Ticks are 100 ns long, 10'000 to a millisecond, counted from the start of year 1. Unix time 0
  // at offset 0 becomes 621'355'968'000'000'000.
  return (localMillis + kEpochSeconds * 1000) * 10'000;
}

// --- Facebook readiness

bool AnalyticsService::UseFacebook() {
  if (Facebook().IsInitialized()) return true;
  Info("Facebook Don't initialized. Initializing Facebook Analytics NOW");
  Facebook().Init([] {
    Facebook().ActivateApp();
    SendAutoDataToFacebook(false);
  });
  return false;
}

// The same check as UseFacebook, but its callback leaves the first-days summary unsent.
bool AnalyticsService::UseFacebookWithOutSendData() {
  if (Facebook().IsInitialized()) return true;
  Info("Facebook Don't initialized. Initializing Facebook Analytics NOW");
  Facebook().Init([] { Facebook().ActivateApp(); });
  return false;
}

void AnalyticsService::Initialize() {
  // Activates directly only when Facebook was already initialized; otherwise the callback passed
  // to Init does it, so one call does not activate twice.
  if (UseFacebook()) Facebook().ActivateApp();
}

void AnalyticsService::InitializeWithOutSendData() {
  if (UseFacebookWithOutSendData()) Facebook().ActivateApp();
}

void AnalyticsService::SendToFacebook(const std::string& eventName, const std::string& parameterName,
                                      const std::string& parameterValue, const std::string& parameterName2,
                                      const std::string& parameterValue2) {
  if (!UseFacebook()) {
    Info("Dont send Facebook Event: " + eventName + ". Facebook Starting...");
    return;
  }
  EventData parameters;
  // An empty name means the parameter is absent; its value is then ignored. A name with an empty
  // value is still sent.
  if (!parameterName.empty()) parameters.Set(parameterName, parameterValue);
  if (!parameterName2.empty()) parameters.Set(parameterName2, parameterValue2);
  Info("Send to Facebook the Event: " + eventName);
  Facebook().LogAppEvent(eventName, std::nullopt, parameters);
}

// Variant for a ready-made parameter set. As in the other overload, the event is lost if Facebook
// is still starting.
void AnalyticsService::SendToFacebook(const std::string& eventName, const EventData& parameters) {
  if (!UseFacebook()) return;
  Info("Send to Facebook the Event: " + eventName + ". Parameters: " + parameters.JsonText());
  Facebook().LogAppEvent(eventName, std::nullopt, parameters);
  Info("Send to Facebook the Event: FINISH");
}

// --- events

void AnalyticsService::AppStart() {
  Info("App Start");
  Engine().CustomEvent("app_start", {});
  SendToFacebook("app_start");
  SendToTenjin("app_start");
}

void AnalyticsService::AppFinish() {
  Info("App Finish");
  Engine().CustomEvent("app_finish", {});
  SendToFacebook("app_finish");
  SendToFacebook("app_finish", EventData{});
  SendToTenjin("app_finish");
}

void AnalyticsService::GameStart() {
  Info("Game Start");
  Engine().StandardEvent("game_start", {});
  SendToFacebook("game_start");
  SendToTenjin("game_start");
}

void AnalyticsService::GameOver() {
  Info("Game Over");
  Engine().StandardEvent("game_over", {});
  SendToFacebook("Game Over");
  SendToTenjin("Game Over");
}

void AnalyticsService::GameOver(const EventData& eventData) {
  Info("Game Over");
  // The level_name entry is added to a copy meant for the engine's standard event; Facebook
  // receives the caller's data as it came.
  EventData standard{{"level_name", "Game Over"}};
  for (const auto& [key, value] : eventData) standard.Set(key, value);
  Engine().StandardEvent("game_over", standard);
  SendToFacebook("Game Over", eventData);
}

void AnalyticsService::CustomEvent(const std::string& customEventName, const EventData& eventData) {
  Info("Send CustomEvent: " + customEventName + ". Value: " + eventData.JsonText());
  Engine().CustomEvent(customEventName, eventData);
  SendToFacebook(customEventName, eventData);
}

void AnalyticsService::ScreenShow(const std::string& screenName) {
  Info("Screen Visit");
  Engine().StandardEvent("screen_visit", {{"screen_name", screenName}});
  SendToFacebook("screen_show", "screen_name", screenName);
}

void AnalyticsService::Sound(bool enabled) {
  Info("Sound enabled: " + Bool(enabled));
  // The same switch goes out in three forms: a boolean for the engine, text for Facebook and 1 or
  // 0 for Tenjin.
  Engine().CustomEvent("Sound On", {{"on", enabled}});
  SendToFacebook("Sound On", "on", Bool(enabled));
  SendToTenjin("Sound On", enabled ? 1 : 0);
}

void AnalyticsService::Vibration(bool enabled) {
  Info("Vibration enabled: " + Bool(enabled));
  Engine().CustomEvent("Vibration On", {{"on", enabled}});
  SendToFacebook("Vibration On", "on", Bool(enabled));
  SendToTenjin("Vibration On", enabled ? 1 : 0);
}

void AnalyticsService::AdOffer(bool rewarded) { AdEvent("AD Offer. Rewarded: ", "ad_offer", "ad_offer", rewarded); }

void AnalyticsService::AdStartShow(bool rewarded) { AdEvent("AD Start Show. Rewarded: ", "ad_start", "ad_show", rewarded); }

void AnalyticsService::AdFinishShow(bool rewarded) { AdEvent("AD Finish Show. Rewarded: ", "ad_complete", "ad_finish", rewarded); }

void AnalyticsService::AdSkiped(bool rewarded) { AdEvent("AD Skiped. Rewarded: ", "ad_skip", "ad_skiped", rewarded); }

void AnalyticsService::AdCompleteAdAction(bool rewarded) { AdEvent("AD action complete. Rewarded: ", "post_ad_action", "ad_completed_action", rewarded); }

// Shared body of the ad events. The engine gets standardName, while Facebook and Tenjin get name,
// and the two can differ: AdStartShow sends "ad_start" to the first and "ad_show" to the others.
// The rewarded flag reaches the engine and Facebook but is not part of the Tenjin event.
void AnalyticsService::AdEvent(const char* logText, const char* standardName, const char* name, bool rewarded) {
  Info(std::string(logText) + Bool(rewarded));
  Engine().StandardEvent(standardName, {{"rewarded", rewarded}});
  SendToFacebook(name, "ad_is_rewarded", Bool(rewarded));
  SendToTenjin(name);
}

void AnalyticsService::StageComplete(int stage) {
  Info("Stage Complete. Stage: " + std::to_string(stage));
  // The engine receives the same event name as from LevelComplete, told apart by its parameter:
  // level_index here, level_name there. Facebook and Tenjin get a name of their own, "Stage
  // Clear".
  Engine().StandardEvent("level_complete", {{"level_index", stage}});
  SendToFacebook("Stage Clear", "stage", std::to_string(stage));
  SendToTenjin("Stage Clear");
}

namespace {
// Covers the log line and the engine event of the level methods; each of them still sends to
// Facebook and Tenjin itself.
void LevelEvent(const char* logName, const char* name, const std::string& levelName) {
  platform::Log::Info(std::string(kTag) + logName + ". Level Name: " + levelName);
  Engine().StandardEvent(name, {{"level_name", levelName}});
}
}  // namespace

void AnalyticsService::LevelStart(const std::string& levelName) {
  LevelEvent("Level Start", "level_start", levelName);
  SendToFacebook("level_start", "level_name", levelName);
  SendToTenjin("level_start");
}
void AnalyticsService::LevelComplete(const std::string& levelName) {
  LevelEvent("Level Complete", "level_complete", levelName);
  SendToFacebook("level_complete", "level_name", levelName);
  SendToTenjin("level_complete");
}
void AnalyticsService::LevelFail(const std::string& levelName) {
  LevelEvent("Level Fail", "level_fail", levelName);
  SendToFacebook("level_fail", "level_name", levelName);
  SendToTenjin("level_fail");
}
void AnalyticsService::LevelQuit(const std::string& levelName) {
  LevelEvent("Level Quit", "level_quit", levelName);
  SendToFacebook("level_quit", "level_name", levelName);
  SendToTenjin("level_quit");
}
void AnalyticsService::LevelSkip(const std::string& levelName) {
  LevelEvent("Level Skip", "level_skip", levelName);
  SendToFacebook("level_skip", "level_name", levelName);
  SendToTenjin("level_skip");
}
void AnalyticsService::LevelUp(const std::string& levelName) {
  LevelEvent("Level Up", "level_up", levelName);
  SendToFacebook("level_up", "level_name", levelName);
  SendToTenjin("level_up");
}

void AnalyticsService::SendToTenjin(const std::string& customEventName) {
  platform::Log::Info("-[CORE] Analytics - TENJIN: Send CustomEvent: " + customEventName);
  // The key is looked up for each event and is left out of the log line above.
  TenjinService::SendEvent(TenjinKey(), customEventName);
}

void AnalyticsService::SendToTenjin(const std::string& customEventName, int value) {
  platform::Log::Info("-[CORE] Analytics - TENJIN: Send CustomEvent: " + customEventName + ". Value: " +
                      std::to_string(value));
  TenjinService::SendEvent(TenjinKey(), customEventName, value);
}

// --- the first days

int AnalyticsService::GetPlayedDays() {
  int64_t first = FirstPlayTicks();
  int64_t midnight = 0;
  // The double remainder stays in 0 to TicksPerDay - 1 even for a negative stored time, so
  // subtracting it rounds down to a midnight. If a corrupt value makes that overflow, the time is
  // used unrounded.
  if (__builtin_sub_overflow(first, (first % TicksPerDay + TicksPerDay) % TicksPerDay, &midnight)) midnight = first;
  return DaysBetween(NowTicks(), midnight);
}

// Groups a count into the label sent to Facebook, with both ends included: 5 gives "1-5" and 6
// gives "6-10". Changing a label splits the reported data into old and new groups.
std::string AnalyticsService::ConvertInterstitialsCount(int count) {
  if (count <= 0) return "0";
  if (count <= 5) return "1-5";
  if (count <= 10) return "6-10";
  if (count <= 15) return "11-15";
  return "16+";
}

std::string AnalyticsService::ConvertRewardCount(int count) {
  if (count <= 0) return "0";
  if (count <= 3) return "1-3";
  if (count <= 6) return "4-6";
  if (count <= 9) return "7-9";
  return "10+";
}

std::string AnalyticsService::ConvertStage(int stage) {
  if (stage >= 0 && stage <= 5) return "0-5";
  if (stage >= 6 && stage <= 10) return "6-10";
  if (stage >= 11 && stage <= 15) return "11-15";
  if (stage >= 16 && stage <= 20) return "16-20";
  return "21+";
}

// Adds one session to the stored summary. The session time and both ad counts are added to what is
// saved, so they must cover only what has not been passed in before; a repeated call with the same
// numbers counts them twice.
void AnalyticsService::FinalizeFacebookAutoData(float currentSessionTime, const std::string& lastScreen, int stage,
                                                int showedAdInterstitials, int showedAdRewardMovie) {
  Info("Save the AutoData for Facebook.");
  // Measured from the exact first play in full 24-hour steps, unlike GetPlayedDays. At 09:00 after
  // a first play at 22:00 this is still 0.
  int days = DaysBetween(NowTicks(), FirstPlayTicks());
  bool firstSent = Settings::LoadBool(K::FacebookAnalyticsFirstDataSent.name, K::FacebookAnalyticsFirstDataSent.defaultValue);
  bool secondSent =
      Settings::LoadBool(K::FacebookAnalyticsSecondDataSent.name, K::FacebookAnalyticsSecondDataSent.defaultValue);
  bool firstDay;
  // The first block collects during the first 24 hours until it is sent, the second from 48 hours
  // on until it is sent. Sessions in between, with days equal to 1, are not recorded. A clock set
  // back gives zero or a negative count and falls under the first case.
  if (!firstSent && days <= 0) {
    firstDay = true;
  } else if (days >= 2 && !secondSent) {
    firstDay = false;
  } else {
    return;
  }
  const auto& session = firstDay ? K::FacebookAnalyticsFirstDataSessionLength : K::FacebookAnalyticsSecondDataSessionLength;
  const auto& screen = firstDay ? K::FacebookAnalyticsFirstDataLastScreen : K::FacebookAnalyticsSecondDataLastScreen;
  const auto& stageKey = firstDay ? K::FacebookAnalyticsFirstDataStageString : K::FacebookAnalyticsSecondDataStageString;
  const auto& inter = firstDay ? K::FacebookAnalyticsFirstDataAdInterstitials : K::FacebookAnalyticsSecondDataAdInterstitials;
  const auto& reward = firstDay ? K::FacebookAnalyticsFirstDataAdRewardMovie : K::FacebookAnalyticsSecondDataAdRewardMovie;

  // Whole minutes are added per session, so the remainder of each is lost: with 3 stored, a
  // session of 125 seconds makes 5.
  int minutes = AddClamped(Minutes(currentSessionTime), Settings::LoadInt(session.name, session.defaultValue));
  Settings::Save(session.name, minutes);
  // Screen and stage are overwritten, not collected, so the block describes the latest recorded
  // session.
  Settings::Save(screen.name, lastScreen);
  Settings::Save(stageKey.name, ConvertStage(stage));
  // Ad counts are stored as plain numbers, as a label such as "1-5" could not be added to; they
  // are grouped only when sent. The stage needs no adding and is stored already grouped.
  int interTotal = AddClamped(Settings::LoadInt(inter.name, inter.defaultValue), showedAdInterstitials);
  int rewardTotal = AddClamped(Settings::LoadInt(reward.name, reward.defaultValue), showedAdRewardMovie);
  Settings::Save(inter.name, interTotal);
  Settings::Save(reward.name, rewardTotal);
  Info(std::string("Save the AutoData for Facebook:  ") + (firstDay ? "First Day" : "Second Day") +
       ". Session : " + std::to_string(minutes) + ". Last Screen: " + lastScreen + ". Stage: " + std::to_string(stage) +
       ". ADInter: " + std::to_string(interTotal) + ". ADReward: " + std::to_string(rewardTotal));
}

void AnalyticsService::SendAutoDataToFacebook(bool force) {
  // Has to come before the flags are touched: SendToFacebook drops events while Facebook is not
  // ready, and the block would be marked as sent without having gone out.
  if (!Facebook().IsInitialized()) {
    Info("Facebook Autodata: Facebook don't initialized.");
    return;
  }
  platform::Log::Info(kCheck);
  int days = GetPlayedDays();
  bool firstSent = Settings::LoadBool(K::FacebookAnalyticsFirstDataSent.name, K::FacebookAnalyticsFirstDataSent.defaultValue);
  bool secondSent =
      Settings::LoadBool(K::FacebookAnalyticsSecondDataSent.name, K::FacebookAnalyticsSecondDataSent.defaultValue);
  platform::Log::Info(std::string(kCheck) + " Sent First Day Date?: " + Bool(firstSent));
  platform::Log::Info(std::string(kCheck) + " Sent Second Day Date?: " + Bool(secondSent));
  // Replaces the real count, so a forced call can reach only the first block.
  if (force) days = 1;
  platform::Log::Info(std::string(kCheck) + " Days from first play: " + std::to_string(days));
  // At most one block goes out per call. With 3 days played and neither sent, this call sends the
  // first and a later one the second. The flag is saved before the events, so an interruption in
  // between loses the block rather than sending it twice.
  if (days >= 1 && !firstSent) {
    Settings::Save(K::FacebookAnalyticsFirstDataSent.name, true);
    SendFirstDaysEvents(true);
  } else if (days >= 2 && !secondSent) {
    Settings::Save(K::FacebookAnalyticsSecondDataSent.name, true);
    SendFirstDaysEvents(false);
  }
}

// Reads one block from the same settings keys that FinalizeFacebookAutoData writes, so the two key
// selections must stay in step. Values never saved are sent as their defaults.
void AnalyticsService::SendFirstDaysEvents(bool firstDay) {
  const auto& session = firstDay ? K::FacebookAnalyticsFirstDataSessionLength : K::FacebookAnalyticsSecondDataSessionLength;
  const auto& screen = firstDay ? K::FacebookAnalyticsFirstDataLastScreen : K::FacebookAnalyticsSecondDataLastScreen;
  const auto& stageKey = firstDay ? K::FacebookAnalyticsFirstDataStageString : K::FacebookAnalyticsSecondDataStageString;
  const auto& inter = firstDay ? K::FacebookAnalyticsFirstDataAdInterstitials : K::FacebookAnalyticsSecondDataAdInterstitials;
  const auto& reward = firstDay ? K::FacebookAnalyticsFirstDataAdRewardMovie : K::FacebookAnalyticsSecondDataAdRewardMovie;
  int minutes = Settings::LoadInt(session.name, session.defaultValue);
  std::string lastScreen = Settings::LoadString(screen.name, screen.defaultValue);
  std::string stage = Settings::LoadString(stageKey.name, stageKey.defaultValue);
  int interstitials = Settings::LoadInt(inter.name, inter.defaultValue);
  int rewardMovies = Settings::LoadInt(reward.name, reward.defaultValue);

  const std::string check(kCheck);
  platform::Log::Info(check + (firstDay ? " Sending First Day Data" : " Sending Second Day Data"));
  platform::Log::Info(check + " Session Length: " + std::to_string(minutes));
  platform::Log::Info(check + " Last Screen: " + lastScreen);
  platform::Log::Info(check + " Stage: " + stage);
  platform::Log::Info(check + " Interstitial Count: " + std::to_string(interstitials));
  platform::Log::Info(check + " Reward Movie Count: " + std::to_string(rewardMovies));

  // The prefix separates the blocks in the event names, as in "Day 1 Session" and "Day 2 Session".
  // "Day 2" labels data gathered from 48 hours after the first play.
  const std::string day = firstDay ? "Day 1 " : "Day 2 ";
  SendToFacebook(day + "Session", EventData{{"session", minutes}});
  SendToFacebook(day + "Play Place", EventData{{"place", lastScreen}});
  SendToFacebook(day + "Play Stage", EventData{{"stage", stage}});
  // Stored totals are grouped here: 7 interstitials go out as "6-10", 7 reward videos as "7-9".
  SendToFacebook(day + "Interstitials", EventData{{"ads", ConvertInterstitialsCount(interstitials)}});
  SendToFacebook(day + "Movie Ads", EventData{{"ads", ConvertRewardCount(rewardMovies)}});
}

}  // namespace RorOdoz
