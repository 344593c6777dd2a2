#include "progression/WelcomeReward.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"
#include "platform/WallClock.h"

namespace Torvelle {

namespace {
const char* const kKey = RorOdoz::SettingsKeys::SettingsLastPlayTime.name;
int64_t Now() { return platform::WallClock::NowUnixSeconds(); }
int64_t FloorDiv(int64_t a, int64_t b) { return platform::WallClock::FloorDiv(a, b); }
}  // namespace

void WelcomeReward::Initialize() {
  const int64_t now = Now();
  lastPlayTime = RorOdoz::Settings::LoadLong(kKey, now);
  if (IsInPlayMarker(lastPlayTime, now)) {
    // The last run ended in play: no pause or quit stored when it left. It
    // was last known in front when the marker was written. The marker stays
    // stored until the reward is taken or the marker is renewed, so a crash
    // before then finds it again and nothing is paid twice.
    lastPlayTime /= 2;
    platform::Log::Warning("-[Torvelle]: Welcome Reward: the last run ended in play; time away counts from" +
                           RorOdoz::TextFormat::DateTimeText(lastPlayTime, 0));
  }
  platform::Log::Info("-[Torvelle]: Welcome Reward: Last Play Time" +
                      RorOdoz::TextFormat::DateTimeText(lastPlayTime, 0));
}

void WelcomeReward::SetLastPlayTime() { SetLastPlayTime(Now()); }

void WelcomeReward::SetLastPlayTimeOnLeave() {
  if (Now() - lastPlayTime > WRMinTimeReward) return;  // a reward waits: it keeps growing
  SetLastPlayTime();
}

void WelcomeReward::SetLastPlayTime(int64_t newTime) {
  lastPlayTime = newTime;
  RorOdoz::Settings::Save(kKey, lastPlayTime);
}

bool WelcomeReward::IsRewardTime() const { return flagShowOneTime || Now() - lastPlayTime > WRMinTimeReward; }

int WelcomeReward::GetReward(float percent) const {
  const int64_t e = Now() - lastPlayTime;
  // Also covers a clock set back before the last play time.
  if (e <= WRMinTimeReward) return 0;
  const int64_t minutes = (e - WRMinTimeReward) / 60;
  const int64_t b =
      std::clamp<int64_t>(minutes * WRRewardPerMinute + WRRewardMinReward, WRRewardMinReward, WRRewardMaxReward);
  const float reward = std::trunc(static_cast<float>(b) * percent / 100.0f);
  if (!(reward > 0)) return 0;
  if (!(reward < 2147483520.0f)) return 2147483520;
  return static_cast<int>(reward);
}

int WelcomeReward::GetRewardAndProcess(float percent) {
  const int r = GetReward(percent);
  const int64_t now = Now();
  const int64_t e = now - lastPlayTime;
  if (r > 0) SetLastPlayTime();
  SetLastPlayTime(2 * now);
  SendRewardGetEvent(e);
  return r;
}

int WelcomeReward::GetElapsedHours() const {
  const int64_t hours = (Now() - lastPlayTime) / 3600;
  return static_cast<int>(std::clamp<int64_t>(hours, INT32_MIN, INT32_MAX));
}

void WelcomeReward::SendRewardGetEvent(int64_t elapsedTime) {
  const int64_t hours = FloorDiv(elapsedTime - WRMinTimeReward, 3600);
  const int h = static_cast<int>(std::clamp<int64_t>(hours, INT32_MIN, INT32_MAX));
  const nlohmann::json parameters{{"hours", h}};
  platform::Log::Info("[Torvelle] Offline Earnings: hours " + std::to_string(h));
  if (analyticsEvent) analyticsEvent("Offline Earnings", parameters);
}

}  // namespace Torvelle
