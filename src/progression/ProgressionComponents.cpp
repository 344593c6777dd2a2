/*
 * Gathers the four controllers' own registration calls behind one function, so its caller needn't
 * include the header of each controller.
 */
#include "progression/ProgressionComponents.h"

#include "progression/LoginBonusController.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"

namespace Torvelle {
void RegisterProgressionComponents() {
  UpdatesController::RegisterComponent();
  SkinController::RegisterComponent();
  ThemeController::RegisterComponent();
  LoginBonusController::RegisterComponent();
}
}  // namespace Torvelle
