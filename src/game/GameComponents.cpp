#include "game/GameComponents.h"

#include "core/GameSettingService.h"
#include "core/TranslationManager.h"
#include "platform/ComponentRegistry.h"

namespace Torvelle {

void RegisterGameComponents() {
  RorOdoz::GameSettingService::RegisterComponent();
  RorOdoz::TranslationManager::RegisterComponent();
}

}  // namespace Torvelle
