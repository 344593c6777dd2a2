// The game controller's side of the ball-skin and theme screens, the
// tutorials and the dialogs (review, age confirmation).
#include "game/GameController.h"

namespace Torvelle {

void GameController::RegisterScreenHandlers() {}

}  // namespace Torvelle
