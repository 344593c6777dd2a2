#include "game/GameComponents.h"

#include "ads/IronSourceService.h"
#include "analytics/TenjinService.h"
#include "core/GameSettingService.h"
#include "core/TranslationManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/notifications/GameNotificationsManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace Torvelle {

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<platform::Camera>("Camera");
  ComponentRegistry::Register<platform::Light>("Light");
  ComponentRegistry::Register<platform::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<platform::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<platform::TrailRenderer>("TrailRenderer");
  RorOdoz::GameSettingService::RegisterComponent();
  RorOdoz::TranslationManager::RegisterComponent();
  RorOdoz::IronSourceService::RegisterComponent();
  RorOdoz::TenjinService::RegisterComponent();
  platform::GameNotificationsManager::RegisterComponent();
}

}  // namespace Torvelle
