// The first-days summary: the first play time in date-time ticks, played
// days by calendar, accumulation at pauses (first 24 hours, nothing between
// 24 and 48 hours), and the two summaries sent once each, across fixed clocks
// and zones.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "analytics/AnalyticsService.h"
#include "analytics/AnalyticsTestSupport.h"
#include "core/Settings.h"
#include "platform/Log.h"
#include "platform/WallClock.h"

using analytics_test::AnalyticsFixture;
using analytics_test::LocalMillis;
using platform::LogCapture;
using platform::LogLevel;
using platform::ServiceCalls;
using platform::WallClock;
using RorOdoz::AnalyticsService;
using RorOdoz::Settings;

namespace {
// Shared beginning of the check's log lines; the tests append the rest, such as " Session Length:
// 20".
const std::string kCheck = "-[RORODOZ] Analytics: Check for AutoData to Facebook.";

// Lets tests state local times. At converts with the offset that Zone last stored, so Zone has to
// be called before At; the other way round the clock would keep a moment worked out for the old
// offset.
class FirstDaysSummaryTest : public AnalyticsFixture {
 protected:
  // Takes local time and sets the clock to the matching universal moment: 19:30 in zone 9 becomes
  // 10:30.
  void At(int y, int mo, int d, int h, int mi = 0) { WallClock::Set(LocalMillis(y, mo, d, h, mi, offsetHours)); }
  void Zone(int hours) {
    offsetHours = hours;
    WallClock::SetUtcOffset(hours * 3600);
  }
  // The Facebook events sent, as "name {params}".
  static std::vector<std::string> FacebookEvents() {
    std::vector<std::string> out;
    for (const auto& c : ServiceCalls::Of("facebook")) {
      // Leaves out the calls of Facebook's own start, so an empty result means that no event was
      // sent.
      if (c.name == "init" || c.name == "initComplete" || c.name == "activateApp") continue;
      out.push_back(c.name + " " + c.params.JsonText());
    }
    return out;
  }
  // Stays 0 when a test does not call Zone; At then reads its arguments as universal time.
  int offsetHours = 0;
};

// Builds the five events of one summary in the order they are sent. The minutes are a bare JSON
// number and the other values quoted text, so a length of 20 on "Day 1" starts with Day 1 Session
// {"session":20}.
std::vector<std::string> Summary(const std::string& day, int minutes, const std::string& place,
                                 const std::string& stage, const std::string& ads, const std::string& movies) {
  return {day + " Session {\"session\":" + std::to_string(minutes) + "}", day + " Play Place {\"place\":\"" + place + "\"}",
          day + " Play Stage {\"stage\":\"" + stage + "\"}", day + " Interstitials {\"ads\":\"" + ads + "\"}",
          day + " Movie Ads {\"ads\":\"" + movies + "\"}"};
}
}  // namespace

TEST_F(FirstDaysSummaryTest, FirstPlayTimeIsStoredAsLocalDateTimeTicks) {
  Zone(9);
  At(2026, 3, 10, 19, 30);  // local time, 10:30 universal
  // The query has a side effect the rest relies on: when no first play time is stored, it stores
  // the current one.
  EXPECT_EQ(AnalyticsService::GetPlayedDays(), 0);
  // Local seconds since 1970, moved to the year 1 by 62135596800 seconds and multiplied by the
  // 10,000,000 ticks in a second. The 19:30 of the local clock goes in, not the universal 10:30.
  int64_t expected =
      (WallClock::DaysFromCivil({2026, 3, 10}) * 86400 + 19 * 3600 + 30 * 60 + 62135596800LL) * 10000000LL;
  EXPECT_EQ(Settings::LoadLong("FacebookAnalyticsFirstPlayTime", int64_t{0}), expected);
  // The same key also reads as text, giving the decimal digits of the number.
  EXPECT_EQ(Settings::LoadString("FacebookAnalyticsFirstPlayTime", ""), std::to_string(expected));
}

TEST_F(FirstDaysSummaryTest, PlayedDaysCountCalendarDaysInTheLocalZone) {
  // Dates count, not elapsed hours: from 23:00 on the 10th, 00:01 on the 11th is 61 minutes later
  // and already day 1, and midnight on the 12th is 25 hours later and day 2. Backwards, counted
  // from the start of the 10th, noon on the 9th is -0.5 days and gives 0, noon on the 8th is -1.5
  // and gives -1.
  struct Case {
    int zone;
    int d, h, mi;
    int days;
  };
  // First play on the 10th at 23:00 local.
  const Case cases[] = {
      {9, 10, 23, 30, 0}, {9, 11, 0, 1, 1}, {9, 11, 23, 59, 1}, {9, 12, 0, 0, 2}, {9, 20, 12, 0, 10},
      {-5, 10, 23, 59, 0}, {-5, 11, 0, 0, 1}, {0, 9, 12, 0, 0}, {0, 8, 12, 0, -1},  // a clock set back: truncated toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zone) + " " + std::to_string(c.d) + " " + std::to_string(c.h));
    // Forgets the first play time of the previous case; without this the query below would not
    // store a new one.
    Settings::DeleteAll();
    Zone(c.zone);
    At(2026, 3, 10, 23, 0);
    ASSERT_EQ(AnalyticsService::GetPlayedDays(), 0);
    At(2026, 3, c.d, c.h, c.mi);
    EXPECT_EQ(AnalyticsService::GetPlayedDays(), c.days);
  }
}

TEST_F(FirstDaysSummaryTest, PausesInTheFirst24HoursAccumulateAndNothingBetween24And48) {
  Zone(1);
  At(2026, 5, 1, 10);
  AnalyticsService::GetPlayedDays();  // first play
  LogCapture logs;
  At(2026, 5, 1, 11);
  // 659.9 seconds are stored as 10 whole minutes; the fraction is dropped, not rounded up to 11.
  AnalyticsService::FinalizeFacebookAutoData(659.9f, "Home Screen", 7, 0, 2);
  EXPECT_TRUE(logs.Has(LogLevel::Info,
                       "-[RORODOZ] Analytics: Save the AutoData for Facebook:  First Day. Session : 10. Last Screen: "
                       "Home Screen. Stage: 7. ADInter: 0. ADReward: 2"));
  At(2026, 5, 2, 9, 59);  // the next calendar day, still inside 24 hours
  // Minutes and reward counts add up, 10 + 5 = 15 and 2 + 1 = 3, while the last screen and the
  // stage are replaced by the newest values.
  AnalyticsService::FinalizeFacebookAutoData(300, "Pause Screen", 12, 0, 1);
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsFirstDataSessionLength", -1), 15);
  EXPECT_EQ(Settings::LoadString("FacebookAnalyticsFirstDataLastScreen", ""), "Pause Screen");
  EXPECT_EQ(Settings::LoadString("FacebookAnalyticsFirstDataStageString", ""), "11-15");
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsFirstDataAdRewardMovie", -1), 3);
  // The default of -1 tells a stored 0 apart from a key that was never written.
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsFirstDataAdInterstitials", -1), 0);

  // Between 24 and 48 hours: nothing is stored.
  logs.Clear();
  At(2026, 5, 2, 10, 1);
  // 6000 seconds would add 100 minutes, so a write by mistake would be plain to see in the 15
  // checked below.
  AnalyticsService::FinalizeFacebookAutoData(6000, "Home Screen", 30, 0, 4);
  At(2026, 5, 3, 9, 59);
  AnalyticsService::FinalizeFacebookAutoData(6000, "Home Screen", 30, 0, 4);
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsFirstDataSessionLength", -1), 15);
  EXPECT_FALSE(Settings::HasKey("FacebookAnalyticsSecondDataSessionLength"));
  EXPECT_EQ(logs.Lines().size(), 2u);  // only "Save the AutoData for Facebook." twice

  // From 48 hours on, while the second summary is not sent: the second-day keys.
  At(2026, 5, 3, 10, 1);
  // 48 hours and one minute after the first play; the 2 minutes go to keys of their own and are
  // not added to the first day's 15.
  AnalyticsService::FinalizeFacebookAutoData(120, "Home Screen", 22, 0, 1);
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsSecondDataSessionLength", -1), 2);
  EXPECT_EQ(Settings::LoadString("FacebookAnalyticsSecondDataStageString", ""), "21+");
}

TEST_F(FirstDaysSummaryTest, TheFirstSummaryGoesOutOnTheNextCalendarDayTheSecondOnTheDayAfter) {
  Zone(-3);
  At(2026, 7, 1, 20);
  AnalyticsService::Initialize();  // starts Facebook; completing runs the check
  Facebook().CompleteInit();
  EXPECT_TRUE(FacebookEvents().empty());
  At(2026, 7, 1, 22);
  // 1250 seconds make 20 whole minutes, stage 4 falls in "0-5" and five rewarded videos in "4-6";
  // these are the values expected in the summary below.
  AnalyticsService::FinalizeFacebookAutoData(1250, "Home Screen", 4, 0, 5);
  AnalyticsService::SendAutoDataToFacebook(false);
  EXPECT_TRUE(FacebookEvents().empty());  // still the first day

  LogCapture logs;
  At(2026, 7, 2, 0, 5);  // four hours later, but the next calendar day
  AnalyticsService::SendAutoDataToFacebook(false);
  EXPECT_EQ(FacebookEvents(), Summary("Day 1", 20, "Home Screen", "0-5", "0", "4-6"));
  EXPECT_TRUE(Settings::LoadBool("FacebookAnalyticsFirstDataSent", false));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kCheck + " Sent First Day Date?: False"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kCheck + " Days from first play: 1"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kCheck + " Sending First Day Data"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kCheck + " Session Length: 20"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, kCheck + " Reward Movie Count: 5"));
  // The session length goes out as a whole number.
  EXPECT_STREQ(ServiceCalls::Of("facebook").back().params.begin()->second.TypeName(), "string");
  // The loop checks nothing if the event is absent; that it was sent is settled by the list
  // comparison above.
  for (const auto& c : ServiceCalls::Of("facebook")) {
    if (c.name == "Day 1 Session") {
      EXPECT_TRUE(c.params.Find("session")->IsInt());
    }
  }

  ServiceCalls::Clear();
  At(2026, 7, 2, 23, 0);
  AnalyticsService::SendAutoDataToFacebook(false);
  EXPECT_TRUE(FacebookEvents().empty());  // once only

  At(2026, 7, 3, 0, 1);  // the second calendar day after: nothing was accumulated
  AnalyticsService::SendAutoDataToFacebook(false);
  // With no second-day data stored, the summary still goes out, filled with defaults: 0 minutes,
  // "Main Screen" and the lowest ranges.
  EXPECT_EQ(FacebookEvents(), Summary("Day 2", 0, "Main Screen", "0-5", "0", "0"));
  ServiceCalls::Clear();
  At(2026, 8, 1, 12, 0);
  AnalyticsService::SendAutoDataToFacebook(false);
  EXPECT_TRUE(FacebookEvents().empty());
}

TEST_F(FirstDaysSummaryTest, AForcedSendTwiceOnAFreshInstallSendsTheFirstSummaryOnce) {
  ReadyFacebook();
  At(2026, 1, 1, 12);
  // Forcing skips the wait for the next calendar day, so the first summary goes out on the day of
  // installation.
  AnalyticsService::SendAutoDataToFacebook(true);
  EXPECT_EQ(FacebookEvents(), Summary("Day 1", 0, "Main Screen", "0-5", "0", "0"));
  ServiceCalls::Clear();
  AnalyticsService::SendAutoDataToFacebook(true);
  EXPECT_TRUE(FacebookEvents().empty());
  // The second forced call neither repeats the first summary nor moves on to the second, whose
  // sent flag stays unset.
  EXPECT_FALSE(Settings::LoadBool("FacebookAnalyticsSecondDataSent", false));
}

TEST_F(FirstDaysSummaryTest, ACheckBeforeFacebookIsReadyChangesNothing) {
  At(2026, 1, 1, 12);
  AnalyticsService::GetPlayedDays();
  // Four days after the first play both summaries would be due, and the call below is forced as
  // well, so readiness is the one thing holding them back.
  At(2026, 1, 5, 12);
  LogCapture logs;
  AnalyticsService::SendAutoDataToFacebook(true);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "-[RORODOZ] Analytics: Facebook Autodata: Facebook don't initialized."));
  EXPECT_EQ(logs.Lines().size(), 1u);
  EXPECT_FALSE(Settings::LoadBool("FacebookAnalyticsFirstDataSent", false));
  EXPECT_TRUE(ServiceCalls::All().empty());  // and Facebook is not started by it
}

TEST_F(FirstDaysSummaryTest, ACorruptFirstPlayTimeNeitherCrashesNorOverflows) {
  ReadyFacebook();
  At(2026, 1, 1, 12);
  // Subtracting a value this close to the lower limit from the current time does not fit in 64
  // bits. Only the sign of the result is checked: a first play far in the past must give a
  // positive count, one far in the future a negative one.
  Settings::Save("FacebookAnalyticsFirstPlayTime", INT64_MIN + 5);
  EXPECT_GT(AnalyticsService::GetPlayedDays(), 0);
  Settings::Save("FacebookAnalyticsFirstPlayTime", INT64_MAX - 5);
  EXPECT_LT(AnalyticsService::GetPlayedDays(), 0);
  AnalyticsService::FinalizeFacebookAutoData(std::numeric_limits<float>::quiet_NaN(), "Home", 1, 0, 0);
  // A session length that is not a number is stored as 0. The default of -1 shows that the key was
  // written, under the first day, although the first play time lies in the future.
  EXPECT_EQ(Settings::LoadInt("FacebookAnalyticsFirstDataSessionLength", -1), 0);
}
