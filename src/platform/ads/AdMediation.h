#pragma once
// The ad-mediation network as the game sees it: start with an app key,
// rewarded-video availability, show, the application-pause notification, the
// integration check and the rewarded-video events. The network delivers its
// events on the main loop. One network is current (Ads::Mediation()); the
// runner installs the desktop simulation, tests install their own.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class AdUnit { Interstitial, RewardedVideo, OfferWall, Banner };
const char* AdUnitName(AdUnit unit);

// The placement delivered with a rewarded event.
struct AdPlacement {
  std::string placementName;
  std::string rewardName;
  int rewardAmount = 0;
  // "placement name: X, reward name: Y, reward amount: N"
  std::string ToString() const;
  bool operator==(const AdPlacement&) const = default;
};

// The error of a failed show.
struct AdError {
  int code = 0;
  std::string description;
  // "code: N, description: text"
  std::string ToString() const;
  bool operator==(const AdError&) const = default;
};

// The rewarded-video events a subscriber may listen to; empty ones are skipped.
struct RewardedVideoEvents {
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void(bool)> availabilityChanged;
  std::function<void()> started;
  std::function<void()> ended;
  std::function<void(const AdPlacement&)> rewarded;
  std::function<void(const AdError&)> showFailed;
};

// What a full-screen video shows while it plays, for the interface to draw:
// the countdown to the reward and the close button (which may be pressed
// before the reward, losing it).
struct AdOverlayState {
  bool showing = false;
  float secondsLeft = 0;
  bool closeAvailable = false;
  bool rewardEarned = false;
  std::string placementName;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  // Starts the network for all units, or for the listed ones.
  virtual void Init(const std::string& appKey) = 0;
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void OnApplicationPause(bool isPaused) = 0;
  virtual void SetAdaptersDebug(bool enabled) = 0;
  virtual void ValidateIntegration() = 0;
  // Replaces the subscriber of the rewarded-video events.
  virtual void SetRewardedVideoEvents(RewardedVideoEvents events) = 0;

  // Interstitial and banner units (nothing in this game calls them).
  virtual void LoadInterstitial() {}
  virtual bool IsInterstitialReady() { return false; }
  virtual void ShowInterstitial() {}
  virtual void LoadBanner() {}
  virtual void HideBanner() {}
  virtual void DestroyBanner() {}

  // The full-screen video, for the interface to draw; a network without one
  // answers "not showing".
  virtual AdOverlayState Overlay() const { return {}; }
  // The player pressed the overlay's close button.
  virtual void PressOverlayClose() {}
};

// The current network (not owned); nullptr = none, which silences ads.
class Ads {
 public:
  static AdMediation* Mediation();
  static void SetMediation(AdMediation* mediation);
};

}  // namespace platform
