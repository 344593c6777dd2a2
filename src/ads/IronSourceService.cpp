/*
 * Puts one component between the game and the ad network, with the emphasis on rewarded videos.
 * Awake publishes the instance and initializes the network, Start subscribes to its events, and
 * ShowRewardVideo stores a pair of handlers before starting a video. The rewarded and closed
 * events may come in either order, so two flags remember which came first and the second one calls
 * the completion handler. The network is looked up again for each operation, and without one the
 * operations do nothing, answer false or, for a rewarded video, report failure.
 */
#include "ads/IronSourceService.h"

#include "core/ServiceKeys.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Log.h"

namespace RorOdoz {
namespace {
constexpr const char* kTag = "[RORODOZ]: ";
// Returns a reference so that Awake and OnDestroy can assign the pointer. As a function-local
// static it is initialized at first use, whatever the order in which other globals are
// constructed.
IronSourceService*& CurrentSlot() {
  static IronSourceService* current = nullptr;
  return current;
}
void Info(const std::string& text) { platform::Log::Info(kTag + text); }
}  // namespace

void IronSourceService::RegisterComponent() {
  platform::ComponentRegistry::Register<IronSourceService>("IronSourceService");
}

IronSourceService* IronSourceService::Current() { return CurrentSlot(); }

platform::AdMediation* IronSourceService::Network() const { return platform::Ads::Mediation(); }

void IronSourceService::ReadFields(platform::FieldReader& f) {
  f.Read("ironSourceAppIdAndroid", ironSourceAppIdAndroid);
  f.Read("ironSourceAppIdIOS", ironSourceAppIdIOS);
  f.Read("autoLoadADTypes", autoLoadADTypes);
  f.Read("hasIntersticial", hasIntersticial);
  f.Read("hasRewardedVideo", hasRewardedVideo);
  f.Read("hasOfferWall", hasOfferWall);
  f.Read("hasBanner", hasBanner);
  f.Read("autoLoadAds", autoLoadAds);
}

void IronSourceService::Awake() {
  // The latest instance to awake replaces an earlier one as Current().
  CurrentSlot() = this;
  // Keys not given by the scene come from the service-keys configuration.
  if (ironSourceAppIdAndroid.empty()) ironSourceAppIdAndroid = ServiceKeys::Get("ironSourceAppIdAndroid");
  if (ironSourceAppIdIOS.empty()) ironSourceAppIdIOS = ServiceKeys::Get("ironSourceAppIdIOS");
  // iOS builds use their own key; every other platform the Android one.
  ironSourceAppId = platform::Device::Platform() == "IPhonePlayer" ? ironSourceAppIdIOS : ironSourceAppIdAndroid;

  platform::AdMediation* network = Network();
  if (!network) {
    platform::Log::Warning(std::string(kTag) + "No ad network on this platform: rewarded videos are off");
    return;
  }
  // Either one Init without a list of ad units, or one Init for each unit switched on. With the
  // default flags that is a single call for RewardedVideo.
  if (autoLoadADTypes) {
    network->Init(ironSourceAppId);
  } else {
    if (hasIntersticial) network->Init(ironSourceAppId, {platform::AdUnit::Interstitial});
    if (hasRewardedVideo) network->Init(ironSourceAppId, {platform::AdUnit::RewardedVideo});
    if (hasOfferWall) network->Init(ironSourceAppId, {platform::AdUnit::OfferWall});
    if (hasBanner) network->Init(ironSourceAppId, {platform::AdUnit::Banner});
  }
  // Loading has to follow the Init calls above, as the network gets its app key there.
  if (autoLoadAds) LoadAllAds(false);
}

void IronSourceService::Start() {
  platform::AdMediation* network = Network();
  if (!network) return;
  // Opened, availability changed, started and ended need nothing from the game.
  platform::RewardedVideoEvents events;
  events.opened = [] {};
  events.availabilityChanged = [](bool) {};
  events.started = [] {};
  events.ended = [] {};
  // OnDestroy does not unsubscribe, so the network can still hold these callbacks after the
  // component is gone. They capture a handle instead of this and do nothing when it yields null.
  platform::Handle<IronSourceService> self(this);
  events.closed = [self] {
    if (IronSourceService* s = self.Get()) s->RewardedVideoAdClosedEvent();
  };
  events.rewarded = [self](const platform::AdPlacement& p) {
    if (IronSourceService* s = self.Get()) s->RewardedVideoAdRewardedEvent(p);
  };
  events.showFailed = [self](const platform::AdError& e) {
    if (IronSourceService* s = self.Get()) s->RewardedVideoAdShowFailedEvent(e);
  };
  network->SetRewardedVideoEvents(std::move(events));
}

void IronSourceService::OnDestroy() {
  // Clears the slot only if it still points here: when a newer instance has taken over, destroying
  // the older one must not remove it.
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

void IronSourceService::OnApplicationPause(bool isPaused) {
  if (platform::AdMediation* network = Network()) network->OnApplicationPause(isPaused);
}

void IronSourceService::TestIntegration() {
  if (!developmentBuild) return;
  platform::AdMediation* network = Network();
  Info("---IRONSOURCE ADAPTER DEBUG---");
  if (network) network->SetAdaptersDebug(true);
  Info("---IRONSOURCE INTEGRATION---");
  if (network) network->ValidateIntegration();
}

bool IronSourceService::IsRewardVideoAvailable() {
  platform::AdMediation* network = Network();
  return network && network->IsRewardedVideoAvailable();
}

void IronSourceService::ShowRewardVideo(OnIronSourceRewardVideoFailed onFailed,
                                        OnIronSourceRewardVideoComplete onComplete) {
  Info("Reward AD: Show");
  // Flags and handlers must be in place before the network is asked to show. Leftover flags from
  // the previous video would otherwise pair with this one's events: a stale rewardVideoClosed
  // would complete it as soon as the reward arrives, before it is closed.
  rewardVideoFinished = false;
  rewardVideoClosed = false;
  onIronSourceRewardVideoFailed = std::move(onFailed);
  onIronSourceRewardVideoComplete = std::move(onComplete);
  platform::AdMediation* network = Network();
  if (!network) {
    // No network: the show fails at once, as the network itself would report it.
    RewardedVideoAdShowFailedEvent({509, "Show Fail - No ad network"});
    return;
  }
  network->ShowRewardedVideo();
}

// Requests an interstitial and, unless noLoadBanner is set, a banner. Rewarded videos are not
// requested here.
void IronSourceService::LoadAllAds(bool noLoadBanner) {
  platform::AdMediation* network = Network();
  if (!network) return;
  network->LoadInterstitial();
  if (!noLoadBanner) network->LoadBanner();
}

void IronSourceService::LoadInterstitial() {
  if (platform::AdMediation* n = Network()) n->LoadInterstitial();
}
void IronSourceService::ShowInterstitial() {
  if (platform::AdMediation* n = Network()) n->ShowInterstitial();
}
bool IronSourceService::IsInterstitialReady() {
  platform::AdMediation* n = Network();
  return n && n->IsInterstitialReady();
}
void IronSourceService::LoadBanner() {
  if (platform::AdMediation* n = Network()) n->LoadBanner();
}
void IronSourceService::HideBanner() {
  if (platform::AdMediation* n = Network()) n->HideBanner();
}
void IronSourceService::DestroyBanner() {
  if (platform::AdMediation* n = Network()) n->DestroyBanner();
}

// Completes the video if the reward came first, using the placement saved by
// RewardedVideoAdRewardedEvent. Otherwise it only records the close: a reward event that follows
// then calls the handler itself, and if none follows the completion handler is not called.
void IronSourceService::RewardedVideoAdClosedEvent() {
  Info("Reward AD: Closed");
  if (rewardVideoFinished) {
    Info("Reward AD: Closed > Reward Video Finished First");
    if (onIronSourceRewardVideoComplete) {
      // A handler may start the next video: call a copy.
      OnIronSourceRewardVideoComplete handler = onIronSourceRewardVideoComplete;
      platform::AdPlacement placement = rewardVideoPlacement;
      // The flags are settled before the handler runs. Setting them afterwards would overwrite the
      // reset done by a nested ShowRewardVideo and mark the new video as already closed.
      rewardVideoFinished = false;
      rewardVideoClosed = true;
      handler(placement);
      return;
    }
  }
  rewardVideoFinished = false;
  rewardVideoClosed = true;
}

void IronSourceService::RewardedVideoAdRewardedEvent(const platform::AdPlacement& placement) {
  Info("Reward AD: Reward Event!");
  // The close came first, so nothing else is left to wait for and the handler runs now with the
  // placement just received.
  if (rewardVideoClosed) {
    Info("Reward AD: Closed > Reward Video Closed First");
    if (onIronSourceRewardVideoComplete) {
      OnIronSourceRewardVideoComplete handler = onIronSourceRewardVideoComplete;
      handler(placement);
    }
    return;
  }
  // The video is still open: keep the reward and its placement until the closed event delivers
  // them.
  rewardVideoFinished = true;
  rewardVideoPlacement = placement;
}

void IronSourceService::RewardedVideoAdShowFailedEvent(const platform::AdError& error) {
  platform::Log::Info(std::string(kTag) + "Reward AD: Error: " + error.ToString());
  // Any earned state is dropped before the handler runs, so a later close cannot complete a show
  // that failed, and a retry from inside the handler keeps its own flags.
  rewardVideoFinished = false;
  if (onIronSourceRewardVideoFailed) {
    OnIronSourceRewardVideoFailed handler = onIronSourceRewardVideoFailed;
    handler(error);
  }
}

}  // namespace RorOdoz
