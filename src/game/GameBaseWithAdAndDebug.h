#pragma once
// The game controller's third layer: the debug commands of development
// builds (the debug panel's buttons and the automation reach them).
#include "game/GameBaseWithAd.h"

namespace Torvelle {

class GameBaseWithAdAndDebug : public GameBaseWithAd {
 public:
  // Unlocks number + 1 skins (none when number is negative); no screen is redrawn.
  void BuySkins(int number);
  // Adds the coins (truncated) at once, redraws and saves them.
  void BuyCoins(float coins);
  // Every theme selectable.
  void AllThemes();
  // Moves to a stage index (wave 0, saved) and lays it out.
  void GoToStage(int stage);
  // Deletes every stored key and the bought skins.
  void DeleteAllPrefs();
  void ForceSendAnalytics();
};

}  // namespace Torvelle
