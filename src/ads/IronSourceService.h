#pragma once
// The game's single gateway to rewarded videos, over the host's ad network
// (platform::Ads). It starts the network with the app key, answers whether a
// video can be shown, plays one, and turns the network's loosely ordered end
// events (rewarded, closed) into exactly one call of the completion handler,
// or of the failure handler when the show fails; none when the player closes
// the video before earning the reward. A scene object for the whole run.
//
// The app keys are configuration: the scene may set them, otherwise they are
// read from the resource "Config/ServiceKeys". They are never logged.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Device.h"
#include "platform/ads/AdMediation.h"

namespace RorOdoz {

using OnIronSourceRewardVideoFailed = std::function<void(const platform::AdError&)>;
using OnIronSourceRewardVideoComplete = std::function<void(const platform::AdPlacement&)>;
using OnIronSourceInterstitialAdLoadFailed = std::function<void(const platform::AdError&)>;
using OnIronSourceInterstitialAdLoadSucceeded = std::function<void()>;
using OnIronSourceInterstitialAdShowFailed = std::function<void(const platform::AdError&)>;
using OnIronSourceInterstitialAdClosed = std::function<void()>;

class IronSourceService : public platform::Component {
 public:
  // Scene configuration.
  std::string ironSourceAppIdAndroid;
  std::string ironSourceAppIdIOS;
  bool autoLoadADTypes = false;
  bool hasIntersticial = false;
  bool hasRewardedVideo = true;
  bool hasOfferWall = false;
  bool hasBanner = false;
  bool autoLoadAds = false;

  OnIronSourceRewardVideoFailed onIronSourceRewardVideoFailed;
  OnIronSourceRewardVideoComplete onIronSourceRewardVideoComplete;
  OnIronSourceInterstitialAdLoadFailed onIronSourceInterstitialAdLoadFailed;
  OnIronSourceInterstitialAdLoadSucceeded onIronSourceInterstitialAdLoadSucceeded;
  OnIronSourceInterstitialAdShowFailed onIronSourceInterstitialAdShowFailed;
  OnIronSourceInterstitialAdClosed onIronSourceInterstitialAdClosed;

  std::string ironSourceAppId;
  bool rewardVideoFinished = false;
  platform::AdPlacement rewardVideoPlacement;
  bool rewardVideoClosed = false;

  static void RegisterComponent();
  // The service of the running scene (nullptr when none).
  static IronSourceService* Current();

  void ReadFields(platform::FieldReader& f) override;
  void Awake() override;  // creation: starts the network
  void Start() override;  // first activation: subscribes to its events
  void OnDestroy() override;
  void OnApplicationPause(bool isPaused) override;

  void TestIntegration();
  bool IsRewardVideoAvailable();
  // With no ad network on the platform the failure handler runs at once.
  void ShowRewardVideo(OnIronSourceRewardVideoFailed onFailed, OnIronSourceRewardVideoComplete onComplete);
  void LoadAllAds(bool noLoadBanner);

  // Interstitial and banner operations (nothing in this game calls them).
  void LoadInterstitial();
  void ShowInterstitial();
  bool IsInterstitialReady();
  void LoadBanner();
  void HideBanner();
  void DestroyBanner();

  // The network's rewarded-video events (public for the network's subscription
  // and for tests that deliver events by hand).
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdRewardedEvent(const platform::AdPlacement& placement);
  void RewardedVideoAdShowFailedEvent(const platform::AdError& error);

  // Whether a development build's integration check runs (tests turn it off).
  bool developmentBuild = platform::Device::IsDevelopmentBuild();

 private:
  platform::AdMediation* Network() const;
};

}  // namespace RorOdoz
