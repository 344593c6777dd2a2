#pragma once
// The desktop and headless stand-in for the ad network. It behaves like a
// real one as far as the game can tell:
// - a video "loads" `loadDelay` seconds after start-up and after each showing,
//   while the network has fill (`available`);
// - a video plays as a full-screen overlay with a countdown of `duration`
//   seconds and a close button that may be pressed before the reward;
// - `result` decides how a showing ends: Complete (the reward is earned and
//   the player closes `closeDelay` seconds later), CloseEarly (the player
//   closes halfway, no reward) or Fail (the show fails with `errorCode` and
//   `errorText`);
// - `order` decides which end event comes first: the rewarded event (at the
//   end of the countdown) or the closed event;
// - every event is delivered on the main loop, at most one per frame.
// Its clock is real time: the runner pumps it once per frame through a timed
// sequence; tests call Update themselves. Every call and event is recorded
// (service "ironsource"); the app key never is.
#include <deque>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/Sequences.h"
#include "platform/ServiceCalls.h"
#include "platform/ads/AdMediation.h"

namespace platform {

class SimulatedAdProvider : public AdMediation {
 public:
  enum class Result { Complete, CloseEarly, Fail };
  enum class Order { RewardFirst, CloseFirst };

  struct Config {
    bool available = true;
    float loadDelay = 3.0f;
    float duration = 5.0f;
    float closeDelay = 1.0f;
    Result result = Result::Complete;
    Order order = Order::RewardFirst;
    int errorCode = 520;
    std::string errorText = "Simulated show failure";
    std::string placementName = "DefaultRewardedVideo";
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
  };

  // Error of a show with no video loaded.
  static constexpr int kNoAdsToShowCode = 509;

  SimulatedAdProvider() = default;
  explicit SimulatedAdProvider(Config config) : config_(std::move(config)) {}
  ~SimulatedAdProvider() override;

  // The configuration in a resource ("Config/Ads"): missing keys keep their
  // defaults; a bad file or value is logged and the defaults are used.
  static Config LoadConfig(const std::string& resourceKey);
  // Applies the keys of a JSON object (available, loadDelay, duration,
  // closeDelay, result, order, errorCode, errorText); throws
  // std::invalid_argument naming a bad key or value, changing nothing.
  void Apply(const nlohmann::json& settings);
  const Config& GetConfig() const { return config_; }

  // AdMediation
  void Init(const std::string& appKey) override;
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo() override;
  void OnApplicationPause(bool isPaused) override;
  void SetAdaptersDebug(bool enabled) override;
  void ValidateIntegration() override;
  void SetRewardedVideoEvents(RewardedVideoEvents events) override;
  AdOverlayState Overlay() const override;
  void PressOverlayClose() override;

  // Advances the simulation by real seconds and delivers at most one
  // waiting event.
  void Update(float realSeconds);
  // Delivers every waiting event at once (tests).
  void Flush();
  bool Started() const { return started_; }
  int PendingEvents() const { return static_cast<int>(pending_.size()); }
  int ShowCount() const { return shows_; }

  // The simulation's state for the automation interface.
  nlohmann::json StateJson() const;

  static const char* ResultName(Result r);
  static const char* OrderName(Order o);

 private:
  void Queue(std::string name, std::function<void()> deliver, Params params = {});
  void SetLoaded(bool loaded);
  void StartLoading();
  void Close();
  void EnsurePump();

  Config config_;
  RewardedVideoEvents events_;
  std::deque<std::pair<std::string, std::function<void()>>> pending_;
  bool started_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  float loadTimer_ = 0;
  bool paused_ = false;
  int shows_ = 0;

  // The video on screen.
  bool showing_ = false;
  float elapsed_ = 0;
  bool closePlanned_ = false;  // the player will close when closeTimer_ runs out
  float closeTimer_ = 0;
  bool rewardEarned_ = false;
  Result showingResult_ = Result::Complete;
  Order showingOrder_ = Order::RewardFirst;

  SequenceHandle pump_;
};

}  // namespace platform
