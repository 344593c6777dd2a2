#include "progression/LoginBonusController.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "data/RequireData.h"
#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/TextFormat.h"
#include "platform/WallClock.h"
#include "platform/automation/GameState.h"

namespace Torvelle {

namespace {
namespace Keys = RorOdoz::SettingsKeys;
using platform::WallClock;

int64_t LoadCount() { return RorOdoz::Settings::Load(Keys::SettingsLastBonusCount); }
int64_t LoadTime() { return RorOdoz::Settings::Load(Keys::SettingsLastBonusTime); }

// The local calendar date of a Unix moment, in the time zone in force then.
platform::CivilDate LocalDateOf(int64_t unixSeconds) {
  return WallClock::DateOfUnixUtc(unixSeconds + WallClock::UtcOffsetSecondsAt(unixSeconds));
}
}  // namespace

void LoginBonusController::RegisterComponent() {
  platform::ComponentRegistry::Register<LoginBonusController>("LoginBonusController");
}

void LoginBonusController::Awake() {
  Load();
  stateToken_ = platform::GameState::Add("loginBonus", [this] {
    return nlohmann::json{{"count", lastBonusCount}, {"lastTime", lastBonusTime}, {"due", IsBonusTime()}};
  });
}

void LoginBonusController::OnDestroy() {
  if (stateToken_ >= 0) platform::GameState::Remove(stateToken_);
  stateToken_ = -1;
}

void LoginBonusController::Load() {
  if (loaded_) return;
  loaded_ = true;
  RequireData("Data/loginBonus", loginBonus);
  lastBonusTime = LoadTime();
  lastBonusCount = LoadCount();
  RorOdoz::Settings::Save(Keys::SettingsLastBonusCount.name, lastBonusCount);
  platform::Log::Info("-[Torvelle]: Login Bonus: Last Bonus Time" +
                      RorOdoz::TextFormat::DateTimeText(lastBonusTime, 0));
  for (LoginBonusItem& item : loginBonus.bonus) item.unlocked = lastBonusCount >= item.unlockDay;
}

std::vector<LoginBonusItem> LoginBonusController::GetAllBalls() const {
  std::vector<LoginBonusItem> out;
  for (const LoginBonusItem& item : loginBonus.bonus) {
    if (item.type == LOGIN_BONUS_BALL) out.push_back(item);
  }
  return out;
}

std::vector<LoginBonusItem> LoginBonusController::GetAllStages() const {
  std::vector<LoginBonusItem> out;
  for (const LoginBonusItem& item : loginBonus.bonus) {
    if (item.type == LOGIN_BONUS_STAGE) out.push_back(item);
  }
  return out;
}

bool LoginBonusController::IsBonusTime() {
  if (flagShowOneTime) return true;
  lastBonusCount = LoadCount();
  if (lastBonusCount > LoginBonusMaxDayCount) return false;
  lastBonusTime = LoadTime();
  // Never taken: due at once.
  if (lastBonusTime == 0) return true;
  // Both dates on the player's local calendar, so a bonus taken early in the
  // morning east of UTC, or late in the evening west of it, counts for the day
  // the player saw; a clock set back before the last bonus gives nothing.
  return WallClock::TodayLocal() > LocalDateOf(lastBonusTime);
}

std::optional<LoginBonusItem> LoginBonusController::BonusOfTheDay() const {
  const int64_t day = LoadCount();
  for (const LoginBonusItem& item : loginBonus.bonus) {
    if (item.unlockDay == day) return item;
  }
  return std::nullopt;
}

std::optional<LoginBonusItem> LoginBonusController::GetBonusAndProcess() {
  const std::optional<LoginBonusItem> item = BonusOfTheDay();
  lastBonusTime = WallClock::NowUnixSeconds();
  RorOdoz::Settings::Save(Keys::SettingsLastBonusTime.name, lastBonusTime);
  lastBonusCount = LoadCount() + 1;
  RorOdoz::Settings::Save(Keys::SettingsLastBonusCount.name, lastBonusCount);
  return item;
}

}  // namespace Torvelle
