/*
 * Ties the component names used in scene and template files to the C++ types behind them. Simple
 * platform types are registered here under a literal name, while the interface, services and game
 * modules each register their own through a function of theirs. It is one straight run of calls
 * that keeps no state of its own and returns nothing.
 */
#include "game/GameComponents.h"

#include "ads/AdOverlayView.h"
#include "ads/IronSourceService.h"
#include "analytics/TenjinService.h"
#include "arena/ArenaComponents.h"
#include "core/GameSettingService.h"
#include "core/TranslationManager.h"
#include "game/GameController.h"
#include "game/StartUp.h"
#include "platform/ComponentRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/notifications/GameNotificationsManager.h"
#include "platform/render/HighResSS.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiSystem.h"
#include "progression/ProgressionComponents.h"
#include "ui/TranslatedText.h"
#include "ui/UIController.h"
#include "ui/Widgets.h"

namespace Torvelle {

void RegisterGameComponents() {
  using platform::ComponentRegistry;
  // The text is the name a data file has to use. It is separate from the C++ type name, so
  // renaming the class leaves the files valid, while changing the text breaks the files that use
  // it.
  ComponentRegistry::Register<platform::Camera>("Camera");
  ComponentRegistry::Register<platform::Light>("Light");
  ComponentRegistry::Register<platform::MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<platform::ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<platform::TrailRenderer>("TrailRenderer");
  ComponentRegistry::Register<platform::Rigidbody2D>("Rigidbody2D");
  ComponentRegistry::Register<platform::CircleCollider2D>("CircleCollider2D");
  ComponentRegistry::Register<platform::AudioSource>("AudioSource");
  ComponentRegistry::Register<platform::HighResSS>("HighResSS");
  platform::ui::RegisterUiComponents();
  RorOdoz::GameSettingService::RegisterComponent();
  RorOdoz::TranslationManager::RegisterComponent();
  RorOdoz::IronSourceService::RegisterComponent();
  RorOdoz::AdOverlayView::RegisterComponent();
  RorOdoz::TenjinService::RegisterComponent();
  platform::GameNotificationsManager::RegisterComponent();
  RegisterProgressionComponents();
  RegisterArenaComponents();
  UIController::RegisterComponents();
  TranslatedText::RegisterComponent();
  RegisterWidgetComponents();
  // Besides the component type this adds the "game" script command, so a second run of this
  // function would add that command again.
  GameController::RegisterComponent();
  RegisterStartUpComponents();
}

}  // namespace Torvelle
