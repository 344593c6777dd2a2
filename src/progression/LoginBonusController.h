#pragma once
// The login bonus: on up to five different days the player receives the next
// item of "Data/loginBonus" (a ball skin or a theme). Remembers how many
// bonuses were taken ("SettingsLastBonusCount", the number of the next bonus
// day, 1 to 6) and when the last one was taken ("SettingsLastBonusTime", Unix
// seconds); both are re-read on every check.
//
// A bonus is due when today's local date is later than the local date of the
// last bonus (each moment taken in the time zone in force at it), so a clock
// set backwards grants nothing.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/LoginBonusModel.h"
#include "platform/Component.h"

namespace Torvelle {

class LoginBonusController : public platform::Component {
 public:
  static void RegisterComponent();  // "LoginBonusController"

  static constexpr int LOGIN_BONUS_BALL = 1;
  static constexpr int LOGIN_BONUS_STAGE = 2;
  static constexpr int LoginBonusMaxDayCount = 5;

  void Awake() override;
  void OnDestroy() override;
  // The creation step (Awake runs it; safe to call again).
  void Load();

  std::vector<LoginBonusItem> GetAllBalls() const;
  std::vector<LoginBonusItem> GetAllStages() const;
  int64_t GetBonusCount() const { return lastBonusCount; }
  bool HasBonus() const { return lastBonusCount < LoginBonusMaxDayCount + 1; }
  bool IsBonusTime();
  // The item the next GetBonusAndProcess gives, or nothing.
  std::optional<LoginBonusItem> BonusOfTheDay() const;
  // Records that today's bonus was taken; the item of the day just taken, or
  // nothing when the calendar has none for it.
  std::optional<LoginBonusItem> GetBonusAndProcess();
  void ClearAllDebugFlags() { flagShowOneTime = false; }

  int64_t lastBonusTime = 0;
  int64_t lastBonusCount = 1;
  bool flagShowOneTime = false;
  LoginBonusModel loginBonus;

 private:
  bool loaded_ = false;
  int stateToken_ = -1;
};

}  // namespace Torvelle
