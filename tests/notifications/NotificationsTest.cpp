// Local reminders: three per launch, replaced on the next launch, once per
// run whatever the focus changes; an opening from a reminder reported once;
// missing manager or facility; a broken reminders file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/TranslationService.h"
#include "notifications/NotificationsUtils.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "platform/WallClock.h"
#include "platform/analytics/AnalyticsBackends.h"
#include "platform/notifications/GameNotificationsManager.h"

namespace fs = std::filesystem;
using platform::DesktopLocalNotifications;
using platform::LogCapture;
using platform::LogLevel;
using platform::ServiceCalls;
using platform::WallClock;
using Torvelle::NotificationsUtils;

namespace {

// Seconds since 1970 as read off a local clock, with no time zone applied; delivery times in the
// reminders file are compared in this form.
int64_t LocalSeconds(int y, int mo, int d, int h, int mi = 0) {
  return WallClock::DaysFromCivil({y, mo, d}) * 86400 + h * 3600 + mi * 60;
}

// Each test starts without a reminders file, settings or recorded calls, on a clock two hours
// ahead of UTC. TearDown puts the static state back, since it outlives the fixture.
class NotificationsTest : public testing::Test {
 protected:
  void SetUp() override {
    file = platform::DataFolder::File("notifications-test.json");
    fs::remove(file);
    RorOdoz::Settings::DeleteAll();
    ServiceCalls::Clear();
    platform::AnalyticsBackends::RecordingFacebookBackend().Reset();
    WallClock::SetUtcOffset(2 * 3600);
  }
  void TearDown() override {
    platform::Notifications::SetBackend(nullptr);
    WallClock::UseSystem();
    WallClock::UseSystemTimeZone();
    RorOdoz::TranslationService::ResetForTests();
    ServiceCalls::Clear();
    RorOdoz::Settings::DeleteAll();
    fs::remove(file);
  }
  // Takes local seconds and sets the UTC clock in milliseconds. The two hours must match the
  // offset in SetUp: 10:00 local is set as 08:00 UTC.
  void ClockAt(int64_t localSeconds) { WallClock::Set((localSeconds - 2 * 3600) * 1000); }

  // One launch of the game: a fresh facility on the same file, a fresh
  // manager, utilities and flag, and the game controller's creation step.
  struct Run {
    std::unique_ptr<DesktopLocalNotifications> backend;
    platform::GameNotificationsManager* manager = nullptr;
    NotificationsUtils utils;
    bool flagSendNotifications = false;
  };
  // `openedFrom` is the id of the reminder that started the game, or empty for an ordinary start.
  // Calling this again plays a relaunch, because the only thing carried over by the facility is
  // the file.
  std::unique_ptr<Run> Launch(std::optional<int> openedFrom = std::nullopt) {
    auto run = std::make_unique<Run>();
    run->backend = std::make_unique<DesktopLocalNotifications>(file, openedFrom);
    // Only a pointer is installed and the Run owns the facility, so the Run has to be kept for as
    // long as notifications are used.
    platform::Notifications::SetBackend(run->backend.get());
    run->manager = platform::GameObject::Create("NotificationsManager")->AddComponent<platform::GameNotificationsManager>();
    Torvelle::NotificationsInitialize(run->utils, run->manager, run->flagSendNotifications);
    return run;
  }
  // Reads the file through a second facility, so the tests see what was really written and not
  // what the running one holds in memory.
  std::vector<int64_t> StoredTimes() {
    DesktopLocalNotifications reread(file);
    std::vector<int64_t> out;
    for (const auto& n : reread.Scheduled()) out.push_back(n.deliveryTime);
    return out;
  }
  static int Count(const std::string& service, const std::string& name) {
    // Each comparison adds 0 or 1, so the sum is the number of matching calls.
    int n = 0;
    for (const auto& c : ServiceCalls::All()) n += c.service == service && c.name == name;
    return n;
  }

  fs::path file;
  platform::Engine engine;
};

}  // namespace

TEST_F(NotificationsTest, ALaunchSchedulesThreeRemindersAndTheNextLaunchReplacesThem) {
  ClockAt(LocalSeconds(2026, 4, 6, 10));
  LogCapture logs;
  auto first = Launch();
  // One, two and three days after the launch, at the launch's own time of day.
  EXPECT_EQ(StoredTimes(), (std::vector<int64_t>{LocalSeconds(2026, 4, 7, 10), LocalSeconds(2026, 4, 8, 10),
                                                 LocalSeconds(2026, 4, 9, 10)}));
  EXPECT_TRUE(first->flagSendNotifications);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[Torvelle] Notifications: Initialized"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[Torvelle] Notifications: Schedule Notifications"));
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[Torvelle] NOTIFICATIONS: Cancel ALL"));
  EXPECT_TRUE(logs.Has(LogLevel::Info,
                       "[Torvelle] Send Notification: Title[Torvelle]. Message[Your coins are piling up! Come back and "
                       "collect them.]. Time[4/7/2026 10:00:00 AM]"));
  auto reminders = first->backend->Scheduled();
  ASSERT_EQ(reminders.size(), 3u);
  for (const auto& n : reminders) {
    EXPECT_EQ(n.channel, "ChannelId");
    EXPECT_EQ(n.smallIcon, "icon_small");
    EXPECT_EQ(n.largeIcon, "icon_big");
  }
  // The channel has to be registered before anything is scheduled on it, so it is the first
  // notification call.
  const platform::ServiceCall channel = ServiceCalls::Of("notifications").front();
  EXPECT_EQ(channel.name, "registerChannel");
  EXPECT_EQ(channel.params.Find("name")->AsString(), "Default Game Channel");
  EXPECT_FALSE(channel.params.Find("enableLights")->AsBool());

  // Relaunch at 12:00 the same day: all three move to 12:00.
  ClockAt(LocalSeconds(2026, 4, 6, 12));
  auto second = Launch();
  EXPECT_EQ(StoredTimes(), (std::vector<int64_t>{LocalSeconds(2026, 4, 7, 12), LocalSeconds(2026, 4, 8, 12),
                                                 LocalSeconds(2026, 4, 9, 12)}));
  std::vector<int> ids;
  for (const auto& n : second->backend->Scheduled()) ids.push_back(n.id);
  // The first launch used 1 to 3. Numbering goes on although those reminders were cancelled, so an
  // old id can never point to a new reminder.
  EXPECT_EQ(ids, (std::vector<int>{4, 5, 6}));  // ids stay unique across runs
}

TEST_F(NotificationsTest, ChangesDuringABatchReachTheFileTogetherWhenItEnds) {
  DesktopLocalNotifications backend(file);
  // A Batch takes no argument and works on the installed facility, so this one has to be installed
  // first.
  platform::Notifications::SetBackend(&backend);
  platform::LocalNotification n;
  n.deliveryTime = 100;
  backend.Schedule(n);
  {
    platform::Notifications::Batch batch;
    backend.CancelAll();
    {
      // Batches nest: the end of the inner one must not write, only the end of the outermost.
      platform::Notifications::Batch inner;
      n.deliveryTime = 200;
      backend.Schedule(n);
    }
    n.deliveryTime = 300;
    backend.Schedule(n);
    // In memory 100 is already cancelled and 200 and 300 are in place, but the file still holds
    // the state from before the batch.
    EXPECT_EQ(StoredTimes(), (std::vector<int64_t>{100}));  // nothing written yet
  }
  EXPECT_EQ(StoredTimes(), (std::vector<int64_t>{200, 300}));
  // Without a change the batch's end writes nothing.
  fs::remove(file);
  { platform::Notifications::Batch batch; }
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(NotificationsTest, RegainingFocusSchedulesNothingNew) {
  ClockAt(LocalSeconds(2026, 4, 6, 10));
  auto run = Launch();
  // The launch itself schedules the three; the later counts must stay at this figure.
  ASSERT_EQ(Count("notifications", "schedule"), 3);
  for (int i = 0; i < 5; ++i) {
    WallClock::Advance(3600 * 1000);
    // The launch has already set the flag, and the set flag makes each of these calls do nothing,
    // even with hours passing in between.
    Torvelle::ScheduleNotifications(run->utils, run->flagSendNotifications);
  }
  EXPECT_EQ(Count("notifications", "schedule"), 3);
  EXPECT_EQ(Count("notifications", "cancelAll"), 1);
}

TEST_F(NotificationsTest, AnOpeningFromAReminderIsReportedOncePerOpening) {
  ClockAt(LocalSeconds(2026, 4, 6, 10));
  // Stored in UTC seconds, hence the two hours taken off the local time.
  RorOdoz::Settings::Save("AppInstalledDay", (LocalSeconds(2026, 4, 1, 9) - 2 * 3600));
  // The Run is dropped at once; what counts is the file, which now holds reminders 1 to 3 for the
  // next launch to find.
  Launch();
  ClockAt(LocalSeconds(2026, 4, 8, 10));
  // Leaves out the first launch, so the counts below belong to the opening alone.
  ServiceCalls::Clear();
  LogCapture logs;
  auto run = Launch(2);  // opened from the second reminder
  Torvelle::ManageAppOpenFromNotification(run->utils, 14);
  for (int i = 0; i < 3; ++i) Torvelle::ManageAppOpenFromNotification(run->utils, 14);  // focus regained
  ASSERT_EQ(Count("engine", "Push Notification Click"), 1);
  for (const auto& c : ServiceCalls::Of("engine")) {
    // Comparing the text fixes the order of the fields as well as their values. Index 14 is
    // reported as stage 10.
    EXPECT_EQ(c.params.JsonText(), R"({"stage":10,"day":6})");
    EXPECT_TRUE(c.params.Find("day")->IsInt());
  }
  EXPECT_EQ(run->utils.lastAndroidNotificationId, 2);
  // The reminder that opened the game is dismissed and cancelled once, however often focus comes
  // back.
  EXPECT_EQ(Count("notifications", "dismiss"), 1);
  EXPECT_EQ(Count("notifications", "cancel"), 1);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[Torvelle] Notifications: App open by Notification"));

  // A launch that was not opened from a reminder reports nothing.
  ServiceCalls::Clear();
  auto plain = Launch();
  Torvelle::ManageAppOpenFromNotification(plain->utils, 14);
  EXPECT_EQ(Count("engine", "Push Notification Click"), 0);
}

TEST_F(NotificationsTest, TheStageIsRoundedDownToTens) {
  // The index counts from zero, so one is added before rounding down: 14 becomes 15 and gives 10,
  // 9 becomes 10 and gives 10, 8 becomes 9 and gives 0, 29 becomes 30 and gives 30.
  const std::pair<int, int> cases[] = {{14, 10}, {9, 10}, {8, 0}, {0, 0}, {29, 30}};
  for (auto [index, reported] : cases) {
    SCOPED_TRACE(index);
    ServiceCalls::Clear();
    // An opening is reported once per run, so each case needs a launch of its own.
    auto run = Launch(1);
    Torvelle::ManageAppOpenFromNotification(run->utils, index);
    auto events = ServiceCalls::Of("engine");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].params.Find("stage")->AsInt(), reported);
  }
}

TEST_F(NotificationsTest, WithoutAManagerOrAFacilityNothingIsScheduled) {
  LogCapture logs;
  NotificationsUtils utils;
  bool flag = false;
  Torvelle::NotificationsInitialize(utils, nullptr, flag);
  EXPECT_TRUE(logs.Has(LogLevel::Info, "[Torvelle] Notifications: Don't Initialized"));
  // As many errors as a launch has reminders. The missing manager is logged and the call returns
  // normally.
  EXPECT_EQ(logs.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "[Torvelle] Notifications: Notification Manager is null"));
  EXPECT_FALSE(utils.IsOpenFromNotification());

  // A manager but no platform facility.
  logs.Clear();
  // Now the manager exists but has nothing to create notifications with, which gives a different
  // error from the one above.
  platform::Notifications::SetBackend(nullptr);
  auto* manager = platform::GameObject::Create("M")->AddComponent<platform::GameNotificationsManager>();
  NotificationsUtils other;
  bool flag2 = false;
  Torvelle::NotificationsInitialize(other, manager, flag2);
  EXPECT_TRUE(logs.Has(LogLevel::Error, "[Torvelle] Notifications: Can't create a new notification"));
  EXPECT_FALSE(other.IsOpenFromNotification());
  // Covers both halves of the test: neither attempt got as far as a recorded call.
  EXPECT_TRUE(ServiceCalls::All().empty());
}

TEST_F(NotificationsTest, ABrokenRemindersFileIsLoggedAndReplaced) {
  // The temporary stream closes at the end of the statement, so the launch finds the broken text
  // on disk.
  std::ofstream(file) << "{ not json";
  ClockAt(LocalSeconds(2026, 4, 6, 10));
  LogCapture logs;
  auto run = Launch();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "is broken"));
  // The unreadable content counts as no reminders, and the launch then writes its own three over
  // it.
  EXPECT_EQ(StoredTimes().size(), 3u);
}

TEST_F(NotificationsTest, TextsFollowTheLanguage) {
  // Set before the launch, because the texts are fixed when the reminders are scheduled. TearDown
  // resets the translations for the other tests.
  RorOdoz::TranslationService::Instance().SetLocale("es");
  ClockAt(LocalSeconds(2026, 4, 6, 10));
  auto run = Launch();
  auto reminders = run->backend->Scheduled();
  ASSERT_EQ(reminders.size(), 3u);
  EXPECT_EQ(reminders[0].title, "Torvelle");
  EXPECT_EQ(reminders[0].body, "¡Tus monedas se acumulan! Vuelve a recogerlas.");
}
