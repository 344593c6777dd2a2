/*
 * Writes analytics calls to the service record instead of sending them, and picks which backend
 * callers get. Each of the three services has a built-in recorder and an optional override that
 * takes precedence while set.
 */
#include "platform/analytics/AnalyticsBackends.h"

#include "platform/Engine.h"
#include "platform/Sequences.h"

namespace platform {

void RecordingEngineAnalytics::CustomEvent(const std::string& name, const Params& params) {
  ServiceCalls::Record("engine", name, params, "custom");
}

void RecordingEngineAnalytics::StandardEvent(const std::string& name, const Params& params) {
  ServiceCalls::Record("engine", name, params, "standard");
}

void RecordingFacebook::Init(std::function<void()> onInitComplete) {
  if (initialized_ || pending_) return;  // the SDK starts once
  ServiceCalls::Record("facebook", "init");
  // A non-empty pending_ marks a start in progress, so a missing callback is replaced by one that
  // does nothing. Without an engine the start stays pending until CompleteInit is called directly.
  pending_ = onInitComplete ? std::move(onInitComplete) : [] {};
  if (Engine::Current()) {
    Sequences::Start(Sequence().WaitRealtime(initSeconds).Then([this] { CompleteInit(); }));
  }
}

void RecordingFacebook::CompleteInit() {
  if (!pending_) return;
  // The callback is moved out and the state updated before it runs, so it already sees a finished
  // start. The explicit nullptr is needed because a moved-from std::function has an unspecified
  // value.
  std::function<void()> done = std::move(pending_);
  pending_ = nullptr;
  initialized_ = true;
  ServiceCalls::Record("facebook", "initComplete");
  done();
}

void RecordingFacebook::Reset() {
  initialized_ = false;
  pending_ = nullptr;
}

void RecordingFacebook::ActivateApp() { ServiceCalls::Record("facebook", "activateApp"); }

void RecordingFacebook::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Params& params) {
  // Works on a copy, since the optional sum is added as one more parameter and the caller's set is
  // const.
  Params recorded = params;
  if (valueToSum) recorded.Set("_valueToSum", *valueToSum);
  ServiceCalls::Record("facebook", name, std::move(recorded));
}

void RecordingTenjin::Connect(const std::string& /*apiKey*/) { ServiceCalls::Record("tenjin", "connect"); }

void RecordingTenjin::SendEvent(const std::string& /*apiKey*/, const std::string& name) {
  ServiceCalls::Record("tenjin", name);
}

void RecordingTenjin::SendEvent(const std::string& /*apiKey*/, const std::string& name, const std::string& value) {
  ServiceCalls::Record("tenjin", name, {{"value", value}});
}

namespace {
struct Slots {
  RecordingEngineAnalytics engine;
  RecordingFacebook facebook;
  RecordingTenjin tenjin;
  EngineAnalytics* engineOverride = nullptr;
  FacebookAppEvents* facebookOverride = nullptr;
  TenjinSdk* tenjinOverride = nullptr;
};
// Built on first use, so it does not depend on the order of static initialization.
Slots& S() {
  static Slots s;
  return s;
}
}  // namespace

EngineAnalytics& AnalyticsBackends::Engine() { return S().engineOverride ? *S().engineOverride : S().engine; }
FacebookAppEvents& AnalyticsBackends::Facebook() {
  return S().facebookOverride ? *S().facebookOverride : S().facebook;
}
TenjinSdk& AnalyticsBackends::Tenjin() { return S().tenjinOverride ? *S().tenjinOverride : S().tenjin; }
// The override is not owned; nullptr brings the built-in recorder back.
void AnalyticsBackends::SetEngine(EngineAnalytics* backend) { S().engineOverride = backend; }
void AnalyticsBackends::SetFacebook(FacebookAppEvents* backend) { S().facebookOverride = backend; }
void AnalyticsBackends::SetTenjin(TenjinSdk* backend) { S().tenjinOverride = backend; }
// Returns the built-in recorder even while an override is installed.
RecordingFacebook& AnalyticsBackends::RecordingFacebookBackend() { return S().facebook; }

}  // namespace platform
