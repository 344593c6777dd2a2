// The login bonus calendar: due days by local dates in time zones behind and
// ahead of UTC, the count from 1 to 6, and a clock set backwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/WallClock.h"
#include "progression/LoginBonusController.h"

using namespace Torvelle;
using RorOdoz::Settings;
namespace fs = std::filesystem;
using platform::LogLevel;
using platform::WallClock;

namespace {

// Unix seconds of a local wall-clock moment at a fixed offset (hours).
int64_t Local(int y, int mo, int d, int h, int mi, int offsetHours) {
  // Subtracting the offset turns local time into UTC: 08:00 on 5 March at +9 becomes 23:00 UTC on
  // 4 March.
  return WallClock::DaysFromCivil({y, mo, d}) * 86400 + h * 3600 + mi * 60 - offsetHours * 3600;
}
// The clock takes milliseconds, while these tests and the stored bonus time count in seconds.
void SetNow(int64_t unixSeconds) { WallClock::Set(unixSeconds * 1000); }

class LoginBonus : public ProgressionTest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Creates controllers_, which Make() dereferences, so it has to run before any test body.
    WithScene();
  }
  LoginBonusController* Make() { return controllers_->AddComponent<LoginBonusController>(); }
};

TEST_F(LoginBonus, FirstStartIsDueAndTakingItAdvancesTheCount) {
  platform::LogCapture log;
  LoginBonusController* b = Make();
  // With an empty store the last bonus time is 0, which prints as the Unix epoch. The capture has
  // to exist before Make() to see this line.
  EXPECT_TRUE(log.Has(LogLevel::Info, "-[Torvelle]: Login Bonus: Last Bonus Time1/1/1970 12:00:00 AM +00:00"));
  EXPECT_EQ(b->GetBonusCount(), 1);
  // The default passed here is 0, so reading 1 proves the starting count was really written to the
  // store.
  EXPECT_EQ(Settings::LoadLong("SettingsLastBonusCount", 0), 1);
  EXPECT_TRUE(b->HasBonus());
  EXPECT_TRUE(b->IsBonusTime());
  const std::optional<LoginBonusItem> item = b->GetBonusAndProcess();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->unlockDay, 1);
  EXPECT_EQ(item->prefab, "Player/BallPlayerGold01");
  EXPECT_EQ(b->GetBonusCount(), 2);
  EXPECT_EQ(Settings::LoadLong("SettingsLastBonusCount", 0), 2);
  EXPECT_EQ(Settings::LoadLong("SettingsLastBonusTime", 0), ProgressionTest::kNoonUtc);
  EXPECT_FALSE(b->IsBonusTime());  // same day
  EXPECT_EQ(b->GetAllBalls().size(), 4u);
  ASSERT_EQ(b->GetAllStages().size(), 1u);
  EXPECT_EQ(b->GetAllStages()[0].id, "Candy01");
}

TEST_F(LoginBonus, ItemsUpToTheCountAreUnlockedAtCreation) {
  // Saved before Make(), because the unlocked flags are set from the stored count at creation: 3
  // opens days 1 to 3 of five.
  Settings::Save("SettingsLastBonusCount", int64_t{3});
  LoginBonusController* b = Make();
  std::vector<bool> unlocked;
  for (const LoginBonusItem& i : b->loginBonus.bonus) unlocked.push_back(i.unlocked);
  EXPECT_EQ(unlocked, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(LoginBonus, FiveDaysThenNeverAgain) {
  LoginBonusController* b = Make();
  std::vector<int> days;
  for (int day = 0; day < 7; ++day) {
    SetNow(ProgressionTest::kNoonUtc + day * 86400);
    // Day 0 takes item 1 and day 4 takes item 5, leaving the count at 6, so the last two rounds
    // stop here.
    if (!b->IsBonusTime()) continue;
    auto item = b->GetBonusAndProcess();
    days.push_back(item ? item->unlockDay : -1);
  }
  EXPECT_EQ(days, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(b->GetBonusCount(), 6);
  EXPECT_FALSE(b->HasBonus());
  SetNow(ProgressionTest::kNoonUtc + 400 * 86400);
  EXPECT_FALSE(b->IsBonusTime());
  b->flagShowOneTime = true;  // the debug tool forces it
  EXPECT_TRUE(b->IsBonusTime());
  b->ClearAllDebugFlags();
  EXPECT_FALSE(b->IsBonusTime());
}

TEST_F(LoginBonus, DueDaysFollowTheLocalCalendar) {
  struct Case {
    const char* what;
    int offsetHours;
    int64_t taken, now;
    bool due;
  };
  // Only the local date matters, not the time elapsed: 23:59 to 00:00 is due after one minute,
  // while 00:05 to 23:59 on one day is not.
  const std::vector<Case> cases = {
      {"UTC, same day", 0, Local(2024, 3, 5, 0, 5, 0), Local(2024, 3, 5, 23, 59, 0), false},
      {"UTC, next day", 0, Local(2024, 3, 5, 23, 59, 0), Local(2024, 3, 6, 0, 0, 0), true},
      // East of UTC: taken in the local morning, still the previous UTC day.
      {"UTC+9, same local day", 9, Local(2024, 3, 5, 8, 0, 9), Local(2024, 3, 5, 20, 0, 9), false},
      {"UTC+9, next local day", 9, Local(2024, 3, 5, 8, 0, 9), Local(2024, 3, 6, 0, 30, 9), true},
      // West of UTC: taken in the local evening, already the next UTC day.
      {"UTC-5, same local day", -5, Local(2024, 3, 5, 20, 0, -5), Local(2024, 3, 5, 23, 59, -5), false},
      {"UTC-5, next local day", -5, Local(2024, 3, 5, 20, 0, -5), Local(2024, 3, 6, 9, 0, -5), true},
      {"UTC+14, year change", 14, Local(2024, 12, 31, 1, 0, 14), Local(2025, 1, 1, 0, 1, 14), true},
      {"UTC-12, same local day", -12, Local(2024, 3, 5, 0, 1, -12), Local(2024, 3, 5, 23, 0, -12), false},
  };
  for (const Case& c : cases) {
    // A count of 2 lies within the range that still grants, so the dates alone decide the result.
    // Each round rewrites both values before the controller is built.
    Settings::Save("SettingsLastBonusCount", int64_t{2});
    Settings::Save("SettingsLastBonusTime", c.taken);
    WallClock::SetUtcOffset(c.offsetHours * 3600);
    SetNow(c.now);
    LoginBonusController b;
    EXPECT_EQ(b.IsBonusTime(), c.due) << c.what;
  }
}

TEST_F(LoginBonus, AClockSetBackwardsGrantsNothing) {
  WallClock::SetUtcOffset(9 * 3600);
  LoginBonusController* b = Make();
  SetNow(Local(2024, 3, 5, 12, 0, 9));
  ASSERT_TRUE(b->IsBonusTime());
  b->GetBonusAndProcess();
  // One hour back is still 5 March, but the other steps land on earlier dates, down to January
  // 2023. A date that merely differs is therefore not enough; it must be later than the stored
  // one.
  for (int64_t back : {int64_t{3600}, int64_t{86400}, int64_t{30} * 86400, int64_t{400} * 86400}) {
    SetNow(Local(2024, 3, 5, 12, 0, 9) - back);
    EXPECT_FALSE(b->IsBonusTime()) << back;
  }
  // The bonus taken at noon still blocks the last minute of that local day, and midnight frees it.
  SetNow(Local(2024, 3, 5, 23, 59, 9));
  EXPECT_FALSE(b->IsBonusTime());
  SetNow(Local(2024, 3, 6, 0, 0, 9));
  EXPECT_TRUE(b->IsBonusTime());
}

TEST_F(LoginBonus, TheStoreIsReReadOnEveryCheck) {
  LoginBonusController* b = Make();
  b->GetBonusAndProcess();
  EXPECT_FALSE(b->IsBonusTime());
  // The controller stays alive while its stored count of 2 and bonus time vanish, so a value
  // cached in memory would fail both checks below.
  Settings::DeleteAll();  // the debug clear of the whole store
  EXPECT_TRUE(b->IsBonusTime());
  EXPECT_EQ(b->GetBonusCount(), 1);
}

TEST_F(LoginBonus, ADayWithoutAnItemStillCounts) {
  const fs::path data = dir_ / "resources" / "Data";
  fs::create_directories(data);
  // Goes into the resource folder that WithScene() set as the override, and before Make(), so the
  // controller loads this one-item table. The temporary stream closes the file at the end of the
  // statement.
  std::ofstream(data / "loginBonus.json")
      << R"({"bonus": [{"type": 1, "prefab": "Player/BallPlayerGold01", "unlockDay": 1}]})";
  // The table has an item for day 1 only, so day 2 returns nothing, yet the count still moves on
  // to 3.
  Settings::Save("SettingsLastBonusCount", int64_t{2});
  LoginBonusController* b = Make();
  EXPECT_FALSE(b->GetBonusAndProcess().has_value());
  EXPECT_EQ(b->GetBonusCount(), 3);
}

}  // namespace
