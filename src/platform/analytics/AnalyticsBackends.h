#pragma once
// The three outside analytics services as the game reaches them: the
// engine's analytics events (standard and custom), the Facebook app-events
// SDK (initialise, activate, log an event) and the Tenjin attribution SDK
// (connect, send an event by name, with a value given as text). Each has a
// desktop/headless backend that records every call (platform/ServiceCalls.h,
// services "engine", "facebook", "tenjin"); a device build installs its own.
// Keys handed to Tenjin are never recorded.
#include <functional>
#include <optional>
#include <string>

#include "platform/ServiceCalls.h"

namespace platform {

class EngineAnalytics {
 public:
  virtual ~EngineAnalytics() = default;
  virtual void CustomEvent(const std::string& name, const Params& params) = 0;
  // A standard event: "game_start", "game_over", "screen_visit", "ad_offer",
  // "ad_start", "ad_complete", "ad_skip", "post_ad_action", "level_start",
  // "level_complete", "level_fail", "level_quit", "level_skip", "level_up".
  virtual void StandardEvent(const std::string& name, const Params& params) = 0;
};

class FacebookAppEvents {
 public:
  virtual ~FacebookAppEvents() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the initialisation; `onInitComplete` runs on the main loop when
  // it completes. A call while one is under way is ignored, as the SDK does.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Params& params) = 0;
};

class TenjinSdk {
 public:
  virtual ~TenjinSdk() = default;
  // The instance for a key, then the operation on it.
  virtual void Connect(const std::string& apiKey) = 0;
  virtual void SendEvent(const std::string& apiKey, const std::string& name) = 0;
  virtual void SendEvent(const std::string& apiKey, const std::string& name, const std::string& value) = 0;
};

// The recording backends of the desktop and headless builds.
class RecordingEngineAnalytics : public EngineAnalytics {
 public:
  void CustomEvent(const std::string& name, const Params& params) override;
  void StandardEvent(const std::string& name, const Params& params) override;
};

class RecordingFacebook : public FacebookAppEvents {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Params& params) override;

  // The initialisation completes this many real seconds after it started,
  // on the main loop (when an engine runs; otherwise only CompleteInit does it).
  float initSeconds = 0.5f;
  bool InitPending() const { return pending_ != nullptr; }
  // Completes a pending initialisation now and runs its call-back.
  void CompleteInit();
  // Back to "not initialised" (tests).
  void Reset();

 private:
  bool initialized_ = false;
  std::function<void()> pending_;
};

class RecordingTenjin : public TenjinSdk {
 public:
  void Connect(const std::string& apiKey) override;
  void SendEvent(const std::string& apiKey, const std::string& name) override;
  void SendEvent(const std::string& apiKey, const std::string& name, const std::string& value) override;
};

// The current backends. Each starts as the recording one of this build; a
// device build or a test may replace it (not owned; nullptr restores the
// recording one).
class AnalyticsBackends {
 public:
  static EngineAnalytics& Engine();
  static FacebookAppEvents& Facebook();
  static TenjinSdk& Tenjin();
  static void SetEngine(EngineAnalytics* backend);
  static void SetFacebook(FacebookAppEvents* backend);
  static void SetTenjin(TenjinSdk* backend);
  // The built-in recording Facebook backend (tests complete its start).
  static RecordingFacebook& RecordingFacebookBackend();
};

}  // namespace platform
