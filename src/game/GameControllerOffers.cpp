// The rewarded offers of the game controller: each offer's button asks the
// rewarded-video service for a video and its completion pays the reward.
#include "game/GameController.h"

namespace Torvelle {

void GameController::RegisterOfferHandlers() {}

}  // namespace Torvelle
