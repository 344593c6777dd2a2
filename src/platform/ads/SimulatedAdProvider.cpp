/*
 * Plays the part of an ad network with timers and a queue of events. Starting, showing and closing
 * change the state at once, but subscribers hear of it later, when Update or Flush takes the event
 * from the queue. A video goes from loading to loaded to showing, and closing it starts the next
 * load. Update moves the timers first and then delivers one event, so a change made in a step may
 * wait behind older events.
 */
#include "platform/ads/SimulatedAdProvider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ServiceCalls.h"
#include "platform/Time.h"

namespace platform {
namespace {
constexpr const char* kService = "ironsource";

float Seconds(const nlohmann::json& v, const char* key) {
  // The type is tested first because reading a non-number as a double would throw the JSON
  // library's own exception instead of invalid_argument.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > 86400)
    throw std::invalid_argument(std::string("ads: ") + key + " must be a number of seconds from 0 to 86400");
  return v.get<float>();
}

Params PlacementParams(const AdPlacement& p) {
  return {{"placementName", p.placementName}, {"rewardName", p.rewardName}, {"rewardAmount", p.rewardAmount}};
}

// Writes each value as it is read, so a throw can leave c partly changed. Callers therefore pass a
// copy and keep it only on success.
void ParseInto(SimulatedAdProvider::Config& c, const nlohmann::json& s) {
  if (!s.is_object()) throw std::invalid_argument("ads: the settings must be a JSON object");
  for (auto it = s.begin(); it != s.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    // Keys that start with an underscore are skipped, so a settings file can carry notes under
    // them without hitting the unknown-setting error.
    if (!key.empty() && key[0] == '_') continue;
    if (key == "available") {
      if (!v.is_boolean()) throw std::invalid_argument("ads: available must be true or false");
      c.available = v.get<bool>();
    } else if (key == "loadDelay") {
      c.loadDelay = Seconds(v, "loadDelay");
    } else if (key == "duration") {
      c.duration = Seconds(v, "duration");
    } else if (key == "closeDelay") {
      c.closeDelay = Seconds(v, "closeDelay");
    } else if (key == "result") {
      std::string r = v.is_string() ? v.get<std::string>() : "";
      if (r == "complete") c.result = SimulatedAdProvider::Result::Complete;
      else if (r == "closeEarly") c.result = SimulatedAdProvider::Result::CloseEarly;
      else if (r == "fail") c.result = SimulatedAdProvider::Result::Fail;
      else throw std::invalid_argument("ads: result must be complete, closeEarly or fail");
    } else if (key == "order") {
      std::string o = v.is_string() ? v.get<std::string>() : "";
      if (o == "rewardFirst") c.order = SimulatedAdProvider::Order::RewardFirst;
      else if (o == "closeFirst") c.order = SimulatedAdProvider::Order::CloseFirst;
      else throw std::invalid_argument("ads: order must be rewardFirst or closeFirst");
    } else if (key == "errorCode") {
      if (!v.is_number_integer()) throw std::invalid_argument("ads: errorCode must be a whole number");
      c.errorCode = v.get<int>();
    } else if (key == "errorText") {
      if (!v.is_string()) throw std::invalid_argument("ads: errorText must be a text");
      c.errorText = v.get<std::string>();
    } else {
      throw std::invalid_argument("ads: unknown setting " + key);
    }
  }
}
}  // namespace

SimulatedAdProvider::~SimulatedAdProvider() {
  // The pump's condition captures this, so it must be cancelled before the object goes away. The
  // current network is cleared only if it is still this one, which leaves a replacement in place.
  pump_.Cancel();
  if (Ads::Mediation() == this) Ads::SetMediation(nullptr);
}

const char* SimulatedAdProvider::ResultName(Result r) {
  switch (r) {
    case Result::Complete: return "complete";
    case Result::CloseEarly: return "closeEarly";
    case Result::Fail: return "fail";
  }
  return "complete";
}

const char* SimulatedAdProvider::OrderName(Order o) { return o == Order::RewardFirst ? "rewardFirst" : "closeFirst"; }

SimulatedAdProvider::Config SimulatedAdProvider::LoadConfig(const std::string& resourceKey) {
  Config config;
  std::optional<std::string> text = Resources::LoadText(resourceKey);
  if (!text) {
    Log::Warning("[RORODOZ]: Simulated ads: no " + resourceKey + "; using the defaults");
    return config;
  }
  // With exceptions off, malformed text yields a discarded value. That is not an object, so
  // ParseInto throws and the catch below handles syntax errors and bad settings alike.
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  Config candidate;
  try {
    ParseInto(candidate, parsed);
    config = candidate;
  } catch (const std::invalid_argument& e) {
    Log::Error("[RORODOZ]: Simulated ads: " + resourceKey + ": " + e.what() + "; using the defaults");
  }
  return config;
}

void SimulatedAdProvider::Apply(const nlohmann::json& settings) {
  // All keys are parsed into a copy first, so a bad one leaves the running configuration
  // untouched. During a showing, new duration and closeDelay values count at once, while result
  // and order were fixed when the show began.
  Config next = config_;
  ParseInto(next, settings);
  bool wasAvailable = config_.available;
  config_ = next;
  if (!started_) return;
  if (settings.contains("available")) {
    if (!config_.available) {
      // No fill: the loaded video expires; loading resumes with the fill.
      SetLoaded(false);
      // While a video is on screen no load is started here; Close starts it afterwards.
      loading_ = !showing_;
      loadTimer_ = config_.loadDelay;
    } else if (!wasAvailable || !loaded_) {
      if (!showing_) {
        loading_ = false;
        SetLoaded(true);
      }
    }
  }
  EnsurePump();
}

void SimulatedAdProvider::Init(const std::string& /*appKey*/) {
  ServiceCalls::Record(kService, "init", {{"units", "all"}});
  // A repeated call is recorded again but does not restart the load timer.
  if (!started_) {
    started_ = true;
    StartLoading();
  }
  EnsurePump();
}

void SimulatedAdProvider::Init(const std::string& /*appKey*/, const std::vector<AdUnit>& units) {
  std::string names;
  bool rewarded = false;
  for (AdUnit u : units) {
    if (!names.empty()) names += ",";
    names += AdUnitName(u);
    rewarded = rewarded || u == AdUnit::RewardedVideo;
  }
  ServiceCalls::Record(kService, "init", {{"units", names}});
  // A list without the rewarded unit is only recorded; started_ stays false, so no video becomes
  // available until a later call includes that unit.
  if (rewarded && !started_) {
    started_ = true;
    StartLoading();
  }
  EnsurePump();
}

bool SimulatedAdProvider::IsRewardedVideoAvailable() { return started_ && loaded_ && !showing_; }

void SimulatedAdProvider::ShowRewardedVideo() {
  ServiceCalls::Record(kService, "showRewardedVideo");
  EnsurePump();
  if (!IsRewardedVideoAvailable()) {
    // The failure goes through the queue like other events, so the subscriber is not called from
    // inside this method.
    AdError error{kNoAdsToShowCode, "Show Fail - No ads to show"};
    Queue("onRewardedVideoAdShowFailed", [this, error] {
      if (events_.showFailed) events_.showFailed(error);
    }, {{"errorCode", error.code}, {"errorText", error.description}});
    return;
  }
  ++shows_;
  // The video is used up even if the show then fails. This queues the availability change ahead of
  // the opened or failed event.
  SetLoaded(false);
  if (config_.result == Result::Fail) {
    // The error is copied into the event, so settings changed before its delivery do not alter it.
    AdError error{config_.errorCode, config_.errorText};
    Queue("onRewardedVideoAdShowFailed", [this, error] {
      if (events_.showFailed) events_.showFailed(error);
    }, {{"errorCode", error.code}, {"errorText", error.description}});
    StartLoading();
    return;
  }
  showing_ = true;
  elapsed_ = 0;
  closePlanned_ = false;
  rewardEarned_ = false;
  // Kept for the whole showing, so Apply affects the outcome of the next one only.
  showingResult_ = config_.result;
  showingOrder_ = config_.order;
  Queue("onRewardedVideoAdOpened", [this] {
    if (events_.opened) events_.opened();
  });
  Queue("onRewardedVideoAdStarted", [this] {
    if (events_.started) events_.started();
  });
}

void SimulatedAdProvider::OnApplicationPause(bool isPaused) {
  paused_ = isPaused;
  ServiceCalls::Record(kService, "onApplicationPause", {{"isPaused", isPaused}});
}

void SimulatedAdProvider::SetAdaptersDebug(bool enabled) {
  ServiceCalls::Record(kService, "setAdaptersDebug", {{"enabled", enabled}});
}

void SimulatedAdProvider::ValidateIntegration() {
  ServiceCalls::Record(kService, "validateIntegration");
  Log::Info("[RORODOZ]: Simulated ads: integration valid (simulated network, rewarded video unit)");
}

// Queued events look up events_ when delivered, so those already waiting go to the new subscriber.
void SimulatedAdProvider::SetRewardedVideoEvents(RewardedVideoEvents events) { events_ = std::move(events); }

AdOverlayState SimulatedAdProvider::Overlay() const {
  AdOverlayState s;
  s.showing = showing_;
  if (showing_) {
    // The last step can carry elapsed_ past the duration, hence the floor at zero.
    s.secondsLeft = std::max(0.0f, config_.duration - elapsed_);
    s.closeAvailable = true;
    s.rewardEarned = rewardEarned_;
    s.placementName = config_.placementName;
  }
  return s;
}

void SimulatedAdProvider::PressOverlayClose() {
  if (!showing_) return;
  Close();
}

// Ends the showing for both the player's press and the planned close. With RewardFirst the
// rewarded event was already queued by Update; with CloseFirst it is queued here, behind the
// closed event. A close before the countdown ends queues no reward in either order.
void SimulatedAdProvider::Close() {
  showing_ = false;
  closePlanned_ = false;
  Queue("onRewardedVideoAdClosed", [this] {
    if (events_.closed) events_.closed();
  });
  if (rewardEarned_ && showingOrder_ == Order::CloseFirst) {
    AdPlacement placement{config_.placementName, config_.rewardName, config_.rewardAmount};
    Queue("onRewardedVideoAdRewarded", [this, placement] {
      if (events_.rewarded) events_.rewarded(placement);
    }, PlacementParams(placement));
  }
  // Must follow the clearing of showing_, since Update does not run the load timer during a
  // showing.
  StartLoading();
}

void SimulatedAdProvider::Update(float realSeconds) {
  // A negative, infinite or NaN step counts as zero time, but the call still delivers a waiting
  // event.
  float dt = std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0.0f;
  if (loading_ && config_.available && !showing_) {
    loadTimer_ -= dt;
    if (loadTimer_ <= 0) {
      loading_ = false;
      SetLoaded(true);
    }
  }
  if (showing_) {
    if (!rewardEarned_) {
      elapsed_ += dt;
      // With a duration of 5 the close is planned once elapsed_ reaches 2.5, and the zero timer
      // lets Close run in this same call.
      if (showingResult_ == Result::CloseEarly && elapsed_ >= config_.duration * 0.5f && !closePlanned_) {
        closePlanned_ = true;
        closeTimer_ = 0;
      } else if (showingResult_ == Result::Complete && elapsed_ >= config_.duration) {
        rewardEarned_ = true;
        Queue("onRewardedVideoAdEnded", [this] {
          if (events_.ended) events_.ended();
        });
        if (showingOrder_ == Order::RewardFirst) {
          AdPlacement placement{config_.placementName, config_.rewardName, config_.rewardAmount};
          Queue("onRewardedVideoAdRewarded", [this, placement] {
            if (events_.rewarded) events_.rewarded(placement);
          }, PlacementParams(placement));
        }
        // closeTimer_ starts to fall on the next call. With duration 5 and closeDelay 1 the video
        // closes about 6 seconds after it began; with closeDelay 0 it closes in this call.
        closePlanned_ = true;
        closeTimer_ = config_.closeDelay;
      }
    } else if (closePlanned_) {
      closeTimer_ -= dt;
    }
    if (closePlanned_ && closeTimer_ <= 0) Close();
  }
  if (!pending_.empty()) {
    // The event leaves the queue before it runs, because its handler may call back into this
    // object and queue more.
    auto next = std::move(pending_.front());
    pending_.pop_front();
    next.second();
  }
}

void SimulatedAdProvider::Flush() {
  // Events that handlers add meanwhile are delivered in the same loop. No timer moves here.
  while (!pending_.empty()) {
    auto next = std::move(pending_.front());
    pending_.pop_front();
    next.second();
  }
}

void SimulatedAdProvider::Queue(std::string name, std::function<void()> deliver, Params params) {
  std::string recorded = name;
  // The service record is written at delivery, just before the subscriber runs, so the record
  // follows the order the game sees. The name is also stored beside the function, which lets
  // StateJson list waiting events.
  pending_.emplace_back(std::move(name), [recorded, params = std::move(params), deliver = std::move(deliver)] {
    ServiceCalls::Record(kService, recorded, params);
    deliver();
  });
}

void SimulatedAdProvider::SetLoaded(bool loaded) {
  // Only a real change queues an event, so repeated calls with the same value stay silent.
  if (loaded_ == loaded) return;
  loaded_ = loaded;
  pending_.emplace_back("onRewardedVideoAvailabilityChanged", [this, loaded] {
    ServiceCalls::Record(kService, "onRewardedVideoAvailabilityChanged", {{"available", loaded}});
    if (events_.availabilityChanged) events_.availabilityChanged(loaded);
  });
}

void SimulatedAdProvider::StartLoading() {
  if (loaded_) return;
  loading_ = true;
  loadTimer_ = config_.loadDelay;
  // A zero delay loads within this call. Without fill, loading_ stays set and the timer keeps its
  // full value until the fill returns.
  if (config_.available && loadTimer_ <= 0) {
    loading_ = false;
    SetLoaded(true);
  }
}

void SimulatedAdProvider::EnsurePump() {
  // Without an engine no sequence is started, and time moves only when the owner calls Update.
  if (pump_.IsRunning() || !Engine::Current()) return;
  // The condition never becomes true, so the sequence keeps calling Update until it is cancelled.
  // Unscaled time keeps the countdown independent of the game's time scale.
  pump_ = Sequences::Start(Sequence().WaitUntil([this] {
    Update(Time::UnscaledDeltaTime());
    return false;
  }));
}

nlohmann::json SimulatedAdProvider::StateJson() const {
  nlohmann::json pending = nlohmann::json::array();
  // Names are listed in delivery order, next one first.
  for (const auto& p : pending_) pending.push_back(p.first);
  AdOverlayState o = Overlay();
  return {{"started", started_},
          {"available", config_.available},
          {"loaded", loaded_},
          {"loading", loading_},
          {"loadDelay", config_.loadDelay},
          {"duration", config_.duration},
          {"closeDelay", config_.closeDelay},
          {"result", ResultName(config_.result)},
          {"order", OrderName(config_.order)},
          {"errorCode", config_.errorCode},
          {"errorText", config_.errorText},
          {"shows", shows_},
          {"pendingEvents", pending},
          {"overlay",
           {{"showing", o.showing},
            {"secondsLeft", o.secondsLeft},
            {"closeAvailable", o.closeAvailable},
            {"rewardEarned", o.rewardEarned}}}};
}

}  // namespace platform
