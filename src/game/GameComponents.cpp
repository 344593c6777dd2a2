#include "game/GameComponents.h"

#include "core/GameSettingService.h"
#include "core/TranslationManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiSystem.h"

namespace Torvelle {

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  ComponentRegistry::Register<platform::Camera>("Camera");
  ComponentRegistry::Register<platform::Light>("Light");
  ComponentRegistry::Register<platform::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<platform::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<platform::TrailRenderer>("TrailRenderer");
  platform::ui::RegisterUiComponents();
  RorOdoz::GameSettingService::RegisterComponent();
  RorOdoz::TranslationManager::RegisterComponent();
}

}  // namespace Torvelle
