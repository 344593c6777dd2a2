#pragma once
// The game controller's second layer: what the rewarded offers keep.
#include "game/GameBase.h"
#include "platform/ads/AdMediation.h"

namespace Torvelle {

class GameBaseWithAd : public GameBase {
 public:
  // Rewarded videos completed since the last pause report.
  int showedAdRewardMovie = 0;
  // The special-bonus offer was taken on this stage.
  bool isSpecialBonusStageUsed = false;
};

}  // namespace Torvelle
