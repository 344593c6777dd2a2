#pragma once
// The welcome (offline) reward: coins for time away beyond 15 minutes, one per
// whole minute on top of 50, at most 1000, scaled by the coin income percent.
// The last play time lives in "SettingsLastPlayTime" (Unix seconds); while the
// game is in front it holds twice the current time (the in-play marker), so no
// reward becomes due during play. A clock set backwards gives nothing.
//
// A run that ends without a pause or quit (a crash, a kill, a power loss)
// leaves the marker stored. The next run then counts the time away from the
// moment the marker was written (half its value), which the game keeps fresh
// while it is in front (WRInPlayMarkerRefresh).
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace Torvelle {

class WelcomeReward {
 public:
  static constexpr int64_t WRMinTimeReward = 900;  // seconds
  static constexpr int WRRewardPerMinute = 1;
  static constexpr int WRRewardMinReward = 50;
  static constexpr int WRRewardMaxReward = 1000;
  // The in-play marker is written anew when it is older than this (seconds).
  static constexpr int64_t WRInPlayMarkerRefresh = 60;

  // A stored last play time beyond one and a half times now can only be an
  // in-play marker: a real last play time lies in the past, and a clock set
  // back leaves it only somewhat ahead of now.
  static bool IsInPlayMarker(int64_t storedTime, int64_t now) { return storedTime > now + now / 2; }

  // Reads (on a first run: stores) the last play time and logs it. An
  // in-play marker left by a run that ended in play stands for the moment it
  // was written (in memory; what is stored changes with the next write).
  void Initialize();
  void SetLastPlayTime();  // now
  // The app goes to the background or quits: the last play time becomes now,
  // unless a reward is due and not taken yet. Then the time away keeps
  // counting from the last play, so what the welcome window shows is not
  // lost by leaving (or by a quick switch away and back) before taking it.
  void SetLastPlayTimeOnLeave();
  void SetLastPlayTime(int64_t newTime);
  int64_t GetLastPlayTime() const { return lastPlayTime; }
  bool IsRewardTime() const;
  // The reward due now at a coin income percent; 0 when none.
  int GetReward(float increaseCoinPercen) const;
  // Takes the reward: restarts the offline clock, writes the in-play marker,
  // reports the event; answers the amount.
  int GetRewardAndProcess(float increaseCoinPercent);
  int GetElapsedHours() const;
  // "Offline Earnings" with "hours" = floor((elapsedTime - 900) / 3600).
  void SendRewardGetEvent(int64_t elapsedTime);
  void ClearAllDebugFlags() { flagShowOneTime = false; }

  int64_t lastPlayTime = 0;
  bool flagShowOneTime = false;
  // Where analytics events go (the analytics service when it is wired);
  // without one the event is only logged.
  std::function<void(const std::string& eventName, const nlohmann::json& parameters)> analyticsEvent;
};

}  // namespace Torvelle
