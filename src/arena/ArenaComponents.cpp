/*
 * Registers the arena's scene components and an "arena" script command that drives a stage without
 * the game controller. Each command first finds and wires the controllers of the running scene,
 * then loads a stage, draws a wave, moves the player ball or steps to the next wave. Loading and
 * stepping into a new stage share one layout routine, and every successful command answers with
 * the current stage and wave counted from 1.
 */
#include "arena/ArenaComponents.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "arena/ArenaSupport.h"
#include "arena/CameraController.h"
#include "arena/CharacterController.h"
#include "arena/Effects.h"
#include "arena/EnemyController.h"
#include "arena/PlayerController.h"
#include "arena/StageController.h"
#include "core/GameSettingService.h"
#include "platform/ComponentRegistry.h"
#include "platform/automation/ScriptRunner.h"
#include "progression/SkinController.h"
#include "progression/ThemeController.h"
#include "progression/UpdatesController.h"

namespace Torvelle {
namespace {

// Borrowed pointers, looked up anew for each command, so none is kept across a change of scene.
struct Arena {
  StageController* stage = nullptr;
  CharacterController* characters = nullptr;
};

// The arena controllers of the running scene, wired to their neighbours the
// way the game controller wires them.
Arena Wire() {
  Arena a{StageController::Find(), CharacterController::Find()};
  if (!a.stage || !a.characters) throw std::invalid_argument("the scene has no stage or character controller");
  platform::GameObject* host = a.characters->gameObject();
  auto* theme = host->GetComponent<ThemeController>();
  // The theme controller may sit on either object; the characters' object is asked first, then the
  // stage's.
  if (!theme) theme = a.stage->gameObject()->GetComponent<ThemeController>();
  a.stage->InitControllers(theme);
  a.characters->InitControllers(host->GetComponent<UpdatesController>(), theme, host->GetComponent<SkinController>());
  // Without the game controller the arena keeps one set of growth curves of
  // its own, loaded from the store like the game controller's.
  static InflationUtils inflation;
  UpdatesController* updates = a.characters->updatesController;
  if (updates && !updates->GetInflationUtils()) {
    // Being static, the curves keep their address and are initialised once, so the pointer handed
    // over stays valid for later commands and scenes.
    if (!inflation.IsInitialized()) inflation.Initialize();
    updates->SetInflationUtils(&inflation);
  }
  // Curves and settings that the characters already have are kept; only gaps are filled, so wiring
  // again with each command does not replace them.
  if (!a.characters->inflationUtils && updates) a.characters->SetInflationUtils(updates->GetInflationUtils());
  if (!a.characters->gameSettingService) {
    a.characters->SetGameSettingService(FindInScene<RorOdoz::GameSettingService>("GameSettingService"));
  }
  return a;
}

// Accepts whole and fractional numbers, such as 3 or 3.5; a missing field or a text like "3"
// throws.
float NumberField(const nlohmann::json& c, const char* name) {
  if (!c.contains(name) || !c[name].is_number()) throw std::invalid_argument(std::string("arena: '") + name + "' must be a number");
  return c[name].get<float>();
}

// The stage is drawn first, because the characters are then placed using its game stage and
// radius. Enemy movement restarts last, once the characters are drawn.
void LayOut(Arena& a) {
  a.stage->DrawStage();
  // Stage indexes start at 0 but the updates are calculated for a number starting at 1: index 4
  // passes 5.
  if (UpdatesController* u = a.characters->updatesController) u->CalculateUpdates(a.stage->CurrentStage() + 1);
  a.characters->DrawCharacter(a.stage->GetCurrentGameStage(), a.stage->GetCurrentGameStageRadius());
  a.characters->ReStartEnemyMovement();
}

// Reports numbers counted from 1, whereas "load" takes an index counted from 0: index 0 is
// reported as stage 1.
nlohmann::json Answer(const Arena& a) {
  return {{"stage", a.stage->CurrentStage() + 1}, {"wave", a.stage->CurrentWave() + 1}};
}

nlohmann::json ArenaCommand(const nlohmann::json& c) {
  if (!c.contains("do") || !c["do"].is_string()) throw std::invalid_argument("arena: 'do' must be load, wave, place or next");
  const std::string what = c["do"].get<std::string>();
  Arena a = Wire();
  if (what == "load") {
    // Without a "stage" field the current stage is loaded again.
    int stage = a.stage->CurrentStage();
    if (c.contains("stage")) {
      // Negative numbers, fractions and texts are refused before any enemy is deleted, so a bad
      // command leaves the arena as it was.
      if (!c["stage"].is_number_integer() || c["stage"].get<int>() < 0) {
        throw std::invalid_argument("arena: 'stage' must be a stage index (0 or more)");
      }
      stage = c["stage"].get<int>();
    }
    // Old enemies are removed before the stage changes, so they do not carry over into the new
    // layout.
    a.characters->DeleteAllEnemies();
    a.stage->GoToStage(stage);
    LayOut(a);
    return Answer(a);
  }
  if (what == "wave") {
    // Draws the current wave's enemies on the stage as it stands; it neither advances the wave nor
    // deletes enemies already there.
    a.characters->DrawEnemies(a.stage->GetCurrentStage().enemy, a.stage->GetCurrentWave(), a.stage->GetCurrentGameStage(),
                              a.stage->GetCurrentGameStageRadius());
    return Answer(a);
  }
  if (what == "place") {
    // Both coordinates are read before the ball is moved, so a bad y cannot leave it half placed.
    // The z coordinate is always 0.
    const float x = NumberField(c, "x");
    const float y = NumberField(c, "y");
    if (!a.characters->Player()) throw std::invalid_argument("arena: no player ball (load first)");
    a.characters->MoveCharacterToPosition({x, y, 0});
    return Answer(a);
  }
  if (what == "next") {
    a.characters->DeleteAllEnemies();
    const bool changed = a.stage->NextWave();
    // The layout is redone only when the step led into another stage. Within the same stage the
    // enemies are gone and none are drawn here; a "wave" command draws them.
    if (changed) LayOut(a);
    nlohmann::json out = Answer(a);
    out["stageChanged"] = changed;
    return out;
  }
  throw std::invalid_argument("arena: unknown 'do' " + what + " (load, wave, place or next)");
}

}  // namespace

// The first three controllers register themselves through their own functions; the rest are
// registered here under their class names.
void RegisterArenaComponents() {
  using platform::ComponentRegistry;
  StageController::RegisterComponent();
  CharacterController::RegisterComponent();
  CameraController::RegisterComponent();
  ComponentRegistry::Register<PlayerController>("PlayerController");
  ComponentRegistry::Register<EffectDestroyController>("EffectDestroyController");
  ComponentRegistry::Register<EffectCoinDestroyController>("EffectCoinDestroyController");
  ComponentRegistry::Register<CoinCollitionController>("CoinCollitionController");
  ComponentRegistry::Register<CoinCollectAnimation>("CoinCollectAnimation");
  ComponentRegistry::Register<PlayerWings>("PlayerWings");
  ComponentRegistry::Register<PlayerBallEffect>("PlayerBallEffect");
  ComponentRegistry::Register<EffectFadeParticles>("EffectFadeParticles");
  ComponentRegistry::Register<TrailScaleFix>("TrailScaleFix");
  ComponentRegistry::Register<PlayerArrow>("PlayerArrow");
  ComponentRegistry::Register<FloatingLabel>("FloatingLabel");
  platform::ScriptRunner::AddCommand("arena", &ArenaCommand);
}

}  // namespace Torvelle
