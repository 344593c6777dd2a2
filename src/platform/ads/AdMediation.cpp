/*
 * Holds the pointer to the current ad network and turns units, placements and errors into text.
 */
#include "platform/ads/AdMediation.h"

namespace platform {
namespace {
// Returning a reference lets the getter and the setter share one static pointer.
AdMediation*& Current() {
  static AdMediation* current = nullptr;
  return current;
}
}  // namespace

const char* AdUnitName(AdUnit unit) {
  switch (unit) {
    case AdUnit::Interstitial: return "INTERSTITIAL";
    case AdUnit::RewardedVideo: return "REWARDED_VIDEO";
    case AdUnit::OfferWall: return "OFFERWALL";
    case AdUnit::Banner: return "BANNER";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer.
  return "UNKNOWN";
}

std::string AdPlacement::ToString() const {
  return "placement name: " + placementName + ", reward name: " + rewardName +
         ", reward amount: " + std::to_string(rewardAmount);
}

std::string AdError::ToString() const { return "code: " + std::to_string(code) + ", description: " + description; }

AdMediation* Ads::Mediation() { return Current(); }
void Ads::SetMediation(AdMediation* mediation) { Current() = mediation; }

}  // namespace platform
