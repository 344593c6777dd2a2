/*
 * Keeps the desktop's reminders in memory and mirrors them in a JSON file. The constructor loads
 * the file and picks out the reminder that opened the game; after that Schedule, Cancel and
 * CancelAll change the list and call Save. Save rewrites the whole file, or just marks it unsaved
 * while a hold is open, and the last Release then writes it. A reminder leaves the list through
 * Cancel or CancelAll, not because its time has passed.
 */
#include "platform/notifications/LocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ServiceCalls.h"
#include "platform/WallClock.h"

namespace platform {
namespace {
constexpr const char* kService = "notifications";

// Returns a reference, so Backend() reads and SetBackend() replaces the same pointer.
LocalNotifications*& Current() {
  static LocalNotifications* current = nullptr;
  return current;
}

// "2026-03-11T10:00:00" of local calendar seconds.
std::string LocalText(int64_t seconds) {
  // 90061 seconds split into day 1 and a rest of 3661, printed as 1970-01-02T01:01:01. The rest
  // must lie in 0 to 86399, also for times before 1970, where plain / would round the wrong way.
  int64_t days = WallClock::FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  CivilDate d = WallClock::DateOfDays(days);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, static_cast<int>(rest / 3600),
                static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
  return buf;
}
}  // namespace

nlohmann::json LocalNotification::ToJson() const {
  // deliveryLocal is there for people reading the file; FromJson ignores it and goes by
  // deliveryTime.
  return {{"id", id},
          {"channel", channel},
          {"title", title},
          {"body", body},
          {"deliveryTime", deliveryTime},
          {"deliveryLocal", LocalText(deliveryTime)},
          {"smallIcon", smallIcon},
          {"largeIcon", largeIcon}};
}

std::optional<LocalNotification> LocalNotification::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  auto text = [&](const char* k, std::string& out) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  LocalNotification n;
  auto id = j.find("id");
  auto time = j.find("deliveryTime");
  // The kinds are checked before get, which throws on a value such as a string. A number written
  // as 5.0 counts as a float and is refused too.
  if (id == j.end() || !id->is_number_integer() || time == j.end() || !time->is_number_integer()) return std::nullopt;
  n.id = id->get<int>();
  n.deliveryTime = time->get<int64_t>();
  if (!text("channel", n.channel) || !text("title", n.title) || !text("body", n.body) ||
      !text("smallIcon", n.smallIcon) || !text("largeIcon", n.largeIcon))
    return std::nullopt;
  return n;
}

DesktopLocalNotifications::DesktopLocalNotifications(std::filesystem::path file, std::optional<int> openedFrom)
    : file_(std::move(file)), openedFromId_(openedFrom) {
  // The search below looks through scheduled_, so the file has to be loaded first.
  Load();
  if (openedFromId_) {
    // The reminder that opened the game, as it was scheduled (it has been
    // delivered, so the next scheduling will not find it any more).
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [&](const LocalNotification& n) { return n.id == *openedFromId_; });
    // openedFrom_ is a copy, so cancelling the reminder later does not change what LastOpened
    // answers.
    if (it != scheduled_.end()) {
      openedFrom_ = *it;
    } else {
      // An id missing from the file still gives a notification, with the id set and the other
      // fields at their defaults, so the game can tell that a reminder opened it.
      LocalNotification n;
      n.id = *openedFromId_;
      openedFrom_ = n;
    }
  }
}

void DesktopLocalNotifications::Load() {
  // With an error code exists does not throw; a failed check counts as a missing file.
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string text, error;
  if (!Files::ReadAll(file_, &text, &error)) {
    Log::Error("[Torvelle] Notifications: cannot read " + file_.string() + ": " + error + "; starting with none");
    return;
  }
  // Exceptions are off: malformed text gives a discarded value, which fails the is_object test
  // below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("scheduled") || !j["scheduled"].is_array()) {
    Log::Error("[Torvelle] Notifications: " + file_.string() + " is broken; starting with none");
    return;
  }
  for (const auto& item : j["scheduled"]) {
    if (auto n = LocalNotification::FromJson(item)) {
      scheduled_.push_back(*n);
      nextId_ = std::max(nextId_, n->id + 1);
    } else {
      Log::Error("[Torvelle] Notifications: " + file_.string() + ": a broken reminder was dropped");
    }
  }
  // The stored counter keeps cancelled ids from coming back: with reminder 3 left in the list and
  // a stored nextId of 8, the next id is 8, not 4. Taking the larger value also covers a stored
  // counter that is too low.
  if (j.contains("nextId") && j["nextId"].is_number_integer()) nextId_ = std::max(nextId_, j["nextId"].get<int>());
}

void DesktopLocalNotifications::Release() {
  // A Release without a Hold is ignored, so the count cannot go negative.
  if (holds_ == 0) return;
  // The count drops before Save, which writes only at zero. With two nested holds the first
  // Release goes from 2 to 1 and writes nothing; the second reaches 0 and saves if something
  // changed.
  if (--holds_ == 0 && unsaved_) Save();
}

void DesktopLocalNotifications::Save() {
  if (holds_ > 0) {
    unsaved_ = true;
    return;
  }
  unsaved_ = false;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& n : scheduled_) list.push_back(n.ToJson());
  nlohmann::json j = {{"nextId", nextId_}, {"scheduled", list}};
  std::string error;
  if (!Files::WriteAtomic(file_, j.dump(2) + "\n", &error)) {
    Log::Error("[Torvelle] Notifications: cannot write " + file_.string() + ": " + error);
  }
}

void DesktopLocalNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
  for (const auto& c : channels) {
    // A channel registered again is listed once, though each registration is recorded.
    if (std::find(channels_.begin(), channels_.end(), c.id) == channels_.end()) channels_.push_back(c.id);
    ServiceCalls::Record(kService, "registerChannel",
                         {{"id", c.id},
                          {"name", c.name},
                          {"description", c.description},
                          {"showsBadge", c.showsBadge},
                          {"enableLights", c.enableLights},
                          {"enableVibration", c.enableVibration},
                          {"importance", c.importance},
                          {"style", c.style},
                          {"lockScreenVisibility", c.lockScreenVisibility}});
  }
}

int DesktopLocalNotifications::Schedule(LocalNotification n) {
  // Any id the caller filled in is overwritten on this copy; the return value is how the caller
  // learns the new one.
  n.id = nextId_++;
  scheduled_.push_back(n);
  Save();
  ServiceCalls::Record(kService, "schedule",
                       {{"id", n.id},
                        {"channel", n.channel},
                        {"title", n.title},
                        {"body", n.body},
                        {"deliveryTime", LocalText(n.deliveryTime)},
                        {"smallIcon", n.smallIcon},
                        {"largeIcon", n.largeIcon}});
  return n.id;
}

void DesktopLocalNotifications::Cancel(int id) {
  ServiceCalls::Record(kService, "cancel", {{"id", id}});
  auto end = std::remove_if(scheduled_.begin(), scheduled_.end(), [&](const LocalNotification& n) { return n.id == id; });
  // An unknown id is recorded but leaves the file unwritten.
  if (end != scheduled_.end()) {
    scheduled_.erase(end, scheduled_.end());
    Save();
  }
}

// Dismissing leaves the scheduled list and its file as they are.
void DesktopLocalNotifications::Dismiss(int id) { ServiceCalls::Record(kService, "dismiss", {{"id", id}}); }

void DesktopLocalNotifications::CancelAll() {
  ServiceCalls::Record(kService, "cancelAll");
  scheduled_.clear();
  Save();
}

void DesktopLocalNotifications::DismissAll() { ServiceCalls::Record(kService, "dismissAll"); }

std::optional<LocalNotification> DesktopLocalNotifications::LastOpened() { return openedFrom_; }

nlohmann::json DesktopLocalNotifications::StateJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& n : scheduled_) list.push_back(n.ToJson());
  // openedFrom is null when no reminder opened the game, and file is the bare name without its
  // folder.
  return {{"channels", channels_},
          {"scheduled", list},
          {"openedFrom", openedFrom_ ? nlohmann::json(openedFrom_->id) : nlohmann::json(nullptr)},
          {"file", file_.filename().string()}};
}

LocalNotifications* Notifications::Backend() { return Current(); }
void Notifications::SetBackend(LocalNotifications* backend) { Current() = backend; }

}  // namespace platform
